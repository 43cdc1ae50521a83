// orvane-test: game-scripts
// The singleton bases of the front end: a run-long component found or made
// on first use, with later copies destroyed unopened, and a scene-bound one
// that only ever registers itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/LevelLoading.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/AssetSingleton.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace SingletonBaseTests {

using RaceTests::Add;
using RaceTests::NewObject;

// Counts Initialize calls, which lets a test tell a component that was set up from one destroyed
// before its setup.
inline int persistentSetUps = 0;
inline int sceneSetUps = 0;

// The class passes itself to its base as the template argument, so the instance is held per type
// and the base can reach this Initialize.
class RunLong : public FrontEnd::PersistentSingleton<RunLong> {
public:
    void Initialize() { ++persistentSetUps; }
};

class Table : public FrontEnd::AssetSingleton<Table> {
public:
    // A plain value to write and read back, used to show that repeated access gives the same
    // object.
    int32_t entries = 0;
};

class SceneBound : public FrontEnd::SceneSingleton<SceneBound> {
public:
    void Initialize() { ++sceneSetUps; }
};

// The flags are read from the engine object behind the script wrapper. The leading :: selects the
// global Object, not OrvaneEngine::Object.
uint32_t HideFlags(OrvaneEngine::GameObject* go) { return static_cast<::Object*>(go->nativeObject)->GetHideFlags(); }

// An object counts as kept when its instance ID is in the level state's keep-alive list, so this
// checks the engine's own record without loading a level.
bool KeptAcrossLoads(OrvaneEngine::GameObject* go)
{
    const auto& kept = GetLoadedLevelState().keepAliveIDs;
    return std::find(kept.begin(), kept.end(), static_cast<::Object*>(go->nativeObject)->GetInstanceID()) != kept.end();
}

class SingletonBaseTest : public RaceTests::RaceScriptTest {};

TEST_F(SingletonBaseTest, TheFirstAccessMakesOneHiddenNamelessKeptObject)
{
    RunLong* made = RunLong::get_Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RunLong::get_Instance(), made);
    EXPECT_EQ(persistentSetUps, 1);
    OrvaneEngine::GameObject* holder = made->get_gameObject();
    EXPECT_EQ(ScriptString::ToUtf8(holder->get_name()), "");
    EXPECT_EQ(HideFlags(holder), 13u);
    EXPECT_TRUE(KeptAcrossLoads(holder));
}

TEST_F(SingletonBaseTest, ALaterCopyIsDestroyedWholeWithoutSetUp)
{
    RunLong* first = RunLong::get_Instance();
    // The instance exists before this object gets its component, which is what makes the component
    // a later copy.
    OrvaneEngine::GameObject* copy = NewObject("Scene Copy");
    {
        ConsoleCapture console;
        // Awake runs inside Add, so the copy is already gone on return. The result is ignored
        // because it would point to a destroyed component.
        RaceTests::Add<RunLong>(copy);
        EXPECT_EQ(ConsoleCapture::Text(), "") << "silently";
    }
    EXPECT_EQ(persistentSetUps, 1) << "the copy never initialises";
    EXPECT_FALSE(OrvaneEngine::Object::op_Implicit(copy)) << "its whole object goes";
    EXPECT_EQ(RunLong::get_Instance(), first);
}

TEST_F(SingletonBaseTest, ASceneObjectBecomesTheInstanceOnce)
{
    OrvaneEngine::GameObject* go = NewObject("Scene Store");
    RunLong* placed = Add<RunLong>(go);  // awake at once: the scene's instance
    EXPECT_EQ(RunLong::get_Instance(), placed);
    EXPECT_EQ(persistentSetUps, 1);
    EXPECT_TRUE(KeptAcrossLoads(go));
    // A second Awake finds the instance already set, but set to this very component. It must not
    // mistake itself for a copy, or it would destroy its own object.
    placed->Awake();
    EXPECT_EQ(persistentSetUps, 1) << "waking again changes nothing";
    EXPECT_TRUE(OrvaneEngine::Object::op_Implicit(go));
}

TEST_F(SingletonBaseTest, ASceneSingletonIsNullWithoutOneAndOnlyItsOwnDestructionClearsIt)
{
    EXPECT_EQ(SceneBound::get_Instance(), nullptr) << "the getter never searches or creates";
    SceneBound* first = Add<SceneBound>(NewObject("First"));
    OrvaneEngine::GameObject* second = NewObject("Second");
    // Unlike a persistent copy, this one is not expected to vanish. It stays unregistered and
    // without setup until the test destroys it.
    Add<SceneBound>(second);
    EXPECT_EQ(SceneBound::get_Instance(), first);
    EXPECT_EQ(sceneSetUps, 1);
    OrvaneEngine::Object::DestroyImmediate(second);
    EXPECT_EQ(SceneBound::get_Instance(), first) << "a later copy's end leaves the instance";
    // Destroying the registered component is what empties the getter, so a stale pointer is not
    // handed out afterwards.
    OrvaneEngine::Object::DestroyImmediate(first->get_gameObject());
    EXPECT_EQ(SceneBound::get_Instance(), nullptr);
}

TEST_F(SingletonBaseTest, AnAssetSingletonIsOneNewEmptyObjectPerType)
{
    Table* table = Table::get_Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entries, 0);
    // Writing 3 through one pointer and reading it through the getter shows shared state, which a
    // fresh object with 0 entries would not.
    table->entries = 3;
    EXPECT_EQ(Table::get_Instance(), table);
    EXPECT_EQ(Table::get_Instance()->entries, 3);
}

}  // namespace SingletonBaseTests

// Awake and OnDestroy are inherited from the singleton base, yet they are listed for each concrete
// class, since each instantiation has its own.
ORVANE_SCRIPT_CLASS(SingletonBaseTests::RunLong, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(SingletonBaseTests::SceneBound, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy));
// The table lists a data field and no methods, as it has no wake or destroy step of its own here.
ORVANE_SCRIPT_CLASS(SingletonBaseTests::Table, OrvaneEngine::ScriptableObject, FIELD(entries));
