#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/threads/RecursiveMutex.h"

class ScriptClass;
class ScriptObject;

// The collected heap: a precise, non-moving mark-sweep collector. Every object
// is preceded by a small cell that links it into the heap's object list and
// carries its mark bits. Collection runs only when asked for (ScriptRuntime::
// Collect); the runtime supplies the roots and the heap traces the references
// that each class declares (ScriptClass::ReferenceOffsets, array elements).
//
// The world lock serialises allocation, collection and liveness walks; it is
// recursive so a finalizer or a liveness report may allocate.
class ScriptHeap {
public:
    ScriptHeap() = default;
    ~ScriptHeap();
    ScriptHeap(const ScriptHeap&) = delete;
    ScriptHeap& operator=(const ScriptHeap&) = delete;

    // A zeroed object of `size` bytes (header included) whose header names the
    // class; null when memory is exhausted.
    ScriptObject* Allocate(ScriptClass* klass, size_t size);

    RecursiveMutex& WorldLock() { return m_WorldLock; }
    size_t ObjectCount() const { return m_ObjectCount; }

    // Collection, in three steps under the world lock: clear, mark from each
    // root, then sweep (finalizers run, unmarked objects are freed). Returns
    // the number of objects reclaimed.
    void BeginCollection();
    void MarkFrom(ScriptObject* root);
    size_t Sweep();

    // Marks of a liveness walk, kept apart from the collector's.
    bool TestAndSetWalkMark(ScriptObject* object);
    void ClearWalkMark(ScriptObject* object);

    // Calls visit(slot) for every reference slot of the object (null ones included).
    template <class Visit>
    static void ForEachReferenceSlot(ScriptObject* object, Visit&& visit);

private:
    struct Cell {
        Cell* next;
        uint32_t size;
        uint32_t bits;
    };
    static constexpr uint32_t kMarkBit = 1;
    static constexpr uint32_t kWalkBit = 2;
    static Cell* CellOf(ScriptObject* object);
    static ScriptObject* ObjectOf(Cell* cell);

    RecursiveMutex m_WorldLock;
    Cell* m_Objects = nullptr;
    size_t m_ObjectCount = 0;
    std::vector<ScriptObject*> m_MarkStack;
};

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"

template <class Visit>
void ScriptHeap::ForEachReferenceSlot(ScriptObject* object, Visit&& visit)
{
    ScriptClass* klass = object->GetClass();
    char* base = reinterpret_cast<char*>(object);
    if (klass->Rank() == 0)
    {
        for (int32_t offset : klass->ReferenceOffsets())
            visit(reinterpret_cast<ScriptObject**>(base + offset));
        return;
    }
    ScriptArray* array = static_cast<ScriptArray*>(object);
    ScriptClass* element = klass->ElementClass();
    const uintptr_t length = array->Length();
    char* data = array->Data();
    if (element->IsReferenceType())
    {
        for (uintptr_t i = 0; i < length; ++i)
            visit(reinterpret_cast<ScriptObject**>(data + i * sizeof(void*)));
        return;
    }
    const std::vector<int32_t>& offsets = element->ReferenceOffsets();
    if (offsets.empty())
        return;
    const size_t stride = static_cast<size_t>(klass->ArrayElementSize());
    for (uintptr_t i = 0; i < length; ++i)
        for (int32_t offset : offsets)
            visit(reinterpret_cast<ScriptObject**>(data + i * stride + offset - 16));
}
