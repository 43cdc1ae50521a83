/*
 * Switches on a camera's depth texture and converts a focus distance into a fraction of its clip
 * range.
 */
#include "Scripts/Effects/CameraDepth.h"

#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Effects::CameraDepth {

void RequestDepthTexture(OrvaneEngine::Camera* camera)
{
    camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
}

float FocusDepth01(OrvaneEngine::Camera* camera, float distance)
{
    OrvaneEngine::Transform* eye = camera->get_transform();
    const float near = camera->get_nearClipPlane();
    const float far = camera->get_farClipPlane();
    // With near 0.3, far 1000 and distance 10, the point is 9.7 ahead and the divisor 999.7.
    const OrvaneEngine::Vector3 point = eye->get_position() + eye->get_forwardDirection() * (distance - near);
    return camera->WorldToViewportPoint(point).z / (far - near);
}

}  // namespace Effects::CameraDepth
