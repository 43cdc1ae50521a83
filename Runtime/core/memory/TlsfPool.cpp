/*
 * Runs a memory pool inside one caller-supplied block, finding a fitting free block with two bit
 * scans instead of a list search. Create lays out the control object, one large free block and a
 * used sentinel. Allocate takes a block off its list and Trim returns the unused tail, while Free
 * merges a block with free neighbours before listing it again. Two structures must agree at all
 * times: the physical chain, linked by sizes and prevPhys, and the free lists with their bitmaps.
 * Because a block's size selects its list, a block has to leave its list before its size changes.
 */
#include "Runtime/core/memory/TlsfPool.h"

#include <bit>
#include <cstring>
#include <new>

namespace {
constexpr size_t kGranule = 8;
constexpr size_t kFreeFlag = 1;
constexpr int kSecondLevelLog2 = 5;
// Sizes below this share the first first-level entry: 32 classes 8 bytes wide.
constexpr int kSmallLog2 = 8;
constexpr size_t kSmallLimit = size_t(1) << kSmallLog2;
// This size has its top bit at 31, so MapInsert gives it fl = 31 - 8 + 1 = 24, the last index of
// the 25 first-level rows.
constexpr size_t kMaxBlockSize = (size_t(1) << 32) - kGranule;

// The small classes must end exactly where the first split power of two begins: 8 << 5 = 256.
// Otherwise classes would overlap or leave a gap at the border.
static_assert(kSmallLimit == (kGranule << kSecondLevelLog2));

size_t RoundUp(size_t value, size_t granule) { return (value + granule - 1) & ~(granule - 1); }
size_t RoundDown(size_t value, size_t granule) { return value & ~(granule - 1); }
int FloorLog2(size_t value) { return static_cast<int>(std::bit_width(value)) - 1; }

// The size class whose list holds a free block of `size` bytes.
void MapInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallLimit) {
        fl = 0;
        sl = static_cast<int>(size / kGranule);
        return;
    }
    const int log2 = FloorLog2(size);
    // The shift leaves the top bit plus five bits below it, and the XOR drops the top bit. For
    // 1000, log2 is 9, 1000 >> 4 = 62 and 62 ^ 32 = 30, so it lands in fl 2, sl 30, which holds
    // 992 to 1007.
    sl = static_cast<int>((size >> (log2 - kSecondLevelLog2)) ^ (size_t(1) << kSecondLevelLog2));
    fl = log2 - kSmallLog2 + 1;
}

// The first size class all of whose blocks can hold `size` bytes.
void MapSearch(size_t size, int& fl, int& sl)
{
    // Rounds up to the next class border, because a class may also hold blocks smaller than the
    // request. 1000 becomes 1015 and maps to sl 31, whose blocks start at 1008. Small classes hold
    // one exact size each and need no rounding.
    if (size >= kSmallLimit)
        size += (size_t(1) << (FloorLog2(size) - kSecondLevelLog2)) - 1;
    MapInsert(size, fl, sl);
}
}  // namespace

// Every block starts with a two-word header: the physically previous block
// (null for the first) and the payload size with the free flag in bit 0. The
// payload of a free block holds its free-list links. The last block of a pool
// is a used sentinel of size 0, so every real block has a next neighbour.
struct TlsfPool::Block {
    Block* prevPhys;
    size_t sizeAndFlags;
    Block* nextFree;
    Block* prevFree;

    static constexpr size_t kHeaderSize = 2 * sizeof(void*);
    static constexpr size_t kMinSize = 2 * sizeof(void*);

    size_t Size() const { return sizeAndFlags & ~kFreeFlag; }
    bool IsFree() const { return (sizeAndFlags & kFreeFlag) != 0; }
    void Set(size_t size, bool free) { sizeAndFlags = size | (free ? kFreeFlag : 0); }
    char* Payload() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    const char* Payload() const { return reinterpret_cast<const char*>(this) + kHeaderSize; }
    Block* Next() const { return reinterpret_cast<Block*>(const_cast<char*>(Payload()) + Size()); }
    static Block* FromPayload(const void* payload)
    {
        return reinterpret_cast<Block*>(static_cast<char*>(const_cast<void*>(payload)) - kHeaderSize);
    }
    // The payload size kept for a request of `size` bytes (size <= kMaxBlockSize).
    static size_t Adjusted(size_t size)
    {
        const size_t rounded = RoundUp(size, kGranule);
        return rounded < kMinSize ? kMinSize : rounded;
    }
    // Absorbs the physically next block, which is out of the free lists.
    void AbsorbNext()
    {
        Block* next = Next();
        // The absorbed header becomes payload too. The flag of this block is kept, so the same
        // code serves a used block that grows and a free one that merges.
        Set(Size() + kHeaderSize + next->Size(), IsFree());
        Next()->prevPhys = this;
    }
};

TlsfPool::TlsfPool(Block* first, Block* sentinel) : m_First(first), m_Sentinel(sentinel) {}

TlsfPool* TlsfPool::Create(void* memory, size_t bytes)
{
    if (memory == nullptr)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(memory);
    if (bytes > UINTPTR_MAX - begin)
        return nullptr;
    const uintptr_t control = RoundUp(begin, alignof(TlsfPool));
    const uintptr_t first = RoundUp(control + sizeof(TlsfPool), kGranule);
    const uintptr_t end = RoundDown(begin + bytes, kGranule);
    // There must be room for the first block's header, the sentinel's header and the smallest
    // payload: 48 bytes with 8-byte pointers. Testing end < first beforehand keeps the unsigned
    // subtraction from wrapping.
    if (end < first || end - first < 2 * Block::kHeaderSize + Block::kMinSize)
        return nullptr;
    size_t payload = end - first - 2 * Block::kHeaderSize;
    if (payload > kMaxBlockSize)
        payload = kMaxBlockSize;

    Block* firstBlock = reinterpret_cast<Block*>(first);
    firstBlock->prevPhys = nullptr;
    firstBlock->Set(payload, true);
    Block* sentinel = firstBlock->Next();
    sentinel->prevPhys = firstBlock;
    sentinel->Set(0, false);

    TlsfPool* pool = new (reinterpret_cast<void*>(control)) TlsfPool(firstBlock, sentinel);
    pool->InsertFree(firstBlock);
    return pool;
}

void TlsfPool::Destroy(TlsfPool* pool)
{
    if (pool == nullptr)
        return;
    pool->m_First = nullptr;
    pool->m_Sentinel = nullptr;
    pool->~TlsfPool();
}

void TlsfPool::InsertFree(Block* block)
{
    int fl, sl;
    MapInsert(block->Size(), fl, sl);
    Block*& head = m_Free[fl][sl];
    block->prevFree = nullptr;
    block->nextFree = head;
    if (head != nullptr)
        head->prevFree = block;
    head = block;
    m_FirstLevelMap |= 1u << fl;
    m_SecondLevelMap[fl] |= 1u << sl;
}

void TlsfPool::RemoveFree(Block* block)
{
    int fl, sl;
    // The list is found again from the size, so the size must still be the one the block was
    // inserted with.
    MapInsert(block->Size(), fl, sl);
    if (block->prevFree != nullptr)
        block->prevFree->nextFree = block->nextFree;
    else
        m_Free[fl][sl] = block->nextFree;
    if (block->nextFree != nullptr)
        block->nextFree->prevFree = block->prevFree;
    if (m_Free[fl][sl] == nullptr) {
        m_SecondLevelMap[fl] &= ~(1u << sl);
        if (m_SecondLevelMap[fl] == 0)
            m_FirstLevelMap &= ~(1u << fl);
    }
}

TlsfPool::Block* TlsfPool::FindFree(size_t size) const
{
    int fl, sl;
    MapSearch(size, fl, sl);
    // Rounding up in MapSearch can pass the last row: a request of kMaxBlockSize maps to fl 25.
    if (fl >= kFirstLevelCount)
        return nullptr;
    uint32_t slMap = m_SecondLevelMap[fl] & (~0u << sl);
    if (slMap == 0) {
        // No fitting class is left in this row, so any block from a higher row will do. The lowest
        // set bit gives the smallest such class.
        const uint32_t flMap = fl + 1 < 32 ? m_FirstLevelMap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = std::countr_zero(flMap);
        slMap = m_SecondLevelMap[fl];
    }
    return m_Free[fl][std::countr_zero(slMap)];
}

void TlsfPool::Trim(Block* block, size_t size)
{
    // The tail must hold a header and a minimum payload, or it stays with the block. With 8-byte
    // pointers, cutting to 128 splits a block of 160 into 128 and a rest of 16, while a block of
    // 152 stays whole.
    if (block->Size() < size + Block::kHeaderSize + Block::kMinSize)
        return;
    const size_t restSize = block->Size() - size - Block::kHeaderSize;
    block->Set(size, block->IsFree());
    Block* rest = block->Next();
    rest->prevPhys = block;
    rest->Set(restSize, true);
    rest->Next()->prevPhys = rest;
    Block* after = rest->Next();
    // This can happen when a used block shrinks in Reallocate. The sentinel is marked used, so the
    // merge never runs past the end of the pool.
    if (after->IsFree()) {
        RemoveFree(after);
        rest->AbsorbNext();
    }
    InsertFree(rest);
}

void* TlsfPool::Allocate(size_t size)
{
    if (size > kMaxBlockSize)
        return nullptr;
    const size_t adjusted = Block::Adjusted(size);
    Block* block = FindFree(adjusted);
    if (block == nullptr)
        return nullptr;
    // The block leaves its list while its size is still the listed one; Trim may shorten it
    // afterwards.
    RemoveFree(block);
    block->Set(block->Size(), false);
    Trim(block, adjusted);
    return block->Payload();
}

void TlsfPool::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    Block* block = Block::FromPayload(ptr);
    block->Set(block->Size(), true);
    Block* prev = block->prevPhys;
    if (prev != nullptr && prev->IsFree()) {
        // prev must be unlisted before it grows. The merged block then starts at prev, and the
        // test of the next neighbour below continues from there.
        RemoveFree(prev);
        prev->AbsorbNext();
        block = prev;
    }
    Block* next = block->Next();
    if (next->IsFree()) {
        RemoveFree(next);
        block->AbsorbNext();
    }
    InsertFree(block);
}

bool TlsfPool::GrowIntoNext(Block* block, size_t size)
{
    Block* next = block->Next();
    // The neighbour's header counts as gained space, since the merge turns it into payload.
    if (!next->IsFree() || block->Size() + Block::kHeaderSize + next->Size() < size)
        return false;
    RemoveFree(next);
    block->AbsorbNext();
    Trim(block, size);
    return true;
}

void* TlsfPool::Reallocate(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Allocate(size);
    if (size == 0) {
        Free(ptr);
        return nullptr;
    }
    if (size > kMaxBlockSize)
        return nullptr;
    Block* block = Block::FromPayload(ptr);
    const size_t adjusted = Block::Adjusted(size);
    if (adjusted <= block->Size()) {
        Trim(block, adjusted);
        return ptr;
    }
    if (GrowIntoNext(block, adjusted))
        return ptr;
    void* moved = Allocate(size);
    if (moved == nullptr)
        return nullptr;
    // Allocate leaves this block's size untouched, so it still tells how many bytes may be read
    // from the old payload.
    std::memcpy(moved, ptr, block->Size() < size ? block->Size() : size);
    Free(ptr);
    return moved;
}

size_t TlsfPool::BlockSize(const void* ptr) { return Block::FromPayload(ptr)->Size(); }

void TlsfPool::Walk(Walker walker, void* user) const
{
    // The step to the next block reads this block's header after the callback returns, so the
    // callback must not free or resize blocks.
    for (Block* block = m_First; block != m_Sentinel; block = block->Next())
        walker(block->Payload(), block->Size(), !block->IsFree(), user);
}

bool TlsfPool::InPool(const Block* block) const
{
    return block >= m_First && block < m_Sentinel && (reinterpret_cast<uintptr_t>(block) % kGranule) == 0;
}

bool TlsfPool::CheckBlockChain(size_t& freeBlocks) const
{
    freeBlocks = 0;
    const Block* prev = nullptr;
    for (const Block* block = m_First; block != m_Sentinel; block = block->Next()) {
        if (!InPool(block) || block->prevPhys != prev)
            return false;
        const size_t size = block->Size();
        if (size < Block::kMinSize || size % kGranule != 0 || size > kMaxBlockSize)
            return false;
        // Together with the minimum size this makes the walk move forward and end at the sentinel,
        // even when a size field is damaged.
        if (block->Next() > m_Sentinel)
            return false;
        if (block->IsFree()) {
            if (prev != nullptr && prev->IsFree())
                return false;  // two free neighbours were not coalesced
            ++freeBlocks;
        }
        prev = block;
    }
    return m_Sentinel->prevPhys == prev && m_Sentinel->sizeAndFlags == 0;
}

bool TlsfPool::CheckFreeLists(size_t& freeBlocks) const
{
    freeBlocks = 0;
    for (int fl = 0; fl < kFirstLevelCount; ++fl) {
        const bool flBit = (m_FirstLevelMap >> fl) & 1u;
        if (flBit != (m_SecondLevelMap[fl] != 0))
            return false;
        for (int sl = 0; sl < kSecondLevelCount; ++sl) {
            const Block* head = m_Free[fl][sl];
            if (((m_SecondLevelMap[fl] >> sl) & 1u) != (head != nullptr))
                return false;
            const Block* prev = nullptr;
            for (const Block* block = head; block != nullptr; block = block->nextFree) {
                // The address is tested first, so a stray link is rejected before its fields are
                // read.
                if (!InPool(block) || !block->IsFree() || block->prevFree != prev)
                    return false;
                int blockFl, blockSl;
                MapInsert(block->Size(), blockFl, blockSl);
                if (blockFl != fl || blockSl != sl)
                    return false;
                // A cycle would never end: no list can hold more blocks than fit in the pool.
                if (++freeBlocks > static_cast<size_t>(reinterpret_cast<const char*>(m_Sentinel) -
                                                       reinterpret_cast<const char*>(m_First)) / Block::kHeaderSize)
                    return false;
                prev = block;
            }
        }
    }
    return true;
}

bool TlsfPool::Check() const
{
    if (m_First == nullptr || m_Sentinel == nullptr)
        return false;
    size_t chainFree = 0;
    size_t listedFree = 0;
    // The chain is checked first. Equal counts then catch a block that is marked free but stands
    // in no list.
    return CheckBlockChain(chainFree) && CheckFreeLists(listedFree) && chainFree == listedFree;
}
