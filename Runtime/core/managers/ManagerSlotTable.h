#pragma once

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/utility/CoreString.h"

class GameManager;
class Object;

// The manager slots. Slots 0 to 16 hold the project-wide (global) managers,
// slots 17 to 21 the managers of the current level.
enum ManagerSlot : int {
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kScriptingManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshLayersSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kSceneSettingsSlot = 17,
    kRenderSettingsSlot = 18,
    kHaloManagerSlot = 19,
    kLightmapSettingsSlot = 20,
    kNavMeshSettingsSlot = 21,
    kGlobalManagerSlotCount = 17,
    kManagerSlotCount = 22,
};

// The process-wide table through which subsystems reach the managers by slot
// number in constant time. Every slot holds a manager or null (all null at
// program start) and the ClassID of its class, looked up by class name once
// at engine initialisation (-1 until then, and for a class that is not
// registered). Main-thread state.
class ManagerSlotTable {
public:
    // Null for an empty slot and for a number outside 0 to 21. Inline: the
    // managers' per-frame readers (the time calls of every script) go through it.
    GameManager* GetManager(int slot) const { return IsValidSlot(slot) ? m_Managers[slot] : nullptr; }
    // Numbers outside 0 to 21 are ignored.
    void SetManager(int slot, GameManager* manager);
    // -1 when unknown.
    ClassID GetClassID(int slot) const;
    // Sets every ClassID to -1, then to the registry's id of the slot's class name.
    void InitializeClassIDs();
    // Empties every slot that holds the manager.
    void ClearSlotsOf(const GameManager* manager);

    // The class name of the slot's managers ("PlayerSettings", ...).
    static const char* SlotClassName(int slot);

private:
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < kManagerSlotCount; }

    GameManager* m_Managers[kManagerSlotCount] = {};
    ClassID m_ClassIDs[kManagerSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The one table of the process; defined in ManagerSlotTable.cpp, declared here
// so that the lookups below compile to a read of the table.
extern constinit ManagerSlotTable g_ManagerSlotTable;

inline ManagerSlotTable& GetManagerSlotTable() { return g_ManagerSlotTable; }

// The manager in a slot, or null.
inline GameManager* ManagerFromSlot(int slot) { return g_ManagerSlotTable.GetManager(slot); }
Object* ManagerObjectFromSlot(int slot);
void SetManagerSlot(int slot, GameManager* manager);
bool HasManagerInSlot(int slot);

// Fills the 22 ClassIDs; the engine's initialisation calls it once, after all
// classes are registered.
void InitializeManagerClassIDs();

// Loads the five settings managers of the file (player, input, build,
// graphics, quality settings, in that order) into their slots. Returns the
// empty text on success, else "Could..... not preload global game manager #<slot>
// i=<position>" for the first manager that is missing or of the wrong class
// (whose slot is then left empty).
CoreString PreloadSettingsManagers(const char* fileName);

// Loads the global managers of the file into slots 0 to 16, creating a missing
// one from code (with its defaults, announced on the console), then checks
// all 22 slots against the live managers. Returns the empty text on success,
// else "PlayerLoadGlobalManagers: <problems>\n" naming every global slot with
// no or several live managers. On success, instance ids of objects loaded or
// created later stay clear of the small ids of the global managers.
CoreString LoadGlobalManagers(const char* fileName);

// Rebuilds all 22 slots from the live managers after a level has been loaded,
// integrated and its managers awakened: one manager of a slot's exact class
// fills the slot; several are reported as an error and the first (in address
// order) is used; none gets a manager created from code.
void ResetManagerSlotsAfterLoad();

// Destroys the level managers held in the slots (each empties its own slot).
void DestroyLevelManagers();

// -1 while slot 0 holds no player settings; otherwise the active colour space
// (0 gamma, 1 linear), which is 0 while the graphics device does not support
// linear rendering.
int GetActiveColorSpace();
