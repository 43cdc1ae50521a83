/*
 * Feeds the stored spring, damper and distance settings into a kit distance joint. Build starts
 * from a descriptor, lays the stored fields over it and hands it to LoadOrCreate. SetSpring,
 * SetDamper and SetMaxDistance store first and then, only while simulating, save the live joint
 * into a fresh descriptor, change their part and load it back. A value set while not simulating
 * therefore waits in its field for the next Build.
 */
#include "Runtime/physics/SpringJoint.h"

#include <algorithm>

#include "Platform/PhysicsKit/NxDistanceJointDesc.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kSpringAnchorMetaFlags = 0x800 | 0x200000;
// Only Build adds these bits; the setters change values in the saved descriptor and leave its
// flags alone.
constexpr uint32_t kSpringJointFlags = NxDistanceMaxEnabled | NxDistanceMinEnabled | NxDistanceSpringEnabled;

// The kit keeps the smaller distance as its minimum.
void SetKitDistances(NxDistanceJointDesc& desc, float minDistance, float maxDistance)
{
    // The fields keep what the caller gave: a minimum of 3 and a maximum of 1 reach the kit as 1
    // and 3.
    desc.minDistance = std::min(minDistance, maxDistance);
    desc.maxDistance = std::max(minDistance, maxDistance);
}

}  // namespace

SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

ClassID SpringJoint::GetClassID() const { return ClassIDs::SpringJoint; }

void SpringJoint::Reset()
{
    Joint::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

template <class TransferT>
void SpringJoint::TransferFields(TransferT& transfer)
{
    // Reading, writing and the type tree share this sequence, so reordering it changes the stream
    // layout for all three.
    TransferConnectedBody(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", kSpringAnchorMetaFlags);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.AlignTo4();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kSpringAnchorMetaFlags);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    TransferTail(transfer);
}

void SpringJoint::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void SpringJoint::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void SpringJoint::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferConnectedBody(transfer);
}

void SpringJoint::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void SpringJoint::SetEnableCollision(bool value)
{
    NxDistanceJointDesc desc;
    // The new value is passed explicitly because the base setter runs only afterwards.
    PushCollisionFlag(desc, value);
    Joint::SetEnableCollision(value);
}

void SpringJoint::Build()
{
    NxDistanceJointDesc desc;
    // The live state has to be saved before the fields are laid over it, or the joint's old values
    // would overwrite them.
    if (IsSimulating())
        SaveLiveJoint(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    SetKitDistances(desc, m_MinDistance, m_MaxDistance);
    desc.flags |= kSpringJointFlags;
    if (CompleteDescriptor(desc, 0))
        LoadOrCreate(desc);
}

void SpringJoint::RefreshFrames(int flags)
{
    if (!CanRefresh())
        return;
    NxDistanceJointDesc desc;
    RefreshLiveFrames(desc, flags, 0);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    if (!IsSimulating())
        return;
    NxDistanceJointDesc desc;
    SaveLiveJoint(desc);
    desc.spring.spring = spring;
    LoadOrCreate(desc);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    if (!IsSimulating())
        return;
    NxDistanceJointDesc desc;
    SaveLiveJoint(desc);
    desc.spring.damper = damper;
    LoadOrCreate(desc);
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    if (!IsSimulating())
        return;
    NxDistanceJointDesc desc;
    SaveLiveJoint(desc);
    // Both distances go out again because a new maximum can cross the minimum: with a minimum of
    // 2, a maximum of 1 gives the kit 1 and 2.
    SetKitDistances(desc, m_MinDistance, m_MaxDistance);
    LoadOrCreate(desc);
}

void DeclareSpringJointClass()
{
    Object::DeclareBaseClass(ClassIDs::Joint);
    Object::AddClassRecord(ClassIDs::SpringJoint, ClassIDs::Joint, "SpringJoint", sizeof(SpringJoint),
                           &ProduceObject<SpringJoint>, false, ComponentCallbackTraitsOf<SpringJoint>());
}
