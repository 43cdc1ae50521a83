/*
 * Implements a joint without settings of its own: the descriptor is built locally with all motions
 * locked, and the base class does the rest. Build saves a live joint first, completes the
 * descriptor and then loads or creates the joint, while collision and frame changes go to the
 * existing joint through a fresh descriptor of the same kind.
 */
#include "Runtime/physics/FixedJoint.h"

#include "Platform/PhysicsKit/NxD6JointDesc.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

FixedJoint::FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

ClassID FixedJoint::GetClassID() const { return ClassIDs::FixedJoint; }

void FixedJoint::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferConnectedBody(transfer);
    TransferTail(transfer);
}

void FixedJoint::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferConnectedBody(transfer);
    TransferTail(transfer);
}

void FixedJoint::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // The connected body is the only reference to remap, so the tail is left out.
    Component::TransferReferences(transfer);
    TransferConnectedBody(transfer);
}

void FixedJoint::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferConnectedBody(transfer);
    TransferTail(transfer);
}

void FixedJoint::SetEnableCollision(bool value)
{
    NxD6JointDesc desc;
    // The new value is passed along explicitly because the base class is told only afterwards.
    PushCollisionFlag(desc, value);
    Joint::SetEnableCollision(value);
}

void FixedJoint::Build()
{
    NxD6JointDesc desc;
    // Three linear and three angular motions are locked, leaving no degree of freedom between the
    // bodies.
    desc.xMotion = desc.yMotion = desc.zMotion = NxD6MotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NxD6MotionLocked;
    if (IsSimulating())
        SaveLiveJoint(desc);
    // When the descriptor can't be completed, no joint is loaded or created.
    if (CompleteDescriptor(desc, 0))
        LoadOrCreate(desc);
}

void FixedJoint::RefreshFrames(int flags)
{
    if (!CanRefresh())
        return;
    NxD6JointDesc desc;
    RefreshLiveFrames(desc, flags, 0);
}

void DeclareFixedJointClass()
{
    Object::DeclareBaseClass(ClassIDs::Joint);
    Object::AddClassRecord(ClassIDs::FixedJoint, ClassIDs::Joint, "FixedJoint", sizeof(FixedJoint),
                           &ProduceObject<FixedJoint>, false, ComponentCallbackTraitsOf<FixedJoint>());
}
