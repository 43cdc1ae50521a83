#include "Scripts/EngineApi/CanvasUI/LayoutComponentCache.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

namespace {

constexpr uint32_t kFirstSlotBits = 8;

// Multiplicative hashing: the product's top bits pick the slot.
size_t HomeOf(const RectTransform* rect, uint32_t shift)
{
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rect));
    return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}

}  // namespace

// Constant-initialised: no guard on the hot path.
constinit LayoutComponentCache LayoutComponentCache::s_Cache;

LayoutComponentCache::RebuildScope::RebuildScope()
{
    LayoutComponentCache& cache = Instance();
    // Something changed since the last rebuild: start afresh, so that the
    // asks of this one do not drop what they collect.
    if (cache.m_Depth++ == 0 && !StillHolds())
        cache.Drop();
}

LayoutComponentCache::RebuildScope::~RebuildScope()
{
    LayoutComponentCache& cache = Instance();
    if (--cache.m_Depth > 0)
        return;
    // The entries forgotten during the rebuild are still there: drop them
    // all, the rest is collected again next time.
    if (cache.m_ForgotDuringRebuild)
        cache.Drop();
}

bool LayoutComponentCache::StillHolds()
{
    const LayoutComponentCache& cache = Instance();
    return ::Transform::HierarchyChangeCount() == cache.m_HierarchyChanges &&
           ::Object::RegistryRemovalCount() == cache.m_RegistryRemovals &&
           ::GameObject::ActivityChangeCount() == cache.m_ActivityChanges;
}

void LayoutComponentCache::TakeCounts()
{
    m_HierarchyChanges = ::Transform::HierarchyChangeCount();
    m_RegistryRemovals = ::Object::RegistryRemovalCount();
    m_ActivityChanges = ::GameObject::ActivityChangeCount();
}

void LayoutComponentCache::Forget()
{
    LayoutComponentCache& cache = Instance();
    if (cache.m_Depth > 0)
        cache.Drop();
}

void LayoutComponentCache::Drop()
{
    TakeCounts();
    if (m_Used > 0)
    {
        ++m_Stamp;
        m_Used = 0;
    }
    if (m_Depth == 0)
    {
        m_Entries.clear();
        m_Children.clear();
        m_ForgotDuringRebuild = false;
    }
    else
    {
        // Entries stay: ranges handed out before remain readable until the end.
        m_ForgotDuringRebuild = true;
    }
}

bool LayoutComponentCache::IsInUse(const Entry& entry)
{
    return !entry.info.isBehaviour || static_cast<Behaviour*>(entry.component)->get_isActiveAndEnabled();
}

LayoutComponentCache::Node LayoutComponentCache::NodeOf(RectTransform* rect, bool& collected)
{
    LayoutComponentCache& cache = Instance();
    if (!StillHolds())
        cache.Drop();
    Slot& slot = cache.SlotFor(rect);
    collected = slot.stamp != cache.m_Stamp;
    if (!collected)
        return slot.node;
    Node node;
    if (Object::op_Equality(rect, nullptr))
    {
        collected = false;
        return node;
    }
    node.components = cache.CollectComponents(rect);
    for (uint32_t i = 0; i < node.components.count; ++i)
    {
        const Entry& entry = At(node.components, i);
        node.hasSizeSources = node.hasSizeSources || entry.info.isSizeSource;
        node.hasArrangers = node.hasArrangers || entry.info.isArranger;
        if (i < kMarkedEntries && IsInUse(entry))
            node.inUse |= uint64_t{1} << i;
    }
    node.activeInHierarchy = rect->get_gameObject()->get_activeInHierarchy();
    // The passes descend only into rects with layout components.
    if (node.components.count > 0)
        node.children = cache.ListChildren(rect);
    // Collecting runs no script code, so the slot is still the rect's.
    slot = {rect, cache.m_Stamp, node};
    ++cache.m_Used;
    return node;
}

LayoutComponentCache::Slot& LayoutComponentCache::SlotFor(RectTransform* rect)
{
    if ((m_Used + 1) * 2 > m_Slots.size())
        Grow();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = HomeOf(rect, m_HashShift);; i = (i + 1) & mask)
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
    const uint32_t bits = old.empty() ? kFirstSlotBits : 64 - m_HashShift + 1;
    m_Slots.resize(size_t{1} << bits);
    m_HashShift = 64 - bits;
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.stamp != m_Stamp)
            continue;
        size_t i = HomeOf(slot.rect, m_HashShift);
        while (m_Slots[i].stamp == m_Stamp)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

LayoutComponentCache::Range LayoutComponentCache::CollectComponents(RectTransform* rect)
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

LayoutComponentCache::Range LayoutComponentCache::ListChildren(RectTransform* rect)
{
    Range range{static_cast<uint32_t>(m_Children.size()), 0};
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // A child that is not a rect transform takes no part in layout.
        if (auto* child = ScriptCasts::TestCast<RectTransform>(rect->GetChild(i)))
        {
            m_Children.push_back(child);
            ++range.count;
        }
    }
    return range;
}

}  // namespace OrvaneEngine::CanvasUI
