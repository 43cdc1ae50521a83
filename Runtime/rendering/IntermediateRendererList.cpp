/*
 * Keeps the renderers and their world bounds in two arrays that share one index, and deletes the
 * renderers when it is cleared. Add appends to both arrays, and Grow replaces both together,
 * setting the old ones aside until Clear(0).
 */
#include "Runtime/rendering/IntermediateRendererList.h"

#include <algorithm>
#include <utility>

#include "Runtime/rendering/IntermediateRenderer.h"

IntermediateRendererList::IntermediateRendererList(MemoryLabel label)
    : m_Nodes(LabelAllocator<SceneNode>(label)), m_Bounds(LabelAllocator<AABB>(label))
{
}

IntermediateRendererList::~IntermediateRendererList()
{
    Clear(0);
}

void IntermediateRendererList::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = IntermediateRenderer::SanitizeLayer(layer);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    // Growing here keeps push_back from reallocating by itself, which would free an array a cull
    // may still be reading. Testing the nodes is enough, since Grow reserves the same capacity for
    // both.
    if (m_Nodes.size() == m_Nodes.capacity())
        Grow();
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
}

void IntermediateRendererList::Grow()
{
    // The maximum gets an empty list started: capacities run 0, 1, 2, 4, 8.
    const size_t capacity = std::max<size_t>(1, m_Nodes.capacity() * 2);
    LabeledArray<SceneNode> nodes(m_Nodes.get_allocator());
    nodes.reserve(capacity);
    nodes.assign(m_Nodes.begin(), m_Nodes.end());
    LabeledArray<AABB> bounds(m_Bounds.get_allocator());
    bounds.reserve(capacity);
    bounds.assign(m_Bounds.begin(), m_Bounds.end());
    // The old arrays stay readable until the list is emptied: a cull in
    // progress holds them.
    if (m_Nodes.capacity() > 0) {
        m_RetiredNodes.push_back(std::move(m_Nodes));
        m_RetiredBounds.push_back(std::move(m_Bounds));
    }
    m_Nodes.swap(nodes);
    m_Bounds.swap(bounds);
}

void IntermediateRendererList::Clear(int from)
{
    if (from < 0)
        from = 0;
    // With 5 renderers, Clear(3) deletes 4 and 3 and keeps 0 to 2. An index at or past the count
    // deletes nothing.
    for (int i = Count() - 1; i >= from; --i)
        delete GetRenderer(i);
    if (from < Count()) {
        m_Nodes.resize(static_cast<size_t>(from));
        m_Bounds.resize(static_cast<size_t>(from));
    }
    if (from == 0) {
        m_RetiredNodes.clear();
        m_RetiredBounds.clear();
    }
}

IntermediateRenderer* IntermediateRendererList::GetRenderer(int index) const
{
    // The downcast holds because Add accepts only intermediate renderers. The index is not checked
    // and must be below Count().
    return static_cast<IntermediateRenderer*>(m_Nodes[static_cast<size_t>(index)].renderer);
}
