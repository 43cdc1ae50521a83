// orvane-test: game-scripts
// Scene changes: the transition's one change at a time through a fresh
// overlay, the overlay's label texts, and a scene the player cannot load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace SceneLoadOverlayTests {

using FrontEnd::SceneLoadOverlay;
using FrontEnd::SceneTransition;
using RaceTests::Add;
using RaceTests::Text;
namespace OE = OrvaneEngine;

// The tween body does nothing, so a panel built on it has no visual effect. What the tests observe
// is how long the tween takes to finish.
class SlOverlayTestTween : public Pelk::PelkTweener {
public:
    void OnUpdate(float, bool) {}
};

// An empty tag gives each CallCounter its own type, so completions and failures are counted apart
// though both counters come from one template.
struct LoadedTag {};
using Loaded = FrontEndTestSupport::CallCounter<LoadedTag>;
struct FailedTag {};
using Failed = FrontEndTestSupport::CallCounter<FailedTag>;

class SceneChange : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        // The counters are reached through static calls and outlive a fixture object, so each test
        // must start them at zero.
        Loaded::Count() = 0;
        Failed::Count() = 0;
        auto* settings = CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings);
        // Menu is the single scene listed, which is what makes the name Nowhere impossible to load
        // later on.
        settings->SetScenes({"Assets/Menu.scene"});
        SetManagerSlot(kBuildSettingsSlot, settings);
        prefab = Root("OverlayPrefab");
        // The prefab is an ordinary object in the test scene with a real overlay component, so a
        // search for overlays finds it as well as its clones. Counts and cleanup loops have to
        // allow for that.
        auto* overlay = Add<SceneLoadOverlay>(prefab);
        overlay->backdrop = Panel("Backdrop", prefab, 0.2f);
        overlay->contentPanel = Panel("Content", prefab, 0.2f);
        overlay->extraPanel = Panel("Extra", prefab, 0.2f);
        overlay->loadingLabel = Add<Pelk::UILabel>(RaceTests::NewObject("Label", prefab));
        // The transition comes from a getter rather than being built here, so the fields below are
        // put into a known idle state before each test: not busy, no callbacks pending.
        transition = SceneTransition::get_Instance();
        transition->overlayPrefab = prefab;
        transition->busy = false;
        transition->onLoaded = nullptr;
        transition->onFailed = nullptr;
    }
    void TearDown() override
    {
        // Clones still alive when a test ends are removed before the base teardown. Overlays()
        // returns its own vector, so destroying objects does not disturb the loop. The prefab is
        // skipped here.
        for (SceneLoadOverlay* overlay : Overlays())
            if (overlay->get_gameObject() != prefab)
                OE::Object::DestroyImmediate(overlay->get_gameObject());
        PelkTestScene::Scene::TearDown();
    }
    // Builds a child object carrying one tween of the given length. With the 0.2 seconds used in
    // SetUp and frames of 0.05, a tween needs about four frames to play.
    OE::GameObject* Panel(const char* name, OE::GameObject* parent, float seconds)
    {
        OE::GameObject* panel = RaceTests::NewObject(name, parent);
        auto* tween = Add<SlOverlayTestTween>(panel);
        tween->duration = seconds;
        tween->ignoreTimeScale = false;
        // The tween starts disabled, so it waits until something enables it instead of playing as
        // soon as the panel exists.
        tween->set_enabled(false);
        return panel;
    }
    // Lists the live overlays, prefab included. A null search result or a failed cast gives an
    // empty list, because the loop tests the pointer before it asks for the count.
    static std::vector<SceneLoadOverlay*> Overlays()
    {
        std::vector<SceneLoadOverlay*> found;
        ScriptArray* all = OE::Object::FindObjectsOfType(TypeOf<SceneLoadOverlay>());
        auto* overlays = ScriptCasts::CastArray<SceneLoadOverlay>(all);
        for (int32_t i = 0; overlays != nullptr && i < overlays->Count(); ++i)
            found.push_back((*overlays)[static_cast<uintptr_t>(i)]);
        return found;
    }
    // One frame of the given length as the player loop runs it.
    void RunFrame(double seconds)
    {
        // The clock moves before any manager runs, so delayed calls and behaviours in this frame
        // all see the new time. The calls after it keep a fixed order: frame start, update, late
        // update, end of frame.
        now += seconds;
        time->AdvanceFrame();
        time->SetTime(now);
        DelayedCallManager& calls = DelayedCallManagerInstance();
        calls.Update(kDelayedCallFrameStart);
        BehaviourManagerInstance().Update();
        calls.Update(kDelayedCallUpdate);
        LateBehaviourManagerInstance().Update();
        calls.Update(kDelayedCallUpdate);
        calls.Update(kDelayedCallEndOfFrame);
    }
    static std::string LabelText(SceneLoadOverlay* overlay)
    {
        return ScriptString::ToUtf8(overlay->loadingLabel->get_text());
    }

    // Running total of simulated seconds. It is a sum of doubles, so comparisons against it allow
    // a tolerance of 1e-6.
    double now = 0.0;
    OE::GameObject* prefab = nullptr;
    SceneTransition* transition = nullptr;
};

TEST_F(SceneChange, OfTwoChangesInAFrameOnlyTheFirstRunsOnItsOwnOverlay)
{
    transition->LoadScene(Text("Menu"));
    SceneLoadOverlay* first = transition->overlay;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->get_gameObject(), prefab) << "a clone of the prefab";
    // No frame has run since the first request, so the change is still busy. The second request
    // must be dropped: overlay and scene name stay as the first one set them.
    transition->LoadScene(Text("Garage"));
    EXPECT_EQ(transition->overlay, first);
    EXPECT_EQ(ScriptString::ToUtf8(first->sceneName), "Menu");
    EXPECT_TRUE(transition->busy);
    EXPECT_EQ(Overlays().size(), 2u) << "the prefab and one clone";
}

TEST_F(SceneChange, TheLabelCyclesThroughTheFourTextsAndRestsOnTheFourthOnceLoaded)
{
    // A backdrop that never finishes: the label runs on its own.
    (*prefab->GetComponent<SceneLoadOverlay>()->backdrop->GetComponents<SlOverlayTestTween>())[0]->duration = 100.0f;
    transition->LoadScene(Text("Menu"));
    SceneLoadOverlay* overlay = transition->overlay;
    // The first text is already up before any frame runs. Seeding the list with it also keeps
    // shown.back() valid in the loop.
    std::vector<std::string> shown{LabelText(overlay)};
    // Sixteen frames of 0.05 make 0.8 seconds. A text is recorded when it differs from the last
    // one, so one held over several frames counts once. Six entries mean five changes, about one
    // every three frames, with the fifth entry back at the first text.
    for (int frame = 0; frame < 16; ++frame) {
        RunFrame(0.05);
        if (LabelText(overlay) != shown.back())
            shown.push_back(LabelText(overlay));
    }
    const auto& texts = SceneLoadOverlay::kLoadingTexts;
    EXPECT_EQ(shown, (std::vector<std::string>{texts[0], texts[1], texts[2], texts[3], texts[0], texts[1]}));
    // Called directly, so the test needs no real scene load to reach the loaded state.
    overlay->OnLoaded();
    EXPECT_EQ(LabelText(overlay), texts[3]);
    // Half a second is long enough for several changes at the earlier pace, so a routine still
    // running would show.
    for (int frame = 0; frame < 10; ++frame)
        RunFrame(0.05);
    EXPECT_EQ(LabelText(overlay), texts[3]) << "the dots routine stopped";
}

// The change ends as failed: its failure callback runs once, its completion
// callback never.
TEST_F(SceneChange, AnUnknownSceneEndsTheChangeSoTheNextOneStartsOnANewOverlay)
{
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);
    transition->onFailed = OE::EventAction<>::New(&Failed::Run);
    transition->LoadScene(Text("Nowhere"));
    SceneLoadOverlay* first = transition->overlay;
    ConsoleCapture console;
    // A value of -1 means the panels have not been shown yet. Were they shown straight away, this
    // would record 0 and the 0.2 check below would fail.
    double backdropIn = first->panelsShown ? now : -1.0;
    // Forty frames cap the wait at 2 seconds, so a change that never ends fails the busy check
    // instead of hanging the test.
    for (int frame = 0; frame < 40 && transition->busy; ++frame) {
        RunFrame(0.05);
        // The overlay may be destroyed during the loop, so it is tested for being alive before its
        // field is read.
        if (backdropIn < 0.0 && OE::Object::op_Implicit(first) && first->panelsShown)
            backdropIn = now;
    }
    ASSERT_GE(backdropIn, 0.0);
    EXPECT_GE(backdropIn, 0.2 - 1e-6) << "the backdrop's tween played in first";
    EXPECT_FALSE(transition->busy);
    // The loop stops on the frame where busy clears, so this difference is the time from the
    // panels showing to the failure.
    EXPECT_GE(now - backdropIn, SceneLoadOverlay::kWaitBeforeLoad - 1e-6);
    EXPECT_EQ(ConsoleCapture::Count("SceneLoadOverlay: no scene named Nowhere"), 1u) << ConsoleCapture::Text();
    RunFrame(0.05);
    EXPECT_FALSE(OE::Object::op_Implicit(first)) << "the overlay is gone";
    EXPECT_EQ(Loaded::Count(), 0) << "no change completed";
    EXPECT_EQ(Failed::Count(), 1);
    EXPECT_EQ(transition->onLoaded, nullptr) << "the next change does not run the failed one's callback";
    EXPECT_EQ(transition->onFailed, nullptr);

    transition->LoadScene(Text("Menu"));
    EXPECT_TRUE(transition->busy);
    ASSERT_NE(transition->overlay, nullptr);
    // The old pointer is compared here and not followed, since its overlay is already destroyed.
    EXPECT_NE(transition->overlay, first);
}

TEST_F(SceneChange, FinishingAChangeRunsTheCallbackOnce)
{
    // The busy state is set by hand, so finishing is tested without an overlay or a load.
    transition->busy = true;
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);
    transition->onFailed = OE::EventAction<>::New(&Failed::Run);
    transition->FinishTransition();
    EXPECT_FALSE(transition->busy);
    EXPECT_EQ(Loaded::Count(), 1);
    EXPECT_EQ(transition->onLoaded, nullptr);
    EXPECT_EQ(transition->onFailed, nullptr) << "a completed change drops its failure callback unrun";
    EXPECT_EQ(Failed::Count(), 0);
    // By now both callbacks are null. Finishing again and running the pending callback must cope
    // with that and leave the count at one.
    transition->FinishTransition();
    transition->RunPendingCallback();
    EXPECT_EQ(Loaded::Count(), 1);
}

TEST_F(SceneChange, AnUnusablePrefabRaisesAndLeavesTheTransitionIdle)
{
    // The name picks the prefab set up in the loop and labels failures; raised is the start of the
    // expected exception text.
    struct Row {
        const char* name;
        const char* raised;
    };
    const Row rows[] = {{"a component", "System.InvalidCastException:"},
                        {"no overlay on the root", "System.NullReferenceException:"},
                        {"none", "System.NullReferenceException:"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A std::string makes the comparisons below compare characters rather than pointers.
        const std::string name = row.name;
        if (name == "a component")
            transition->overlayPrefab = prefab->GetComponent<SceneLoadOverlay>();
        else if (name == "none")
            transition->overlayPrefab = nullptr;
        else
            transition->overlayPrefab = Root("Bare");
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the expected exception type.
        EXPECT_EQ(RaisedBy([&] { transition->LoadScene(Text("Menu")); }).rfind(row.raised, 0), 0u);
        EXPECT_FALSE(transition->busy);
        EXPECT_EQ(transition->overlay, nullptr);
        // A failed attempt may leave a clone behind; removing it lets the next row start with the
        // prefab alone.
        for (SceneLoadOverlay* overlay : Overlays())
            if (overlay->get_gameObject() != prefab)
                OE::Object::DestroyImmediate(overlay->get_gameObject());
    }
}

}  // namespace SceneLoadOverlayTests

ORVANE_SCRIPT_CLASS(SceneLoadOverlayTests::SlOverlayTestTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
