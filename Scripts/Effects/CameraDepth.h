#pragma once

#include "Scripts/EngineApi/Camera.h"

// What the depth-of-field effects share about their camera's depth.
namespace Effects::CameraDepth {

// Adds the depth texture (bit 1) to the camera's depth texture mode.
void RequestDepthTexture(OrvaneEngine::Camera* camera);
// The viewport depth, as a fraction of the clip range, of the point that
// lies `distance` in front of the camera (measured from its position, the
// near plane taken off).
float FocusDepth01(OrvaneEngine::Camera* camera, float distance);

}  // namespace Effects::CameraDepth
