/*
 * Turns a measured height into three shadow settings on every frame. Update takes the raw height
 * from MeasureHeight, eases smoothHeight toward it, reduces that to a fraction t of the minHeight
 * to maxHeight range, and derives distance, bias and strength from t. Start must run first,
 * because the strength fades from the baseStrength it reads off the light.
 */
#include "Scripts/FrontEnd/HeightShadowTuner.h"

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Mathf;

void HeightShadowTuner::Start()
{
    baseStrength = ComponentErrors::Require(this, sunLight, "sunLight")->get_shadowStrength();
}

float HeightShadowTuner::MeasureHeight()
{
    OrvaneEngine::Camera* camera = ComponentErrors::Require(this, OrvaneEngine::Camera::get_main(), "main camera");
    OrvaneEngine::RaycastHit hit;
    if (OrvaneEngine::Physics::Raycast(camera->get_transform()->get_position(),
                                       OrvaneEngine::Vector3(0.0f, -1.0f, 0.0f), hit,
                                       std::numeric_limits<float>::infinity(), kGroundLayers))
        return hit.get_hitDistance();
    // This fallback is a world y coordinate, not a distance to the ground below.
    return get_transform()->get_position().y;
}

void HeightShadowTuner::Update()
{
    OrvaneEngine::Light* sun = ComponentErrors::Require(this, sunLight, "sunLight");
    const float height = MeasureHeight();
    // Within the threshold smoothHeight is left alone: at 49.5 a measured 50 moves nothing.
    if (std::fabs(height - smoothHeight) > kHeightThreshold)
        smoothHeight = Mathf::DampToward(smoothHeight, height, heightVelocity, adaptTime,
                                         std::numeric_limits<float>::infinity(), OrvaneEngine::Time::get_deltaTime());
    const float t = Mathf::InverseInterpolate(minHeight, maxHeight, smoothHeight);
    OrvaneEngine::QualitySettings::set_shadowDistance(Mathf::Interpolate(minShadowDistance, maxShadowDistance, t));
    // Squaring makes the bias change fastest near the ground: t 0.5 gives a weight of 0.75, so the
    // default bias is already 0.325.
    const float near = 1.0f - t;
    sun->set_shadowBias(Mathf::Interpolate(minShadowBias, maxShadowBias, 1.0f - near * near));
    // Starts from baseStrength, not the light's current value, so the fade does not compound from
    // frame to frame.
    sun->set_shadowStrength(Mathf::Interpolate(baseStrength, 0.0f, t));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::HeightShadowTuner, OrvaneEngine::ScriptBehaviour, FIELD(sunLight), FIELD(minHeight),
                    FIELD(minShadowDistance), FIELD(minShadowBias), FIELD(maxHeight), FIELD(maxShadowDistance),
                    FIELD(maxShadowBias), FIELD(adaptTime), FIELD(smoothHeight), FIELD(heightVelocity),
                    FIELD(baseStrength), METHOD(Start), METHOD(Update));
