/*
 * Sets one shared brightness on a cached array of lens flares each frame. Update combines a
 * distance term with an optional angle factor, and keeps the two distance results in fields.
 */
#include "Scripts/FrontEnd/LensFlareFader.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Vector3;

void LensFlareFader::Awake() { CollectFlares(); }

void LensFlareFader::Start() { CollectFlares(); }

// Running from both Awake and Start picks up flares added between the two; later additions are not
// collected.
void LensFlareFader::CollectFlares() { flares = GetComponentsInSubtree<OrvaneEngine::LensFlare>(false); }

void LensFlareFader::Update()
{
    OrvaneEngine::Camera* camera = ComponentErrors::Require(this, OrvaneEngine::Camera::get_main(), "main camera");
    OrvaneEngine::Transform* eye = camera->get_transform();
    OrvaneEngine::Transform* own = get_transform();
    // The lower clamp of 1 also keeps the divisor below from reaching 0.
    clampedDistance = OrvaneEngine::Mathf::ClampBetween(
        Vector3::DistanceBetween(eye->get_position(), own->get_position()), kNearest, kFarthest);
    distanceBrightness = strength * 7.0f / (clampedDistance * 2.0f);
    float factor = 1.0f;
    if (fadeByAngle)
    {
        const float angle = Vector3::AngleBetween(own->get_forwardDirection(), eye->get_forwardDirection());
        factor = std::max(0.0f, (angle - kDarkAngle) / kFadeAngles);
    }
    // Strength is already in distanceBrightness, so it counts squared: at distance 7, strength 1
    // gives 0.5 and strength 2 gives 2, both at factor 1.
    const float brightness = factor * distanceBrightness * strength;
    for (int32_t i = 0; flares != nullptr && i < flares->Count(); ++i)
        ComponentErrors::Require(this, (*flares)[static_cast<uintptr_t>(i)], "flares[i]")->set_brightness(brightness);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LensFlareFader, OrvaneEngine::ScriptBehaviour, FIELD(fadeByAngle), FIELD(strength),
                    FIELD(clampedDistance), FIELD(distanceBrightness), FIELD(flares), METHOD(Awake), METHOD(Start),
                    METHOD(Update));
