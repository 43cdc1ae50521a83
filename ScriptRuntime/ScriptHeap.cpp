#include "ScriptRuntime/ScriptHeap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "ScriptRuntime/ScriptObject.h"

static_assert(sizeof(void*) == 8, "the object layouts assume 8-byte pointers");

namespace {

// Small blocks take this many bytes from the engine allocator at a time.
constexpr size_t kSmallBlockBytes = 64 * 1024;
// Empty small blocks kept for reuse after a collection; the rest are freed.
constexpr size_t kEmptyBlockReserve = 16;
// A kept large block is handed to an object that needs at least this share
// of it (here half), so that small arrays do not pin big blocks.
constexpr size_t kLargeReuseWasteFactor = 2;

// A new large block has an eighth more room than its object needs (at most
// 64 KiB more), in whole pages: an array made again a little longer (a mesh
// with a few more quads) then still fits the block the last one left.
size_t LargeBlockBytes(size_t bytes)
{
    constexpr size_t kPage = 4096;
    constexpr size_t kMostSlack = 64 * 1024;
    return (bytes + std::min(bytes / 8, kMostSlack) + kPage - 1) & ~(kPage - 1);
}

constexpr size_t RoundUp16(size_t size) { return (size + 15) & ~size_t(15); }

// Zeroes a small slot's room after its cell (a multiple of 16 bytes, 16-byte
// aligned) in whole steps: a few stores where a call of memset would cost more.
void ZeroSlotRoom(void* room, size_t bytes)
{
    struct alignas(16) Step {
        uint64_t low, high;
    };
    auto* steps = static_cast<Step*>(room);
    for (size_t i = 0; i < bytes / sizeof(Step); ++i)
        steps[i] = Step{0, 0};
}

bool TestAndSetBit(uint64_t* map, uint32_t slot)
{
    uint64_t& word = map[slot >> 6];
    const uint64_t bit = uint64_t(1) << (slot & 63);
    const bool wasSet = (word & bit) != 0;
    word |= bit;
    return wasSet;
}

[[gnu::always_inline]] inline void AssignBit(uint64_t* map, uint32_t slot, bool value)
{
    const uint64_t bit = uint64_t(1) << (slot & 63);
    map[slot >> 6] = value ? map[slot >> 6] | bit : map[slot >> 6] & ~bit;
}

}  // namespace

// A block header, followed by its bitmaps (one bit a slot, one map after the
// other) and then by its slots; every slot holds a cell and its object.
struct ScriptHeap::Block {
    enum Map : uint32_t { kAllocated, kSetAside, kMarked, kWalked, kFinalizable, kMapCount };

    uint32_t slotSize;
    uint32_t slotCount;
    uint32_t words;       // bitmap words per map
    uint32_t occupied;    // slots allocated or set aside
    uint32_t searchFrom;  // no free slot lies in an earlier word
    bool large;
    size_t bytes;         // the whole allocation, header included
    Block* nextOpen;
    char* slots;

    uint64_t* Bits(Map map) { return reinterpret_cast<uint64_t*>(this + 1) + static_cast<size_t>(map) * words; }
    Cell* CellAt(uint32_t slot) { return reinterpret_cast<Cell*>(slots + static_cast<size_t>(slot) * slotSize); }
    uint64_t ValidMask(uint32_t word) const
    {
        const uint32_t tail = slotCount - word * 64;
        return tail >= 64 ? ~uint64_t(0) : (uint64_t(1) << tail) - 1;
    }

    static size_t HeaderBytes(uint32_t slotCount)
    {
        return RoundUp16(sizeof(Block) + kMapCount * sizeof(uint64_t) * ((slotCount + 63) / 64));
    }

    // The first slot neither allocated nor set aside; slotCount when full.
    uint32_t FindFree()
    {
        const uint64_t* allocated = Bits(kAllocated);
        const uint64_t* setAside = Bits(kSetAside);
        for (uint32_t w = searchFrom; w < words; ++w)
        {
            const uint64_t free = ~(allocated[w] | setAside[w]) & ValidMask(w);
            if (free != 0)
            {
                searchFrom = w;
                return w * 64 + static_cast<uint32_t>(std::countr_zero(free));
            }
        }
        searchFrom = words;
        return slotCount;
    }
};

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
    for (Block* block : m_Blocks)
        ORVANE_FREE(MemoryLabel::GarbageCollector, block);
    for (const auto& [bytes, block] : m_ReservedLarge)
        ORVANE_FREE(MemoryLabel::GarbageCollector, block);
}

ScriptHeap::Block* ScriptHeap::NewBlock(size_t slotSize, uint32_t slotCount, size_t blockBytes)
{
    void* memory = AllocateWithLabel(blockBytes, 16, MemoryLabel::GarbageCollector,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<Block*>(memory);
    block->slotSize = static_cast<uint32_t>(slotSize);
    block->slotCount = slotCount;
    block->words = (slotCount + 63) / 64;
    block->occupied = 0;
    block->searchFrom = 0;
    block->large = slotSize > kMaxSmallSlot;
    block->bytes = blockBytes;
    block->nextOpen = nullptr;
    const size_t headerBytes = Block::HeaderBytes(slotCount);
    block->slots = static_cast<char*>(memory) + headerBytes;
    std::memset(block->Bits(Block::kAllocated), 0, headerBytes - sizeof(Block));
    m_Blocks.push_back(block);
    return block;
}

// Written into AllocateFor: it is the heart of every allocation.
[[gnu::always_inline]] inline ScriptHeap::Cell* ScriptHeap::TakeSmallSlot(size_t slotSize)
{
    Block*& open = m_Open[slotSize / kSlotStep];
    if (open == nullptr)
    {
        const size_t firstGuess = (kSmallBlockBytes - sizeof(Block)) / slotSize;
        const auto slotCount =
            static_cast<uint32_t>((kSmallBlockBytes - Block::HeaderBytes(static_cast<uint32_t>(firstGuess))) / slotSize);
        open = NewBlock(slotSize, slotCount, kSmallBlockBytes);
        if (open == nullptr)
            return nullptr;
    }
    Block* block = open;
    const uint32_t slot = block->FindFree();
    block->Bits(Block::kAllocated)[slot >> 6] |= uint64_t(1) << (slot & 63);
    if (++block->occupied == block->slotCount)
    {
        open = block->nextOpen;
        block->nextOpen = nullptr;
    }
    Cell* cell = block->CellAt(slot);
    cell->block = block;
    cell->slot = slot;
    return cell;
}

ScriptHeap::Block* ScriptHeap::TakeReservedLargeBlock(size_t blockBytes)
{
    // The tightest fit, so that a big block stays for a big object.
    const auto fit = std::lower_bound(m_ReservedLarge.begin(), m_ReservedLarge.end(),
                                      std::pair<size_t, Block*>(blockBytes, nullptr));
    if (fit == m_ReservedLarge.end() || fit->first > kLargeReuseWasteFactor * blockBytes)
        return nullptr;
    Block* block = fit->second;
    m_ReservedLarge.erase(fit);
    m_ReservedLargeBytes -= block->bytes;
    return block;
}

void ScriptHeap::ReserveOrFreeLargeBlock(Block* block)
{
    if (m_ReservedLargeBytes + block->bytes > kLargeReserveBytes || m_ReservedLarge.size() >= kLargeReserveBlocks)
    {
        ORVANE_FREE(MemoryLabel::GarbageCollector, block);
        return;
    }
    const std::pair<size_t, Block*> entry(block->bytes, block);
    m_ReservedLarge.insert(std::upper_bound(m_ReservedLarge.begin(), m_ReservedLarge.end(), entry), entry);
    m_ReservedLargeBytes += block->bytes;
}

ScriptHeap::Cell* ScriptHeap::TakeLargeSlot(size_t slotSize)
{
    const size_t blockBytes = Block::HeaderBytes(1) + slotSize;
    Block* block = TakeReservedLargeBlock(blockBytes);
    if (block != nullptr)
    {
        // A kept block holds one slot whatever its size: only the slot size
        // and the bitmaps start anew.
        block->slotSize = static_cast<uint32_t>(slotSize);
        block->searchFrom = 0;
        block->nextOpen = nullptr;
        std::memset(block->Bits(Block::kAllocated), 0, Block::HeaderBytes(1) - sizeof(Block));
        m_Blocks.push_back(block);
    }
    else
        block = NewBlock(slotSize, 1, LargeBlockBytes(blockBytes));
    if (block == nullptr)
        return nullptr;
    m_LargeBytesSinceSweep += slotSize;
    block->Bits(Block::kAllocated)[0] = 1;
    block->occupied = 1;
    Cell* cell = block->CellAt(0);
    cell->block = block;
    cell->slot = 0;
    return cell;
}

[[gnu::always_inline]] inline ScriptObject* ScriptHeap::AllocateFor(ScriptClass* klass, size_t size, bool finalizable,
                                                                   bool zeroed)
{
    static_assert(sizeof(Cell) == 16, "objects stay 16-byte aligned after their cell");
    if (size > 0xFFFFFFFFu - sizeof(Cell) - kSlotStep)
        return nullptr;
    const size_t slotSize = RoundUp16(sizeof(Cell) + size);
    const bool small = slotSize <= kMaxSmallSlot;
    Cell* cell = small ? TakeSmallSlot(slotSize) : TakeLargeSlot(slotSize);
    if (cell == nullptr)
        return nullptr;
    cell->size = static_cast<uint32_t>(size);
    ScriptObject* object = ObjectOf(cell);
    if (!zeroed)
        object->m_Monitor = 0;
    else if (small)
        ZeroSlotRoom(object, slotSize - sizeof(Cell));
    else
        std::memset(static_cast<void*>(object), 0, size);
    object->m_Class = klass;
    // A free slot's finalizable bit is clear: the sweep clears it.
    if (finalizable)
        AssignBit(cell->block->Bits(Block::kFinalizable), cell->slot, true);
    ++m_ObjectCount;
    return object;
}

ScriptObject* ScriptHeap::Allocate(ScriptClass* klass, size_t size)
{
    return AllocateFor(klass, size, klass != nullptr && klass->Finalizer() != nullptr);
}

size_t ScriptHeap::AllocateSeveralFor(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out,
                                      bool zeroed)
{
    const bool finalizable = klass != nullptr && klass->Finalizer() != nullptr;
    size_t made = 0;
    while (made < count && (out[made] = AllocateFor(klass, sizes[made], finalizable, zeroed)) != nullptr)
        ++made;
    std::fill(out + made, out + count, nullptr);
    return made;
}

size_t ScriptHeap::AllocateSeveral(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out)
{
    return AllocateSeveralFor(klass, sizes, count, out, true);
}

size_t ScriptHeap::AllocateSeveralUnfilled(ScriptClass* klass, const size_t* sizes, size_t count, ScriptObject** out)
{
    return AllocateSeveralFor(klass, sizes, count, out, false);
}

void ScriptHeap::BeginCollection()
{
    for (Block* block : m_Blocks)
        std::memset(block->Bits(Block::kMarked), 0, block->words * sizeof(uint64_t));
}

void ScriptHeap::MarkFrom(ScriptObject* root)
{
    auto mark = [this](ScriptObject* object) {
        Cell* cell = CellOf(object);
        if (!TestAndSetBit(cell->block->Bits(Block::kMarked), cell->slot))
            m_MarkStack.push_back(object);
    };
    if (root == nullptr)
        return;
    mark(root);
    while (!m_MarkStack.empty())
    {
        ScriptObject* object = m_MarkStack.back();
        m_MarkStack.pop_back();
        ForEachReferenceSlot(object, [&mark](ScriptObject** slot) {
            if (*slot != nullptr)
                mark(*slot);
        });
    }
}

size_t ScriptHeap::SetAsideUnmarked()
{
    size_t count = 0;
    for (Block* block : m_Blocks)
    {
        uint64_t* allocated = block->Bits(Block::kAllocated);
        uint64_t* setAside = block->Bits(Block::kSetAside);
        const uint64_t* marked = block->Bits(Block::kMarked);
        uint64_t* finalizable = block->Bits(Block::kFinalizable);
        for (uint32_t w = 0; w < block->words; ++w)
        {
            const uint64_t dead = allocated[w] & ~marked[w];
            if (dead == 0)
                continue;
            allocated[w] &= ~dead;
            setAside[w] |= dead;
            count += static_cast<size_t>(std::popcount(dead));
            for (uint64_t pending = dead & finalizable[w]; pending != 0; pending &= pending - 1)
                m_ToFinalize.push_back(ObjectOf(block->CellAt(w * 64 + static_cast<uint32_t>(std::countr_zero(pending)))));
            finalizable[w] &= ~dead;
        }
    }
    m_ObjectCount -= count;
    return count;
}

size_t ScriptHeap::Sweep()
{
    // The unreachable objects are set aside first: finalizers may allocate,
    // and must not be handed a slot whose finalizer has yet to run. A
    // finalizer that collects again finalizes only what its own pass found;
    // the outermost pass releases the slots.
    const size_t first = m_ToFinalize.size();
    ++m_SweepDepth;
    const size_t count = SetAsideUnmarked();
    for (size_t i = first; i < m_ToFinalize.size(); ++i)
    {
        ScriptObject* object = m_ToFinalize[i];
        object->GetClass()->Finalizer()(object);
    }
    m_ToFinalize.resize(first);
    if (--m_SweepDepth == 0)
        ReleaseSetAside();
    return count;
}

void ScriptHeap::ReleaseSetAside()
{
    std::fill(std::begin(m_Open), std::end(m_Open), nullptr);
    size_t emptyKept = 0;
    auto kept = m_Blocks.begin();
    for (Block* block : m_Blocks)
    {
        std::memset(block->Bits(Block::kSetAside), 0, block->words * sizeof(uint64_t));
        const uint64_t* allocated = block->Bits(Block::kAllocated);
        uint32_t occupied = 0;
        for (uint32_t w = 0; w < block->words; ++w)
            occupied += static_cast<uint32_t>(std::popcount(allocated[w]));
        block->occupied = occupied;
        block->searchFrom = 0;
        block->nextOpen = nullptr;
        if (occupied == 0 && block->large)
        {
            ReserveOrFreeLargeBlock(block);
            continue;
        }
        if (occupied == 0 && emptyKept++ >= kEmptyBlockReserve)
        {
            ORVANE_FREE(MemoryLabel::GarbageCollector, block);
            continue;
        }
        *kept++ = block;
        if (!block->large && occupied < block->slotCount)
        {
            Block*& open = m_Open[block->slotSize / kSlotStep];
            block->nextOpen = open;
            open = block;
        }
    }
    m_Blocks.erase(kept, m_Blocks.end());
    m_LargeBytesSinceSweep = 0;
}

bool ScriptHeap::TestAndSetWalkMark(ScriptObject* object)
{
    Cell* cell = CellOf(object);
    return TestAndSetBit(cell->block->Bits(Block::kWalked), cell->slot);
}

void ScriptHeap::ClearWalkMark(ScriptObject* object)
{
    Cell* cell = CellOf(object);
    AssignBit(cell->block->Bits(Block::kWalked), cell->slot, false);
}
