#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine::CanvasUI {

// Removes the first occurrence of the item, keeping the order of the rest;
// false when the list does not hold it.
template <class E>
bool RemoveFromList(System::Collections::Generic::List<E>* list, const E& item)
{
    const int32_t count = list->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if ((*list)[i] != item)
            continue;
        for (int32_t j = i + 1; j < count; ++j)
            (*list)[j - 1] = (*list)[j];
        (*list)[count - 1] = E{};
        --list->_size;
        ++list->_version;
        return true;
    }
    return false;
}

}  // namespace OrvaneEngine::CanvasUI
