/*
 * Tests how game objects deal with messages, component lookup, repair and loading, using small
 * doubles in place of engine components. StartWithDoubles registers the doubles and builds the
 * message registry, so it must run before a test creates objects; Add then creates a component and
 * attaches it. Collider and renderer doubles keep what the message mask told them, while script
 * messages end up as text in the static list behind Received. The last group writes a component
 * list to an image file and reads a hand-built game object that refers to it by count and offset.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"
#include "tests/TemporaryFolder.h"
#include "tests/scene/GameObjectTestSupport.h"

// Small stand-ins for the components of other subsystems that react to what the
// game object code does: a collider and a renderer that follow the message
// mask, a script component with a generic message handler, a navigation agent
// that checks itself when awakened. Each is registered in place of its class.

namespace {

// ---- The doubles ----

// Follows the mask as a collider does: contact reports 2 for 0x1, else 1 for 0x2, else 0.
class ColliderDouble : public Component {
public:
    static constexpr ClassID kClassID = ClassIDs::BoxCollider;
    ColliderDouble(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnMessageMaskChanged(uint32_t mask) override
    {
        ++maskChanges;
        contactReportLevel = (mask & 0x1) != 0 ? 2 : (mask & 0x2) != 0 ? 1 : 0;
    }
    // Starts at -1, a value the mask never produces, so "not told yet" differs from level 0.
    int contactReportLevel = -1;
    // Counts notifications, not changes of level, which lets a test see that an update told
    // nobody.
    int maskChanges = 0;
};

// Copies bit 0x10 into its renderer-scene entry, when it has one.
class RendererDouble : public Component {
public:
    static constexpr ClassID kClassID = ClassIDs::MeshRenderer;
    struct SceneEntry {
        bool wantsWillRenderObject = false;
    };
    RendererDouble(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnMessageMaskChanged(uint32_t mask) override
    {
        if (sceneEntry != nullptr)
            sceneEntry->wantsWillRenderObject = (mask & 0x10) != 0;
    }
    // Not owned. It stays null for a renderer without an entry, and the mask is then ignored.
    SceneEntry* sceneEntry = nullptr;
};

// A script component: reports the mask bits of its script and answers the
// generic handler's predicate from the methods its script has.
class ScriptDouble : public Behaviour {
public:
    static constexpr ClassID kClassID = ClassIDs::ScriptBehaviour;
    ScriptDouble(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    uint32_t GetMessageMask() override { return mask; }
    // The double joins no manager, so enabling it has no effect outside the game object.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // Set freely by a test. The game object picks up a new value only when it recomputes its mask,
    // for instance in UpdateMessageMask.
    uint32_t mask = 0;
    // Message names, compared as text by ScriptHasMethod.
    std::set<std::string> methods;
};

// What reached the scripts: "<game object> <message>[ <int>]".
std::vector<std::string>& Received()
{
    // Shared by every test in the program, so a test clears it before the part it wants to
    // observe.
    static std::vector<std::string> received;
    return received;
}

// Appends a number only for int payloads: an int of 7 gives "First OnPlayerConnected 7", while a
// bool payload leaves just the object and message name.
void ScriptGenericHandler(Object* receiver, int32_t messageIndex, MessagePayload& payload)
{
    std::string entry = std::string(receiver->GetName()) + " " + MessageRegistryInstance()->GetMessageName(messageIndex);
    if (payload.type == kPayloadInt)
        entry += " " + std::to_string(payload.value.intValue);
    Received().push_back(entry);
}

bool ScriptHasMethod(Object* receiver, int32_t messageIndex)
{
    // The cast holds because this predicate is registered for ScriptBehaviour alone, and
    // StartWithDoubles makes ScriptDouble the class behind that id.
    return static_cast<ScriptDouble*>(receiver)->methods.count(MessageRegistryInstance()->GetMessageName(messageIndex)) !=
           0;
}

// Runs its own consistency check when awakened or reset, after the component's.
class NavMeshAgentDouble : public Behaviour {
public:
    static constexpr ClassID kClassID = ClassIDs::NavMeshAgent;
    NavMeshAgentDouble(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnAwake(int32_t mode) override
    {
        Behaviour::OnAwake(mode);
        CheckConsistency();
    }
    void ScriptReset() override { CheckConsistency(); }
    void CheckConsistency() override
    {
        // The base check may attach the component to its game object, which awakens it and enters
        // this method again. ownChecks can therefore rise by more than one for a single outer
        // call.
        Component::CheckConsistency();
        ++ownChecks;
    }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    int ownChecks = 0;
};

// Ties the class id of T to a factory for T, so that creating an object by that id yields the
// double. T must really derive from the class named by base, since lookups by derivation go by
// this record.
template <class T>
void DeclareDouble(ClassID base, const char* name)
{
    Object::DeclareBaseClass(base);
    Object::AddClassRecord(T::kClassID, base, name, sizeof(T), &ProduceObject<T>, false);
}

// The scene runtime with the doubles in place of their classes.
void StartWithDoubles()
{
    StartObjectRuntime(false);
    RegisterClassList();
    DeclareRecordingComponentClass();
    // The doubles are declared after the regular class list, whose classes they replace, and
    // before RegisterAllClasses works on the declarations.
    DeclareDouble<ColliderDouble>(ClassIDs::Collider, "BoxCollider");
    DeclareDouble<RendererDouble>(ClassIDs::Renderer, "MeshRenderer");
    DeclareDouble<ScriptDouble>(ClassIDs::Behaviour, "ScriptBehaviour");
    DeclareDouble<NavMeshAgentDouble>(ClassIDs::Behaviour, "NavMeshAgent");
    RegisterAllClasses();
    CreateMessageRegistry();
    // Needs the message registry created just above, and comes before the registry is built at the
    // end.
    RegisterGenericMessageHandler(ClassIDs::ScriptBehaviour, &ScriptGenericHandler, &ScriptHasMethod);
    CallClassInitCallbacks();
    BuildMessageRegistry();
}

template <class T>
T* Add(GameObject* go)
{
    // The cast to T is right only when T was registered under its own kClassID. The new component
    // goes behind the existing ones, so the order of Add calls is the order in the component list.
    T* component = CreateSceneObject<T>(T::kClassID);
    go->AddComponentInternal(component);
    return component;
}

}  // namespace

// ---- Message mask consumers ----

TEST(MessageMaskConsumers, ColliderAndRendererFollowTheScriptsMask)
{
    StartWithDoubles();
    GameObject* go = MakeGameObject("Car", false);
    auto* collider = Add<ColliderDouble>(go);
    RendererDouble::SceneEntry entry;
    auto* renderer = Add<RendererDouble>(go);
    renderer->sceneEntry = &entry;
    auto* script = Add<ScriptDouble>(go);

    struct Case {
        uint32_t scriptMask;
        int contactReportLevel;
        bool wantsWillRenderObject;
    };
    // With 0x3 both contact bits are set and the stronger level 2 wins; 0x12 reaches collider and
    // renderer at once. Each mask differs from the one before it, which matters because an
    // unchanged mask sends no notification.
    const Case cases[] = {
        {0x2, 1, false}, {0x1, 2, false}, {0x3, 2, false}, {0x10, 0, true}, {0x12, 1, true}, {0x0, 0, false},
    };
    for (const Case& c : cases)
    {
        script->mask = c.scriptMask;
        go->UpdateMessageMask();
        // The transform adds 0x8: collider classes handle "OnTransformChanged".
        EXPECT_EQ(go->GetMessageMask(), c.scriptMask | 0x8u);
        EXPECT_EQ(collider->contactReportLevel, c.contactReportLevel) << c.scriptMask;
        EXPECT_EQ(entry.wantsWillRenderObject, c.wantsWillRenderObject) << c.scriptMask;
    }

    // An unchanged mask tells nobody.
    const int changes = collider->maskChanges;
    go->UpdateMessageMask();
    EXPECT_EQ(collider->maskChanges, changes);

    // Adding and removing the script component recompute the mask.
    script->mask = 0x1;
    // Brings the collider to level 2 first, so the drop to 0 after the removal can only come from
    // the script's missing bits.
    go->UpdateMessageMask();
    go->RemoveComponentAtIndex(go->GetComponentIndex(script));
    EXPECT_EQ(collider->contactReportLevel, 0);
    // Removing the component only detached it, so the same object can be attached again and its
    // mask counts at once.
    go->AddComponentInternal(script);
    EXPECT_EQ(collider->contactReportLevel, 2);

    // A game object being destroyed keeps mask 0 and tells nobody.
    go->WillDestroyGameObject();
    go->UpdateMessageMask();
    EXPECT_EQ(go->GetMessageMask(), 0u);
    // The mask reads 0 by now, yet the collider still holds its old level, which shows that it was
    // not notified.
    EXPECT_EQ(collider->contactReportLevel, 2);
}

// ---- Script components and the generic handler ----

TEST(ScriptMessages, OnlyMessagesForScriptsReachTheGenericHandler)
{
    StartWithDoubles();
    GameObject* parent = MakeGameObject("Parent", false);
    GameObject* go = MakeGameObject("Car", false);
    Add<ScriptDouble>(go);
    // Drops what the setup above or an earlier test left in the shared list.
    Received().clear();

    go->SetLayer(3);                                      // "OnLayersChanged": engine only
    Add<RecordingComponent>(go);                          // "OnDidAddComponent": engine only
    // One call produces two entries, the message before the change and the one after it. The
    // parent has no script, so nothing is logged under its name.
    SetParentOf(go, parent);                              // the parent messages are for scripts
    MessagePayload none;
    go->SendInternalMessage(kOnTransformChanged, none);  // engine only
    go->SendInternalMessage(kOnBecameVisible, none);
    // A bool payload, so the handler adds no number to the entry.
    MessagePayload pause = MessagePayload::FromBool(true);
    go->SendInternalMessage(kOnApplicationPause, pause);

    const std::vector<std::string> expected = {
        "Car OnBeforeTransformParentChanged",
        "Car OnTransformParentChanged",
        "Car OnBecameVisible",
        "Car OnApplicationPause",
    };
    EXPECT_EQ(Received(), expected);
}

TEST(ScriptMessages, WillHandleMessageAsksTheScriptsPredicate)
{
    StartWithDoubles();
    GameObject* go = MakeGameObject("Car", false);
    auto* script = Add<ScriptDouble>(go);
    script->methods = {"OnCollisionEnter"};

    EXPECT_TRUE(go->WillHandleMessage(kOnCollisionEnter));
    EXPECT_FALSE(go->WillHandleMessage(kOnCollisionExit));
    // Messages without the script option never reach the generic handler.
    script->methods.insert("OnTransformChanged");
    // The predicate would now say yes for this name, so the false result shows that the message's
    // own options decide first.
    EXPECT_FALSE(go->WillHandleMessage(kOnTransformChanged));
}

// ---- Network connection events ----

namespace {
// The network manager's broadcast: an int payload where the message takes one.
void BroadcastConnectionEvent(const InternalMessageId& message, int32_t value)
{
    // For a message without an int parameter the value is dropped and an empty payload is sent.
    MessagePayload payload = message.parameterType == kPayloadInt ? MessagePayload::FromInt(value) : MessagePayload{};
    BroadcastToActiveGameObjects(message, payload);
}
}  // namespace

TEST(NetworkEvents, ConnectionEventsReachEveryActiveGameObjectInIdOrder)
{
    StartWithDoubles();
    GameObject* first = MakeGameObject("First", false);
    GameObject* second = MakeGameObject("Second", false);
    GameObject* sleeping = MakeGameObject("Sleeping", false, false);
    Add<ScriptDouble>(second);
    Add<ScriptDouble>(first);
    // This game object has a script but is inactive, so its name must not turn up in any result
    // below.
    Add<ScriptDouble>(sleeping);
    // Ascending instance ids: run-time ids count down, so the later game object comes first.
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID());

    struct Case {
        const InternalMessageId& message;
        bool hasInt;
    };
    const Case cases[] = {
        {kOnServerInitialized, true},      {kOnPlayerConnected, true},
        {kOnConnectedToServer, false},     {kOnPlayerDisconnected, true},
        {kOnDisconnectedFromServer, true}, {kOnFailedToConnect, true},
        {kOnFailedToConnectToMasterServer, true}, {kOnDisconnectedFromMasterServer, true},
        {kOnMasterServerEvent, true},
    };
    for (const Case& c : cases)
    {
        Received().clear();
        BroadcastConnectionEvent(c.message, 7);
        // Gives " OnPlayerConnected 7" for a message with an int and " OnConnectedToServer" for
        // one without.
        const std::string suffix = std::string(" ") + c.message.name + (c.hasInt ? " 7" : "");
        // The reverse of the order in which the two game objects were created.
        const std::vector<std::string> expected = {"Second" + suffix, "First" + suffix};
        EXPECT_EQ(Received(), expected) << c.message.name;
    }
}

// ---- Navigation agent ----

TEST(NavMeshAgentCheck, AwakeningOrResettingReattachesAnAgentItsGameObjectLost)
{
    StartWithDoubles();
    GameObject* go = MakeGameObject("Car", false);
    ConsoleCapture log;
    // Created but not attached: neither the agent nor the game object knows of the other yet.
    auto* agent = CreateSceneObject<NavMeshAgentDouble>(NavMeshAgentDouble::kClassID);

    // A detached agent is left alone.
    agent->OnAwake(0);
    // The own check still runs without a game object; only the repair has nothing to do.
    EXPECT_EQ(agent->ownChecks, 1);
    EXPECT_EQ(ConsoleCapture::Count("does not reference"), 0u);

    // Back link without a list entry: the check attaches it (awakening it again).
    agent->SetGameObjectInternal(go);
    // Only the agent's pointer to the game object is set at this point. This mismatch between the
    // two sides is what the base check detects and repairs.
    agent->OnAwake(0);
    // Index 1, because the transform takes index 0.
    EXPECT_EQ(go->GetComponentIndex(agent), 1);
    EXPECT_EQ(ConsoleCapture::Count("CheckConsistency: GameObject does not reference component NavMeshAgent. Fixing."),
              1u);

    // The entry lost again: the reset finds it.
    go->GetComponentListInternal().pop_back();
    // The agent was the last entry, so pop_back removed exactly its entry while its link to the
    // game object stayed. That is the same mismatch as before, now met through the reset.
    agent->ScriptReset();
    EXPECT_EQ(go->GetComponentIndex(agent), 1);
    // Messages add up over the life of the capture, so 2 means one more since the count above.
    EXPECT_EQ(ConsoleCapture::Count("does not reference component NavMeshAgent"), 2u);
}

// ---- Rect transforms in the repair ----

TEST(RectTransformRepair, SurvivingRectTransformTakesTheAnchoredPositionFromTheMergedTransform)
{
    StartWithDoubles();
    // Tries both list orders, since the rect transform has to survive whether it comes first or
    // second.
    for (bool rectFirst : {true, false})
    {
        auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        go->Reset();
        auto* rect = CreateSceneObject<RectTransform>(ClassIDs::RectTransform);
        auto* plain = CreateSceneObject<Transform>(ClassIDs::Transform);
        rect->SetLocalPosition(Vector3f(1, 1, 1));
        plain->SetLocalPosition(Vector3f(3, 4, 5));
        if (rectFirst)
        {
            // Raw attaching lets the list hold two transforms at once, the state that the repair
            // has to merge.
            go->AttachComponentRaw(rect);
            go->AttachComponentRaw(plain);
        }
        else
        {
            go->AttachComponentRaw(plain);
            go->AttachComponentRaw(rect);
        }
        // Cleared after the setup, so a set flag further down must come from the repair.
        rect->SetHasChanged(false);
        ConsoleCapture log;
        // The plain transform is dropped and its position (3, 4, 5) moves to the rect transform,
        // whose anchored position takes x and y, here (3, 4).
        go->CheckConsistency();

        ASSERT_EQ(go->GetComponentCount(), 1) << rectFirst;
        EXPECT_EQ(go->GetComponentAtIndex(0), rect);
        EXPECT_EQ(rect->GetLocalPosition(), Vector3f(3, 4, 5));
        EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(3, 4));
        EXPECT_TRUE(rect->GetHasChanged());
        // This merge is done silently, unlike the reattaching of a lost component, which is
        // logged.
        EXPECT_EQ(log.Text(), "");
    }
}

TEST(RectTransformRepair, AnchoredPositionMarksAChangeOnlyWhenItDiffers)
{
    StartWithDoubles();
    auto* rect = CreateSceneObject<RectTransform>(ClassIDs::RectTransform);
    rect->SetAnchoredPosition(Vector2f(2, 3));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(2, 3));
    EXPECT_TRUE(rect->GetHasChanged());
    // Cleared so that the second call, which sets the same value, can be observed by itself.
    rect->SetHasChanged(false);
    rect->SetAnchoredPosition(Vector2f(2, 3));
    EXPECT_FALSE(rect->GetHasChanged());
    EXPECT_EQ(Object::GetClassNameByID(ClassIDs::RectTransform), std::string("RectTransform"));
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::RectTransform, ClassIDs::Transform));
}

// ---- Components by class or script ----

namespace {
// Makes distinct addresses that serve only as identities. Nothing may dereference them, and i must
// stay within 0 to 7.
ScriptClass* Klass(int i)
{
    static char storage[8];
    return reinterpret_cast<ScriptClass*>(&storage[i]);
}

// Script facts over small tables: components and assets map to classes, classes to their base.
class TableScriptFacts : public ScriptComponentFacts {
public:
    std::map<Object*, ScriptClass*> componentClass;
    std::map<Object*, ScriptClass*> assetClass;
    std::map<ScriptClass*, ScriptClass*> base;

    // Installs itself as the global facts object, and the destructor sets the global back to null.
    // It must therefore live as long as the lookups that use it, and two instances must not
    // overlap.
    TableScriptFacts() { SetScriptComponentFacts(this); }
    ~TableScriptFacts() override { SetScriptComponentFacts(nullptr); }

    ScriptClass* ScriptClassOf(Object* component) override { return Find(componentClass, component); }
    ScriptClass* ScriptAssetClass(Object* asset) override { return Find(assetClass, asset); }
    bool ClassIsSubclassOf(ScriptClass* klass, ScriptClass* wanted) override
    {
        // Starts with klass itself, so a class counts as its own subclass, and a null class gives
        // false. The walk ends at a class without a base entry, so the base table must not contain
        // a cycle. Example: class 2 is not 3, but its base is, so the answer is true.
        for (; klass != nullptr; klass = Find(base, klass))
            if (klass == wanted)
                return true;
        return false;
    }

private:
    template <class Key>
    static ScriptClass* Find(const std::map<Key, ScriptClass*>& map, Key key)
    {
        // A missing key means "no class" and gives null; find also leaves the map unchanged.
        auto it = map.find(key);
        return it != map.end() ? it->second : nullptr;
    }
};
}  // namespace

TEST(ComponentByClassOrScript, EngineClassesByDerivationScriptsByScriptClass)
{
    StartWithDoubles();
    TableScriptFacts facts;
    GameObject* go = MakeGameObject("Car", false);
    auto* collider = Add<ColliderDouble>(go);
    auto* vehicle = Add<ScriptDouble>(go);  // class 1
    auto* car = Add<ScriptDouble>(go);      // class 2, derives from 3
    Add<ScriptDouble>(go);                  // no script
    // The third script has no entry, so its class is null. It must not match an asset that has no
    // class either.
    facts.componentClass = {{vehicle, Klass(1)}, {car, Klass(2)}};
    facts.base = {{Klass(2), Klass(3)}};
    Object* vehicleAsset = CreateSceneObject<Object>(ClassIDs::ScriptAsset);
    Object* baseAsset = CreateSceneObject<Object>(ClassIDs::ScriptAsset);
    Object* otherAsset = CreateSceneObject<Object>(ClassIDs::ScriptAsset);
    Object* classlessAsset = CreateSceneObject<Object>(ClassIDs::ScriptAsset);
    facts.assetClass = {{vehicleAsset, Klass(1)}, {baseAsset, Klass(3)}, {otherAsset, Klass(4)}};

    struct Case {
        ClassID classID;
        Object* asset;
        Component* expected;
    };
    // For engine classes the asset plays no part: Transform is found although one is given.
    // Behaviour yields the vehicle, the first component in the list derived from it. For scripts
    // the asset's class decides: class 3 skips the vehicle and finds the car through its base. An
    // asset without a class, or no asset, finds nothing.
    const Case cases[] = {
        {ClassIDs::Collider, nullptr, collider},
        {ClassIDs::Transform, vehicleAsset, go->GetTransform()},
        {ClassIDs::Behaviour, nullptr, vehicle},
        {ClassIDs::ScriptBehaviour, vehicleAsset, vehicle},
        {ClassIDs::ScriptBehaviour, baseAsset, car},
        {ClassIDs::ScriptBehaviour, otherAsset, nullptr},
        {ClassIDs::ScriptBehaviour, classlessAsset, nullptr},
        {ClassIDs::ScriptBehaviour, nullptr, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(go->GetComponentByClassOrScript(cases[i].classID, cases[i].asset), cases[i].expected) << i;
}

// ---- The main camera ----

TEST(MainCamera, FirstTaggedGameObjectWhoseFirstCameraIsEnabled)
{
    StartWithDoubles();
    // Attaches the camera before switching it on or off, and returns it so that a test can change
    // it later.
    auto addCamera = [](GameObject* go, bool enabled) {
        auto* camera = CreateSceneObject<Behaviour>(ClassIDs::Camera);
        go->AddComponentInternal(camera);
        camera->SetEnabled(enabled);
        return camera;
    };
    // With no game object at all the result is null.
    EXPECT_EQ(FindMainCamera(), nullptr);

    GameObject* untagged = MakeGameObject("Untagged", false);
    addCamera(untagged, true);
    GameObject* disabled = MakeGameObject("Disabled", false);
    addCamera(disabled, false);
    disabled->SetTag(5);
    GameObject* firstOff = MakeGameObject("FirstOff", false);
    // The first camera is off and the second is on. Only the first one counts, so this game object
    // is passed over.
    addCamera(firstOff, false);
    addCamera(firstOff, true);
    firstOff->SetTag(5);
    GameObject* inactive = MakeGameObject("Inactive", false, false);
    addCamera(inactive, true);
    inactive->SetTag(5);
    GameObject* other = MakeGameObject("OtherTag", false);
    addCamera(other, true);
    // Everything fits here except the tag: game objects with tag 5 are considered, one with tag 6
    // is not.
    other->SetTag(6);
    EXPECT_EQ(FindMainCamera(), nullptr);

    GameObject* main = MakeGameObject("Main", false);
    Behaviour* camera = addCamera(main, true);
    main->SetTag(5);
    // Qualifies just as well, but comes after the one above and so loses as long as that camera is
    // enabled.
    GameObject* later = MakeGameObject("Later", false);
    addCamera(later, true);
    later->SetTag(5);
    EXPECT_EQ(FindMainCamera(), camera);

    // Switching the camera off moves the result to the next match, so the search has to look at
    // the current state on each call.
    camera->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), later->QueryComponentExact(ClassIDs::Camera));
}

// ---- The component list in a resource image ----

namespace {

using Bytes = LabeledArray<uint8_t>;

// A growing byte buffer whose writers return the stream itself, so that fields can be chained in
// file order.
struct Stream {
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Writes the four bytes as they lie in memory, in the byte order of the machine.
    Stream& I32(int32_t v) { return Raw(&v, 4); }
    Stream& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

// The game object's data with the component list as (count, offset): layer 5,
// name "Car", tag 3, active.
Stream ImageGameObjectData(int32_t count, int32_t offset)
{
    Stream s;
    // After count, offset and layer, the 3 is the length of the name. The zero byte behind "Car"
    // fills the name up to four bytes. Tag and active flag follow, which makes 23 bytes in all.
    s.I32(count).I32(offset).I32(5).I32(3).Raw("Car", 3).Raw("\0", 1);
    const uint16_t tag = 3;
    const uint8_t active = 1;
    return s.Raw(&tag, 2).Raw(&active, 1);
}

// These fields lie behind the list, so they come out right only if the reader took exactly count
// and offset from the stream, even when it rejected the list.
void ExpectFieldsAfterTheList(GameObject& go)
{
    EXPECT_EQ(go.GetLayer(), 5u);
    EXPECT_STREQ(go.GetName(), "Car");
    EXPECT_EQ(go.GetTag(), 3);
    EXPECT_TRUE(go.IsSelfActive());
}

// Reads the game object with image 0 selected for its first array.
void ReadWithImage(GameObject& go, const Stream& data, ResourceImage* image, uint32_t options)
{
    MemoryCacheReader reader(data.bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCursor().Begin(reader, 0, data.bytes.size());
    // Only slot 0 is filled. The array is local, so it has to last until the transfer below is
    // done.
    ResourceImage* images[3] = {image, nullptr, nullptr};
    transfer.GetCursor().SetResourceImages(images);
    transfer.GetCursor().SelectResourceImage(0);
    go.TransferRead(transfer);
    // The cursor must stop at the very end: no byte left over and none read beyond the data.
    EXPECT_EQ(transfer.GetCursor().End(), data.bytes.size());
}

}  // namespace

class ComponentListImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWithDoubles();
        // Image: 4 bytes of padding, then two entries (class, file id, path id).
        Stream image;
        // Moves the entries to offset 4, so a reader that ignored the offset would get wrong
        // entries. Two entries of 12 bytes bring the file to 28 bytes.
        image.I32(-1);
        image.I32(ClassIDs::Transform).I32(0).I32(21);
        image.I32(RecordingComponent::kClassID).I32(0).I32(22);
        path = folder.Path() + "/level.resS";
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // and closed before a test opens it as an image.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.bytes.data()),
                                                    static_cast<std::streamsize>(image.bytes.size()));
    }

    TemporaryFolder folder;
    std::string path;
};

TEST_F(ComponentListImage, EntriesComeFromTheImageWithReferencesConverted)
{
    InMemoryPersistentManager manager;  // path id p is instance id 2p
    ResourceImage image(path.c_str(), false);
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    // The serialized-file option goes with the conversion of references: path ids 21 and 22 from
    // the image turn into instance ids 42 and 44.
    ReadWithImage(*go, ImageGameObjectData(2, 4), &image, kSerializedFileData);

    const GameObject::ComponentList& list = go->GetComponentListInternal();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].classID, ClassIDs::Transform);
    EXPECT_EQ(list[0].component.GetInstanceID(), 42);
    EXPECT_EQ(list[1].classID, RecordingComponent::kClassID);
    EXPECT_EQ(list[1].component.GetInstanceID(), 44);
    ExpectFieldsAfterTheList(*go);
}

TEST_F(ComponentListImage, EntriesOutsideTheImageGiveAnEmptyListAndAReport)
{
    ResourceImage image(path.c_str(), false);
    struct Case {
        int32_t count, offset;
    };
    // The image has 28 bytes. Three entries from 4 would end at 40 and two from 8 at 32. The count
    // 0x7fffffff times 12 does not fit in 32 bits, so a size computed in that width would wrap
    // around. The last offset lies far beyond the file even for one entry.
    for (Case c : {Case{3, 4}, Case{2, 8}, Case{0x7fffffff, 4}, Case{1, 0x7ffffff0}})
    {
        ConsoleCapture log;
        auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        ReadWithImage(*go, ImageGameObjectData(c.count, c.offset), &image, 0);
        EXPECT_EQ(go->GetComponentCount(), 0) << c.count << " " << c.offset;
        // One report for each case, counted in a capture that is created anew each time round.
        EXPECT_EQ(ConsoleCapture::Count("corrupted"), 1u) << c.count << " " << c.offset;
        ExpectFieldsAfterTheList(*go);
    }
}

TEST_F(ComponentListImage, UnloadedImageIsReportedAndGivesAnEmptyList)
{
    // Passing true leaves the image unloaded. Count and offset are the ones that succeed in the
    // first test, so only the missing data can be the reason for the empty list.
    ResourceImage streamed(path.c_str(), true);
    ConsoleCapture log;
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    ReadWithImage(*go, ImageGameObjectData(2, 4), &streamed, 0);
    EXPECT_EQ(go->GetComponentCount(), 0);
    EXPECT_EQ(ConsoleCapture::Count("Resource image for 'MemoryStream' couldn't be loaded!"), 1u);
    ExpectFieldsAfterTheList(*go);
}
