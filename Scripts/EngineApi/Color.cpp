#include "Scripts/EngineApi/Color.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kColorText = "Color({0:F3}, {1:F3}, {2:F3}, {3:F3})";

}  // namespace

using namespace ValueTypeSupport;

Color Color::Interpolate(Color a, Color b, float t)
{
    t = ClampUnit(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

int32_t Color::GetHashCode() const { return op_Implicit(*this).GetHashCode(); }

bool Color::Equals(ScriptObject* other) const
{
    const auto* c = static_cast<const Color*>(UnboxedExactly(other, typeid(Color)));
    return c != nullptr && FloatEquals(r, c->r) && FloatEquals(g, c->g) && FloatEquals(b, c->b) &&
           FloatEquals(a, c->a);
}

ScriptString* Color::ToString() const { return FormatBoxedFloats(kColorText, {r, g, b, a}); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a), METHOD(GetHashCode), METHOD(Equals),
                     METHOD(ToString));
