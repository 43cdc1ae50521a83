#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Pelk {

// Makes its object's camera render only into the screen rectangle spanned
// by two marker objects seen through another camera (a 3D preview framed by
// widgets, say), with an orthographic size that keeps its scale to the
// rectangle's height. Followed every frame after all updates; the camera
// is written only when its rectangle or size changes. Main thread only.
class PelkViewportCamera : public OrvaneEngine::ScriptBehaviour {
public:
    using Camera = OrvaneEngine::Camera;
    using Transform = OrvaneEngine::Transform;

    static constexpr const char* kComponentMenu = "Pelk/UI/Viewport Camera";

    // ---- Fields, in scene-data order ----
    // The camera the markers are seen through; the main camera when unset.
    Camera* sourceCamera = nullptr;
    Transform* topLeft = nullptr;
    Transform* bottomRight = nullptr;
    // The orthographic size for a rectangle of the whole screen's height.
    float fullSize = 1.0f;
    Camera* cam = nullptr;

    // ---- Engine messages ----
    void Start();
    // Nothing without both markers.
    void LateUpdate();
};

}  // namespace Pelk
