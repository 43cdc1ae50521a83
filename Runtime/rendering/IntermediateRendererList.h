#pragma once

#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/SceneNode.h"

class IntermediateRenderer;

// The intermediate renderers drawn by one camera or by every camera of the
// frame: parallel arrays of scene nodes and world bounds that culling walks
// like the renderer scene's own (capacity doubling). The list owns its
// renderers: Clear destroys them, and so does the destructor.
//
// Scripts add renderers while a camera culls or renders (from its messages),
// when the cull results already point at the arrays: arrays outgrown then
// stay readable, unchanged, until the list is emptied (Clear(0)). Main
// thread.
class IntermediateRendererList {
public:
    explicit IntermediateRendererList(MemoryLabel label = MemoryLabel::Renderer);
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Appends a node for the renderer (static index -1, no LOD group, flags
    // clear) on the layer, with the renderer's world bounds. A layer outside
    // 0..31 is stored as 0, as the renderer stores it: culling indexes its
    // per-layer tables by the node's layer.
    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys every renderer from the index on and shrinks both arrays to it;
    // from 0 also frees the outgrown arrays.
    void Clear(int from = 0);

    int Count() const { return static_cast<int>(m_Nodes.size()); }
    const SceneNode* Nodes() const { return m_Nodes.data(); }
    const AABB* Bounds() const { return m_Bounds.data(); }
    IntermediateRenderer* GetRenderer(int index) const;

private:
    void Grow();

    LabeledArray<SceneNode> m_Nodes;
    LabeledArray<AABB> m_Bounds;
    std::vector<LabeledArray<SceneNode>> m_RetiredNodes;
    std::vector<LabeledArray<AABB>> m_RetiredBounds;
};
