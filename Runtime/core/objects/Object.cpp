/*
 * Gives objects their identity and lifetime: a class factory makes them, a process-wide map lists
 * them by instance id, and destruction takes them out again. One registry lock guards the map and
 * the run-time id counter; some functions take it and others expect the caller to hold it, so
 * check which kind is being called. The flag word is completed before an object enters the map,
 * and later changes are copied to its entry. Destruction tells the listeners, removes the entry,
 * runs the destructor and frees the memory, in that order. The map exists only between the
 * initialise and cleanup callbacks.
 */
#include "Runtime/core/objects/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/InstanceIDMap.h"
#include "Runtime/core/objects/ObjectRegistryLock.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/scripthost/ScriptObjectHandles.h"

namespace {

// The counter is lowered before it is used, so -10 itself is not handed out: the first run-time id
// is -12.
constexpr InstanceID kFirstRuntimeCounter = -10;
constexpr InstanceID kReservedRuntimeCounter = -10000;
constexpr int kDetachMarkDestroyed = 1;
constexpr int kDetachKeepInFile = 0;

// Constant-initialised: usable before any constructor of static storage runs.
// Its bias towards the main thread is turned on while the library loads, on
// the main thread, when no other thread can be using the registry yet.
constinit ObjectRegistryLock s_RegistryLock;
[[maybe_unused]] const bool s_RegistryLockBiased = (s_RegistryLock.EnableBias(), true);

// Null before InitializeObjectRegistry and after CleanupObjectRegistry; the lookups here then
// behave as if no object were registered.
InstanceIDMap* s_IDMap = nullptr;
InstanceID s_RuntimeIDCounter = kFirstRuntimeCounter;
bool s_ImmediateDestroyForbidden = false;

void InitializeObjectRegistry()
{
    if (s_IDMap == nullptr)
        s_IDMap = ORVANE_NEW(InstanceIDMap, MemoryLabel::BaseObject)();
    CreateClassRegistryTables();
}

// Frees the map and the tables; objects still listed are not destroyed.
void CleanupObjectRegistry()
{
    ORVANE_DELETE(s_IDMap, MemoryLabel::BaseObject);
    // Cleared so that later lookups see a missing registry instead of a freed map, and so that
    // another initialise builds a new one.
    s_IDMap = nullptr;
    DestroyClassRegistryTables();
}

// The bool exists for its initialiser, which hands over the two callbacks while static storage is
// being constructed.
[[maybe_unused]] const bool s_ObjectRegistryCallbacks =
    (AddRuntimeInitCleanupCallbacks(InitializeObjectRegistry, CleanupObjectRegistry, 0), true);

// Changes the shared counter without locking, so the caller must hold the registry lock. Starting
// from -10 it gives -12, -14, -16: negative and even, apart from the positive ids of objects read
// from files.
InstanceID NextRuntimeInstanceID()
{
    s_RuntimeIDCounter -= 2;
    return s_RuntimeIDCounter;
}

// Shared walk behind the two Find...OfClass functions; value picks what is stored for a match, the
// object or its id. Matches are appended, and entries already in out are kept.
template <class T, class Value>
int CollectOfClass(ClassID classID, LabeledArray<T>* out, bool sorted, Value value)
{
    if (s_IDMap == nullptr)
        return 0;
    // Remembers where the new matches begin, so the sort leaves the caller's earlier entries
    // alone. With 3 entries on arrival and 5 matches, only indexes 3 to 7 are sorted.
    const size_t start = out == nullptr ? 0 : out->size();
    int count = 0;
    // The map's walk follows the ids, which mostly follows the objects'
    // addresses; the object a few entries ahead is fetched while the current
    // one is tested.
    constexpr int kPrefetchDistance = 16;
    // A second iterator runs 16 entries in front of the one being tested. In a map of 16 entries
    // or fewer it reaches the end at once and nothing is prefetched.
    InstanceIDMap::Iterator ahead = s_IDMap->begin();
    const InstanceIDMap::Iterator end = s_IDMap->end();
    for (int i = 0; i < kPrefetchDistance && ahead != end; ++i)
        ++ahead;
    for (InstanceIDMap::Iterator it = s_IDMap->begin(); it != end; ++it)
    {
        if (ahead != end)
        {
            // Only a hint to the processor: a null object pointer in the entry does not fault
            // here, and the test below skips that entry.
            __builtin_prefetch((*ahead).object);
            ++ahead;
        }
        const InstanceIDMap::Entry entry = *it;
        // Reads the class id from the flag word instead of making a virtual call per object. An id
        // outside the class-id space derives from nothing, so such objects are not matched.
        if (entry.object == nullptr || !Object::IsDerivedFrom(entry.object->GetCachedClassID(), classID))
            continue;
        ++count;
        if (out != nullptr)
            out->push_back(value(entry.id, entry.object));
    }
    if (out != nullptr && sorted)
        std::sort(out->begin() + static_cast<ptrdiff_t>(start), out->end());
    return count;
}

// Tells the object's listeners that it is going away and empties its list.
// A listener may detach itself: the list is read again after.
void AnnounceDestroyed(Object* object, ObjectEventNode*& list)
{
    Object::FireEvent(object, kObjectEventDestroyed);
    list = ObjectEventManager::Clear(ObjectEventManager::GetPool(), list);
}

// A twin counts as alive when it holds a native pointer, or when its instance id still resolves to
// an object. The second test can load the object from its file. An object of class ScriptBehaviour
// found that way does not count.
bool IsTwinAlive(ScriptObjectHandles& handles, ScriptObject* twin)
{
    if (twin == nullptr)
        return false;
    if (handles.WrapperCachedPointer(twin) != nullptr)
        return true;
    const Object* object = PPtr<Object>::Resolve(handles.WrapperInstanceID(twin));
    return object != nullptr && object->GetClassID() != ClassIDs::ScriptBehaviour;
}

}  // namespace

// ---- Construction and the virtual operations ----

Object::Object(MemoryLabel label, ObjectCreationMode)
    : m_InstanceID(0),
      m_Bits(static_cast<uint32_t>(label) & kLabelMask),
      m_EventList(nullptr),
      m_ScriptHandle(0),
      m_InRegistry(false),
      m_ScriptObject(nullptr)
{
}

bool Object::ReleaseMainThreadResources() { return false; }
void Object::OnAwake(int32_t) {}
void Object::OnAwakeThreaded() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::ScriptReset() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::SkipInGarbageScan() const { return false; }

void Object::SetHideFlags(uint32_t value)
{
    // Clears bits 15-18, then puts in the low four bits of value. A value of 0x13 is cut to 3 and
    // stored as 0x18000; the other fields of the word stay as they were.
    SetFlagBits((m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) | ((value & kHideFlagsMask) << kHideFlagsShift));
}

size_t Object::GetMemoryFootprint() const { return 0; }
ClassID Object::GetClassID() const { return ClassIDs::Object; }
bool Object::HasInstanceDefinedLayout() const { return false; }
void Object::TransferWrite(BinaryWriteTransfer&) {}
void Object::TransferRead(BinaryReadTransfer&) {}
void Object::TransferReferences(ReferenceRemapTransfer&) {}
void Object::TransferTypeTree(TypeTreeTransfer&) {}

// ---- Instance ids ----

void Object::InsertIntoMap(Object* object)
{
    const InstanceID id = object->m_InstanceID;
    // A missing map, the id 0 and an id already taken all end in the same error. The refused
    // object keeps its id field, but m_InRegistry stays false, so its later flag changes are not
    // copied into the entry of the object that owns the id.
    if (s_IDMap != nullptr && id != 0 && s_IDMap->Insert(id, object, object->m_Bits))
    {
        object->m_InRegistry = true;
        return;
    }
    ErrorString(PrintfToString("Instance id %d cannot be registered: it is already in use or not valid", id).c_str(),
                id);
}

void Object::CopyFlagBitsToRegistry()
{
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    // m_InRegistry is tested again because SetFlagBits read it before the lock was held, and the
    // object may have left the map in between.
    if (s_IDMap != nullptr && m_InRegistry)
        s_IDMap->SetFlagWordOf(m_InstanceID, this, m_Bits);
}

Object* Object::AssignNewInstanceID(Object* object)
{
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    object->m_InstanceID = NextRuntimeInstanceID();
    // Done before the insert: an object outside the map changes its flag word without asking for
    // the registry lock, which is already held here, and the new entry then receives the finished
    // word.
    object->CacheClassID();
    InsertIntoMap(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    object->CacheClassID();
    InsertIntoMap(object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    // The class bits must already be in the flag word, as CreateByClassID leaves them for an
    // object made in LoadingThread mode.
    InsertIntoMap(object);
}

void Object::ReserveInstanceIDRange()
{
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    // The counter only moves downwards. From -10 it jumps to -10000 and the next id is -10002; a
    // counter already at -12000 stays there, so no id is handed out twice.
    if (s_RuntimeIDCounter > kReservedRuntimeCounter)
        s_RuntimeIDCounter = kReservedRuntimeCounter;
}

void Object::LockRegistry() { s_RegistryLock.lock(); }
void Object::UnlockRegistry() { s_RegistryLock.unlock(); }

// ---- Lookup ----

Object* Object::FindInstanceIDLocked(InstanceID id)
{
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    return FindInstanceID(id);
}

Object* Object::FindInstanceID(InstanceID id) { return s_IDMap == nullptr ? nullptr : s_IDMap->Find(id); }

Object* Object::LoadPersistentObject(InstanceID id)
{
    PersistentManager* manager = PersistentManagerInstance();
    if (id <= 0 || manager == nullptr)
        return nullptr;
    return manager->ReadObject(id);
}

void ReportReferenceClassMismatch(InstanceID id, const Object& object, const std::type_info& expected)
{
    // Main thread only, like every resolve that reaches here.
    static std::unordered_set<InstanceID> reported;
    // Each id is reported once in the life of the process; later mismatches on the same id are
    // silent, even when another class was expected.
    if (!reported.insert(id).second)
        return;
    int status = 0;
    // The demangler returns a malloc'ed buffer, or null on failure. The text is copied into a
    // std::string before the free, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(expected.name(), nullptr, nullptr, &status);
    const std::string expectedName = status == 0 && demangled != nullptr ? demangled : expected.name();
    std::free(demangled);
    ErrorString(PrintfToString("A reference to a %s names object %d, which is a %s; the reference is treated as "
                               "missing.",
                               expectedName.c_str(), id, Object::ClassName(&object))
                    .c_str(),
                id);
}

Object* Object::ResolveInstanceIDAnyThread(InstanceID id)
{
    if (CurrentThreadIsMainThread())
        return PPtr<Object>::Resolve(id);
    if (id == 0)
        return nullptr;
    // The lock is released before the persistent manager is asked, so it is not held during the
    // read.
    if (Object* object = FindInstanceIDLocked(id))
        return object;
    PersistentManager* manager = PersistentManagerInstance();
    // Run-time ids are negative and not backed by a file, so one that is absent from the map has
    // nowhere to be loaded from.
    if (id <= 0 || manager == nullptr)
        return nullptr;
    return manager->ReadObjectForIntegration(id);
}

bool Object::IsLoadedOrLoadable(InstanceID id)
{
    if (FindInstanceIDLocked(id) != nullptr)
        return true;
    PersistentManager* manager = PersistentManagerInstance();
    return manager != nullptr && manager->IsObjectAvailable(id);
}

void Object::ClearLoadedInstanceIDs(InstanceID* ids, int count)
{
    if (s_IDMap == nullptr)
        return;
    // Ids are zeroed in place, so the array keeps its length and the remaining ids keep their
    // positions.
    for (int i = 0; i < count; ++i)
        if (s_IDMap->Contains(ids[i]))
            ids[i] = 0;
}

int Object::FindObjectsOfClass(ClassID classID, LabeledArray<Object*>* out, bool sorted)
{
    return CollectOfClass(classID, out, sorted, [](InstanceID, Object* object) { return object; });
}

int Object::FindInstanceIDsOfClass(ClassID classID, LabeledArray<InstanceID>* out, bool sorted)
{
    return CollectOfClass(classID, out, sorted, [](InstanceID id, Object*) { return id; });
}

size_t Object::RegisteredObjectCount() { return s_IDMap == nullptr ? 0 : s_IDMap->Size(); }

const InstanceIDMap* Object::RegisteredObjects() { return s_IDMap; }

// ---- Destruction ----

constinit std::atomic<uint64_t> Object::s_RegistryRemovals{0};

void DestroyObjectAndFree(Object* object)
{
    if (object == nullptr)
        return;
    // Has to come before the object is unregistered, because that sets its id to 0. It also runs
    // before the registry lock is taken.
    if (object->IsPersistent())
        if (PersistentManager* manager = PersistentManagerInstance())
            manager->DetachObject(object->GetInstanceID(), kDetachMarkDestroyed);
    // Held until the memory is freed, so unregistering, destructor and free form one step for
    // other users of the lock.
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    Object::UnregisterInstanceID(object);
    Object::DeleteWithoutUnregister(object);
}

void UnloadObjectFromMemory(Object* object)
{
    if (object == nullptr)
        return;
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    Object::UnregisterInstanceID(object);
    Object::DeleteWithoutUnregister(object);
}

void Object::DestroyByInstanceID(InstanceID id)
{
    // Runs whether or not the object is in memory, so an id that was not loaded is detached from
    // its file too.
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->DetachObject(id, kDetachKeepInFile);
    std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
    if (Object* object = FindInstanceID(id))
    {
        UnregisterInstanceID(object);
        DeleteWithoutUnregister(object);
    }
}

void Object::LeaveRegistry(Object* object)
{
    // The object's fields and the count change first: the erasure is the last
    // step, so that an emptied page is handed on without a frame kept here.
    const InstanceID id = object->m_InstanceID;
    object->m_InstanceID = 0;
    object->m_InRegistry = false;
    // One writer at a time (the lock), so no locked read-modify-write.
    s_RegistryRemovals.store(s_RegistryRemovals.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Only the object's own entry is erased: an object whose id was refused at
    // registration must not take another object's entry with it. An object
    // without an id has no entry either (the id 0 is never entered), which
    // the same slot compare finds.
    if (InstanceIDMap* map = s_IDMap)
        map->EraseEntryOf(id, object);
}

void Object::UnregisterInstanceID(Object* object)
{
    // Objects without listeners, the expected case, avoid the out-of-line call.
    if (object->m_EventList != nullptr) [[unlikely]]
        return AnnounceAndLeaveRegistry(object);
    LeaveRegistry(object);
}

void Object::AnnounceAndLeaveRegistry(Object* object)
{
    // Listeners run first, while the object still has its id and its map entry, and with the
    // registry lock held by the caller.
    AnnounceDestroyed(object, object->m_EventList);
    LeaveRegistry(object);
}

void SetImmediateDestroyForbidden(bool forbidden) { s_ImmediateDestroyForbidden = forbidden; }
bool IsImmediateDestroyForbidden() { return s_ImmediateDestroyForbidden; }

// ---- Events ----

void Object::AttachEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    // Adding or removing a node can change the head of the list, so the returned head must be
    // stored back.
    object->m_EventList = ObjectEventManager::Add(ObjectEventManager::GetPool(), callback, userData, object->m_EventList);
}

void Object::DetachEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    object->m_EventList =
        ObjectEventManager::Remove(ObjectEventManager::GetPool(), object->m_EventList, callback, userData);
}

bool Object::HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData)
{
    return ObjectEventManager::Has(object->m_EventList, callback, userData);
}

void Object::FireEvent(Object* object, int32_t kind) { ObjectEventManager::Invoke(object->m_EventList, object, kind); }

// ---- Script twin ----

void Object::SetScriptObject(Object* object, ScriptObject* twin)
{
    ScriptObjectHandles* handles = ScriptObjectHandlesInstance();
    // Another twin, or null, releases the one held so far; the twin already attached passes
    // through without any change.
    if (object->m_ScriptObject != nullptr && object->m_ScriptObject != twin)
    {
        // Release the twin held so far (its handle would otherwise keep it alive).
        if (handles != nullptr)
        {
            // Cleared before the handle is freed, while that handle still keeps the twin alive.
            handles->SetWrapperCachedPointer(object->m_ScriptObject, nullptr);
            handles->FreeHandle(object->m_ScriptHandle);
        }
        object->m_ScriptObject = nullptr;
        object->m_ScriptHandle = 0;
    }
    if (twin == nullptr || twin == object->m_ScriptObject)
        return;
    object->m_ScriptHandle = handles == nullptr ? 0 : handles->NewStrongHandle(twin);
    object->m_ScriptObject = twin;
}

bool CompareBaseObjectsInternal(ScriptObject* a, ScriptObject* b)
{
    ScriptObjectHandles* handles = ScriptObjectHandlesInstance();
    // Without the handle service both sides count as dead, so the comparison gives true.
    const bool aNull = handles == nullptr || !IsTwinAlive(*handles, a);
    const bool bNull = handles == nullptr || !IsTwinAlive(*handles, b);
    // Comparing with null asks whether a is dead, so a twin whose object was destroyed equals
    // null. Two dead twins are equal whatever their ids, and a dead one differs from a live one.
    if (b == nullptr)
        return aNull;
    if (aNull || bNull)
        return aNull && bNull;
    return handles->WrapperInstanceID(a) == handles->WrapperInstanceID(b);
}

// ---- Other ----

const char* Object::ClassName(const Object* object) { return GetClassNameByID(object->GetCachedClassID()); }

void Object::SetPersistent(Object* object, bool persistent)
{
    // Goes through SetFlagBits so that a registered object's map entry gets the new bit as well.
    object->SetFlagBits(persistent ? object->m_Bits | kPersistentBit : object->m_Bits & ~kPersistentBit);
}

void InstanceIDToSerializedLocalID(InstanceID id, SerializedObjectReference& reference)
{
    PersistentManager* manager = PersistentManagerInstance();
    // Both tests form the condition of the ?: operator: a missing manager or the id 0 gives an
    // empty reference.
    reference = manager == nullptr || id == 0 ? SerializedObjectReference{} : manager->InstanceIDToLocalRef(id);
}

void SerializedLocalIDToInstanceID(const SerializedObjectReference& reference, InstanceID& id)
{
    PersistentManager* manager = PersistentManagerInstance();
    // A path id of 0 means no object, whatever the file id says.
    id = manager == nullptr || reference.pathID == 0 ? 0 : manager->LocalRefToInstanceID(reference);
}

// ---- Creation ----

Object* Object::CreateByClassID(ClassID classID, InstanceID instanceID, MemoryLabel label, ObjectCreationMode mode,
                                bool persistent)
{
    const ClassRecord* record = FindClassRecord(classID);
    // Catches unknown classes and records without a factory. A class recorded with ProduceNothing
    // passes this test and is caught by the null result below.
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    if (persistent)
        SetPersistent(object, true);

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        // Needed in LoadingThread mode too, where the object stays out of the map for now:
        // RegisterInstanceIDLocked, which can enter it later, does not store the class bits.
        object->CacheClassID();
        if (mode == ObjectCreationMode::Register)
        {
            std::lock_guard<ObjectRegistryLock> lock(s_RegistryLock);
            InsertIntoMap(object);
        }
        else if (mode == ObjectCreationMode::RegisterWithoutLock)
            InsertIntoMap(object);
    }
    else if (mode == ObjectCreationMode::RegisterWithoutLock)
    {
        // The steps of AssignNewInstanceID without its lock, which the caller already holds in
        // this mode.
        object->m_InstanceID = NextRuntimeInstanceID();
        object->CacheClassID();
        InsertIntoMap(object);
    }
    else
        AssignNewInstanceID(object);
    return object;
}
