/*
 * Refresh picks the visible buttons from the saved options, and Update polls the buttons or the
 * tilt each frame to produce steer, brake and throttle. The two are loosely tied: Update takes the
 * steering source from the copy made by Refresh, but checks the accelerator and brake buttons of
 * all layouts, so it needs no layout table of its own.
 */
#include "Scripts/FrontEnd/TouchTiltInput.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"

namespace FrontEnd {

namespace {

SaveData* SavedOptions() { return SaveDataHolder::get_Instance()->GetData(); }

void ShowButton(PressState* button, bool shown) { Required(button)->get_gameObject()->SetActive(shown); }

bool ButtonHeld(PressState* button) { return Required(button)->pressed; }

}  // namespace

void TouchTiltInput::HideAllButtons()
{
    // An unset button raises at its place in this list, which ends Refresh before any option is
    // copied.
    for (PressState* button : {leftButton, rightButton, rightButtonAuto, accelButton, accelButtonAlt, brakeButton,
                               brakeButtonAuto, brakeButtonTilt, brakeButtonTiltAlt, brakeButtonAutoAlt})
        ShowButton(button, false);
}

void TouchTiltInput::Refresh()
{
    // Hiding comes first because the code below only switches buttons on; without it, the buttons
    // of the previous layout would stay visible beside the new ones.
    HideAllButtons();
    const SaveData* options = SavedOptions();
    steerWithButtons = options->steerWithButtons;
    autoAccelerate = options->autoAccelerate;
    pedalLayout = options->pedalLayout;
    if (steerWithButtons) {
        ShowButton(leftButton, true);
        ShowButton(autoAccelerate ? rightButtonAuto : rightButton, true);
        if (!autoAccelerate)
            ShowButton(accelButton, true);
        ShowButton(autoAccelerate ? brakeButtonAuto : brakeButton, true);
    } else if (autoAccelerate) {
        // With tilt steering and automatic acceleration, only a brake is needed. The standard one
        // is the same button that the automatic button layout uses.
        ShowButton(pedalLayout ? brakeButtonAuto : brakeButtonAutoAlt, true);
    } else {
        ShowButton(pedalLayout ? accelButton : accelButtonAlt, true);
        ShowButton(pedalLayout ? brakeButtonTilt : brakeButtonTiltAlt, true);
    }
}

float TouchTiltInput::TiltSteer()
{
    const float x = OrvaneEngine::Input::get_acceleration().x;
    // A sensitivity of 0 leaves the curve as it is, and 0.5 doubles it.
    const float factor = 2.0f * SavedOptions()->tiltSensitivity + 1.0f;
    // The curve sees only the size of the tilt, so it needs no negative half, and both sides
    // respond alike. With x = -0.2, a curve value of 0.3 and sensitivity 0.5, this gives 0.6 and
    // the method returns -0.6.
    const float v = std::clamp(Required(tiltCurve)->Evaluate(std::fabs(x)) * factor, -1.0f, 1.0f);
    return x >= 0.0f ? v : -v;
}

void TouchTiltInput::Update()
{
    // Everything is read before a field is written, so an unset button
    // leaves the outputs of the last frame.
    float newSteer = 0.0f;
    if (steerWithButtons)
        newSteer = (ButtonHeld(leftButton) ? -1.0f : 0.0f) +
                   (ButtonHeld(rightButton) || ButtonHeld(rightButtonAuto) ? 1.0f : 0.0f);
    else
        newSteer = TiltSteer();
    const bool newBrake = ButtonHeld(brakeButton) || ButtonHeld(brakeButtonAuto) || ButtonHeld(brakeButtonTilt) ||
                          ButtonHeld(brakeButtonTiltAlt) || ButtonHeld(brakeButtonAutoAlt);
    // The saved option counts as a held accelerator, so throttle needs no press under automatic
    // acceleration.
    const bool accelerate = ButtonHeld(accelButton) || ButtonHeld(accelButtonAlt) || SavedOptions()->autoAccelerate;
    steer = newSteer;
    brake = newBrake;
    // Braking overrides throttle. Under automatic acceleration, holding the brake is thus what
    // cuts the throttle.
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
