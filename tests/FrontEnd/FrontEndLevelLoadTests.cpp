// orvane-test: game-scripts
// orvane-test: own-program (a player runs in the test's process)
// The front end's singletons and its change of scene across real level loads
// of a player running in the test's process: the data builder writes a
// first scene ("Start") holding the scene transition with its overlay
// prefab, a run-long service, a scene-bound board and some scenery, and a
// second scene ("Second") holding scenery and a later copy of the service.
#include <gtest/gtest.h>

#include <map>
#include <string>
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
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"
#include "Scripts/FrontEnd/SceneSingleton.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceData.h"
#include "fuzz/LevelLoadFuzzInput.h"

namespace FrontEndLevelLoadTests {

namespace OE = OrvaneEngine;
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

struct LoadedTag {};
using Loaded = FrontEndTestSupport::CallCounter<LoadedTag>;

// ---- The data ----

constexpr int kStartScene = 1;
constexpr int kSecondScene = 2;
constexpr float kPanelSeconds = 0.2f;
const char* const kGameScripts = "GameScripts.dll";

// One level file described with its game objects inactive, so that nothing
// wakes in the builder; Finish marks them active for the file.
class LevelWriter {
public:
    LevelWriter(DataBuilder& builder, std::string file) : m_Builder(builder), m_File(std::move(file))
    {
        AddLevelManagers(m_Builder, m_File);
    }

    GameObject* Node(const char* name, GameObject* parent = nullptr)
    {
        auto* go = m_Builder.Create<GameObject>(m_File, ClassIDs::GameObject);
        go->SetName(name);
        go->SetSelfActiveInternal(false);
        auto* transform = m_Builder.Create<Transform>(m_File, ClassIDs::Transform);
        go->AddComponentInternal(transform);
        if (parent != nullptr)
            transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
        m_Nodes.push_back(go);
        return go;
    }

    // A script component of the class on the game object, bound to it (one
    // script asset per class), as its script object; null when the class is
    // missing.
    template <class T>
    T* AddScript(GameObject* go, const char* nameSpace, const char* className)
    {
        ScriptAsset*& script = m_Scripts[std::string(nameSpace) + "." + className];
        if (script == nullptr) {
            script = m_Builder.Create<ScriptAsset>(m_File, ClassIDs::ScriptAsset);
            script->Init(CoreString(), className, nameSpace, kGameScripts, false);
            script->Rebuild();
        }
        auto* component = m_Builder.Create<ScriptBehaviour>(m_File, ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        component->SetScript(script->GetInstanceID(), nullptr);
        m_Complete = m_Complete && component->GetScriptObject() != nullptr;
        return static_cast<T*>(component->GetScriptObject());
    }

    // False when a script class was missing.
    bool Finish()
    {
        for (GameObject* go : m_Nodes)
            go->SetSelfActiveInternal(true);
        return m_Complete;
    }

private:
    DataBuilder& m_Builder;
    std::string m_File;
    std::vector<GameObject*> m_Nodes;
    std::map<std::string, ScriptAsset*> m_Scripts;
    bool m_Complete = true;
};

template <class T>
T* Wrapper(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}

// A panel of the overlay: a child with a tween of kPanelSeconds, off until played.
GameObject* AddPanel(LevelWriter& level, const char* name, GameObject* parent)
{
    GameObject* panel = level.Node(name, parent);
    auto* tween = level.AddScript<LevelLoadTween>(panel, "FrontEndLevelLoadTests", "LevelLoadTween");
    if (tween != nullptr) {
        tween->duration = kPanelSeconds;
        tween->ignoreTimeScale = false;
        static_cast<Behaviour*>(tween->nativeObject)->SetEnabled(false);
    }
    return panel;
}

bool AddStartScene(DataBuilder& builder)
{
    LevelWriter level(builder, LevelFileName(kStartScene));
    GameObject* prefab = level.Node("Overlay Prefab");
    auto* overlay = level.AddScript<SceneLoadOverlay>(prefab, "FrontEnd", "SceneLoadOverlay");
    GameObject* backdrop = AddPanel(level, "Backdrop", prefab);
    GameObject* content = AddPanel(level, "Content", prefab);
    GameObject* extra = AddPanel(level, "Extra", prefab);
    auto* label = level.AddScript<Pelk::UILabel>(level.Node("Label", prefab), "Pelk", "UILabel");
    if (overlay != nullptr) {
        overlay->backdrop = Wrapper<OE::GameObject>(backdrop);
        overlay->contentPanel = Wrapper<OE::GameObject>(content);
        overlay->extraPanel = Wrapper<OE::GameObject>(extra);
        overlay->loadingLabel = label;
    }
    if (auto* transition = level.AddScript<SceneTransition>(level.Node("Transition"), "FrontEnd", "SceneTransition"))
        transition->overlayPrefab = Wrapper<OE::GameObject>(prefab);
    level.AddScript<KeptService>(level.Node("Keeper"), "FrontEndLevelLoadTests", "KeptService");
    level.AddScript<SceneBoard>(level.Node("Board"), "FrontEndLevelLoadTests", "SceneBoard");
    level.Node("Scenery");
    return level.Finish();
}

bool AddSecondScene(DataBuilder& builder)
{
    LevelWriter level(builder, LevelFileName(kSecondScene));
    level.Node("Second Scenery");
    level.AddScript<KeptService>(level.Node("Keeper Copy"), "FrontEndLevelLoadTests", "KeptService");
    return level.Finish();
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
    if (!AddStartScene(builder) || !AddSecondScene(builder)) {
        std::fprintf(stderr, "front-end levels: a script class is missing\n");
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
    EXPECT_EQ(CountOf<KeptService>(), 1);
    EXPECT_EQ(CountOf<MadeService>(), 1);
    EXPECT_EQ(keptWakes, 2) << "the second scene's copy woke";
    EXPECT_EQ(keptSetUps, 1) << "the later copy never initialised";
    EXPECT_EQ(madeSetUps, 1);
    EXPECT_EQ(SceneBoard::get_Instance(), nullptr) << "cleared when its object went with the level";
}

}  // namespace FrontEndLevelLoadTests

ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::LevelLoadTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::KeptService, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::MadeService, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(FrontEndLevelLoadTests::SceneBoard, OrvaneEngine::ScriptBehaviour, METHOD(Awake),
                    METHOD(OnDestroy));
