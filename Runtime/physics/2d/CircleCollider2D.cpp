/*
 * Turns a radius and a centre in local space into one Box2D circle fixture. As with the other
 * shapes, Recreate in the base class destroys the old fixture and calls Create, which picks the
 * body, places the centre and scales the radius. The radius is clamped both when stored and again
 * after scaling, so extreme scales stay within the same range.
 */
#include "Runtime/physics/2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_circle_shape.h>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kCircleVectorMetaFlags = 0x200000;
constexpr float kMinRadius = 0.0001f;
constexpr float kMaxRadius = 1000000.0f;

// Clamped into range; a NaN stays as it is.
float ClampRadius(float radius)
{
    // std::clamp is not specified for NaN, hence the separate path. Infinity does get clamped, to
    // 1000000, and 0 becomes 0.0001.
    if (std::isnan(radius))
        return radius;
    return std::clamp(radius, kMinRadius, kMaxRadius);
}

}  // namespace

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

ClassID CircleCollider2D::GetClassID() const { return ClassIDs::CircleCollider2D; }

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f();
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f();
}

void CircleCollider2D::ScriptReset()
{
    Collider2D::ScriptReset();
    m_Radius = 0.5f;
    m_Center = Vector2f();
    GameObject* gameObject = GetGameObjectPtr();
    const auto* renderer = gameObject != nullptr ? dynamic_cast<const Renderer*>(
                                                       gameObject->QueryComponentDerived(ClassIDs::Renderer))
                                                 : nullptr;
    AABB bounds;
    if (renderer == nullptr || !renderer->GetLocalBounds(bounds))
        return;
    // The larger half side is used, so the circle reaches the farther sides but not necessarily
    // the corners: extents (1, 1) give radius 1, while the corners lie about 1.414 from the
    // centre.
    m_Radius = ClampRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void CircleCollider2D::SetRadius(float radius)
{
    // There is no test for an equal value: setting the same radius again still rebuilds the
    // fixture.
    m_Radius = ClampRadius(radius);
    Recreate(true, nullptr);
}

template <class TransferT>
void CircleCollider2D::TransferFields(TransferT& transfer)
{
    // Written, read and described through this one template, which keeps the field order the same
    // in the three.
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center", kCircleVectorMetaFlags);
}

void CircleCollider2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferRead(BinaryReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::Create(const Rigidbody2D* excluded)
{
    if (!IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndShapeMatrix(excluded, matrix);
    // The matrix places only the centre; its z is dropped because the body lives in the plane.
    const Vector3f center = matrix.MultiplyPoint3(Vector3f(m_Center.x, m_Center.y, 0.0f));
    const Vector3f scale = GetGameObject().GetTransform()->GetLossyScale();
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    // The scale comes from the transform because a b2CircleShape has one radius and cannot become
    // an ellipse. Radius 0.5 under scale (-2, 3) becomes 0.5 * 3 = 1.5; fabs keeps a mirrored
    // scale from making it negative. A zero scale still gives 0.0001, so unlike the box there is
    // no case that sets kShapeNotBuilt.
    shape.m_radius = std::clamp(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), kMinRadius, kMaxRadius);
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(definition, body);
}

void DeclareCircleCollider2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider2D);
    // The false argument marks a concrete class; the abstract Collider2D passes true.
    Object::AddClassRecord(ClassIDs::CircleCollider2D, ClassIDs::Collider2D, "CircleCollider2D",
                           sizeof(CircleCollider2D), &ProduceObject<CircleCollider2D>, false,
                           ComponentCallbackTraitsOf<CircleCollider2D>());
}
