#include "Scripts/FrontEnd/TouchTiltInput.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"

namespace FrontEnd {

namespace {

SaveData* Options() { return SaveDataHolder::get_Instance()->GetData(); }

void Show(PressState* button, bool shown) { Required(button)->get_gameObject()->SetActive(shown); }

bool Held(PressState* button) { return Required(button)->pressed; }

}  // namespace

void TouchTiltInput::HideAllButtons()
{
    for (PressState* button : {leftButton, rightButton, rightButtonAuto, accelButton, accelButtonAlt, brakeButton,
                               brakeButtonAuto, brakeButtonTilt, brakeButtonTiltAlt, brakeButtonAutoAlt})
        Show(button, false);
}

void TouchTiltInput::Refresh()
{
    HideAllButtons();
    const SaveData* options = Options();
    steerWithButtons = options->steerWithButtons;
    autoAccelerate = options->autoAccelerate;
    pedalLayout = options->pedalLayout;
    if (steerWithButtons) {
        Show(leftButton, true);
        Show(autoAccelerate ? rightButtonAuto : rightButton, true);
        if (!autoAccelerate)
            Show(accelButton, true);
        Show(autoAccelerate ? brakeButtonAuto : brakeButton, true);
    } else if (autoAccelerate) {
        Show(pedalLayout ? brakeButtonAuto : brakeButtonAutoAlt, true);
    } else {
        Show(pedalLayout ? accelButton : accelButtonAlt, true);
        Show(pedalLayout ? brakeButtonTilt : brakeButtonTiltAlt, true);
    }
}

float TouchTiltInput::TiltSteer()
{
    const float x = OrvaneEngine::Input::get_acceleration().x;
    const float factor = 2.0f * Options()->tiltSensitivity + 1.0f;
    const float v = std::clamp(Required(tiltCurve)->Evaluate(std::fabs(x)) * factor, -1.0f, 1.0f);
    return x >= 0.0f ? v : -v;
}

void TouchTiltInput::Update()
{
    // Everything is read before a field is written, so an unset button
    // leaves the outputs of the last frame.
    float newSteer = 0.0f;
    if (steerWithButtons)
        newSteer = (Held(leftButton) ? -1.0f : 0.0f) +
                   (Held(rightButton) || Held(rightButtonAuto) ? 1.0f : 0.0f);
    else
        newSteer = TiltSteer();
    const bool newBrake = Held(brakeButton) || Held(brakeButtonAuto) || Held(brakeButtonTilt) ||
                          Held(brakeButtonTiltAlt) || Held(brakeButtonAutoAlt);
    const bool accelerate = Held(accelButton) || Held(accelButtonAlt) || Options()->autoAccelerate;
    steer = newSteer;
    brake = newBrake;
    throttle = !newBrake && accelerate;
}

void TouchTiltInput::Start() { Refresh(); }

void TouchTiltInput::OnOptionsChanged() { Refresh(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TouchTiltInput, OrvaneEngine::ScriptBehaviour, FIELD(leftButton), FIELD(rightButton),
                    FIELD(rightButtonAuto), FIELD(accelButton), FIELD(accelButtonAlt), FIELD(brakeButton),
                    FIELD(brakeButtonAuto), FIELD(brakeButtonTilt), FIELD(brakeButtonTiltAlt),
                    FIELD(brakeButtonAutoAlt), FIELD(steerWithButtons), FIELD(autoAccelerate), FIELD(pedalLayout),
                    FIELD(steer), FIELD(throttle), FIELD(brake), FIELD(tiltCurve), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(Start), METHOD(Update), METHOD(Refresh), METHOD(HideAllButtons), METHOD(TiltSteer),
                    METHOD(OnOptionsChanged));
