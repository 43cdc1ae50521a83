/*
 * Converts colours between float and byte channels, formats a byte colour as text and registers
 * the struct for script reflection. Both conversions treat the four channels independently and
 * keep no state.
 */
#include "Scripts/EngineApi/Color32.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kColor32Text = "Color32({0}, {1}, {2}, {3})";

uint8_t ChannelToByte(float channel)
{
    // The negated test also catches NaN, which fails every comparison and would be undefined to
    // cast to an integer.
    if (!(channel > 0.0f))
        return 0;
    // The cast truncates, so 0.5 becomes 127 (from 127.5) and only 1.0 or more reaches 255.
    return static_cast<uint8_t>((channel < 1.0f ? channel : 1.0f) * 255.0f);
}

}  // namespace

Color32 Color32::op_Implicit(Color c)
{
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}

Color Color32::op_Implicit(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

ScriptString* Color32::ToString() const
{
    using ValueTypeSupport::BoxValue;
    return ValueTypeSupport::FormatObjects(kColor32Text, {BoxValue(typeid(uint8_t), &r), BoxValue(typeid(uint8_t), &g),
                                                          BoxValue(typeid(uint8_t), &b), BoxValue(typeid(uint8_t), &a)});
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color32, FIELD(r), FIELD(g), FIELD(b), FIELD(a), METHOD(ToString));
