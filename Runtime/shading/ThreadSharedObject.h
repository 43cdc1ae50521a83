#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/memory/MemoryLabel.h"

// Base of the shader records that several holders share (property sheets,
// programs). The count starts at 1 for the creator. Retain is a plain
// increment on the main thread; Release may come from any thread (a threaded
// device's command stream) and the holder that brings the count to zero
// destroys the object.
class ThreadSharedObject {
public:
    explicit ThreadSharedObject(MemoryLabel label = MemoryLabel::Shader) : m_Label(label) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference (full barrier); destroys the object at zero.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // The label the owner allocated the object under.
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // Releases the object when it is not null.
    static void Release(ThreadSharedObject* object)
    {
        if (object != nullptr)
            object->Release();
    }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
    MemoryLabel m_Label;
};
