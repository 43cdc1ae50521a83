/*
 * Keeps a game object's body settings and mirrors them into a kit actor, which sits in the main
 * physics scene while the object is active and in the inactive scene otherwise. Settings such as
 * mass and drag are stored in fields and so outlast the actor, while pose and velocity live in the
 * actor alone. CreateOrMoveActor and ReleaseActor make and drop the actor, and keep the collider
 * shapes, the interpolation node and the depth list in step with it. Transform changes and
 * animator root motion arrive as messages and are pushed into the actor from there.
 */
#include "Runtime/physics/Rigidbody.h"

#include <algorithm>
#include <type_traits>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/RigidbodyInterpolationNode.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

// Floor for the mass, applied by CheckConsistency and again when an actor is described.
constexpr float kMinimumMass = 1e-7f;
// Inertia components at or below this are refused.
constexpr float kMinimumInertia = 1.1920929e-7f;
constexpr uint32_t kBaseBodyFlags = 0x900;
// Constraint values use the kit's own body flag bits, so they can be masked with this and passed
// to the actor without translation.
constexpr int32_t kFreezeBits = NxBodyFrozen;
constexpr int32_t kFreezeRotationBits = NxBodyFrozenRotX | NxBodyFrozenRotY | NxBodyFrozenRotZ;
constexpr int32_t kBodySettingMetaFlags = 0x800;
constexpr int32_t kConstraintsMetaFlags = 0x400001;
constexpr int32_t kBodyTypeVersion = 2;
constexpr int32_t kBodyDefaultSolverIterations = 6;
// Awake modes: 1 keeps the actor's settings, 8 is an activation.
constexpr int32_t kAwakeKeepSettings = 1;
constexpr int32_t kAwakeActivation = 8;
// The deactivation mode that leaves the actor where it is.
constexpr int32_t kDeactivateKeepActor = 3;
// "OnTransformChanged": move only the kinematic target.
constexpr int32_t kTargetOnlyChange = 16;
// Message mask bits of the collision receivers.
constexpr uint32_t kStayReceiverBit = 1;
constexpr uint32_t kEnterExitReceiverBit = 2;

// Counts every transform above this one, whether or not it carries a body: a root gives 0, a
// grandchild 2.
int CountBodyAncestors(const Transform& transform)
{
    int depth = 0;
    for (const Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
        ++depth;
    return depth;
}

// Takes position and rotation only; a kit pose has no place for the transform's scale.
NxMat34 TransformWorldPose(const Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    return ToNxPose(position, rotation);
}

// The collider that owns a shape of a body's actor.
Collider* ColliderOf(const NxShape& shape) { return static_cast<Collider*>(shape.userData); }

void HandleTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    // The cast relies on the handler being registered for the Rigidbody class, with an integer
    // payload that holds the change mask.
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(payload.value.intValue);
}

void HandleAnimatorMove(Object* receiver, int32_t, MessagePayload& payload)
{
    if (payload.value.record != nullptr)
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*static_cast<RootMotionData*>(payload.value.record));
}

}  // namespace

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody::~Rigidbody()
{
    // Without an actor there is no interpolation node either, and what is left
    // of releasing it, leaving the depth list, the list node's own destructor
    // does.
    if (m_Actor != nullptr)
        ReleaseActor(false);
    if (m_InterpolationNode != nullptr)
        DeleteInterpolationNode();
}

ClassID Rigidbody::GetClassID() const { return ClassIDs::Rigidbody; }

// ---- lifecycle ------------------------------------------------------------------

void Rigidbody::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // Comes first so that the setters below find an actor to write to.
    CreateOrMoveActor(active);
    // Sends the stored fields through the setters, because reading data changes the fields without
    // touching an existing actor.
    if ((mode & kAwakeKeepSettings) == 0) {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        if (m_Actor != nullptr) {
            m_Actor->setLinearDamping(m_Drag);
            m_Actor->setAngularDamping(m_AngularDrag);
        }
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // An inactive body's actor keeps the pose it has until the object is activated.
    if (active)
        SyncPoseFromTransform();
    // SyncPoseFromTransform raises this flag for kinematic bodies; a dynamic body has no kinematic
    // target, so it is cleared here.
    if (!GetIsKinematic())
        m_KinematicMoved = false;
    if ((mode & kAwakeActivation) != 0 && gameObject != nullptr) {
        // Every collider below rebuilds its shape on this actor.
        MessagePayload none;
        gameObject->GetTransform()->SendMessageInHierarchy(kForceRecreateCollider, none);
    }
    // Done last because moving the actor between scenes unlinks the depth node, and the list takes
    // only bodies in the main scene.
    UpdateDepthList();
}

void Rigidbody::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // Moves the actor to the inactive scene rather than destroying it, so its body state can be
    // carried back on the next activation.
    if (mode != kDeactivateKeepActor)
        CreateOrMoveActor(false);
    m_DepthNode.Unlink();
}

void Rigidbody::Reset()
{
    Component::Reset();
    // With an actor the defaults must reach the kit as well as the fields; without one, writing
    // the fields is enough, since the next actor is described from them.
    if (m_Actor != nullptr) {
        SetMass(1.0f);
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setLinearDamping(m_Drag);
        SetConstraints(0);
        m_Actor->clearBodyFlag(NxBodyKinematic);
        m_IsKinematic = false;
        UpdateInterpolationNode();
        m_KinematicMoved = false;
        m_Actor->clearBodyFlag(NxBodyDisableGravity);
        m_Actor->wakeUp(kNxDefaultWakeUpCounter);
        m_UseGravity = true;
        SetCollisionDetectionMode(0);
    } else {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
    }
    m_Interpolate = 0;
    // A node left behind would blend the body towards a stale pose.
    UpdateInterpolationNode();
}

// Brings a zero or negative mass up to the minimum.
void Rigidbody::CheckConsistency() { m_Mass = std::max(m_Mass, kMinimumMass); }

void Rigidbody::OnMessageMaskChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // The group tells the kit which contact reports the object wants. Stay receivers win over
    // enter and exit: a mask with both bits gives group 2, the enter/exit bit alone gives 1,
    // neither gives 0.
    uint16_t group = 0;
    if (mask & kStayReceiverBit)
        group = 2;
    else if (mask & kEnterExitReceiverBit)
        group = 1;
    m_Actor->setGroup(group);
}

// ---- serialization --------------------------------------------------------------

template <class TransferT>
void Rigidbody::TransferFields(TransferT& transfer)
{
    // The version is recorded in the type tree alone, and the compile-time test keeps the call out
    // of the other transfer types.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kBodyTypeVersion);
    transfer.Transfer(m_Mass, "m_Mass", kBodySettingMetaFlags);
    transfer.Transfer(m_Drag, "m_Drag", kBodySettingMetaFlags);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kBodySettingMetaFlags);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kBodySettingMetaFlags);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // The small fields above need not end on a four-byte boundary, so padding goes in before the
    // constraints. The order of these calls is the stored layout; changing it breaks existing
    // data.
    transfer.AlignTo4();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlags);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

void Rigidbody::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Rigidbody::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

// None of this class's own fields refers to another object.
void Rigidbody::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }

void Rigidbody::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- the actor ------------------------------------------------------------------

void Rigidbody::CreateOrMoveActor(bool active)
{
    // Nothing to do when the actor already sits in the scene that `active` asks for. An absent
    // actor always falls through and is created.
    if (m_Actor != nullptr && m_InMainScene == active)
        return;
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    NxBodyDesc body;
    // A mass of 0 (data not yet checked) would make the kit refuse the actor.
    body.mass = std::max(m_Mass, kMinimumMass);
    body.linearDamping = m_Drag;
    body.angularDamping = m_AngularDrag;
    // Falls back to a fixed count when the manager is not loaded.
    body.solverIterationCount = static_cast<uint32_t>(
        manager != nullptr ? manager->GetSolverIterationCount() : kBodyDefaultSolverIterations);
    body.flags = kBaseBodyFlags | (m_UseGravity ? 0u : uint32_t{NxBodyDisableGravity}) |
                 (m_IsKinematic ? uint32_t{NxBodyKinematic} : 0u) | static_cast<uint32_t>(m_Constraints & kFreezeBits);
    // The old actor's body state replaces the values taken from the fields, so that what the
    // simulation has reached survives the move. It must be saved before the actor is released.
    if (m_Actor != nullptr) {
        m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    NxScene* scene = active ? GetPhysicsScene() : GetInactiveScene();
    if (scene != nullptr) {
        NxActorDesc desc;
        desc.body = &body;
        desc.userData = this;
        m_Actor = scene->createActor(desc);
    }
    // Stays false when no scene was available or the kit refused the actor, so the code that tests
    // it can count on m_Actor being set.
    m_InMainScene = active && m_Actor != nullptr;
    // A new actor knows nothing of the contact group, so it is worked out again from the object's
    // current message mask.
    if (m_InMainScene && GetGameObjectPtr() != nullptr)
        OnMessageMaskChanged(GetGameObjectPtr()->GetMessageMask());
    // ReleaseActor has dropped the node of the previous actor; a body now in the main scene gets a
    // fresh one if interpolation is on.
    UpdateInterpolationNode();
}

void Rigidbody::ReleaseActor(bool reattach)
{
    if (m_Actor != nullptr) {
        // The colliders are gathered first, so that the walk over the actor's shape array is
        // finished before any shape is released.
        LabeledArray<Collider*> colliders{LabelAllocator<Collider*>(MemoryLabel::TempAlloc)};
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            if (Collider* collider = ColliderOf(*m_Actor->getShapes()[i]))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->ReleaseShape();
        // Shapes go before their actor, so no collider is left holding a shape of a released
        // actor. The scene is asked of the actor itself, as it may be either of the two.
        m_Actor->getScene().releaseActor(*m_Actor);
        m_Actor = nullptr;
        m_InMainScene = false;
        // Runs after m_Actor is cleared, so the colliders cannot build onto the actor just
        // released.
        if (reattach)
            for (Collider* collider : colliders)
                collider->BuildIfActive(this);
        DeleteInterpolationNode();
        // No shape is left that was built with an older mode, so setting the stored mode again
        // needs no rebuild.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    // Outside the test, so that the body leaves the depth list even when it had no actor.
    m_DepthNode.Unlink();
}

void Rigidbody::SyncPoseFromTransform()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Actor == nullptr || gameObject == nullptr || gameObject->GetTransform() == nullptr)
        return;
    const NxMat34 pose = TransformWorldPose(*gameObject->GetTransform());
    // Places the actor at once. A kinematic actor also gets the pose as its target below,
    // otherwise an earlier target could draw it away again.
    m_Actor->setGlobalPose(pose);
    if (GetIsKinematic()) {
        m_Actor->moveGlobalPose(pose);
        m_KinematicMoved = true;
    }
}

void Rigidbody::UpdateMassProperties()
{
    // Once a centre of mass or inertia tensor has been set by hand, automatic values must not
    // overwrite it.
    if (!m_AutoMassProperties || m_Actor == nullptr)
        return;
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i) {
        const NxShape& shape = *m_Actor->getShapes()[i];
        const Collider* collider = ColliderOf(shape);
        // Triggers and raycast colliders do not count as mass. The first other shape found is
        // enough to let the kit work out the distribution for the whole actor, hence the return
        // after a single call.
        if (shape.isTrigger() || (collider != nullptr && collider->GetClassID() == ClassIDs::RaycastCollider))
            continue;
        // A density of zero with a total mass makes the kit spread exactly m_Mass over the shapes.
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    // No shape can give a distribution, so the body acts as a mass centred on its origin with unit
    // inertia.
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition({0.0f, 0.0f, 0.0f});
    m_Actor->setMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    // A node exists only while interpolation is on, the actor is in the main scene and a manager
    // is there to hold the list. Callers change one of these and then call here, which creates or
    // deletes the node to match.
    if (m_Interpolate == 0 || !m_InMainScene || manager == nullptr) {
        DeleteInterpolationNode();
        return;
    }
    if (m_InterpolationNode != nullptr)
        return;
    m_InterpolationNode = ORVANE_NEW(RigidbodyInterpolationNode, MemoryLabel::Physics)(this);
    manager->GetInterpolationList().PushFront(*m_InterpolationNode);
}

void Rigidbody::DeleteInterpolationNode()
{
    if (m_InterpolationNode == nullptr)
        return;
    // The node must leave its list before it is freed, or the list would keep a dangling link.
    if (m_InterpolationNode->list != nullptr)
        m_InterpolationNode->list->Remove(*m_InterpolationNode);
    ORVANE_DELETE(m_InterpolationNode, MemoryLabel::Physics);
    m_InterpolationNode = nullptr;
}

void Rigidbody::UpdateDepthList()
{
    // Unlinked first, so a repeated call moves the body to its new depth instead of linking it
    // twice, and a body that no longer qualifies simply stays out.
    m_DepthNode.Unlink();
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    GameObject* gameObject = GetGameObjectPtr();
    if (!m_InMainScene || manager == nullptr || gameObject == nullptr || gameObject->GetTransform() == nullptr)
        return;
    manager->AddToDepthList(CountBodyAncestors(*gameObject->GetTransform()), m_DepthNode);
}

void Rigidbody::MarkTeleported()
{
    // Tells the interpolation that the pose was set outright, so that it does not blend across the
    // jump.
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->teleported = 1;
}

void Rigidbody::RebuildShapes()
{
    // Needs an actor. As in ReleaseActor, the colliders are copied out first, because rebuilding
    // replaces shapes in the array being walked.
    LabeledArray<Collider*> colliders{LabelAllocator<Collider*>(MemoryLabel::TempAlloc)};
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
        if (Collider* collider = ColliderOf(*m_Actor->getShapes()[i]))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->RebuildShape();
}

// ---- settings -------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    // In automatic mode the inertia depends on the mass too, so both are worked out again;
    // otherwise the mass alone changes and the hand-set tensor stays.
    if (m_AutoMassProperties)
        UpdateMassProperties();
    else if (m_Actor != nullptr)
        m_Actor->setMass(mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool value)
{
    if (m_Actor != nullptr) {
        if (value) {
            m_Actor->clearBodyFlag(NxBodyDisableGravity);
            // A sleeping body would go on hanging in place after gravity returns, so it is woken.
            // Turning gravity off needs no such step.
            m_Actor->wakeUp(kNxDefaultWakeUpCounter);
        } else {
            m_Actor->raiseBodyFlag(NxBodyDisableGravity);
        }
    }
    m_UseGravity = value;
}

void Rigidbody::SetIsKinematic(bool value)
{
    if (m_Actor != nullptr) {
        if (value)
            m_Actor->raiseBodyFlag(NxBodyKinematic);
        else
            m_Actor->clearBodyFlag(NxBodyKinematic);
    }
    m_IsKinematic = value;
    // The flag is stored first, then the interpolation node is brought in line.
    UpdateInterpolationNode();
    m_KinematicMoved = false;
}

bool Rigidbody::GetIsKinematic() const
{
    // The actor's flag is what the simulation obeys, so it takes precedence over the stored field.
    return m_Actor != nullptr ? m_Actor->readBodyFlag(NxBodyKinematic) : m_IsKinematic;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (m_Actor != nullptr) {
        // Wakes the body only when a constraint it holds is being lifted. Going from bits 0110 to
        // 0010 leaves 0100, so it wakes; going from 0010 to 0110 leaves nothing, so it may sleep
        // on.
        if ((m_Constraints & ~constraints) != 0)
            m_Actor->wakeUp(kNxDefaultWakeUpCounter);
        // All freeze bits are cleared before the wanted ones are raised, since raising alone could
        // not remove an old constraint.
        m_Actor->clearBodyFlag(kFreezeBits);
        m_Actor->raiseBodyFlag(static_cast<uint32_t>(constraints & kFreezeBits));
    }
    m_Constraints = constraints & kFreezeBits;
}

void Rigidbody::SetFreezeRotation(bool value)
{
    // Starts from the constraints in force, so that frozen position axes are kept while the three
    // rotation axes change together.
    int32_t current = m_Actor != nullptr ? static_cast<int32_t>(m_Actor->getBodyFlags()) & kFreezeBits : m_Constraints;
    if (value)
        current |= kFreezeRotationBits;
    else
        current &= ~(kFreezeRotationBits | NxBodyDisableGravity);
    SetConstraints(current);
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compared with the mode the shapes were built with, not the stored one. After loading,
    // m_CollisionDetection may already hold the new value while the shapes still follow the old.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    // The mode is fixed into the shapes when they are built, so a change means building them
    // again.
    if (m_Actor != nullptr)
        RebuildShapes();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationNode();
}

void Rigidbody::SetCenterOfMass(const Vector3f& position)
{
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalPosition(ToNx(position));
    // From here on UpdateMassProperties returns early, and later shape or mass changes leave this
    // centre alone.
    m_AutoMassProperties = false;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getCMassLocalPosition()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutoMassProperties = false;
    // Written as a negated "greater than" so that a NaN component is refused as well: every
    // comparison with NaN is false.
    if (!(tensor.x > kMinimumInertia && tensor.y > kMinimumInertia && tensor.z > kMinimumInertia)) {
        ErrorString("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToNx(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

// ---- motion -----------------------------------------------------------------------

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToNx(velocity));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToNx(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getPointVelocity(ToNx(worldPoint))) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

bool Rigidbody::IsSleeping() const { return m_Actor != nullptr && m_Actor->isSleeping(); }

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp(kNxDefaultWakeUpCounter);
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getGlobalPosition()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromNx(m_Actor->getGlobalOrientationQuat()) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body gets the position both as its pose and as its target, so that no earlier
    // target pulls it back in the next step.
    if (GetIsKinematic()) {
        m_Actor->setGlobalPosition(ToNx(position));
        m_Actor->moveGlobalPosition(ToNx(position));
        m_KinematicMoved = false;
    } else {
        // Marked before the move, so that interpolation treats it as a jump.
        MarkTeleported();
        m_Actor->setGlobalPosition(ToNx(position));
    }
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    // Follows the same split as SetPosition: pose and target for a kinematic body, a marked jump
    // for a dynamic one.
    if (GetIsKinematic()) {
        m_Actor->setGlobalOrientationQuat(ToNx(rotation));
        m_Actor->moveGlobalOrientationQuat(ToNx(rotation));
        m_KinematicMoved = false;
    } else {
        MarkTeleported();
        m_Actor->setGlobalOrientationQuat(ToNx(rotation));
    }
}

// ---- forces -----------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Forces do not act on kinematic bodies, so the call is dropped for them. The last argument
    // wakes a sleeping body; the other force and torque methods follow the same pattern.
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->addForce(ToNx(force), mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // The force is given in the body's own axes, which the kit turns into world space.
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->addLocalForce(ToNx(force), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->addTorque(ToNx(torque), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->addLocalTorque(ToNx(torque), mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    // A force applied away from the centre of mass also turns the body.
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->addForceAtPos(ToNx(force), ToNx(position), mode, true);
}

// ---- messages ---------------------------------------------------------------------

void Rigidbody::OnTransformChanged(int32_t mask)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Actor == nullptr || gameObject == nullptr || gameObject->GetTransform() == nullptr)
        return;
    // A new parent may put the body at another depth.
    if (mask & kParentChanged)
        UpdateDepthList();
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    // Without a manager the transform is taken to be in charge, as if syncing were on.
    const bool sync = manager == nullptr || manager->GetColliderTransformSync();
    // The step's own write-back: an awake dynamic body keeps its simulated pose.
    if (!sync && !GetIsKinematic() && !m_Actor->isSleeping())
        return;
    ApplyTransformPose(*gameObject->GetTransform(), mask);
}

void Rigidbody::ApplyTransformPose(const Transform& transform, int32_t mask)
{
    const bool kinematic = GetIsKinematic();
    // The target-only bit matters just for kinematic bodies: the actor stays put and travels to
    // the target during the step. A dynamic body has no target, so it is placed regardless.
    const bool placeActor = !kinematic || (mask & kTargetOnlyChange) == 0;
    // A scale change takes the full pose as well. When only one of position and rotation changed,
    // the branches below write just that part and leave the actor's other part untouched.
    if (((mask & kPositionChanged) && (mask & kRotationChanged)) || (mask & kScaleChanged)) {
        const NxMat34 pose = TransformWorldPose(transform);
        if (!kinematic)
            MarkTeleported();
        if (placeActor)
            m_Actor->setGlobalPose(pose);
        if (kinematic)
            m_Actor->moveGlobalPose(pose);
    } else if (mask & kRotationChanged) {
        const NxQuat rotation = ToNx(transform.GetRotation());
        if (!kinematic)
            MarkTeleported();
        if (placeActor)
            m_Actor->setGlobalOrientationQuat(rotation);
        if (kinematic)
            m_Actor->moveGlobalOrientationQuat(rotation);
    } else if (mask & kPositionChanged) {
        const NxVec3 position = ToNx(transform.GetPosition());
        if (!kinematic)
            MarkTeleported();
        if (placeActor)
            m_Actor->setGlobalPosition(position);
        if (kinematic)
            m_Actor->moveGlobalPosition(position);
    } else {
        return;
    }
    // Reached only if some part of the pose was written, since a mask without pose bits has
    // returned above.
    if (kinematic)
        m_KinematicMoved = true;
}

void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    // The record is shared with whoever sent it: didApply shows that the motion has been used,
    // which keeps it from being applied twice.
    if (m_Actor == nullptr || motion.didApply != 0)
        return;
    // A kinematic body has no velocity to steer, so the motion is added to its pose directly.
    if (GetIsKinematic()) {
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    } else {
        // A weight of 1 leaves vertical movement to physics, 0 leaves it to the animation. At
        // weight 0.25 and gravity −10, the acceleration added below is +7.5, so −2.5 remains in
        // effect.
        const float weight = motion.gravityWeight;
        const PhysicsManager* manager = PhysicsManagerIfLoaded();
        // The part of gravity the animation does not want, as an acceleration
        // so that it cancels whatever the body's mass.
        if (manager != nullptr && !m_Actor->readBodyFlag(NxBodyDisableGravity))
            m_Actor->addForce(ToNx(manager->GetGravity() * -(1.0f - weight)), NxAcceleration, true);
        const GameManager* time = ManagerFromSlot(kTimeManagerSlot);
        // Turns the frame's displacement into a velocity: 0.1 units at an inverse delta of 50 is 5
        // units per second.
        const float inverseDelta = time != nullptr ? static_cast<const TimeManager*>(time)->GetInvDeltaTime() : 1.0f;
        const Quaternionf orientation = GetRotation();
        // The blend is done in the body's own axes, so "vertical" means the body's y even when it
        // is tilted.
        const Quaternionf toLocal = Conjugate(orientation);
        const Vector3f current = RotateVectorByQuat(toLocal, GetVelocity());
        const Vector3f desired = RotateVectorByQuat(toLocal, motion.deltaPosition * inverseDelta);
        // Sideways and forward speed come wholly from the animation; y is mixed. With weight 0.25,
        // current −2 and desired 1, it is −0.5 + 0.75 = 0.25.
        const Vector3f local(desired.x, weight * current.y + (1.0f - weight) * desired.y, desired.z);
        SetVelocity(RotateVectorByQuat(orientation, local));
        // Written last, because the velocity was turned back to world space with the orientation
        // read earlier.
        m_Actor->setGlobalOrientationQuat(ToNx(motion.targetRotation));
    }
    motion.didApply = 1;
}

// ---- registration -----------------------------------------------------------------

void DeclareRigidbodyClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Rigidbody, ClassIDs::Component, "Rigidbody", sizeof(Rigidbody),
                           &ProduceObject<Rigidbody>, false, ComponentCallbackTraitsOf<Rigidbody>());
}

void RegisterRigidbodyMessageHandlers()
{
    // The payload kinds must match what the two handlers read: an integer mask here, a root motion
    // record below.
    RegisterMessageHandler(ClassIDs::Rigidbody, kOnTransformChanged, &HandleTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Rigidbody, kOnAnimatorMoveBuiltin, &HandleAnimatorMove, kPayloadRootMotion);
}
