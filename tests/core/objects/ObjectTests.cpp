#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <unordered_map>
#include <thread>
#include <vector>

#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/InstanceIDMap.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "core/memory/LogCapture.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

std::vector<std::string> g_Trace;

// An object that records when its destructor runs and what its id is then.
class TracedObject : public Object {
public:
    TracedObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~TracedObject() override { g_Trace.push_back("destructor id=" + std::to_string(GetInstanceID())); }
};

TracedObject* NewTracedObject()
{
    auto* object = ORVANE_NEW(TracedObject, MemoryLabel::BaseObject)(MemoryLabel::BaseObject,
                                                                      ObjectCreationMode::Register);
    Object::AssignNewInstanceID(object);
    return object;
}

Object* CreateRuntime(ClassID classID)
{
    return Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
}

void TraceEvent(void* userData, Object*, int32_t kind)
{
    g_Trace.push_back(static_cast<const char*>(userData) + std::string(" kind=") + std::to_string(kind));
}

class ObjectTest : public testing::Test {
protected:
    ObjectTest() { StartObjectRuntime(); }
};

}  // namespace

TEST_F(ObjectTest, RuntimeIdsStartAtMinusTwelveAndJumpPastTheReservedRangeOnce)
{
    std::vector<InstanceID> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(CreateRuntime(ClassIDs::EditorExtension)->GetInstanceID());
    EXPECT_EQ(ids, (std::vector<InstanceID>{-12, -14, -16}));

    Object::ReserveInstanceIDRange();
    EXPECT_EQ(CreateRuntime(ClassIDs::EditorExtension)->GetInstanceID(), -10002);
    Object::ReserveInstanceIDRange();
    EXPECT_EQ(CreateRuntime(ClassIDs::EditorExtension)->GetInstanceID(), -10004);
    for (InstanceID id : {-12, -14, -16, -10002, -10004})
        DestroyObjectAndFree(Object::FindInstanceID(id));
}

TEST_F(ObjectTest, ANewObjectKeepsItsLabelAndCachesItsClassWhenRegistered)
{
    EditorExtension plain(MemoryLabel::Renderer, ObjectCreationMode::Register);
    EXPECT_EQ(plain.GetInstanceID(), 0);
    EXPECT_EQ(plain.GetFlagBits(), static_cast<uint32_t>(MemoryLabel::Renderer));
    EXPECT_EQ(plain.GetEventList(), nullptr);
    EXPECT_EQ(plain.GetScriptObject(), nullptr);

    Object* object = Object::CreateByClassID(ClassIDs::Transform, 0, MemoryLabel::Transform, ObjectCreationMode::Register);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetMemoryLabel(), MemoryLabel::Transform);
    EXPECT_EQ(object->GetCachedClassID(), ClassIDs::Transform);
    EXPECT_STREQ(Object::ClassName(object), "Transform");
    DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, HideFlagsKeepFourBitsAndLeaveTheRestOfTheWord)
{
    Object* object = CreateRuntime(ClassIDs::EditorExtension);
    const uint32_t before = object->GetFlagBits();
    object->SetHideFlags(0x1F);
    EXPECT_EQ(object->GetHideFlags(), 0xFu);
    EXPECT_EQ(object->GetFlagBits(), before | 0x78000u);
    object->SetHideFlags(0x2);
    EXPECT_EQ(object->GetFlagBits(), before | 0x10000u);
    Object::SetPersistent(object, true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0x2u);
    Object::SetPersistent(object, false);
    DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, CreationModesDecideWhetherTheObjectIsRegistered)
{
    struct Case {
        InstanceID id;
        ObjectCreationMode mode;
        bool registered;
    };
    const Case cases[] = {
        {2, ObjectCreationMode::Register, true},
        {4, ObjectCreationMode::LoadingThread, false},
        {6, ObjectCreationMode::RegisterWithoutLock, true},
    };
    for (const Case& c : cases)
    {
        Object* object = Object::CreateByClassID(ClassIDs::GameObject, c.id, MemoryLabel::BaseObject, c.mode);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetInstanceID(), c.id);
        EXPECT_EQ(object->GetCachedClassID(), ClassIDs::GameObject);
        EXPECT_EQ(Object::FindInstanceIDLocked(c.id), c.registered ? object : nullptr) << c.id;
        DestroyObjectAndFree(object);
    }

    for (ObjectCreationMode mode : {ObjectCreationMode::LoadingThread, ObjectCreationMode::RegisterWithoutLock})
    {
        Object* fresh = Object::CreateByClassID(ClassIDs::GameObject, 0, MemoryLabel::BaseObject, mode);
        EXPECT_LT(fresh->GetInstanceID(), 0);
        EXPECT_EQ(fresh->GetInstanceID() % 2, 0);
        EXPECT_EQ(Object::FindInstanceID(fresh->GetInstanceID()), fresh);
        DestroyObjectAndFree(fresh);
    }

    for (ClassID noInstance : {ClassIDs::Object, ClassIDs::GameManager, ClassIDs::Behaviour, 7, 300, -1})
        EXPECT_EQ(Object::CreateByClassID(noInstance, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register),
                  nullptr)
            << noInstance;
}

TEST_F(ObjectTest, ResolvingLoadsMissingStoredObjectsThroughThePersistentManager)
{
    InMemoryPersistentManager files;
    files.stored[10] = ClassIDs::Transform;

    EXPECT_EQ(PPtr<Object>::Resolve(0), nullptr);
    EXPECT_EQ(PPtr<Object>::Resolve(-20), nullptr);
    EXPECT_TRUE(files.reads.empty()) << "ids 0 and below never reach the files";

    Object* loaded = PPtr<Object>(10).Resolve();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), ClassIDs::Transform);
    EXPECT_EQ(Object::FindInstanceID(10), loaded);
    EXPECT_EQ(PPtr<Object>::Resolve(10), loaded);
    EXPECT_EQ(files.reads, std::vector<InstanceID>{10}) << "the second resolve finds it in memory";

    EXPECT_EQ(PPtr<Object>::Resolve(12), nullptr);
    EXPECT_TRUE(Object::IsLoadedOrLoadable(10));
    EXPECT_FALSE(Object::IsLoadedOrLoadable(12));
    files.stored[12] = ClassIDs::GameObject;
    EXPECT_TRUE(Object::IsLoadedOrLoadable(12));

    DestroyObjectAndFree(loaded);
    EXPECT_EQ(files.detaches, (std::vector<std::pair<InstanceID, int>>{{10, 1}}));
}

// Ids come from files: a typed reference resolves only to an object of its
// class or a derived one; any other object reads as missing, reported once
// per id.
TEST_F(ObjectTest, TypedResolvesCheckTheClassOfTheObjectTheyFind)
{
    Object* object = NewTracedObject();
    Object* extension = CreateRuntime(ClassIDs::EditorExtension);
    const InstanceID objectID = object->GetInstanceID();
    const InstanceID extensionID = extension->GetInstanceID();
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(PPtr<EditorExtension>::Resolve(extensionID), extension);
        EXPECT_EQ(PPtr<Object>::Resolve(extensionID), extension);
        EXPECT_EQ(PPtr<Object>::Resolve(objectID), object);
        EXPECT_EQ(PPtr<EditorExtension>::Resolve(objectID), nullptr);
    }
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "A reference to a EditorExtension names object " + std::to_string(objectID) +
                  ", which is a Object; the reference is treated as missing.");
}

TEST_F(ObjectTest, WithoutAPersistentManagerStoredIdsResolveToNull)
{
    EXPECT_EQ(PPtr<Object>::Resolve(10), nullptr);
    EXPECT_FALSE(Object::IsLoadedOrLoadable(10));
    SerializedObjectReference reference{3, 3};
    InstanceIDToSerializedLocalID(10, reference);
    EXPECT_EQ(reference.fileID, 0);
    EXPECT_EQ(reference.pathID, 0);
}

TEST_F(ObjectTest, ResolvingOnAnotherThreadReadsForIntegrationWithoutRegistering)
{
    InMemoryPersistentManager files;
    files.stored[30] = ClassIDs::Mesh;
    Object* present = CreateRuntime(ClassIDs::EditorExtension);

    Object* foundPresent = nullptr;
    Object* readForLater = nullptr;
    std::thread worker([&] {
        foundPresent = Object::ResolveInstanceIDAnyThread(present->GetInstanceID());
        readForLater = Object::ResolveInstanceIDAnyThread(30);
    });
    worker.join();

    EXPECT_EQ(foundPresent, present);
    ASSERT_NE(readForLater, nullptr);
    EXPECT_EQ(files.threadedReads, std::vector<InstanceID>{30});
    EXPECT_TRUE(files.reads.empty());
    EXPECT_EQ(Object::FindInstanceID(30), nullptr);

    Object::RegisterInstanceIDLocked(readForLater);
    EXPECT_EQ(Object::ResolveInstanceIDAnyThread(30), readForLater);
    DestroyObjectAndFree(readForLater);
    DestroyObjectAndFree(present);
}

// The main thread takes the registry lock without atomic operations until
// another thread takes it: a thread joining must wait for the main thread's
// hold to end, and from then on holds of all threads exclude each other, until
// the other threads have ended. Rounds of workers that join, make, find and
// destroy objects while the main thread makes and destroys objects without a
// pause must find everything they made and never meet a damaged map (the
// thread sanitizer build also checks that the holds are ordered).
TEST_F(ObjectTest, ObjectsMadeAndDestroyedOnSeveralThreadsAtOnceStayFindableUntilDestroyed)
{
    constexpr int kRounds = 4;
    constexpr int kWorkers = 3;
    constexpr int kObjectsPerWorker = 300;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        std::atomic<int> working{kWorkers};
        std::vector<std::vector<Object*>> kept(kWorkers);
        std::vector<int> misses(kWorkers, 0);
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([&, w] {
                for (int i = 0; i < kObjectsPerWorker; ++i)
                {
                    Object* object = CreateRuntime(ClassIDs::EditorExtension);
                    misses[w] += Object::FindInstanceIDLocked(object->GetInstanceID()) != object;
                    if (i % 2 == 0)
                        kept[w].push_back(object);
                    else
                        DestroyObjectAndFree(object);
                }
                working.fetch_sub(1);
            });
        int churned = 0;
        while (working.load() != 0 || churned < 1000)
        {
            Object* object = CreateRuntime(ClassIDs::EditorExtension);
            // Workers are registering: the look-up takes the lock like theirs.
            ASSERT_EQ(Object::FindInstanceIDLocked(object->GetInstanceID()), object);
            DestroyObjectAndFree(object);
            ++churned;
        }
        for (std::thread& worker : workers)
            worker.join();

        std::unordered_map<InstanceID, Object*> seen;
        for (int w = 0; w < kWorkers; ++w)
        {
            EXPECT_EQ(misses[w], 0) << "worker " << w;
            for (Object* object : kept[w])
            {
                EXPECT_TRUE(seen.emplace(object->GetInstanceID(), object).second) << "id " << object->GetInstanceID();
                EXPECT_EQ(Object::FindInstanceID(object->GetInstanceID()), object);
            }
        }
        for (const auto& [id, object] : seen)
        {
            DestroyObjectAndFree(object);
            EXPECT_EQ(Object::FindInstanceID(id), nullptr);
        }
    }
}

TEST_F(ObjectTest, DestroyingFiresKindTwoBeforeTheDestructorAndForgetsTheId)
{
    g_Trace.clear();
    TracedObject* object = NewTracedObject();
    const InstanceID id = object->GetInstanceID();
    char first[] = "first";
    char second[] = "second";
    Object::AttachEventCallback(object, TraceEvent, first);
    Object::AttachEventCallback(object, TraceEvent, second);

    DestroyObjectAndFree(object);

    EXPECT_EQ(g_Trace, (std::vector<std::string>{"second kind=2", "first kind=2", "destructor id=0"}));
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
    EXPECT_EQ(PPtr<Object>::Resolve(id), nullptr);
    DestroyObjectAndFree(nullptr);
}

TEST_F(ObjectTest, DestroyByInstanceIdDetachesFromTheFileWithoutMarkingIt)
{
    InMemoryPersistentManager files;
    g_Trace.clear();
    TracedObject* object = NewTracedObject();
    const InstanceID id = object->GetInstanceID();

    Object::DestroyByInstanceID(id);
    Object::DestroyByInstanceID(id);

    EXPECT_EQ(g_Trace, std::vector<std::string>{"destructor id=0"});
    EXPECT_EQ(files.detaches, (std::vector<std::pair<InstanceID, int>>{{id, 0}, {id, 0}}));
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST_F(ObjectTest, UnloadingFromMemoryFiresKindTwoAndLeavesTheFileAlone)
{
    InMemoryPersistentManager files;
    g_Trace.clear();
    TracedObject* object = NewTracedObject();
    const InstanceID id = object->GetInstanceID();
    char listener[] = "listener";
    Object::AttachEventCallback(object, TraceEvent, listener);

    UnloadObjectFromMemory(object);
    UnloadObjectFromMemory(nullptr);

    EXPECT_EQ(g_Trace, (std::vector<std::string>{"listener kind=2", "destructor id=0"}));
    EXPECT_TRUE(files.detaches.empty()) << "the id keeps its place in its file";
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST_F(ObjectTest, ACallbackThatDetachesItselfDoesNotStopTheOthers)
{
    struct Detacher {
        static void Run(void* userData, Object* sender, int32_t kind)
        {
            g_Trace.push_back("detacher kind=" + std::to_string(kind));
            Object::DetachEventCallback(sender, Run, userData);
        }
    };
    g_Trace.clear();
    Object* object = CreateRuntime(ClassIDs::Camera);
    char older[] = "older";
    char newer[] = "newer";
    Object::AttachEventCallback(object, TraceEvent, older);
    Object::AttachEventCallback(object, Detacher::Run, nullptr);
    Object::AttachEventCallback(object, TraceEvent, newer);

    Object::FireEvent(object, 1);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"newer kind=1", "detacher kind=1", "older kind=1"}));
    EXPECT_FALSE(Object::HasEventCallback(object, Detacher::Run, nullptr));
    EXPECT_TRUE(Object::HasEventCallback(object, TraceEvent, older));

    g_Trace.clear();
    Object::FireEvent(object, 0);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"newer kind=0", "older kind=0"}));
    DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, RegisteringAnIdThatIsInUseIsReportedAndKeepsTheFirstObject)
{
    LogCapture log;
    Object* first = CreateRuntime(ClassIDs::EditorExtension);
    const InstanceID id = first->GetInstanceID();
    g_Trace.clear();
    auto* impostor = ORVANE_NEW(TracedObject, MemoryLabel::BaseObject)(MemoryLabel::BaseObject,
                                                                       ObjectCreationMode::Register);
    impostor->SetInstanceID(id);

    Object::RegisterInstanceIDLocked(impostor);

    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    EXPECT_EQ(Object::FindInstanceID(id), first);

    // Destroying the refused object must not take the first object's entry along.
    DestroyObjectAndFree(impostor);
    EXPECT_EQ(g_Trace, std::vector<std::string>{"destructor id=0"});
    EXPECT_EQ(Object::FindInstanceID(id), first);

    // The same through creation with an explicit id.
    Object* second = Object::CreateByClassID(ClassIDs::GameObject, id, MemoryLabel::BaseObject,
                                             ObjectCreationMode::Register);
    EXPECT_EQ(LogCapture::Entries().size(), 2u);
    DestroyObjectAndFree(second);
    EXPECT_EQ(Object::FindInstanceID(id), first);
    DestroyObjectAndFree(first);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST_F(ObjectTest, FindingObjectsOfAClassListsLiveDerivedObjectsInOrder)
{
    Object* transform = CreateRuntime(ClassIDs::Transform);
    Object* gameObject = CreateRuntime(ClassIDs::GameObject);
    Object* renderer = CreateRuntime(ClassIDs::MeshRenderer);
    Object* rectTransform = CreateRuntime(ClassIDs::RectTransform);
    Object* material = CreateRuntime(ClassIDs::Material);
    Object* gone = CreateRuntime(ClassIDs::Camera);
    DestroyObjectAndFree(gone);

    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    ids.push_back(7);
    EXPECT_EQ(Object::FindInstanceIDsOfClass(ClassIDs::Component, &ids, true), 3);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()),
              (std::vector<InstanceID>{7, rectTransform->GetInstanceID(), renderer->GetInstanceID(),
                                       transform->GetInstanceID()}));

    LabeledArray<Object*> objects{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Transform, &objects, true), 2);
    EXPECT_LT(objects[0], objects[1]);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::EditorExtension, nullptr, false), 5);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Renderer, nullptr, false), 1);

    for (Object* object : {transform, gameObject, renderer, rectTransform, material})
        DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, ClearingLoadedIdsZeroesOnlyIdsInMemory)
{
    Object* object = CreateRuntime(ClassIDs::GameObject);
    InstanceID ids[] = {object->GetInstanceID(), 40, -999, 0};
    Object::LockRegistry();
    Object::ClearLoadedInstanceIDs(ids, 4);
    Object::UnlockRegistry();
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 40);
    EXPECT_EQ(ids[2], -999);
    DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, TheScriptTwinIsHeldByAHandleAndReleasedWithTheObject)
{
    FakeScriptHandles handles;
    Object* object = CreateRuntime(ClassIDs::GameObject);
    FakeWrapper wrapper;
    BindWrapper(object, wrapper);
    EXPECT_EQ(object->GetScriptObject(), AsScriptObject(wrapper));
    EXPECT_NE(object->GetScriptHandle(), 0u);
    EXPECT_EQ(handles.live.size(), 1u);

    Object::SetScriptObject(object, nullptr);
    EXPECT_EQ(object->GetScriptObject(), nullptr);
    EXPECT_EQ(object->GetScriptHandle(), 0u);
    EXPECT_EQ(wrapper.cachedPointer, nullptr);
    EXPECT_TRUE(handles.live.empty());

    // Replacing one twin by another releases the first one's handle.
    FakeWrapper other;
    BindWrapper(object, wrapper);
    BindWrapper(object, other);
    EXPECT_EQ(handles.live.size(), 1u);
    EXPECT_EQ(wrapper.cachedPointer, nullptr);

    DestroyObjectAndFree(object);
    EXPECT_TRUE(handles.live.empty());
    EXPECT_EQ(other.cachedPointer, nullptr);
}

TEST_F(ObjectTest, ScriptSideEqualityTreatsDeadTwinsAsNull)
{
    FakeScriptHandles handles;
    InMemoryPersistentManager files;
    files.stored[50] = ClassIDs::Material;

    Object* live = CreateRuntime(ClassIDs::GameObject);
    Object* otherLive = CreateRuntime(ClassIDs::GameObject);
    Object* doomed = CreateRuntime(ClassIDs::GameObject);
    Object* script = CreateRuntime(ClassIDs::ScriptBehaviour);
    FakeWrapper liveTwin, otherTwin, sameObjectTwin, doomedTwin, scriptTwin;
    BindWrapper(live, liveTwin);
    BindWrapper(otherLive, otherTwin);
    sameObjectTwin = FakeWrapper{live->GetInstanceID(), nullptr};
    BindWrapper(doomed, doomedTwin);
    BindWrapper(script, scriptTwin);
    scriptTwin.cachedPointer = nullptr;  // a script component whose twin lost its pointer
    DestroyObjectAndFree(doomed);
    FakeWrapper storedTwin{50, nullptr};  // unbound, but its object can be loaded

    ScriptObject* const none = nullptr;
    struct Case {
        ScriptObject* a;
        ScriptObject* b;
        bool equal;
    };
    const Case cases[] = {
        {none, none, true},
        {none, AsScriptObject(doomedTwin), true},
        {AsScriptObject(doomedTwin), none, true},
        {AsScriptObject(liveTwin), AsScriptObject(liveTwin), true},
        {AsScriptObject(liveTwin), AsScriptObject(sameObjectTwin), true},
        {AsScriptObject(liveTwin), none, false},
        {none, AsScriptObject(liveTwin), false},
        {AsScriptObject(liveTwin), AsScriptObject(otherTwin), false},
        {AsScriptObject(liveTwin), AsScriptObject(doomedTwin), false},
        {AsScriptObject(scriptTwin), none, true},
        {AsScriptObject(storedTwin), none, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CompareBaseObjectsInternal(cases[i].a, cases[i].b), cases[i].equal) << "case " << i;
    EXPECT_EQ(files.reads, std::vector<InstanceID>{50});

    for (Object* object : {live, otherLive, script, Object::FindInstanceID(50)})
        DestroyObjectAndFree(object);
}

TEST_F(ObjectTest, SerializedReferencesGoThroughThePersistentManager)
{
    InMemoryPersistentManager files;
    files.stored[8] = ClassIDs::Mesh;
    SerializedObjectReference reference;
    InstanceIDToSerializedLocalID(8, reference);
    EXPECT_EQ(reference.pathID, 4);
    InstanceIDToSerializedLocalID(9, reference);
    EXPECT_EQ(reference.pathID, 0);

    InstanceID id = -1;
    SerializedLocalIDToInstanceID(SerializedObjectReference{0, 4}, id);
    EXPECT_EQ(id, 8);
    SerializedLocalIDToInstanceID(SerializedObjectReference{0, 0}, id);
    EXPECT_EQ(id, 0);
}

TEST_F(ObjectTest, TheInstanceIdMapRefusesReservedAndTakenIdsAndKeepsNullObjects)
{
    InstanceIDMap map;
    Object* object = reinterpret_cast<Object*>(&map);
    EXPECT_FALSE(map.Insert(InstanceIDMap::kEmptyKey, object));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kDeletedKey, object));
    EXPECT_TRUE(map.Insert(4, object));
    EXPECT_FALSE(map.Insert(4, nullptr));
    EXPECT_EQ(map.Find(4), object);
    EXPECT_FALSE(map.EraseEntryOf(4, nullptr));
    EXPECT_TRUE(map.Erase(4));
    EXPECT_FALSE(map.Erase(4));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.begin(), map.end());

    // A null object is present and found as null; its neighbours are absent.
    EXPECT_TRUE(map.Insert(-12, nullptr));
    EXPECT_TRUE(map.Contains(-12));
    EXPECT_FALSE(map.Contains(-14));
    EXPECT_FALSE(map.Insert(-12, object));
    EXPECT_TRUE(map.EraseEntryOf(-12, nullptr));
    EXPECT_FALSE(map.Contains(-12));
}

// The flag word the instance-id map keeps with the id's entry (walks read it
// instead of the object's); the id must be in the map.
uint32_t FlagWordInMap(InstanceID id)
{
    const uint32_t key = InstanceIDMap::KeyOf(id);
    for (const InstanceIDMap::Page* page : Object::RegisteredObjects()->Pages())
        if (page->pageKey == key >> InstanceIDMap::kPageBits && page->Holds(key & (InstanceIDMap::kPageSlots - 1)))
            return page->FlagWordAt(key & (InstanceIDMap::kPageSlots - 1));
    ADD_FAILURE() << "id " << id << " is not in the map";
    return 0;
}

// Every change of a registered object's flag word reaches the map's copy, and
// an object registered after its flags changed brings its word along; a stale
// copy would have the unused-asset pass keep or drop the wrong objects.
TEST_F(ObjectTest, TheInstanceIdMapKeepsARegisteredObjectsFlagWordInStep)
{
    struct Case {
        const char* name;
        void (*change)(Object*);
    };
    const Case cases[] = {
        {"hide flags set", [](Object* o) { o->SetHideFlags(0xF); }},
        {"hide flags changed", [](Object* o) { o->SetHideFlags(0x4); }},
        {"hide flags cleared", [](Object* o) { o->SetHideFlags(0); }},
        {"made persistent", [](Object* o) { Object::SetPersistent(o, true); }},
        {"made persistent again", [](Object* o) { Object::SetPersistent(o, true); }},
        {"made transient", [](Object* o) { Object::SetPersistent(o, false); }},
        {"class cached again", [](Object* o) { o->CacheClassID(); }},
    };
    Object* registered = CreateRuntime(ClassIDs::EditorExtension);
    // Made for a loaded id and left unregistered, as the loading thread does.
    Object* unregistered =
        Object::CreateByClassID(ClassIDs::EditorExtension, 4001, MemoryLabel::BaseObject, ObjectCreationMode::LoadingThread);
    ASSERT_NE(unregistered, nullptr);
    ASSERT_EQ(Object::FindInstanceID(4001), nullptr);
    EXPECT_EQ(FlagWordInMap(registered->GetInstanceID()), registered->GetFlagBits());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(registered);
        EXPECT_EQ(FlagWordInMap(registered->GetInstanceID()), registered->GetFlagBits());
        c.change(unregistered);
        EXPECT_EQ(Object::FindInstanceID(4001), nullptr);
    }

    unregistered->SetHideFlags(0x4);
    Object::SetPersistent(unregistered, true);
    Object::RegisterInstanceIDLocked(unregistered);
    EXPECT_EQ(FlagWordInMap(4001), unregistered->GetFlagBits());
    EXPECT_EQ(Object::HideFlagsInFlagBits(FlagWordInMap(4001)), 0x4u);
    EXPECT_TRUE(Object::IsPersistentInFlagBits(FlagWordInMap(4001)));
    EXPECT_EQ(Object::CachedClassIDInFlagBits(FlagWordInMap(4001)), ClassIDs::EditorExtension);

    // Once unregistered, an object's changes leave the id's next entry alone.
    const InstanceID id = registered->GetInstanceID();
    Object::LockRegistry();
    Object::UnregisterInstanceID(registered);
    Object::UnlockRegistry();
    Object* successor = Object::CreateByClassID(ClassIDs::EditorExtension, id, MemoryLabel::BaseObject,
                                                ObjectCreationMode::Register);
    registered->SetHideFlags(0x8);
    Object::SetPersistent(registered, true);
    EXPECT_EQ(FlagWordInMap(id), successor->GetFlagBits());

    // Made persistent as it is created (as a file's objects are): the entry
    // has the flag from its insertion on.
    Object* persistent = Object::CreateByClassID(ClassIDs::EditorExtension, 4003, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register, true);
    ASSERT_NE(persistent, nullptr);
    EXPECT_TRUE(persistent->IsPersistent());
    EXPECT_EQ(FlagWordInMap(4003), persistent->GetFlagBits());
    DestroyObjectAndFree(persistent);
    Object::DeleteWithoutUnregister(registered);
    DestroyObjectAndFree(successor);
    DestroyObjectAndFree(unregistered);
}

// A walk follows the ids (each sign and parity as one run, in the order the
// counters hand them out) and emptied pages are freed but for the last one:
// ids counting down forever leave no trail of empty pages.
TEST_F(ObjectTest, TheInstanceIdMapWalksInIdOrderAndFreesEmptiedPages)
{
    InstanceIDMap map;
    std::vector<InstanceID> inserted;
    for (InstanceID id = -10; id > -10 - 2 * 1000; id -= 2)
        inserted.push_back(id);
    for (InstanceID id = 1; id <= 700; ++id)
        inserted.push_back(id);
    std::shuffle(inserted.begin(), inserted.end(), std::mt19937(3));
    for (InstanceID id : inserted)
        ASSERT_TRUE(map.Insert(id, reinterpret_cast<Object*>(static_cast<intptr_t>(id) * 16)));

    std::vector<InstanceID> walked;
    for (const InstanceIDMap::Entry entry : map)
    {
        ASSERT_EQ(entry.object, reinterpret_cast<Object*>(static_cast<intptr_t>(entry.id) * 16));
        walked.push_back(entry.id);
    }
    std::vector<InstanceID> expected;
    for (InstanceID id = 2; id <= 700; id += 2)
        expected.push_back(id);
    for (InstanceID id = -10 - 2 * 999; id <= -10; id += 2)
        expected.push_back(id);
    for (InstanceID id = 1; id <= 700; id += 2)
        expected.push_back(id);
    EXPECT_EQ(walked, expected);

    // Run-time ids are handed out downwards and destroyed soon after: a
    // million of them made and destroyed one after the other keep one page.
    for (InstanceID id = -100000; id > -100000 - 2 * 1000000; id -= 2)
    {
        ASSERT_TRUE(map.Insert(id, nullptr));
        ASSERT_TRUE(map.Erase(id));
    }
    EXPECT_EQ(map.Size(), inserted.size());
    const size_t pages = map.Pages().size();
    for (InstanceID id : inserted)
        ASSERT_TRUE(map.Erase(id));
    EXPECT_GT(pages, 10u);
    EXPECT_EQ(map.Pages().size(), 1u);
    EXPECT_EQ(map.begin(), map.end());
    // The spare is taken again, or freed once another page empties.
    ASSERT_TRUE(map.Insert(-10, nullptr));
    ASSERT_TRUE(map.Insert(1, nullptr));
    ASSERT_TRUE(map.Erase(-10));
    EXPECT_EQ(map.Pages().size(), 2u);
    ASSERT_TRUE(map.Erase(1));
    EXPECT_EQ(map.Pages().size(), 1u);
    EXPECT_FALSE(map.Contains(1));
    EXPECT_FALSE(map.Contains(-10));
}

// Pages come and go, and the directory that finds them grows and shrinks and
// moves its entries back on erasure; a wrong move loses pages or leaves ones
// that can no longer be found. Runs of runtime ids, loaded ids, a mix and ids
// scattered at random (one page each, many sharing directory probe runs) are
// inserted and erased in a shuffled order, or in key order (pages emptied
// from the front of the list, as a pass of destruction does), and checked
// against a plain map along the way.
TEST_F(ObjectTest, TheInstanceIdMapFindsEveryLiveIdThroughGrowthErasureAndShrinking)
{
    struct Case {
        const char* name;
        InstanceID first;
        InstanceID step;
        int count;
        // Erased in the order of their keys instead of shuffled.
        bool inKeyOrder = false;
        // Erased by their objects (EraseEntryOf) instead of by id alone, taking
        // the ids of the first and the second half of the key order in turn:
        // erasures that go back and forth between two pages, whose pages are
        // freed while remembered by the map's erasures.
        bool byObjectHalvesInTurn = false;
    };
    // How many erasures pass between two full checks (walk and every lookup),
    // the part that grows with the square of the count: the thread sanitizer
    // build, slower by far and looking for races this single-threaded map
    // cannot have, checks less often.
#if defined(ORVANE_TSAN_BUILD)
    constexpr size_t kFullCheckEvery = 4999;
#else
    constexpr size_t kFullCheckEvery = 997;
#endif
    const Case cases[] = {
        {"runtime ids", -12, -2, 40000},
        {"loaded ids", 1, 1, 3000},
        {"ids across zero", -3001, 1, 6000},
        {"scattered ids", 0, 0, 30000},
        {"runtime ids in key order", -12, -2, 40000, true},
        {"loaded ids in key order", 1, 1, 20000, true},
        {"runtime ids by object, halves in turn", -12, -2, 20000, true, true},
        {"loaded ids by object, halves in turn", 1, 1, 5000, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDMap map;
        std::unordered_map<InstanceID, Object*> expected;
        std::vector<InstanceID> ids;
        std::mt19937 random(11);
        for (int i = 0; i < c.count; ++i)
        {
            // Step 0: drawn at random.
            const InstanceID id = c.step != 0 ? c.first + c.step * i : static_cast<InstanceID>(random());
            if (id == 0 || id == InstanceIDMap::kEmptyKey || id == InstanceIDMap::kDeletedKey || expected.count(id))
                continue;
            Object* object = reinterpret_cast<Object*>(static_cast<intptr_t>(16 * (i + 1)));
            ASSERT_TRUE(map.Insert(id, object));
            expected.emplace(id, object);
            ids.push_back(id);
        }
        if (c.inKeyOrder)
            std::sort(ids.begin(), ids.end(), [](InstanceID a, InstanceID b) {
                return InstanceIDMap::KeyOf(a) < InstanceIDMap::KeyOf(b);
            });
        else
            std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
        if (c.byObjectHalvesInTurn)
        {
            std::vector<InstanceID> inTurn;
            const size_t half = (ids.size() + 1) / 2;
            for (size_t i = 0; i < half; ++i)
            {
                inTurn.push_back(ids[i]);
                if (half + i < ids.size())
                    inTurn.push_back(ids[half + i]);
            }
            ids = inTurn;
        }
        for (size_t i = 0; i < ids.size(); ++i)
        {
            if (c.byObjectHalvesInTurn)
            {
                Object* const object = expected.at(ids[i]);
                ASSERT_FALSE(map.EraseEntryOf(ids[i], reinterpret_cast<Object*>(reinterpret_cast<intptr_t>(object) + 16)));
                ASSERT_TRUE(map.EraseEntryOf(ids[i], object));
                ASSERT_FALSE(map.EraseEntryOf(ids[i], object));
            }
            else
            {
                ASSERT_FALSE(map.EraseEntryOf(ids[i], nullptr));
                ASSERT_TRUE(map.Erase(ids[i]));
            }
            expected.erase(ids[i]);
            // A new entry now and then lets the table shrink between erasures.
            if (i % 7 == 0)
            {
                const InstanceID fresh = -1000000 - 2 * static_cast<InstanceID>(i);
                ASSERT_TRUE(map.Insert(fresh, nullptr));
                ASSERT_TRUE(map.EraseEntryOf(fresh, nullptr));
            }
            if (i % kFullCheckEvery == 0 || i + 1 == ids.size())
            {
                ASSERT_EQ(map.Size(), expected.size());
                size_t walked = 0;
                for (const InstanceIDMap::Entry entry : map)
                {
                    ++walked;
                    ASSERT_EQ(expected.at(entry.id), entry.object);
                }
                ASSERT_EQ(walked, expected.size());
                for (const auto& [id, object] : expected)
                    ASSERT_EQ(map.Find(id), object) << "id " << id;
            }
            ASSERT_FALSE(map.Contains(ids[i]));
        }
        EXPECT_EQ(map.Size(), 0u);
        EXPECT_LE(map.Pages().size(), 1u);
    }
}
