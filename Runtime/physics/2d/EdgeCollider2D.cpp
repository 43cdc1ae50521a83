/*
 * Collides along an open line through a list of points. Create maps the points by the shape
 * matrix, drops those that fall too close together and makes one edge shape for each neighbouring
 * pair left. SetPoints replaces the list and rebuilds the shapes, and ScriptReset uses it to fit
 * the line to the renderer's bounds.
 */
#include "Runtime/physics/2d/EdgeCollider2D.h"

#include <box2d/b2_edge_shape.h>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"

namespace {

constexpr float kMinBoundsExtent = 5.025e-5f;

float DistanceSq(const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

ClassID EdgeCollider2D::GetClassID() const { return ClassIDs::EdgeCollider2D; }

void EdgeCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.assign({Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)});
}

void EdgeCollider2D::ScriptReset()
{
    Collider2D::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    const auto* renderer = gameObject != nullptr ? dynamic_cast<const Renderer*>(
                                                       gameObject->QueryComponentDerived(ClassIDs::Renderer))
                                                 : nullptr;
    AABB bounds;
    // With no renderer, or none that can give bounds, there is nothing to fit and the points stay
    // as they are.
    if (renderer == nullptr || !renderer->GetLocalBounds(bounds))
        return;
    if (bounds.m_Extent.x < kMinBoundsExtent) {
        m_Points.assign({Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)});
        return;
    }
    // A horizontal line through the middle of the bounds, the extent being half the width: centre
    // (2, 1) with extent 3 gives (-1, 1) to (5, 1).
    const Vector2f line[2] = {{bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.y},
                              {bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.y}};
    SetPoints(line, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    // Fewer than two points make no segment; the old points and shapes are kept.
    if (count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    return true;
}

template <class TransferT>
void EdgeCollider2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Points, "m_Points");
}

void EdgeCollider2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::TransferRead(BinaryReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::Create(const Rigidbody2D* excluded)
{
    if (!IsActiveInHierarchy())
        return;
    if (m_Points.size() < 2) {
        SetShapeBuildStatus(kShapeNotBuilt);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndShapeMatrix(excluded, matrix);
    LabeledArray<b2Vec2> kept{LabelAllocator<b2Vec2>(MemoryLabel::TempAlloc)};
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points) {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
        const b2Vec2 mapped(p.x, p.y);
        // Measured from the last kept point, not the previous one, so small steps add up. With a
        // least distance d, points at 0, 0.6d and 1.2d keep the first and the third.
        if (kept.empty() || DistanceSq(mapped, kept.back()) > kMinPointDistanceSq)
            kept.push_back(mapped);
    }
    // Enough points can still collapse into one here, for instance when the matrix scales them to
    // nothing.
    if (kept.size() < 2) {
        SetShapeBuildStatus(kShapeNotBuilt);
        return;
    }
    // One two-sided segment per pair of kept points: both sides collide.
    const int segmentCount = static_cast<int>(kept.size()) - 1;
    LabeledArray<b2EdgeShape> segments{LabelAllocator<b2EdgeShape>(MemoryLabel::TempAlloc)};
    LabeledArray<const b2Shape*> shapes{LabelAllocator<const b2Shape*>(MemoryLabel::TempAlloc)};
    // Sized before any address is taken: shapes points into this array, which must not grow
    // afterwards.
    segments.resize(segmentCount);
    shapes.resize(segmentCount);
    const float skin = SkinRadius();
    for (int i = 0; i < segmentCount; ++i) {
        segments[i].SetTwoSided(kept[i], kept[i + 1]);
        // Replaces the default radius that Box2D's edge shape is constructed with.
        segments[i].m_radius = skin;
        shapes[i] = &segments[i];
    }
    b2FixtureDef definition;
    definition.shape = shapes[0];
    CreateFixtures(definition, body, shapes.data(), segmentCount);
}

void DeclareEdgeCollider2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider2D);
    Object::AddClassRecord(ClassIDs::EdgeCollider2D, ClassIDs::Collider2D, "EdgeCollider2D", sizeof(EdgeCollider2D),
                           &ProduceObject<EdgeCollider2D>, false, ComponentCallbackTraitsOf<EdgeCollider2D>());
}
