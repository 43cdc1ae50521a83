/*
 * Builds a Box2D distance joint that is either a spring or a rigid rod, depending on whether the
 * stored frequency is zero. CheckConsistency brings the settings into range, one template gives
 * the three transfer passes the same layout, and Create copies the result into a definition.
 * Nothing is carried over between builds, so each joint depends on the settings and bodies of that
 * moment.
 */
#include "Runtime/physics/2d/SpringJoint2D.h"

#include <cfloat>

#include <box2d/b2_distance_joint.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/2d/DistanceJoint2D.h"

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

ClassID SpringJoint2D::GetClassID() const { return ClassIDs::SpringJoint2D; }

void SpringJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampJointValue(m_Distance, DistanceJoint2D::kMinDistance, kMaxJointValue);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, kMaxJointValue);
}

// The order of these calls is the serialized layout, so a field moved here moves in the data too.
template <class TransferT>
void SpringJoint2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

void SpringJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void SpringJoint2D::Create()
{
    b2DistanceJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    definition.length = m_Distance;
    // An exact comparison is enough: zero is a setting of its own, and even a tiny positive
    // frequency makes a soft spring.
    if (m_Frequency == 0.0f) {
        // No spring: a rigid rod.
        definition.minLength = m_Distance;
        // With equal minimum and maximum, Box2D holds the length as a hard constraint instead of a
        // spring.
        definition.maxLength = m_Distance;
        definition.stiffness = 0.0f;
    } else {
        // Open limits leave the spring alone to pull towards the length.
        definition.minLength = 0.0f;
        definition.maxLength = FLT_MAX;
        const b2Body* own = GetOwnBody();
        const b2Body* connected = GetConnectedBody();
        // Both bodies are needed for their combined mass. Two bodies of mass 2 count as 1, so 1 Hz
        // gives a stiffness of about 39.5, and a damping ratio of 0.5 gives a damping of about
        // 6.3. A later change of mass needs a rebuild to count.
        if (own != nullptr && connected != nullptr)
            b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio, own, connected);
    }
    CreateJointFromDefinition(definition);
}

void DeclareSpringJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::AnchoredJoint2D);
    Object::AddClassRecord(ClassIDs::SpringJoint2D, ClassIDs::AnchoredJoint2D, "SpringJoint2D",
                           sizeof(SpringJoint2D), &ProduceObject<SpringJoint2D>, false,
                           ComponentCallbackTraitsOf<SpringJoint2D>());
}
