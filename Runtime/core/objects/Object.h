#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/ObjectEventManager.h"
#include "Runtime/core/utility/CoreString.h"

class Object;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeTransfer;
class ScriptObject;
class InstanceIDMap;
struct ClassRecord;
struct SerializedObjectReference;

// How a class factory / Object::CreateByClassID registers the new object.
enum class ObjectCreationMode : int32_t {
    // Register under the object registry lock.
    Register = 0,
    // With a given instance id: leave the object unregistered (loading thread;
    // registered when it is activated). Without one: as Register.
    LoadingThread = 1,
    // Register without taking the registry lock (the caller holds it).
    RegisterWithoutLock = 2,
};

// A class factory: allocates one instance under the label (alignment 16) and runs
// the class constructor with (label, mode). The factory of an abstract class
// returns null. See ProduceObject below.
using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);

// Object event kinds raised by the engine.
enum ObjectEventKind : int32_t {
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventDestroyed = 2,
    kObjectEventAnimatorChanged = 3,
};

// Base of every engine object (game objects, components, assets, managers).
//
// An object is named for its whole life by its InstanceID and listed in the
// process-wide instance-id map while registered: run-time objects get negative
// even ids from a counter, objects read from serialized files positive ids from
// the persistent manager. Objects are made by their class factory
// (Object::CreateByClassID), awakened with OnAwake, and destroyed with
// DestroyObjectAndFree, which frees them under the label they were made with.
//
// A class derived from Object:
//   - has a constructor (MemoryLabel, ObjectCreationMode) that runs Object's;
//   - overrides GetClassID and whichever virtual operations it needs;
//   - provides `void Declare<Class>Class()`, its register callback for the class
//     list: Object::DeclareBaseClass(base id) and then Object::AddClassRecord(id,
//     base id, name, sizeof(Class), &ProduceObject<Class> or &ProduceNothing,
//     isAbstract).
class Object {
public:
    Object(MemoryLabel label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // ---- Virtual operations (in this order; every class overrides some) ----

    // Releases the script twin. Inline, so that the destructor of a class
    // made from Object ends in the test for a twin (the release itself is out
    // of line).
    virtual ~Object()
    {
        if (m_ScriptObject != nullptr) [[unlikely]]
            SetScriptObject(this, nullptr);
    }
    // Releases what must be released on the main thread; false in the base.
    virtual bool ReleaseMainThreadResources();
    // Called after the object was loaded, created or changed; mode is a bit set
    // chosen by the caller (0, 2, 4, 8 = activated).
    virtual void OnAwake(int32_t mode);
    // The part of the awakening that may run on the loading thread.
    virtual void OnAwakeThreaded();
    // Repairs inconsistent state.
    virtual void CheckConsistency();
    // Puts serialized fields back to their defaults.
    virtual void Reset();
    // A reset that also runs script-side code.
    virtual void ScriptReset();
    // "" in the base.
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool SkipInGarbageScan() const;
    // Stores the low 4 bits of value as the hide flags.
    virtual void SetHideFlags(uint32_t value);
    virtual size_t GetMemoryFootprint() const;
    // 0 for Object; every class answers its own id.
    virtual ClassID GetClassID() const;
    // Whether the serialized layout depends on the instance.
    virtual bool HasInstanceDefinedLayout() const;
    // Declare the serialized fields to the four transfer visitors; each class
    // runs its base class's declaration first. Object declares no field.
    virtual void TransferWrite(BinaryWriteTransfer& transfer);
    virtual void TransferRead(BinaryReadTransfer& transfer);
    virtual void TransferReferences(ReferenceRemapTransfer& transfer);
    // Asks the memory system for the blocks the object owns apart from itself
    // (those its reference transfer and its destructor read), a hint only:
    // walks over many objects call it a few steps ahead, once the object itself
    // has been fetched. None in the base.
    virtual void FetchOwnedBlocks() const {}
    // The same ahead of the object's destruction, together with what freeing
    // those blocks reads in the memory system. By default the blocks alone.
    virtual void FetchOwnedBlocksToDestroy() const { FetchOwnedBlocks(); }
    virtual void TransferTypeTree(TypeTreeTransfer& transfer);

    // ---- Fields ----

    InstanceID GetInstanceID() const { return m_InstanceID; }
    // The label the object was allocated with (flag bits 0-12).
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kLabelMask); }
    // Hide flags (flag bits 15-18).
    uint32_t GetHideFlags() const { return HideFlagsInFlagBits(m_Bits); }
    // Whether the object belongs to a serialized file (flag bit 19).
    bool IsPersistent() const { return IsPersistentInFlagBits(m_Bits); }
    // The class id cached at registration (flag bits 20-31).
    ClassID GetCachedClassID() const { return CachedClassIDInFlagBits(m_Bits); }
    // ClassCallbackTraits of the cached class id, one byte read: walks over
    // many objects ask it once an object. 0 before the id is cached.
    uint8_t GetClassCallbackTraits() const { return s_CallbackTraits[m_Bits >> kClassIDShift]; }
    // The whole flag word. A registered object's entry in the instance-id map
    // keeps a copy of it (InstanceIDMap::Page::FlagWordAt), kept in step by
    // every change of the word.
    uint32_t GetFlagBits() const { return m_Bits; }
    // The fields above, read from a flag word.
    static uint32_t HideFlagsInFlagBits(uint32_t bits) { return (bits >> kHideFlagsShift) & kHideFlagsMask; }
    static bool IsPersistentInFlagBits(uint32_t bits) { return (bits & kPersistentBit) != 0; }
    static ClassID CachedClassIDInFlagBits(uint32_t bits) { return static_cast<ClassID>(bits >> kClassIDShift); }
    ObjectEventNode* GetEventList() const { return m_EventList; }
    uint32_t GetScriptHandle() const { return m_ScriptHandle; }
    ScriptObject* GetScriptObject() const { return m_ScriptObject; }

    // Changes the instance id field only (no map update); used by the creation
    // and loading paths before the object is registered.
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    // Stores GetClassID() in the class bits.
    void CacheClassID()
    {
        SetFlagBits((m_Bits & ((1u << kClassIDShift) - 1)) | (static_cast<uint32_t>(GetClassID()) << kClassIDShift));
    }

    // ---- Instance ids (the registry lock guards the map and the counter; see ObjectRegistryLock) ----

    // counter -= 2; the object's id = counter; class bits cached; registered.
    static Object* AssignNewInstanceID(Object* object);
    // Caches the class bits and inserts (id, object); the caller holds the lock.
    // An id already in the map is reported and not registered.
    static void RegisterInstanceID(Object* object);
    // Inserts (id, object) taking the lock itself; the class bits stay as they are.
    static void RegisterInstanceIDLocked(Object* object);
    // Moves the run-time counter to -10000 unless it is already below -9999.
    static void ReserveInstanceIDRange();
    static void LockRegistry();
    static void UnlockRegistry();

    // ---- Lookup ----

    // Map lookup under the lock; never loads.
    static Object* FindInstanceIDLocked(InstanceID id);
    // Map lookup without the lock (main thread, or the caller holds it).
    static Object* FindInstanceID(InstanceID id);
    // Asks the persistent manager to read the object; null for ids <= 0, when
    // there is no persistent manager, or when the file cannot produce it.
    static Object* LoadPersistentObject(InstanceID id);
    // On the main thread as PPtr<T>::Resolve; elsewhere a locked lookup and,
    // when absent, the persistent manager's loading-thread read.
    static Object* ResolveInstanceIDAnyThread(InstanceID id);
    // A non-null object in the map, else the persistent manager's answer.
    static bool IsLoadedOrLoadable(InstanceID id);
    // Replaces by 0 every id of the array that is in the map (caller holds the lock).
    static void ClearLoadedInstanceIDs(InstanceID* ids, int count);
    // Walk the whole map and collect every live object whose cached class derives
    // from classID; out may be null (count only); sorted: ascending by address or
    // id. No lock is taken. Return the number found.
    static int FindObjectsOfClass(ClassID classID, LabeledArray<Object*>* out, bool sorted);
    static int FindInstanceIDsOfClass(ClassID classID, LabeledArray<InstanceID>* out, bool sorted);
    // The number of entries in the map, objects of classes outside the class-id
    // space included; the map is not walked. No lock is taken.
    static size_t RegisteredObjectCount();
    // The map itself, for walks that look at every registered object in the
    // map's order (which follows the ids); null while the registry is not
    // set up. No lock is taken.
    static const InstanceIDMap* RegisteredObjects();

    // ---- Destruction ----

    // The persistent manager detaches the id from its file (not marking it
    // destroyed); an object in the map is then destroyed as DestroyObjectAndFree.
    static void DestroyByInstanceID(InstanceID id);
    // Fires kind 2 to the event list and empties it, erases the id from the map
    // and sets it to 0, and counts the removal. The caller holds the lock.
    static void UnregisterInstanceID(Object* object);
    // How many objects have left the map so far. A pointer resolved from an id
    // stays valid while this count is unchanged: no object was unregistered
    // (nor freed) in between, so callers may keep a resolved pointer with the
    // count it was resolved at instead of looking the id up again.
    static uint64_t RegistryRemovalCount() { return s_RegistryRemovals.load(std::memory_order_relaxed); }
    // Runs the destructor and frees the memory under the object's label
    // (inline: the loops that destroy many objects call it once an object).
    static void DeleteWithoutUnregister(Object* object)
    {
        const MemoryLabel label = object->GetMemoryLabel();
        object->~Object();
        FreeWithLabel(object, label);
    }

    // ---- Events (main thread) ----

    static void AttachEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static void DetachEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData);
    // callback(userData, object, kind) for every node, newest first; a callback
    // may detach itself.
    static void FireEvent(Object* object, int32_t kind);

    // ---- Script twin (main thread) ----

    // With a twin: a strong handle is created and both are stored. With null and
    // a twin attached: the twin's cached native pointer is cleared, the handle
    // freed and both fields cleared.
    static void SetScriptObject(Object* object, ScriptObject* twin);

    // ---- Other ----

    static MemoryLabel MemoryLabelOf(const Object* object) { return object->GetMemoryLabel(); }
    // The registry's name for the cached class id.
    static const char* ClassName(const Object* object);
    static void SetPersistent(Object* object, bool persistent);

    // ---- Class registry ----

    // Records a class unless its id is already recorded (the first stays). The
    // base record is looked up by baseClassID (none when not recorded).
    // callbackTraits are bits that the layer defining the class's callbacks
    // gives them (for components see ComponentCallbackTraits): 0, the
    // default, claims nothing, and every callback is made.
    static void AddClassRecord(ClassID classID, ClassID baseClassID, const char* name, int32_t instanceSize,
                               ObjectFactory factory, bool isAbstract, uint8_t callbackTraits = 0);
    // Runs the register callback of baseClassID (from the class-callback table;
    // DeclareObjectClass for 0) when that class is not recorded yet.
    static void DeclareBaseClass(ClassID baseClassID);
    static const ClassRecord* FindClassRecord(ClassID classID);
    // "" for an unknown id.
    static const char* GetClassNameByID(ClassID classID);
    // Case-sensitive; -1 when unknown.
    static ClassID FindClassIDByName(const char* name);
    static ClassID FindClassIDByName(const CoreString& name);
    // The base class's id; 0 for Object, for classes based on Object and for
    // unrecorded ids.
    static ClassID GetSuperClassID(ClassID classID);
    // Whether classID is baseClassID or derives from it (one matrix bit). Ids
    // outside the class-id space, unrecorded ids and classes recorded after the
    // matrix was built answer false.
    static bool IsDerivedFrom(ClassID classID, ClassID baseClassID)
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(kClassIDCount) ||
            static_cast<uint32_t>(baseClassID) >= static_cast<uint32_t>(kClassIDCount))
            return false;
        const uint32_t bit = static_cast<uint32_t>(classID) * kClassIDCount + static_cast<uint32_t>(baseClassID);
        return (s_DerivationMatrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Appends, ascending, every recorded class deriving from baseClassID (itself
    // included); abstract classes are skipped when onlyConcrete is set.
    static void CollectDerivedClassIDs(ClassID baseClassID, LabeledArray<ClassID>& out, bool onlyConcrete);
    // Creates an object by its class. instanceID 0: a new run-time id; otherwise
    // the given id (registered per mode). Null for unknown and abstract classes.
    // The object is not awakened. persistent sets its persistent flag before it
    // is registered, so its map entry takes the flag word in the same step.
    static Object* CreateByClassID(ClassID classID, InstanceID instanceID, MemoryLabel label,
                                   ObjectCreationMode mode, bool persistent = false);

    // The callback traits the class was recorded with; 0 for ids outside the
    // class-id space and unrecorded ids.
    static uint8_t ClassCallbackTraits(ClassID classID)
    {
        return static_cast<uint32_t>(classID) < static_cast<uint32_t>(kClassIDCount) ? s_CallbackTraits[classID] : 0;
    }

    // Words of the derivation matrix: bit (derived * kClassIDCount + base).
    static constexpr int kDerivationMatrixWords = (kClassIDCount * kClassIDCount + 63) / 64 * 2;
    static uint32_t s_DerivationMatrix[kDerivationMatrixWords];
    // The recorded classes' callback traits, by class id, over every id the
    // class bits of a flag word hold (those past the class-id space stay 0).
    static constexpr size_t kCallbackTraitsCount = size_t{1} << 12;
    static uint8_t s_CallbackTraits[kCallbackTraitsCount];

private:
    // Written under the registry lock only; read anywhere.
    static std::atomic<uint64_t> s_RegistryRemovals;

    // Enters (id, object) and the flag word into the map; an id already
    // present keeps its entry.
    static void InsertIntoMap(Object* object);
    // The part of UnregisterInstanceID after the events: the id is set to 0,
    // the removal counted and the object's own entry erased.
    [[gnu::always_inline]] static inline void LeaveRegistry(Object* object);
    // The same after the destroyed event was sent to the object's listeners.
    [[gnu::noinline]] static void AnnounceAndLeaveRegistry(Object* object);
    // Sets the flag word and, after a change, copies it to the object's entry
    // in the map under the registry lock (nothing for an object without one).
    void SetFlagBits(uint32_t bits)
    {
        if (bits == m_Bits)
            return;
        m_Bits = bits;
        if (m_InRegistry)
            CopyFlagBitsToRegistry();
    }
    [[gnu::noinline]] void CopyFlagBitsToRegistry();

private:
    static constexpr uint32_t kLabelMask = 0x1FFFu;
    static constexpr uint32_t kHideFlagsShift = 15;
    static constexpr uint32_t kHideFlagsMask = 0xFu;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr uint32_t kClassIDShift = 20;
    static_assert(kCallbackTraitsCount == size_t{1} << (32 - kClassIDShift), "one traits byte per cached class id");

    InstanceID m_InstanceID;
    uint32_t m_Bits;
    ObjectEventNode* m_EventList;
    uint32_t m_ScriptHandle;
    // Whether the object has an entry in the instance-id map (set and cleared
    // under the registry lock, by the thread that registers or unregisters it).
    bool m_InRegistry;
    ScriptObject* m_ScriptObject;
};

// Factory of a concrete class T: alignment 16 under the label, T(label, mode).
template <class T>
Object* ProduceObject(MemoryLabel label, ObjectCreationMode mode)
{
    return new (label, true, 16, __FILE__, __LINE__) T(label, mode);
}
// Factory of an abstract class.
Object* ProduceNothing(MemoryLabel label, ObjectCreationMode mode);

// Register callback of Object: ("Object", 0, base -1, no factory, abstract).
void DeclareObjectClass();

// Destroys an object: detaches it from its file when persistent, then under the
// registry lock unregisters it, runs its destructor and frees it. Null does nothing.
void DestroyObjectAndFree(Object* object);
// Takes an object out of memory but not out of its file: under the registry
// lock it tells the object's event listeners it is going away, unregisters its
// instance id, runs its destructor and frees it. A persistent object stays
// linked to its file, so a later resolve of the same instance id loads it
// again. Null does nothing.
void UnloadObjectFromMemory(Object* object);

// Process-wide flag consulted by the checked destruction; false at start.
void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

// Script-side object equality: both null-or-dead, or both alive with the same
// instance id.
bool CompareBaseObjectsInternal(ScriptObject* a, ScriptObject* b);

// Bridges between instance ids and (file id, path id) references of the file being
// written or read, through the persistent manager; unknown ids give (0, 0) / 0.
void InstanceIDToSerializedLocalID(InstanceID id, SerializedObjectReference& reference);
void SerializedLocalIDToInstanceID(const SerializedObjectReference& reference, InstanceID& id);
