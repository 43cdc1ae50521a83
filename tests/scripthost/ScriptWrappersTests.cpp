/*
 * Tests the link between native engine objects and the script objects that represent them.
 * ObjectToScriptWrapper and InstanceIDToScriptWrapper give the script side of an object, and other
 * cases cover class mapping, searches by type, creation of scriptable objects and destruction
 * requested by scripts. The fixture builds the managers this needs and loads the registered
 * classes through a ScriptingManager. Instance IDs serve to follow objects whose pointers may
 * already be invalid.
 */
#include "Runtime/scripthost/ScriptWrappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptThreadAttachment.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
// These are the script-side classes. The tests use the native classes of the same names from the
// global namespace, so the two must not be confused. The derivation here is repeated in the
// registrations below.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class ScriptableObject : public Object {};
class Transform : public Component {};
class GameObject : public Object {};
}  // namespace OrvaneEngine

namespace Racing {
struct Driver : OrvaneEngine::ScriptBehaviour {};
struct Settings : OrvaneEngine::ScriptableObject {};
// Named like an engine class but a script component.
struct Camera : OrvaneEngine::ScriptBehaviour {};
// Derives from no engine class, which makes it the negative case for class mapping and for
// searches by type.
struct Plain : ScriptObject {};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptableObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(Racing::Driver, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Settings, OrvaneEngine::ScriptableObject);
ORVANE_SCRIPT_CLASS(Racing::Camera, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Plain, System::Object);

namespace {

// The image is the assembly name and has to match one under which classes are registered; a class
// is then found by namespace and name.
ScriptClass* ClassOf(const char* image, const char* nameSpace, const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage(image), nameSpace, name);
}

ScriptClass* GameClass(const char* name) { return ClassOf("GameScripts.dll", "Racing", name); }
ScriptClass* EngineClass(const char* name) { return ClassOf("OrvaneEngine.dll", "OrvaneEngine", name); }

class ScriptWrappersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        // Called for its effect: the first request for the domain starts the script runtime, which
        // the managers below rely on.
        ScriptApi::CurrentDomain();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        // The names must be set before OnAwake, so that the manager knows its assemblies when it
        // wakes.
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
    }

    ScriptBehaviour* AddScript(GameObject* go, const char* className)
    {
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        // The component joins its game object before it gets a class and wakes. A name that is not
        // registered leaves it without a script instance, which one test uses on purpose.
        go->AddComponentInternal(component);
        component->SetClass(GameClass(className), nullptr);
        component->OnAwake(4);
        return component;
    }

    std::vector<InstanceID> Found(ScriptClass* klass, int mode)
    {
        // Turns the wrappers into instance IDs in the order returned, so results can be compared
        // directly. A refused type yields null and no array, so that case calls the function
        // itself.
        ScriptArray* array = FindObjectsOfTypeForScript(ScriptApi::ClassTypeObject(klass), mode);
        std::vector<InstanceID> ids;
        for (int i = 0; i < ScriptApi::ArrayLength(array); ++i)
            ids.push_back(ScriptApi::WrapperInstanceID(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(array, i))));
        return ids;
    }

    ScriptingManager* manager = nullptr;
};

TEST_F(ScriptWrappersTest, AnObjectHasOneWrapperUntilItIsDestroyed)
{
    GameObject* go = MakeGameObject("Car", false);
    ScriptObject* wrapper = ObjectToScriptWrapper(go);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ObjectToScriptWrapper(go), wrapper);
    EXPECT_EQ(ScriptApi::ObjectClass(wrapper), EngineClass("GameObject"));
    EXPECT_EQ(InstanceIDToScriptWrapper(go->GetInstanceID()), wrapper);

    const InstanceID id = go->GetInstanceID();
    DestroyGameObject(go);
    // The wrapper outlives the native object: its cached pointer is cleared while its ID remains.
    // Looking up that ID now gives null, as does ID 0.
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(wrapper), nullptr);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(wrapper), id);
    EXPECT_EQ(InstanceIDToScriptWrapper(id), nullptr);
    EXPECT_EQ(InstanceIDToScriptWrapper(0), nullptr);
}

TEST_F(ScriptWrappersTest, TwoThreadsWrappingOneObjectBindOneWrapper)
{
    GameObject* go = MakeGameObject("Car", false);
    Transform* transform = go->GetTransform();
    ScriptObject* results[2] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            // A thread must be attached to the runtime before it creates script objects.
            ScriptThreadAttachScope attach;
            results[i] = ObjectToScriptWrapper(transform);
        });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(results[0], nullptr);
    // Both threads may find no wrapper and start to make one. They must still end up with the same
    // object, and it has to be the one stored on the transform; otherwise a script could hold two
    // identities for one component.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(transform->GetScriptObject(), results[0]);
}

TEST_F(ScriptWrappersTest, ScriptClassesMapToTheEngineClassThatHoldsThem)
{
    struct Case {
        ScriptClass* klass;
        ClassID expected;
    };
    // Script components and scriptable objects share one native class, ScriptBehaviour. Camera
    // shows that its base decides and not its bare name, and Plain gets -1 because no native class
    // can hold it.
    const Case cases[] = {
        {GameClass("Driver"), ClassIDs::ScriptBehaviour},
        {GameClass("Settings"), ClassIDs::ScriptBehaviour},
        {GameClass("Camera"), ClassIDs::ScriptBehaviour},  // the name of an engine class, but a script
        {EngineClass("Transform"), ClassIDs::Transform},
        {EngineClass("ScriptableObject"), ClassIDs::ScriptBehaviour},
        {GameClass("Plain"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptClassToNativeClassID(c.klass), c.expected) << ScriptApi::ClassName(c.klass);
}

TEST_F(ScriptWrappersTest, ScriptComponentsAreNeverWrapped)
{
    GameObject* go = MakeGameObject("Car", false);
    // A script component gets its script object from its class and not from the wrapper call. With
    // an unknown class there is none, so the result is null and no substitute is made.
    ScriptBehaviour* unbound = AddScript(go, "NoSuchScript");
    EXPECT_EQ(ObjectToScriptWrapper(unbound), nullptr);
    ScriptBehaviour* bound = AddScript(go, "Driver");
    EXPECT_EQ(ObjectToScriptWrapper(bound), bound->GetScriptObject());
}

TEST_F(ScriptWrappersTest, FindingObjectsOfATypeFollowsItsMode)
{
    GameObject* active = MakeGameObject("Active", false);
    GameObject* inactive = MakeGameObject("Inactive", false, false);
    ScriptBehaviour* onActive = AddScript(active, "Driver");
    onActive->SetEnabled(false);  // disabled components are found too
    ScriptBehaviour* onInactive = AddScript(inactive, "Driver");
    // Has no game object, so it cannot be filtered out as inactive; mode 1 finds it below.
    ScriptObject* settings = CreateScriptableObjectFromType(ScriptApi::ClassTypeObject(GameClass("Settings")));
    ASSERT_NE(settings, nullptr);

    // Mode 1 leaves out components on inactive game objects, though a disabled one on an active
    // object counts. Mode 2 includes both and returns them in ascending order of instance ID.
    EXPECT_EQ(Found(GameClass("Driver"), 1), std::vector<InstanceID>{onActive->GetInstanceID()});
    std::vector<InstanceID> all = Found(GameClass("Driver"), 2);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_NE(std::find(all.begin(), all.end(), onInactive->GetInstanceID()), all.end());
    EXPECT_EQ(Found(GameClass("Settings"), 1), std::vector<InstanceID>{ScriptApi::WrapperInstanceID(settings)});

    ConsoleCapture capture;
    EXPECT_EQ(FindObjectsOfTypeForScript(ScriptApi::ClassTypeObject(GameClass("Plain")), 1), nullptr);
    EXPECT_NE(ConsoleCapture::Text().find("FindAllObjectsOfType: The type has to be derived from OrvaneEngine.Object. "
                                          "Type is Plain."),
              std::string::npos);
}

TEST_F(ScriptWrappersTest, ScriptableObjectsByNameNeedAScriptableScript)
{
    // Driver gets an asset too, so its failure below comes from its base class and not from a
    // missing script. Unknown has no asset and fails at the name lookup.
    CreateScriptAssetForClass(GameClass("Driver"));
    CreateScriptAssetForClass(GameClass("Settings"));
    ConsoleCapture capture;
    EXPECT_EQ(CreateScriptableObjectByName("Unknown"), nullptr);
    EXPECT_EQ(CreateScriptableObjectByName("Driver"), nullptr);
    EXPECT_NE(ConsoleCapture::Text().find(
                  "Instance of Unknown couldn't be created because there is no script with that name."),
              std::string::npos);
    EXPECT_NE(ConsoleCapture::Text().find("Instance of Driver couldn't be created. The the script class needs to "
                                          "derive from ScriptableObject."),
              std::string::npos);
    ScriptObject* settings = CreateScriptableObjectByName("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(settings), GameClass("Settings"));
}

TEST_F(ScriptWrappersTest, ScriptableObjectMadeWithNewGetsItsEngineObjectOnce)
{
    // Creating the script object directly gives it no native object; the next calls supply that.
    ScriptObject* made = ScriptApi::NewObject(GameClass("Settings"));
    ConsoleCapture capture;
    CreateScriptableObjectForWrapper(made);
    // The second call finds the native object already bound and does nothing, so the advice to use
    // CreateInstance is printed once and not twice.
    CreateScriptableObjectForWrapper(made);
    EXPECT_NE(ScriptApi::WrapperInstanceID(made), 0);
    EXPECT_EQ(ConsoleCapture::Count("Racing.Settings must be instantiated using the ScriptableObject.CreateInstance "
                                    "method instead of new Settings."),
              1u);
}

}  // namespace

namespace {

TEST_F(ScriptWrappersTest, DestroyWithoutDelayDisablesBehavioursTwoLevelsDeepThenDestroysAtTheEndOfTheFrame)
{
    GameObject* root = MakeGameObject("Root", false);
    GameObject* child = MakeGameObject("Child", false);
    GameObject* grandchild = MakeGameObject("Grandchild", false);
    SetParentOf(child, root);
    SetParentOf(grandchild, child);
    ScriptBehaviour* onRoot = AddScript(root, "Driver");
    ScriptBehaviour* onChild = AddScript(child, "Driver");
    ScriptBehaviour* onGrandchild = AddScript(grandchild, "Driver");
    const InstanceID rootID = root->GetInstanceID();

    // A delay of 0 acts in two stages. The behaviours on the root and its direct child are
    // disabled at once, while the one on the grandchild stays enabled; the objects themselves
    // remain until the end-of-frame pass.
    DestroyObjectFromScript(root, 0.0f);
    EXPECT_FALSE(onRoot->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled());
    EXPECT_NE(Object::FindInstanceID(rootID), nullptr);  // still there until the frame ends

    // The deletion was queued with the manager that SetUp put in its slot, and this pass carries
    // it out. From here on the object and component pointers above are invalid, so the check goes
    // through the saved ID.
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(Object::FindInstanceID(rootID), nullptr);
}

}  // namespace
