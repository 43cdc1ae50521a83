/*
 * Switches an Animation between randomly drawn clips. Start collects the state names of the
 * Animation on the same object and sets ready only when there are some; without it Update does
 * nothing. Update counts timer down by the frame time and, at 0 or below, draws the next wait and
 * clip, which may be the same clip again.
 */
#include "Scripts/Racing/UI/RandomAnimationPlayer.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

RandomAnimationPlayer::RandomAnimationPlayer() : currentClip(Text(kDefaultClip)) {}

void RandomAnimationPlayer::Start()
{
    animationComponent = get_gameObject()->GetComponent<OrvaneEngine::Animation>();
    clipNames = NewScriptObject<System::Collections::Generic::List<ScriptString*>>();
    if (!Alive(animationComponent))
        return;
    const int32_t states = animationComponent->GetStateCount();
    for (int32_t i = 0; i < states; ++i)
        clipNames->Add(animationComponent->GetStateAtIndex(i)->get_name());
    ready = clipNames->get_Count() > 0;
}

void RandomAnimationPlayer::Update()
{
    if (!ready)
        return;
    timer -= OrvaneEngine::Time::get_deltaTime();
    if (timer > 0.0f)
        return;
    // The integer Range leaves out its upper end, as the index pick below needs: 5 and 10 give
    // waits of 5 to 9 seconds.
    timer = static_cast<float>(OrvaneEngine::Random::Range(minInterval, maxInterval));
    currentClip = (*clipNames)[OrvaneEngine::Random::Range(0, clipNames->get_Count())];
    animationComponent->CrossFade(currentClip, kCrossFade);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RandomAnimationPlayer, OrvaneEngine::ScriptBehaviour, FIELD(minInterval),
                    FIELD(maxInterval), FIELD(currentClip),
                    FIELD(animationComponent, System::NonSerializedAttribute),
                    FIELD(clipNames, System::NonSerializedAttribute), FIELD(timer, System::NonSerializedAttribute),
                    FIELD(ready, System::NonSerializedAttribute), METHOD(Start), METHOD(Update));
