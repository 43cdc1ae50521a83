#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Color.h"

namespace OrvaneEngine {

// A colour key of a gradient: the colour and where it sits (0 to 1).
struct GradientColorKey {
    Color color;
    float time = 0.0f;

    GradientColorKey() = default;
    GradientColorKey(Color inColor, float inTime) : color(inColor), time(inTime) {}
};

// An alpha key of a gradient: the alpha and where it sits (0 to 1).
struct GradientAlphaKey {
    float alpha = 0.0f;
    float time = 0.0f;

    GradientAlphaKey() = default;
    GradientAlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
};

// A colour gradient over an engine record that the object owns (m_Ptr, right
// after the object header, as the engine reads it). The record is made with
// the object and freed when it is finalised.
class Gradient : public ScriptObject {
public:
    void* m_Ptr;

    Gradient();
    // Frees the record; a record already gone is left alone. Nothing the free
    // raises leaves the finalizer, which runs inside a collection.
    void Finalize();

    // ---- Engine calls ----
    void Init();
    void Cleanup();
};

}  // namespace OrvaneEngine
