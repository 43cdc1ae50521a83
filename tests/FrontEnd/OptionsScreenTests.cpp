// orvane-test: game-scripts
// The options screen: the sound and input controls showing the saved
// values, each control's change written into the save data, the steering
// switch and the pedal toggle shown only under tilt, the sound manager's
// on and off volumes, the progress reset saved at once, and controls left
// unset, and a race's driving input taking each change at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEnd/MenuSceneSupport.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/FrontEnd/OptionsScreen.h"
#include "Scripts/FrontEnd/PressState.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/UIToolkit/Controls/PelkSlider.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace OptionsScreenTests {

using FrontEnd::OptionsScreen;
using FrontEnd::ProgressStore;
using FrontEnd::SaveData;
using FrontEnd::SoundManager;
using Pelk::PelkToggle;
using RaceTests::Add;
using RaceTests::NewObject;
namespace OE = OrvaneEngine;

// Builds one options screen with its seven controls for a test. None of the controls is bound to
// an operation here, so a test that calls set_value must also call the matching On... method
// itself, as a bound control would do through its change list.
class OptionsTest : public MenuSceneSupport::MenuScene {
protected:
    OptionsTest() : MenuScene("options-screen") {}

    void SetUp() override
    {
        MenuScene::SetUp();
        OE::GameObject* root = Root("Options");
        screen = Add<OptionsScreen>(root);
        screen->musicToggle = Toggle("Music", root);
        screen->effectsToggle = Toggle("Effects", root);
        screen->buttonsToggle = Toggle("Buttons", root);
        screen->sensitivitySlider = Add<Pelk::PelkSlider>(NewObject("Sensitivity", root));
        screen->tiltToggle = Toggle("Tilt", root);
        screen->autoAccelerateToggle = Toggle("Auto Accelerate", root);
        screen->pedalLayoutToggle = Toggle("Pedals", root);
        // The controls start, as in a frame.
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        // The controls are created but not started until the delayed calls and a frame have run.
        // Toggles treat a value set before their start differently from a later one, so the
        // fixture gets past that point first. The first-opening test builds its own screen to
        // cover the other case.
        Frame();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // controls that have not started.
        ASSERT_TRUE(screen->buttonsToggle->get_started());
    }

    static PelkToggle* Toggle(const char* name, OE::GameObject* parent)
    {
        return Add<PelkToggle>(NewObject(name, parent));
    }
    // Reads the toggle's own active flag, which does not depend on whether its parents are active.
    bool PedalsShown() { return screen->pedalLayoutToggle->get_gameObject()->get_activeSelf(); }
    // The record a new run reads from the preferences.
    static SaveData* Reload()
    {
        // With the held record dropped, GetSaveData has to build a new one. The fixture's save
        // pointer still refers to the old record, so a test can compare the two.
        FrontEnd::SaveDataHolder::get_Instance()->data = nullptr;
        return ProgressStore::GetSaveData();
    }

    OptionsScreen* screen = nullptr;
};

TEST_F(OptionsTest, InputOptionsShowTheSavedValuesAndThePedalsOnlyUnderTilt)
{
    // shownSensitivity is separate from sensitivity because the slider holds 0 to 1 while the
    // saved number may lie outside that range.
    struct Row {
        bool buttons;
        float sensitivity;
        bool autoAccelerate;
        bool pedalLayout;
        float shownSensitivity;
    };
    // The rows alternate between buttons and tilt, so the pedal toggle has to be hidden and shown
    // again by later calls on the same screen. The last two give the slider 1.5 and -1.0, which it
    // shows as 1.0 and 0.0.
    for (const Row row : {Row{true, 0.5f, true, true, 0.5f}, Row{false, 0.25f, false, false, 0.25f},
                          Row{false, 1.5f, true, false, 1.0f}, Row{true, -1.0f, false, true, 0.0f}}) {
        SCOPED_TRACE(std::to_string(row.buttons) + " " + std::to_string(row.sensitivity));
        save->steerWithButtons = row.buttons;
        save->tiltSensitivity = row.sensitivity;
        save->autoAccelerate = row.autoAccelerate;
        save->pedalLayout = row.pedalLayout;
        screen->ShowInputOptions();
        EXPECT_EQ(screen->steerWithButtons, row.buttons);
        EXPECT_EQ(screen->buttonsToggle->get_value(), row.buttons);
        EXPECT_EQ(screen->tiltToggle->get_value(), !row.buttons);
        EXPECT_FLOAT_EQ(screen->sensitivitySlider->get_value(), row.shownSensitivity) << "the slider clamps";
        EXPECT_EQ(screen->autoAccelerateToggle->get_value(), row.autoAccelerate);
        // Checked in the button rows too: the pedal toggle takes the saved value even while it is
        // hidden, as in the first row, where buttons and pedalLayout are both true.
        EXPECT_EQ(screen->pedalLayoutToggle->get_value(), row.pedalLayout);
        EXPECT_EQ(PedalsShown(), !row.buttons);
    }
}

TEST_F(OptionsTest, SwitchingSteeringTwiceRestoresTheFirstState)
{
    screen->ShowInputOptions();
    // The expectations below are relative to a record that starts with button steering, so the
    // test stops here if the starting state is another one.
    ASSERT_TRUE(screen->steerWithButtons);
    ASSERT_FALSE(PedalsShown());

    screen->SwitchSteering();
    EXPECT_FALSE(screen->steerWithButtons);
    EXPECT_FALSE(save->steerWithButtons) << "written at once";
    EXPECT_FALSE(screen->buttonsToggle->get_value());
    EXPECT_TRUE(screen->tiltToggle->get_value());
    EXPECT_TRUE(PedalsShown()) << "the pedal layout belongs to tilt steering";

    // The second call has to undo the screen's flag, the saved flag, both toggles and the pedal
    // toggle's visibility together. If one of them were only ever set in one direction, it would
    // show here.
    screen->SwitchSteering();
    EXPECT_TRUE(screen->steerWithButtons);
    EXPECT_TRUE(save->steerWithButtons);
    EXPECT_TRUE(screen->buttonsToggle->get_value());
    EXPECT_FALSE(screen->tiltToggle->get_value());
    EXPECT_FALSE(PedalsShown());
}

TEST_F(OptionsTest, SteeringBoundToTheTogglesChangeSwitchesOnceAClick)
{
    // Both toggles call the same operation, and that operation itself changes both toggles.
    // Without a guard, its own changes would report back and switch again: from tilt, one click
    // would go to buttons and straight back to tilt.
    for (PelkToggle* toggle : {screen->buttonsToggle, screen->tiltToggle})
        Pelk::EventDelegate::Add(toggle->onChange, Pelk::EventDelegate::New(screen, RaceTests::Text("SwitchSteering")));
    // Tilt is saved before the screen is shown, so a switch set off by showing it would leave the
    // flag true and be caught below.
    save->steerWithButtons = false;
    screen->ShowInputOptions();
    EXPECT_FALSE(screen->steerWithButtons) << "showing the saved choice switches nothing";
    EXPECT_FALSE(save->steerWithButtons);
    EXPECT_TRUE(screen->tiltToggle->get_value());

    screen->buttonsToggle->OnClick();
    EXPECT_TRUE(screen->steerWithButtons);
    EXPECT_TRUE(save->steerWithButtons);
    EXPECT_TRUE(screen->buttonsToggle->get_value());
    EXPECT_FALSE(screen->tiltToggle->get_value());
    EXPECT_FALSE(PedalsShown());
    // Called directly, as a plain button would, with no click on a toggle first. The change
    // reports from the two toggles must not add a second switch, which would leave the flag true.
    screen->SwitchSteering();
    EXPECT_FALSE(save->steerWithButtons) << "one switch for a button's call";
    EXPECT_FALSE(screen->buttonsToggle->get_value());
    EXPECT_TRUE(screen->tiltToggle->get_value());
}

TEST_F(OptionsTest, EachControlWritesItsValueIntoTheSaveData)
{
    // set_value changes only the control in this fixture; the call after it copies the value into
    // the record. Auto-accelerate is driven to false and later to true, so an operation that wrote
    // a constant would fail one of the two checks.
    screen->autoAccelerateToggle->set_value(false);
    screen->OnAutoAccelerateToggle();
    EXPECT_FALSE(save->autoAccelerate);
    screen->pedalLayoutToggle->set_value(false);
    screen->OnPedalLayoutToggle();
    EXPECT_FALSE(save->pedalLayout);
    screen->autoAccelerateToggle->set_value(true);
    screen->OnAutoAccelerateToggle();
    EXPECT_TRUE(save->autoAccelerate);
    screen->sensitivitySlider->set_value(0.75f);
    screen->OnSensitivityChanged();
    EXPECT_FLOAT_EQ(save->tiltSensitivity, 0.75f);
}

TEST_F(OptionsTest, MusicAndEffectsSwitchBetweenZeroAndOneNotTheEarlierVolume)
{
    // The two volumes lie on either side of the 0.1 limit, and neither is 0 or 1. Music going off
    // and on again must therefore end at 1.0, which shows that the earlier 0.4 is not remembered.
    save->musicVolume = 0.4f;
    save->effectsVolume = 0.05f;
    screen->ShowSoundOptions();
    EXPECT_TRUE(screen->musicToggle->get_value());
    EXPECT_FALSE(screen->effectsToggle->get_value()) << "at or below 0.1 counts as off";

    // The member function pointer and the pointer to the saved volume let one loop drive both
    // controls through the same steps.
    struct Row {
        PelkToggle* toggle;
        void (OptionsScreen::*changed)();
        float* volume;
        bool on;
    };
    // The order starts from what the screen shows: music is on, so it goes off and then on (0.4,
    // 0, 1), while effects is off, so it goes on and then off (0.05, 1, 0). Every row thus changes
    // its toggle's value.
    for (const Row row : {Row{screen->musicToggle, &OptionsScreen::OnMusicToggle, &save->musicVolume, false},
                          Row{screen->musicToggle, &OptionsScreen::OnMusicToggle, &save->musicVolume, true},
                          Row{screen->effectsToggle, &OptionsScreen::OnEffectsToggle, &save->effectsVolume, true},
                          Row{screen->effectsToggle, &OptionsScreen::OnEffectsToggle, &save->effectsVolume, false}}) {
        SCOPED_TRACE(ScriptString::ToUtf8(row.toggle->get_gameObject()->get_name()) + (row.on ? " on" : " off"));
        row.toggle->set_value(row.on);
        (screen->*row.changed)();
        EXPECT_FLOAT_EQ(*row.volume, row.on ? 1.0f : 0.0f);
    }
}

// The panel's first opening as in the scenes: the controls are bound to
// their operations and shown before they start, and each toggle reports its
// shown value as it starts. Nothing saved changes, a partial volume
// included; a later switch still sets 0 or 1.
TEST_F(OptionsTest, OpeningThePanelTheFirstTimeChangesNoSavedValue)
{
    // A second screen is needed because the fixture's controls were already started in SetUp.
    OE::GameObject* root = Root("Fresh options");
    auto* fresh = Add<OptionsScreen>(root);
    struct Binding {
        PelkToggle* OptionsScreen::*toggle;
        const char* name;
        const char* operation;
    };
    // The steering toggles have no operation bound here. The other four are bound by method name
    // before anything is shown, so what they report at their start reaches the screen's
    // operations.
    for (const Binding b : {Binding{&OptionsScreen::musicToggle, "Fresh music", "OnMusicToggle"},
                            Binding{&OptionsScreen::effectsToggle, "Fresh effects", "OnEffectsToggle"},
                            Binding{&OptionsScreen::buttonsToggle, "Fresh buttons", nullptr},
                            Binding{&OptionsScreen::tiltToggle, "Fresh tilt", nullptr},
                            Binding{&OptionsScreen::autoAccelerateToggle, "Fresh auto", "OnAutoAccelerateToggle"},
                            Binding{&OptionsScreen::pedalLayoutToggle, "Fresh pedals", "OnPedalLayoutToggle"}}) {
        fresh->*b.toggle = Toggle(b.name, root);
        if (b.operation != nullptr)
            Pelk::EventDelegate::Add((fresh->*b.toggle)->onChange,
                                     Pelk::EventDelegate::New(fresh, RaceTests::Text(b.operation)));
    }
    auto* slider = Add<Pelk::PelkSlider>(NewObject("Fresh sensitivity", root));
    Pelk::EventDelegate::Add(slider->onChange, Pelk::EventDelegate::New(fresh, RaceTests::Text("OnSensitivityChanged")));
    fresh->sensitivitySlider = slider;
    // No frame has run since these controls were made. If they had started already, the showing
    // below would not come before the start and the test would prove nothing.
    ASSERT_FALSE(fresh->musicToggle->get_started());
    // Both volumes count as on but are not 1. A toggle that reported its shown value into
    // OnMusicToggle or OnEffectsToggle at its start would turn 0.4 or 0.7 into 1.0, which the
    // checks below would catch.
    save->musicVolume = 0.4f;
    save->effectsVolume = 0.7f;
    save->steerWithButtons = false;
    save->tiltSensitivity = 0.3f;
    save->autoAccelerate = false;
    save->pedalLayout = true;

    fresh->ShowSoundOptions();
    fresh->ShowInputOptions();
    // The controls start in these two calls, after the values were shown. This is the moment when
    // their start reports could overwrite the record.
    DelayedCallManagerInstance().Update(kDelayedCallUpdate);
    Frame();
    ASSERT_TRUE(fresh->musicToggle->get_started());
    EXPECT_TRUE(fresh->musicToggle->get_value());
    EXPECT_FLOAT_EQ(save->musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(save->effectsVolume, 0.7f);
    EXPECT_FALSE(save->steerWithButtons);
    EXPECT_FLOAT_EQ(save->tiltSensitivity, 0.3f);
    EXPECT_FALSE(save->autoAccelerate);
    EXPECT_TRUE(save->pedalLayout);
    // The toggle shows on for 0.4, so the first click turns it off and writes 0, and the second
    // writes 1 rather than 0.4. This also proves that the bindings work, so the unchanged values
    // above are not due to a missing callback.
    fresh->musicToggle->OnClick();
    EXPECT_FLOAT_EQ(save->musicVolume, 0.0f) << "a click still switches";
    fresh->musicToggle->OnClick();
    EXPECT_FLOAT_EQ(save->musicVolume, 1.0f);
}

TEST_F(OptionsTest, ResetProgressKeepsCoinsAndOptionsAndIsSaved)
{
    // Values that the reset must keep are set first, next to the level and car entries that it
    // must clear.
    save->coins = 42;
    save->selectedCar = 1;
    save->steerWithButtons = false;
    save->musicVolume = 0.3f;
    for (uintptr_t i = 0; i < 6; ++i) {
        (*save->unlockedLevels)[i] = true;
        (*save->levelStars)[i] = 3;
    }
    (*save->ownedCars)[0] = true;
    (*save->ownedCars)[1] = true;
    (*save->ownedCars)[2] = true;

    screen->ResetProgress();

    // Reload() runs while this list is built, before the first pass. IsLevelUnlocked takes no
    // record and asks the store in both passes; the checks made through data are the ones that
    // tell the two records apart.
    for (SaveData* data : {save, Reload()}) {
        SCOPED_TRACE(data == save ? "in memory" : "read back");
        for (int32_t level = 0; level < 16; ++level) {
            // The flat index splits into groups of four, so level 5 is asked for as (1, 1). Only
            // level 0 stays open, although the first six were unlocked before the reset.
            EXPECT_EQ(ProgressStore::IsLevelUnlocked(level / 4, level % 4), level == 0) << level;
            EXPECT_EQ((*data->levelStars)[static_cast<uintptr_t>(level)], 0) << level;
        }
        for (int32_t car = 0; car < SaveData::kCarCount; ++car)
            EXPECT_FALSE((*data->ownedCars)[static_cast<uintptr_t>(car)]) << "car 0 is owned without its flag";
        EXPECT_EQ(data->ownedCars->Count(), SaveData::kCarCount) << "the same lengths";
        EXPECT_EQ(data->unlockedLevels->Count(), SaveData::kLevelSlots);
        EXPECT_EQ(data->coins, 42);
        EXPECT_EQ(data->selectedCar, 1);
        EXPECT_FALSE(data->steerWithButtons);
        EXPECT_FLOAT_EQ(data->musicVolume, 0.3f);
    }
}

TEST_F(OptionsTest, AControlLeftUnsetRaisesOnlyInItsOwnOperation)
{
    // Switching and showing both use the tilt toggle, so both raise once it is unset.
    screen->tiltToggle = nullptr;
    EXPECT_THROW(screen->SwitchSteering(), ScriptException);
    EXPECT_THROW(screen->ShowInputOptions(), ScriptException);
    screen->musicToggle = nullptr;
    EXPECT_THROW(screen->OnMusicToggle(), ScriptException);
    // Effects has its own operation and never touches the missing music toggle, so it still writes
    // its volume.
    screen->effectsToggle->set_value(false);
    screen->OnEffectsToggle();
    EXPECT_FLOAT_EQ(save->effectsVolume, 0.0f) << "the other controls still work";
    // Nothing is expected of this call except that it returns: an exception leaving the test body
    // would fail the test.
    screen->OnSpareButton();
}

// A race under way: the driving input of the scene shows the layout of each
// new steering, auto-accelerate and pedal choice at once, not at the next
// race.
TEST_F(OptionsTest, ARacesDrivingInputTakesEachChangeAtOnce)
{
    OE::GameObject* race = Root("Race Input");
    auto* input = Add<FrontEnd::TouchTiltInput>(race);
    // This array and names below are matched by index, and the loops run to 10, so a new button
    // needs an entry in both at the same place and a larger count.
    FrontEnd::PressState* FrontEnd::TouchTiltInput::*fields[] = {
        &FrontEnd::TouchTiltInput::leftButton,        &FrontEnd::TouchTiltInput::rightButton,
        &FrontEnd::TouchTiltInput::rightButtonAuto,   &FrontEnd::TouchTiltInput::accelButton,
        &FrontEnd::TouchTiltInput::accelButtonAlt,    &FrontEnd::TouchTiltInput::brakeButton,
        &FrontEnd::TouchTiltInput::brakeButtonAuto,   &FrontEnd::TouchTiltInput::brakeButtonTilt,
        &FrontEnd::TouchTiltInput::brakeButtonTiltAlt, &FrontEnd::TouchTiltInput::brakeButtonAutoAlt};
    const char* const names[] = {"left",  "right",     "rightAuto", "accel",        "accelAlt",
                                 "brake", "brakeAuto", "brakeTilt", "brakeTiltAlt", "brakeAutoAlt"};
    for (size_t i = 0; i < 10; ++i)
        input->*fields[i] = Add<FrontEnd::PressState>(NewObject(names[i], race));
    // The test never hands this input to the screen, so it first makes sure that the shared
    // instance is the one it built.
    ASSERT_EQ(FrontEnd::TouchTiltInput::get_Instance(), input);
    // Lists the active buttons in array order, not in the order they were shown, so the expected
    // lists must keep that order too.
    const auto shown = [&] {
        std::vector<std::string> list;
        for (size_t i = 0; i < 10; ++i)
            if ((input->*fields[i])->get_gameObject()->get_activeSelf())
                list.push_back(names[i]);
        return list;
    };
    save->steerWithButtons = true;
    save->autoAccelerate = true;
    save->pedalLayout = true;
    // SwitchSteering flips the screen's own steering flag, so the screen has to take over the
    // saved choice before the first switch.
    screen->ShowInputOptions();
    // The only explicit refresh in the test. Later layouts have to come from the screen's
    // operations alone.
    input->Refresh();
    ASSERT_EQ(shown(), (std::vector<std::string>{"left", "rightAuto", "brakeAuto"}));

    screen->SwitchSteering();
    EXPECT_FALSE(input->steerWithButtons);
    // Tilt needs no steering buttons and auto-accelerate no accelerator, which leaves one brake.
    EXPECT_EQ(shown(), (std::vector<std::string>{"brakeAuto"}));
    screen->autoAccelerateToggle->set_value(false);
    screen->OnAutoAccelerateToggle();
    EXPECT_EQ(shown(), (std::vector<std::string>{"accel", "brakeTilt"}));
    screen->pedalLayoutToggle->set_value(false);
    screen->OnPedalLayoutToggle();
    // Under tilt with manual acceleration the pedal choice picks the pair: true gives accel and
    // brakeTilt, false gives the two alternates.
    EXPECT_EQ(shown(), (std::vector<std::string>{"accelAlt", "brakeTiltAlt"}));
    screen->SwitchSteering();
    EXPECT_TRUE(input->steerWithButtons);
    // The pedal choice is still false here, yet no alternate button is shown, as it has no effect
    // under button steering.
    EXPECT_EQ(shown(), (std::vector<std::string>{"left", "right", "accel", "brake"}));
}

}  // namespace OptionsScreenTests
