#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/memory/LabelAllocator.h"

class Object;
class TypeTree;

// The serialized layouts (type trees with byte offsets) of engine classes by
// the class id of the object they were built from, generated on first use
// and kept until shutdown (memory label Animation). Layouts are assumed not
// to change while the program runs. Main thread only, no lock.
class ClassLayoutCache {
public:
    ClassLayoutCache() = default;
    ClassLayoutCache(const ClassLayoutCache&) = delete;
    ClassLayoutCache& operator=(const ClassLayoutCache&) = delete;
    ~ClassLayoutCache();

    // The layout of the object's own class, built from it on first use.
    const TypeTree& LayoutOf(Object& object);
    size_t CachedClassCount() const { return m_Layouts.size(); }
    // Frees every cached layout.
    void Clear();

private:
    using Layouts = std::map<int32_t, TypeTree*, std::less<int32_t>,
                             LabelAllocator<std::pair<const int32_t, TypeTree*>>>;
    Layouts m_Layouts{LabelAllocator<std::pair<const int32_t, TypeTree*>>(MemoryLabel::Animation)};
};

// The process's cache, alive between the runtime's start-up and shutdown
// callbacks.
ClassLayoutCache& GetClassLayoutCache();
