#include "Scripts/EngineApi/CanvasUI/LayoutComponentCache.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

namespace {
constexpr size_t kFirstSlots = 256;

size_t HashOf(const RectTransform* rect)
{
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rect));
    return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 32);
}
}  // namespace

// Constant-initialised: no guard on the hot path.
constinit LayoutComponentCache LayoutComponentCache::s_Cache;

LayoutComponentCache::RebuildScope::RebuildScope() { ++Instance().m_Depth; }

LayoutComponentCache::RebuildScope::~RebuildScope()
{
    LayoutComponentCache& cache = Instance();
    if (--cache.m_Depth > 0)
        return;
    cache.Forget();
    cache.m_Entries.clear();
}


bool LayoutComponentCache::IsActive() { return Instance().m_Depth > 0; }

void LayoutComponentCache::Forget()
{
    LayoutComponentCache& cache = Instance();
    if (cache.m_Used == 0)
        return;
    // Entries stay: ranges handed out before remain readable until the end.
    ++cache.m_Stamp;
    cache.m_Used = 0;
}

const LayoutComponentCache::Entry& LayoutComponentCache::At(Range range, uint32_t index)
{
    return Instance().m_Entries[range.first + index];
}

LayoutComponentCache::Range LayoutComponentCache::RangeOf(RectTransform* rect)
{
    LayoutComponentCache& cache = Instance();
    Slot& slot = cache.SlotFor(rect);
    if (slot.stamp == cache.m_Stamp)
        return slot.range;
    const Range range = cache.Collect(rect);
    // Collecting runs no script code, so the slot is still the rect's.
    slot = {rect, cache.m_Stamp, range};
    ++cache.m_Used;
    return range;
}

LayoutComponentCache::Slot& LayoutComponentCache::SlotFor(RectTransform* rect)
{
    if ((m_Used + 1) * 2 > m_Slots.size())
        Grow();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = HashOf(rect) & mask;; i = (i + 1) & mask)
    {
        Slot& slot = m_Slots[i];
        if (slot.stamp != m_Stamp || slot.rect == rect)
            return slot;
    }
}

void LayoutComponentCache::Grow()
{
    std::vector<Slot> old;
    old.swap(m_Slots);
    m_Slots.resize(old.empty() ? kFirstSlots : old.size() * 2);
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.stamp != m_Stamp)
            continue;
        size_t i = HashOf(slot.rect) & mask;
        while (m_Slots[i].stamp == m_Stamp)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

LayoutComponentCache::Range LayoutComponentCache::Collect(RectTransform* rect)
{
    // Every script component (only those implement script interfaces), then
    // those whose class implements a layout interface.
    auto* components = PooledLists<Component*>::Take();
    rect->GetComponentsForListInternal(ScriptCasts::TypeOf<ScriptBehaviour>(), ScriptCasts::TypeOf<Component>(),
                                       false, true, components);
    Range range{static_cast<uint32_t>(m_Entries.size()), 0};
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = (*components)[i];
        if (component == nullptr)
            continue;
        const LayoutOperations::ClassInfo& info = LayoutOperations::InfoFor(component->GetClass());
        if (info.isSizeSource || info.isArranger || info.isOptOut)
        {
            m_Entries.push_back({component, info});
            ++range.count;
        }
    }
    PooledLists<Component*>::Return(components);
    return range;
}

}  // namespace OrvaneEngine::CanvasUI
