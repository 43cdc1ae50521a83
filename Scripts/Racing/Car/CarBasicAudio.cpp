/*
 * Drives two looping sources from the engine's state. Start finds the set-up and engine on the
 * same object and creates both sources silent; Update then reads engine speed, throttle and wheel
 * slip each frame and sets only pitch and volume, so the loops themselves are never restarted.
 */
#include "Scripts/Racing/Car/CarBasicAudio.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

// A looping, silent, playing source of the clip on a child of the car.
OrvaneEngine::AudioSource* LoopChild(OrvaneEngine::Transform* car, OrvaneEngine::AudioClip* clip)
{
    OrvaneEngine::AudioSource* source = CarAdvancedAudio::NewChildSource(car, CarBasicAudio::kSoundChildName);
    source->set_clip(clip);
    source->set_loop(true);
    // Silent before Play, so nothing is heard until the first Update sets a volume.
    source->set_volume(0.0f);
    source->Play();
    return source;
}

}  // namespace

void CarBasicAudio::Start()
{
    setup = ScriptCasts::StrictCast<CarSetup>(GetComponent(ScriptCasts::TypeOf<CarSetup>()));
    engine = ScriptCasts::StrictCast<CarEngine>(GetComponent(ScriptCasts::TypeOf<CarEngine>()));
    engineSource = LoopChild(get_transform(), engineClip);
    skidSource = LoopChild(get_transform(), skidClip);
}

void CarBasicAudio::Update()
{
    CarEngine* car = Required(engine);
    const float maxRpm = Required(Required(setup)->engineSettings)->maxRPM;
    // With a limit of 8000, 4000 rpm gives 0.65 and 1000 rpm gives 0.16, which is raised to
    // minPitch. A limit of 0 skips the division.
    const float pitch = maxRpm > 0.0f ? car->rpm * 1.3f / maxRpm : maxPitch;
    // std::clamp needs its lower bound not above its upper one, hence the inner max.
    Required(engineSource)->set_pitch(std::clamp(pitch, minPitch, std::max(minPitch, maxPitch)));
    engineSource->set_volume(car->throttle * 0.6f + 0.4f);
    const float slip = std::fabs(car->GetAverageSlipVelocity());
    // Silent up to a slip of 2.5, half volume at 5 and full from 7.5.
    Required(skidSource)->set_volume(std::clamp(slip * 0.2f - 0.5f, 0.0f, 1.0f));
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarBasicAudio, OrvaneEngine::ScriptBehaviour, FIELD(setup, System::NonSerializedAttribute),
                    FIELD(engineClip), FIELD(skidClip), FIELD(minPitch), FIELD(maxPitch),
                    FIELD(engineSource, System::NonSerializedAttribute),
                    FIELD(skidSource, System::NonSerializedAttribute), FIELD(engine, System::NonSerializedAttribute),
                    METHOD(Start), METHOD(Update));
