/*
 * Checks how script classes are turned into method caches and script assets: which lifecycle and
 * message methods are accepted, what is logged for the rest, and how caches are shared, released
 * and looked up. Small structs play the game scripts; they are registered with the script runtime
 * and then fetched by name. The fixture brings up the object runtime, message registry and
 * scripting manager before each test, because caches and assets are found through that manager.
 * Cache tests build a cache, retain it, inspect its entries and release it, after which the
 * manager's own map lets go of it too.
 */
#include "Runtime/scripthost/ScriptAssetCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "core/objects/ObjectTestSupport.h"

// Engine wrapper classes the checks compare against, and game scripts with
// well and badly shaped lifecycle and message methods.
namespace OrvaneEngine {
// These wrappers are empty because only their place in the hierarchy matters: the parameter checks
// ask how a declared type relates to the expected one. Changing a base here can turn an accepted
// script method into a rejected one.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class ScriptableObject : public Object {};
class Texture : public Object {};
class RenderTexture : public Texture {};
class Material : public Object {};
class Collider : public Component {};
class Rigidbody : public Component {};
class Collision : public ScriptObject {};
class BitStream : public ScriptObject {};
class RPC : public System::Attribute {};
}  // namespace OrvaneEngine

namespace Racing {
using OrvaneEngine::ScriptBehaviour;
using Enumerator = System::Collections::IEnumerator;
// The enumerator return type makes Update a coroutine, which is refused, while the same return
// type on Start just below is accepted.
struct Foo : ScriptBehaviour { Enumerator* Update() { return nullptr; } };
struct CoroutineStart : ScriptBehaviour { Enumerator* Start() { return nullptr; } };
struct AwakeWithArgument : ScriptBehaviour { void Awake(int32_t) {} };
struct StartWithArgument : ScriptBehaviour { void Start(int32_t) {} };
struct ImageOneParameter : ScriptBehaviour { void OnRenderImage(OrvaneEngine::RenderTexture*) {} };
struct ImageWrongType : ScriptBehaviour {
    void OnRenderImage(OrvaneEngine::Material*, OrvaneEngine::RenderTexture*) {}
};
// Texture is a base of RenderTexture, so a render texture can be passed to this method and the
// shape is accepted. Material above is unrelated to RenderTexture and is refused.
struct ImageBaseType : ScriptBehaviour {
    void OnRenderImage(OrvaneEngine::Texture*, OrvaneEngine::RenderTexture*) {}
};
struct NetworkOneParameter : ScriptBehaviour { void OnSerializeNetworkView(OrvaneEngine::BitStream*) {} };
struct NetworkThreeParameters : ScriptBehaviour {
    void OnSerializeNetworkView(OrvaneEngine::BitStream*, int32_t, int32_t) {}
};
struct TriggerCollider : ScriptBehaviour { void OnTriggerEnter(OrvaneEngine::Collider*) {} };
// Component is a base of Collider, so this parameter is accepted. Rigidbody in the next struct
// also derives from Component but is only a sibling of Collider, so it is refused.
struct TriggerComponent : ScriptBehaviour { void OnTriggerEnter(OrvaneEngine::Component*) {} };
struct TriggerBody : ScriptBehaviour { void OnTriggerEnter(OrvaneEngine::Rigidbody*) {} };
struct TriggerTwo : ScriptBehaviour { void OnTriggerEnter(OrvaneEngine::Collider*, OrvaneEngine::Collider*) {} };
// The root object type is wide enough to receive a Collision, so this is accepted; the integer in
// the next struct is not.
struct CollisionObject : ScriptBehaviour { void OnCollisionEnter(System::Object*) {} };
struct CollisionInt : ScriptBehaviour { void OnCollisionEnter(int32_t) {} };
struct Base : ScriptBehaviour { void Update() {} };
// The derived Update(int32_t) hides the valid Base::Update(). The shape test expects an error and
// no entry for Derived, so a badly shaped override must not fall back to the base method.
struct Derived : Base { void Update(int32_t) {} };
struct Good : ScriptBehaviour {
    void Update() {}
    void Awake() {}
    void OnDestroy() {}
    // Not a lifecycle name. It matters only through the RPC attribute given to it at registration,
    // which the remote procedure test relies on.
    void Networked() {}
};
// Nothing in the struct itself is abstract. The class flags in its registration are what set it
// apart, and the type test expects code -4 for it.
struct Abstract : ScriptBehaviour {};
struct Settings : OrvaneEngine::ScriptableObject {};
struct Plain : ScriptObject {};
}  // namespace Racing

// A registration gives the class, its parent and the methods to be looked up by name. A new test
// script needs both a struct and a registration, with the parent matching the inheritance that the
// parameter checks depend on.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptableObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::RenderTexture, OrvaneEngine::Texture);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Material, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Collider, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Rigidbody, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Collision, System::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::BitStream, System::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::RPC, System::Attribute);
ORVANE_SCRIPT_CLASS(Racing::Foo, OrvaneEngine::ScriptBehaviour, METHOD(Update));
ORVANE_SCRIPT_CLASS(Racing::CoroutineStart, OrvaneEngine::ScriptBehaviour, METHOD(Start));
ORVANE_SCRIPT_CLASS(Racing::AwakeWithArgument, OrvaneEngine::ScriptBehaviour, METHOD(Awake));
ORVANE_SCRIPT_CLASS(Racing::StartWithArgument, OrvaneEngine::ScriptBehaviour, METHOD(Start));
ORVANE_SCRIPT_CLASS(Racing::ImageOneParameter, OrvaneEngine::ScriptBehaviour, METHOD(OnRenderImage));
ORVANE_SCRIPT_CLASS(Racing::ImageWrongType, OrvaneEngine::ScriptBehaviour, METHOD(OnRenderImage));
ORVANE_SCRIPT_CLASS(Racing::ImageBaseType, OrvaneEngine::ScriptBehaviour, METHOD(OnRenderImage));
ORVANE_SCRIPT_CLASS(Racing::NetworkOneParameter, OrvaneEngine::ScriptBehaviour, METHOD(OnSerializeNetworkView));
ORVANE_SCRIPT_CLASS(Racing::NetworkThreeParameters, OrvaneEngine::ScriptBehaviour, METHOD(OnSerializeNetworkView));
ORVANE_SCRIPT_CLASS(Racing::TriggerCollider, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter));
ORVANE_SCRIPT_CLASS(Racing::TriggerComponent, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter));
ORVANE_SCRIPT_CLASS(Racing::TriggerBody, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter));
ORVANE_SCRIPT_CLASS(Racing::TriggerTwo, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter));
ORVANE_SCRIPT_CLASS(Racing::CollisionObject, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter));
ORVANE_SCRIPT_CLASS(Racing::CollisionInt, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter));
ORVANE_SCRIPT_CLASS(Racing::Base, OrvaneEngine::ScriptBehaviour, METHOD(Update));
ORVANE_SCRIPT_CLASS(Racing::Derived, Racing::Base, METHOD(Update));
// Only Networked carries the RPC attribute, so it is the one name the callback test expects; the
// other three serve as ordinary methods that must not be reported.
ORVANE_SCRIPT_CLASS(Racing::Good, OrvaneEngine::ScriptBehaviour, METHOD(Update), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(Networked, OrvaneEngine::RPC));
ORVANE_SCRIPT_CLASS(Racing::Abstract, OrvaneEngine::ScriptBehaviour, CLASS_FLAGS(0x80));
ORVANE_SCRIPT_CLASS(Racing::Settings, OrvaneEngine::ScriptableObject);
ORVANE_SCRIPT_CLASS(Racing::Plain, System::Object);

namespace {

// Searches only the Racing namespace of GameScripts.dll, so tests pass bare class names and cannot
// reach the engine wrapper classes through it.
ScriptClass* GameClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", name);
}

// Gives each test a scripting manager that knows both assemblies, plus a helper that builds a
// cache and collects its log output. The test framework creates a new fixture object and runs
// SetUp for each test.
class ScriptAssetCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The object runtime comes first because the manager below is itself an engine object
        // created by class id.
        StartObjectRuntime();
        CreateMessageRegistry();
        // Message names are turned into indices through this registry, so it must be filled before
        // MessageIndex is used.
        BuildMessageRegistry();
        ScriptApi::CurrentDomain();
        manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        // Assembly names include the extension. Later checks use the same spelling, and a script
        // lookup for plain "GameScripts" is expected to find nothing.
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
    }

    // Builds (and keeps) the class's cache with what it logged.
    ScriptAssetCache* Build(const char* className, std::string& logged)
    {
        // The capture has to exist before the build, since shape errors are logged while the
        // methods are being examined. The text is read before the capture goes out of scope.
        ConsoleCapture capture;
        ScriptAssetCache* cache = ScriptAssetCache::Build(GameClass(className), false, nullptr);
        // Takes the reference that the caller then owns, so each use of this helper must be paired
        // with a Release.
        ScriptAssetCache::Retain(cache);
        logged = ConsoleCapture::Text();
        return cache;
    }

    ScriptingManager* manager = nullptr;
};

// Gives the registry index that GetMessageMethod expects. Messages such as OnTriggerEnter are
// addressed this way, while lifecycle methods use the fixed constants of the cache.
int32_t MessageIndex(const char* name)
{
    return MessageRegistryInstance()->FindMessageIndex(name);
}

// ---- Shape checks ----

struct ShapeCase {
    // Selects the class to build and also labels the trace, so a failing row can be told apart
    // from the others.
    const char* className;
    int32_t entry;  // fixed index, or -1 with a message name
    const char* messageName;
    // True when the entry must hold a method, false when it must be null. A refused method is
    // never stored, so callers only need a null check.
    bool usable;
    std::vector<const char*> errors;  // each expected exactly once unless listed twice
};

TEST_F(ScriptAssetCacheTest, LifecycleAndMessageMethodsAreCheckedAgainstTheirShapes)
{
    // Each row pairs one script class with the entry its method would fill and the exact text
    // logged on refusal. StartWithArgument lists the same text twice, so two log entries are
    // expected for that single method. OnSerializeNetworkView is accepted with one parameter and
    // refused with three.
    const std::vector<ShapeCase> cases = {
        {"Foo", ScriptAssetCache::kUpdate, nullptr, false, {"Script error (Foo): Update() can not be a coroutine."}},
        {"CoroutineStart", ScriptAssetCache::kCoroutineStart, nullptr, true, {}},
        {"AwakeWithArgument", ScriptAssetCache::kAwake, nullptr, false,
         {"Script error (AwakeWithArgument): Awake() can not take parameters."}},
        {"StartWithArgument", ScriptAssetCache::kCoroutineStart, nullptr, false,
         {"Script error (StartWithArgument): Start() can not take parameters.",
          "Script error (StartWithArgument): Start() can not take parameters."}},
        {"ImageOneParameter", ScriptAssetCache::kOnRenderImage, nullptr, false,
         {"Script error (ImageOneParameter): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
          "The function will be ignored."}},
        {"ImageWrongType", ScriptAssetCache::kOnRenderImage, nullptr, false,
         {"Script error(ImageWrongType): OnRenderImage.\nThe function parameters have to be of type: RenderTexture "
          "and RenderTexture.\nThe function will be ignored."}},
        {"ImageBaseType", ScriptAssetCache::kOnRenderImage, nullptr, true, {}},
        {"NetworkOneParameter", ScriptAssetCache::kOnSerializeNetworkView, nullptr, true, {}},
        {"NetworkThreeParameters", ScriptAssetCache::kOnSerializeNetworkView, nullptr, false,
         {"Script error (NetworkThreeParameters): OnSerializeNetworkView.\nThe function must have exactly 2 "
          "parameters.\nThe function will be ignored."}},
        {"TriggerCollider", -1, "OnTriggerEnter", true, {}},
        {"TriggerComponent", -1, "OnTriggerEnter", true, {}},
        {"TriggerBody", -1, "OnTriggerEnter", false,
         {"Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider\n"
          "The message will be ignored."}},
        {"TriggerTwo", -1, "OnTriggerEnter", false,
         {"Script error: OnTriggerEnter\nThe message must have 0 or 1 parameters.\nThe message will be ignored."}},
        {"CollisionObject", -1, "OnCollisionEnter", true, {}},
        {"CollisionInt", -1, "OnCollisionEnter", false,
         {"Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\n"
          "The message will be ignored."}},
        {"Derived", ScriptAssetCache::kUpdate, nullptr, false,
         {"Script error (Derived): Update() can not take parameters."}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.className);
        std::string logged;
        ScriptAssetCache* cache = Build(c.className, logged);
        // A badly shaped method costs the class only that entry; the class itself still counts as
        // a valid script of type 0.
        ASSERT_EQ(cache->GetScriptType(), 0);
        // Rows with entry -1 go through the message registry, the others straight to the fixed
        // slot.
        ScriptMethod* method = c.entry >= 0 ? cache->GetMethod(c.entry) : cache->GetMessageMethod(MessageIndex(c.messageName));
        EXPECT_EQ(method != nullptr, c.usable);
        if (c.usable) {
            // The slot and the lookup by name must lead to the same method. For a fixed slot the
            // name is read from the method itself, as the row carries none.
            EXPECT_EQ(method, cache->FindMethodByName(c.entry >= 0 ? ScriptApi::MethodName(method) : c.messageName));
        }
        // Each listed error appears as often as it is listed, and nothing else is reported.
        for (const char* error : c.errors) {
            size_t seen = 0;
            // Restarting one character past each hit counts repeated messages, which a single find
            // would miss.
            for (size_t at = logged.find(error); at != std::string::npos; at = logged.find(error, at + 1))
                ++seen;
            EXPECT_EQ(seen, static_cast<size_t>(std::count(c.errors.begin(), c.errors.end(), error))) << logged;
        }
        // Catches errors the row did not list. The search text stops before the colon or bracket,
        // so it matches "Script error:", "Script error (" and "Script error(" alike, and each
        // listed message contains it once. StartWithArgument therefore has to give exactly 2.
        size_t loggedEntries = 0;
        for (size_t at = logged.find("Script error"); at != std::string::npos; at = logged.find("Script error", at + 1))
            ++loggedEntries;
        EXPECT_EQ(loggedEntries, c.errors.size()) << logged;
        if (!c.errors.empty()) {
            // Errors must also name their source. This is text expected in the log and differs
            // from the directory of the header included above.
            EXPECT_NE(logged.find("Runtime/Scripting/ScriptAssetCache"), std::string::npos);
        }
        // Releasing inside the loop keeps one row's cache from outliving its checks.
        ScriptAssetCache::Release(cache);
    }
}

// A Start that returns an enumerator must fill the coroutine slot and leave the plain one null, so
// a caller that looks at both slots finds it only once. Nothing may be logged, because this shape
// is valid.
TEST_F(ScriptAssetCacheTest, CoroutineStartIsServedByItsCoroutineEntryOnly)
{
    std::string logged;
    ScriptAssetCache* cache = Build("CoroutineStart", logged);
    EXPECT_EQ(cache->GetMethod(ScriptAssetCache::kStart), nullptr);
    EXPECT_NE(cache->GetMethod(ScriptAssetCache::kCoroutineStart), nullptr);
    EXPECT_TRUE(logged.empty()) << logged;
    ScriptAssetCache::Release(cache);
}

// Code 0 is a ScriptBehaviour class and 1 a ScriptableObject class; negative codes give the reason
// a class cannot be used. Even a null class yields a cache object that can be queried, retained
// and released.
TEST_F(ScriptAssetCacheTest, ClassesThatCannotBeScriptsGetTheirCodeAndNoEntries)
{
    struct Case {
        ScriptClass* klass;
        int32_t code;
        const char* fullName;
        const char* warning;
    };
    const Case cases[] = {
        {GameClass("Good"), 0, "Racing.Good", ""},
        {GameClass("Settings"), 1, "Racing.Settings", ""},
        {GameClass("Plain"), -2, "Racing.Plain",
         "The class named 'Racing.Plain' is not derived from ScriptBehaviour or ScriptableObject!"},
        {GameClass("Abstract"), -4, "Racing.Abstract",
         "The class named 'Racing.Abstract' is abstract. The script class can't be abstract!"},
        {nullptr, -7, "", "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        ScriptAssetCache* cache = ScriptAssetCache::Build(c.klass, false, nullptr);
        ScriptAssetCache::Retain(cache);
        EXPECT_EQ(cache->GetScriptType(), c.code);
        // Validity is simply the sign of the code: 0 and 1 pass, while -2, -4 and -7 fail.
        EXPECT_EQ(IsValidScriptType(c.code), c.code >= 0);
        EXPECT_EQ(ScriptTypeErrorMessage(c.code, c.fullName), c.warning);
        if (c.code < 0) {
            EXPECT_EQ(cache->GetMethod(ScriptAssetCache::kUpdate), nullptr);
        }
        ScriptAssetCache::Release(cache);
    }
    // No class above produces -6, so its message is checked directly.
    EXPECT_EQ(ScriptTypeErrorMessage(-6, ""), "The class named 'Unknown' is generic. Generic ScriptBehaviours are not supported!");
    EXPECT_EQ(ScriptClassKey(nullptr), "ClassNotFound");
    // The key joins assembly, namespace and class name with colons, so classes of the same name in
    // different assemblies or namespaces get different keys. A null class gets a fixed word
    // instead.
    EXPECT_EQ(ScriptClassKey(GameClass("Good")), "GameScripts.dll:Racing:Good");
}

// ---- Sharing and owners ----

TEST_F(ScriptAssetCacheTest, OneCacheIsSharedPerClassAndLeavesTheManagerWithItsLastHolder)
{
    ScriptClass* good = GameClass("Good");
    ScriptAssetCache* first = ScriptAssetCache::Build(good, false, nullptr);
    ScriptAssetCache::Retain(first);
    // The second build for the same class must return the existing cache. Build adds no reference
    // for its caller, which is why each result is retained separately: one for the map plus two
    // retains makes 3.
    ScriptAssetCache* second = ScriptAssetCache::Build(good, false, nullptr);
    ScriptAssetCache::Retain(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ScriptAssetCache::RefCount(first), 3);  // the manager's map and two holders
    EXPECT_NE(first->GetMethod(ScriptAssetCache::kUpdate), nullptr);
    EXPECT_NE(first->GetMethod(ScriptAssetCache::kOnDestroy), nullptr);
    // Good declares no LateUpdate, so the slot stays null.
    EXPECT_EQ(first->GetMethod(ScriptAssetCache::kLateUpdate), nullptr);

    // The key is read now because the cache may no longer be touched after its last release.
    const uint32_t key = first->GetKey();
    ScriptAssetCache::Release(second);
    // One holder is left, so the count is 2 and the manager must still find the cache. The next
    // release leaves only the map's reference, which is the signal to drop the entry.
    EXPECT_EQ(manager->FindScriptCache(key, good), first);
    ScriptAssetCache::Release(first);  // the map drops it with its last holder
    EXPECT_EQ(manager->FindScriptCache(key, good), nullptr);
}

TEST_F(ScriptAssetCacheTest, RemoteProcedureMethodsAreReportedWhenACallbackIsSet)
{
    // The callback lambda captures nothing, so the list it fills must have static storage. It is
    // cleared because a static keeps its contents if the test runs again in the same process.
    static std::vector<std::string> reported;
    reported.clear();
    // Must be set before the build, since the names are reported while the class is examined.
    SetRPCRegistrationCallback([](const char* name) { reported.emplace_back(name); });
    ScriptAssetCache* cache = ScriptAssetCache::Build(GameClass("Good"), false, nullptr);
    ScriptAssetCache::Retain(cache);
    EXPECT_EQ(reported, std::vector<std::string>{"Networked"});
    ScriptAssetCache::Release(cache);
    // The callback is not part of the fixture, so it is reset here; otherwise builds in later
    // tests would keep adding to this list.
    SetRPCRegistrationCallback(nullptr);
}

// ---- Script assets ----

TEST_F(ScriptAssetCacheTest, RunTimeScriptResolvesItsClassAndIsFoundByTheManager)
{
    ScriptClass* good = GameClass("Good");
    ScriptAsset* script = CreateScriptAssetForClass(good);
    // A fatal check, because the following lines dereference the script.
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetClass(), good);
    EXPECT_EQ(script->GetScriptType(), 0);
    EXPECT_EQ(script->GetScriptClassName(), "Good");
    EXPECT_EQ(script->GetFullClassName(), "Racing.Good");
    EXPECT_EQ(script->GetAssemblyName(), "GameScripts.dll");
    EXPECT_EQ(script->GetPropertiesHash(), 0u);

    // The same script must be reachable by class, by bare class name and by the full set of names.
    // A null class finds nothing.
    EXPECT_EQ(manager->FindScriptAssetByClass(good), script);
    EXPECT_EQ(manager->FindScriptAssetByClass(nullptr), nullptr);
    EXPECT_EQ(manager->FindScriptAssetByClassName("Good"), script);
    EXPECT_EQ(manager->FindScriptAsset("Good", "Racing", "GameScripts.dll"), script);
    EXPECT_EQ(manager->FindScriptAsset("Good", "Racing", "GameScripts"), nullptr);

    // A destroyed script is dropped from the set by the next lookup.
    const InstanceID id = script->GetInstanceID();
    // The id was saved beforehand because the script cannot be read once it is freed.
    DestroyObjectAndFree(script);
    EXPECT_EQ(manager->FindScriptAssetByClassName("Good"), nullptr);
    // This has to follow the failed lookup, which is what removes the stale entry; destroying the
    // script does not do so by itself.
    EXPECT_EQ(manager->GetScripts().count(PPtr<ScriptAsset>(id)), 0u);
}

// Writes a script to bytes, reads them into a second object and checks what survives: the names
// and execution order do, the source text does not. The class is not restored by reading but found
// again from the names.
TEST_F(ScriptAssetCacheTest, ScriptSerializesItsNamesButNotItsText)
{
    ScriptAsset* script = static_cast<ScriptAsset*>(
        Object::CreateByClassID(ClassIDs::ScriptAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    script->Init("source text", "Good", "Racing", "GameScripts.dll", false);
    script->SetExecutionOrder(-5);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*script, bytes, 0);

    ScriptAsset* copy = static_cast<ScriptAsset*>(
        Object::CreateByClassID(ClassIDs::ScriptAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetExecutionOrder(), -5);
    EXPECT_EQ(copy->GetFullClassName(), "Racing.Good");
    EXPECT_EQ(copy->GetAssemblyName(), "GameScripts.dll");
    EXPECT_TRUE(copy->GetScriptText().empty());
    EXPECT_EQ(copy->GetClass(), nullptr);  // resolved at awake
    // Awake with 2 must leave the class unresolved, while awake with 0 resolves it, so the
    // argument decides whether the lookup happens.
    copy->OnAwake(2);
    EXPECT_EQ(copy->GetClass(), nullptr);
    copy->OnAwake(0);
    // The result is the same class pointer that a direct lookup gives, showing that the three
    // stored names are enough to find it.
    EXPECT_EQ(copy->GetClass(), GameClass("Good"));

    TypeTree tree;
    BuildTypeTree(*script, tree, 0);
    EXPECT_EQ(tree.m_Version, 4);
    // Each field is reduced to its name and flags, so a change in order, spelling or flags shows
    // up in one comparison.
    std::vector<std::pair<std::string, int>> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.emplace_back(child.m_Name.c_str(), child.m_MetaFlag);
    // Only the last six fields are compared, so fields written ahead of them do not matter. A
    // field added at the end would shift this window and fail the test. For the strings, 0x10
    // combined with 0x8000 gives the expected 0x8010.
    const std::vector<std::pair<std::string, int>> tail(fields.end() - 6, fields.end());
    // Strings also carry the align-after flag (0x8000) of every string node.
    EXPECT_EQ(tail, (std::vector<std::pair<std::string, int>>{{"m_ExecutionOrder", 0x10},
                                                               {"m_PropertiesHash", 0x10},
                                                               {"m_ClassName", 0x8010},
                                                               {"m_Namespace", 0x8010},
                                                               {"m_AssemblyName", 0x8010},
                                                               {"m_IsEditorScript", 1}}));
}

}  // namespace
