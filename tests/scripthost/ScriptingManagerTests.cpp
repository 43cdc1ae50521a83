/*
 * Checks the manager that ties engine classes to script classes: its assembly list, the common
 * classes it looks up, the tables between ClassIDs and wrapper classes, its script caches and its
 * serialized form. The classes registered here form a deliberately incomplete engine assembly, so
 * that both hits and reported misses occur. CreateManager registers a manager and gives it
 * assembly names; the awake then loads images, fills the tables and calls the exception catcher,
 * so lookup tests use CreateAwakeManager. Cache and serialization tests work without the awake.
 * The fixture destroys the managers it made when a test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDomain.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "core/objects/ObjectTestSupport.h"

// A small engine script assembly: a few wrapper classes named like engine
// classes, some of the classes the engine calls by name, and a game script.
// CharacterInfo and RaycastHit are left out on purpose (the yield classes
// come with the engine library).
namespace OrvaneEngine {

class Component : public Object {};
class Behaviour : public Component {};
class Renderer : public Component {};
class ScriptBehaviour : public Behaviour {};
// Named like an engine class but not an engine-object wrapper.
class Camera : public ScriptObject {};
class SerializePrivateVariables : public System::Attribute {};

class StackTraceUtility : public ScriptObject {
public:
    // Does nothing because the tests only look the method up. ExtractStackTrace is left out of the
    // same class to give a reported miss.
    static void SetProjectFolder(ScriptString*) {}
};

class UnhandledExceptionHandler : public ScriptObject {
public:
    // Counts the runs of the catcher. A static method has no object to keep state in, so the
    // counter and the switch below are function statics that tests reach directly.
    static int& Calls()
    {
        static int calls = 0;
        return calls;
    }
    static bool& Raises()
    {
        static bool raises = false;
        return raises;
    }
    static void RegisterUECatcher()
    {
        // Counted before the raise, so a failing run shows up in Calls as well.
        ++Calls();
        if (Raises())
            ScriptApi::RaiseArgumentException("catcher failed");
    }
};

namespace Audio {
// Sits in a nested namespace to show that engine twins are also found below OrvaneEngine, not just
// directly in it.
class AudioSource : public Behaviour {};
}  // namespace Audio

}  // namespace OrvaneEngine

namespace Racing {
class CarEngine : public OrvaneEngine::ScriptBehaviour {};
// Named like an engine class, outside the engine's namespaces.
class Transform : public OrvaneEngine::Component {};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Renderer, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
// Registered under System::Object rather than Component. The name alone must not make it a twin,
// so the engine's Camera falls back to Behaviour's wrapper.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Camera, System::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::SerializePrivateVariables, System::Attribute);
ORVANE_SCRIPT_CLASS(OrvaneEngine::StackTraceUtility, System::Object, METHOD(SetProjectFolder));
ORVANE_SCRIPT_CLASS(OrvaneEngine::UnhandledExceptionHandler, System::Object, METHOD(RegisterUECatcher));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Audio::AudioSource, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(Racing::CarEngine, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Transform, OrvaneEngine::Component);

namespace {

// Asks the runtime directly and goes around the manager, so expected values do not depend on the
// lookups under test.
ScriptClass* ScriptClassOf(const char* image, const char* nameSpace, const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage(image), nameSpace, name);
}

ScriptClass* EngineScriptClass(const char* name) { return ScriptClassOf("OrvaneEngine.dll", "OrvaneEngine", name); }

class ScriptingManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        ScriptApi::CurrentDomain();
    }

    // Destroys whatever is still listed. A test that destroys a manager itself must empty the list
    // first, or the same object would be freed twice here.
    void TearDown() override
    {
        for (ScriptingManager* manager : m_Managers)
            DestroyObjectAndFree(manager);
    }

    // Stops short of the awake, leaving images, common classes and tables empty. The reference
    // stays valid until TearDown, so callers may keep it without owning the manager.
    ScriptingManager& CreateManager(std::vector<const char*> assemblies = {"OrvaneEngine.dll", "GameScripts.dll"})
    {
        Object* object = Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        auto* manager = static_cast<ScriptingManager*>(object);
        m_Managers.push_back(manager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        for (const char* name : assemblies)
            names.emplace_back(name);
        manager->SetAssemblyNames(names);
        return *manager;
    }

    ScriptingManager& CreateAwakeManager(std::vector<const char*> assemblies = {"OrvaneEngine.dll",
                                                                                "GameScripts.dll"})
    {
        ScriptingManager& manager = CreateManager(std::move(assemblies));
        // Must follow SetAssemblyNames, because the awake works from the names that are set at
        // that moment.
        manager.OnAwake(1);
        return manager;
    }

    std::vector<ScriptingManager*> m_Managers;
};

// ---- Registration and slot ----

TEST_F(ScriptingManagerTest, IsARegisteredGlobalManagerInSlotFive)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::ScriptingManager), "ScriptingManager");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::ScriptingManager), ClassIDs::GlobalGameManager);
    const ClassRecord* record = Object::FindClassRecord(ClassIDs::ScriptingManager);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->isAbstract);

    ScriptingManager& manager = CreateManager();
    EXPECT_EQ(manager.GetClassID(), ClassIDs::ScriptingManager);
    // The slot table, the instance accessor and the object accessor must all lead to the same
    // manager, since engine code may use any of them.
    EXPECT_EQ(ManagerFromSlot(kScriptingManagerSlot), &manager);
    EXPECT_EQ(&ScriptingManagerInstance(), &manager);
    EXPECT_EQ(ScriptingManagerObject(), &manager);
    EXPECT_FALSE(manager.SupportsAssemblyReload());

    DestroyObjectAndFree(&manager);
    // The manager is already gone, so its pointer is removed before TearDown walks the list.
    m_Managers.clear();
    // Destruction has to clear the slot, otherwise later lookups would return a dangling pointer.
    EXPECT_EQ(ManagerFromSlot(kScriptingManagerSlot), nullptr);
}

TEST_F(ScriptingManagerTest, InitScriptingRuntimeNamesTheRootDomain)
{
    const char* arguments[] = {""};
    EXPECT_TRUE(InitScriptingRuntime("Data/Managed", "Data/Managed", 1, arguments));
    EXPECT_STREQ(ScriptApi::CurrentDomain()->Name(), "Tavrik Root Domain");
}

// ---- Assemblies and class lookups ----

TEST_F(ScriptingManagerTest, EmptyOrUnknownAssemblyNamesLeaveNullImagesAndLookupsGoOn)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager({"OrvaneEngine.dll", "", "Missing.dll", "GameScripts.dll"});
    const auto& images = manager.GetAssemblyImages();
    // The list keeps one image for each name, null where none was found. Positions therefore still
    // match the names, and GameScripts.dll stays at index 3.
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0], ScriptRuntime::Get().FindImage("OrvaneEngine.dll"));
    EXPECT_EQ(images[1], nullptr);
    EXPECT_EQ(images[2], nullptr);
    EXPECT_EQ(images[3], ScriptRuntime::Get().FindImage("GameScripts.dll"));

    // The assembly name plays no part in the search. The class is found in the last image, so the
    // null entries before it must be skipped and not end the search.
    EXPECT_EQ(manager.FindClass("ignored.dll", "Racing", "CarEngine"), ScriptClassOf("GameScripts.dll", "Racing",
                                                                                      "CarEngine"));
    // mscorlib.dll is not among the four names, so the search also covers the core library.
    EXPECT_EQ(manager.FindClass("", "System", "String"), ScriptClassOf("mscorlib.dll", "System", "String"));
    EXPECT_EQ(manager.FindClass("OrvaneEngine.dll", "OrvaneEngine", "NoSuchClass"), nullptr);
}

TEST_F(ScriptingManagerTest, FindEngineClassSearchesOnlyTheFirstImage)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    const std::string missing =
        "Script Class CarEngine couldn't be found! This might lead to random crashes later on!";
    // The captured text can already hold this message, so the checks compare counts before and
    // after instead of expecting a fixed number.
    const size_t before = ConsoleCapture::Count(missing);

    EXPECT_EQ(manager.FindEngineClass("Component"), EngineScriptClass("Component"));
    // CarEngine exists in the second image, which this lookup does not touch. The last argument
    // silences the report; the same call without it adds exactly one line.
    EXPECT_EQ(manager.FindEngineClass("CarEngine", "Racing", true), nullptr);
    EXPECT_EQ(ConsoleCapture::Count(missing), before);
    EXPECT_EQ(manager.FindEngineClass("CarEngine", "Racing"), nullptr);
    EXPECT_EQ(ConsoleCapture::Count(missing), before + 1);
}

TEST_F(ScriptingManagerTest, FindEngineClassWithoutAnEngineImageFindsNothing)
{
    ConsoleCapture capture;
    // Two ways to have no engine image: no entries at all, so there is no first image to read, and
    // a single entry whose image is null. Both must end in a null class.
    for (std::vector<const char*> assemblies : {std::vector<const char*>{}, std::vector<const char*>{""}})
    {
        ScriptingManager& manager = CreateAwakeManager(assemblies);
        EXPECT_EQ(manager.FindEngineClass("Component", "OrvaneEngine", true), nullptr);
    }
}

TEST_F(ScriptingManagerTest, ScriptMethodLookupsReportOnlyRequiredMisses)
{
    ConsoleCapture capture;
    CreateAwakeManager();
    EXPECT_NE(FindScriptMethod("OrvaneEngine.dll", "OrvaneEngine", "StackTraceUtility", "SetProjectFolder"), nullptr);
    // The plain lookups return null quietly, here even for a class that does not exist. The
    // Required forms below return null too, but name the assembly, namespace, class and method in
    // the log.
    EXPECT_EQ(FindScriptMethod("OrvaneEngine.dll", "OrvaneEngine", "NoSuchClass", "Run"), nullptr);
    const std::string before = ConsoleCapture::Text();

    EXPECT_EQ(FindRequiredScriptMethod("OrvaneEngine.dll", "OrvaneEngine", "StackTraceUtility", "Fly"), nullptr);
    EXPECT_EQ(FindRequiredScriptClass("GameScripts.dll", "Racing", "Truck"), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find method Fly in [OrvaneEngine.dll]OrvaneEngine.StackTraceUtility"),
              1u);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find type [GameScripts.dll]Racing.Truck"), 1u);
    EXPECT_EQ(ConsoleCapture::Text().find("Run", before.size()), std::string::npos);
}

// ---- Common script classes ----

TEST_F(ScriptingManagerTest, MissingCommonClassesAreReportedAndStartUpGoesOn)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    // A class that cannot be found leaves a null entry and start-up carries on, so code that uses
    // these entries must expect null.
    const CommonScriptClasses& common = manager.GetCommonClasses();

    EXPECT_EQ(common.quaternion, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find type [OrvaneEngine.dll]OrvaneEngine.Quaternion"), 1u);
    EXPECT_EQ(common.waitForFixedUpdate, EngineScriptClass("WaitForFixedUpdate"));
    EXPECT_EQ(common.assetBundleRequest, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find type [OrvaneEngine.dll]OrvaneEngine.AssetBundleRequest"), 1u);
    EXPECT_EQ(common.animationEvent, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find type [OrvaneEngine.dll]OrvaneEngine.AnimationEvent"), 1u);
    EXPECT_EQ(common.characterInfo, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find type [OrvaneEngine.dll]OrvaneEngine.CharacterInfo"), 1u);
    // An optional class is missing silently.
    EXPECT_EQ(common.raycastHit, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("RaycastHit"), 0u);
    // The engine-assembly-only classes: one present, one reported.
    EXPECT_EQ(common.serializePrivateVariables, EngineScriptClass("SerializePrivateVariables"));
    // This entry is reported in the wording of FindEngineClass, not in that of the required-class
    // lookup above, which shows that it is searched in the engine image alone.
    EXPECT_EQ(common.hideInInspector, nullptr);
    EXPECT_EQ(ConsoleCapture::Count(
                  "Script Class HideInInspector couldn't be found! This might lead to random crashes later on!"),
              1u);
    // The former-name attribute comes with the runtime's own engine classes.
    ASSERT_NE(common.formerlySerializedAs, nullptr);
    EXPECT_STREQ(ScriptApi::ClassNamespace(common.formerlySerializedAs), "OrvaneEngine.Serialization");
    EXPECT_EQ(ConsoleCapture::Count("FormerlySerializedAsAttribute"), 0u);
    // A missing required method names its class.
    EXPECT_EQ(ConsoleCapture::Count("Unable to find method CheckIsEditorScript in "
                                    "[OrvaneEngine.dll]OrvaneEngine.AttributeHelperEngine"),
              1u);
    // Of the stack-trace methods the one the assembly has is taken, a missing
    // one is reported.
    EXPECT_NE(common.setProjectFolder, nullptr);
    EXPECT_EQ(common.extractStackTrace, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Unable to find method ExtractStackTrace in "
                                    "[OrvaneEngine.dll]OrvaneEngine.StackTraceUtility"),
              1u);
}

TEST_F(ScriptingManagerTest, CommonClassesComeFromTheirAssemblies)
{
    ConsoleCapture capture;
    // The manager belongs to the fixture, so the reference outlives this statement although the
    // manager itself is not kept.
    const CommonScriptClasses& common = CreateAwakeManager().GetCommonClasses();
    struct Case {
        ScriptClass* entry;
        const char* image;
        const char* nameSpace;
        const char* name;
    };
    const Case cases[] = {
        {common.scriptBehaviour, "OrvaneEngine.dll", "OrvaneEngine", "ScriptBehaviour"},
        {common.component, "OrvaneEngine.dll", "OrvaneEngine", "Component"},
        {common.engineObject, "OrvaneEngine.dll", "OrvaneEngine", "Object"},
        {common.serializeField, "OrvaneEngine.dll", "OrvaneEngine", "SerializeField"},
        {common.camera, "OrvaneEngine.dll", "OrvaneEngine", "Camera"},
        {common.iEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator"},
        {common.systemObject, "mscorlib.dll", "System", "Object"},
        {common.systemString, "mscorlib.dll", "System", "String"},
        {common.floatSingle, "mscorlib.dll", "System", "Single"},
        {common.int32, "mscorlib.dll", "System", "Int32"},
        {common.systemEnum, "mscorlib.dll", "System", "Enum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Checked before the comparison, since a null entry and a failed lookup on the other side
        // would otherwise count as equal.
        ASSERT_NE(c.entry, nullptr);
        EXPECT_EQ(c.entry, ScriptClassOf(c.image, c.nameSpace, c.name));
    }
    // The array class is derived from the element class with rank 1, so it must be the very class
    // the runtime gives for a one-dimensional array of Single.
    EXPECT_EQ(common.floatSingleArray, ScriptApi::ArrayClassOf(common.floatSingle, 1));
    EXPECT_NE(common.iEnumeratorMoveNext, nullptr);
    EXPECT_NE(common.iEnumeratorGetCurrent, nullptr);
}

TEST_F(ScriptingManagerTest, AwakeCallsTheUnhandledExceptionCatcherOnce)
{
    ConsoleCapture capture;
    CreateAwakeManager();
    EXPECT_EQ(OrvaneEngine::UnhandledExceptionHandler::Calls(), 1);
}

int& ExceptionEntries()
{
    static int count = 0;
    return count;
}

// Counts exceptions only. The awake also reports the classes missing from this small assembly, and
// those entries must not disturb the count.
void CountExceptionEntries(const char*, const char*, LogType type)
{
    if (type == LogType::Exception)
        ++ExceptionEntries();
}

TEST_F(ScriptingManagerTest, ARaisingCatcherIsLoggedAndStartUpGoesOn)
{
    ConsoleCapture capture;
    // Installed just for the awake and removed right after it, so that the later lookups cannot
    // add to the count.
    SetScriptLogCallback(&CountExceptionEntries, true);
    OrvaneEngine::UnhandledExceptionHandler::Raises() = true;
    ScriptingManager& manager = CreateAwakeManager();
    SetScriptLogCallback(nullptr, false);
    EXPECT_EQ(OrvaneEngine::UnhandledExceptionHandler::Calls(), 1);
    EXPECT_EQ(ExceptionEntries(), 1);
    // The common classes and the wrapper table are both filled, so an exception in the catcher
    // does not cut the awake short.
    EXPECT_NE(manager.GetCommonClasses().component, nullptr);
    EXPECT_NE(manager.WrapperClassForClassID(ClassIDs::Component), nullptr);
}

// ---- ClassID and wrapper-class tables ----

TEST_F(ScriptingManagerTest, TablesAreEmptyUntilTheAwake)
{
    ScriptingManager& manager = CreateManager();
    // Before the awake a lookup gives the same answer as for an unknown class: null in one
    // direction and -1 in the other.
    EXPECT_EQ(manager.WrapperClassForClassID(ClassIDs::Component), nullptr);
    EXPECT_EQ(manager.ClassIDForScriptClass(EngineScriptClass("Component")), -1);
    EXPECT_EQ(manager.GetCommonClasses().component, nullptr);
}

TEST_F(ScriptingManagerTest, EachEngineClassGetsItsTwinOrItsNearestBasesTwin)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    // The two directions are not always inverse. MeshRenderer has no twin, so it gets Renderer's
    // wrapper, and that wrapper leads back to Renderer rather than MeshRenderer.
    struct Case {
        ClassID classID;
        const char* wrapperName;  // in "OrvaneEngine"; null: no wrapper class
        ClassID reverse;          // ClassIDForScriptClass of the wrapper class
    };
    const Case cases[] = {
        {ClassIDs::Object, "Object", ClassIDs::Object},
        {ClassIDs::Component, "Component", ClassIDs::Component},
        {ClassIDs::Renderer, "Renderer", ClassIDs::Renderer},
        // No twin of its own: the base's wrapper, which maps back to the base.
        {ClassIDs::MeshRenderer, "Renderer", ClassIDs::Renderer},
        {ClassIDs::Transform, "Component", ClassIDs::Component},
        {ClassIDs::ScriptBehaviour, "ScriptBehaviour", ClassIDs::ScriptBehaviour},
        // Script "Camera" is no engine-object class: Camera gets Behaviour's.
        {ClassIDs::Camera, "Behaviour", ClassIDs::Behaviour},
        // Nothing between GameObject and Object has a twin.
        {ClassIDs::GameObject, nullptr, -1},
        {ClassIDs::TimeManager, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::GetClassNameByID(c.classID));
        ScriptClass* wrapper = manager.WrapperClassForClassID(c.classID);
        // Object has a twin of its own, yet it is not handed down: GameObject and TimeManager get
        // null, not Object's wrapper.
        if (c.wrapperName == nullptr)
        {
            EXPECT_EQ(wrapper, nullptr);
            continue;
        }
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper, EngineScriptClass(c.wrapperName));
        EXPECT_EQ(manager.ClassIDForScriptClass(wrapper), c.reverse);
    }
    ScriptClass* audioSource = ScriptClassOf("OrvaneEngine.dll", "OrvaneEngine.Audio", "AudioSource");
    EXPECT_EQ(manager.WrapperClassForClassID(ClassIDs::AudioSource), audioSource);
    EXPECT_EQ(manager.ClassIDForScriptClass(audioSource), ClassIDs::AudioSource);
}

TEST_F(ScriptingManagerTest, ClassesThatAreNoEngineTwinMapToMinusOne)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    // Four different reasons for -1: a game script derived from a wrapper, a class with an engine
    // name in a foreign namespace, an engine-namespace class that is no wrapper, and a null
    // pointer.
    for (ScriptClass* klass : {ScriptClassOf("GameScripts.dll", "Racing", "CarEngine"),
                               ScriptClassOf("GameScripts.dll", "Racing", "Transform"), EngineScriptClass("Camera"),
                               static_cast<ScriptClass*>(nullptr)})
        EXPECT_EQ(manager.ClassIDForScriptClass(klass), -1);
}

TEST_F(ScriptingManagerTest, TableCoversEveryRegisteredClassAndRejectsOtherIds)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    LabeledArray<ClassID> all{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(ClassIDs::Object, all, false);
    ASSERT_FALSE(all.empty());
    // The highest registered ID marks the upper end, so the loop below can probe the first ID past
    // it.
    const ClassID highest = *std::max_element(all.begin(), all.end());
    for (ClassID classID : all)
        EXPECT_EQ(manager.WrapperClassForClassID(classID) == nullptr,
                  !Object::IsDerivedFrom(classID, ClassIDs::Component) && classID != ClassIDs::Object)
            << classID;
    // One past the highest ID, far past it, and negative: the lookup has to check both ends of its
    // range before it uses the ID as a position.
    for (ClassID outside : {highest + 1, ClassID{100000}, ClassID{-1}, ClassID{-100}})
        EXPECT_EQ(manager.WrapperClassForClassID(outside), nullptr) << outside;
}

TEST_F(ScriptingManagerTest, WrapperObjectsAreMadeOfTheTableClass)
{
    ConsoleCapture capture;
    ScriptingManager& manager = CreateAwakeManager();
    // Takes no manager argument, so the class comes from the awake manager created above.
    // MeshRenderer has no twin and the object is made of Renderer's class.
    ScriptObject* wrapper = ScriptApi::NewWrapperForClassID(ClassIDs::MeshRenderer);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(wrapper), EngineScriptClass("Renderer"));

    // A null class gives a null object, so the result of a failed class lookup can be passed
    // straight in.
    EXPECT_EQ(ScriptingManager::NewObjectOfClass(nullptr), nullptr);
    ScriptObject* object = ScriptingManager::NewObjectOfClass(manager.GetCommonClasses().component);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(object), EngineScriptClass("Component"));
}

// ---- Script caches ----

// Two classes whose keys collide keep separate caches; each entry leaves when
// the map holds the cache's last reference.
TEST_F(ScriptingManagerTest, ScriptCachesOfCollidingKeysStaySeparate)
{
    ScriptingManager& manager = CreateManager();
    constexpr uint32_t kKey = 0xC0111DE5u;
    ScriptClass* carEngine = ScriptClassOf("GameScripts.dll", "Racing", "CarEngine");
    ScriptClass* transform = ScriptClassOf("GameScripts.dll", "Racing", "Transform");
    // A new cache starts with one reference, held by its creator. Registration adds one for the
    // map, which is why the count reads 2 further down.
    auto* first = new ScriptAssetCache(carEngine, kKey);
    auto* second = new ScriptAssetCache(transform, kKey);

    manager.RegisterScriptCache(first);
    // The key matches but the class does not. A lookup that trusted the key alone would return the
    // CarEngine cache for Transform.
    EXPECT_EQ(manager.FindScriptCache(kKey, transform), nullptr);
    manager.RegisterScriptCache(second);
    EXPECT_EQ(manager.FindScriptCache(kKey, carEngine), first);
    EXPECT_EQ(manager.FindScriptCache(kKey, transform), second);
    EXPECT_EQ(manager.FindScriptCache(kKey + 1, carEngine), nullptr);

    // A second registration of an equal key and class keeps the first cache.
    auto* duplicate = new ScriptAssetCache(carEngine, kKey);
    manager.RegisterScriptCache(duplicate);
    EXPECT_EQ(manager.FindScriptCache(kKey, carEngine), first);
    // The map took no reference to the rejected cache, so the creator still holds the only one and
    // has to drop it. RemoveReference returns true because it was the last.
    EXPECT_EQ(duplicate->GetReferenceCount(), 1);
    EXPECT_TRUE(duplicate->RemoveReference());

    // Still held by its creator: the entry stays.
    EXPECT_EQ(first->GetReferenceCount(), 2);
    // With a count of 2 somebody besides the map still uses the cache, so the release leaves the
    // entry in place.
    manager.ReleaseScriptCache(kKey, carEngine);
    EXPECT_EQ(manager.FindScriptCache(kKey, carEngine), first);

    // The count falls from 2 to 1 and only the map's reference is left, so false comes back and
    // the next release can remove the entry.
    EXPECT_FALSE(first->RemoveReference());
    manager.ReleaseScriptCache(kKey, carEngine);
    EXPECT_EQ(manager.FindScriptCache(kKey, carEngine), nullptr);
    // Removing one entry must leave the other one under the same key alone.
    EXPECT_EQ(manager.FindScriptCache(kKey, transform), second);

    EXPECT_FALSE(second->RemoveReference());
    manager.ReleaseScriptCache(kKey, transform);
    EXPECT_EQ(manager.FindScriptCache(kKey, transform), nullptr);
}

// ---- Serialization ----

class OffsetIDs : public GenerateIDFunctor {
public:
    // Shifts each ID by 100 so that a remapped reference is easy to recognise, and notes the IDs
    // in the order of the visits. The second parameter is not used.
    InstanceID GenerateInstanceID(InstanceID id, int32_t) override
    {
        seen.push_back(id);
        return id + 100;
    }
    std::vector<InstanceID> seen;
};

// Builds the list with the same allocator label that the manager's names use, so the two can be
// compared directly.
ScriptingManager::AssemblyNames Names(std::initializer_list<const char*> names)
{
    ScriptingManager::AssemblyNames out{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    for (const char* name : names)
        out.emplace_back(name);
    return out;
}

TEST_F(ScriptingManagerTest, ScriptsAndAssemblyNamesRoundTrip)
{
    ScriptingManager& source = CreateManager({"OrvaneEngine.dll", "", "GameScripts.dll"});
    // Added out of order on purpose: the set is sorted by instance ID, so 12, 4, 8 comes back as
    // 4, 8, 12. The assembly names keep their given order instead.
    for (InstanceID id : {12, 4, 8})
        source.RegisterScriptAsset(PPtr<ScriptAsset>(id));
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(source, bytes, 0);

    ScriptingManager& target = CreateManager({"Stale.dll"});
    // The target starts with a script and a name that are not in the data. Reading must replace
    // both, not merge them.
    target.RegisterScriptAsset(PPtr<ScriptAsset>(40));
    ReadObjectFromBytes(target, bytes, 0);

    std::vector<InstanceID> ids;
    for (const PPtr<ScriptAsset>& script : target.GetScripts())
        ids.push_back(script.GetInstanceID());
    EXPECT_EQ(ids, (std::vector<InstanceID>{4, 8, 12}));
    EXPECT_EQ(target.GetAssemblyNames(), Names({"OrvaneEngine.dll", "", "GameScripts.dll"}));
}

TEST_F(ScriptingManagerTest, ReadingTheSameScriptTwiceKeepsOneEntry)
{
    ScriptingManager& source = CreateManager({"OrvaneEngine.dll"});
    source.RegisterScriptAsset(PPtr<ScriptAsset>(4));
    source.RegisterScriptAsset(PPtr<ScriptAsset>(6));
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(source, bytes, 0);
    // count, (4, 0), (6, 0): make the second reference name the first script.
    int32_t second = 0;
    ASSERT_GE(bytes.size(), 20u);
    // The count takes 4 bytes and a reference 8, so the second reference begins at 4 + 8 = 12, and
    // two of them need at least 20 bytes.
    std::memcpy(&second, bytes.data() + 12, 4);
    // Guards the patch below: if the layout ever changes, the test stops here instead of
    // overwriting some other field.
    ASSERT_EQ(second, 6);
    const int32_t first = 4;
    std::memcpy(bytes.data() + 12, &first, 4);

    ScriptingManager& target = CreateManager({});
    ReadObjectFromBytes(target, bytes, 0);
    // The stored count still says 2, but both entries name script 4 and the set keeps one.
    ASSERT_EQ(target.GetScripts().size(), 1u);
    EXPECT_EQ(target.GetScripts().begin()->GetInstanceID(), 4);
    // The names follow the scripts in the data. They arrive intact only if the reader consumed
    // both references, including the one it dropped.
    EXPECT_EQ(target.GetAssemblyNames(), Names({"OrvaneEngine.dll"}));
}

TEST_F(ScriptingManagerTest, RemapVisitsEveryScript)
{
    ScriptingManager& manager = CreateManager();
    for (InstanceID id : {2, 4, 6})
        manager.RegisterScriptAsset(PPtr<ScriptAsset>(id));
    OffsetIDs functor;
    ReferenceRemapTransfer remap(0, true);
    // The transfer works through a pointer to the functor, which must be set before the references
    // are visited and stay alive until that is done.
    remap.SetGenerateIDFunctor(&functor);
    manager.TransferReferences(remap);

    EXPECT_EQ(functor.seen, (std::vector<InstanceID>{2, 4, 6}));
    std::vector<InstanceID> ids;
    for (const PPtr<ScriptAsset>& script : manager.GetScripts())
        ids.push_back(script.GetInstanceID());
    // The IDs are the sort key of the set, so they cannot just be changed in place; afterwards the
    // set must hold the new IDs, in order, and none of the old ones.
    EXPECT_EQ(ids, (std::vector<InstanceID>{102, 104, 106}));
}

TEST_F(ScriptingManagerTest, TypeTreeDescribesTheScriptSetAndTheNames)
{
    ScriptingManager& manager = CreateManager();
    TypeTree tree;
    BuildTypeTree(manager, tree, 0);
    struct Case {
        const char* path;
        const char* type;
    };
    // A set is described like a vector, as an Array node with a data child, and a reference as two
    // integers. These names and types describe the stored form, so a change here means a change of
    // the data.
    const Case cases[] = {
        {"m_Scripts", "set"},
        {"m_Scripts.Array", "Array"},
        {"m_Scripts.Array.data", "PPtr<ScriptAsset>"},
        {"m_Scripts.Array.data.m_FileID", "int"},
        {"m_Scripts.Array.data.m_PathID", "int"},
        {"m_AssemblyNames", "vector"},
        {"m_AssemblyNames.Array.data", "string"},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeChild(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
    }
    // Exactly two fields, scripts before names. The byte offsets in the duplicate test rest on the
    // same order, with the script count at the very start.
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_Scripts");
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_AssemblyNames");
}

}  // namespace
