#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// A marker for editing tools that take preview snapshots from its place,
// with the camera settings to take them with. At Start it tags its game
// object with kTag. Main thread only.
class PelkSnapshotPoint : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Internal/Snapshot Point";
    // The tag marking snapshot points (a built-in tag, so it always exists).
    static constexpr const char* kTag = "EditorOnly";

    // ---- Fields, in scene-data order ----
    bool isOrthographic = true;
    float nearClip = -100.0f;
    float farClip = 100.0f;
    int32_t fieldOfView = 35;
    float orthoSize = 30.0f;

    void Start();
};

}  // namespace Pelk
