/*
 * Drives an upright capsule through the kit's controller manager and keeps the transform in step
 * with it. BuildShape turns the stored settings into a kit controller and borrows its shape; the
 * size setters push into a live controller, while slope, step, skin and centre go through a
 * rebuild. Move sweeps the capsule, hands the touched shapes to scripts through DeliverHits, then
 * writes speed, velocity and transform. ApplyRootMotion adds gravity and feeds Move.
 * CreateControllerManager has to run before a build can succeed, and a null m_Controller is the
 * sign, tested throughout, that there is nothing to drive.
 */
#include "Runtime/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCapsuleController.h"
#include "Platform/PhysicsKit/NxControllerManager.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/geometry/legacyparticles/RendererBounds.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/ControllerHitReport.h"
#include "Runtime/physics/ControllerManagerAllocator.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptFieldWriter.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

constexpr int32_t kControllerTypeVersion = 2;
constexpr int32_t kControllerSettingMetaFlags = 0x800;
// Floor for the kit's radius and cylinder height, so that a zero scale or a capsule no taller than
// its caps still gives positive sizes.
constexpr float kControllerMinimumSize = 0.00001f;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

const char* const kControllerCannotBeTrigger = "A Character Controller cannot be a trigger.";
const char* const kControllerNotCreated =
    "Could not create the character controller: the physics scene refused its settings.";

// The kit's controller manager and the allocator under it.
struct ControllerManagerHolder {
    // Sits beside the manager because the kit keeps using its address: the holder must stay on the
    // heap, unmoved, until the manager is released.
    ControllerManagerAllocator allocator;
    NxControllerManager* manager = nullptr;
};

// Returned by reference so that create and destroy can replace the pointer. Null means that the
// manager is not up.
ControllerManagerHolder*& Holder()
{
    static ControllerManagerHolder* holder = nullptr;
    return holder;
}

NxExtendedVec3 ToExtended(const Vector3f& v) { return {v.x, v.y, v.z}; }

// The layers the game object's layer collides with.
uint32_t CollisionMaskOf(const GameObject& gameObject)
{
    // Without a physics manager the mask has every bit set, so no layer is left out.
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    return manager != nullptr ? manager->GetLayerCollisionMask(static_cast<int32_t>(gameObject.GetLayer()))
                              : 0xFFFFFFFFu;
}

// A missing time manager counts as a delta of 0, for which the inverse is 1 and not infinity;
// velocity then equals the plain displacement.
float FrameInverseDelta()
{
    const auto* time = static_cast<const TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
    return CalcInvDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

float FrameDelta()
{
    const auto* time = static_cast<const TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// The script "ControllerColliderHit" of a hit; null without the script classes.
ScriptObject* MakeScriptHit(CharacterController& controller, const ControllerHit& hit)
{
    // Each missing piece (scripting manager, class, new object) ends in null, and DeliverHits
    // sends the message with that null all the same.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    ScriptClass* klass = ScriptingManagerInstance().GetCommonClasses().controllerColliderHit;
    ScriptObject* object = klass != nullptr ? ScriptApi::NewObject(klass) : nullptr;
    if (object == nullptr)
        return nullptr;
    ScriptFieldWriter(klass, "m_Controller", false).Write(object, ObjectToScriptWrapper(&controller));
    ScriptFieldWriter(klass, "m_Collider", false).Write(object, ObjectToScriptWrapper(hit.collider));
    ScriptFieldWriter(klass, "m_Point", false).Write(object, hit.point);
    ScriptFieldWriter(klass, "m_Normal", false).Write(object, hit.normal);
    ScriptFieldWriter(klass, "m_MoveDirection", false).Write(object, hit.moveDirection);
    ScriptFieldWriter(klass, "m_MoveLength", false).Write(object, hit.moveLength);
    ScriptFieldWriter(klass, "m_Push", false).Write(object, false);
    return object;
}

// Switches this class's "OnTransformChanged" off, or back to what the
// physics manager's collider sync allows.
void SetTransformChangeHandling(bool enable)
{
    MessageRegistry* registry = MessageRegistryInstance();
    if (registry == nullptr)
        return;
    const int32_t message = kOnTransformChanged.index;
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    const bool sync = manager == nullptr || manager->GetColliderTransformSync();
    // Enabling needs three things at once: the request, collider sync allowed, and a registered
    // handler. Switching back on after a move therefore can't override a sync setting that is off.
    registry->SetClassHandles(ClassIDs::CharacterController, message,
                              enable && sync && registry->FindHandler(ClassIDs::CharacterController, message) != nullptr);
}

void HandleControllerAnimatorMove(Object* receiver, int32_t, MessagePayload& payload)
{
    // The receiver arrives as a plain Object, so a wrong type gives null and is ignored, as is a
    // payload without a record.
    auto* controller = dynamic_cast<CharacterController*>(receiver);
    if (controller != nullptr && payload.value.record != nullptr)
        controller->ApplyRootMotion(*static_cast<RootMotionData*>(payload.value.record));
}

}  // namespace

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

// ReleaseShape is named with its class since a virtual call in a destructor would not reach a
// derived override anyway. The kit controller is not freed by this object's own memory going away.
CharacterController::~CharacterController() { CharacterController::ReleaseShape(); }

ClassID CharacterController::GetClassID() const { return ClassIDs::CharacterController; }

void CharacterController::OnAwake(int32_t mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    // BuildShape first releases what is there, so waking twice leaves one controller. It has to
    // precede the Collider awake, which decides on the shape it finds.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        BuildShape(nullptr);
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void CharacterController::TransferFields(TransferT& transfer)
{
    // The version belongs to the type description alone; the binary data carries no extra value
    // for it here. The order of the calls below is the stored layout, shared by writing, reading
    // and the type tree, so a field moved or added changes all three together.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kControllerTypeVersion);
    transfer.Transfer(m_Height, "m_Height", kControllerSettingMetaFlags);
    transfer.Transfer(m_Radius, "m_Radius", kControllerSettingMetaFlags);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kControllerSettingMetaFlags);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kControllerSettingMetaFlags);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kControllerSettingMetaFlags);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

// The collider's own fields (material, trigger, enabled) are not stored.
void CharacterController::TransferWrite(BinaryWriteTransfer& transfer)
{
    // Calls Component directly, skipping Collider, which is what keeps the collider fields out of
    // the data. Read and type tree must skip it too or the layouts would differ.
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void CharacterController::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void CharacterController::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // The fields of this class are plain numbers and a vector, so there is no reference of its own
    // to remap.
    Component::TransferReferences(transfer);
}

void CharacterController::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void CharacterController::Reset()
{
    Collider::Reset();
    // Written directly and not through the setters, so these lines neither resize nor rebuild a
    // live controller.
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::ScriptReset()
{
    Collider::ScriptReset();
    // Starting values for a game object without renderer bounds; the call below replaces them when
    // it finds some.
    float radius = 0.5f;
    float height = 2.0f;
    GetRendererLocalCylinder(GetGameObjectPtr(), radius, height);
    // With a live controller this first push still uses the old height; SetHeight then pushes both
    // sizes again, so the final pair is consistent.
    SetRadius(radius);
    SetHeight(height);
}

// ---- Settings ----

void CharacterController::SetIsTrigger(bool value)
{
    if (value)
        ErrorString(kControllerCannotBeTrigger, GetInstanceID());
    // False is passed whatever was asked, so a refused request also clears a trigger flag that was
    // somehow set.
    Collider::SetIsTrigger(false);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // Both sizes are pushed because the kit's cylinder height depends on the radius: at height 2
    // and scale 1, going from radius 0.3 to 0.5 shortens the cylinder from 1.4 to 1.
    PushScaledSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    PushScaledSize();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The slope limit reaches the kit through the creation descriptor, hence a rebuild. That
    // replaces controller and shape, so pointers taken earlier from GetController must not be kept
    // across this call; vertical speed, velocity and flags survive.
    RebuildIfLive();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    RebuildIfLive();
}

void CharacterController::SetSkinWidth(float width)
{
    m_SkinWidth = width;
    RebuildIfLive();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    RebuildIfLive();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Stored even without a controller; BuildShape applies it to the next one.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->setCollision(detect);
}

void CharacterController::RebuildIfLive()
{
    // Without a controller the stored value simply waits for the next build. If the rebuild fails,
    // the component ends up with no controller.
    if (m_Controller != nullptr)
        BuildShape(nullptr);
}

void CharacterController::PushScaledSize()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    // The cast holds because BuildShape, the one place that sets m_Controller, creates it from a
    // capsule descriptor.
    auto* capsule = static_cast<NxCapsuleController*>(m_Controller);
    capsule->setRadius(radius);
    capsule->setHeight(height);
}

// ---- Geometry ----

void CharacterController::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    const Vector3f scale = GetLossyScale();
    // Absolute scales keep a mirrored object's sizes positive. For radius 0.3, height 2 and scale
    // (1, 2, -3) the radius is 0.3 * 3 = 0.9 and the full height 4, which leaves a cylinder of 4 -
    // 1.8 = 2.2.
    radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    height = std::max(std::fabs(m_Height * scale.y), kControllerMinimumSize);
    // A capsule no taller than its two caps would give zero or less: height 1 with radius 0.5
    // comes out as 0.00001, in effect a sphere.
    height = std::max(height - 2.0f * radius, kControllerMinimumSize);
    radius = std::max(radius, kControllerMinimumSize);
}

Vector3f CharacterController::GetWorldCenter() const
{
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

float CharacterController::GetKitSlopeLimit() const
{
    // The kit compares cosines, so a larger angle gives a smaller number: 45 degrees gives about
    // 0.707, 60 gives 0.5. Past 90 the cosine turns negative and is held at 0.
    return std::max(std::cos(m_SlopeLimit * kDegreesToRadians), 0.0f);
}

AABB CharacterController::GetWorldBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetWorldBounds();
    const Vector3f centre = GetWorldCenter();
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    // Starts as a point at the upper cap centre, stretches to the lower one, then grows by the
    // radius on each side. Cylinder height 1.4 and radius 0.3 give the extent (0.3, 1.0, 0.3).
    AABB bounds(centre + Vector3f(0.0f, height * 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    bounds.Encapsulate(centre - Vector3f(0.0f, height * 0.5f, 0.0f));
    bounds.m_Extent = bounds.m_Extent + Vector3f(radius, radius, radius);
    return bounds;
}

// ---- The kit controller ----

void CharacterController::BuildShape(Rigidbody*)
{
    // The old controller goes first, so every early return below leaves both pointers null and
    // never a stale shape.
    ReleaseShape();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    NxCapsuleControllerDesc desc;
    desc.position = ToExtended(GetWorldCenter());
    desc.upDirection = NxUpY;
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    // One report object serves all controllers built here; DeliverHits empties it after each move.
    desc.callback = &ControllerHitReportInstance();
    desc.interactionFlag = NxInteractionUseFilter;
    desc.userData = this;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    desc.climbingMode = NxClimbConstrained;
    NxControllerManager* manager = GetControllerManager();
    NxScene* scene = GetPhysicsScene();
    m_Controller = manager != nullptr && scene != nullptr ? manager->createController(scene, desc) : nullptr;
    if (m_Controller == nullptr) {
        ErrorString(kControllerNotCreated, GetInstanceID());
        return;
    }
    // The shape belongs to the kit's actor and is only borrowed: it is valid as long as the
    // controller is, so ReleaseShape clears both pointers together.
    m_Shape = m_Controller->getActor()->getShapes()[0];
    m_Shape->userData = this;
    m_Shape->setGroup(static_cast<uint16_t>(gameObject->GetLayer()));
    // A fresh controller knows nothing of an earlier SetDetectCollisions, so the stored switch is
    // passed on again.
    m_Controller->setCollision(m_DetectCollisions);
}

void CharacterController::ReleaseShape()
{
    if (m_Controller != nullptr) {
        // After DestroyControllerManager there is no manager to ask, and the kit has already taken
        // its controllers down; dropping the pointers is then enough. Calling this twice does no
        // harm.
        if (NxControllerManager* manager = GetControllerManager())
            manager->releaseController(*m_Controller);
    }
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::ApplyScale() { PushScaledSize(); }

bool CharacterController::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void CharacterController::SetStaticPose() { SetStaticPoseShared(); }

// Null: this collider supplies no skeleton for continuous collision.
NxCCDSkeleton* CharacterController::MakeCCDSkeleton(float) { return nullptr; }

void CharacterController::OnTransformChanged(int32_t mask)
{
    if (m_Controller == nullptr)
        return;
    const uint32_t bits = static_cast<uint32_t>(mask);
    if ((bits & kScaleChanged) != 0)
        PushScaledSize();
    if ((bits & kPositionChanged) != 0) {
        m_Controller->setPosition(ToExtended(GetWorldCenter()));
        // A position set from outside is a jump, so a fall built up before it must not carry on.
        // Move keeps its own transform write away from this handler for that reason.
        m_VerticalSpeed = 0.0f;
    }
}

// ---- Moves ----

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    // Read before the sweep, as the velocity is measured from here.
    const NxExtendedVec3 start = m_Controller->getPosition();
    // The kit caches nearby geometry between moves; this makes it look again, so colliders changed
    // since the last move are taken into account.
    m_Controller->reportSceneChanged();
    uint32_t flags = 0;
    m_Controller->move(ToNx(displacement), CollisionMaskOf(GetGameObject()), m_MinMoveDistance, flags, 1.0f);
    // Receivers run arbitrary script code and may take the controller away. The flags are still
    // returned, but m_Controller must not be touched and the stored results stay those of the
    // previous move.
    if (!DeliverHits())
        return flags;
    m_CollisionFlags = flags;
    // Only a downward speed is cleared; an upward one survives touching the ground.
    if ((flags & NxCollisionDown) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const NxExtendedVec3 end = m_Controller->getFilteredPosition();
    const double inverseDelta = FrameInverseDelta();
    // The subtraction is done on the kit's double positions and narrowed afterwards, which keeps
    // small steps exact far from the origin. A step of 0.1 at a delta of 0.02 gives a speed of 5.
    m_Velocity = Vector3f(static_cast<float>((end.x - start.x) * inverseDelta),
                          static_cast<float>((end.y - start.y) * inverseDelta),
                          static_cast<float>((end.z - start.z) * inverseDelta));
    Transform& transform = *GetGameObject().GetTransform();
    // The kit tracks the capsule's centre, the transform its own origin. The difference includes
    // rotation and scale: centre (0, 1, 0) at scale 2, unrotated, is an offset of 2, so a kit
    // centre at y 5 puts the transform at y 3.
    const Vector3f centreOffset = transform.TransformPoint(m_Center) - transform.GetPosition();
    const Vector3f centre(static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z));
    // If the handler ran for this write it would clear the vertical speed, and a fall would start
    // from zero on each move. The switch covers the whole class, so it brackets just this one
    // call.
    SetTransformChangeHandling(false);
    transform.SetPosition(centre - centreOffset);
    SetTransformChangeHandling(true);
    return flags;
}

bool CharacterController::DeliverHits()
{
    if (!ControllerHitReportInstance().HasHits())
        return true;
    // Taken into a local list before any message goes out, since a receiver may itself move a
    // controller and record into the same shared report.
    std::vector<ControllerHit> hits;
    ControllerHitReportInstance().TakeHits(hits);
    // The previous state is saved and put back on both ways out, so a delivery nested in another
    // one doesn't lift the outer ban.
    const bool forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    for (const ControllerHit& hit : hits) {
        MessagePayload payload = MessagePayload::FromScriptObject(MakeScriptHit(*this, hit));
        GetGameObject().SendInternalMessage(kOnControllerColliderHit, payload);
        // ReleaseShape nulls the pointer, which is how a receiver's disabling or destroying shows
        // up here.
        if (m_Controller == nullptr) {
            SetImmediateDestroyForbidden(forbidden);
            return false;
        }
    }
    SetImmediateDestroyForbidden(forbidden);
    return true;
}

void CharacterController::ApplyRootMotion(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    const float dt = FrameDelta();
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    const float gravity = manager != nullptr ? manager->GetGravity().y : 0.0f;
    // Gravity accumulates even at weight 0, until a landing or an outside position change clears
    // it. From rest, gravity -9.81 and a delta of 0.02 give -0.1962.
    m_VerticalSpeed += gravity * dt;
    const float weight = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    const Vector3f& delta = motion.deltaPosition;
    // The weight blends the fall with the animation's vertical step: 1 takes only the fall, 0 only
    // delta.y. With speed -0.1962, delta 0.02, weight 0.25 and delta.y 0.1 the result is -0.000981
    // + 0.075 = 0.074019.
    Move(Vector3f(delta.x, dt * m_VerticalSpeed * weight + delta.y * (1.0f - weight), delta.z));
    // Comes after the move, whose centre offset is therefore taken with the old rotation. It is
    // applied, and the record marked, even when there was no controller to move.
    GetGameObject().GetTransform()->SetWorldRotation(motion.targetRotation);
    motion.didApply = 1;
}

// ---- Class and manager ----

void DeclareCharacterControllerClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::CharacterController, ClassIDs::Collider, "CharacterController",
                           sizeof(CharacterController), &ProduceObject<CharacterController>, false,
                           ComponentCallbackTraitsOf<CharacterController>());
}

void InitializeCharacterControllerClass()
{
    RegisterMessageHandler(ClassIDs::CharacterController, kOnAnimatorMoveBuiltin, &HandleControllerAnimatorMove,
                           kPayloadRootMotion);
}

void CreateControllerManager()
{
    if (Holder() != nullptr)
        return;
    Holder() = new ControllerManagerHolder;
    // If the kit returns null the holder still exists, GetControllerManager gives null and each
    // build logs its error.
    Holder()->manager = NxCreateControllerManager(&Holder()->allocator);
}

void DestroyControllerManager()
{
    ControllerManagerHolder* holder = Holder();
    if (holder == nullptr)
        return;
    // The manager must go before the holder is deleted, because the allocator it frees through
    // lives in that holder.
    NxReleaseControllerManager(holder->manager);
    Holder() = nullptr;
    delete holder;
}

NxControllerManager* GetControllerManager() { return Holder() != nullptr ? Holder()->manager : nullptr; }
