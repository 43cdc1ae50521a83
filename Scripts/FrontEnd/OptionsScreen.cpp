#include "Scripts/FrontEnd/OptionsScreen.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"

using Pelk::PelkToggle;

namespace FrontEnd {

namespace {

SaveData* Saved() { return ProgressStore::GetSaveData(); }

bool ValueOf(PelkToggle* toggle) { return Required(toggle)->get_value(); }

void SetValue(PelkToggle* toggle, bool value) { Required(toggle)->set_value(value); }

// A race under way shows the new layout and steers the new way at once.
void NotifyDrivingInput()
{
    TouchTiltInput* input = TouchTiltInput::get_Instance();
    if (OrvaneEngine::Object::op_Implicit(input))
        input->OnOptionsChanged();
}

}  // namespace

void OptionsScreen::ShowSoundOptions()
{
    SetValue(musicToggle, SoundManager::IsMusicOn());
    SetValue(effectsToggle, SoundManager::AreEffectsOn());
}

void OptionsScreen::ShowInputOptions()
{
    steerWithButtons = Saved()->steerWithButtons;
    Required(sensitivitySlider)->set_value(Saved()->tiltSensitivity);
    SetValue(autoAccelerateToggle, Saved()->autoAccelerate);
    SetValue(pedalLayoutToggle, Saved()->pedalLayout);
    ShowSteering();
}

void OptionsScreen::ShowSteering()
{
    // Cleared however the setting ends (an unset control raises).
    struct Setting {
        bool& flag;
        explicit Setting(bool& f) : flag(f) { flag = true; }
        ~Setting() { flag = false; }
    } setting(settingSteering);
    SetValue(buttonsToggle, steerWithButtons);
    SetValue(tiltToggle, !steerWithButtons);
    Required(pedalLayoutToggle)->get_gameObject()->SetActive(!steerWithButtons);
}

// A toggle reports the value it shows when it starts (the first time the
// panel opens), so only a change of the on or off state moves a volume: a
// saved partial volume stays as it is until the player switches it.
void OptionsScreen::OnMusicToggle()
{
    const bool on = ValueOf(musicToggle);
    if (on != SoundManager::IsMusicOn())
        SoundManager::get_Instance()->SetMusicOn(on);
}

void OptionsScreen::OnEffectsToggle()
{
    const bool on = ValueOf(effectsToggle);
    if (on != SoundManager::AreEffectsOn())
        SoundManager::get_Instance()->SetEffectsOn(on);
}

void OptionsScreen::OnAutoAccelerateToggle()
{
    Saved()->autoAccelerate = ValueOf(autoAccelerateToggle);
    NotifyDrivingInput();
}

void OptionsScreen::OnPedalLayoutToggle()
{
    Saved()->pedalLayout = ValueOf(pedalLayoutToggle);
    NotifyDrivingInput();
}

void OptionsScreen::SwitchSteering()
{
    if (settingSteering)
        return;
    steerWithButtons = !steerWithButtons;
    ShowSteering();
    Saved()->steerWithButtons = steerWithButtons;
    NotifyDrivingInput();
}

void OptionsScreen::OnSensitivityChanged() { Saved()->tiltSensitivity = Required(sensitivitySlider)->get_value(); }

void OptionsScreen::ResetProgress()
{
    ProgressStore::ResetProgress();
    // Saved at once: a run that ends without a pause or a quit must not
    // bring the old progress back.
    ProgressStore::Save();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::OptionsScreen, OrvaneEngine::ScriptBehaviour, FIELD(musicToggle), FIELD(effectsToggle),
                    FIELD(buttonsToggle), FIELD(sensitivitySlider), FIELD(tiltToggle), FIELD(autoAccelerateToggle),
                    FIELD(pedalLayoutToggle), FIELD(steerWithButtons),
                    PRIVATE_FIELD(settingSteering, System::NonSerializedAttribute), METHOD(ShowSoundOptions),
                    METHOD(ShowInputOptions), METHOD(OnMusicToggle), METHOD(OnEffectsToggle),
                    METHOD(OnAutoAccelerateToggle), METHOD(OnPedalLayoutToggle), METHOD(SwitchSteering),
                    METHOD(OnSensitivityChanged), METHOD(ResetProgress), METHOD(OnSpareButton));
