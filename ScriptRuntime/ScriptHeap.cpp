#include "ScriptRuntime/ScriptHeap.h"

#include <cstring>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "ScriptRuntime/ScriptObject.h"

static_assert(sizeof(void*) == 8, "the object layouts assume 8-byte pointers");

ScriptHeap::Cell* ScriptHeap::CellOf(ScriptObject* object)
{
    return reinterpret_cast<Cell*>(reinterpret_cast<char*>(object) - sizeof(Cell));
}

ScriptObject* ScriptHeap::ObjectOf(Cell* cell)
{
    return reinterpret_cast<ScriptObject*>(reinterpret_cast<char*>(cell) + sizeof(Cell));
}

ScriptHeap::~ScriptHeap()
{
    for (Cell* cell = m_Objects; cell != nullptr;)
    {
        Cell* next = cell->next;
        ORVANE_FREE(MemoryLabel::GarbageCollector, cell);
        cell = next;
    }
}

ScriptObject* ScriptHeap::Allocate(ScriptClass* klass, size_t size)
{
    static_assert(sizeof(Cell) == 16, "objects stay 16-byte aligned after their cell");
    if (size > 0xFFFFFFFFu - sizeof(Cell))
        return nullptr;
    void* memory = AllocateWithLabel(sizeof(Cell) + size, 16, MemoryLabel::GarbageCollector,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(Cell) + size);
    Cell* cell = static_cast<Cell*>(memory);
    cell->size = static_cast<uint32_t>(size);
    ScriptObject* object = ObjectOf(cell);
    object->m_Class = klass;
    std::lock_guard<RecursiveMutex> lock(m_WorldLock);
    cell->next = m_Objects;
    m_Objects = cell;
    ++m_ObjectCount;
    return object;
}

void ScriptHeap::BeginCollection()
{
    for (Cell* cell = m_Objects; cell != nullptr; cell = cell->next)
        cell->bits &= ~kMarkBit;
}

void ScriptHeap::MarkFrom(ScriptObject* root)
{
    if (root == nullptr || (CellOf(root)->bits & kMarkBit) != 0)
        return;
    CellOf(root)->bits |= kMarkBit;
    m_MarkStack.push_back(root);
    while (!m_MarkStack.empty())
    {
        ScriptObject* object = m_MarkStack.back();
        m_MarkStack.pop_back();
        ForEachReferenceSlot(object, [this](ScriptObject** slot) {
            ScriptObject* target = *slot;
            if (target != nullptr && (CellOf(target)->bits & kMarkBit) == 0)
            {
                CellOf(target)->bits |= kMarkBit;
                m_MarkStack.push_back(target);
            }
        });
    }
}

size_t ScriptHeap::Sweep()
{
    // Unlink the dead first: finalizers may allocate, which prepends to the list.
    Cell* dead = nullptr;
    size_t count = 0;
    for (Cell** link = &m_Objects; *link != nullptr;)
    {
        Cell* cell = *link;
        if ((cell->bits & kMarkBit) != 0)
        {
            link = &cell->next;
            continue;
        }
        *link = cell->next;
        cell->next = dead;
        dead = cell;
        ++count;
    }
    m_ObjectCount -= count;
    for (Cell* cell = dead; cell != nullptr; cell = cell->next)
        if (ScriptFinalizer finalize = ObjectOf(cell)->GetClass()->Finalizer())
            finalize(ObjectOf(cell));
    while (dead != nullptr)
    {
        Cell* next = dead->next;
        ORVANE_FREE(MemoryLabel::GarbageCollector, dead);
        dead = next;
    }
    return count;
}

bool ScriptHeap::TestAndSetWalkMark(ScriptObject* object)
{
    Cell* cell = CellOf(object);
    const bool wasSet = (cell->bits & kWalkBit) != 0;
    cell->bits |= kWalkBit;
    return wasSet;
}

void ScriptHeap::ClearWalkMark(ScriptObject* object) { CellOf(object)->bits &= ~kWalkBit; }
