/*
 * Counts, per thread, how often it has been attached to the script runtime, so that nested users
 * share one runtime attachment. Attach and detach find the calling thread's slot in the shared
 * table under its mutex; only the first attach and the last detach reach the runtime.
 * ScriptThreadAttachScope pairs the two calls for a block of code.
 */
#include "Runtime/scripthost/ScriptThreadAttachment.h"

#include <array>
#include <cstdint>
#include <mutex>

#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripthost/ScriptApi.h"

namespace {

struct AttachmentSlot {
    ThreadId thread{};
    // What ThreadAttach returned, kept because ThreadDetach needs it.
    ScriptThread* runtimeThread = nullptr;
    int32_t count = 0;  // 0: the slot is free
};

struct AttachmentTable {
    RecursiveMutex mutex;
    std::array<AttachmentSlot, 4> slots;
};

// One table per process; it lives until the process ends.
AttachmentTable& Table()
{
    static AttachmentTable* table = new AttachmentTable();
    return *table;
}

AttachmentSlot* FindSlotOf(AttachmentTable& table, ThreadId thread)
{
    // The count is tested first because a free slot's thread value means nothing.
    for (AttachmentSlot& slot : table.slots)
        if (slot.count > 0 && pthread_equal(slot.thread, thread))
            return &slot;
    return nullptr;
}

AttachmentSlot* FindFreeSlot(AttachmentTable& table)
{
    for (AttachmentSlot& slot : table.slots)
        if (slot.count == 0)
            return &slot;
    return nullptr;
}

}  // namespace

std::optional<ThreadId> AttachThreadToScripting(ScriptDomain* domain)
{
    AttachmentTable& table = Table();
    const ThreadId self = Thread::CurrentThreadId();
    std::lock_guard<RecursiveMutex> lock(table.mutex);
    if (AttachmentSlot* slot = FindSlotOf(table, self)) {
        // Nested attach: a second one takes the count to 2, and the runtime attachment then lasts
        // until the second detach.
        ++slot->count;
        return self;
    }
    AttachmentSlot* slot = FindFreeSlot(table);
    if (slot == nullptr)
        return std::nullopt;
    slot->thread = self;
    slot->runtimeThread = ScriptApi::ThreadAttach(domain);
    slot->count = 1;
    return self;
}

bool DetachThreadFromScripting()
{
    AttachmentTable& table = Table();
    std::lock_guard<RecursiveMutex> lock(table.mutex);
    AttachmentSlot* slot = FindSlotOf(table, Thread::CurrentThreadId());
    if (slot == nullptr)
        return false;
    if (--slot->count == 0) {
        ScriptApi::ThreadDetach(slot->runtimeThread);
        *slot = AttachmentSlot{};
    }
    return true;
}

ScriptThreadAttachScope::ScriptThreadAttachScope()
{
    if (!CurrentThreadIsMainThread())
        m_Attached = AttachThreadToScripting(ScriptApi::CurrentDomain()).has_value();
}

ScriptThreadAttachScope::~ScriptThreadAttachScope()
{
    // Undoes only this scope's own attach; an enclosing scope on the same thread keeps its count.
    if (m_Attached)
        DetachThreadFromScripting();
}
