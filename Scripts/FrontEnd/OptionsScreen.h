#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkProgressBar;
class PelkToggle;
}  // namespace Pelk

namespace FrontEnd {

// The options screen: music and effects on or off, steering by on-screen
// buttons or by tilt, the tilt sensitivity, auto-accelerate, the pedal
// layout used under tilt steering, and the reset of the progress. Each
// control's change callback (an event delegate in the scene) calls one of
// the operations below, which write the save data of the progress store at
// once; the two volumes belong to the sound manager. A change of the
// steering, auto-accelerate or pedal option is sent to the scene's driving
// input (OnOptionsChanged), so a race under way shows the new layout at
// once. A control that is not
// set raises "System"."NullReferenceException" when its operation runs.
class OptionsScreen : public OrvaneEngine::ScriptBehaviour {
public:
    Pelk::PelkToggle* musicToggle = nullptr;
    Pelk::PelkToggle* effectsToggle = nullptr;
    // On while steering with the on-screen buttons.
    Pelk::PelkToggle* buttonsToggle = nullptr;
    // The tilt sensitivity, 0 to 1.
    Pelk::PelkProgressBar* sensitivitySlider = nullptr;
    // On while steering by tilt.
    Pelk::PelkToggle* tiltToggle = nullptr;
    Pelk::PelkToggle* autoAccelerateToggle = nullptr;
    // Its object is shown only under tilt steering.
    Pelk::PelkToggle* pedalLayoutToggle = nullptr;
    // The screen's copy of the steering choice, refreshed by ShowInputOptions.
    bool steerWithButtons = true;

    // The two toggles show whether music and effects are on.
    void ShowSoundOptions();
    // The steering, sensitivity, auto-accelerate and pedal controls show the
    // saved values; the pedal toggle's object is active only under tilt.
    void ShowInputOptions();

    // The sound manager's music or effects volume to 1 (toggle on) or 0,
    // when the toggle's value differs from the sound manager's on state (a
    // toggle that only reports the value it shows keeps the saved volume).
    void OnMusicToggle();
    void OnEffectsToggle();
    // The toggle's value into the save data.
    void OnAutoAccelerateToggle();
    void OnPedalLayoutToggle();
    // Buttons to tilt or back: both toggles, the pedal toggle's object and
    // the save data follow. A call made by the change notification of a
    // toggle this screen is setting (ShowInputOptions, or this operation
    // itself) is ignored, so binding it to the steering toggles' change
    // does not switch twice.
    void SwitchSteering();
    // The slider's value into the save data's tilt sensitivity.
    void OnSensitivityChanged();
    // Zeroes the level, star and car progress (coins, selection and options
    // stay) and saves it at once.
    void ResetProgress();
    // A spare button's target; does nothing.
    void OnSpareButton() {}

private:
    ORVANE_SCRIPT_ACCESS;

    // Sets the steering toggles and the pedal toggle's object to the copy.
    void ShowSteering();

    // The screen is setting its own steering controls.
    bool settingSteering = false;
};

}  // namespace FrontEnd
