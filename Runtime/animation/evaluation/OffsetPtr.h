#pragma once

#include <cstdint>

namespace gaitwork {

// A pointer stored as the distance from its own address to its target, so a
// block moved whole, with everything it points to, stays valid. An
// offset of 0 is null. The resolved address is written only when the pointer
// is set: resolving computes the target from the offset alone and writes
// nothing, so shared constant blocks are only read during evaluation.
template <class T>
class OffsetPtr {
public:
    using element_type = T;

    OffsetPtr() = default;
    // A copy made field by field would point wherever the original's offset
    // lands from the copy: blocks are copied as whole runs of bytes instead.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : static_cast<int64_t>(reinterpret_cast<uintptr_t>(target) - Self());
        m_Resolved = reinterpret_cast<uint64_t>(target);
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(Self() + static_cast<uintptr_t>(m_Offset));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](std::size_t index) const { return Get()[index]; }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }

private:
    uintptr_t Self() const { return reinterpret_cast<uintptr_t>(this); }

    int64_t m_Offset = 0;
    uint64_t m_Resolved = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 16);

} // namespace gaitwork
