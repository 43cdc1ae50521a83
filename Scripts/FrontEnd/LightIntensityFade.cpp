/*
 * Drives a light's intensity from two timers in script callbacks. Awake captures the starting
 * intensity, Start resets the timers, and Update first runs delayLeft down and then advances
 * elapsed, so the fade proper starts only once the delay is spent.
 */
#include "Scripts/FrontEnd/LightIntensityFade.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Light;

namespace {

Light* RequireLight(LightIntensityFade* fade)
{
    return ComponentErrors::Require(fade, fade->GetComponent<Light>(), "Light");
}

}  // namespace

void LightIntensityFade::Awake() { startIntensity = RequireLight(this)->get_intensity(); }

void LightIntensityFade::Start()
{
    elapsed = 0.0f;
    delayLeft = delay;
    if (delay > 0.0f)
        RequireLight(this)->set_enabled(false);
}

void LightIntensityFade::Update()
{
    Light* light = RequireLight(this);
    if (delayLeft > 0.0f)
    {
        delayLeft -= OrvaneEngine::Time::get_deltaTime();
        if (delayLeft <= 0.0f)
            light->set_enabled(true);
        // The frame that ends the delay returns too, so the fade starts on the next Update, at
        // ratio 0.
        return;
    }
    // With duration 2 and elapsed 0.5 the ratio is 0.25. With both 0 it is NaN, the test below is
    // false and control goes straight to the finished branch.
    const float ratio = elapsed / duration;
    if (ratio < 1.0f)
    {
        light->set_intensity(OrvaneEngine::Mathf::Interpolate(startIntensity, targetIntensity, ratio));
        elapsed += OrvaneEngine::Time::get_deltaTime();
    }
    else if (destroyWhenDone)
        OrvaneEngine::Object::Destroy(get_gameObject());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LightIntensityFade, OrvaneEngine::ScriptBehaviour, FIELD(duration), FIELD(delay),
                    FIELD(targetIntensity), FIELD(startIntensity), FIELD(destroyWhenDone), FIELD(elapsed),
                    FIELD(delayLeft), METHOD(Awake), METHOD(Start), METHOD(Update));
