/*
 * Fills, checks and empties the process-wide table that maps a slot number to a manager.
 * InitializeManagerClassIDs must run first, because the loading functions match objects to slots
 * by the stored ClassIDs. PreloadSettingsManagers and LoadGlobalManagers read a file through
 * ManagerList, while the check and the rebuild after a level load work from the live objects
 * instead. The table holds plain pointers: overwriting a slot destroys nothing, and a destroyed
 * manager leaves through ClearSlotsOf.
 */
#include "Runtime/core/managers/ManagerSlotTable.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"

namespace {

// The position in this array is the slot number, so the order must match ManagerSlot: entry 10 is
// "BuildSettings" and kBuildSettingsSlot is 10. A name that differs from the registered class name
// leaves its slot without a ClassID.
constexpr const char* kSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",   "InputManager",     "TagManager",         "AudioManager",          "ScriptMapper",
    "ScriptingManager", "GraphicsSettings", "TimeManager",        "DelayedCallManager",    "PhysicsManager",
    "BuildSettings",    "QualitySettings",  "ResourceManager",    "NetworkManager",        "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",     "RenderSettings",        "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

// The settings managers the preload fills, in its order.
constexpr int kPreloadSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                                 kQualitySettingsSlot};

bool IsGlobalSlot(int slot)
{
    return slot < kGlobalManagerSlotCount;
}

// The object as a manager; null when it is none (or null).
GameManager* AsManager(Object* object)
{
    // The class test must come before the cast, because static_cast does not check the object's
    // real type.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::GameManager))
        return nullptr;
    return static_cast<GameManager*>(object);
}

// The objects of a file whose classes derive from GlobalGameManager, as
// (ClassID, InstanceID) pairs sorted by ClassID.
class ManagerList {
public:
    explicit ManagerList(const char* fileName) { Build(fileName); }

    // The object of the class (loaded when not in memory), or null.
    Object* Find(ClassID classID) const
    {
        // Matches the exact class only. When a file holds several objects of one class, the search
        // lands on the first of them in the order the file listed them.
        const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), classID,
                                         [](const Entry& entry, ClassID id) { return entry.classID < id; });
        if (it == m_Entries.end() || it->classID != classID)
            return nullptr;
        return PPtr<Object>::Resolve(it->instanceID);
    }

private:
    struct Entry {
        ClassID classID;
        InstanceID instanceID;
    };

    // Leaves the list empty when there is no persistent manager or the file is not open; every
    // Find then returns null.
    void Build(const char* fileName)
    {
        PersistentManager* persistentManager = PersistentManagerInstance();
        if (persistentManager == nullptr)
            return;
        // Held while the ids are collected and mapped. Objects are not loaded here but in Find,
        // after the lock has been released.
        persistentManager->Lock();
        if (persistentManager->IsFileOpen(fileName)) {
            LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::Manager)};
            persistentManager->CollectLoadableLocalIDs(fileName, localIDs);
            for (int32_t localID : localIDs) {
                const ClassID classID = persistentManager->ClassIDAtPath(fileName, localID);
                // Level managers and ordinary objects of the file are left out at this point.
                if (Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager))
                    m_Entries.push_back({classID, persistentManager->InstanceIDForPathAndLocalID(fileName, localID)});
            }
            // Find's binary search needs this order; a stable sort also keeps duplicates of a
            // class in file order.
            std::stable_sort(m_Entries.begin(), m_Entries.end(),
                             [](const Entry& a, const Entry& b) { return a.classID < b.classID; });
        }
        persistentManager->Unlock();
    }

    LabeledArray<Entry> m_Entries{LabelAllocator<Entry>(MemoryLabel::Manager)};
};

// A manager with its default values, for a class that no file provided.
GameManager* CreateManagerFromCode(ClassID classID)
{
    Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    if (object == nullptr)
        return nullptr;
    // The defaults are set before OnAwake, so the manager awakes with them in place.
    object->Reset();
    object->OnAwake(0);
    object->SetName(Object::GetClassNameByID(classID));
    return AsManager(object);
}

// Every live manager, sorted by address.
LabeledArray<Object*> LiveManagers()
{
    LabeledArray<Object*> managers{LabelAllocator<Object*>(MemoryLabel::Manager)};
    Object::FindObjectsOfClass(ClassIDs::GameManager, &managers, true);
    return managers;
}

}  // namespace

// Constant initialisation makes the table usable before any dynamic initialiser runs.
constinit ManagerSlotTable g_ManagerSlotTable;

// Does not check the manager's class; the loading functions here do that before they call it.
void ManagerSlotTable::SetManager(int slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        m_Managers[slot] = manager;
}

ClassID ManagerSlotTable::GetClassID(int slot) const
{
    return IsValidSlot(slot) ? m_ClassIDs[slot] : kNoClassID;
}

void ManagerSlotTable::InitializeClassIDs()
{
    std::fill(std::begin(m_ClassIDs), std::end(m_ClassIDs), kNoClassID);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        m_ClassIDs[slot] = Object::FindClassIDByName(kSlotClassNames[slot]);
}

void ManagerSlotTable::ClearSlotsOf(const GameManager* manager)
{
    // Scans the whole table without stopping at a match, since nothing prevents one manager from
    // being in several slots.
    for (GameManager*& entry : m_Managers)
        if (entry == manager)
            entry = nullptr;
}

const char* ManagerSlotTable::SlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

// Defined here and not inline because the conversion to Object* needs the complete GameManager
// type, which the header only forward-declares.
Object* ManagerObjectFromSlot(int slot)
{
    return g_ManagerSlotTable.GetManager(slot);
}

void SetManagerSlot(int slot, GameManager* manager)
{
    g_ManagerSlotTable.SetManager(slot, manager);
}

bool HasManagerInSlot(int slot)
{
    return g_ManagerSlotTable.GetManager(slot) != nullptr;
}

void InitializeManagerClassIDs()
{
    g_ManagerSlotTable.InitializeClassIDs();
}

CoreString PreloadSettingsManagers(const char* fileName)
{
    const ManagerList managers(fileName);
    // Stops at the first failure, so slots filled earlier in the loop keep their managers. The
    // message gives both numbers: missing build settings are reported as slot 10, position 2.
    for (int position = 0; position < static_cast<int>(std::size(kPreloadSlots)); ++position) {
        const int slot = kPreloadSlots[position];
        const ClassID classID = g_ManagerSlotTable.GetClassID(slot);
        Object* object = managers.Find(classID);
        // A manager of another class never enters the slot: users of the slot
        // rely on its class.
        if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), classID)) {
            g_ManagerSlotTable.SetManager(slot, nullptr);
            return PrintfToString("Could..... not preload global game manager #%i   i=%i", slot, position);
        }
        g_ManagerSlotTable.SetManager(slot, AsManager(object));
    }
    return CoreString();
}

namespace {

// Fills slots 0 to 16 from the file's managers, creating missing ones.
void LoadGlobalManagerSlots(const ManagerList& managers)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        const ClassID classID = g_ManagerSlotTable.GetClassID(slot);
        // An unregistered class can be neither looked up nor created, so the slot stays empty.
        if (classID == kNoClassID) {
            g_ManagerSlotTable.SetManager(slot, nullptr);
            continue;
        }
        Object* object = managers.Find(classID);
        if (object == nullptr) {
            // Creation can also yield null; the slot is then set to null and CheckManagerSlots
            // reports the class as missing.
            object = CreateManagerFromCode(classID);
            ConsolePrint("Loading manager failed, creating from code %d\n", classID);
        }
        GameManager* manager = AsManager(object);
        if (manager != nullptr && !Object::IsDerivedFrom(manager->GetClassID(), classID))
            manager = nullptr;
        g_ManagerSlotTable.SetManager(slot, manager);
    }
}

// Refills every slot with the one live manager of its class; returns the
// problems of the global slots (empty when there are none).
CoreString CheckManagerSlots()
{
    const LabeledArray<Object*> live = LiveManagers();
    CoreString problems;
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        // Emptied first, so that a slot with no live manager or with several ends up null.
        g_ManagerSlotTable.SetManager(slot, nullptr);
        const ClassID classID = g_ManagerSlotTable.GetClassID(slot);
        if (classID == kNoClassID)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* object : live) {
            // Managers of derived classes count as well, unlike in ResetManagerSlotsAfterLoad,
            // which wants the exact class.
            if (Object::IsDerivedFrom(object->GetCachedClassID(), classID)) {
                found = object;
                ++count;
            }
        }
        // Two live TimeManagers leave slot 7 empty and add " Too many instances of TimeManager". A
        // level slot in the same state is left empty without a report, as no level need be loaded
        // yet.
        if (count == 1)
            g_ManagerSlotTable.SetManager(slot, AsManager(found));
        else if (IsGlobalSlot(slot))
            problems += (count == 0 ? " Missing " : " Too many instances of ") + CoreString(kSlotClassNames[slot]);
    }
    return problems;
}

}  // namespace

CoreString LoadGlobalManagers(const char* fileName)
{
    // Must precede the check, which counts live objects: managers created from code are then found
    // like loaded ones.
    LoadGlobalManagerSlots(ManagerList(fileName));

    const CoreString problems = CheckManagerSlots();
    if (!problems.empty())
        return PrintfToString("PlayerLoadGlobalManagers: %s\n", problems.c_str());

    // Reached only when the check found no problem; after a failure no instance ids are reserved.
    if (PersistentManager* persistentManager = PersistentManagerInstance())
        persistentManager->ReserveLowInstanceIDs();
    Object::ReserveInstanceIDRange();
    return CoreString();
}

void ResetManagerSlotsAfterLoad()
{
    // Taken once before the loop. Managers created inside the loop are not in it, which does no
    // harm because each slot looks for a different class.
    const LabeledArray<Object*> live = LiveManagers();
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        g_ManagerSlotTable.SetManager(slot, nullptr);
        const ClassID classID = g_ManagerSlotTable.GetClassID(slot);
        if (classID == kNoClassID)
            continue;
        Object* first = nullptr;
        int count = 0;
        for (Object* object : live) {
            if (object->GetCachedClassID() == classID) {
                // The list is in address order, so this keeps the manager with the lowest address.
                if (count == 0)
                    first = object;
                ++count;
            }
        }
        // Only reports the duplicates; the loop goes on and the extra managers stay alive.
        if (count > 1)
            ErrorString((CoreString("Multiple managers are loaded of type: ") + kSlotClassNames[slot]).c_str());
        // Level slots get a manager from code here too, so a level without RenderSettings still
        // receives default ones.
        g_ManagerSlotTable.SetManager(slot, count > 0 ? AsManager(first) : CreateManagerFromCode(classID));
    }
}

// Works in two passes, since destroying a manager changes the slots being read. Ids are kept in
// place of pointers, and each is looked up again so that an object already gone is skipped.
void DestroyLevelManagers()
{
    InstanceID ids[kManagerSlotCount];
    int count = 0;
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        GameManager* manager = g_ManagerSlotTable.GetManager(slot);
        // Chosen by class and not by slot number, so global managers survive whatever slot they
        // are in.
        if (manager != nullptr && Object::IsDerivedFrom(manager->GetClassID(), ClassIDs::LevelGameManager))
            ids[count++] = manager->GetInstanceID();
    }
    for (int i = 0; i < count; ++i)
        if (Object* object = Object::FindInstanceID(ids[i]))
            DestroyObjectAndFree(object);
}

int GetActiveColorSpace()
{
    if (!HasManagerInSlot(kPlayerSettingsSlot))
        return -1;
    // No graphics device of this engine reports linear-rendering support, so
    // the player settings' colour space does not apply: gamma.
    return 0;
}
