/*
 * Keeps the two anchor points of a joint, serializes them after the base fields and turns them
 * into scaled box2d points. Loaded values are made finite by CheckConsistency, while the setters
 * store a value and rebuild a joint that already exists. ScaledAnchors decides whether a joint can
 * be built at all, using ActiveConnectedRigidbody to judge the other side.
 */
#include "Runtime/physics/2d/AnchoredJoint2D.h"

#include <cmath>

#include <box2d/b2_body.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kAnchorMetaFlags = 0x200000;

bool IsFiniteAnchor(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Vector2f PlanarLossyScale(GameObject& gameObject)
{
    const Vector3f scale = gameObject.GetTransform()->GetLossyScale();
    return Vector2f(scale.x, scale.y);
}

}  // namespace

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

ClassID AnchoredJoint2D::GetClassID() const { return ClassIDs::AnchoredJoint2D; }

void AnchoredJoint2D::Reset()
{
    Joint2D::Reset();
    m_Anchor = Vector2f();
    m_ConnectedAnchor = Vector2f();
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    // One bad component discards the whole point: (NaN, 3) becomes (0, 0), not (0, 3).
    if (!IsFiniteAnchor(m_Anchor))
        m_Anchor = Vector2f();
    if (!IsFiniteAnchor(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f();
}

template <class TransferT>
void AnchoredJoint2D::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree share this function, so the order of these two lines is
    // the stream layout for all three.
    transfer.Transfer(m_Anchor, "m_Anchor", kAnchorMetaFlags);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kAnchorMetaFlags);
}

void AnchoredJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Joint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void AnchoredJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    Joint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void AnchoredJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Joint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    // Stored before the rebuild so that anchors scaled from here on use the new value; without a
    // joint, storing is all that happens.
    m_Anchor = anchor;
    if (GetJoint() != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetJoint() != nullptr)
        Recreate(false);
}

Rigidbody2D* AnchoredJoint2D::ActiveConnectedRigidbody() const
{
    Rigidbody2D* connected = GetConnectedRigidbody().Resolve();
    GameObject* gameObject = connected != nullptr ? connected->GetGameObjectPtr() : nullptr;
    // Null covers both no body set and a body on an inactive object, so callers that must tell
    // them apart also check Resolve().
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? connected : nullptr;
}

bool AnchoredJoint2D::ScaledAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB) const
{
    if (!IsGameObjectActive())
        return false;
    Vector2f connectedScale(1.0f, 1.0f);
    // A body that is set but inactive stops the build with the outputs untouched. With none set,
    // the scale stays (1, 1) and the connected anchor passes through unchanged.
    if (GetConnectedRigidbody().Resolve() != nullptr) {
        Rigidbody2D* connected = ActiveConnectedRigidbody();
        if (connected == nullptr)
            return false;
        connectedScale = PlanarLossyScale(connected->GetGameObject());
    }
    const Vector2f ownScale = PlanarLossyScale(GetGameObject());
    // An anchor of (0.5, 1) under a scale of (2, 3) becomes (1, 3).
    localAnchorA.Set(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    localAnchorB.Set(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
    return true;
}

float AnchoredJoint2D::RelativeAngle() const
{
    const b2Body* own = GetOwnBody();
    const b2Body* connected = GetConnectedBody();
    // The difference is not wrapped to one turn: own 0.5 and connected 7.0 give 6.5.
    return own != nullptr && connected != nullptr ? connected->GetAngle() - own->GetAngle() : 0.0f;
}

void DeclareAnchoredJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Joint2D);
    Object::AddClassRecord(ClassIDs::AnchoredJoint2D, ClassIDs::Joint2D, "AnchoredJoint2D", sizeof(AnchoredJoint2D),
                           &ProduceNothing, true);
}
