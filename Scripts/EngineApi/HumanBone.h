#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The muscle limits of a humanoid bone.
struct HumanLimit {
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

// A humanoid bone as native code receives a HumanBone: the two names as
// UTF-8 texts of std::malloc (null for a null name) that the receiver frees,
// then the limits.
struct NativeHumanBone {
    char* boneName;
    char* humanName;
    HumanLimit limit;
};

// A bone of the skeleton tied to a bone of the humanoid body.
struct HumanBone {
    ScriptString* m_BoneName;
    ScriptString* m_HumanName;
    HumanLimit limit;

    ScriptString* get_boneName() const { return m_BoneName; }
    void set_boneName(ScriptString* value) { m_BoneName = value; }
    ScriptString* get_humanName() const { return m_HumanName; }
    void set_humanName(ScriptString* value) { m_HumanName = value; }

    // The record as it crosses to native code.
    NativeHumanBone ToNative() const;
};

}  // namespace OrvaneEngine
