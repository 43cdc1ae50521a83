/*
 * Keeps one Box2D body in step with a component's fields and its game object's transform. OnAwake
 * creates the body and pushes the fields into it; the setters clamp a value, store it, and pass it
 * on when a body exists. Transform messages flow the other way, teleporting the body, while root
 * motion drives it through velocities. Box2D recomputes mass when the body type or the
 * fixed-rotation flag changes, so those paths end in ApplyMassRule. Teardown has a fixed order:
 * colliders leave the body first, then the joints go, then the body itself. The state in m_Pose
 * ties these paths together, telling teleports from interpolation writes and holding the angular
 * velocity that root motion displaces.
 */
#include "Runtime/physics/2d/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Joint2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

namespace {

// Lower bound for the mass: it keeps the value above zero, which AddForce relies on when it
// divides by the body's mass.
constexpr float kMinMass = 0.0001f;
constexpr float kMaxValue = 1000000.0f;
constexpr float kRadiansToDegrees = 57.29578f;
// In world units, compared with x and y separately by OnTransformChanged.
constexpr float kTeleportTolerance = 0.0001f;

void HandleRigidbodyTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(payload.value.intValue);
}

// The record is shared with the sender: ApplyRootMotion reads the motion from it and sets didApply
// in it. A message without a record is ignored.
void HandleRigidbodyAnimatorMove(Object* receiver, int32_t, MessagePayload& payload)
{
    if (payload.value.record != nullptr)
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*static_cast<RootMotionData*>(payload.value.record));
}

// The enabled 2D colliders of the game object and its active descendants, depth first.
void CollectSubtreeColliders(GameObject& gameObject, LabeledArray<Collider2D*>& out)
{
    // Only children are tested for being active; the object passed in is taken as it is.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), ClassIDs::Collider2D))
            out.push_back(static_cast<Collider2D*>(gameObject.GetComponentAtIndex(i)));
    Transform* transform = gameObject.GetTransform();
    for (int i = 0; transform != nullptr && i < transform->GetChildCount(); ++i) {
        // An inactive child cuts off its whole subtree. A descendant with a Rigidbody2D of its own
        // is still walked, so the list can hold colliders attached to another body.
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr && childObject->IsActiveInHierarchy())
            CollectSubtreeColliders(*childObject, out);
    }
}

// The components of the joints attached to the body, each once.
void CollectJoints(b2Body* body, LabeledArray<Joint2D*>& out)
{
    // Callers destroy or rebuild the joints they get, which unlinks edges from this list, so they
    // must work on a copy instead of walking the edges themselves. Joints without a component are
    // left out.
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = Joint2DOf(edge->joint))
            out.push_back(joint);
}

Rigidbody2D* UsableRigidbody(GameObject& gameObject, const Rigidbody2D* excluded)
{
    auto* body = static_cast<Rigidbody2D*>(gameObject.QueryComponentExact(ClassIDs::Rigidbody2D));
    if (body == nullptr || body == excluded || !gameObject.IsActiveInHierarchy())
        return nullptr;
    return body;
}

}  // namespace

// Only z and w count, so tilt about X or Y is dropped. A quarter turn has z = w = 0.7071, giving 2
// * atan2(0.7071, 0.7071) = 1.5708. The result spans -2 pi to 2 pi, and q and -q can differ by a
// full turn, so differences of such angles need wrapping, as SetRootMotionAngle does.
float TwistAboutZ(const Quaternionf& rotation) { return 2.0f * std::atan2(rotation.z, rotation.w); }

// The object's own body wins over an ancestor's. An excluded or inactive candidate doesn't end the
// search; the walk goes on to the next parent.
Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, const Rigidbody2D* excluded)
{
    if (Rigidbody2D* own = UsableRigidbody(gameObject, excluded))
        return own;
    Transform* transform = gameObject.GetTransform();
    for (Transform* t = transform ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
        if (GameObject* ancestor = t->GetGameObjectPtr())
            if (Rigidbody2D* body = UsableRigidbody(*ancestor, excluded))
                return body;
    return nullptr;
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    // The back pointer lets code that holds only a list node reach the component.
    m_DepthNode.owner = this;
    m_InterpolationNode.owner = this;
}

Rigidbody2D::~Rigidbody2D()
{
    // The Box2D body lives in the world's memory, so once the world is gone m_Body must not be
    // touched.
    if (m_Body != nullptr && GetPhysics2DWorld() != nullptr) {
        // The colliders lose their fixtures here and are not attached to another body, whatever
        // the state of the game object.
        MoveCollidersOff(false);
        DestroyBody(true);
    }
    // DestroyBody has already unlinked both nodes when it ran, so Unlink must accept a node that
    // is in no list.
    m_DepthNode.Unlink();
    m_InterpolationNode.Unlink();
}

ClassID Rigidbody2D::GetClassID() const { return ClassIDs::Rigidbody2D; }

void Rigidbody2D::InitializeClass()
{
    // The payload kind given here has to match the member its handler reads: an integer mask for
    // the first, a RootMotionData record for the second.
    RegisterMessageHandler(ClassIDs::Rigidbody2D, kOnTransformChanged, &HandleRigidbodyTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Rigidbody2D, kOnAnimatorMoveBuiltin, &HandleRigidbodyAnimatorMove, kPayloadRootMotion);
}

void Rigidbody2D::Reset()
{
    Component::Reset();
    // Only the fields change here; a live body sees the values when PushFieldsIntoBody or the
    // setters run.
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = std::clamp(m_Mass, kMinMass, kMaxValue);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, kMaxValue);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, kMaxValue);
    m_GravityScale = std::clamp(m_GravityScale, -kMaxValue, kMaxValue);
    // An unknown byte falls back to the default instead of the nearest valid value: 7 becomes no
    // interpolation, not extrapolation.
    if (m_Interpolate > 2)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// Reading, writing and the type tree share this one template, so their field order can't drift
// apart. The order is the stored format. Four floats and five one-byte values make 21 bytes, which
// the alignment pads to 24 when the block starts on a multiple of 4.
template <class TransferT>
void Rigidbody2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.AlignTo4();
}

void Rigidbody2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

// The fields of this class hold no object references, so the base class does all the work.
void Rigidbody2D::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }

void Rigidbody2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- the body -----------------------------------------------------------------------

void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    // Makes a repeated call harmless, and leaves the component without a body while there is no
    // world.
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    // The two flags split the sleeping mode: 0 never sleeps, 1 starts awake and may sleep, 2
    // starts asleep and may sleep.
    def.allowSleep = m_SleepingMode != 0;
    def.awake = m_SleepingMode != 2;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.gravityScale = m_GravityScale;
    GameObject* gameObject = GetGameObjectPtr();
    // For an inactive object the body keeps the definition's default pose, the origin at angle 0,
    // and lastWritten stays unchanged.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy()) {
        Vector3f position;
        Quaternionf rotation;
        gameObject->GetTransform()->GetPositionAndRotation(position, rotation);
        def.position.Set(position.x, position.y);
        def.angle = TwistAboutZ(rotation);
        // Gives OnTransformChanged a pose to measure the first move against.
        m_Pose.lastWritten = {position, rotation};
    }
    m_Body = world->CreateBody(&def);
    // There are no fixtures yet, so this sets m_Mass centred on the origin with inertia 1, or 0
    // with a fixed angle.
    ApplyMassRule();
    m_Pose.hasPreviousPose = 0;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RegisterBody(*this);
}

bool Rigidbody2D::IsBodyActive() const { return m_Body != nullptr && m_Body->IsEnabled(); }

bool Rigidbody2D::IsSleeping() const { return m_Body != nullptr && !m_Body->IsAwake(); }

void Rigidbody2D::ApplyMassRule()
{
    // Box2D ignores mass data on bodies that are not dynamic.
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    float area = 0.0f;
    float inertia = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        const Collider2D* collider = ColliderOf(fixture);
        if (fixture->GetDensity() == 0.0f || (collider != nullptr && collider->GetIsTrigger()))
            continue;
        // At density 1 a shape's mass equals its area, so the sums weight each fixture by area,
        // whatever density it was given.
        b2MassData shapeMass;
        fixture->GetShape()->ComputeMass(&shapeMass, 1.0f);
        area += shapeMass.mass;
        weighted += shapeMass.mass * shapeMass.center;
        inertia += shapeMass.I;
    }
    // Without any area the centre stays at the origin, and the area of 1 avoids a division by
    // zero.
    b2Vec2 center(0.0f, 0.0f);
    if (area > 0.0f)
        center = (1.0f / area) * weighted;
    else
        area = 1.0f;
    // The summed inertia is moved to the centre, scaled to the mass, then moved back to the
    // origin. A 1 x 1 box centred at (2, 0) has area 1 and inertia 1/6 + 4 about the origin. With
    // a mass of 3, aboutCenter is 3 * (4.1667 - 4) = 0.5, and the value passed is 0.5 + 3 * 4 =
    // 12.5. Box2D subtracts the 12 again and keeps 0.5.
    b2MassData mass;
    mass.mass = m_Mass;
    mass.center = center;
    // Box2D takes the inertia about the body origin.
    const float aboutCenter = inertia > 0.0f ? (m_Mass / area) * (inertia - area * b2Dot(center, center)) : 1.0f;
    mass.I = m_FixedAngle ? 0.0f : aboutCenter + m_Mass * b2Dot(center, center);
    m_Body->SetMassData(&mass);
}

void Rigidbody2D::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    // Fields are pushed only when bits 0 and 2 are both clear. Mode 0 creates a missing body and
    // pushes; mode 1 only creates; mode 4 creates and then rebuilds the colliders.
    if ((mode & 5) == 0 && m_Body != nullptr)
        PushFieldsIntoBody();
    if (mode & 4)
        RebuildAttachedColliders();
}

void Rigidbody2D::PushFieldsIntoBody()
{
    // Going through the setters clamps the values again. SetMass can come first because
    // SetIsKinematic and SetFixedAngle reapply the mass rule after Box2D recomputes the mass. The
    // push also wakes the body, since SetIsKinematic does so even when the type stays the same.
    SetMass(m_Mass);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, kMaxValue);
    m_Body->SetLinearDamping(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    SetFixedAngle(m_FixedAngle);
    // Drops the pose kept for interpolation, so the next position message counts as a move
    // whatever its size.
    m_Pose.hasPreviousPose = 0;
    m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kMinMass, kMaxValue);
    ApplyMassRule();
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = std::clamp(drag, 0.0f, kMaxValue);
    // While root motion holds the damping at 0 the new drag is only stored; RestoreAngularMotion
    // applies it later.
    if (m_Body != nullptr && !m_Pose.angularSuspended)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::clamp(scale, -kMaxValue, kMaxValue);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not react to its new gravity, so it is woken. NaN compares false with
    // both bounds and passes through the clamp, hence the separate test.
    if (m_GravityScale != 0.0f && !std::isnan(m_GravityScale))
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    // SetType makes Box2D recompute the mass from fixture densities, which would replace m_Mass on
    // a body turned dynamic.
    ApplyMassRule();
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    // Forces and damping don't slow a kinematic body, so an old velocity would carry it on
    // forever. During suspension the body's velocity belongs to root motion and is left alone;
    // clearing the saved one makes RestoreAngularMotion bring back 0.
    if (m_Pose.angularSuspended) {
        m_Pose.savedAngularVelocity = 0.0f;
    } else {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetFixedAngle(bool fixedAngle)
{
    m_FixedAngle = fixedAngle;
    // Compares with the body's own flag, not the field: PushFieldsIntoBody passes the field
    // itself, so a test against the field would never see a change.
    if (m_Body == nullptr || m_Body->IsFixedRotation() == fixedAngle)
        return;
    m_Body->SetFixedRotation(fixedAngle);  // zeroes the angular velocity
    // SetFixedRotation has just recomputed the mass from fixture densities.
    ApplyMassRule();
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    // Mode 2 doesn't put an existing body to sleep; its difference from mode 1 counts only in
    // CreateBody.
    m_SleepingMode = mode > 2 ? 1 : mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(m_SleepingMode != 0);  // forbidding sleep also wakes the body
}

void Rigidbody2D::RebuildAttachedColliders()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    LabeledArray<Collider2D*> colliders{LabelAllocator<Collider2D*>(MemoryLabel::TempAlloc)};
    CollectSubtreeColliders(*gameObject, colliders);
    // CollectSubtreeColliders doesn't look at the enabled flag, so disabled colliders are skipped
    // here.
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled())
            collider->Recreate(false, nullptr);
}

void Rigidbody2D::RefreshJoints()
{
    if (m_Body == nullptr || m_Body->GetJointList() == nullptr)
        return;
    const bool forget = !IsPlayModeActive();
    LabeledArray<Joint2D*> joints{LabelAllocator<Joint2D*>(MemoryLabel::TempAlloc)};
    CollectJoints(m_Body, joints);
    for (Joint2D* joint : joints)
        joint->Recreate(forget);
}

// Needs a live body. A collider can own several fixtures, so each is gathered once, and the
// gathering ends before anything changes because removing fixtures alters the list being walked.
void Rigidbody2D::MoveCollidersOff(bool gameObjectActive)
{
    LabeledArray<Collider2D*> colliders{LabelAllocator<Collider2D*>(MemoryLabel::TempAlloc)};
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        Collider2D* collider = ColliderOf(fixture);
        if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    for (Collider2D* collider : colliders) {
        // The component passes itself so that the colliders don't attach to the body that is about
        // to go.
        if (gameObjectActive)
            collider->Recreate(false, this);
        else
            collider->DestroyFixtures(false);
    }
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    if (m_Body == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    // This must precede DestroyBody: Box2D frees a body's fixtures with it, and colliders still
    // attached would keep pointers to freed fixtures.
    MoveCollidersOff(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    // Joint angles are forgotten only when the component or object is being destroyed; a plain
    // deactivation keeps them.
    DestroyBody(mode == kWillDestroySingleComponent || mode == kWillDestroyGameObject);
}

// Needs a live body. The manager is told twice: BodyDestroyed while m_Body is still valid, and
// UnregisterBody once it is null.
void Rigidbody2D::DestroyBody(bool forgetJointAngles)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr)
        manager->BodyDestroyed(this);
    // The joints go first, through their components, so none is left
    // pointing at a joint the world destroys with the body.
    LabeledArray<Joint2D*> joints{LabelAllocator<Joint2D*>(MemoryLabel::TempAlloc)};
    CollectJoints(m_Body, joints);
    for (Joint2D* joint : joints)
        joint->Destroy(forgetJointAngles);
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (manager != nullptr)
        manager->UnregisterBody(*this);
    m_DepthNode.Unlink();
    m_InterpolationNode.Unlink();
}

// ---- what the manager uses -------------------------------------------------------------

void Rigidbody2D::CapturePreviousPose()
{
    // Has to run before a step overwrites the current pose, or both poses would be the same and
    // leave nothing to interpolate.
    m_Pose.previous = m_Pose.current;
    m_Pose.hasPreviousPose = 1;
}

void Rigidbody2D::RestoreAngularMotion()
{
    if (!m_Pose.angularSuspended)
        return;
    // Cleared before the body check, so the suspension ends even without a body to restore.
    m_Pose.angularSuspended = 0;
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody)
        return;
    m_Body->SetAngularVelocity(m_Pose.savedAngularVelocity);
    if (m_Pose.savedAngularVelocity != 0.0f)
        m_Body->SetAwake(true);
    // The damping comes from the field, not from a saved copy, so a drag set during the suspension
    // takes effect now.
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Needs a live body. Only the Box2D body moves; the transform and m_Pose keep their values.
void Rigidbody2D::ResetToOrigin()
{
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody) {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    RefreshJoints();
}

b2Vec2 Rigidbody2D::GetLinearVelocity() const
{
    return m_Body != nullptr ? m_Body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // During suspension the saved velocity is reported, not the one root motion uses to turn the
    // body. A saved 1.5708 radians per second reads as 90 degrees.
    return (m_Pose.angularSuspended ? m_Pose.savedAngularVelocity : m_Body->GetAngularVelocity()) * kRadiansToDegrees;
}

// ---- messages ------------------------------------------------------------------------

void Rigidbody2D::OnTransformChanged(int32_t mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesEnabled = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With transform messages off, changes are ignored while physics writes the transform or while
    // an awake dynamic body is simulating. Kinematic and sleeping bodies still follow the
    // transform.
    if (!messagesEnabled &&
        (m_Pose.writing || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    // The body was already registered by CreateBody, so RegisterBody has to cope with a repeat.
    if ((mask & kParentChanged) && manager != nullptr)
        manager->RegisterBody(*this);
    Transform& transform = *GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    bool moved = (mask & kPositionChanged) != 0;
    // With interpolation on and a previous pose held, a tiny shift is not a teleport. From a last
    // written x of 2.0, a new x of 2.00005 with y unchanged leaves moved false, while 2.001 sets
    // it. A change in z alone never counts.
    if (moved && m_Pose.hasPreviousPose && m_Interpolate == kInterpolate)
        moved = std::fabs(position.x - m_Pose.lastWritten.position.x) >= kTeleportTolerance ||
                std::fabs(position.y - m_Pose.lastWritten.position.y) >= kTeleportTolerance;
    // A pure scale change leaves the body where it is, but the joints are rebuilt.
    if ((mask & (kPositionChanged | kRotationChanged)) == 0) {
        if (mask & kScaleChanged)
            RefreshJoints();
        return;
    }
    // Must follow the tolerance test above, which would otherwise compare the position with
    // itself.
    m_Pose.lastWritten = {position, rotation};
    // Starts from the body's own pose, so whichever of position and rotation the mask doesn't name
    // keeps its simulated value.
    b2Vec2 target = m_Body->GetPosition();
    float angle = m_Body->GetAngle();
    if (mask & kPositionChanged)
        target.Set(position.x, position.y);
    if (mask & kRotationChanged)
        angle = TwistAboutZ(rotation);
    if ((mask & kRotationChanged) || moved) {
        m_Body->SetTransform(target, angle);
        // SetTransform alone doesn't wake a sleeping body.
        m_Body->SetAwake(true);
        m_Pose.current = {position, rotation};
    }
    if (messagesEnabled) {
        // A real teleport ends interpolation from the old pose, so the body isn't drawn sliding
        // between the two places.
        if (moved)
            m_Pose.hasPreviousPose = 0;
        if (mask & kRotationChanged)
            RestoreAngularMotion();
    }
    RefreshJoints();
}

void Rigidbody2D::AddForce(const b2Vec2& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // A force of 10 on a mass of 2 adds 5 to the velocity at once in mode 1. In mode 0 it acts
    // over the step, adding 0.1 for a step of 0.02.
    m_Body->SetAwake(true);
    if (mode == 0)
        m_Body->ApplyForceToCenter(force, true);
    else
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + (1.0f / m_Body->GetMass()) * force);
}

void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    // didApply marks motion that has already been consumed; the last line sets it so the same
    // record is not applied twice.
    if (m_Body == nullptr || motion.didApply != 0)
        return;
    const float targetAngle = TwistAboutZ(motion.targetRotation);
    if (m_Body->GetType() == b2_kinematicBody) {
        const b2Vec2 p = m_Body->GetPosition();
        // A kinematic body takes the movement and the angle directly, without going through
        // velocities.
        m_Body->SetTransform(b2Vec2(p.x + motion.deltaPosition.x, p.y + motion.deltaPosition.y), targetAngle);
    } else {
        const float weight = motion.gravityWeight;
        if (m_GravityScale > 0.0f) {
            const Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            // The force cancels the share of gravity that the animation replaces. With gravity
            // -9.81, scale 1 and mass 2, a weight of 0 gives +19.62, cancelling gravity fully; a
            // weight of 1 gives no force.
            const float scale = m_GravityScale * m_Mass * -(1.0f - weight);
            AddForce(b2Vec2(gravity.x * scale, gravity.y * scale), 0);
        }
        if (m_Body->GetType() != b2_staticBody) {
            const Quaternionf rotation = GetGameObject().GetTransform()->GetRotation();
            // The conjugate is the inverse only for a unit quaternion, so the transform's rotation
            // must be normalised.
            const Quaternionf inverse = Conjugate(rotation);
            const Vector3f animation =
                RotateVectorByQuat(inverse, motion.deltaPosition * TimeManagerInstance().GetInvDeltaTime());
            const b2Vec2 v = m_Body->GetLinearVelocity();
            const Vector3f current = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
            // The blend happens in the object's own frame, so "vertical" means its local Y. With
            // weight 0.25, a current y of -4 and an animation y of 2 give -1 + 1.5 = 0.5. Local x
            // comes wholly from the animation.
            const Vector3f local(animation.x, weight * current.y + (1.0f - weight) * animation.y, animation.z);
            const Vector3f world = RotateVectorByQuat(rotation, local);
            m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
        }
        SetRootMotionAngle(targetAngle);
    }
    m_Body->SetAwake(true);
    motion.didApply = 1;
}

void Rigidbody2D::SetRootMotionAngle(float theta)
{
    const float step = TimeManagerInstance().GetFixedDeltaTime();
    const float a = m_Body->GetAngle();
    // Wraps the difference to the shorter way round. From 3.0 to -3.0 the raw difference is -6,
    // but d is 0.283; with a step of 0.02 the body turns at about 14.16 radians per second.
    const float d = std::atan2(std::sin(theta - a), std::cos(theta - a));
    // Saved only on entering the suspension; a repeated call would otherwise store root motion's
    // own velocity as the one to restore.
    if (!m_Pose.angularSuspended)
        m_Pose.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody) {
        m_Body->SetAngularVelocity(d / step);
        if (d != 0.0f)
            m_Body->SetAwake(true);
    }
    // Damping would shrink the velocity during the step and leave the body short of theta.
    m_Body->SetAngularDamping(0.0f);
    m_Pose.angularSuspended = 1;
}

void DeclareRigidbody2DClass()
{
    // The base class is declared first because the record below names it as its parent.
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Rigidbody2D, ClassIDs::Component, "Rigidbody2D", sizeof(Rigidbody2D),
                           &ProduceObject<Rigidbody2D>, false, ComponentCallbackTraitsOf<Rigidbody2D>());
}
