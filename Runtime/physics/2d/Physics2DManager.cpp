/*
 * Drives the 2D world through a fixed step and carries the results to transforms and scripts.
 * FixedUpdate captures previous poses, steps Box2D, writes body poses back from the shallowest
 * transforms to the deepest, then reports contacts. Interpolate runs between steps and places
 * transforms from the poses those steps stored, without touching the bodies. Both switch transform
 * change messages off around their writes and on again afterwards. Bodies sit in lists by
 * transform depth, and a dirty flag makes the next write-back rebuild the interpolation list from
 * them.
 */
#include "Runtime/physics/2d/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/CollisionListener2D.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptFieldWriter.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {


bool IsFinite(const b2Vec2& p, float angle)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle);
}

// The turn about Z by the body's angle, from the sine and cosine Box2D keeps
// for it (no trigonometry): the half-angle form that stays exact near the
// angle's zero and near half a turn, with w >= 0.
Quaternionf TwistOf(const b2Rot& q)
{
    // Choosing the branch by the cosine's sign keeps the divisor's size at 1.414 or more. A
    // quarter turn (c = 0, s = 1) gives w = 0.707 and z = 0.707; half a turn (c = -1, s = 0) takes
    // the other branch and gives z = 1, w = 0.
    if (q.c >= 0.0f) {
        const float w = std::sqrt(0.5f * (1.0f + q.c));
        return Quaternionf(0.0f, 0.0f, q.s / (2.0f * w), w);
    }
    const float z = std::copysign(std::sqrt(0.5f * (1.0f - q.c)), q.s);
    return Quaternionf(0.0f, 0.0f, z, q.s / (2.0f * z));
}

// R turned about the world Z axis so that its twist becomes the body's angle;
// its tilt out of the XY plane stays. An untilted R is a pure twist, and the
// turn gives the body's twist itself.
Quaternionf WithTwist(const Quaternionf& rotation, const b2Body& body)
{
    if (rotation.x == 0.0f && rotation.y == 0.0f)
        return TwistOf(body.GetTransform().q);
    // A quaternion holds half angles, hence the factor. With a twist of 30 degrees and a body at
    // 90, half is 30 degrees, which turns by the missing 60. Multiplying on the left turns about
    // the world's axis rather than the tilted one. Whole extra turns in the body's angle at most
    // negate the quaternion, which is the same rotation.
    const float half = 0.5f * (body.GetAngle() - TwistAboutZ(rotation));
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)) * rotation;
}

void SetRigidbodyTransformMessages(bool enabled)
{
    if (MessageRegistry* registry = MessageRegistryInstance())
        registry->SetClassHandles(ClassIDs::Rigidbody2D, kOnTransformChanged.index, enabled);
}

// Asks for what the write-back of the body reads first (its Box2D body, its
// pose, its game object) while the body before it is being written: the walk
// goes from object to object, and each waits on memory otherwise.
void PrefetchBody(Rigidbody2D& body)
{
    // Prefetches are only hints and do not fault, so a null body or game object needs no test
    // here.
    __builtin_prefetch(body.GetBody());
    __builtin_prefetch(&body.PoseState());
    __builtin_prefetch(body.GetResolvedGameObjectOrNull());
}

void WritePose(Rigidbody2D& body, Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    Rigidbody2DPoseState& pose = body.PoseState();
    // The flag spans the transform write, so a change message reaching this body meanwhile can be
    // told from an outside move. The last written pose is recorded before the flag drops.
    pose.writing = 1;
    transform.SetPositionAndRotation(position, rotation);
    pose.lastWritten = {position, rotation};
    pose.writing = 0;
}

}  // namespace

Physics2DManager::Physics2DManager()
{
    // The hash set needs its empty key before any insertion and its deleted key before any
    // erasure. Neither reserved pair may ever be inserted as a real one.
    m_IgnoredPairs.set_empty_key(EmptyColliderPair2D());
    m_IgnoredPairs.set_deleted_key(ErasedColliderPair2D());
    Object::CollectDerivedClassIDs(ClassIDs::Collider2D, m_ColliderClasses, true);
}

Physics2DManager::~Physics2DManager()
{
    // The nodes are members of the bodies, so the lists detach them and free nothing.
    for (Rigidbody2DList& list : m_DepthLists)
        list.Clear();
    m_InterpolationList.Clear();
}

// ---- bodies -----------------------------------------------------------------------

void Physics2DManager::RegisterBody(Rigidbody2D& body)
{
    // Depths past the last index share the final list, so a very deep hierarchy needs no further
    // lists.
    const unsigned depth = body.GetGameObject().GetTransform()->GetDepth();
    m_DepthLists[std::min<unsigned>(depth, kDepthListCount - 1)].PushFront(body.DepthNode());
    m_ListsDirty = 1;
}

void Physics2DManager::UnregisterBody(Rigidbody2D& body)
{
    // A body may be in one list, both or neither when it goes; both nodes are detached so that no
    // later walk reaches it.
    body.DepthNode().Unlink();
    body.InterpolationNode().Unlink();
    m_ListsDirty = 1;
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    if (MessageRegistry* registry = MessageRegistryInstance())
        for (ClassID classID : m_ColliderClasses)
            registry->SetClassHandles(classID, kOnTransformChanged.index, enabled);
    m_TransformMessagesEnabled = enabled ? 1 : 0;
}

// ---- the fixed step ---------------------------------------------------------------

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // This has to precede the step, since interpolation needs the pose from which the step
    // departs.
    CapturePreviousPoses();
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Without a settings object the step falls back to 8 velocity and 3 position iterations.
    world->Step(TimeManagerInstance().GetFixedDeltaTime(), settings ? settings->GetVelocityIterations() : 8,
                settings ? settings->GetPositionIterations() : 3);
    // The write-back puts transforms where Box2D has already moved the bodies, so colliders need
    // not react as if someone had moved them.
    SetTransformMessagesEnabled(false);
    // With no body below another, the only Rigidbody2D a write reaches is the
    // writer itself, which ignores it: its handler is switched off as well.
    const bool nested = HasNestedBodies();
    if (!nested)
        SetRigidbodyTransformMessages(false);
    WriteBackPoses();
    if (!nested)
        SetRigidbodyTransformMessages(true);
    // Messages are on again before contacts are reported, so a transform changed during the report
    // is noticed as usual.
    SetTransformMessagesEnabled(true);
    ReportContacts();
}

// The test errs towards true: a lone body under a plain parent object has depth 1 and counts as
// nested, which costs only some extra messages. False means that every registered body was at the
// root.
bool Physics2DManager::HasNestedBodies() const
{
    // A body below another body has at least one ancestor.
    for (int depth = 1; depth < kDepthListCount; ++depth)
        if (!m_DepthLists[depth].IsEmpty())
            return true;
    return false;
}

void Physics2DManager::CapturePreviousPoses()
{
    for (Rigidbody2DNode* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->next) {
        Rigidbody2D& body = *node->owner;
        if (!body.IsBodyActive())
            continue;
        // Clearing the flag for a body whose interpolation was turned off keeps Interpolate from
        // blending with a stale pose if it is turned on again before the next capture. The body
        // may still be in this list until the next rebuild.
        if (body.GetInterpolation() != Rigidbody2D::kInterpolateNone)
            body.CapturePreviousPose();
        else
            body.PoseState().hasPreviousPose = 0;
    }
}

void Physics2DManager::WriteBackPoses()
{
    // The list is emptied before the walk because WriteBackBody refills it along the way. The
    // dirty flag must stay set until the walk ends, or the remaining bodies would not be added.
    if (m_ListsDirty)
        m_InterpolationList.Clear();
    // Writing a parent's transform carries its children along, so shallower lists go first and a
    // deeper body's own pose is then written over the inherited movement.
    for (Rigidbody2DList& list : m_DepthLists)
        for (Rigidbody2DNode* node = list.First(); node != list.End(); node = node->next) {
            Rigidbody2DNode* next = node->next;
            if (next != list.End()) {
                PrefetchBody(*next->owner);
                __builtin_prefetch(next->next);
            }
            WriteBackBody(*node->owner);
        }
    m_ListsDirty = 0;
}

void Physics2DManager::WriteBackBody(Rigidbody2D& body)
{
    b2Body* b2body = body.GetBody();
    if (b2body == nullptr || !b2body->IsEnabled())
        return;
    if (body.PoseState().angularSuspended)
        body.RestoreAngularMotion();
    // This comes before the sleep test: a body asleep during a rebuild must still be listed, or it
    // would not be interpolated after waking until another rebuild.
    if (m_ListsDirty && body.GetInterpolation() != Rigidbody2D::kInterpolateNone)
        m_InterpolationList.PushBack(body.InterpolationNode());
    if (!b2body->IsAwake())
        return;
    // A NaN or infinite pose would spread into the transform and its children. The position is
    // read only after this, so it reflects the reset.
    if (!IsFinite(b2body->GetPosition(), b2body->GetAngle()))
        body.ResetToOrigin();
    const b2Vec2 p = b2body->GetPosition();
    Transform& transform = *body.GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // Box2D knows no z, so the transform's own is kept: a body at (3, 4) whose transform has z =
    // -2 is written to (3, 4, -2).
    const Vector3f newPosition(p.x, p.y, position.z);
    const Quaternionf newRotation = WithTwist(rotation, *b2body);
    WritePose(body, transform, newPosition, newRotation);
    // This is the simulated pose. Interpolate later moves the transform away from it but leaves
    // this copy alone, so each frame starts from the step's result.
    body.PoseState().current = {newPosition, newRotation};
}

void Physics2DManager::ReportContacts()
{
    // The earlier setting is put back rather than cleared, so a ban already in force outlasts the
    // report.
    const bool forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    GetCollisionListener2D().ReportContacts();
    SetImmediateDestroyForbidden(forbidden);
}

// ---- interpolation ---------------------------------------------------------------

void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.IsEmpty())
        return;
    // The poses written here lie between or beyond the simulated ones; taken as real moves, they
    // would feed back into the bodies and colliders.
    SetTransformMessagesEnabled(false);
    SetRigidbodyTransformMessages(false);
    const TimeManager& time = TimeManagerInstance();
    // The difference of the two clocks, narrowed afterwards: narrowing each
    // time first loses the fraction once the clocks grow large.
    const float elapsed = static_cast<float>(time.GetCurTime() - time.GetFixedTime());
    // With a fixed step of 0.02 s and 0.005 s elapsed, the factor is 0.25. The cap holds a late
    // frame at the current pose instead of overshooting it.
    const float factor = std::min(elapsed / time.GetFixedDeltaTime(), 1.0f);
    for (Rigidbody2DNode* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->next) {
        Rigidbody2D& body = *node->owner;
        const Rigidbody2DPoseState& pose = body.PoseState();
        // A sleeping body is left where the last write put it, and one without a captured pose has
        // nothing to blend from.
        if (!body.IsBodyActive() || body.GetInterpolation() == Rigidbody2D::kInterpolateNone ||
            !pose.hasPreviousPose || body.IsSleeping())
            continue;
        // Blending shows the body up to one step late but between known poses: from x = 1 to x = 2
        // at t = 0.25 it is drawn at 1.25.
        if (body.GetInterpolation() == Rigidbody2D::kInterpolate) {
            const float t = std::max(factor, 0.0f);
            const Vector3f position = pose.current.position * t + pose.previous.position * (1.0f - t);
            WritePose(body, *body.GetGameObject().GetTransform(), position,
                      QuaternionSlerp(pose.previous.rotation, pose.current.rotation, t));
        } else {
            // The other mode runs ahead of the current pose by velocity: x = 2 at 4 units per
            // second gives 2.04 after 0.01 s. The elapsed time is not capped here, and the
            // rotation stays at the step's value.
            const b2Vec2 v = body.GetLinearVelocity();
            const Vector3f position(pose.current.position.x + elapsed * v.x, pose.current.position.y + elapsed * v.y,
                                    pose.current.position.z);
            WritePose(body, *body.GetGameObject().GetTransform(), position, pose.current.rotation);
        }
    }
    SetRigidbodyTransformMessages(true);
    SetTransformMessagesEnabled(true);
}

// ---- pairs -----------------------------------------------------------------------

bool Physics2DManager::IsPairIgnored(Collider2D* a, Collider2D* b) const
{
    // The cheap tests come first, so a project that ignores no pairs does not pay for building and
    // hashing a key.
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(MakeColliderPair2D(a, b)) != 0;
}

void Physics2DManager::IgnorePair(Collider2D* a, Collider2D* b)
{
    if (a != nullptr && b != nullptr && a != b)
        m_IgnoredPairs.insert(MakeColliderPair2D(a, b));
}

void Physics2DManager::RemoveIgnoredPairs(Collider2D* collider)
{
    // Erasing only marks the slot as deleted, so the iterator remains usable and the walk can go
    // on. Both members are compared because the collider may stand on either side of a pair.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end(); ++it)
        if (it->first == collider || it->second == collider)
            m_IgnoredPairs.erase(it);
}

void Physics2DManager::ColliderShapesDestroyed(Collider2D* collider, int32_t state)
{
    GetCollisionListener2D().ColliderShapesDestroyed(collider, state);
}

void Physics2DManager::ColliderDeactivated(Collider2D* collider)
{
    GetCollisionListener2D().ColliderDeactivated(collider);
}

void Physics2DManager::BodyDestroyed(Rigidbody2D* body) { GetCollisionListener2D().BodyDestroyed(body); }

// ---- the script form of a collision ------------------------------------------------------

ScriptObject* Physics2DManager::MakeScriptCollision2D(const ContactPair2D& pair, bool aSide)
{
    // Null is returned when scripting is not running, when either script class is absent or when
    // the object cannot be allocated, so callers must expect it.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    if (common.collision2D == nullptr || common.contactPoint2D == nullptr)
        return nullptr;
    ScriptObject* collision = ScriptApi::NewObject(common.collision2D);
    if (collision == nullptr)
        return nullptr;
    // Side A sees the record turned round: B is the other side.
    const float sign = aSide ? -1.0f : 1.0f;
    Collider2D* other = aSide ? pair.colliderB : pair.colliderA;
    Collider2D* self = aSide ? pair.colliderA : pair.colliderB;
    // The normal and the relative velocity are flipped together: a stored normal of (0, 1) reaches
    // side A as (0, -1) and side B unchanged.
    const Vector2f normal = pair.manifold.normal * sign;
    ScriptObject* otherCollider = ObjectToScriptWrapper(other);
    ScriptObject* selfCollider = ObjectToScriptWrapper(self);

    const int elementSize = ScriptApi::ClassArrayElementSize(common.contactPoint2D);
    ScriptArray* contacts = ScriptApi::NewArray(common.contactPoint2D, elementSize, pair.pointCount);
    const ScriptFieldWriter point(common.contactPoint2D, "m_Point", true);
    const ScriptFieldWriter pointNormal(common.contactPoint2D, "m_Normal", true);
    const ScriptFieldWriter pointCollider(common.contactPoint2D, "m_Collider", true);
    const ScriptFieldWriter pointOtherCollider(common.contactPoint2D, "m_OtherCollider", true);
    // If the array could not be allocated the loop is skipped, and the collision is still returned
    // with its other fields filled.
    for (int i = 0; i < pair.pointCount && contacts != nullptr; ++i) {
        void* element = ScriptApi::ArrayElementAddress(contacts, i, elementSize);
        point.Write(element, pair.manifold.points[i]);
        pointNormal.Write(element, normal);
        // Seen from the receiver, m_Collider is the opposite collider and m_OtherCollider its own,
        // so m_Collider agrees with the field of that name on the collision.
        pointCollider.Write(element, otherCollider);
        pointOtherCollider.Write(element, selfCollider);
    }
    ScriptFieldWriter(common.collision2D, "m_Rigidbody", false)
        .Write(collision, ObjectToScriptWrapper(aSide ? pair.rigidbodyB : pair.rigidbodyA));
    ScriptFieldWriter(common.collision2D, "m_Collider", false).Write(collision, otherCollider);
    ScriptFieldWriter(common.collision2D, "m_Contacts", false).Write(collision, contacts);
    ScriptFieldWriter(common.collision2D, "m_RelativeVelocity", false)
        .Write(collision, pair.relativeVelocity * sign);
    return collision;
}
