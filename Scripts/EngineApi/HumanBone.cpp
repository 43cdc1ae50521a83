/*
 * Converts a humanoid bone record for native code, copying its names into separately allocated
 * UTF-8 buffers, and registers the script structures.
 */
#include "Scripts/EngineApi/HumanBone.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

char* NewUtf8Copy(const ScriptString* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = ScriptString::ToUtf8(text);
    auto* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    // The extra byte holds the terminator: a four-byte name takes five. A failed allocation gives
    // null, just as a null name does.
    if (copy != nullptr)
        std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

}  // namespace

NativeHumanBone HumanBone::ToNative() const
{
    // Each name has its own buffer, so the receiver frees two; the limits are copied by value.
    return NativeHumanBone{NewUtf8Copy(m_BoneName), NewUtf8Copy(m_HumanName), limit};
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::HumanLimit, PRIVATE_FIELD(m_Min), PRIVATE_FIELD(m_Max), PRIVATE_FIELD(m_Center),
                     PRIVATE_FIELD(m_AxisLength), PRIVATE_FIELD(m_UseDefaultValues));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::HumanBone, PRIVATE_FIELD(m_BoneName), PRIVATE_FIELD(m_HumanName),
                     FIELD(limit), METHOD(get_boneName), METHOD(set_boneName), METHOD(get_humanName),
                     METHOD(set_humanName));
