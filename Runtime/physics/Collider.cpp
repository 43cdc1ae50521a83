/*
 * Keeps one physics-kit shape in step with a collider component, from creation to release.
 * Subclasses fill a shape descriptor in BuildShape and pass it to AttachShape, which picks the
 * actor: that of the nearest suitable Rigidbody, or a new static actor made for this shape alone.
 * Setters store their value first and then pass it to the shape if one is live, so a change made
 * without a shape takes effect at the next build. Messages about layers, transforms and recreation
 * arrive through the free handlers near the top. The actor's user data tells the two cases apart,
 * and both releasing and following the transform depend on it.
 */
#include "Runtime/physics/Collider.h"

#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

namespace {

constexpr int32_t kColliderSettingMetaFlags = 0x800;
constexpr int32_t kColliderEnabledMetaFlags = 0x101;

// Added to the transform's change bits when the collider's own centre changed.
constexpr uint32_t kColliderCenterChangedBit = 0x80000000u;

// Combined message-mask bits of the scripts on the game object.
constexpr uint32_t kColliderWantsCollisionStay = 0x1;
constexpr uint32_t kColliderWantsCollisionEnterOrExit = 0x2;

const char* const kColliderIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
const char* const kColliderCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// Without a loaded manager the answer is true, so NxShapeDisableRaycasting is left off and
// triggers stay visible to ray casts.
bool ColliderRaycastsHitTriggers()
{
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}

// Accepts null because shapes on static actors, and on bodies with detection mode 0, are given no
// skeleton by this code. Without an SDK there is nothing to release the skeleton through, so the
// call does nothing.
void ReleaseColliderSkeleton(NxCCDSkeleton* skeleton)
{
    if (skeleton == nullptr)
        return;
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
        sdk->releaseCCDSkeleton(*skeleton);
}

// The message handlers reach colliders only; a class registered in place of a
// collider class keeps its own behaviour.
void HandleColliderLayersChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* collider = dynamic_cast<Collider*>(receiver))
        collider->OnLayersChanged();
}

void HandleColliderForceRecreate(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* collider = dynamic_cast<Collider*>(receiver))
        collider->OnForceRecreate();
}

// The change bits travel as the payload's integer. OnTransformChanged is virtual, so this one
// handler reaches the subclass's own way of following the transform.
void HandleColliderTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* collider = dynamic_cast<Collider*>(receiver))
        collider->OnTransformChanged(payload.value.intValue);
}

}  // namespace

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

// The call is qualified because virtual dispatch no longer reaches a subclass during destruction;
// an override of ReleaseShape would not run here.
Collider::~Collider() { Collider::ReleaseShape(); }

ClassID Collider::GetClassID() const { return ClassIDs::Collider; }

// ---- Serialization ----

template <class TransferT>
void Collider::TransferFields(TransferT& transfer)
{
    // The material is present in the stream only for classes that accept one, so the layout
    // depends on this virtual answer. Changing it for a class changes how its stored data is read.
    // Write, read, reference and type-tree passes share this function, which keeps their field
    // order identical.
    if (AcceptsMaterial())
        transfer.Transfer(m_Material, "m_Material", kColliderSettingMetaFlags);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kColliderSettingMetaFlags);
    transfer.Transfer(m_Enabled, "m_Enabled", kColliderEnabledMetaFlags);
    // Pads after the flags so that whatever a subclass transfers next starts on a four-byte
    // boundary.
    transfer.AlignTo4();
}

void Collider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Collider::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void Collider::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
}

void Collider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Life cycle ----

void Collider::OnAwake(int32_t mode)
{
    // Handles both a first awake and a repeated one. An inactive or disabled collider drops its
    // shape, a missing shape is built from the stored fields, and an existing shape is kept and
    // only updated.
    Component::OnAwake(mode);
    if (!IsActiveAndEnabled()) {
        ReleaseShape();
        return;
    }
    if (m_Shape == nullptr) {
        BuildShape(nullptr);
        return;
    }
    // Loaded values reach the live shape.
    if (AcceptsMaterial())
        SetMaterial(m_Material);
    // Also refreshes the attached body's mass, which SetMaterial does not do.
    SetIsTrigger(m_IsTrigger);
}

void Collider::Deactivate(int32_t mode)
{
    ReleaseShape();
    Component::Deactivate(mode);
}

// The condition for a shape to exist. A collider without a game object counts as inactive, so
// callers that test this first can use GetGameObject afterwards.
bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Collider::OnMessageMaskChanged(uint32_t mask)
{
    // Without a shape the mask is not lost: AttachToStaticActor reads the current one again once
    // its actor exists.
    if (m_Shape == nullptr || GetAttachedRigidbody() != nullptr)
        return;
    // Stay takes precedence over enter or exit: mask 0x3 gives group 2, 0x2 gives 1, and 0 gives
    // 0.
    const uint16_t group = (mask & kColliderWantsCollisionStay) != 0 ? 2 : (mask & kColliderWantsCollisionEnterOrExit) != 0 ? 1 : 0;
    m_Shape->getActor().setGroup(group);
}

void Collider::OnLayersChanged()
{
    // A layer change without a shape needs no record, since AttachShape reads the layer when it
    // builds.
    if (m_Shape != nullptr)
        m_Shape->setGroup(static_cast<uint16_t>(GetGameObject().GetLayer()));
}

void Collider::OnForceRecreate()
{
    // Calls BuildShape and not RebuildShape, because RebuildShape does nothing when no shape
    // exists yet. BuildShape itself releases an old shape.
    if (IsActiveAndEnabled())
        BuildShape(nullptr);
}

// ---- State ----

void Collider::SetEnabled(bool value)
{
    // Setting the same value again returns here, which keeps the live shape and its contacts from
    // being thrown away for nothing.
    if (m_Enabled == value)
        return;
    m_Enabled = value;
    // Released in both directions. After disabling, the test below is false and the collider stays
    // without a shape.
    ReleaseShape();
    if (IsActiveAndEnabled())
        BuildShape(nullptr);
}

void Collider::SetIsTrigger(bool value)
{
    m_IsTrigger = value;
    if (m_Shape != nullptr) {
        m_Shape->setFlag(NxShapeTrigger, value);
        // Set only for a trigger that ray casts should miss. Turning the trigger off makes the
        // expression false and so clears the flag again.
        m_Shape->setFlag(NxShapeDisableRaycasting, value && !ColliderRaycastsHitTriggers());
    }
    RefreshBodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!AcceptsMaterial()) {
        const CoreString message = CoreString("Setting the Material property is not supported for Colliders of type ") +
                                   Object::GetClassNameByID(GetClassID()) + ".";
        ErrorString(message.c_str(), GetInstanceID());
    }
    // Stored before the shape is updated, because GetMaterialIndex reads m_Material.
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(static_cast<uint16_t>(GetMaterialIndex()));
}

int32_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Resolve();
    // Index 0 stands in for both an unset reference and one that does not resolve.
    return material != nullptr ? material->GetKitMaterialIndex() : 0;
}

AABB Collider::GetWorldBounds() const
{
    if (m_Shape != nullptr) {
        NxBounds3 bounds;
        m_Shape->getWorldBounds(bounds);
        const Vector3f min = FromNx(bounds.min);
        const Vector3f max = FromNx(bounds.max);
        // Turns the kit's corners into centre and half size: min (0, 0, 0) and max (2, 4, 6) give
        // centre (1, 2, 3) and extents (1, 2, 3).
        return AABB((min + max) * 0.5f, (max - min) * 0.5f);
    }
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(), Vector3f());
}

// ---- Shapes ----

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    // The skeleton and actor are read while the shape still exists; after the release below,
    // m_Shape must not be followed.
    NxCCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    NxActor& actor = m_Shape->getActor();
    // Null user data marks a static actor that holds just this shape, so the whole actor goes and
    // takes the shape with it. A body's actor may carry other colliders' shapes and loses only
    // this one.
    if (actor.userData == nullptr)
        actor.getScene().releaseActor(actor);
    else
        actor.releaseShape(*m_Shape);
    m_Shape = nullptr;
    // Released last, once no shape refers to it any more.
    ReleaseColliderSkeleton(skeleton);
}

void Collider::RebuildShape()
{
    // Does nothing without a shape, so a disabled or inactive collider does not gain one by being
    // rebuilt.
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    BuildShape(nullptr);
}

Rigidbody* Collider::FindBodyToAttach(Rigidbody* ignore) const
{
    GameObject* gameObject = GetGameObjectPtr();
    for (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr; transform != nullptr;
         transform = transform->GetParent()) {
        GameObject& owner = transform->GetGameObject();
        auto* body = static_cast<Rigidbody*>(owner.QueryComponentDerived(ClassIDs::Rigidbody));
        // A body that is inactive or equal to `ignore` does not end the walk; the search goes on
        // to the parents. Passing a body that is about to lose its actor therefore finds the next
        // one above it, or null for a static actor.
        if (body != nullptr && owner.IsActiveInHierarchy() && body != ignore)
            return body;
    }
    return nullptr;
}

void Collider::BuildIfActive(Rigidbody* ignore)
{
    if (IsActiveAndEnabled())
        BuildShape(ignore);
}

NxShape* Collider::GetOrBuildShape()
{
    if (m_Shape == nullptr)
        BuildIfActive(nullptr);
    // Can still be null: the collider may be inactive or disabled, or the build may have failed.
    return m_Shape;
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // The cast holds only while an actor's user data is either a Rigidbody or null; storing any
    // other pointer there would break it.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

// Expects m_Shape to be null already, as BuildShape releases the old shape first. On any failure
// it stays null and the collider simply has no shape.
void Collider::AttachShape(NxShapeDesc& desc, bool applyMaterial, Rigidbody* ignore)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (m_IsTrigger) {
        desc.shapeFlags |= NxShapeTrigger;
        if (!ColliderRaycastsHitTriggers())
            desc.shapeFlags |= NxShapeDisableRaycasting;
    }
    Rigidbody* body = FindBodyToAttach(ignore);
    desc.userData = this;
    if (applyMaterial)
        desc.materialIndex = static_cast<uint16_t>(GetMaterialIndex());
    desc.group = static_cast<uint16_t>(gameObject->GetLayer());
    // Checked before an actor is created or a skeleton made, so returning here leaves nothing to
    // undo.
    if (!desc.isValid()) {
        ErrorString(kColliderIllegalParameters, GetInstanceID());
        return;
    }
    if (body == nullptr)
        AttachToStaticActor(desc);
    else
        AttachToBody(desc, *body);
}

void Collider::AttachToStaticActor(const NxShapeDesc& desc)
{
    NxScene* scene = GetPhysicsScene();
    NxActorDesc actorDesc;
    // Holds the address of the caller's descriptor, which must outlive the createActor call below.
    actorDesc.shapes.push_back(&desc);
    // The actor sits where its game object does: a shape there without offset
    // or turn is then the Bullet body's own shape, with no compound around it.
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
    actorDesc.globalPose = ToNxPose(position, rotation);
    NxActor* actor = scene != nullptr ? scene->createActor(actorDesc) : nullptr;
    if (actor == nullptr || actor->getNbShapes() == 0) {
        ErrorString(kColliderCouldNotCreateActor, GetInstanceID());
        return;
    }
    m_Shape = actor->getShapes()[0];
    // Needs m_Shape, so it follows the assignment. The actor was placed at the transform's
    // position; this call lets the subclass add its own offset, such as a centre.
    SetStaticPose();
    OnMessageMaskChanged(GetGameObject().GetMessageMask());
}

void Collider::AttachToBody(NxShapeDesc& desc, Rigidbody& body)
{
    const int32_t detection = body.GetCollisionDetectionMode();
    // Mode 0 gets no skeleton, any other mode gets one made at scale 0.5, and mode 2 additionally
    // sets the dynamic-against-dynamic flag.
    if (detection != 0) {
        if (detection == 2)
            desc.shapeFlags |= NxShapeDynamicDynamicCCD;
        desc.ccdSkeleton = MakeCCDSkeleton(0.5f);
    }
    // Comes before GetActor because the body may not have an actor yet.
    body.CreateOrMoveActor(true);
    NxActor* actor = body.GetActor();
    if (actor == nullptr) {
        ErrorString(kColliderCouldNotCreateActor, GetInstanceID());
        ReleaseColliderSkeleton(desc.ccdSkeleton);
        return;
    }
    Matrix4x4f pose;
    // When the pose is not finite no shape is created and m_Shape stays null, which the check
    // below treats like a failed createShape.
    if (ComputeLocalPose(*GetGameObject().GetTransform(), *body.GetGameObject().GetTransform(), pose)) {
        desc.localPose = ToNxPose(pose);
        m_Shape = actor->createShape(desc);
    }
    if (m_Shape == nullptr) {
        // The shape never took the skeleton.
        ReleaseColliderSkeleton(desc.ccdSkeleton);
        return;
    }
    // The body keeps its mass; its centre of mass and inertia follow the shapes.
    if (!m_IsTrigger && GetClassID() != ClassIDs::RaycastCollider)
        actor->updateMassFromShapes(0.0f, actor->getMass());
}

void Collider::RefreshBodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassProperties();
}

void Collider::RefreshCCDSkeleton()
{
    Rigidbody* body = GetAttachedRigidbody();
    // A non-null body implies a live shape, so m_Shape needs no check of its own below.
    if (body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    NxCCDSkeleton* old = m_Shape->getCCDSkeleton();
    // The new skeleton is set before the old one is released, so the shape does not point at a
    // released skeleton in between.
    m_Shape->setCCDSkeleton(MakeCCDSkeleton(0.5f));
    ReleaseColliderSkeleton(old);
}

// ---- Transform changes and poses ----

void Collider::OnTransformChangedBase(int32_t mask)
{
    if (m_Shape == nullptr || (static_cast<uint32_t>(mask) & kParentChanged) == 0)
        return;
    // Compares the body the hierarchy now calls for with the one in use. Moving between two
    // parents under the same body keeps the shape; leaving for a place without a body makes it
    // static.
    if (FindBodyToAttach(nullptr) != GetAttachedRigidbody())
        RebuildShape();
}

void Collider::FollowTransformChange(int32_t mask)
{
    if (m_Shape == nullptr)
        return;
    const uint32_t bits = static_cast<uint32_t>(mask);
    if (Rigidbody* body = GetAttachedRigidbody()) {
        Matrix4x4f pose;
        // If the pose cannot be computed, the shape keeps its previous local pose.
        if (ComputeLocalPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(), pose))
            m_Shape->setLocalPose(ToNxPose(pose));
        // When the collider sits on the body's own game object, moving or turning it carries the
        // shape along and leaves the mass distribution unchanged: mask 0x1 skips the refresh, 0x8
        // does not. For a collider on a child object any change counts, since it may have moved
        // relative to the body.
        if (&body->GetGameObject() != &GetGameObject() || (bits & (kColliderCenterChangedBit | kScaleChanged)) != 0)
            RefreshBodyMass();
    } else {
        SetStaticPose();
    }
    if ((bits & kScaleChanged) != 0)
        ApplyScale();
}

void Collider::SetStaticPoseWithCenter(const Vector3f& center)
{
    const Transform& transform = *GetGameObject().GetTransform();
    // The centre is in local space, so TransformPoint applies the transform's scale to it as well.
    m_Shape->setGlobalPose(ToNxPose(transform.TransformPoint(center), transform.GetRotation()));
}

void Collider::SetStaticPoseShared()
{
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform()->GetPositionAndRotation(position, rotation);
    m_Shape->setGlobalPose(ToNxPose(position, rotation));
}

bool Collider::ComputeLocalPoseWithCenter(const Transform& collider, const Transform& body, const Vector3f& center,
                                          Matrix4x4f& result) const
{
    Matrix4x4f world;
    world.ComposeTR(collider.TransformPoint(center), collider.GetRotation());
    return ComputeRelativePose(body, world, result);
}

bool Collider::ComputeLocalPoseShared(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    // A collider on the body's own game object has no offset by definition; the shortcut gives an
    // exact identity without rounding from a matrix product.
    if (&collider == &body) {
        result.MakeIdentity();
        return true;
    }
    Matrix4x4f world;
    world.ComposeTR(collider.GetPosition(), collider.GetRotation());
    return ComputeRelativePose(body, world, result);
}

bool Collider::ComputeRelativePose(const Transform& body, const Matrix4x4f& world, Matrix4x4f& result)
{
    // Leaves out the body's scale so that offsets stay in world units. With an unrotated body at x
    // = 10 and scale 2, a collider at x = 14 gets offset 4, not 2.
    MultiplyAffineMatrices(body.GetWorldToLocalMatrixNoScale(), world, result);
    // Checks the twelve entries that hold rotation and position. On failure `result` still
    // contains the bad values, so callers must not use it.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(result.Get(row, column))) {
                ErrorString("Invalid parameter because it was infinity or nan.");
                return false;
            }
    return true;
}

Vector3f Collider::GetLossyScale() const
{
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// ---- Class ----

void DeclareColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    // Registered with ProduceNothing because the class has pure virtual methods and cannot be
    // instantiated.
    Object::AddClassRecord(ClassIDs::Collider, ClassIDs::Component, "Collider", sizeof(Collider), &ProduceNothing,
                           true);
}

void InitializeColliderClass()
{
    RegisterMessageHandler(ClassIDs::Collider, kOnLayersChanged, &HandleColliderLayersChanged, kPayloadNone);
    RegisterMessageHandler(ClassIDs::Collider, kForceRecreateCollider, &HandleColliderForceRecreate, kPayloadNone);
    RegisterMessageHandler(ClassIDs::Collider, kOnTransformChanged, &HandleColliderTransformChanged, kPayloadInt);
}
