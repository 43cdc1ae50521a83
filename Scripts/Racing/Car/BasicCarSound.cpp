/*
 * Plays a looping engine sound whose pitch follows the engine speed of the BasicCar on the same
 * object. Start creates a child object with the audio source, and Update retunes that source every
 * frame. Without a clip no source exists, and Update does nothing.
 */
#include "Scripts/Racing/Car/BasicCarSound.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

constexpr float kRestPitch = 0.7f;
// Pitch added at the upshift speed: 1500 of 3000 rpm gives 0.25 + 0.7 = 0.95, and 3000 rpm gives
// 1.2.
constexpr float kPitchPerShiftRpm = 0.5f;

// Rounded to two decimals, halves to the even neighbour (the current
// rounding mode of the floating-point environment is to nearest, ties even).
float RoundToHundredths(float value) { return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0); }

}  // namespace

void BasicCarSound::Start()
{
    car = GetComponent<BasicCar>();
    if (!Alive(engineClip))
    {
        LogWarning("The sample car \"" + Utf8(get_gameObject()->get_name()) + "\" has no engine clip: it runs silent");
        return;
    }
    const std::string name = kSoundObjectPrefix + Utf8(engineClip->get_name());
    OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::New(Text(name));
    OrvaneEngine::Transform* transform = holder->get_transform();
    transform->SetParent(get_transform(), false);
    // Zero offset and no rotation keep the sound at the car's own origin.
    transform->set_localPosition(OrvaneEngine::Vector3());
    transform->set_localRotation(OrvaneEngine::Quaternion::get_identityRotation());
    engineSource = holder->AddComponent<OrvaneEngine::AudioSource>();
    engineSource->set_clip(engineClip);
    engineSource->set_loop(true);
    engineSource->Play();
}

void BasicCarSound::Update()
{
    if (!Alive(engineSource))
        return;
    // The car is required only once there is a source to tune, so a silent car never gets this
    // far.
    BasicCar* engine = Required(car);
    engineSource->set_pitch(RoundToHundredths(std::fabs(engine->engineRpm) / engine->shiftUpRpm * kPitchPerShiftRpm) +
                            kRestPitch);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicCarSound, OrvaneEngine::ScriptBehaviour, FIELD(engineClip), FIELD(car),
                    FIELD(engineSource), METHOD(Start), METHOD(Update));
