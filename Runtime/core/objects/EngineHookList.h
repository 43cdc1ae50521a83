#pragma once

#include <array>

// Six function slots through which modules attach work to a fixed engine
// event. Lists are changed on the main thread during start-up and cleanup and
// invoked without locks.
class EngineHookList {
public:
    using Function = void (*)();
    static constexpr int kSlotCount = 6;

    // Stores the function in the first empty slot. When all slots are taken the
    // function is not added, an error is reported, and false is returned.
    bool Add(Function function);
    // Clears every slot holding the function.
    void Remove(Function function);
    // Calls every non-empty slot in slot order.
    void Invoke() const;

private:
    Function m_Slots[kSlotCount] = {};
};

// The engine's hook lists, indexed 0 to 7; empty at program start.
enum EngineHookListIndex : int {
    kHookLevelLoaded = 0,         // after a level is loaded, integrated and announced
    kHookLevelUnloaded = 2,       // after the previous level's objects and managers are destroyed
    kHookGraphicsInitialized = 5, // at the end of the graphics initialisation
    kEngineHookListCount = 8,
};

std::array<EngineHookList, kEngineHookListCount>& GetEngineHookLists();
