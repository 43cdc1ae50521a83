/*
 * Counts a timer down each frame and moves the texture offset on by one frame width when it runs
 * out; while stepping is off, both keep their values.
 */
#include "Scripts/Racing/UI/TextureStepper.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

bool TextureStepper::Advance(float deltaTime)
{
    timer -= deltaTime;
    if (timer > 0.0f)
        return false;
    // Restarts at the full interval and drops any overshoot, so a long frame still makes a single
    // step.
    timer = stepInterval;
    offsetX += kFrameWidth;
    return true;
}

void TextureStepper::Update()
{
    if (!stepping)
        return;
    Advance(OrvaneEngine::Time::get_deltaTime());
    SetOwnMainTextureX(this, offsetX);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TextureStepper, OrvaneEngine::ScriptBehaviour, FIELD(stepping), FIELD(stepInterval),
                    FIELD(timer, System::NonSerializedAttribute), FIELD(offsetX, System::NonSerializedAttribute),
                    METHOD(Update));
