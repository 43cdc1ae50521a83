// orvane-test: game-scripts
// The start-up players and the demonstration panel over a controller scene:
// IDs played at start, the custom-clip buttons, the finish-sequence button
// and the disabled groups.
#include <gtest/gtest.h>

#include <string>

#include "AudioToolkit/ControllerSceneSupport.h"
#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/AudioToolkit/AudioDemoPanel.h"
#include "Scripts/AudioToolkit/MusicOnStart.h"
#include "Scripts/AudioToolkit/SoundOnStart.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace AudioDemoPanelTests {

using namespace ControllerSceneSupport;
using AudioToolkit::AudioDemoPanel;

// Builds a scene with the IDs and categories that the panel looks up by its own constants, so that
// its buttons find their sounds without further set-up.
class DemoPanelScene : public ControllerScene {
protected:
    void SetUp() override
    {
        // Comes first because the items below are built on what the base scene prepares, among it
        // the clip they share.
        ControllerScene::SetUp();
        SoundItem* sequence = Item(AudioDemoPanel::kLoopSequenceId);
        sequence->loopMode = AudioToolkit::kSequenceLoopingLast;
        SoundVariant* second = SoundVariant::New();
        second->clip = clip;
        // Replaces the single variant that the item came with. Both slots are filled here, before
        // the controller receives the item.
        sequence->variants = Array<SoundVariant*>::New(2);
        (*sequence->variants)[0] = SoundVariant::New();
        (*sequence->variants)[0]->clip = clip;
        (*sequence->variants)[1] = second;
        // In order means the first variant and then the second, which the loop mode then repeats
        // until the sequence is told to finish.
        sequence->variantChoice = AudioToolkit::kChooseInOrder;
        controller = Controller({Category(AudioDemoPanel::kMusicCategory, {Item("Theme")}),
                                 Category("Effects", {Item(AudioDemoPanel::kSoundId), sequence})});
        panel = Add<AudioDemoPanel>(OE::GameObject::New(Text("Panel")));
    }

    AudioController* controller = nullptr;
    AudioDemoPanel* panel = nullptr;
};

TEST_F(DemoPanelScene, StartUpPlayersPlayTheirIds)
{
    auto* music = Add<AudioToolkit::MusicOnStart>(OE::GameObject::New(Text("Music player")));
    music->audioId = Text("Theme");
    // Start is called by hand, after the ID has been set, since it is the step that reads the ID
    // and plays.
    music->Start();
    ASSERT_NE(AudioController::CurrentMusic(), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(AudioController::CurrentMusic()->soundId), "Theme");

    OE::GameObject* emitter = OE::GameObject::New(Text("Emitter"));
    emitter->get_transform()->set_position(OE::Vector3(4, 0, 0));
    auto* sound = Add<AudioToolkit::SoundOnStart>(emitter);
    sound->audioId = Text(AudioDemoPanel::kSoundId);
    Frame(0.5);
    sound->Start();
    EXPECT_TRUE(AudioController::IsPlaying(Text(AudioDemoPanel::kSoundId)));
    Array<AudioObject*>* playing = AudioController::ListActiveObjects(Text(AudioDemoPanel::kSoundId));
    ASSERT_EQ(playing->Count(), 1);
    // The sound hangs on the emitter's own transform, which is why it sits at x = 4 without a
    // position being passed.
    EXPECT_EQ((*playing)[0]->get_transform()->get_parent(), emitter->get_transform());
    EXPECT_FLOAT_EQ((*playing)[0]->get_transform()->get_position().x, 4.0f);
}

TEST_F(DemoPanelScene, StartUpPlayersWithoutIdDoNothing)
{
    auto* music = Add<AudioToolkit::MusicOnStart>(OE::GameObject::New(Text("Silent music")));
    auto* sound = Add<AudioToolkit::SoundOnStart>(OE::GameObject::New(Text("Silent sound")));
    sound->audioId = Text("");
    ConsoleCapture console;
    music->Start();
    sound->Start();
    EXPECT_EQ(AudioController::CurrentMusic(), nullptr);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 0);
    // Silence is part of the rule: an ID unknown to the controller would be reported as not found,
    // but a player that was given none is not an error.
    EXPECT_EQ(console.Text().find("Warning"), std::string::npos) << console.Text();
}

TEST_F(DemoPanelScene, TheCustomClipButtonShowsOnlyWithAClipAndNoCustomItem)
{
    EXPECT_FALSE(panel->ShowsCustomClipButton()) << "no clip";
    EXPECT_FALSE(panel->ShowsCustomPlayButton());
    panel->customClip = clip;
    EXPECT_TRUE(panel->ShowsCustomClipButton());

    // Creates the category and the item from the clip. From then on the clip button gives way to
    // the play and delete buttons.
    panel->AddCustomItem();
    EXPECT_TRUE(AudioController::HasItem(Text(AudioDemoPanel::kCustomItemId)));
    EXPECT_NE(AudioController::FindCategory(Text(AudioDemoPanel::kCustomCategory)), nullptr);
    EXPECT_FALSE(panel->ShowsCustomClipButton());
    EXPECT_TRUE(panel->ShowsCustomPlayButton());
    EXPECT_TRUE(panel->ShowsCustomDeleteButton());

    // The three buttons follow different conditions: delete needs the item to exist, play stays
    // once an item has been added, and the clip button does not come back after the deletion.
    panel->DeleteCustomItem();
    EXPECT_FALSE(AudioController::HasItem(Text(AudioDemoPanel::kCustomItemId)));
    EXPECT_TRUE(panel->ShowsCustomPlayButton()) << "the play button stays";
    EXPECT_FALSE(panel->ShowsCustomDeleteButton());
    EXPECT_FALSE(panel->ShowsCustomClipButton());
}

TEST_F(DemoPanelScene, TheFinishSequenceButtonIsDisabledOnceTheSequenceIsBackInItsPool)
{
    EXPECT_TRUE(panel->FinishSequenceDisabled()) << "nothing played yet";
    Frame(0.5);
    panel->PlaySequence();
    // Kept as a plain pointer to look at the object after it has gone back to its pool, when the
    // panel's own reference no longer counts as playing.
    AudioObject* sequence = panel->sequenceRef.Get();
    ASSERT_NE(sequence, nullptr);
    EXPECT_FALSE(panel->FinishSequenceDisabled());
    Frames(0.5);
    panel->FinishSequence();
    EXPECT_TRUE(sequence->finishSequence);
    // Returning does not destroy the object, as the next check on its component shows. A test for
    // a live object alone would therefore leave the button enabled for a sequence that is over.
    sequence->ReturnToPool();
    EXPECT_TRUE(sequence->get_gameObject()->GetComponent<AudioToolkit::PoolableObject>()->inPool);
    EXPECT_TRUE(panel->FinishSequenceDisabled());
    panel->FinishSequence();  // nothing to finish: no effect
}

TEST_F(DemoPanelScene, DisabledGroupsNestAndAnUnmatchedEndWarns)
{
    CreateGUIState();
    panel->BeginDisabledGroup(true);
    EXPECT_FALSE(OE::GUI::get_enabled());
    // A group is enabled only if the one around it is: false inside true stays disabled. Each end
    // restores the state from before its begin, so the first end gives disabled and the second
    // enabled.
    panel->BeginDisabledGroup(false);
    EXPECT_FALSE(OE::GUI::get_enabled()) << "an outer group is disabled";
    panel->EndDisabledGroup();
    EXPECT_FALSE(OE::GUI::get_enabled());
    panel->EndDisabledGroup();
    EXPECT_TRUE(OE::GUI::get_enabled());
    ConsoleCapture console;
    // The third end for two begins. It must warn and leave the enabled state alone rather than
    // take from an empty stack.
    panel->EndDisabledGroup();
    EXPECT_NE(console.Text().find("more disabled groups than it entered"), std::string::npos) << console.Text();
    EXPECT_TRUE(OE::GUI::get_enabled());
    DestroyGUIState();
}

TEST_F(DemoPanelScene, TheFinishLoggerNamesTheSoundAndItsClip)
{
    Frame(0.5);
    AudioObject* played = AudioController::Play(Text(AudioDemoPanel::kSoundId));
    ASSERT_NE(played, nullptr);
    ConsoleCapture console;
    AudioDemoPanel::LogFinished(played);
    // The expected text stops before the clip's name, so the test depends on the sound's ID but
    // not on how the scene names its clip.
    EXPECT_NE(console.Text().find("Finished playing Click, clip "), std::string::npos) << console.Text();
}

// A layout pass of the panel: every group is laid out without a click, and
// the disabled group is left again.
TEST_F(DemoPanelScene, ALayoutPassDrawsEveryGroupWithoutActing)
{
    CreateGUIState();
    CreateScreenManager();
    OE::Event* event = NewScriptObject<OE::Event>();
    event->Init();
    // In a layout pass controls only claim their space and no button reports a click, so the
    // panel's whole drawing code runs without setting off an action.
    event->set_type(GUIInputEvent::kLayout);
    OE::Event::set_current(event);
    GUIState& state = GetGUIState();
    // Reads the state's current event through a pointer, so it comes after the event has been set
    // up. EndFrame below closes the frame and needs that event too.
    state.clipState.BeginFrame(*state.currentEvent);
    OE::GUIUtility::BeginGUI(0, panel->GetObjectId(), 0);
    state.guiNesting = 1;  // as inside the behaviour's GUI method
    OE::GUISkin* skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
    OE::GUI::s_Skin = skin;
    OE::GUISkin::s_CurrentSkin = skin;
    // With a clip set, the custom clip button is laid out as well; without one it would be hidden
    // and left unchecked.
    panel->customClip = clip;
    ConsoleCapture console;
    EXPECT_EQ(RaisedBy([&] { panel->OnGUI(); }), "");
    // Each disabled group the panel began was also ended; one left over would keep later controls
    // disabled.
    EXPECT_EQ(panel->disabledStack->get_Count(), 0);
    EXPECT_TRUE(OE::GUI::get_enabled());
    EXPECT_FALSE(panel->customItemAdded) << "no button was pressed";
    EXPECT_EQ(AudioController::CurrentMusic(), nullptr);
    // Leaves out the first letter so that both spellings, with a capital and without, are found.
    EXPECT_EQ(console.Text().find("xception"), std::string::npos) << console.Text();
    state.guiNesting = 0;
    // The skin and the event are held in statics that outlast the test, so they are cleared by
    // hand. The frame is ended before its event is dropped and the GUI state destroyed.
    OE::GUI::s_Skin = nullptr;
    OE::GUISkin::s_CurrentSkin = nullptr;
    state.clipState.EndFrame(*state.currentEvent);
    OE::Event::s_Current = nullptr;
    ReleaseScreenManager();
    DestroyGUIState();
}

}  // namespace AudioDemoPanelTests
