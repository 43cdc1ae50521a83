/*
 * Keeps fixed-size lists of plain functions in which a null slot means free, so adding, removing
 * and invoking are each one scan over the slots.
 */
#include "Runtime/core/objects/EngineHookList.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"

bool EngineHookList::Add(Function function)
{
    for (Function& slot : m_Slots) {
        if (slot == nullptr) {
            slot = function;
            return true;
        }
    }
    ErrorString(PrintfToString("Engine hook list is full: all %d slots are taken, the function is not added",
                               kSlotCount)
                    .c_str());
    return false;
}

void EngineHookList::Remove(Function function)
{
    // Slots are not closed up, so a later Add may run before older functions: from A, B, C,
    // removing A and adding D gives D, B, C.
    for (Function& slot : m_Slots)
        if (slot == function)
            slot = nullptr;
}

void EngineHookList::Invoke() const
{
    for (Function slot : m_Slots)
        if (slot != nullptr)
            slot();
}

std::array<EngineHookList, kEngineHookListCount>& GetEngineHookLists()
{
    // Constant-initialised: empty before any static initialiser runs.
    static constinit std::array<EngineHookList, kEngineHookListCount> s_Lists{};
    return s_Lists;
}
