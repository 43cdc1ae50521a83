#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/SceneNode.h"

class BaseRenderer;
class Renderer;
struct CullResults;
struct VisibleIndexList;
namespace occlusion {
struct Data;
struct Query;
}

// The flat list of every renderer that can be seen: parallel arrays of nodes,
// world bounds and visibility bytes addressed by the renderers' scene
// handles, plus the visibility history that tells renderers they became
// visible or invisible. While occlusion data is in use the first nodes are
// the data's static objects in its order; without it every node is dynamic.
// Main thread only; the prevent-changes counter guards against re-entry from
// script callbacks during a cull (adds refused, removals deferred).
class RendererScene {
public:
    // Visibility byte bits.
    static constexpr uint8_t kVisibleThisFrame = 1;
    static constexpr uint8_t kVisiblePreviousFrame = 2;
    static constexpr uint8_t kBecameVisibleSent = 4;

    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Appends a node for the renderer (its layer, its world bounds) and
    // returns its index; -1 while changes are prevented.
    int AddRenderer(BaseRenderer* renderer, int layer);
    // Removes the node; "Invalid SceneHandle" for a handle outside the nodes.
    // While culling, the node is marked disabled and removed at
    // ApplyPendingRemovals. A static node keeps its slot (emptied); a dynamic
    // one is replaced by the last node, whose renderer learns its new handle.
    // Returns the renderer that was there.
    BaseRenderer* RemoveRenderer(int handle);
    // Puts the node on the dirty list once; its bounds are refreshed at the
    // next UpdateDirtyBounds.
    void MarkBoundsDirty(int handle);
    void SetBounds(int handle, const AABB& bounds) { m_Bounds[static_cast<size_t>(handle)] = bounds; }
    // Refreshes the bounds of the nodes on the dirty list.
    void UpdateDirtyBounds();

    void BeginCulling() { ++m_PreventChanges; }
    void EndCulling() { --m_PreventChanges; }
    bool IsPreventingChanges() const { return m_PreventChanges > 0; }
    // Removes the nodes whose removal was deferred, highest index first.
    void ApplyPendingRemovals();

    // Marks the visible nodes of the results' static and dynamic lists and
    // tells the renderers that were not visible in the previous frame.
    void NotifyVisible(const CullResults& results);
    // The same for the five lists of a cull (shadow casters seen by a light).
    void NotifyVisible(const VisibleIndexList lists[]);
    // Once per frame before any camera: renderers visible in the previous
    // frame and in no camera since become invisible; the history moves on.
    void AdvanceVisibility();

    // Forgets the occlusion state: every node becomes dynamic, empty static
    // slots go, and the next on-screen camera rebuilds.
    void InvalidateOcclusionData();
    // Rebuilds the static order from the level's occlusion data when asked to.
    void RebuildIfNeeded();
    bool IsRebuildNeeded() const { return m_RebuildNeeded; }
    // Takes the occlusion data: its objects become the static nodes, in its
    // order (object i's user index selects the renderer in `objects`; an index
    // outside them is skipped, and a renderer that is missing or not in the
    // scene leaves an empty slot); then the query over the data is created,
    // with all gates closed when the data has portals. Nothing without an
    // occlusion runtime.
    void UseOcclusionData(const occlusion::Data* data, Renderer* const* objects, int objectCount);
    // Opens or closes a portal's gate; "Invalid portal index" for an index
    // outside the data's portals. Nothing without a query.
    void SetPortalOpen(int portal, bool open);

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    int GetStaticCount() const { return m_StaticCount; }
    int GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    SceneNode& GetNode(int handle) { return m_Nodes[static_cast<size_t>(handle)]; }
    const SceneNode* GetStaticNodes() const { return m_Nodes.data(); }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    const AABB& GetBounds(int handle) const { return m_Bounds[static_cast<size_t>(handle)]; }
    uint8_t GetVisibility(int handle) const { return m_Visibility[static_cast<size_t>(handle)]; }
    int GetPendingRemovalCount() const { return static_cast<int>(m_PendingRemovals.size()); }

    // The renderers every camera draws this frame, emptied at the frame's end.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    const occlusion::Data* GetOcclusionData() const { return m_OcclusionData; }
    occlusion::Query* GetOcclusionQuery() const { return m_OcclusionQuery; }

private:
    void RemoveNow(int handle);
    void ClearOcclusionState();
    void MakeAllNodesDynamic();

    LabeledArray<int> m_PendingRemovals;
    LabeledArray<SceneNode> m_Nodes;
    LabeledArray<AABB> m_Bounds;
    LabeledArray<uint8_t> m_Visibility;
    LabeledArray<int> m_DirtyList;
    IntermediateRendererList m_IntermediateRenderers;
    occlusion::Query* m_OcclusionQuery = nullptr;
    void* m_OcclusionQueryBlock = nullptr;
    LabeledArray<uint8_t> m_GateStates;
    const occlusion::Data* m_OcclusionData = nullptr;
    int m_StaticCount = 0;
    int m_PreventChanges = 0;
    bool m_RebuildNeeded = false;
};

// The scene, or null before CreateRendererScene.
RendererScene* CurrentRendererScene();
// Creates the process-wide scene (kept when one exists) / destroys it.
void CreateRendererScene();
void ReleaseRendererScene();

// Brings the renderers up to date before culling: the pending renderers join
// or leave the scene and refresh their nodes.
void UpdateAllRenderers();
// Destroys the scene's intermediate renderers (the frame's draw calls).
void ReleaseIntermediateRenderers();
