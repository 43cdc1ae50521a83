/*
 * Draws a demonstration panel with immediate-mode GUI calls and turns clicks, sliders and toggles
 * into static calls on the primary audio controller. OnGUI runs the left, right and bottom groups
 * in turn, and each control is drawn and tested for input in the same call. Master volume, mute
 * and the playlist switches are read back from the controller on every pass, while music volume,
 * the pause toggle and the custom item's flags are the panel's own copies and don't follow changes
 * made elsewhere. A reference to the last started loop sequence and a stack of disabled states
 * carry over between calls.
 */
#include "Scripts/AudioToolkit/AudioDemoPanel.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIStyleState.h"
#include "Scripts/EngineApi/Screen.h"

namespace AudioToolkit {

namespace {

using OrvaneEngine::GUI;
using OrvaneEngine::Rect;

// A played sound whose end the panel logs.
void PlayLogged(const char* audioId)
{
    // Play can answer null, for example without a listener; there is then no object to carry the
    // callback and no end is logged.
    if (AudioObject* played = AudioController::Play(Text(audioId)))
        played->onFinished = AudioObjectEvent::New(&AudioDemoPanel::LogFinished);
}

}  // namespace

// The list is made here because the disabled-group methods use it without a null check.
AudioDemoPanel::AudioDemoPanel() : disabledStack(NewScriptObject<System::Collections::Generic::List<bool>>()) {}

void AudioDemoPanel::OnGUI()
{
    // DrawLeftGroup dereferences the controller instance unchecked and relies on this test.
    if (!AudioController::DoesInstanceExist())
        return;
    const float width = static_cast<float>(OrvaneEngine::Screen::get_width());
    const float height = static_cast<float>(OrvaneEngine::Screen::get_height());
    DrawLeftGroup();
    DrawRightGroup(width);
    DrawBottom(width, height);
}

void AudioDemoPanel::DrawLeftGroup()
{
    const Rect titleRect(22, 10, 500, 20);
    ScriptString* titleText = Text("Audio toolkit demonstration");
    if (OrvaneEngine::GUISkin* skin = GUI::get_skin(); skin != nullptr && skin->get_label() != nullptr)
    {
        // The colour goes into a new style built from the skin's label, so that the skin's shared
        // label style keeps its own for the other labels.
        OrvaneEngine::GUIStyle* title = OrvaneEngine::GUIStyle::New(skin->get_label());
        title->get_normalState()->set_textColor(OrvaneEngine::Color(1.0f, 1.0f, 0.5f, 1.0f));
        GUI::DrawLabel(titleRect, titleText, title);
    }
    else
        GUI::DrawLabel(titleRect, titleText);

    GUI::DrawLabel(Rect(250, 60, 200, 30), Text("Master volume"));
    // An untouched slider returns the value it was given, so this writes the current volume back
    // on every pass and a drag needs no change test.
    AudioController::SetMasterVolume(
        GUI::DrawHorizontalSlider(Rect(250, 80, 200, 30), AudioController::GetMasterVolume(), 0.0f, 1.0f));
    if (GUI::DrawButton(Rect(20, 60, 200, 30), Text("Start music A")))
        AudioController::StartMusic(Text(kFirstMusicId));

    GUI::DrawLabel(Rect(250, 105, 200, 30), Text("Music volume"));
    const float volume = GUI::DrawHorizontalSlider(Rect(250, 125, 200, 30), categoryVolume, 0.0f, 1.0f);
    // The category is only written when the slider moves, so the initial categoryVolume isn't
    // applied by merely showing the panel.
    if (volume != categoryVolume)
    {
        categoryVolume = volume;
        AudioController::SetCategoryVolume(Text(kMusicCategory), volume);
    }
    if (GUI::DrawButton(Rect(20, 95, 200, 30), Text("Start music B")))
        AudioController::StartMusic(Text(kSecondMusicId));
    if (GUI::DrawButton(Rect(20, 130, 200, 30), Text("Stop music")))
        AudioController::StopMusic(0.3f);
    const bool paused = GUI::DrawToggle(Rect(20, 165, 200, 30), pausedAll, Text("Pause all"));
    // Acting on the change alone keeps PauseAll and ResumeAll from being called again on each GUI
    // pass.
    if (paused != pausedAll)
    {
        pausedAll = paused;
        if (paused)
            AudioController::PauseAll(0.1f);
        else
            AudioController::ResumeAll(0.1f);
    }

    if (GUI::DrawButton(Rect(20, 235, 200, 30), Text("Play a click")))
        AudioController::Play(Text(kSoundId));
    if (GUI::DrawButton(Rect(20, 270, 200, 30), Text("Play a chime, logged")))
        PlayLogged(kLoggedSoundId);
    if (GUI::DrawButton(Rect(20, 305, 200, 30), Text("Play a whoosh, logged")))
        PlayLogged(kOtherLoggedSoundId);

    if (GUI::DrawButton(Rect(20, 375, 200, 30), Text("Start the playlist")))
        AudioController::StartPlaylist();
    if (AudioController::IsPlaylistActive())
    {
        if (GUI::DrawButton(Rect(20, 410, 200, 30), Text("Next track")))
            AudioController::NextTrack();
        if (GUI::DrawButton(Rect(20, 442, 200, 30), Text("Previous track")))
            AudioController::PreviousTrack();
    }
    AudioController* controller = AudioController::get_Instance();
    controller->playlistLoops = GUI::DrawToggle(Rect(20, 477, 200, 30), controller->playlistLoops, Text("Loop the playlist"));
    controller->playlistShuffles =
        GUI::DrawToggle(Rect(20, 512, 200, 30), controller->playlistShuffles, Text("Shuffle the playlist"));
    const bool muted = GUI::DrawToggle(Rect(20, 547, 200, 30), AudioController::AreEffectsMuted(), Text("Mute effects"));
    if (muted != AudioController::AreEffectsMuted())
        AudioController::SetEffectsMuted(muted);
}

void AudioDemoPanel::DrawRightGroup(float screenWidth)
{
    // Leaves a 20 unit margin beside the 300 wide buttons: a 1280 wide screen gives x = 960 and a
    // right edge of 1260. The left group reaches 450, so below a width of 770 the columns overlap.
    const float x = screenWidth - 320.0f;
    if (ShowsCustomPlayButton() && GUI::DrawButton(Rect(x, 50, 300, 30), Text("Play the custom clip")))
        AudioController::Play(Text(kCustomItemId));
    if (ShowsCustomDeleteButton() && GUI::DrawButton(Rect(x, 85, 300, 30), Text("Delete the custom item")))
        DeleteCustomItem();
    if (ShowsCustomClipButton() && GUI::DrawButton(Rect(x, 50, 300, 30), Text("Add the custom clip as an item")))
        AddCustomItem();
    // The stop is requested right after the start, so the panel needs neither a timer nor a kept
    // reference for it.
    if (GUI::DrawButton(Rect(x, 130, 300, 30), Text("Play, fade out after 4 s")))
        if (AudioObject* played = AudioController::Play(Text(kFadingSoundId)))
            played->Stop(1.0f, 4.0f);
    if (GUI::DrawButton(Rect(x, 165, 300, 30), Text("Play a click")))
        AudioController::Play(Text(kSoundId));
    if (GUI::DrawButton(Rect(x, 200, 300, 50), Text("Play the loop sequence")))
        PlaySequence();
    // Begin and end must stay paired around the button: the stack outlives the pass, so a leftover
    // true would keep disabling controls on later passes.
    BeginDisabledGroup(FinishSequenceDisabled());
    if (GUI::DrawButton(Rect(x, 255, 300, 30), Text("Finish the sequence")))
        FinishSequence();
    EndDisabledGroup();
}

void AudioDemoPanel::DrawBottom(float screenWidth, float screenHeight)
{
    // Rounding down keeps the button on whole units when the width is odd: 1281 gives 640, so the
    // button spans 490 to 790.
    const float middle = std::floor(screenWidth / 2.0f);
    if (GUI::DrawButton(Rect(middle - 150.0f, screenHeight - 40.0f, 300, 30), Text("Open the toolkit's page")))
        OrvaneEngine::Application::OpenURL(Text(kWebAddress));
}

// Deleting the item doesn't clear customItemAdded, so the add button stays hidden after a delete.
bool AudioDemoPanel::ShowsCustomClipButton() { return !customItemAdded && Alive(customClip); }

bool AudioDemoPanel::FinishSequenceDisabled() { return sequenceRef.Get() == nullptr; }

void AudioDemoPanel::AddCustomItem()
{
    SoundCategory* category = AudioController::CreateCategory(Text(kCustomCategory));
    AudioController::AddItem(category, customClip, Text(kCustomItemId));
    customItemAdded = true;
    customItemRemovable = true;
}

// The flag is cleared only when the controller reports a deletion; otherwise the item still counts
// as removable.
void AudioDemoPanel::DeleteCustomItem()
{
    if (AudioController::DeleteItem(Text(kCustomItemId)))
        customItemRemovable = false;
}

// Holds one sequence: pressing again replaces the reference, and FinishSequence then acts on the
// newer one.
void AudioDemoPanel::PlaySequence() { sequenceRef.Set(AudioController::Play(Text(kLoopSequenceId))); }

void AudioDemoPanel::FinishSequence()
{
    if (AudioObject* sequence = sequenceRef.Get())
        sequence->FinishSequence();
}

void AudioDemoPanel::BeginDisabledGroup(bool disabled)
{
    disabledStack->Add(disabled);
    ApplyDisabledStack();
}

void AudioDemoPanel::EndDisabledGroup()
{
    if (disabledStack->get_Count() == 0)
        LogWarning("The demonstration panel left more disabled groups than it entered");
    else
        --disabledStack->_size;
    // Runs after a surplus end too; the empty stack then enables the GUI.
    ApplyDisabledStack();
}

// The GUI has a single enabled flag, so it is recomputed from the whole stack. With [true, false]
// the inner group stays disabled because its outer one is; an empty stack enables everything.
void AudioDemoPanel::ApplyDisabledStack()
{
    bool anyDisabled = false;
    for (int32_t i = 0; i < disabledStack->get_Count(); ++i)
        anyDisabled = anyDisabled || (*disabledStack)[i];
    GUI::set_enabled(!anyDisabled);
}

void AudioDemoPanel::LogFinished(AudioObject* finished)
{
    std::string clipName = "none";
    // Source and clip are engine objects that may be gone by the time the sound ends, so each is
    // tested before the next is reached. A null argument still logs a line, with an empty ID and
    // clip "none".
    if (finished != nullptr && Alive(finished->primarySource) && Alive(finished->primarySource->get_clip()))
        clipName = Utf8(finished->primarySource->get_clip()->get_name());
    const std::string id = finished != nullptr ? Utf8(finished->soundId) : std::string();
    OrvaneEngine::Debug::LogMessage(Text("Finished playing " + id + ", clip " + clipName));
}

}  // namespace AudioToolkit

// The disabled stack is marked as not serialized: it is working state of the drawing code, made
// anew by the constructor.
ORVANE_SCRIPT_CLASS(AudioToolkit::AudioDemoPanel, OrvaneEngine::ScriptBehaviour, FIELD(customClip),
                    FIELD(categoryVolume), FIELD(pausedAll), FIELD(customItemRemovable), FIELD(customItemAdded),
                    FIELD(disabledStack, System::NonSerializedAttribute), METHOD(OnGUI), METHOD(OnDestroy),
                    METHOD(AddCustomItem), METHOD(DeleteCustomItem), METHOD(PlaySequence), METHOD(FinishSequence),
                    METHOD(LogFinished));
