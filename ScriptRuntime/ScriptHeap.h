#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/core/threads/RecursiveMutex.h"

class ScriptClass;
class ScriptObject;

// The collected heap: a precise, non-moving mark-sweep collector. Objects
// live in blocks: small ones share a block of their size class, a large one
// has a block of its own. Each object is preceded by a small cell naming its
// block and slot; the block keeps the slots' state in bitmaps (allocated,
// marked, walked, finalizable, awaiting release), so clearing marks and
// finding the unreachable objects read the bitmaps, not the objects.
// Collection runs only when asked for (ScriptRuntime::Collect); the runtime
// supplies the roots and the heap traces the references that each class
// declares (ScriptClass::ReferenceOffsets, array elements).
//
// Large blocks that a collection empties are kept, up to kLargeReserveBytes
// in all (and kLargeReserveBlocks), and handed to later large objects that
// fit them: code that makes a new large array every frame then reuses the
// same memory rather than touching fresh pages each time.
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
    // class; null when memory is exhausted. The caller holds the world lock
    // until the object is rooted.
    ScriptObject* Allocate(ScriptClass* klass, size_t size);
    // Zeroed objects of one class and the given sizes into `out`, as that
    // many calls of Allocate would make them, with what they share done once
    // (for the runtime's strings made a batch at a time). Returns how many
    // were made: the rest, from where memory ran out, is null.
    size_t AllocateSeveral(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out);
    // As AllocateSeveral, but only each object's header (its class and a
    // zero monitor word) is written: the caller writes the rest of every
    // object's `size` bytes before it lets go of the world lock (strings
    // filled at once from their text).
    size_t AllocateSeveralUnfilled(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out);

    RecursiveMutex& WorldLock() { return m_WorldLock; }
    size_t ObjectCount() const { return m_ObjectCount; }
    // Bytes of the large objects allocated since the last sweep: few objects
    // may still hold much memory.
    size_t LargeBytesSinceSweep() const { return m_LargeBytesSinceSweep; }
    // Bytes of the empty large blocks kept for reuse.
    size_t ReservedLargeBytes() const { return m_ReservedLargeBytes; }

    // The most bytes, and blocks, of empty large blocks kept for reuse.
    static constexpr size_t kLargeReserveBytes = 32u << 20;
    static constexpr size_t kLargeReserveBlocks = 4096;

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
    struct Block;
    struct Cell {
        Block* block;
        uint32_t slot;
        uint32_t size;
    };
    // Small objects are grouped by slot size (cell included) in steps of 16.
    static constexpr size_t kSlotStep = 16;
    static constexpr size_t kMaxSmallSlot = 1024;
    static constexpr size_t kSizeClasses = kMaxSmallSlot / kSlotStep + 1;

    static Cell* CellOf(ScriptObject* object);
    static ScriptObject* ObjectOf(Cell* cell);
    // Allocate's work once whether the class has a finalizer is known;
    // without `zeroed` only the header is written.
    ScriptObject* AllocateFor(ScriptClass* klass, size_t size, bool finalizable, bool zeroed = true);
    // AllocateSeveral and AllocateSeveralUnfilled.
    size_t AllocateSeveralFor(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out, bool zeroed);
    Block* NewBlock(size_t slotSize, uint32_t slotCount, size_t blockBytes);
    Cell* TakeSmallSlot(size_t slotSize);
    Cell* TakeLargeSlot(size_t slotSize);
    // A kept large block of at least that many bytes and not much more, taken
    // out of the reserve; null when none fits.
    Block* TakeReservedLargeBlock(size_t blockBytes);
    // Keeps an empty large block for reuse, or frees it when the reserve is full.
    void ReserveOrFreeLargeBlock(Block* block);
    // Moves the unmarked objects to the awaiting-release state; returns how many.
    size_t SetAsideUnmarked();
    // Releases what the passes set aside, frees empty blocks beyond a reserve
    // and rebuilds the lists of blocks with free slots.
    void ReleaseSetAside();

    RecursiveMutex m_WorldLock;
    std::vector<Block*> m_Blocks;
    // Per size class, the blocks that have a free slot (linked through the block).
    Block* m_Open[kSizeClasses] = {};
    size_t m_ObjectCount = 0;
    size_t m_LargeBytesSinceSweep = 0;
    // Empty large blocks, out of m_Blocks, by their bytes (the smallest
    // first), with the bytes added up.
    std::vector<std::pair<size_t, Block*>> m_ReservedLarge;
    size_t m_ReservedLargeBytes = 0;
    int m_SweepDepth = 0;
    std::vector<ScriptObject*> m_MarkStack;
    // Unreachable objects whose class has a finalizer, for the passes in progress.
    std::vector<ScriptObject*> m_ToFinalize;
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
