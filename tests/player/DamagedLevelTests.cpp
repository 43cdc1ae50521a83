// orvane-test: own-program
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "LevelFileTestSupport.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "fuzz/LevelLoadFuzzInput.h"

// Levels damaged in one way each, written by the data builder, loaded into a
// running player, played and torn down: each damage is reported with its own
// message and nothing crashes (the sanitizer builds run these too). Every
// case starts its own player (each runs in a process of its own).

namespace {

GameObject* FindGameObject(const char* name)
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::GameObject, &found, false);
    for (Object* object : found)
        if (std::string(name) == object->GetName())
            return static_cast<GameObject*>(object);
    return nullptr;
}

// Loads the level under test and plays it; the console text of the load.
std::string LoadDamagedLevel()
{
    ConsoleCapture capture;
    LoadSceneAndPlay(1, 3);
    return ConsoleCapture::Text();
}

// Tears the level down by loading the sound one.
void LeaveForTheSoundLevel()
{
    ConsoleCapture capture;
    LoadSceneAndPlay(2, 1);
    EXPECT_EQ(GetLoadedLevelIndex(), 2);
    EXPECT_NE(FindGameObject("Sound"), nullptr);
}

struct Level {
    GameObject* root;
    GameObject* child;
    GameObject* grandchild;
};

Level AddThreeLevels(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    GameObject* root = AddGameObject(builder, level, "Root");
    GameObject* child = AddGameObject(builder, level, "Child", root);
    return {root, child, AddGameObject(builder, level, "Grandchild", child)};
}

// ---- References to an object of another class ----

// The child's transform names the root game object as its parent; the data
// are written from the builder's objects, so the pointer only has to carry
// the id.
void AddParentThatIsAGameObject(DataBuilder& builder, const std::string& level)
{
    const Level objects = AddThreeLevels(builder, level);
    objects.child->GetTransform()->SetFatherEntry(reinterpret_cast<Transform*>(objects.root));
}

TEST(DamagedLevelTest, AParentThatIsNotATransformReadsAsMissing)
{
    StartLevelLoadHarness(&AddParentThatIsAGameObject);
    const std::string text = LoadDamagedLevel();
    EXPECT_NE(text.find("A reference to a Transform names object"), std::string::npos) << text;
    EXPECT_NE(text.find(", which is a GameObject; the reference is treated as missing."), std::string::npos) << text;
    EXPECT_NE(text.find("CheckConsistency: Transform child has another parent"), std::string::npos) << text;
    GameObject* child = FindGameObject("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetTransform()->GetParent(), nullptr);
    LeaveForTheSoundLevel();
}

// The child's transform names the root's transform as its game object.
void AddGameObjectThatIsATransform(DataBuilder& builder, const std::string& level)
{
    const Level objects = AddThreeLevels(builder, level);
    objects.child->GetTransform()->SetGameObjectInstanceIDInternal(objects.root->GetTransform()->GetInstanceID());
}

TEST(DamagedLevelTest, AGameObjectThatIsNotAGameObjectReadsAsMissing)
{
    StartLevelLoadHarness(&AddGameObjectThatIsATransform);
    const std::string text = LoadDamagedLevel();
    EXPECT_NE(text.find(", which is a Transform; the reference is treated as missing."), std::string::npos) << text;
    GameObject* child = FindGameObject("Child");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetTransform(), nullptr);
    EXPECT_EQ(child->GetTransform()->GetGameObjectPtr(), child);
    LeaveForTheSoundLevel();
}

// ---- A component the game object does not list ----

// The child game object's list is empty (as a damaged count leaves it) while
// its transform still names it.
void AddUnlistedTransform(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    GameObject* root = AddGameObject(builder, level, "Root");
    auto* child = builder.Create<GameObject>(level, ClassIDs::GameObject);
    auto* transform = builder.Create<Transform>(level, ClassIDs::Transform);
    child->SetName("Child");
    child->SetSelfActiveInternal(true);
    transform->SetGameObjectInternal(child);
    transform->SetFatherEntry(root->GetTransform());
    root->GetTransform()->AppendChildEntry(transform);
}

TEST(DamagedLevelTest, AComponentMissingFromItsGameObjectsListIsAddedBack)
{
    StartLevelLoadHarness(&AddUnlistedTransform);
    const std::string text = LoadDamagedLevel();
    EXPECT_NE(text.find("CheckConsistency: GameObject does not reference component Transform. Fixing."),
              std::string::npos)
        << text;
    GameObject* child = FindGameObject("Child");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetTransform(), nullptr);
    EXPECT_EQ(child->GetTransform()->GetParent(), FindGameObject("Root")->GetTransform());
    LeaveForTheSoundLevel();
}

// The root lists a script component whose own link names the child.
void AddScriptOwnedElsewhere(DataBuilder& builder, const std::string& level)
{
    const Level objects = AddThreeLevels(builder, level);
    AddScriptComponent(builder, level, *objects.root, "Damaged", "Behaviour", "GameScripts.dll");
    Component* script = objects.root->GetComponentAtIndex(1);
    script->SetGameObjectInstanceIDInternal(objects.child->GetInstanceID());
}

TEST(DamagedLevelTest, AComponentListedByTwoGameObjectsStaysWithTheOneItNames)
{
    StartLevelLoadHarness(&AddScriptOwnedElsewhere);
    const std::string text = LoadDamagedLevel();
    EXPECT_NE(text.find("CheckConsistency: GameObject does not reference component"), std::string::npos) << text;
    EXPECT_NE(text.find(")! Removing it!"), std::string::npos) << text;
    EXPECT_EQ(FindGameObject("Root")->GetComponentCount(), 1);
    EXPECT_EQ(FindGameObject("Child")->GetComponentCount(), 2);
    LeaveForTheSoundLevel();
}

// ---- A component the repair destroys while another game object lists it ----

bool WriteDemoData(const std::string& dataFolder)
{
    StartDataBuilderRuntime();
    std::string error;
    if (BuildDemoData(dataFolder, error))
        return true;
    std::fprintf(stderr, "demo data: %s\n", error.c_str());
    return false;
}

// Queues a background load of the scene and runs one frame, which starts the
// loading thread; returns once the thread waits for the main thread, with the
// scene's shared assets read or the whole level (progress 0.9), so that the
// level is integrated by whatever runs the next preload steps. A hang guard
// of a few seconds bounds the wait.
PreloadLevelOperation* StartBackgroundLoad(int sceneIndex)
{
    CoreString levelPath;
    CoreString assetPath;
    int index = sceneIndex;
    if (!ResolveLevelPaths(CoreString(), sceneIndex, levelPath, assetPath, index))
        return nullptr;
    PreloadLevelOperation* operation = CreateLoadLevelOperation(levelPath, assetPath, index, 0, false);
    PlayerApi::RunLoopNoQuitCheck();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (operation != nullptr && !PersistentManagerInstance()->HasObjectsToIntegrate() &&
           operation->GetProgress() < 0.9f && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return operation;
}

// The demo's "Menu" level (scene 1) with the transform of its game object
// "Floor" naming the level's root game object, also "Menu", as its game
// object (the word 06 00 00 00 as the builder writes the level), loaded in
// the background and integrated by the player's shutdown. The root's repair
// takes that transform as a second one of its own and destroys it; the floor,
// repaired after it, still lists it and must read it as missing (and get a
// transform of its own), not follow it.
TEST(DamagedLevelTest, AComponentTheRepairDestroyedReadsAsMissingWhenTheShutdownIntegratesTheLevel)
{
    LevelLoadHarness& harness = StartLevelLoadHarnessOn(&WriteDemoData);
    const LevelFileObjects level(harness.appFolder + "/Data/" + LevelFileName(1), harness.soundLevel);
    ASSERT_TRUE(level.Valid()) << "the reader refused the demo's Menu level";
    const int32_t root = level.GameObjectNamed("Menu");
    const int32_t floor = level.GameObjectNamed("Floor");
    ASSERT_NE(root, 0) << "the demo's Menu level has no game object \"Menu\"";
    ASSERT_NE(floor, 0) << "the demo's Menu level has no game object \"Floor\"";
    const size_t word = level.TransformOwnerWord(floor);
    ASSERT_NE(word, LevelFileObjects::kNotFound) << "the floor's transform does not name the floor";
    const std::vector<uint8_t> damaged = DamagedCopy(harness.soundLevel, {word, static_cast<uint32_t>(root)});
    ASSERT_TRUE(WriteLevelFile(harness, damaged.data(), damaged.size()));

    ConsoleCapture capture;
    PreloadLevelOperation* operation = StartBackgroundLoad(1);
    ASSERT_NE(operation, nullptr);
    ASSERT_FALSE(operation->IsDone()) << "the level was integrated before the shutdown";
    ASSERT_TRUE(ShutdownPlayer(false, true));
    EXPECT_TRUE(operation->IsDone());
    operation->DropReference();

    const std::string text = ConsoleCapture::Text();
    EXPECT_EQ(GetLoadedLevelIndex(), 1) << text;
    EXPECT_NE(text.find("Component Transform could not be loaded when loading game object. Cleaning up!"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Transform component could not be found on game object. Adding one!"), std::string::npos)
        << text;
    GameObject* floorObject = FindGameObject("Floor");
    ASSERT_NE(floorObject, nullptr);
    ASSERT_NE(floorObject->GetTransform(), nullptr);
    EXPECT_EQ(floorObject->GetTransform()->GetGameObjectPtr(), floorObject);
    GameObject* rootObject = FindGameObject("Menu");
    ASSERT_NE(rootObject, nullptr);
    EXPECT_EQ(rootObject->CountDerivedComponents(ClassIDs::Transform), 1);
}

// ---- Hierarchies that cannot be walked ----

// The root's parent is the grandchild: a circle of three.
void AddParentCycle(DataBuilder& builder, const std::string& level)
{
    const Level objects = AddThreeLevels(builder, level);
    objects.root->GetTransform()->SetFatherEntry(objects.grandchild->GetTransform());
    objects.grandchild->GetTransform()->AppendChildEntry(objects.root->GetTransform());
}

TEST(DamagedLevelTest, AParentCycleIsCut)
{
    StartLevelLoadHarness(&AddParentCycle);
    const std::string text = LoadDamagedLevel();
    EXPECT_EQ(ConsoleCapture::Count("Transform parent links form a cycle; the link to the parent was removed."), 1u)
        << text;
    int roots = 0;
    for (const char* name : {"Root", "Child", "Grandchild"})
        roots += FindGameObject(name)->GetTransform()->GetParent() == nullptr ? 1 : 0;
    EXPECT_EQ(roots, 1);
    LeaveForTheSoundLevel();
}

constexpr int kChainLength = kMaxLoadedHierarchyDepth + 3;

void AddTooDeepChain(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    GameObject* parent = nullptr;
    for (int i = 0; i < kChainLength; ++i)
        parent = AddGameObject(builder, level, ("Link " + std::to_string(i)).c_str(), parent);
}

TEST(DamagedLevelTest, AHierarchyDeeperThanTheLimitIsCut)
{
    StartLevelLoadHarness(&AddTooDeepChain);
    const std::string text = LoadDamagedLevel();
    EXPECT_EQ(ConsoleCapture::Count("Transform lies deeper than 1000 levels in its hierarchy; the link to the parent "
                                    "was removed."),
              1u);
    const std::string firstCut = "Link " + std::to_string(kMaxLoadedHierarchyDepth + 1);
    const Transform* cut = FindGameObject(firstCut.c_str())->GetTransform();
    EXPECT_EQ(cut->GetParent(), nullptr);
    LeaveForTheSoundLevel();
}

// ---- Level files the reader refuses ----

TEST(DamagedLevelTest, ARefusedOrMissingLevelFileIsReportedWithItsNameAndWhy)
{
    LevelLoadHarness& harness = StartLevelLoadHarness();
    const std::string path = harness.appFolder + "/Data/level0";
    std::vector<uint8_t> garbled = harness.soundLevel;
    garbled[20] ^= 0xFF;  // the first byte of the metadata
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", {}, "Failed to read file '" + path + "' because it is empty."},
        {"truncated", std::vector<uint8_t>(harness.soundLevel.begin(), harness.soundLevel.begin() + 100),
         "Failed to read file '" + path + "' because it is truncated or its header is damaged (100 bytes, the header "
                                          "gives " +
             std::to_string(harness.soundLevel.size()) + ")."},
        {"garbled", garbled, "Failed to read file '" + path + "' because it is corrupted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLevelFile(harness, c.bytes.data(), c.bytes.size()));
        const std::string text = LoadDamagedLevel();
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        LeaveForTheSoundLevel();
    }
    ASSERT_EQ(std::remove(path.c_str()), 0);
    const std::string text = LoadDamagedLevel();
    EXPECT_NE(text.find("Level '' (1) couldn't be loaded because its file 'level0' is missing from the data folder."),
              std::string::npos)
        << text;
    EXPECT_EQ(GetLoadedLevelIndex(), 2);
}

}  // namespace
