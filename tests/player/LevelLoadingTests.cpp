/*
 * Builds a small game's data files in a temporary folder, then loads levels from them through the
 * real persistence and level loading code and checks what is alive afterwards. The fixture
 * registers the classes, writes the files, opens them with a persistent manager and loads the
 * global managers. A test then resolves a level to file paths, reads the file's objects into an
 * activation queue and hands that queue to the integration for a first, single or additive load. A
 * message handler and two engine hooks note what the loader announces in function-level statics.
 * The bundle tests work on the same files, opened under another name or unloaded through file
 * lists.
 */
#include "Runtime/player/LevelLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/POSIX/FileSystem.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/core/objects/EngineModules.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "core/objects/ObjectTestSupport.h"
#include "sound/RecordingAudio.h"

namespace {

// A component holding a strong reference to any object, registered in place
// of a component class that has no behaviour yet.
class HolderComponent : public Component {
public:
    static constexpr ClassID kClassID = ClassIDs::TextMesh;
    HolderComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void TransferReferences(ReferenceRemapTransfer& transfer) override
    {
        Component::TransferReferences(transfer);
        // The strong flag is what lets the keep-alive test expect objects reached only through
        // this field to outlive a level change.
        transfer.Transfer(held, "held", kMetaStrongReference);
    }
    PPtr<Object> held;
};

// Runs after RegisterClassList and before RegisterAllClasses, so the record is there when the
// classes are registered. Passing this class's size and factory makes CreateByClassID return a
// HolderComponent for the TextMesh id, which the casts in the tests rely on.
void DeclareHolderComponentClass()
{
    // The base has to be declared first, since the record below names it as its parent.
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(HolderComponent::kClassID, ClassIDs::Component, "TextMesh", sizeof(HolderComponent),
                           &ProduceObject<HolderComponent>, false);
}

// "OnLevelWasLoaded" as the game objects' transforms receive it.
std::vector<std::pair<std::string, int>>& LevelMessages()
{
    // Holds pairs of game object name and level index in the order of delivery. The static
    // outlives a single load, so a test that looks at one load out of several clears it first.
    static std::vector<std::pair<std::string, int>> messages;
    return messages;
}

void RecordLevelWasLoaded(Object* receiver, int32_t /*messageIndex*/, MessagePayload& payload)
{
    // The cast to Component holds because SetUp registers this handler for Transform receivers
    // only. The payload's integer is the level index.
    LevelMessages().emplace_back(static_cast<Component*>(receiver)->GetGameObjectPtr()->GetName(),
                                 payload.value.intValue);
}

int& HookCalls(int list)
{
    // One zero-initialised counter per hook list. Returning a reference lets the hooks increment
    // the same entry that the tests read.
    static int calls[kEngineHookListCount] = {};
    return calls[list];
}
// Hooks take no arguments and so can't tell which list called them, hence one function per list.
void CountLevelLoaded() { ++HookCalls(kHookLevelLoaded); }
void CountLevelUnloaded() { ++HookCalls(kHookLevelUnloaded); }

// Scenes 0 to 3; each level file holds the level managers and a root game
// object named after the scene with one child.
const std::vector<std::string> kScenes = {"Assets/Main.scene", "Assets/Intro.scene", "Assets/Levels/menu.scene",
                                          "Assets/Race.scene"};

// Takes the text between the last slash and the last dot. For "Assets/Levels/menu.scene" the slash
// is at 13 and the dot at 18, so 18 - 13 - 1 = 4 characters from position 14 give "menu". The
// index must lie within kScenes.
std::string SceneRootName(int sceneIndex)
{
    const std::string& path = kScenes[static_cast<size_t>(sceneIndex)];
    const size_t slash = path.rfind('/');
    return path.substr(slash + 1, path.rfind('.') - slash - 1);
}

// Owns the data folder and the persistent manager for one test. The static helpers reach the
// manager through the global instance, so they work only between SetUp and TearDown.
class LevelLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        // Placed before RegisterAllClasses so that the test component is registered together with
        // the engine's classes.
        DeclareHolderComponentClass();
        RegisterAllClasses();
        InitializeManagerClassIDs();
        CreateMessageRegistry();
        // The handler goes in between creating and building the message registry, so that the
        // built tables include it.
        RegisterMessageHandler(ClassIDs::Transform, kOnLevelWasLoaded, &RecordLevelWasLoaded, kPayloadInt);
        CallClassInitCallbacks();
        BuildMessageRegistry();
        // The files must be on disk before the persistent manager below opens "mainData".
        BuildData();

        m_Manager = new PathNamePersistentManager();
        SetPersistentManagerInstance(m_Manager);
        SetBaseFolder(m_Folder.Path().c_str());
        ASSERT_NE(m_Manager->GetObjectFile("mainData"), nullptr);
        // Both loaders return an error text, and the global managers must be in place before any
        // level is read, because ReadLevel leaves them out.
        ASSERT_EQ(std::string(PreloadSettingsManagers("mainData").c_str()), "");
        ASSERT_EQ(LoadGlobalManagers("mainData"), "");
        // Added last, so that the counters see only what the tests themselves load.
        GetEngineHookLists()[kHookLevelLoaded].Add(&CountLevelLoaded);
        GetEngineHookLists()[kHookLevelUnloaded].Add(&CountLevelUnloaded);
    }

    void TearDown() override
    {
        ClearBaseFolder();
        // The global pointer is cleared before the delete, so nothing can reach the manager once
        // it is freed.
        SetPersistentManagerInstance(nullptr);
        delete m_Manager;
    }

    // Scene 0 lives in "mainData" next to the global managers. The other scenes get a level file
    // and a shared assets file, whose numbers differ by one: scene 3 is "level2" with
    // "sharedassets3.assets".
    void BuildData()
    {
        DataBuilder builder(m_Folder.Path());
        AddGlobalManagers(builder, "mainData", kScenes);
        AddGameObject(builder, "mainData", "Demo");
        // Starts at 1 because scene 0 was written to "mainData" above.
        for (int scene = 1; scene < static_cast<int>(kScenes.size()); ++scene) {
            const std::string file = LevelFileName(scene);
            AddLevelManagers(builder, file);
            GameObject* root = AddGameObject(builder, file, SceneRootName(scene).c_str());
            AddGameObject(builder, file, (SceneRootName(scene) + " Child").c_str(), root);
            // One mesh gives the shared assets file an object to store; the level's own objects
            // don't refer to it.
            builder.Create(SharedAssetsFileName(scene), ClassIDs::Mesh);
        }
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }

    // What the loading thread hands over for a level: every object of the
    // file but the global managers (level managers not for additive loads,
    // except the lightmap settings), read with fresh instance ids.
    static void ReadLevel(const CoreString& path, int mode, ActivationQueue& queue)
    {
        PersistentManager& manager = *PersistentManagerInstance();
        LabeledArray<int32_t> all{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        manager.CollectLoadableLocalIDs(path.c_str(), all);
        LabeledArray<int32_t> taken{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        for (int32_t localID : all) {
            // The class comes from the file's own records, so objects can be filtered before
            // anything is created.
            const ClassID classID = manager.ClassIDAtPath(path.c_str(), localID);
            // SetUp has already loaded these, and reading them again would produce a second set.
            if (Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager))
                continue;
            // The callers pass 0 for a single load, 1 for an additive one and 2 for the first
            // level; only 1 changes the selection. The lightmap settings still come along because
            // an additive load merges them into the current ones.
            if (mode == 1 && Object::IsDerivedFrom(classID, ClassIDs::LevelGameManager) &&
                classID != ClassIDs::LightmapSettings)
                continue;
            taken.push_back(localID);
        }
        // The read fills one id per requested object, so the array must be as long as the list.
        std::vector<InstanceID> ids(taken.size());
        ASSERT_EQ(manager.ReadWholeFileThreaded(path, taken, ids.data(), static_cast<int>(taken.size()), true,
                                                nullptr),
                  0);
        // The read leaves its results with the manager as integration records. Moving them into
        // the caller's queue is what connects this step to the integration.
        manager.MoveIntegrationRecordsToQueue(queue);
    }

    // Brings the runtime to the state from which the other tests load a further level: "mainData"
    // integrated and scene 0 recorded as current.
    static void LoadFirstLevel()
    {
        ActivationQueue queue(MemoryLabel::DynamicArray);
        ReadLevel("mainData", 2, queue);
        IntegrateFirstLevel(queue);
        // The helper records the index itself, because it calls the integration directly and not a
        // whole level load.
        GetLoadedLevelState().loadedLevelIndex = 0;
    }

    // Resolves the level by name or index and integrates it as a single load.
    static void LoadSingle(const CoreString& name, int levelIndex)
    {
        CoreString levelPath;
        CoreString assetPath;
        int index = -1;
        ASSERT_TRUE(ResolveLevelPaths(name, levelIndex, levelPath, assetPath, index));
        ActivationQueue queue(MemoryLabel::DynamicArray);
        ReadLevel(levelPath, 0, queue);
        // Gets the index found by the resolution, not the argument, which is -1 when the level was
        // asked for by name.
        LoadLevel(index, levelPath, queue);
    }

    // Returns the first match, or null if no live object has the name, so the tests also use it to
    // prove that an object is gone.
    static GameObject* FindGameObject(const std::string& name)
    {
        LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
        Object::FindObjectsOfClass(ClassIDs::GameObject, &found, false);
        for (Object* object : found)
            if (name == object->GetName())
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    // Without a list to fill, the search serves only for the count it returns.
    static int CountLive(ClassID classID) { return Object::FindObjectsOfClass(classID, nullptr, false); }

    // Creates a game object that comes from no file, the kind a script would make. A parent must
    // already have a transform, as those made here do.
    static GameObject* MakeRuntimeGameObject(const char* name, GameObject* parent = nullptr)
    {
        auto* go = static_cast<GameObject*>(
            Object::CreateByClassID(ClassIDs::GameObject, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        auto* transform = static_cast<Transform*>(
            Object::CreateByClassID(ClassIDs::Transform, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        go->SetName(name);
        // The transform has to be attached before the object is parented and activated, since both
        // steps work on a complete game object.
        go->AddComponentInternal(transform);
        if (parent != nullptr)
            transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
        go->Activate();
        return go;
    }

    TemporaryFolder m_Folder;
    PathNamePersistentManager* m_Manager = nullptr;
};

// An index maps to the level file numbered one lower, so 3 gives "level2", while the shared assets
// keep the scene's own number. Names are matched against the scene's file name without folder,
// extension or case: "Menu" finds "Assets/Levels/menu.scene", scene 2.
TEST_F(LevelLoadingTest, LevelsResolveByIndexOrByNameIgnoringCase)
{
    struct Case {
        const char* name;
        int levelIndex;
        const char* levelPath;
        const char* assetPath;
        int index;
    };
    const Case cases[] = {
        {"", 3, "level2", "sharedassets3.assets", 3},
        {"Menu", -1, "level1", "sharedassets2.assets", 2},
        {"INTRO", -1, "level0", "sharedassets1.assets", 1},
        {"main", -1, "mainData", "sharedassets0.assets", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.levelIndex));
        // Starting from wrong values shows that all three outputs are really written.
        CoreString levelPath = "stale";
        CoreString assetPath = "stale";
        int index = 99;
        EXPECT_TRUE(ResolveLevelPaths(c.name, c.levelIndex, levelPath, assetPath, index));
        EXPECT_EQ(levelPath, c.levelPath);
        EXPECT_EQ(assetPath, c.assetPath);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(LevelLoadingTest, UnknownAndMissingLevelsAreRefusedWithTheirMessages)
{
    // Removes the file of scene 3 after it was built, so "Race" is still in the scene list but
    // can't be opened.
    ASSERT_TRUE(RemovePathRecursively((m_Folder.Path() + "/level2").c_str()));
    const std::string notInTheBuild =
        ") couldn't be loaded because it has not been added to the build settings.\n"
        "To add a level to the build settings use the menu File->Build Settings...";
    struct Case {
        const char* name;
        int levelIndex;
        std::string expected;
    };
    const Case cases[] = {
        {"Nowhere", -1, "Level 'Nowhere' (-1" + notInTheBuild},  // not in the scene list
        {"", 4, "Level '' (4" + notInTheBuild},                  // beyond the scene list
        {"", -2, "Level '' (-2" + notInTheBuild},                // negative
        // Listed, but its file is not in the data folder.
        {"Race", -1, "Level 'Race' (3) couldn't be loaded because its file 'level2' is missing from the data folder."},
    };
    // The number in the message tells how far the lookup got. "Nowhere" reports the -1 it was
    // called with, while "Race", also called with -1, reports the 3 found in the scene list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture capture;
        CoreString levelPath = "stale";
        CoreString assetPath = "stale";
        int index = 99;
        EXPECT_FALSE(ResolveLevelPaths(c.name, c.levelIndex, levelPath, assetPath, index));
        // A refusal must also clear the outputs, so that no caller goes on with an older path.
        EXPECT_TRUE(levelPath.empty() && assetPath.empty());
        EXPECT_EQ(index, -1);
        EXPECT_EQ(ConsoleCapture::Count(c.expected), 1u) << ConsoleCapture::Text();
    }
}

TEST_F(LevelLoadingTest, FirstLevelActivatesMainDataWithoutAnnouncingIt)
{
    ConsoleCapture capture;
    LoadFirstLevel();
    GameObject* demo = FindGameObject("Demo");
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->IsActiveInHierarchy());
    // The object came from a file but was read under a fresh id, so it counts as a run-time object
    // and has no tie to its file.
    EXPECT_FALSE(demo->IsPersistent());
    EXPECT_TRUE(LevelMessages().empty());
    EXPECT_EQ(HookCalls(kHookLevelLoaded), 0);
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_EQ(GetLoadedLevelName(), "Main");
    // The slots after the global ones belong to the level managers. A negative class id marks a
    // slot without a class, which has no manager to expect.
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        if (GetManagerSlotTable().GetClassID(slot) >= 0) {
            EXPECT_NE(ManagerFromSlot(slot), nullptr) << slot;
        }
}

TEST_F(LevelLoadingTest, SingleLoadReplacesTheLevelButKeepsWhatDontDestroyOnLoadHolds)
{
    LoadFirstLevel();
    // Kept: a root with a child and a component that holds another root and a
    // run-time asset.
    GameObject* keeper = MakeRuntimeGameObject("Keeper");
    MakeRuntimeGameObject("Keeper Child", keeper);
    GameObject* referenced = MakeRuntimeGameObject("Referenced");
    auto* holder = static_cast<HolderComponent*>(Object::CreateByClassID(
        HolderComponent::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // Builds the first link of a chain: Keeper's component holds Referenced, and Referenced's own
    // component, added further down, holds the mesh. The mesh therefore survives only if
    // references are followed through more than one object.
    keeper->AddComponentInternal(holder);
    Object* mesh = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    holder->held.SetInstanceID(referenced->GetInstanceID());
    GameObject* marked = MakeRuntimeGameObject("Already Marked");
    // Set before the object is marked as kept. After the load this flag must still be there, while
    // Keeper, which had none, must end with 0.
    marked->SetHideFlags(4);
    GameObject* gone = MakeRuntimeGameObject("Gone");
    // The order of these calls decides the list expected at the end. The entries are gone, keeper,
    // marked, 0. Putting the last entry in place of a dead one gives 0, keeper, marked and then
    // marked, keeper, which is the order checked below.
    DontDestroyOnLoad(gone);
    DontDestroyOnLoad(keeper);
    DontDestroyOnLoad(marked);
    DontDestroyOnLoad(nullptr);
    // Destroyed only after it was registered, so its id stays in the list and resolves to nothing
    // when the load looks it up.
    DestroyGameObject(gone);
    // The id is kept because the pointer could not be used for the check if the mesh were
    // unloaded.
    const InstanceID meshID = mesh->GetInstanceID();
    auto* otherHolder = static_cast<HolderComponent*>(Object::CreateByClassID(
        HolderComponent::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // The counterpart to Keeper: the same component class on an object that was not registered
    // must go with the level.
    MakeRuntimeGameObject("Level Object")->AddComponentInternal(otherHolder);  // not kept
    referenced->AddComponentInternal(static_cast<HolderComponent*>(Object::CreateByClassID(
        HolderComponent::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register)));
    static_cast<HolderComponent*>(referenced->QueryComponentExact(HolderComponent::kClassID))
        ->held.SetInstanceID(meshID);

    ConsoleCapture capture;
    LoadSingle("Intro", -1);

    EXPECT_EQ(FindGameObject("Demo"), nullptr);
    for (const char* survivor : {"Keeper", "Referenced", "Already Marked", "Intro", "Intro Child"})
        EXPECT_NE(FindGameObject(survivor), nullptr) << survivor;
    ASSERT_NE(FindGameObject("Keeper Child"), nullptr);
    EXPECT_EQ(FindGameObject("Keeper Child")->GetTransform()->GetParent(), keeper->GetTransform());
    // Keeper, Keeper Child, Referenced, Already Marked, Intro and Intro Child. The exact count
    // also catches a leftover that no name check asks for.
    EXPECT_EQ(CountLive(ClassIDs::GameObject), 6);
    EXPECT_EQ(FindGameObject("Level Object"), nullptr);
    EXPECT_NE(Object::FindInstanceID(meshID), nullptr);
    EXPECT_EQ(keeper->GetHideFlags(), 0u);
    EXPECT_EQ(marked->GetHideFlags(), 4u);
    // The destroyed object's id left the list; the null entry (id 0) too.
    EXPECT_EQ(GetLoadedLevelState().keepAliveIDs,
              (std::vector<InstanceID>{marked->GetInstanceID(), keeper->GetInstanceID()}));

    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Intro");
    EXPECT_EQ(ConsoleCapture::Count("UnloadTime: "), 1u);
    EXPECT_EQ(HookCalls(kHookLevelUnloaded), 1);
    // One call although two levels were loaded, because integrating the first level doesn't run
    // this hook.
    EXPECT_EQ(HookCalls(kHookLevelLoaded), 1);
    for (const auto& [name, index] : LevelMessages())
        EXPECT_EQ(index, 1) << name;
    // The kept objects are told about the new level too, not just the two that came with it.
    EXPECT_EQ(LevelMessages().size(), 6u);  // every active game object

    // The clock: the first frame after the load keeps the time, the second
    // advances by the time scale times 0.02.
    TimeManager& time = TimeManagerInstance();
    // A scale other than 1 makes the expected step 2 * 0.02 = 0.04, so an unscaled advance would
    // fail the check.
    time.SetTimeScale(2.0f);
    const double before = time.GetCurTime();
    time.AdvanceFrame();
    EXPECT_DOUBLE_EQ(time.GetCurTime(), before);
    time.AdvanceFrame();
    EXPECT_NEAR(time.GetCurTime() - before, 0.04, 1e-6);
}

TEST_F(LevelLoadingTest, SingleLoadReplacesTheLevelManagers)
{
    LoadFirstLevel();
    const int managersBefore = CountLive(ClassIDs::LevelGameManager);
    Object* lightmapsBefore = ManagerObjectFromSlot(kLightmapSettingsSlot);
    ASSERT_NE(lightmapsBefore, nullptr);
    // Remembered as an id, since the old object is expected to be freed by the load and must not
    // be touched afterwards.
    const InstanceID lightmapsBeforeID = lightmapsBefore->GetInstanceID();
    LoadSingle("", 3);
    EXPECT_EQ(Object::FindInstanceID(lightmapsBeforeID), nullptr);
    // Equal counts together with the vanished id show a replacement: the old managers are gone and
    // the new ones did not pile up beside them.
    EXPECT_EQ(CountLive(ClassIDs::LevelGameManager), managersBefore);
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        if (GetManagerSlotTable().GetClassID(slot) >= 0) {
            EXPECT_NE(ManagerFromSlot(slot), nullptr) << slot;
        }
}

TEST_F(LevelLoadingTest, ASingleLoadEndsTheOnScreenKeyboardsInput)
{
    LoadFirstLevel();
    // Opened after the first level, so that the single load is what ends the input. It must end as
    // done, not as canceled.
    KeyboardShow(0, true, false, false, false, "typed", "");
    LoadSingle("", 3);
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
}

TEST_F(LevelLoadingTest, ASingleLoadPausesTheVideoTexturesThroughTheAudioModule)
{
    LoadFirstLevel();
    std::vector<std::string> calls;
    RecordingAudio audio(calls);
    // Saved so that the interface registered before the test can be put back, as the recording one
    // is a local object.
    IAudio* registered = AudioInterface();
    SetAudioInterface(&audio);
    LoadSingle("", 3);
    SetAudioInterface(nullptr);
    LoadSingle("", 3);  // without an audio interface the load skips audio
    SetAudioInterface(registered);
    // Two loads but one entry: the first pauses the video once, and the second ran without an
    // interface to call.
    EXPECT_EQ(calls, std::vector<std::string>{"audio pause video"});
}

TEST_F(LevelLoadingTest, AdditiveLoadKeepsTheLevelRecordAndAnnouncesNothing)
{
    LoadFirstLevel();
    LoadSingle("Intro", -1);
    // The single load above has already sent its messages, so the list is emptied to leave only
    // what the additive load sends. The hook counter is compared with its earlier value instead.
    LevelMessages().clear();
    const int hooksBefore = HookCalls(kHookLevelLoaded);
    const int levelManagers = CountLive(ClassIDs::LevelGameManager);
    Object* lightmaps = ManagerObjectFromSlot(kLightmapSettingsSlot);

    CoreString levelPath;
    CoreString assetPath;
    int index = -1;
    ASSERT_TRUE(ResolveLevelPaths("Race", -1, levelPath, assetPath, index));
    ActivationQueue queue(MemoryLabel::DynamicArray);
    ReadLevel(levelPath, 1, queue);
    // Goes to the integration directly with the path alone. The index 3 found for "Race" is not
    // passed on, and the record must still say scene 1.
    IntegrateAdditiveLevel(levelPath, queue);

    for (const char* name : {"Intro", "Intro Child", "Race", "Race Child"})
        EXPECT_NE(FindGameObject(name), nullptr) << name;
    EXPECT_TRUE(FindGameObject("Race")->IsActiveInHierarchy());
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Intro");
    EXPECT_TRUE(LevelMessages().empty());
    EXPECT_EQ(HookCalls(kHookLevelLoaded), hooksBefore);
    // The loaded lightmap settings were merged away; the current ones stay.
    EXPECT_EQ(ManagerObjectFromSlot(kLightmapSettingsSlot), lightmaps);
    // The file's lightmap settings were read as an extra object, so an unchanged count means that
    // object was destroyed after the merge.
    EXPECT_EQ(CountLive(ClassIDs::LevelGameManager), levelManagers);
}

TEST_F(LevelLoadingTest, BundleLevelsAreFoundByNameAndNamedUntilTheNextSingleLoad)
{
    LoadFirstLevel();
    // Opens scene 3's file under a bundle level's name, which is why the objects that appear later
    // are called "Race" although the level is "Arena".
    ASSERT_TRUE(m_Manager->OpenNamedFile("BuildPlayer-Arena", (m_Folder.Path() + "/level2").c_str()));
    CoreString levelPath;
    CoreString assetPath;
    int index = 99;
    ASSERT_TRUE(ResolveLevelPaths("Arena", -1, levelPath, assetPath, index));
    EXPECT_EQ(levelPath, "BuildPlayer-Arena");
    EXPECT_EQ(assetPath, "BuildPlayer-Arena.sharedAssets");
    // Here -1 comes with a successful result and means that the level has no place in the scene
    // list. Only the return value tells it apart from a refusal.
    EXPECT_EQ(index, -1);

    ActivationQueue queue(MemoryLabel::DynamicArray);
    ReadLevel(levelPath, 0, queue);
    LoadLevel(index, levelPath, queue);
    EXPECT_NE(FindGameObject("Race"), nullptr);
    EXPECT_EQ(GetLoadedLevelIndex(), -1);
    EXPECT_EQ(GetLoadedLevelName(), "Arena");
    // The name waits here between the resolution and the load, which must take it over and leave
    // the field empty.
    EXPECT_TRUE(GetLoadedLevelState().pendingBundleLevelName.empty());
    EXPECT_TRUE(m_Manager->IsNamedFileLoaded("BuildPlayer-Arena"));  // a bundle's file stays open

    // Scene 2 is in the build, so its name comes from the scene list again and replaces the bundle
    // level's name.
    LoadSingle("", 2);
    EXPECT_EQ(FindGameObject("Race"), nullptr);
    EXPECT_EQ(GetLoadedLevelName(), "menu");
}

// The lists are tried in a fixed order: the stream's, then the named files, then the bundle's own.
// In the first case the stream's list wins with state 0 although the other two are also present;
// in the third, state 1 rules it out and "level1" is unloaded.
TEST_F(LevelLoadingTest, BundleFilesUnloadFromTheFirstListPresent)
{
    const std::vector<CoreString> level0 = {"level0"};
    const std::vector<CoreString> level1 = {"level1"};
    struct Case {
        const std::vector<CoreString>* streamFiles;
        int streamState;
        const std::vector<CoreString>* namedFiles;
        bool unloadObjects;
        const char* unloadedFile;
    };
    const Case cases[] = {
        {&level0, 0, &level1, true, "level0"},
        {&level0, 2, nullptr, false, "level0"},
        {&level0, 1, &level1, true, "level1"},  // the stream's list only counts in states 0 and 2
        {nullptr, 0, nullptr, true, "level2"},  // the bundle's own list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unloadedFile);
        // Asked for anew in each pass. "level0" is used twice, and the first unload has made the
        // earlier id useless.
        const InstanceID stored = m_Manager->InstanceIDForPathAndLocalID(c.unloadedFile, 1);
        Object* object = PPtr<Object>::Resolve(stored);
        ASSERT_NE(object, nullptr);
        // Rebuilt for each case because an unload that falls back to this list empties it.
        std::vector<CoreString> own = {"level2"};
        AssetBundleFiles bundle;
        // Any object can play the bundle, as the unload only has to destroy it. Its id is taken
        // first, since the pointer is dead after the call.
        bundle.bundle = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject,
                                                ObjectCreationMode::Register);
        const InstanceID bundleID = bundle.bundle->GetInstanceID();
        bundle.streamFiles = c.streamFiles;
        bundle.streamState = c.streamState;
        bundle.namedFiles = c.namedFiles;
        bundle.ownFiles = &own;
        UnloadAssetBundleFiles(bundle, c.unloadObjects);
        EXPECT_EQ(Object::FindInstanceID(bundleID), nullptr);
        // The loaded object goes only if the caller asked for it, whereas the bundle object goes
        // in either case.
        EXPECT_EQ(Object::FindInstanceID(stored) == nullptr, c.unloadObjects);
        // The file's mappings are forgotten: the same stored object gets a new id.
        EXPECT_NE(m_Manager->InstanceIDForPathAndLocalID(c.unloadedFile, 1), stored);
        EXPECT_EQ(own.empty(), std::string(c.unloadedFile) == "level2");
        // Objects left alive by the unload are the test's to free.
        if (!c.unloadObjects)
            DestroyObjectAndFree(object);
    }
}

// With none of the three file lists set, the call logs its message and returns without destroying
// the bundle object, so the test has to free it.
TEST_F(LevelLoadingTest, UnloadingABundleWithoutFilesOnlyReports)
{
    ConsoleCapture capture;
    AssetBundleFiles bundle;
    bundle.bundle = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    UnloadAssetBundleFiles(bundle, true);
    EXPECT_EQ(ConsoleCapture::Count("Resource file has already been unloaded."), 1u);
    EXPECT_NE(Object::FindInstanceID(bundle.bundle->GetInstanceID()), nullptr);
    DestroyObjectAndFree(bundle.bundle);
}

}  // namespace
