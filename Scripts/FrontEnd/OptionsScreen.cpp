#include "Scripts/FrontEnd/OptionsScreen.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"

using Pelk::PelkToggle;

namespace FrontEnd {

namespace {

SaveData* Saved() { return ProgressStore::GetSaveData(); }

bool ValueOf(PelkToggle* toggle) { return Required(toggle)->get_value(); }

void SetValue(PelkToggle* toggle, bool value) { Required(toggle)->set_value(value); }

}  // namespace

void OptionsScreen::ShowSoundOptions()
{
    SetValue(musicToggle, SoundManager::IsMusicOn());
    SetValue(effectsToggle, SoundManager::AreEffectsOn());
}

void OptionsScreen::ShowInputOptions()
{
    steerWithButtons = Saved()->steerWithButtons;
    SetValue(buttonsToggle, steerWithButtons);
    Required(sensitivitySlider)->set_value(Saved()->tiltSensitivity);
    SetValue(tiltToggle, !steerWithButtons);
    SetValue(autoAccelerateToggle, Saved()->autoAccelerate);
    SetValue(pedalLayoutToggle, Saved()->pedalLayout);
    pedalLayoutToggle->get_gameObject()->SetActive(!steerWithButtons);
}

void OptionsScreen::OnMusicToggle() { SoundManager::get_Instance()->SetMusicOn(ValueOf(musicToggle)); }

void OptionsScreen::OnEffectsToggle() { SoundManager::get_Instance()->SetEffectsOn(ValueOf(effectsToggle)); }

void OptionsScreen::OnAutoAccelerateToggle() { Saved()->autoAccelerate = ValueOf(autoAccelerateToggle); }

void OptionsScreen::OnPedalLayoutToggle() { Saved()->pedalLayout = ValueOf(pedalLayoutToggle); }

void OptionsScreen::SwitchSteering()
{
    steerWithButtons = !steerWithButtons;
    SetValue(buttonsToggle, steerWithButtons);
    SetValue(tiltToggle, !steerWithButtons);
    Required(pedalLayoutToggle)->get_gameObject()->SetActive(!steerWithButtons);
    Saved()->steerWithButtons = steerWithButtons;
}

void OptionsScreen::OnSensitivityChanged() { Saved()->tiltSensitivity = Required(sensitivitySlider)->get_value(); }

void OptionsScreen::ResetProgress()
{
    ProgressStore::ResetProgress();
    // Nothing the player could regret losing is kept in memory only: a
    // crash before the next pause must not bring the old progress back.
    ProgressStore::Save();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::OptionsScreen, OrvaneEngine::ScriptBehaviour, FIELD(musicToggle), FIELD(effectsToggle),
                    FIELD(buttonsToggle), FIELD(sensitivitySlider), FIELD(tiltToggle), FIELD(autoAccelerateToggle),
                    FIELD(pedalLayoutToggle), FIELD(steerWithButtons), METHOD(ShowSoundOptions),
                    METHOD(ShowInputOptions), METHOD(OnMusicToggle), METHOD(OnEffectsToggle),
                    METHOD(OnAutoAccelerateToggle), METHOD(OnPedalLayoutToggle), METHOD(SwitchSteering),
                    METHOD(OnSensitivityChanged), METHOD(ResetProgress), METHOD(OnSpareButton));
