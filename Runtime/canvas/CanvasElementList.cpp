// The element list of a canvas: its rebuild from the transform hierarchy, the
// renderers' per-frame sync into their elements and the absolute depths.

#include <algorithm>
#include <cmath>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

// This is 0x7ff without 0x200, the bit that lets an inactive renderer sync. A renderer linked
// while inactive therefore keeps these bits pending instead of filling its elements at once.
constexpr uint16_t kAllButSyncWhenInactive = 0x5ff;

Transform* ElementTransformOf(const Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// The canvas renderers of the transform and its descendants: parents before
// children, components in component order, children in child order,
// inactive objects included.
void CollectRenderers(Transform& transform, std::vector<CanvasRenderer*>& out)
{
    if (GameObject* go = transform.GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (go->GetComponentClassIDAtIndex(i) == ClassIDs::CanvasRenderer)
                if (auto* renderer = dynamic_cast<CanvasRenderer*>(go->GetComponentAtIndex(i)))
                    out.push_back(renderer);
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.ChildAt(i))
            CollectRenderers(*child, out);
}

// The x/y extent of the box under the matrix, as a rect; zero for an empty box.
Rectf RectOfBounds(const Vector3f& low, const Vector3f& high, const Matrix4x4f& matrix)
{
    // The test is written as a negated "all ordered", so it also catches NaN and the inverted
    // infinite bounds that SyncToElements produces for a renderer without vertices. For low (0, 0,
    // 0) and high (4, 2, 0) the centre is (2, 1, 0) and the extent (2, 1, 0); under the identity
    // this gives x 0, y 0, width 4, height 2.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z))
        return Rectf();
    const AABB box = TransformAABB(AABB((low + high) * 0.5f, (high - low) * 0.5f), matrix);
    return Rectf(box.m_Center.x - box.m_Extent.x, box.m_Center.y - box.m_Extent.y, 2.0f * box.m_Extent.x,
                 2.0f * box.m_Extent.y);
}

// The placeholder of a nested canvas: its rect in the space of the canvas
// being built (the parent), where the batcher compares it with the parent's
// own elements.
CanvasElement Placeholder(Canvas& parent, Canvas& nested)
{
    CanvasElement e;
    e.isNestedCanvas = true;
    RectTransform* rectTransform = nested.GetRectTransform();
    Transform* transform = ElementTransformOf(nested);
    // Without a transform only the nested flag is set, yet the element still takes its place in
    // the list, which NumberDepths relies on when it counts positions.
    if (transform == nullptr)
        return e;
    // The product takes a point from the nested canvas's local space to world space and then into
    // the parent's space, the same chain SyncToElements uses for ordinary elements.
    e.matrix = parent.GetCanvasData().worldToLocal;
    e.matrix *= transform->GetLocalToWorldMatrix();
    const Rectf rect = rectTransform != nullptr ? rectTransform->GetRect() : Rectf();
    e.boundsMin = Vector3f(rect.x, rect.y, 0.0f);
    e.boundsMax = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f);
    e.rect = RectOfBounds(e.boundsMin, e.boundsMax, e.matrix);
    return e;
}

// Numbers the renderers of the canvas and, at the places of their
// placeholders, those of its child canvases.
void NumberDepths(Canvas& canvas, int& counter)
{
    // Placeholders have no link, so a jump in elementIndex reveals them. With the elements r0,
    // placeholder, r1 the links carry indices 0 and 2: r0 gets depth 0, then index 2 is greater
    // than position 1, so the child canvas is numbered first and r1 takes the next free depth. The
    // children must already stand in the order of their placeholders.
    const std::vector<Canvas*>& children = canvas.GetChildCanvases();
    size_t nextChild = 0;
    int position = 0;
    for (CanvasElementLink* link : canvas.GetCanvasData().links) {
        if (link != nullptr) {
            while (link->elementIndex > position && nextChild < children.size()) {
                NumberDepths(*children[nextChild++], counter);
                ++position;
            }
            link->absoluteDepth = counter++;
        }
        // A null link still uses up one position, and no depth is spent on it.
        ++position;
    }
    // Children whose placeholders follow the last link, or that have none, are numbered here.
    while (nextChild < children.size())
        NumberDepths(*children[nextChild++], counter);
}

// Where numbering starts: up through the parents, stopping at one that
// overrides sorting (it numbers its own tree).
Canvas& DepthRoot(Canvas& canvas)
{
    Canvas* top = &canvas;
    while (top->GetParentCanvas() != nullptr && !top->GetOverrideSorting())
        top = top->GetParentCanvas();
    return *top;
}

}  // namespace

// Returns the renderer's nearest canvas even when that is a different one, in which case nothing
// is linked; BuildElementList uses the result to decide on a placeholder. The canvas is stored
// before MarkDirty, because MarkDirty registers the renderer under the stored canvas.
Canvas* Canvas::AttachRenderer(CanvasRenderer& renderer, bool usePopLink)
{
    Canvas* canvas = renderer.FindAndStoreCanvas();
    if (canvas == this) {
        m_Data.Link(usePopLink ? renderer.GetSecondaryLink() : renderer.GetPrimaryLink());
        // The new element holds none of the renderer's state yet, so nearly every part is marked
        // for the next sync.
        renderer.MarkDirty(kAllButSyncWhenInactive);
    }
    return canvas;
}

// Walks the renderers in hierarchy order and appends one element for each of this canvas's own, a
// second one where a mask's subtree ends, and one placeholder for each listed child canvas that
// has renderers. For a mask A with child B and a following sibling C the list becomes A, B, A
// again as pop, C.
void Canvas::BuildElementList()
{
    std::vector<CanvasRenderer*> renderers;
    if (Transform* transform = ElementTransformOf(*this))
        CollectRenderers(*transform, renderers);

    m_Data.Clear();
    // An index of -1 means "no placeholder yet" and is tested below, so every child has to be
    // reset before the walk.
    for (Canvas* child : m_ChildCanvases)
        child->SetHierarchyOrderIndex(-1.0f);
    std::vector<CanvasRenderer*> masks;
    int placeholders = 0;
    // Goes through the secondary link, since the mask's primary link already belongs to its push
    // element. A mask of a nested canvas passes through here too but adds nothing to this list.
    auto popMask = [&] {
        AttachRenderer(*masks.back(), true);
        masks.pop_back();
    };
    for (CanvasRenderer* renderer : renderers) {
        Transform* transform = ElementTransformOf(*renderer);
        // Masks whose subtree has ended are closed before the current renderer is attached,
        // innermost first, so that their pop elements land ahead of it. A renderer on the mask's
        // own game object does not count as being inside the mask.
        while (!masks.empty()) {
            Transform* mask = ElementTransformOf(*masks.back());
            if (transform != nullptr && transform != mask && transform->IsChildOf(mask))
                break;
            popMask();
        }
        if (renderer->IsMask())
            masks.push_back(renderer);
        Canvas* owner = AttachRenderer(*renderer, false);
        if (owner == nullptr || owner == this)
            continue;
        // A renderer of a nested canvas: its child canvas of this one gets a placeholder.
        Canvas* child = owner;
        // The owner may lie several levels down; the climb ends at its ancestor directly below
        // this canvas, or at null when there is none.
        while (child != nullptr && child->GetParentCanvas() != this)
            child = child->GetParentCanvas();
        // A nested canvas that overrides sorting draws on its own from the
        // registry: it has no place among this canvas's runs.
        const bool listed =
            child != nullptr && std::find(m_ChildCanvases.begin(), m_ChildCanvases.end(), child) != m_ChildCanvases.end();
        // Only the first renderer found below a child adds a placeholder. Two renderers under one
        // child give a single placeholder with index 0, and the next child gets 1.
        if (listed && child->GetHierarchyOrderIndex() == -1.0f) {
            m_Data.elements.push_back(Placeholder(*this, *child));
            child->SetHierarchyOrderIndex(float(placeholders++));
        }
    }
    // Masks still open at the end of the hierarchy get their pop elements last.
    while (!masks.empty())
        popMask();

    // NumberDepths takes the children in list order, so the sort has to come before it.
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), &Canvas::ChildCanvasLess);
    int counter = 0;
    // Numbering restarts from the root of the tree, not from this canvas: one element more here
    // shifts the depth of everything that is drawn later in the same tree.
    NumberDepths(DepthRoot(*this), counter);
    m_Data.rebatch = true;
    m_Data.hierarchyChanged = false;
}

// Copies the parts named by the dirty bits into the one or two linked elements. The order of the
// blocks matters: the rect is computed from the matrix and bounds, and the material is chosen by
// the stencil role, so those must be current first.
void CanvasRenderer::SyncToElements()
{
    const uint16_t bits = m_DirtyBits;
    // Both early returns leave m_DirtyBits as they are, so the changes wait for a later sync, when
    // the renderer is linked or active.
    if (bits == 0 || (!m_PrimaryLink.IsLinked() && !m_SecondaryLink.IsLinked()))
        return;
    GameObject* go = GetGameObjectPtr();
    if ((go == nullptr || !go->IsActiveInHierarchy()) && (bits & kSyncWhenInactive) == 0)
        return;

    CanvasData* data = m_PrimaryLink.IsLinked() ? m_PrimaryLink.data : m_SecondaryLink.data;
    CanvasElement* primary = m_PrimaryLink.IsLinked() ? &m_PrimaryLink.data->elements[m_PrimaryLink.elementIndex]
                                                       : nullptr;
    // These pointers lead into the element storage and hold only as long as no element is added or
    // removed during the sync.
    CanvasElement* secondary =
        m_SecondaryLink.IsLinked() ? &m_SecondaryLink.data->elements[m_SecondaryLink.elementIndex] : nullptr;
    CanvasElement* both[2] = {primary, secondary};
    auto each = [&both](auto&& apply) {
        for (CanvasElement* e : both)
            if (e != nullptr)
                apply(*e);
    };
    const bool geometry = (bits & kGeometryChanged) != 0;
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;

    if ((bits & kDirtyOrder) != 0) {
        if (primary != nullptr)
            primary->orderIndex = m_PrimaryLink.elementIndex;
        // The pop element carries the index of its push element, not its own: for a mask at index
        // 0 that closes at index 2, both get 0.
        if (secondary != nullptr)
            secondary->orderIndex = m_PrimaryLink.IsLinked() ? m_PrimaryLink.elementIndex : -1;
        data->rebatch = true;
    }
    if ((bits & kDirtyMatrix) != 0 && transform != nullptr) {
        Matrix4x4f matrix = data->worldToLocal;
        matrix *= transform->GetLocalToWorldMatrix();
        each([&](CanvasElement& e) { e.matrix = matrix; });
        // A new matrix alone does not force a rebatch; that takes the geometry bit as well.
        // OnTransformChanged makes use of this when it marks only the move bits.
        data->rebatch |= geometry;
    }
    if ((bits & kDirtyVertices) != 0) {
        each([&](CanvasElement& e) {
            // The element borrows the renderer's buffer and does not own it. Whenever the buffer
            // is replaced or freed, the vertex bit must be marked so that the pointer is renewed
            // here.
            e.vertices = m_Vertices;
            e.vertexCount = m_VertexCount;
        });
        data->rebatch = true;
    }
    if ((bits & kDirtyBounds) != 0) {
        // With no vertices the box stays inverted, which RectOfBounds turns into a zero rect.
        Vector3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
        for (int i = 0; i < m_VertexCount; ++i) {
            const Vector3f& p = m_Vertices[i].position;
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        each([&](CanvasElement& e) {
            e.boundsMin = low;
            e.boundsMax = high;
        });
        data->rebatch = true;
    }
    if ((bits & kDirtyRect) != 0) {
        each([](CanvasElement& e) { e.rect = RectOfBounds(e.boundsMin, e.boundsMax, e.matrix); });
        data->rebatch |= geometry;
    }
    if ((bits & kDirtyMaskRole) != 0) {
        if (primary != nullptr)
            primary->stencilRole = m_IsMask ? CanvasElement::kMaskPush : CanvasElement::kNormal;
        if (secondary != nullptr)
            secondary->stencilRole = CanvasElement::kMaskPop;
        data->rebatch = true;
    }
    if ((bits & kDirtyColor) != 0) {
        each([&](CanvasElement& e) { e.color = m_Color; });
        data->rebatch = true;
    }
    if ((bits & kDirtyAlpha) != 0) {
        // The walk stops short of the canvas's own transform, so a group on the canvas object
        // itself is not multiplied in here.
        Transform* stop = GetCanvas() != nullptr ? ElementTransformOf(*GetCanvas()) : nullptr;
        const float alpha = CanvasGroup::CalculateInheritedAlpha(transform, stop, 1.0f);
        each([&](CanvasElement& e) { e.alpha = alpha; });
        data->rebatch = true;
    }
    if ((bits & kDirtyMaterial) != 0) {
        each([&](CanvasElement& e) {
            e.material = e.stencilRole == CanvasElement::kMaskPop    ? m_StencilPopMaterialID
                         : e.stencilRole == CanvasElement::kMaskPush ? m_StencilPushMaterialID
                                                                     : m_MaterialID;
            e.texture = m_TextureID;
        });
        data->rebatch = true;
    }
    m_DirtyBits = 0;
}
