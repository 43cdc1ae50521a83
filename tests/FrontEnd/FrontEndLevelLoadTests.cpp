// orvane-test: game-scripts
// orvane-test: own-program (a player runs in the test's process)
// The front end's singletons and its change of scene across real level loads
// of a player running in the test's process: the data builder writes a
// first scene ("Start") holding the scene transition, a run-long service, a
// scene-bound board and some scenery, with the overlay prefabs among its
// shared assets, and a second scene ("Second") holding scenery and a later
// copy of the service. Scene changes run their frames on a hand-driven clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "ManualHostClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"
#include "Scripts/FrontEnd/SceneSingleton.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/SceneFileWriter.h"
#include "fuzz/LevelLoadFuzzInput.h"

namespace FrontEndLevelLoadTests {

namespace OE = OrvaneEngine;
using BuilderScripts::Wrapper;
using FrontEnd::SceneLoadOverlay;
using FrontEnd::SceneTransition;

// ---- The script classes the scenes hold ----

// A panel's tween that moves nothing: only its timing matters here.
class LevelLoadTween : public Pelk::PelkTweener {
public:
    void OnUpdate(float, bool) {}
};

inline int keptWakes = 0;
inline int keptSetUps = 0;
inline int madeSetUps = 0;
inline int boardSetUps = 0;

// Placed in both scenes: the first scene's copy is the instance.
class KeptService : public FrontEnd::PersistentSingleton<KeptService> {
public:
    void Awake()
    {
        ++keptWakes;
        PersistentSingleton::Awake();
    }
    void Initialize() { ++keptSetUps; }
};

// In neither scene: made on first use.
class MadeService : public FrontEnd::PersistentSingleton<MadeService> {
public:
    void Initialize() { ++madeSetUps; }
};

// Only in the first scene.
class SceneBoard : public FrontEnd::SceneSingleton<SceneBoard> {
public:
    void Initialize() { ++boardSetUps; }
};

// Keeps an overlay prefab without its own panel referenced (so loaded).
class PrefabShelf : public OrvaneEngine::ScriptBehaviour {
public:
    OE::Object* bareOverlay = nullptr;
};

struct LoadedTag {};
using Loaded = FrontEndTestSupport::CallCounter<LoadedTag>;

// ---- The data ----

constexpr int kStartScene = 1;
constexpr int kSecondScene = 2;
constexpr float kPanelSeconds = 0.2f;

// A script component of the class on the game object, as its script object.
template <class T>
T* AddScript(SceneFileWriter& file, GameObject* go, const char* nameSpace, const char* className)
{
    return BuilderScripts::ScriptOf<T>(file.AddScriptComponent(*go, nameSpace, className));
}

// A panel of the overlay: a child with a tween of kPanelSeconds, off until played.
GameObject* AddPanel(SceneFileWriter& level, const char* name, GameObject* parent)
{
    GameObject* panel = level.Node(name, parent);
    auto* tween = AddScript<LevelLoadTween>(level, panel, "FrontEndLevelLoadTests", "LevelLoadTween");
    if (tween != nullptr) {
        tween->duration = kPanelSeconds;
        tween->ignoreTimeScale = false;
        static_cast<Behaviour*>(tween->nativeObject)->SetEnabled(false);
    }
    return panel;
}

// An overlay prefab, an asset of the first scene's shared assets; without
// its own panel, its label moves the overlay under a new interface root of
// the level, which takes the overlay with it when the level goes.
GameObject* AddOverlayPrefab(SceneFileWriter& assets, const char* name, bool ownPanel)
{
    GameObject* prefab = assets.Node(name);
    if (ownPanel)
        AddScript<Pelk::UIPanel>(assets, prefab, "Pelk", "UIPanel");
    auto* overlay = AddScript<SceneLoadOverlay>(assets, prefab, "FrontEnd", "SceneLoadOverlay");
    GameObject* backdrop = AddPanel(assets, "Backdrop", prefab);
    GameObject* content = AddPanel(assets, "Content", prefab);
    GameObject* extra = AddPanel(assets, "Extra", prefab);
    auto* label = AddScript<Pelk::UILabel>(assets, assets.Node("Label", prefab), "Pelk", "UILabel");
    if (overlay != nullptr) {
        overlay->backdrop = Wrapper<OE::GameObject>(backdrop);
        overlay->contentPanel = Wrapper<OE::GameObject>(content);
        overlay->extraPanel = Wrapper<OE::GameObject>(extra);
        overlay->loadingLabel = label;
    }
    return prefab;
}

// Each scene answers the first script class its files missed (empty for none).
std::string AddStartScene(DataBuilder& builder)
{
    const std::string file = LevelFileName(kStartScene);
    AddLevelManagers(builder, file);
    builder.AddExternal(file, SharedAssetsFileName(kStartScene));
    SceneFileWriter assets(builder, SharedAssetsFileName(kStartScene));
    GameObject* prefab = AddOverlayPrefab(assets, "Overlay Prefab", true);
    GameObject* bare = AddOverlayPrefab(assets, "Bare Overlay Prefab", false);
    SceneFileWriter level(builder, file);
    if (auto* transition = AddScript<SceneTransition>(level, level.Node("Transition"), "FrontEnd", "SceneTransition"))
        transition->overlayPrefab = Wrapper<OE::GameObject>(prefab);
    if (auto* shelf = AddScript<PrefabShelf>(level, level.Node("Shelf"), "FrontEndLevelLoadTests", "PrefabShelf"))
        shelf->bareOverlay = Wrapper<OE::GameObject>(bare);
    AddScript<KeptService>(level, level.Node("Keeper"), "FrontEndLevelLoadTests", "KeptService");
    AddScript<SceneBoard>(level, level.Node("Board"), "FrontEndLevelLoadTests", "SceneBoard");
    level.Node("Scenery");
    const bool complete = assets.Finish();
    return level.Finish() && complete ? std::string() : assets.MissingClass() + level.MissingClass();
}

std::string AddSecondScene(DataBuilder& builder)
{
    const std::string file = LevelFileName(kSecondScene);
    AddLevelManagers(builder, file);
    SceneFileWriter level(builder, file);
    level.Node("Second Scenery");
    AddScript<KeptService>(level, level.Node("Keeper Copy"), "FrontEndLevelLoadTests", "KeptService");
    return level.Finish() ? std::string() : level.MissingClass();
}

// Runs in the harness's child process.
bool WriteFrontEndData(const std::string& dataFolder)
{
    StartDataBuilderRuntime();
    RaceData::StartDataBuilderScripts();
    DataBuilder builder(dataFolder);
    // The data's own script manager takes the slot when it is made: the
    // scripts bind through the running one.
    GameManager* scripts = ManagerFromSlot(kScriptingManagerSlot);
    AddGlobalManagers(builder, "mainData", {"Scenes/Boot.scene", "Scenes/Start.scene", "Scenes/Second.scene"});
    SetManagerSlot(kScriptingManagerSlot, scripts);
    AddLevelManagers(builder, "mainData");
    AddGameObject(builder, "mainData", "Boot");
    std::string missing = AddStartScene(builder);
    missing += AddSecondScene(builder);
    if (!missing.empty()) {
        std::fprintf(stderr, "front-end levels: the game's scripts have no class %s\n", missing.c_str());
        return false;
    }
    std::string error;
    if (!builder.WriteAll(error)) {
        std::fprintf(stderr, "front-end levels: %s\n", error.c_str());
        return false;
    }
    return true;
}

// ---- The fixture ----

InstanceID IdOf(OE::Object* object) { return static_cast<::Object*>(object->nativeObject)->GetInstanceID(); }

bool Alive(InstanceID id) { return ::Object::FindInstanceID(id) != nullptr; }

// The scene's live game object of that name (null when none).
OE::GameObject* Named(const char* name)
{
    for (const auto& [found, transform] : LoadedComponentsByName<Transform>(ClassIDs::Transform))
        if (found == name)
            return Wrapper<OE::GameObject>(&transform->GetGameObject());
    return nullptr;
}

// The live script components of class T, hidden ones included.
template <class T>
int CountOf()
{
    LabeledArray<::Object*> found{LabelAllocator<::Object*>(MemoryLabel::TempAlloc)};
    ::Object::FindObjectsOfClass(ClassIDs::ScriptBehaviour, &found, false);
    int count = 0;
    for (::Object* component : found)
        count += ScriptCasts::IsInstance<T>(static_cast<ScriptBehaviour*>(component)->GetScriptObject()) ? 1 : 0;
    return count;
}

class FrontEndLevelLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseSmallLevelHarnessScreen();
        StartLevelLoadHarnessOn(&WriteFrontEndData);
    }
    // The kept objects outlive every level: the player's shutdown ends them.
    static void TearDownTestSuite() { PlayerApi::Cleanup(); }
    void SetUp() override
    {
        LoadSceneAndPlay(kStartScene, 1);
        ASSERT_EQ(GetLoadedLevelIndex(), kStartScene);
    }
};

TEST_F(FrontEndLevelLoad, PersistentInstancesOutliveTheLevelAndTheSceneSingletonGoesWithIt)
{
    KeptService* kept = KeptService::get_Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(kept->get_gameObject()->get_name()), "Keeper") << "the scene's copy";
    MadeService* made = MadeService::get_Instance();
    ASSERT_NE(made, nullptr);
    OE::GameObject* holder = made->get_gameObject();
    EXPECT_EQ(ScriptString::ToUtf8(holder->get_name()), "");
    EXPECT_EQ(static_cast<::Object*>(holder->nativeObject)->GetHideFlags(), 13u);
    ASSERT_NE(SceneBoard::get_Instance(), nullptr);
    const InstanceID keeper = IdOf(kept->get_gameObject());
    const InstanceID madeHolder = IdOf(holder);
    const InstanceID board = IdOf(SceneBoard::get_Instance()->get_gameObject());
    const InstanceID scenery = IdOf(Named("Scenery"));
    EXPECT_EQ(keptSetUps, 1);
    EXPECT_EQ(madeSetUps, 1);
    EXPECT_EQ(boardSetUps, 1);

    LoadSceneAndPlay(kSecondScene, 2);
    ASSERT_EQ(GetLoadedLevelIndex(), kSecondScene);
    ASSERT_NE(Named("Second Scenery"), nullptr) << "the second scene is in";

    struct Row {
        const char* what;
        InstanceID id;
        bool alive;
    };
    const Row rows[] = {{"the service placed in the first scene", keeper, true},
                        {"the service made on first use", madeHolder, true},
                        {"the scene singleton's object", board, false},
                        {"the first scene's scenery", scenery, false}};
    for (const Row& row : rows)
        EXPECT_EQ(Alive(row.id), row.alive) << row.what;
    EXPECT_EQ(Named("Keeper Copy"), nullptr) << "the second scene's copy destroyed its whole object";
    EXPECT_EQ(KeptService::get_Instance(), kept);
    EXPECT_EQ(MadeService::get_Instance(), made);
    EXPECT_EQ(static_cast<::Object*>(holder->nativeObject)->GetHideFlags(), 13u) << "still hidden and not saved";
    EXPECT_EQ(CountOf<KeptService>(), 1);
    EXPECT_EQ(CountOf<MadeService>(), 1);
    EXPECT_EQ(keptWakes, 2) << "the second scene's copy woke";
    EXPECT_EQ(keptSetUps, 1) << "the later copy never initialised";
    EXPECT_EQ(madeSetUps, 1);
    EXPECT_EQ(SceneBoard::get_Instance(), nullptr) << "cleared when its object went with the level";
}

// What a scene change did and when, in game seconds; -1 until seen.
struct ChangeMoments {
    double started = -1.0;
    double backdropIn = -1.0;
    double loadStarted = -1.0;
    double loaded = -1.0;
    double playOut = -1.0;
    double finished = -1.0;
    int loadedFrame = -1;
    int playOutFrame = -1;
    // The label's texts in the order shown, from the start to the play-out,
    // and when each was first seen.
    std::vector<std::string> texts;
    std::vector<double> textTimes;
    // What a second change asked for while this one ran did.
    bool secondDropped = true;
};

// Runs frames of kFrameStep seconds of the hand-driven clock until the
// transition is idle, noting the change's moments.
class SceneChangeRun {
public:
    static constexpr double kFrameStep = 0.02;
    static constexpr int kMaxFrames = 2000;

    SceneChangeRun(SceneTransition* transition, int targetScene, const char* secondAsk)
        : m_Transition(transition), m_TargetScene(targetScene), m_SecondAsk(secondAsk)
    {
    }

    ChangeMoments Run(ManualHostClock& clock)
    {
        SceneLoadOverlay* overlay = m_Transition->overlay;
        const InstanceID overlayObject = IdOf(overlay->get_gameObject());
        auto* extra = overlay->extraPanel->GetComponent<LevelLoadTween>();
        TimeManager& time = TimeManagerInstance();
        ChangeMoments at;
        at.started = time.GetCurTime();
        Note(at, overlay, at.started);
        for (int frame = 0; frame < kMaxFrames && m_Transition->busy; ++frame) {
            clock.Advance(kFrameStep);
            PlayerApi::RunLoopNoQuitCheck();
            const double now = time.GetCurTime();
            if (!m_Transition->busy)
                at.finished = now;
            if (!Alive(overlayObject))
                continue;
            Note(at, overlay, now);
            if (at.backdropIn < 0.0 && overlay->panelsShown)
                at.backdropIn = now;
            // (The operation of the load before the change may still be
            // listed in its first frames.)
            const bool loading = PreloadManagerInstance().IsLoadingOrQueued();
            if (at.loadStarted < 0.0 && at.backdropIn >= 0.0 && loading) {
                at.loadStarted = now;
                m_Transition->LoadScene(Text(m_SecondAsk));
                at.secondDropped = m_Transition->overlay == overlay;
            }
            if (at.loaded < 0.0 && GetLoadedLevelIndex() == m_TargetScene) {
                at.loaded = now;
                at.loadedFrame = frame;
            }
            if (at.playOut < 0.0 && at.loaded >= 0.0 && extra->get_enabled()) {
                at.playOut = now;
                at.playOutFrame = frame;
            }
            // The loading thread gets the processor between frames, as a
            // display-paced player leaves it.
            if (loading)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return at;
    }

    static ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

private:
    static void Note(ChangeMoments& at, SceneLoadOverlay* overlay, double now)
    {
        if (at.playOut >= 0.0)
            return;
        const std::string text = ScriptString::ToUtf8(overlay->loadingLabel->get_text());
        if (!at.texts.empty() && at.texts.back() == text)
            return;
        at.texts.push_back(text);
        at.textTimes.push_back(now);
    }

    SceneTransition* m_Transition;
    int m_TargetScene;
    const char* m_SecondAsk;
};

// Frames of the hand-driven clock, as a change runs them.
void RunFrames(ManualHostClock& clock, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        clock.Advance(SceneChangeRun::kFrameStep);
        PlayerApi::RunLoopNoQuitCheck();
        if (PreloadManagerInstance().IsLoadingOrQueued())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// What every change shows, as the overlay's timings give it: the label's
// texts in their cycle from the first, one every 0.15 s (to within a frame),
// then, the load done and wherever the cycle was, the fourth; after the
// backdrop is in, the 0.5 s wait, the load, a frame, 0.1 s, the play-out,
// 0.8 s and the end.
void ExpectChangeTimings(const ChangeMoments& at)
{
    ASSERT_GE(at.backdropIn, 0.0);
    ASSERT_GE(at.loadStarted, 0.0);
    ASSERT_GE(at.loaded, 0.0);
    ASSERT_GE(at.playOut, 0.0);
    ASSERT_GE(at.finished, 0.0);
    constexpr double kSlack = 1e-4;
    EXPECT_GT(at.backdropIn, at.started) << "the backdrop played in first";
    EXPECT_GE(at.loadStarted - at.backdropIn, SceneLoadOverlay::kWaitBeforeLoad - kSlack);
    EXPECT_GT(at.playOutFrame, at.loadedFrame) << "a frame after the load at the least";
    EXPECT_GE(at.playOut - at.loaded, SceneLoadOverlay::kWaitAfterLoad - kSlack);
    EXPECT_GE(at.finished - at.playOut, SceneLoadOverlay::kWaitAfterPlayOut - kSlack);

    ASSERT_GE(at.texts.size(), 2u);
    EXPECT_EQ(at.texts.back(), SceneLoadOverlay::kLoadingTexts[3]) << "resting on the fourth";
    for (size_t i = 0; i + 1 < at.texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at.texts[i], SceneLoadOverlay::kLoadingTexts[i % 4]);
        if (i == 0)
            continue;
        const double interval = at.textTimes[i] - at.textTimes[i - 1];
        EXPECT_GE(interval, SceneLoadOverlay::kDotInterval - kSlack);
        EXPECT_LE(interval, SceneLoadOverlay::kDotInterval + SceneChangeRun::kFrameStep + kSlack);
    }
}

// The overlays made from the prefabs (the prefabs, assets, left out).
int OverlayClones()
{
    LabeledArray<::Object*> found{LabelAllocator<::Object*>(MemoryLabel::TempAlloc)};
    ::Object::FindObjectsOfClass(ClassIDs::ScriptBehaviour, &found, false);
    int clones = 0;
    for (::Object* component : found) {
        auto* behaviour = static_cast<ScriptBehaviour*>(component);
        if (ScriptCasts::IsInstance<SceneLoadOverlay>(behaviour->GetScriptObject()) && !behaviour->IsPersistent())
            ++clones;
    }
    return clones;
}

TEST_F(FrontEndLevelLoad, ASceneChangeCoversARealLoadInItsOrderAndEndsOnce)
{
    ManualHostClock clock;
    SceneTransition* transition = SceneTransition::get_Instance();
    ASSERT_EQ(ScriptString::ToUtf8(transition->get_gameObject()->get_name()), "Transition");
    Loaded::Count() = 0;
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);

    transition->LoadScene(SceneChangeRun::Text("Second"));
    SceneLoadOverlay* overlay = transition->overlay;
    ASSERT_NE(overlay, nullptr);
    const InstanceID firstOverlay = IdOf(overlay->get_gameObject());
    transition->LoadScene(SceneChangeRun::Text("Start"));
    EXPECT_EQ(transition->overlay, overlay) << "of two changes in a frame the first runs";
    EXPECT_EQ(OverlayClones(), 1);

    const ChangeMoments at = SceneChangeRun(transition, kSecondScene, "Start").Run(clock);
    ASSERT_FALSE(transition->busy) << "the change ended";
    EXPECT_EQ(GetLoadedLevelIndex(), kSecondScene) << "the first change's scene, and only it";
    ExpectChangeTimings(at);
    EXPECT_TRUE(at.secondDropped) << "a change asked for during the load is dropped";
    EXPECT_EQ(Loaded::Count(), 1);
    EXPECT_EQ(transition->onLoaded, nullptr);
    EXPECT_FALSE(Alive(firstOverlay)) << "the overlay is gone";
    EXPECT_EQ(OverlayClones(), 0);
    EXPECT_EQ(SceneTransition::get_Instance(), transition);
    RunFrames(clock, 10);
    EXPECT_EQ(Loaded::Count(), 1) << "once";

    // Back to the first scene, whose own transition is a later copy.
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);
    transition->LoadScene(SceneChangeRun::Text("Start"));
    ASSERT_NE(transition->overlay, nullptr);
    EXPECT_NE(IdOf(transition->overlay->get_gameObject()), firstOverlay) << "a new overlay";
    const ChangeMoments back = SceneChangeRun(transition, kStartScene, "Second").Run(clock);
    ASSERT_FALSE(transition->busy);
    EXPECT_EQ(GetLoadedLevelIndex(), kStartScene);
    ExpectChangeTimings(back);
    EXPECT_TRUE(back.secondDropped);
    EXPECT_EQ(Loaded::Count(), 2);
    EXPECT_EQ(SceneTransition::get_Instance(), transition);
    EXPECT_EQ(CountOf<SceneTransition>(), 1) << "the scene's copy went unopened";
    EXPECT_EQ(OverlayClones(), 0);
}

// An overlay moved under an object of the level it unloads goes with that
// level, its load routine with it: nothing would ever end its change, and
// every later change would be dropped.
TEST_F(FrontEndLevelLoad, AChangeWhoseOverlayWentWithTheLevelGivesWayToTheNext)
{
    ManualHostClock clock;
    SceneTransition* transition = SceneTransition::get_Instance();
    OE::Object* prefab = transition->overlayPrefab;
    OE::GameObject* shelf = Named("Shelf");
    ASSERT_NE(shelf, nullptr);
    transition->overlayPrefab = shelf->GetComponent<PrefabShelf>()->bareOverlay;
    ASSERT_NE(transition->overlayPrefab, nullptr);
    Loaded::Count() = 0;
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);
    transition->LoadScene(SceneChangeRun::Text("Second"));
    ASSERT_NE(transition->overlay, nullptr);
    const InstanceID lost = IdOf(transition->overlay->get_gameObject());
    for (int frame = 0; frame < SceneChangeRun::kMaxFrames && GetLoadedLevelIndex() != kSecondScene; ++frame)
        RunFrames(clock, 1);
    ASSERT_EQ(GetLoadedLevelIndex(), kSecondScene);
    RunFrames(clock, 100);
    ASSERT_FALSE(Alive(lost)) << "the overlay went with the level";
    EXPECT_TRUE(transition->busy) << "nothing ended its change";
    EXPECT_EQ(Loaded::Count(), 0);

    transition->overlayPrefab = prefab;
    transition->onLoaded = OE::EventAction<>::New(&Loaded::Run);
    {
        ConsoleCapture console;
        transition->LoadScene(SceneChangeRun::Text("Start"));
        EXPECT_EQ(ConsoleCapture::Count(SceneTransition::kOverlayLost), 1u) << ConsoleCapture::Text();
    }
    ASSERT_NE(transition->overlay, nullptr);
    ASSERT_TRUE(OE::Object::op_Implicit(transition->overlay)) << "the next change runs on a new overlay";
    const ChangeMoments at = SceneChangeRun(transition, kStartScene, "Second").Run(clock);
    ASSERT_FALSE(transition->busy);
    EXPECT_EQ(GetLoadedLevelIndex(), kStartScene);
    ExpectChangeTimings(at);
    EXPECT_EQ(Loaded::Count(), 1);
}

}  // namespace FrontEndLevelLoadTests

ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::LevelLoadTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::KeptService, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::MadeService, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::PrefabShelf, OrvaneEngine::ScriptBehaviour, FIELD(bareOverlay));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::SceneBoard, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
