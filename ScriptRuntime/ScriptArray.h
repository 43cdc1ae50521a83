#pragma once

#include <cstddef>
#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"

// One dimension of a multi-dimensional array.
struct ScriptArrayBounds {
    uintptr_t length;
    intptr_t lowerBound;
};

// "System.Array": a 32-byte header (object header, bounds pointer, element
// count in a pointer-sized word), then the elements, contiguous, each as wide
// as the array class's element size. Single-dimension arrays have no bounds;
// multi-dimensional ones point at one ScriptArrayBounds per dimension and
// count all their elements in the length word.
class ScriptArray : public ScriptObject {
public:
    static constexpr int32_t kDataOffset = 32;

    uintptr_t Length() const { return m_Length; }
    const ScriptArrayBounds* Bounds() const { return m_Bounds; }
    char* Data() { return reinterpret_cast<char*>(this) + kDataOffset; }
    const char* Data() const { return reinterpret_cast<const char*>(this) + kDataOffset; }

    // New arrays of the element class, elements zeroed. A negative length
    // raises "System"."OverflowException".
    static ScriptArray* New(ScriptClass* elementClass, intptr_t length);
    static ScriptArray* New3D(ScriptClass* elementClass, intptr_t length0, intptr_t length1, intptr_t length2);

private:
    friend class ScriptRuntime;
    friend class ScriptHeap;
    ScriptArrayBounds* m_Bounds;
    uintptr_t m_Length;
};

static_assert(sizeof(ScriptArray) == 32, "array header is 32 bytes");

namespace System {
using Array = ::ScriptArray;
}

// Typed view of a single-dimension array whose elements are T (a value or a
// script object pointer), for script code: `Array<float>*`, `Array<CarEngine*>*`.
template <class T>
class Array : public ScriptArray {
public:
    T* Elements() { return reinterpret_cast<T*>(Data()); }
    const T* Elements() const { return reinterpret_cast<const T*>(Data()); }
    T& operator[](uintptr_t index) { return Elements()[index]; }
    const T& operator[](uintptr_t index) const { return Elements()[index]; }
    int32_t Count() const { return static_cast<int32_t>(Length()); }

    // A new zeroed array (definition in ScriptReflection.h).
    static Array* New(intptr_t length);
    // A new array holding a copy of the elements (definition in ScriptReflection.h).
    static Array* NewCopy(const T* elements, intptr_t length);
};
