/*
 * Turns a size and a centre in local space into one Box2D polygon fixture. Setters store the new
 * value and call Recreate, which destroys the old fixture and comes back through Create; Create
 * asks the base class for a body and matrix, maps the four corners, checks them and passes the
 * shape to CreateFixtures. The base class owns the resulting fixture.
 */
#include "Runtime/physics/2d/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_polygon_shape.h>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/2d/Box2DPolygon.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"

namespace {

constexpr int32_t kBoxVectorMetaFlags = 0x200000;

bool IsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

ClassID BoxCollider2D::GetClassID() const { return ClassIDs::BoxCollider2D; }

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f();
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // Finiteness is tested first because std::max(NaN, kMinSize) returns the NaN. A finite (-2, 3)
    // becomes (0.0001, 3).
    if (!IsFinite(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinSize), std::max(m_Size.y, kMinSize));
    if (!IsFinite(m_Center))
        m_Center = Vector2f();
}

void BoxCollider2D::ScriptReset()
{
    Collider2D::ScriptReset();
    // The defaults go in first, so the early return below leaves a usable box.
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f();
    GameObject* gameObject = GetGameObjectPtr();
    const auto* renderer = gameObject != nullptr ? dynamic_cast<const Renderer*>(
                                                       gameObject->QueryComponentDerived(ClassIDs::Renderer))
                                                 : nullptr;
    AABB bounds;
    if (renderer == nullptr || !renderer->GetLocalBounds(bounds))
        return;
    // An extent is half a side: extents (1.5, 0.5) give the size (3, 1).
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

template <class TransferT>
void BoxCollider2D::TransferFields(TransferT& transfer)
{
    // Shared by writing, reading and the type tree, so the three agree on names, flags and order.
    transfer.Transfer(m_Size, "m_Size", kBoxVectorMetaFlags);
    transfer.Transfer(m_Center, "m_Center", kBoxVectorMetaFlags);
}

void BoxCollider2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferRead(BinaryReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    m_Size = Vector2f(std::max(size.x, kMinSize), std::max(size.y, kMinSize));
    Recreate(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    Recreate(true, nullptr);
}

void BoxCollider2D::Create(const Rigidbody2D* excluded)
{
    // Past this check a game object exists, which GetBodyAndShapeMatrix relies on.
    if (!IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndShapeMatrix(excluded, matrix);
    // Half sides: size (2, 1) around (0, 0) gives corners from (-1, -0.5) to (1, 0.5),
    // counterclockwise from the lower left.
    const Vector2f h = m_Size * 0.5f;
    const Vector2f local[4] = {{m_Center.x - h.x, m_Center.y - h.y},
                               {m_Center.x + h.x, m_Center.y - h.y},
                               {m_Center.x + h.x, m_Center.y + h.y},
                               {m_Center.x - h.x, m_Center.y + h.y}};
    Vector2f corners[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i) {
        // Only x and y of the mapped corner are kept, so a tilt out of the plane narrows the box.
        // Turned 90 degrees about y, it collapses to a line and fails the check below.
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(local[i].x, local[i].y, 0.0f));
        corners[i] = Vector2f(p.x, p.y);
        vertices[i].Set(p.x, p.y);
    }
    // Checked before b2PolygonShape::Set, which expects points that form a real hull. A side that
    // passes kMinSize can still fail here: a 0.04 by 1 box at scale 1 welds to two points. A
    // mirrored box passes, since the check orders the corners itself.
    if (!IsValidBox2DPolygon(corners, 4)) {
        SetShapeBuildStatus(kShapeNotBuilt);
        return;
    }
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    // Replaces the default radius that the b2PolygonShape constructor sets.
    shape.m_radius = SkinRadius();
    b2FixtureDef definition;
    definition.shape = &shape;
    // CreateFixture clones the shape, so the local one may go out of scope afterwards.
    CreateFixtures(definition, body);
}

void DeclareBoxCollider2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider2D);
    Object::AddClassRecord(ClassIDs::BoxCollider2D, ClassIDs::Collider2D, "BoxCollider2D", sizeof(BoxCollider2D),
                           &ProduceObject<BoxCollider2D>, false, ComponentCallbackTraitsOf<BoxCollider2D>());
}
