/*
 * Turns a change on one rect into a queued rebuild of its layout root, and carries that rebuild
 * out when the canvas rebuild registry calls back. RequestLayout climbs the parents to find the
 * root, then QueueLayoutRoot reuses or creates a request object for it and registers it. The
 * registry comes back through kRequestOperations to RunStage, whose four recursive passes read
 * each rect's components from LayoutComponentCache. The request objects sit in one static list
 * shared by all calls, and one gets a new root only while it is outside the layout queue.
 */
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"

#include <vector>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/CanvasUI/LayoutComponentCache.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using ComponentList = LayoutRebuildRequest::ComponentList;

// The rect's components with the class flag, the inactive behaviours
// dropped, in a pooled list the caller returns.
ComponentList* ActiveComponentsOf(RectTransform* rect, LayoutRebuildRequest::ClassFlag flag)
{
    ComponentList* components = PooledLists<Component*>::Take();
    LayoutRebuildRequest::CollectComponents(rect, flag, components);
    LayoutRebuildRequest::DropInactiveComponents(components);
    return components;
}

using CachedEntry = LayoutComponentCache::Entry;
using CachedRange = LayoutComponentCache::Range;

// Which entries of the node are in use with the flag, found once before a
// pass acts on them (as a list stripped of inactive behaviours would be).
// Past the cache's marked entries each entry is asked when acted on.
struct ActiveEntries {
    // Each marked entry takes one bit of the 64-bit marks, so the shifts below need this count to
    // be no more than 64.
    static constexpr uint32_t kMarked = LayoutComponentCache::kMarkedEntries;
    LayoutComponentCache::Node node;
    CachedRange range;
    LayoutRebuildRequest::ClassFlag flag;
    uint64_t marks = 0;

    ActiveEntries(const LayoutComponentCache::Node& of, LayoutRebuildRequest::ClassFlag with)
        : node(of), range(of.components), flag(with)
    {
        // Bit i stands for entry i. With the flag on entries 0 and 2 the loop gives binary 101; if
        // the node's in-use bits are 110, the mask leaves 100 and only entry 2 is acted on.
        for (uint32_t i = 0; i < range.count && i < kMarked; ++i)
            if (LayoutComponentCache::At(range, i).info.*flag)
                marks |= uint64_t{1} << i;
        marks &= node.inUse;
    }
    bool IsActiveAt(uint32_t i) const
    {
        return (LayoutComponentCache::At(range, i).info.*flag) && LayoutComponentCache::InUse(node, i);
    }
    bool Any() const
    {
        if (marks != 0)
            return true;
        // Reached only when no marked entry is active. These entries have no stored answer, so
        // IsActive asks them again later and may then get a different one.
        for (uint32_t i = kMarked; i < range.count; ++i)
            if (IsActiveAt(i))
                return true;
        return false;
    }
    bool IsActive(uint32_t i) const { return i < kMarked ? (marks >> i & 1) != 0 : IsActiveAt(i); }
};

// Calls the action on the active entries (only the self sizers, or only the
// others, when asked), in component order.
enum class SelfSizers { Any, Only, None };
void ApplyToActive(const ActiveEntries& active, SelfSizers which, LayoutRebuildRequest::ComponentAction action)
{
    for (uint32_t i = 0; i < active.range.count; ++i)
    {
        if (!active.IsActive(i))
            continue;
        const CachedEntry& entry = LayoutComponentCache::At(active.range, i);
        // With Only, entries that are not self sizers are skipped; with None, the self sizers are.
        // Two calls, one with each, therefore act on every active entry once.
        if (which != SelfSizers::Any && entry.info.isSelfSizer != (which == SelfSizers::Only))
            continue;
        // The entries may move while the action runs: take what it reads first.
        const CachedEntry taken = entry;
        action(taken.component, taken.info);
    }
}

// A parent that is not a RectTransform becomes null here, which ends the climb in RequestLayout.
RectTransform* AsRect(Transform* transform) { return ScriptCasts::TestCast<RectTransform>(transform); }

bool IsNullOrDestroyed(Object* object) { return Object::op_Equality(object, nullptr); }

// The actions call the class's registered table, found when the rect's
// components were collected, else the interface's script route.
using ClassInfo = LayoutOperations::ClassInfo;
void MeasureWidthOf(Component* c, const ClassInfo& info)
{
    // Without a registered table the call goes through the interface instead; the return keeps a
    // component from being measured by both routes. The three actions below follow the same
    // pattern.
    if (info.sizeSource != nullptr)
        return info.sizeSource->measureWidth(c);
    reinterpret_cast<ILayoutSizeSource*>(c)->MeasureWidth();
}
void MeasureHeightOf(Component* c, const ClassInfo& info)
{
    if (info.sizeSource != nullptr)
        return info.sizeSource->measureHeight(c);
    reinterpret_cast<ILayoutSizeSource*>(c)->MeasureHeight();
}
void ArrangeWidthOf(Component* c, const ClassInfo& info)
{
    if (info.arranger != nullptr)
        return info.arranger->arrangeWidth(c);
    reinterpret_cast<ILayoutArranger*>(c)->ArrangeWidth();
}
void ArrangeHeightOf(Component* c, const ClassInfo& info)
{
    if (info.arranger != nullptr)
        return info.arranger->arrangeHeight(c);
    reinterpret_cast<ILayoutArranger*>(c)->ArrangeHeight();
}

void ReapplyDrivenProperties(RectTransform* driven) { LayoutRebuildRequest::RequestLayout(driven); }

}  // namespace

// The entries are matched by position: run a stage, give the transform, tell whether the root is
// gone.
const ICanvasRebuildable::Operations LayoutRebuildRequest::kRequestOperations{
    &LayoutRebuildRequest::RebuildRequest, &LayoutRebuildRequest::RequestTransform,
    &LayoutRebuildRequest::RequestGone};

LayoutRebuildRequest::LayoutRebuildRequest(RectTransform* root) : ICanvasRebuildable(kRequestOperations, nullptr)
{
    SetRoot(root);
}

// Root, hash and handle change together. The hash follows the root, so this must not run on a
// request that is still in the queue.
void LayoutRebuildRequest::SetRoot(RectTransform* root)
{
    ScriptHandleTable& handles = ScriptRuntime::Get().Handles();
    handles.Free(m_RootHandle);
    m_Root = root;
    // Kept as a number so that GetHashCode needs no call on the root, which may be destroyed by
    // then.
    m_RootHash = root != nullptr ? root->GetHashCode() : 0;
    m_RootHandle = handles.NewStrong(root);
}

bool LayoutRebuildRequest::IsGone() const { return IsNullOrDestroyed(m_Root); }

bool LayoutRebuildRequest::Equals(const LayoutRebuildRequest& other) const
{
    return Object::op_Equality(m_Root, other.m_Root);
}

std::string LayoutRebuildRequest::ToString() const
{
    std::string text = "(Layout Rebuilder for) ";
    // A destroyed root prints as "null", and its own ToString is not called.
    text += IsNullOrDestroyed(m_Root) ? std::string("null") : ScriptString::ToUtf8(m_Root->ToString());
    return text;
}

void LayoutRebuildRequest::InstallDrivenPropertiesHook()
{
    // The static initializer runs once, however many requests follow, so the handler is added a
    // single time. Its strong handle is not stored or freed, which keeps the handler alive for as
    // long as the event may call it.
    static const bool installed = [] {
        auto* handler = RectTransform::DrivenPropertiesReapplyHandler::New(&ReapplyDrivenProperties);
        ScriptRuntime::Get().Handles().NewStrong(handler);
        RectTransform::add_drivenPropertiesReapply(handler);
        return true;
    }();
    (void)installed;
}

void LayoutRebuildRequest::RequestLayout(RectTransform* rect)
{
    InstallDrivenPropertiesHook();
    // Something of the layout changed during a rebuild: look the components
    // up again.
    LayoutComponentCache::Forget();
    if (IsNullOrDestroyed(rect))
        return;
    // The climb stops at the first parent without an active child arranger. If C lies in B and B
    // in A, and both A and B have one, a request for C ends at A; if B has none, it stays at C
    // whatever A has.
    RectTransform* root = rect;
    for (;;)
    {
        RectTransform* parent = AsRect(root->get_parent());
        if (!HasActiveChildArranger(parent))
            break;
        root = parent;
    }
    // After a climb the root is known to carry an active child arranger. Without one, only an
    // arranger on the rect itself gives the passes something to do, and otherwise nothing is
    // queued.
    if (root == rect && !HasActiveLayoutArranger(rect))
        return;
    QueueLayoutRoot(root);
}

bool LayoutRebuildRequest::IsInactiveBehaviour(Component* component)
{
    // Null and components that are not behaviours count as not inactive, since they cannot be
    // switched off; DropInactiveComponents therefore keeps them.
    if (component == nullptr || !LayoutOperations::InfoFor(component->GetClass()).isBehaviour)
        return false;
    // Active and enabled implies enabled: one question answers both.
    return !static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
}

void LayoutRebuildRequest::CollectComponents(RectTransform* rect, ClassFlag flag, ComponentList* components)
{
    if (LayoutComponentCache::IsActive())
    {
        // The list comes from a pool and is cleared before it is filled. Inactive behaviours are
        // still included, as in the uncached branch; callers that mind drop them afterwards.
        components->Clear();
        const CachedRange range = LayoutComponentCache::RangeOf(rect);
        for (uint32_t i = 0; i < range.count; ++i)
        {
            const CachedEntry& entry = LayoutComponentCache::At(range, i);
            if (entry.info.*flag)
                components->Add(entry.component);
        }
        return;
    }
    // Every script component (only those implement script interfaces), then
    // those of classes with the flag: the classes' answers are cached, where
    // a search by interface asks each class again.
    rect->GetComponentsForListInternal(ScriptCasts::TypeOf<ScriptBehaviour>(), ScriptCasts::TypeOf<Component>(),
                                       false, true, components);
    // The list is compacted in place: kept never passes i, so no component is overwritten before
    // it is read. With five components and matches at 1 and 3, those move to slots 0 and 1, slots
    // 2 to 4 become null and the size becomes 2.
    int32_t kept = 0;
    const int32_t count = components->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*components)[i];
        if (component != nullptr && LayoutOperations::InfoFor(component->GetClass()).*flag)
            (*components)[kept++] = component;
    }
    // Clears the slots past the new size, so the backing array of a pooled list does not hold on
    // to components nobody asked for.
    for (int32_t i = kept; i < count; ++i)
        (*components)[i] = nullptr;
    components->_size = kept;
}

void LayoutRebuildRequest::DropInactiveComponents(ComponentList* components)
{
    // The same compaction as in CollectComponents, which keeps the component order.
    int32_t kept = 0;
    const int32_t count = components->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*components)[i];
        if (!IsInactiveBehaviour(component))
            (*components)[kept++] = component;
    }
    for (int32_t i = kept; i < count; ++i)
        (*components)[i] = nullptr;
    components->_size = kept;
    ++components->_version;
}

bool LayoutRebuildRequest::HasActiveChildArranger(RectTransform* parent)
{
    if (IsNullOrDestroyed(parent))
        return false;
    ComponentList* arrangers = ActiveComponentsOf(parent, &LayoutOperations::ClassInfo::isChildArranger);
    // The count is read before the list goes back to the pool, as its contents are no longer ours
    // after that.
    const bool found = arrangers->get_Count() > 0;
    PooledLists<Component*>::Return(arrangers);
    return found;
}

bool LayoutRebuildRequest::HasActiveLayoutArranger(RectTransform* root)
{
    if (IsNullOrDestroyed(root))
        return false;
    ComponentList* arrangers = ActiveComponentsOf(root, &LayoutOperations::ClassInfo::isArranger);
    const bool found = arrangers->get_Count() > 0;
    PooledLists<Component*>::Return(arrangers);
    return found;
}

void LayoutRebuildRequest::QueueLayoutRoot(RectTransform* controller)
{
    if (IsNullOrDestroyed(controller))
        return;
    // The requests made so far; one not in the layout queue is free for
    // another root.
    static std::vector<LayoutRebuildRequest*> requests;
    const CanvasRebuildRegistry::Queue& queue = CanvasRebuildRegistry::Instance().LayoutQueue();
    LayoutRebuildRequest* unused = nullptr;
    // Looks for a queued request with this root, which makes another one needless, and meanwhile
    // picks an idle one to reuse.
    for (LayoutRebuildRequest* request : requests)
    {
        const bool queued = queue.Contains(request);
        if (queued && Object::op_Equality(request->m_Root, controller))
            return;
        // The first idle request is taken, but a later idle one that already has this root
        // replaces it and saves the SetRoot. With R1 idle for A, R2 queued for B and R3 idle for
        // C, a call for C picks R1 first and ends with R3.
        if (!queued && (unused == nullptr || request->m_Root == controller))
            unused = request;
    }
    if (unused == nullptr)
    {
        // Happens only when every request made so far is queued, so the list grows no longer than
        // the largest number queued at once.
        unused = new LayoutRebuildRequest(controller);
        requests.push_back(unused);
    }
    else if (unused->m_Root != controller)
        unused->SetRoot(controller);
    CanvasRebuildRegistry::RegisterForLayoutRebuild(unused);
}

void LayoutRebuildRequest::RunStage(CanvasRebuildStage executing)
{
    if (executing != CanvasRebuildStage::Layout)
        return;
    // Declared before the passes and held until the function returns, so all four run within one
    // rebuild scope.
    LayoutComponentCache::RebuildScope scope;
    // The order matters: widths are arranged before heights are measured, so a source whose height
    // depends on its width, such as wrapping text, measures against the width it was just given.
    MeasurePass(m_Root, &MeasureWidthOf);
    ArrangePass(m_Root, &ArrangeWidthOf);
    MeasurePass(m_Root, &MeasureHeightOf);
    ArrangePass(m_Root, &ArrangeHeightOf);
}

namespace {

// The rect's node for a pass acting on its components of a kind; none when
// the rect is null or destroyed (a destroyed rect's node is empty).
using NodeKind = bool LayoutComponentCache::Node::*;
bool NodeForPass(RectTransform* rect, NodeKind kind, LayoutComponentCache::Node& node)
{
    if (rect == nullptr)
        return false;
    node = LayoutComponentCache::NodeOf(rect);
    return node.*kind;
}

}  // namespace

void LayoutRebuildRequest::MeasurePass(RectTransform* rect, ComponentAction action)
{
    LayoutComponentCache::Node node;
    if (!NodeForPass(rect, &LayoutComponentCache::Node::hasSizeSources, node))
        return;
    const ActiveEntries sources(node, &LayoutOperations::ClassInfo::isSizeSource);
    // A rect without an active size source ends the pass here, and its children are not visited
    // either, even if they have sources of their own.
    if (!sources.Any())
        return;
    // Children come first because a group's own size is worked out from the sizes of its children.
    for (uint32_t i = 0; i < node.children.count; ++i)
        MeasurePass(LayoutComponentCache::ChildAt(node.children, i), action);
    ApplyToActive(sources, SelfSizers::Any, action);
}

void LayoutRebuildRequest::ArrangePass(RectTransform* rect, ComponentAction action)
{
    LayoutComponentCache::Node node;
    if (!NodeForPass(rect, &LayoutComponentCache::Node::hasArrangers, node))
        return;
    const ActiveEntries arrangers(node, &LayoutOperations::ClassInfo::isArranger);
    if (!arrangers.Any())
        return;
    // Self sizers go first, so that the other arrangers divide a rect whose own size is already
    // settled.
    ApplyToActive(arrangers, SelfSizers::Only, action);
    ApplyToActive(arrangers, SelfSizers::None, action);
    // The arrangers may have asked for a layout: the children are looked up
    // again then.
    const LayoutComponentCache::Node now = LayoutComponentCache::NodeOf(rect);
    // Children follow their parent, as their arrangers work within the size the parent has just
    // given them.
    for (uint32_t i = 0; i < now.children.count; ++i)
        ArrangePass(LayoutComponentCache::ChildAt(now.children, i), action);
}

void LayoutRebuildRequest::RebuildRequest(ICanvasRebuildable* self, CanvasRebuildStage stage)
{
    // The downcast holds because the constructor of LayoutRebuildRequest is what passes this
    // operations table to the base.
    static_cast<LayoutRebuildRequest*>(self)->RunStage(stage);
}

Transform* LayoutRebuildRequest::RequestTransform(ICanvasRebuildable* self)
{
    return static_cast<LayoutRebuildRequest*>(self)->m_Root;
}

bool LayoutRebuildRequest::RequestGone(ICanvasRebuildable* self)
{
    return static_cast<LayoutRebuildRequest*>(self)->IsGone();
}

}  // namespace OrvaneEngine::CanvasUI
