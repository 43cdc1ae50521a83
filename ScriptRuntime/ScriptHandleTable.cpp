#include "ScriptRuntime/ScriptHandleTable.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

constexpr uint32_t kSlotMask = 0x00FFFFFFu;

uint32_t MakeHandle(uint32_t slot, uint32_t generation) { return ((generation & 0xFFu) << 24) | (slot + 1); }

}  // namespace

ScriptHandleTable::~ScriptHandleTable()
{
    for (std::atomic<Slot*>& chunk : m_Chunks)
    {
        Slot* slots = chunk.load(std::memory_order_relaxed);
        if (slots == nullptr)
            break;
        for (uint32_t i = 0; i < kSlotsPerChunk; ++i)
            slots[i].~Slot();
        ORVANE_FREE(MemoryLabel::ScriptRuntime, slots);
    }
}

ScriptHandleTable::Slot& ScriptHandleTable::SlotAt(uint32_t slot) const
{
    return m_Chunks[slot / kSlotsPerChunk].load(std::memory_order_acquire)[slot % kSlotsPerChunk];
}

uint32_t ScriptHandleTable::NewStrong(ScriptObject* object)
{
    if (object == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    uint32_t slot = m_FirstFree;
    if (slot != kNoSlot)
        m_FirstFree = SlotAt(slot).nextFree;
    else
    {
        if (m_SlotCount >= kSlotMask - 1)
            return 0;
        slot = m_SlotCount;
        const uint32_t chunk = slot / kSlotsPerChunk;
        if (m_Chunks[chunk].load(std::memory_order_relaxed) == nullptr)
        {
            void* memory = ORVANE_MALLOC(MemoryLabel::ScriptRuntime, sizeof(Slot) * kSlotsPerChunk);
            Slot* slots = static_cast<Slot*>(memory);
            for (uint32_t i = 0; i < kSlotsPerChunk; ++i)
                new (&slots[i]) Slot();
            m_Chunks[chunk].store(slots, std::memory_order_release);
        }
        ++m_SlotCount;
    }
    Slot& entry = SlotAt(slot);
    entry.used = true;
    entry.target.store(object, std::memory_order_release);
    ++m_LiveCount;
    return MakeHandle(slot, entry.generation.load(std::memory_order_relaxed));
}

const ScriptHandleTable::Slot* ScriptHandleTable::FindLive(uint32_t handle) const
{
    if (handle == 0)
        return nullptr;
    const uint32_t slot = (handle & kSlotMask) - 1;
    if (slot / kSlotsPerChunk >= kMaxChunks)
        return nullptr;
    const Slot* slots = m_Chunks[slot / kSlotsPerChunk].load(std::memory_order_acquire);
    if (slots == nullptr)
        return nullptr;
    const Slot& entry = slots[slot % kSlotsPerChunk];
    if ((entry.generation.load(std::memory_order_acquire) & 0xFFu) != (handle >> 24))
        return nullptr;
    return &entry;
}

void ScriptHandleTable::Free(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Slot* entry = const_cast<Slot*>(FindLive(handle));
    if (entry == nullptr || !entry->used)
        return;
    entry->used = false;
    entry->target.store(nullptr, std::memory_order_release);
    entry->generation.fetch_add(1, std::memory_order_acq_rel);
    entry->nextFree = m_FirstFree;
    m_FirstFree = (handle & kSlotMask) - 1;
    --m_LiveCount;
}

ScriptObject* ScriptHandleTable::Target(uint32_t handle) const
{
    const Slot* entry = FindLive(handle);
    return entry == nullptr ? nullptr : entry->target.load(std::memory_order_acquire);
}

uint32_t ScriptHandleTable::LiveCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LiveCount;
}
