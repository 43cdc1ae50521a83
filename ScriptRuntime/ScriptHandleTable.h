#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class ScriptObject;

// Strong, pinned handles: 32-bit values (0 means none) that keep their target
// alive until freed. A handle is (generation << 24) | (slot + 1); a freed slot
// gets a new generation, so a stale handle is no live handle any more.
// Creating and freeing take the table's lock; reading a target does not.
class ScriptHandleTable {
public:
    ScriptHandleTable() = default;
    ~ScriptHandleTable();
    ScriptHandleTable(const ScriptHandleTable&) = delete;
    ScriptHandleTable& operator=(const ScriptHandleTable&) = delete;

    // 0 for a null object.
    uint32_t NewStrong(ScriptObject* object);
    // 0 and values that are no live handle are ignored.
    void Free(uint32_t handle);
    // Null for 0 and for values that are no live handle.
    ScriptObject* Target(uint32_t handle) const;
    uint32_t LiveCount() const;

    // Visits every live target under the table's lock.
    template <class Visit>
    void ForEachTarget(Visit&& visit) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (uint32_t slot = 0; slot < m_SlotCount; ++slot)
            if (ScriptObject* target = SlotAt(slot).target.load(std::memory_order_relaxed))
                visit(target);
    }

private:
    struct Slot {
        std::atomic<ScriptObject*> target{nullptr};
        std::atomic<uint32_t> generation{0};
        uint32_t nextFree = 0;
        bool used = false;
    };
    static constexpr uint32_t kSlotsPerChunk = 4096;
    static constexpr uint32_t kMaxChunks = 4096;  // 16M slots: the 24 bits of a handle
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

    Slot& SlotAt(uint32_t slot) const;
    const Slot* FindLive(uint32_t handle) const;

    mutable std::mutex m_Mutex;
    std::array<std::atomic<Slot*>, kMaxChunks> m_Chunks{};
    uint32_t m_SlotCount = 0;
    uint32_t m_FirstFree = kNoSlot;
    uint32_t m_LiveCount = 0;
};
