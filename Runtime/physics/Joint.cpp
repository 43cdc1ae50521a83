/*
 * Turns a joint's stored anchor, axis, limits and connected body into a kit descriptor and keeps a
 * single kit joint in step with them. The descriptor passes through three steps whose order
 * matters: SaveLiveJoint copies the live joint's state in, CompleteDescriptor or FillLocalFrames
 * overwrites the shared parts, and LoadOrCreate hands the result back to the kit. A null m_Joint
 * means that no kit joint exists, and the steps use it to choose between updating and creating.
 * Activation, deactivation and destruction build or release that joint, while the frame setters
 * only store a value and ask for a refresh.
 */
#include "Runtime/physics/Joint.h"

#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/NxD6Joint.h"
#include "Platform/PhysicsKit/NxDistanceJoint.h"
#include "Platform/PhysicsKit/NxRevoluteJoint.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kJointFieldMetaFlags = 0x800;
constexpr int32_t kJointVectorMetaFlags = 0x800 | 0x200000;
// The largest finite float. Only positive infinity is replaced by it, so any other break limit
// reaches the kit unchanged.
constexpr float kLargestFloat = 3.4028235e38f;

// +∞ as the kit's largest finite limit.
float BreakLimitForKit(float value) { return value == std::numeric_limits<float>::infinity() ? kLargestFloat : value; }

// Null stands both for a detached component and for an inactive game object, so callers need one
// test. It takes any component because the connected body is checked the same way as the joint
// itself.
GameObject* ActiveJointObjectOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? gameObject : nullptr;
}

// The body's actor in the main scene, placed at its transform.
NxActor* PlacedJointActor(Rigidbody& body)
{
    // The actor pointer is read last, after the calls that may create the actor and that move it
    // to the transform's pose. The frames are computed from transforms, so actor and transform
    // have to agree when the joint is made.
    body.CreateOrMoveActor(true);
    body.SyncPoseFromTransform();
    return body.GetActor();
}

}  // namespace

// Infinite limits mean a joint that does not break by default; they stay infinite in the fields
// and are made finite only in the descriptor.
Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

// The kit joint carries this object's address as its user data, so it must not outlive the object.
Joint::~Joint() { ReleasePhysicsJoint(); }

// ---- serialization --------------------------------------------------------------

template <class TransferT>
void Joint::TransferConnectedBody(TransferT& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kJointFieldMetaFlags);
}

// The order of these calls is the stored layout, for reading as well as writing, so moving one
// changes the data format.
template <class TransferT>
void Joint::TransferAnchorBlock(TransferT& transfer)
{
    transfer.Transfer(m_Anchor, "m_Anchor", kJointVectorMetaFlags);
    transfer.Transfer(m_Axis, "m_Axis", kJointVectorMetaFlags);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kJointFieldMetaFlags);
    // Pads after the single bool so that the vector behind it starts on a 4-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kJointVectorMetaFlags);
}

template <class TransferT>
void Joint::TransferTail(TransferT& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
}

// The template bodies are visible only here, while the joint kinds call them from their own
// sources. These explicit instantiations give the linker the definitions; a further transfer type
// needs its own line or the kinds fail to link.
#define ORVANE_JOINT_TRANSFERS(TransferT)                                \
    template void Joint::TransferConnectedBody(TransferT& transfer);     \
    template void Joint::TransferAnchorBlock(TransferT& transfer);       \
    template void Joint::TransferTail(TransferT& transfer);
ORVANE_JOINT_TRANSFERS(BinaryWriteTransfer)
ORVANE_JOINT_TRANSFERS(BinaryReadTransfer)
ORVANE_JOINT_TRANSFERS(ReferenceRemapTransfer)
ORVANE_JOINT_TRANSFERS(TypeTreeTransfer)
#undef ORVANE_JOINT_TRANSFERS

// ---- lifecycle ------------------------------------------------------------------

void Joint::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    if (ActiveJointObjectOf(*this) != nullptr)
        Build();
    else
        ReleasePhysicsJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    const Rigidbody* own = GetOwnBody();
    // The null test matters: without an own body, an unresolvable reference would also compare
    // equal to null and the stored reference would be lost.
    if (own != nullptr && m_ConnectedBody.Resolve() == own)
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Component::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    // Only the height comes from the bounds: a centre y of 0.5 with an extent y of 1 gives the
    // anchor (0, 1.5, 0), with x and z at 0 wherever the centre lies.
    AABB bounds;
    if (GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    ReleasePhysicsJoint();
}

void Joint::ReleasePhysicsJoint()
{
    // Makes repeated releases harmless, as deactivation, a rebuild and the destructor may follow
    // one another. Without a scene the pointer is simply dropped.
    if (m_Joint == nullptr)
        return;
    if (NxScene* scene = GetPhysicsScene(); scene != nullptr)
        scene->releaseJoint(*m_Joint);
    m_Joint = nullptr;
}

// ---- setters --------------------------------------------------------------------

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
        m_ConnectedBody = body;
    if (ActiveJointObjectOf(*this) != nullptr)
        Build();
}

void Joint::SetAxis(const Vector3f& axis)
{
    // Stored as given, even when zero or not of unit length; ComputeWorldFrame normalizes a copy.
    m_Axis = axis;
    RefreshFrames(kJointFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    RefreshFrames(kJointFrameAnchors);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    // Lasts only while auto-configure is off; otherwise the next frame computation overwrites it.
    m_ConnectedAnchor = anchor;
    RefreshFrames(kJointFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    // Switching it off keeps the last derived connected anchor in the field, so that point becomes
    // the fixed one. Switching it on derives the anchor anew from the current poses.
    m_AutoConfigureConnectedAnchor = value;
    RefreshFrames(kJointFrameAll);
}

void Joint::SetEnableCollision(bool value) { m_EnableCollision = value; }

// ---- frames ---------------------------------------------------------------------

Transform* Joint::GetOwnTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// Null covers no reference, one that does not resolve and a body without a game object. The frame
// code then takes the connected side to be world space.
Transform* Joint::GetConnectedTransform() const
{
    const Rigidbody* body = m_ConnectedBody.Resolve();
    GameObject* gameObject = body != nullptr ? body->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Rigidbody* Joint::GetOwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->QueryComponentDerived(ClassIDs::Rigidbody))
                                 : nullptr;
}

// Needs an attached game object, since the own transform is used without a test.
void Joint::ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f localAxis = m_Axis;
    // The limit is on the squared length, so an axis shorter than about 0.003 counts as zero and
    // falls back to x; it could not be normalized reliably.
    if (SqrMagnitude(localAxis) < 1e-5f)
        localAxis = Vector3f(1.0f, 0.0f, 0.0f);
    // The normal is the zero direction for angles. Axis (1, 0, 0) and anchor (0, 1, 0) give (0, 0,
    // 1). An anchor at the origin or along the axis gives a zero vector, which leaves the choice
    // of normal to OrthoNormalize.
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(localAxis, localNormal);
    const Transform& transform = *GetOwnTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

Vector3f Joint::ResolveConnectedAnchor()
{
    const Transform* connected = GetConnectedTransform();
    if (!m_AutoConfigureConnectedAnchor)
        return connected != nullptr ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
    const Vector3f world = GetOwnTransform()->TransformPoint(m_Anchor);
    // Stores the own anchor's world point in the connected body's space. With the anchor at (3, 2,
    // 0) and an unrotated, unscaled body at (1, 0, 0), the field becomes (2, 2, 0); without a body
    // it is the world point itself.
    m_ConnectedAnchor = connected != nullptr ? connected->InverseTransformPointToLocal(world) : world;
    return world;
}

// Both sides are derived from one world axis and normal, so their directions coincide at the poses
// of this moment, and that pose becomes the joint's zero. Parts not named in flags keep what desc
// already holds.
void Joint::FillLocalFrames(NxJointDesc& desc, int flags, int ownSide)
{
    Vector3f anchor, axis, normal;
    ComputeWorldFrame(anchor, axis, normal);
    // Runs whatever the flags are, so under auto-configure even a refresh of the axes alone
    // updates m_ConnectedAnchor.
    const Vector3f connectedAnchor = ResolveConnectedAnchor();
    const Transform& own = *GetOwnTransform();
    const int otherSide = 1 - ownSide;
    // The offset is rotated into the body's space as a direction instead of going through the
    // inverse point transform, which keeps it in world units: at scale 2, a local anchor of (0, 1,
    // 0) becomes (0, 2, 0) for the kit.
    if ((flags & kJointFrameAnchors) != 0)
        desc.localAnchor[ownSide] = ToNx(own.InverseTransformDirection(anchor - own.GetPosition()));
    if ((flags & kJointFrameAxes) != 0) {
        desc.localNormal[ownSide] = ToNx(own.InverseTransformDirection(normal));
        desc.localAxis[ownSide] = ToNx(own.InverseTransformDirection(axis));
    }
    const Transform* connected = GetConnectedTransform();
    if (connected == nullptr) {
        if ((flags & kJointFrameAnchors) != 0)
            desc.localAnchor[otherSide] = ToNx(connectedAnchor);
        if ((flags & kJointFrameAxes) != 0) {
            desc.localAxis[otherSide] = ToNx(axis);
            desc.localNormal[otherSide] = ToNx(normal);
        }
        return;
    }
    if ((flags & kJointFrameAnchors) != 0)
        desc.localAnchor[otherSide] = ToNx(connected->InverseTransformDirection(connectedAnchor - connected->GetPosition()));
    if ((flags & kJointFrameAxes) != 0) {
        desc.localAxis[otherSide] = ToNx(connected->InverseTransformDirection(axis));
        desc.localNormal[otherSide] = ToNx(connected->InverseTransformDirection(normal));
    }
}

// ---- the kit joint --------------------------------------------------------------

bool Joint::IsSimulating() const { return m_Joint != nullptr && m_Joint->getState() == NxJointStateSimulating; }

// The descriptor's type makes the cast valid, and the kit's own query confirms that the live joint
// is of that kind. With no joint or another kind, desc stays as it was.
void Joint::SaveLiveJoint(NxJointDesc& desc) const
{
    if (m_Joint == nullptr)
        return;
    switch (desc.getType()) {
    case NxJointTypeD6:
        if (NxD6Joint* d6 = m_Joint->isD6Joint())
            d6->saveToDesc(static_cast<NxD6JointDesc&>(desc));
        break;
    case NxJointTypeRevolute:
        if (NxRevoluteJoint* revolute = m_Joint->isRevoluteJoint())
            revolute->saveToDesc(static_cast<NxRevoluteJointDesc&>(desc));
        break;
    case NxJointTypeDistance:
        if (NxDistanceJoint* distance = m_Joint->isDistanceJoint())
            distance->saveToDesc(static_cast<NxDistanceJointDesc&>(desc));
        break;
    }
}

bool Joint::CompleteDescriptor(NxJointDesc& desc, int ownSide)
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr) {
        const CoreString message = CoreString(Object::ClassName(this)) + " on \"" + GetName() +
                                   "\" needs a Rigidbody on its game object; the joint was not built.";
        ErrorString(message.c_str(), GetInstanceID());
        return false;
    }
    desc.maxForce = BreakLimitForKit(m_BreakForce);
    desc.maxTorque = BreakLimitForKit(m_BreakTorque);
    desc.userData = this;
    // Both branches are needed, because desc may come from the live joint and still carry the old
    // bit.
    if (m_EnableCollision)
        desc.jointFlags |= NxJointCollisionEnabled;
    else
        desc.jointFlags &= ~static_cast<uint32_t>(NxJointCollisionEnabled);
    const int otherSide = 1 - ownSide;
    NxActor* ownActor = PlacedJointActor(*own);
    Rigidbody* connected = m_ConnectedBody.Resolve();
    NxActor* otherActor = nullptr;
    if (connected != nullptr && ActiveJointObjectOf(*connected) != nullptr)
        otherActor = PlacedJointActor(*connected);
    // Compares against the actors saved from the live joint, so desc must have been filled by
    // SaveLiveJoint first. A different pair drops the live joint, and LoadOrCreate then makes a
    // new one.
    const bool changed = desc.actor[ownSide] != ownActor || desc.actor[otherSide] != otherActor;
    desc.actor[ownSide] = ownActor;
    desc.actor[otherSide] = otherActor;
    if (changed)
        ReleasePhysicsJoint();
    // Has to follow the release above, since a null joint forces new frames. A live joint keeps
    // its saved frames: recomputing them for a hinge already turned by 30 degrees would make that
    // pose its new zero.
    if (!m_FramesComputed || m_Joint == nullptr) {
        FillLocalFrames(desc, kJointFrameAll, ownSide);
        m_FramesComputed = true;
    }
    return true;
}

void Joint::LoadOrCreate(const NxJointDesc& desc)
{
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    if (m_Joint != nullptr) {
        // The state is tested after the load, so a joint that the new descriptor leaves simulating
        // is kept and the others are replaced below.
        if (!LoadLiveJoint(desc) || m_Joint->getState() != NxJointStateSimulating)
            ReleasePhysicsJoint();
        else
            return;
    }
    m_Joint = scene->createJoint(desc);
}

// Needs a non-null m_Joint, which LoadOrCreate checks before calling.
bool Joint::LoadLiveJoint(const NxJointDesc& desc)
{
    switch (desc.getType()) {
    case NxJointTypeD6:
        if (NxD6Joint* d6 = m_Joint->isD6Joint()) {
            d6->loadFromDesc(static_cast<const NxD6JointDesc&>(desc));
            return true;
        }
        break;
    case NxJointTypeRevolute:
        if (NxRevoluteJoint* revolute = m_Joint->isRevoluteJoint()) {
            revolute->loadFromDesc(static_cast<const NxRevoluteJointDesc&>(desc));
            return true;
        }
        break;
    case NxJointTypeDistance:
        if (NxDistanceJoint* distance = m_Joint->isDistanceJoint()) {
            distance->loadFromDesc(static_cast<const NxDistanceJointDesc&>(desc));
            return true;
        }
        break;
    }
    return false;
}

// A joint that no longer simulates is replaced by the next build instead.
bool Joint::CanRefresh() { return IsSimulating() && ActiveJointObjectOf(*this) != nullptr; }

void Joint::RefreshLiveFrames(NxJointDesc& desc, int flags, int ownSide)
{
    // Loading replaces the joint's whole description, so it is saved first; otherwise the limits,
    // actors and the kind's own fields would fall back to whatever desc held.
    SaveLiveJoint(desc);
    FillLocalFrames(desc, flags, ownSide);
    LoadOrCreate(desc);
}

void Joint::PushCollisionFlag(NxJointDesc& desc, bool value)
{
    // Without a simulating joint there is nothing to push. The field is not stored here, so the
    // caller must also store the value for later builds.
    if (!IsSimulating())
        return;
    SaveLiveJoint(desc);
    if (value)
        desc.jointFlags |= NxJointCollisionEnabled;
    else
        desc.jointFlags &= ~static_cast<uint32_t>(NxJointCollisionEnabled);
    LoadOrCreate(desc);
}

// ---- registration ---------------------------------------------------------------

void DeclareJointClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    // ProduceNothing takes the place of a factory because Joint has pure virtual methods and
    // cannot be instantiated.
    Object::AddClassRecord(ClassIDs::Joint, ClassIDs::Component, "Joint", sizeof(Joint), &ProduceNothing, true);
}
