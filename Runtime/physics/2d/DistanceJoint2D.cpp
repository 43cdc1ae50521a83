/*
 * Keeps a distance and the choice between rod and rope, and turns them into a Box2D distance joint
 * in Create. Writing, reading and the type tree each run the base class first and then the shared
 * TransferFields, which keeps the three layouts in step.
 */
#include "Runtime/physics/2d/DistanceJoint2D.h"

#include <box2d/b2_distance_joint.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

ClassID DistanceJoint2D::GetClassID() const { return ClassIDs::DistanceJoint2D; }

void DistanceJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampJointValue(m_Distance, kMinDistance, kMaxJointValue);
}

template <class TransferT>
void DistanceJoint2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    // Pads after the one-byte bool, so that whatever follows starts on a four-byte boundary.
    transfer.AlignTo4();
}

void DistanceJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void DistanceJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void DistanceJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DistanceJoint2D::Create()
{
    b2DistanceJointDef definition;
    // Without usable anchors no joint is built.
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    // With a distance of 3, a rod gets the limits 3 and 3, a rope 0 and 3.
    definition.length = m_Distance;
    definition.maxLength = m_Distance;
    // A rope has no lower limit (the library raises it to its linear slop); a rod has both.
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    // Zero stiffness means no spring pulls towards the length, so a rope hangs slack between its
    // limits.
    definition.stiffness = 0.0f;
    CreateJointFromDefinition(definition);
}

void DeclareDistanceJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::AnchoredJoint2D);
    Object::AddClassRecord(ClassIDs::DistanceJoint2D, ClassIDs::AnchoredJoint2D, "DistanceJoint2D",
                           sizeof(DistanceJoint2D), &ProduceObject<DistanceJoint2D>, false,
                           ComponentCallbackTraitsOf<DistanceJoint2D>());
}
