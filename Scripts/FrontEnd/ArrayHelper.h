#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

// Growing and shrinking arrays held in fields: each change replaces the
// field's array by a new one (a whole copy), for short arrays edited rarely.
class ArrayHelper {
public:
    // Appends the element (a null field becomes a one-element array); gives it.
    template <class E>
    static E Add(Array<E>*& array, E element)
    {
        const intptr_t length = array == nullptr ? 0 : static_cast<intptr_t>(array->Count());
        Array<E>* grown = Array<E>::New(length + 1);
        for (intptr_t i = 0; i < length; ++i)
            (*grown)[static_cast<uintptr_t>(i)] = (*array)[static_cast<uintptr_t>(i)];
        (*grown)[static_cast<uintptr_t>(length)] = element;
        array = grown;
        return element;
    }

    // A new T made with its parameterless constructor, appended; gives it.
    template <class T>
    static T* AddNew(Array<T*>*& array)
    {
        return Add<T*>(array, T::New());
    }

    // Removes the element at index; a bad index (or a null field) only warns
    // (kBadIndexWarning and the index) and leaves the array.
    template <class E>
    static void RemoveAt(Array<E>*& array, int32_t index)
    {
        const int32_t length = array == nullptr ? 0 : static_cast<int32_t>(array->Count());
        if (index < 0 || index >= length) {
            WarnBadIndex(index);
            return;
        }
        Array<E>* shrunk = Array<E>::New(length - 1);
        for (int32_t i = 0, to = 0; i < length; ++i)
            if (i != index)
                (*shrunk)[static_cast<uintptr_t>(to++)] = (*array)[static_cast<uintptr_t>(i)];
        array = shrunk;
    }

    static constexpr const char* kBadIndexWarning = "ArrayHelper: no element to remove at index ";

private:
    static void WarnBadIndex(int32_t index);
};

}  // namespace FrontEnd
