/*
 * Tracks the renderers in the scene in three parallel arrays (node, world bounds, visibility byte)
 * that share one index, the renderer's scene handle. Static nodes come first, each at the index of
 * its occlusion object, and dynamic nodes follow. Handles are not stable: removals and occlusion
 * changes move nodes, and the scene reports the new index through SetSceneHandle. Removals made
 * during culling are queued and applied later, and changed bounds are gathered in a list until
 * UpdateDirtyBounds. Cull results enter through NotifyVisible, and AdvanceVisibility then carries
 * them over to the next frame. The scene does not delete the renderers it points to.
 */
#include "Runtime/rendering/RendererScene.h"

#include <algorithm>

#include "Platform/OcclusionRuntime/OcclusionRuntime.h"
#include "Runtime/rendering/SceneSettings.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Renderer.h"

namespace {

// The single scene, owned here; null before CreateRendererScene and after ReleaseRendererScene.
RendererScene* g_RendererScene = nullptr;

// The arrays grow by doubling from 1.
template <class T>
void AppendDoubling(LabeledArray<T>& array, const T& value)
{
    // An empty array may have capacity 0, which doubling would leave at 0, hence the minimum of 1.
    // Growth then runs 1, 2, 4, 8.
    if (array.size() == array.capacity())
        array.reserve(std::max<size_t>(1, array.capacity() * 2));
    array.push_back(value);
}

}  // namespace

RendererScene::RendererScene()
    : m_PendingRemovals(LabelAllocator<int>(MemoryLabel::Renderer)),
      m_Nodes(LabelAllocator<SceneNode>(MemoryLabel::Renderer)),
      m_Bounds(LabelAllocator<AABB>(MemoryLabel::Renderer)),
      m_Visibility(LabelAllocator<uint8_t>(MemoryLabel::Renderer)),
      m_DirtyList(LabelAllocator<int>(MemoryLabel::Renderer)),
      m_GateStates(LabelAllocator<uint8_t>(MemoryLabel::Renderer))
{
}

RendererScene::~RendererScene()
{
    // The query and its block are held by raw pointers, so they need explicit release; the arrays
    // free themselves.
    ClearOcclusionState();
}

int RendererScene::AddRenderer(BaseRenderer* renderer, int layer)
{
    // Appending could reallocate the arrays while a cull or a notification loop still refers to
    // them, so the add is refused. The caller gets -1 and has to add the renderer again later.
    if (IsPreventingChanges())
        return -1;
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    // The three arrays must grow together, since a handle indexes all of them. The new node lands
    // at the end, among the dynamic ones.
    AppendDoubling(m_Nodes, node);
    AppendDoubling(m_Bounds, bounds);
    AppendDoubling(m_Visibility, uint8_t{0});
    return GetNodeCount() - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount()) {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
    BaseRenderer* renderer = node.renderer;
    // While culling, or while earlier removals still wait (moving the last
    // node now would move a node they refer to), the removal waits too.
    if (IsPreventingChanges() || !m_PendingRemovals.empty()) {
        // The flag keeps a handle from being queued twice; a duplicate would later remove
        // whichever node had been moved into the slot.
        if (node.disabled == 0) {
            node.disabled = 1;
            // Makes UpdateDirtyBounds pass over this node, whose renderer may be gone by then.
            node.inDirtyList = 0;
            AppendDoubling(m_PendingRemovals, handle);
        }
        return renderer;
    }
    RemoveNow(handle);
    return renderer;
}

void RendererScene::RemoveNow(int handle)
{
    const size_t index = static_cast<size_t>(handle);
    // A static node's index is its occlusion object's index, so the slot is emptied in place and
    // nothing moves. MakeAllNodesDynamic drops such empty slots later.
    if (handle < m_StaticCount) {
        m_Visibility[index] = 0;
        m_Nodes[index].renderer = nullptr;
        m_Nodes[index].inDirtyList = 0;
        m_Nodes[index].disabled = 0;
        return;
    }
    // Dynamic nodes are removed by moving the last node into the gap. With 4 dynamic nodes,
    // removing handle 1 moves node 3 to 1, tells its renderer the new handle and leaves 3 nodes.
    const size_t last = m_Nodes.size() - 1;
    if (index != last) {
        m_Nodes[index] = m_Nodes[last];
        m_Bounds[index] = m_Bounds[last];
        m_Visibility[index] = m_Visibility[last];
        // The dirty list still names the node by its old index, which is now past the end, so the
        // new index is added. The stale entry is skipped by UpdateDirtyBounds.
        if (m_Nodes[index].inDirtyList != 0)
            AppendDoubling(m_DirtyList, handle);
        // A disabled node's renderer has already been removed by its owner, so it must not be
        // given a handle again.
        if (m_Nodes[index].renderer != nullptr && m_Nodes[index].disabled == 0)
            m_Nodes[index].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    // Highest handle first: everything queued above the current handle is already gone, so the
    // last node is never one still waiting. With 5 dynamic nodes and 1 and 4 queued, 4 is popped
    // and then node 3 fills slot 1. In ascending order, node 4 would move to slot 1 and the queued
    // 4 would point past the end.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    for (auto it = m_PendingRemovals.rbegin(); it != m_PendingRemovals.rend(); ++it)
        RemoveNow(*it);
    m_PendingRemovals.clear();
}

void RendererScene::MarkBoundsDirty(int handle)
{
    // There is no range check here: the handle must be a current one.
    SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
    if (node.inDirtyList != 0 || node.disabled != 0)
        return;
    node.inDirtyList = 1;
    AppendDoubling(m_DirtyList, handle);
}

void RendererScene::UpdateDirtyBounds()
{
    const int count = GetNodeCount();
    for (int handle : m_DirtyList) {
        // Entries can be stale after removals: some lie past the end, others name a node whose
        // flag is no longer set. The flag decides, and clearing it below also makes duplicate
        // entries harmless.
        if (handle >= count)
            continue;
        SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        if (node.inDirtyList == 0 || node.renderer == nullptr)
            continue;
        node.renderer->GetWorldAABB(m_Bounds[static_cast<size_t>(handle)]);
        node.inDirtyList = 0;
    }
    m_DirtyList.clear();
}

void RendererScene::NotifyVisible(const CullResults& results)
{
    NotifyVisible(results.visible);
}

void RendererScene::NotifyVisible(const VisibleIndexList lists[])
{
    // Static indices are already handles. Dynamic ones count from the first dynamic node, so with
    // 10 static nodes, dynamic index 2 is handle 12.
    const int staticCount = m_StaticCount;
    const int nodeCount = GetNodeCount();
    const VisibleIndexList& statics = lists[kStaticRenderers];
    for (int i = 0; i < statics.count; ++i)
        if (statics.indices[static_cast<size_t>(i)] < nodeCount)
            m_Visibility[static_cast<size_t>(statics.indices[static_cast<size_t>(i)])] |= kVisibleThisFrame;
    const VisibleIndexList& dynamics = lists[kDynamicRenderers];
    for (int i = 0; i < dynamics.count; ++i) {
        const int handle = dynamics.indices[static_cast<size_t>(i)] + staticCount;
        if (handle < nodeCount)
            m_Visibility[static_cast<size_t>(handle)] |= kVisibleThisFrame;
    }

    // The calls below run renderer code that may add or remove renderers. Inside the culling
    // bracket adds are refused and removals queued, so the arrays and the references into them
    // stay put.
    BeginCulling();
    for (int handle = 0; handle < nodeCount; ++handle) {
        uint8_t& visibility = m_Visibility[static_cast<size_t>(handle)];
        const SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        // Equality means visible this frame, not visible in the previous one, and not yet
        // notified. Setting the sent bit keeps a second NotifyVisible in the same frame from
        // notifying again.
        if (visibility != kVisibleThisFrame || node.renderer == nullptr || node.disabled != 0)
            continue;
        visibility |= kBecameVisibleSent;
        node.renderer->NotifyBecameVisible();
    }
    EndCulling();
}

void RendererScene::AdvanceVisibility()
{
    BeginCulling();
    const int nodeCount = GetNodeCount();
    for (int handle = 0; handle < nodeCount; ++handle) {
        uint8_t& visibility = m_Visibility[static_cast<size_t>(handle)];
        const SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        // Equality means seen in the previous frame but not in this one.
        if (visibility == kVisiblePreviousFrame && node.renderer != nullptr && node.disabled == 0)
            node.renderer->NotifyBecameInvisible();
        // Keeps only the this-frame bit and moves it up one place, where it must match
        // kVisiblePreviousFrame. The sent bit is dropped, so the renderer can be notified again
        // after a gap.
        visibility = static_cast<uint8_t>((visibility & kVisibleThisFrame) << 1);
    }
    EndCulling();
    // Renderers that a became-invisible call disabled leave now.
    if (!IsPreventingChanges())
        ApplyPendingRemovals();
}

void RendererScene::ClearOcclusionState()
{
    if (m_OcclusionQuery != nullptr) {
        // The query is destroyed before its block and the gate states go, because it was created
        // in that block and had those states attached.
        if (occlusion::Runtime* runtime = occlusion::GetRuntime())
            runtime->DestroyQuery(m_OcclusionQuery);
        m_OcclusionQuery = nullptr;
    }
    if (m_OcclusionQueryBlock != nullptr) {
        ::operator delete(m_OcclusionQueryBlock, std::align_val_t(16));
        m_OcclusionQueryBlock = nullptr;
    }
    // m_GateStates and m_OcclusionData are reset along with the query, so SetPortalOpen finds
    // nothing to act on.
    m_GateStates.clear();
    m_OcclusionData = nullptr;
}

void RendererScene::MakeAllNodesDynamic()
{
    // Every node becomes dynamic; empty static slots go.
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Compacts in place, keeping the order. kept never exceeds handle, so no unread node is
    // overwritten: A, empty, B, C becomes A, B, C, with B moving from 2 to 1 and C from 3 to 2.
    int kept = 0;
    for (int handle = 0; handle < GetNodeCount(); ++handle) {
        if (m_Nodes[static_cast<size_t>(handle)].renderer == nullptr)
            continue;
        if (kept != handle) {
            m_Nodes[static_cast<size_t>(kept)] = m_Nodes[static_cast<size_t>(handle)];
            m_Bounds[static_cast<size_t>(kept)] = m_Bounds[static_cast<size_t>(handle)];
            m_Visibility[static_cast<size_t>(kept)] = m_Visibility[static_cast<size_t>(handle)];
            if (m_Nodes[static_cast<size_t>(kept)].disabled == 0)
                m_Nodes[static_cast<size_t>(kept)].renderer->SetSceneHandle(kept);
        }
        ++kept;
    }
    // If no slot was dropped, no node moved and both lists are still valid.
    if (kept != GetNodeCount()) {
        // Indices moved: the dirty and pending lists are rebuilt from the flags.
        m_Nodes.resize(static_cast<size_t>(kept));
        m_Bounds.resize(static_cast<size_t>(kept));
        m_Visibility.resize(static_cast<size_t>(kept));
        m_DirtyList.clear();
        m_PendingRemovals.clear();
        for (int handle = 0; handle < kept; ++handle) {
            if (m_Nodes[static_cast<size_t>(handle)].inDirtyList != 0)
                m_DirtyList.push_back(handle);
            if (m_Nodes[static_cast<size_t>(handle)].disabled != 0)
                m_PendingRemovals.push_back(handle);
        }
    }
    m_StaticCount = 0;
}

void RendererScene::InvalidateOcclusionData()
{
    ClearOcclusionState();
    MakeAllNodesDynamic();
    // Only requests the rebuild; until RebuildIfNeeded runs, all nodes stay dynamic.
    m_RebuildNeeded = true;
}

void RendererScene::RebuildIfNeeded()
{
    if (!m_RebuildNeeded)
        return;
    // Cleared before the work, so an invalidation raised while the settings are applied is kept
    // for the next call.
    m_RebuildNeeded = false;
    UpdateDirtyBounds();
    ClearOcclusionState();
    MakeAllNodesDynamic();
    // The level's occlusion data comes with its scene settings; without any,
    // every node stays dynamic.
    if (const SceneSettings* settings = GetSceneSettings())
        settings->ApplyTo(*this);
}

void RendererScene::UseOcclusionData(const occlusion::Data* data, Renderer* const* objects, int objectCount)
{
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    // Returns before anything is cleared, so the current occlusion state and node order survive.
    if (runtime == nullptr || data == nullptr)
        return;
    ClearOcclusionState();
    MakeAllNodesDynamic();

    // Mark the node of each object with the object's index.
    const int dataObjects = runtime->GetObjectCount(data);
    for (int object = 0; object < dataObjects; ++object) {
        // The user index stored in the data selects the entry in objects. When it is out of range,
        // no node is marked and the object's slot stays empty.
        const int user = runtime->GetObjectUserIndex(data, object);
        if (user < 0 || user >= objectCount)
            continue;
        Renderer* renderer = objects[user];
        const int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        // The renderer must really own the node at its handle, and the node must be unmarked. A
        // second object naming the same renderer therefore gets an empty node instead of taking
        // over the first one's mark.
        if (handle >= 0 && handle < GetNodeCount() && m_Nodes[static_cast<size_t>(handle)].staticIndex == -1 &&
            m_Nodes[static_cast<size_t>(handle)].renderer == renderer) {
            m_Nodes[static_cast<size_t>(handle)].staticIndex = object;
        } else {
            SceneNode empty;
            empty.staticIndex = object;
            AppendDoubling(m_Nodes, empty);
            AppendDoubling(m_Bounds, AABB());
            AppendDoubling(m_Visibility, uint8_t{0});
        }
    }

    // Static nodes first, at their object index (empty where no node is
    // marked), then the dynamic ones in their order.
    LabeledArray<SceneNode> nodes{LabelAllocator<SceneNode>(MemoryLabel::Renderer)};
    LabeledArray<AABB> bounds{LabelAllocator<AABB>(MemoryLabel::Renderer)};
    LabeledArray<uint8_t> visibility{LabelAllocator<uint8_t>(MemoryLabel::Renderer)};
    // Example: with 3 objects and nodes A and B, where only A is marked, as object 2, the result
    // is empty, empty, A, B. m_StaticCount is then 3 and B has handle 3.
    nodes.resize(static_cast<size_t>(dataObjects));
    bounds.resize(static_cast<size_t>(dataObjects));
    visibility.resize(static_cast<size_t>(dataObjects), 0);
    for (int handle = 0; handle < GetNodeCount(); ++handle) {
        const SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        if (node.staticIndex >= 0) {
            nodes[static_cast<size_t>(node.staticIndex)] = node;
            bounds[static_cast<size_t>(node.staticIndex)] = m_Bounds[static_cast<size_t>(handle)];
            visibility[static_cast<size_t>(node.staticIndex)] = m_Visibility[static_cast<size_t>(handle)];
        } else {
            nodes.push_back(node);
            bounds.push_back(m_Bounds[static_cast<size_t>(handle)]);
            visibility.push_back(m_Visibility[static_cast<size_t>(handle)]);
        }
    }
    // Slots that no node was copied into also need their object index.
    for (int object = 0; object < dataObjects; ++object)
        nodes[static_cast<size_t>(object)].staticIndex = object;
    m_Nodes.swap(nodes);
    m_Bounds.swap(bounds);
    m_Visibility.swap(visibility);
    m_StaticCount = dataObjects;
    // Every handle may have changed, so both lists are rebuilt from the flags that travelled with
    // the nodes.
    m_DirtyList.clear();
    m_PendingRemovals.clear();
    for (int handle = 0; handle < GetNodeCount(); ++handle) {
        SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        if (node.inDirtyList != 0)
            m_DirtyList.push_back(handle);
        // A node waiting for removal goes back into the queue, and its renderer is not told the
        // new index.
        if (node.disabled != 0)
            m_PendingRemovals.push_back(handle);
        else if (node.renderer != nullptr)
            node.renderer->SetSceneHandle(handle);
    }

    m_OcclusionData = data;
    // The block must outlive the query, and its aligned allocation has to be matched by the
    // aligned delete in ClearOcclusionState.
    m_OcclusionQueryBlock = ::operator new(occlusion::kQueryBlockSize, std::align_val_t(16));
    m_OcclusionQuery = runtime->CreateQuery(data, m_OcclusionQueryBlock, occlusion::kQueryBlockSize);
    if (m_OcclusionQuery != nullptr && runtime->GetPortalCount(data) > 0) {
        // The states are sized before their address is attached. The array must not be resized
        // while the query lives, because SetPortalOpen changes this same buffer without passing
        // the query.
        m_GateStates.assign(runtime->GetGateStateSize(data), 0);
        runtime->AttachGateStates(m_OcclusionQuery, m_GateStates.data());
    }
}

void RendererScene::SetPortalOpen(int portal, bool open)
{
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    // Without an active query the call is silently ignored; a bad portal index is reported only
    // when there is one.
    if (m_OcclusionQuery == nullptr || runtime == nullptr)
        return;
    if (portal < 0 || portal >= runtime->GetPortalCount(m_OcclusionData)) {
        ErrorString("Invalid portal index");
        return;
    }
    if (!m_GateStates.empty())
        runtime->SetGate(m_GateStates.data(), portal, open);
}

RendererScene* CurrentRendererScene() { return g_RendererScene; }

void CreateRendererScene()
{
    // Repeated calls keep the existing scene and its nodes.
    if (g_RendererScene == nullptr)
        g_RendererScene = new RendererScene();
}

void ReleaseRendererScene()
{
    // Deleting null is allowed, so this may run without a scene; clearing the pointer lets
    // CreateRendererScene make a new one.
    delete g_RendererScene;
    g_RendererScene = nullptr;
}

void UpdateAllRenderers()
{
    Renderer::ProcessPendingRenderers();
}

void ReleaseIntermediateRenderers()
{
    if (g_RendererScene != nullptr)
        g_RendererScene->GetIntermediateRenderers().Clear(0);
}
