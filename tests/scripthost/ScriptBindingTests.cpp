/*
 * Exercises the native side of script bindings: turning a script wrapper into its engine object,
 * following a component to its game object, reading a native record out of a holder, and calling
 * registered bindings from script. The fixture supplies wrappers in two states, carrying just an
 * instance id or fully bound with a cached pointer, and the tests compare what lookups give in
 * each state. Failures surface as script exceptions, which RaisedBy turns into plain strings for
 * comparison.
 */
#include "Runtime/scripthost/ScriptBindingFrame.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace BindingTests {

// A script class that owns a native record through its first field.
class NativeHolder : public ScriptObject {
public:
    // Keep this the first field. PointerHolderGetRef receives a plain ScriptObject, and the holder
    // test asserts that this field sits at offset 16.
    void* m_Ptr;
};

}  // namespace BindingTests

ORVANE_SCRIPT_CLASS(BindingTests::NativeHolder, System::Object, FIELD(m_Ptr));

namespace {

// Two bindings written the way every binding body is.
void GameObjectSetName(ScriptObject* self, ScriptString* name)
{
    // Raises NullReferenceException instead of returning null, so no null check follows and
    // SetName is not reached for a dead wrapper.
    GameObject* gameObject = ScriptWrapperToObjectChecked<GameObject>(self);
    gameObject->SetName(ScriptStringToUtf8(name).c_str());
}

ScriptString* ComponentGetGameObjectName(ScriptObject* self)
{
    return ScriptApi::NewStringUtf8(ComponentGameObjectChecked(self)->GetName());
}

// Registered without a parameter list; the lookup name set_name(System.String) in the last test
// still resolves to it, through the part before the parenthesis.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::set_name", &GameObjectSetName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Component::GetGameObjectName", &ComponentGetGameObjectName);

// The fields are strings of their own, so a result stays readable after the exception is gone.
// Tests join them as nameSpace.name:message, for example "System.NullReferenceException:" when the
// message is empty.
struct Raised {
    std::string nameSpace;
    std::string name;
    std::string message;
};

// What a call raised; an empty class name when nothing was raised.
template <class Call>
Raised RaisedBy(Call&& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        ScriptClass* klass = ScriptApi::ObjectClass(error.Object());
        return {ScriptApi::ClassNamespace(klass), ScriptApi::ClassName(klass),
                ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message)};
    }
    return {};
}

class ScriptBinding : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so tests can use
    // m_WrapperClass without checking it.
    void SetUp() override
    {
        StartSceneRuntime();
        ScriptRuntime::Get();
        m_WrapperClass = ScriptApi::ClassFromName(ScriptRuntime::Get().EngineImage(), "OrvaneEngine", "Object");
        ASSERT_NE(m_WrapperClass, nullptr);
    }

    // A wrapper holding only an instance id, as before binding.
    ScriptObject* UnboundWrapper(InstanceID id)
    {
        // The cached pointer is left unset, which forces lookups on this wrapper to go through the
        // instance id.
        ScriptObject* wrapper = ScriptApi::NewObject(m_WrapperClass);
        ScriptApi::SetWrapperInstanceID(wrapper, id);
        return wrapper;
    }

    // A wrapper bound to the object: id, cached pointer, and the object's twin.
    ScriptObject* BoundWrapper(Object* object)
    {
        ScriptObject* wrapper = UnboundWrapper(object->GetInstanceID());
        ScriptApi::SetWrapperCachedPointer(wrapper, object);
        // This link runs from the object to the wrapper. Destroying the object can then clear the
        // wrapper's cached pointer, as the destroyed-object test expects.
        Object::SetScriptObject(object, wrapper);
        return wrapper;
    }

    // The one script class used for wrappers here, for game objects and transforms alike. Class
    // checks in these tests therefore depend on the native object's class, not on the wrapper's.
    ScriptClass* m_WrapperClass = nullptr;
};

}  // namespace

TEST_F(ScriptBinding, WrappersResolveByCachedPointerOrByInstanceIDWithAClassCheck)
{
    GameObject* gameObject = MakeGameObject("car", false);
    Transform* transform = gameObject->GetTransform();
    ScriptObject* idZeroWithPointer = UnboundWrapper(0);
    ScriptApi::SetWrapperCachedPointer(idZeroWithPointer, gameObject);
    // A cached pointer is trusted as it is, even for a class it is not.
    ScriptObject* boundGameObject = BoundWrapper(gameObject);

    // A null expected value has two meanings: the plain lookup returns null, and the checked
    // lookup raises.
    struct Case {
        const char* what;
        ScriptObject* wrapper;
        ClassID classID;
        Object* expected;
    };
    // The rows show the precedence of the lookup. A null wrapper or id 0 gives null even if a
    // pointer is cached, then a cached pointer wins without a class check, and otherwise the
    // object found by id must be of the requested class or derived from it. A transform therefore
    // answers to Component and Object, but not to the more derived RectTransform.
    const Case cases[] = {
        {"null wrapper", nullptr, ClassIDs::Object, nullptr},
        {"id 0 with a cached pointer", idZeroWithPointer, ClassIDs::GameObject, nullptr},
        {"cached pointer, own class", boundGameObject, ClassIDs::GameObject, gameObject},
        {"cached pointer, unrelated class", boundGameObject, ClassIDs::Transform, gameObject},
        {"by id, own class", UnboundWrapper(transform->GetInstanceID()), ClassIDs::Transform, transform},
        {"by id, base class", UnboundWrapper(transform->GetInstanceID()), ClassIDs::Component, transform},
        {"by id, root class", UnboundWrapper(transform->GetInstanceID()), ClassIDs::Object, transform},
        {"by id, unrelated class", UnboundWrapper(gameObject->GetInstanceID()), ClassIDs::Transform, nullptr},
        {"by id, derived class", UnboundWrapper(transform->GetInstanceID()), ClassIDs::RectTransform, nullptr},
        {"by id, nothing there", UnboundWrapper(-999998), ClassIDs::Object, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ScriptWrapperToObject(c.wrapper, c.classID), c.expected) << c.what;
        const Raised raised = RaisedBy([&] { ScriptWrapperToObjectChecked(c.wrapper, c.classID); });
        if (c.expected != nullptr)
            EXPECT_EQ(raised.name, "") << c.what;
        else
            EXPECT_EQ(raised.nameSpace + "." + raised.name + ":" + raised.message, "System.NullReferenceException:")
                << c.what;
    }
    // The typed forms answer the same with the class's own type.
    EXPECT_EQ(ScriptWrapperToObject<Transform>(UnboundWrapper(transform->GetInstanceID())), transform);
    EXPECT_EQ(ScriptWrapperToObjectChecked<Component>(UnboundWrapper(transform->GetInstanceID())), transform);
    EXPECT_EQ(ScriptWrapperToObject<GameObject>(UnboundWrapper(transform->GetInstanceID())), nullptr);
}

TEST_F(ScriptBinding, AnUnboundWrapperLoadsItsObjectFromItsFile)
{
    // In this manager, stored gives the class kept under an id and reads records the ids that were
    // loaded. Id 2 is asked for as Component, so the class check must accept the Transform that
    // comes back.
    InMemoryPersistentManager manager;
    manager.stored[2] = ClassIDs::Transform;
    Object* loaded = ScriptWrapperToObject<Component>(UnboundWrapper(2));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 2);
    EXPECT_EQ(loaded->GetClassID(), ClassIDs::Transform);
    EXPECT_EQ(manager.reads, std::vector<InstanceID>{2});
    // Once loaded it is found in memory.
    EXPECT_EQ(ScriptWrapperToObject<Transform>(UnboundWrapper(2)), loaded);
    EXPECT_EQ(manager.reads.size(), 1u);
    // Nothing is stored under id 4, so the unchecked lookup gives null instead of raising.
    EXPECT_EQ(ScriptWrapperToObject<Object>(UnboundWrapper(4)), nullptr);
}

TEST_F(ScriptBinding, ADestroyedObjectsWrapperRaisesAnEmptyNullReference)
{
    GameObject* gameObject = MakeGameObject("doomed", false);
    ScriptObject* wrapper = BoundWrapper(gameObject);
    ScriptObject* componentWrapper = BoundWrapper(gameObject->GetTransform());
    // Destroys the transform along with the game object, so both wrappers lose their cached
    // pointers.
    DestroyGameObject(gameObject);

    EXPECT_EQ(ScriptApi::WrapperCachedPointer(wrapper), nullptr);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(componentWrapper), nullptr);
    EXPECT_EQ(ScriptWrapperToObject<GameObject>(wrapper), nullptr);
    const Raised expected{"System", "NullReferenceException", ""};
    const Raised results[] = {
        RaisedBy([&] { ScriptWrapperToObjectChecked<GameObject>(wrapper); }),
        RaisedBy([&] { ScriptWrapperToObjectChecked<Object>(wrapper); }),
        RaisedBy([&] { ComponentGameObjectChecked(componentWrapper); }),
        RaisedBy([&] { GameObjectSetName(wrapper, ScriptApi::NewStringUtf8("x")); }),
    };
    for (const Raised& raised : results)
        EXPECT_EQ(raised.nameSpace + "." + raised.name + ":" + raised.message,
                  expected.nameSpace + "." + expected.name + ":" + expected.message);
}

TEST_F(ScriptBinding, ComponentsReachTheirGameObjectOrRaise)
{
    GameObject* gameObject = MakeGameObject("car", false);
    Transform* transform = gameObject->GetTransform();
    EXPECT_EQ(ComponentGameObjectChecked(BoundWrapper(transform)), gameObject);
    EXPECT_EQ(ComponentGameObjectChecked(UnboundWrapper(transform->GetInstanceID())), gameObject);

    auto* detached = CreateSceneObject<Transform>(ClassIDs::Transform);
    auto* linkedToNothing = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    linkedToNothing->SetGameObjectInstanceIDInternal(-999998);
    struct Case {
        const char* what;
        ScriptObject* wrapper;
        std::string raised;
    };
    // A component without a game object raises OrvaneException, while a wrapper that yields no
    // component raises NullReferenceException. The game object row needs an unbound wrapper: a
    // cached pointer would skip the class check that must reject it.
    const Case cases[] = {
        {"detached", BoundWrapper(detached), "OrvaneEngine.OrvaneException:The component is not attached to any game object!"},
        {"linked to no object", BoundWrapper(linkedToNothing),
         "OrvaneEngine.OrvaneException:The component is not attached to any game object!"},
        {"a game object", UnboundWrapper(gameObject->GetInstanceID()), "System.NullReferenceException:"},
        {"null", nullptr, "System.NullReferenceException:"},
    };
    for (const Case& c : cases)
    {
        const Raised raised = RaisedBy([&] { ComponentGameObjectChecked(c.wrapper); });
        EXPECT_EQ(raised.nameSpace + "." + raised.name + ":" + raised.message, c.raised) << c.what;
    }
}

TEST_F(ScriptBinding, AGameObjectLinkHeldAsAnIDIsStoredBackOnFirstUse)
{
    auto* gameObject = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    auto* component = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    // The component knows its game object by id alone; the first checked call below resolves the
    // id and stores the pointer.
    component->SetGameObjectInstanceIDInternal(gameObject->GetInstanceID());
    ScriptObject* wrapper = BoundWrapper(component);
    EXPECT_EQ(ComponentGameObjectChecked(wrapper), gameObject);

    // With the game object gone from the registry, only a stored pointer still finds it.
    Object::LockRegistry();
    // The registry is changed under its lock. From here a lookup by id would find nothing.
    Object::UnregisterInstanceID(gameObject);
    Object::UnlockRegistry();
    EXPECT_EQ(ComponentGameObjectChecked(wrapper), gameObject);
    // Drop the stored pointer before the delete, or the component would keep pointing at freed
    // memory. The object is already out of the registry, so it is deleted without unregistering
    // again.
    component->SetGameObjectInternal(nullptr);
    Object::DeleteWithoutUnregister(gameObject);
}

TEST_F(ScriptBinding, PointerHoldersHandOutTheirRecordOrRaise)
{
    ScriptClass* holderClass = ScriptRuntime::Get().ClassForCppType(typeid(BindingTests::NativeHolder));
    ASSERT_NE(holderClass, nullptr);
    auto* holder = static_cast<BindingTests::NativeHolder*>(ScriptApi::NewObject(holderClass));
    ASSERT_EQ(ScriptApi::FieldOffset(ScriptApi::ClassFieldByName(holderClass, "m_Ptr")), 16);

    int record = 7;
    holder->m_Ptr = &record;
    EXPECT_EQ(PointerHolderGetRef(holder), &record);
    EXPECT_EQ(PointerHolderGetRef(holder, "WWW class has already been disposed."), &record);

    holder->m_Ptr = nullptr;
    struct Case {
        ScriptObject* holder;
        const char* message;
    };
    // A null holder and a holder with a null pointer raise the same exception. The message is the
    // caller's text, or GetRef when none is given.
    const Case cases[] = {
        {holder, "GetRef"},
        {nullptr, "GetRef"},
        {holder, "WWW class has already been disposed."},
        {nullptr, "Animation Event is out of scope"},
    };
    for (const Case& c : cases)
    {
        const Raised raised = RaisedBy([&] {
            // Rows marked GetRef use the form without a message, so the text checked is the one
            // the function supplies itself.
            if (std::string(c.message) == "GetRef")
                PointerHolderGetRef(c.holder);
            else
                PointerHolderGetRef(c.holder, c.message);
        });
        EXPECT_EQ(raised.nameSpace + "." + raised.name + ":" + raised.message,
                  std::string("System.NullReferenceException:") + c.message);
    }
}

TEST_F(ScriptBinding, ScriptSideCallsReachRegisteredBindings)
{
    // Registration has to come before the first calls, because a callable looks up its function
    // when it is called and raises if the name is unknown.
    RegisterScriptCallablesWithModules();
    static ScriptCallable<void(ScriptObject*, ScriptString*)> setName("OrvaneEngine.GameObject::set_name(System.String)");
    static ScriptCallable<ScriptString*(ScriptObject*)> gameObjectName("OrvaneEngine.Component::GetGameObjectName()");

    GameObject* gameObject = MakeGameObject("car", false);
    ScriptObject* wrapper = BoundWrapper(gameObject);
    ScriptObject* transformWrapper = BoundWrapper(gameObject->GetTransform());
    setName(wrapper, ScriptApi::NewStringUtf8("truck"));
    EXPECT_STREQ(gameObject->GetName(), "truck");
    EXPECT_EQ(ScriptStringToUtf8(gameObjectName(transformWrapper)), "truck");
    // A null string argument arrives as "".
    setName(wrapper, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "");

    DestroyGameObject(gameObject);
    const Raised raised = RaisedBy([&] { setName(wrapper, ScriptApi::NewStringUtf8("gone")); });
    EXPECT_EQ(raised.name + ":" + raised.message, "NullReferenceException:");
}
