/*
 * Gathers Box2D's contact callbacks into one record per collider pair and sends them as messages
 * after the step. BeginContact, EndContact and PreSolve touch just the pair table; ReportContacts
 * copies the records that are due into the report list, advances or erases the originals, then
 * sends the copies. Handlers run while that list is being sent, so a collider or body that goes
 * away must be voided there as well as in the table. World geometry is computed late: PreSolve
 * keeps its inputs, and ResolveGeometry turns them into a result when a collision message or
 * GetPairs needs it or a record is reused.
 */
#include "Runtime/physics/2d/CollisionListener2D.h"

#include <utility>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"

namespace {

// Decides whether an ended contact may still lead to an exit message: a missing or inactive game
// object or a disabled collider rules it out.
bool IsLive(const Collider2D* collider)
{
    GameObject* gameObject = collider->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && collider->GetEnabled();
}

// Box2D orders a contact's fixtures its own way, so two colliders can arrive as (A, B) or (B, A);
// sorting by instance id leads both to the same record.
ColliderPair2D PairOf(const b2Contact* contact)
{
    return MakeColliderPair2D(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
}

Vector2f ToVector(const b2Vec2& v) { return Vector2f(v.x, v.y); }

b2Vec2 ToB2(const Vector2f& v) { return b2Vec2(v.x, v.y); }

void KeepBody(const b2Body& body, const b2Shape& shape, int side, ContactSolveInputs2D& inputs)
{
    const b2Transform& pose = body.GetTransform();
    float* out = inputs.poses[side];
    out[0] = pose.p.x;
    out[1] = pose.p.y;
    out[2] = pose.q.c;
    out[3] = pose.q.s;
    inputs.radii[side] = shape.m_radius;
    // Box2D's linear velocity is that of the centre of mass, so PointVelocity needs this centre
    // and not the body's position.
    inputs.centers[side] = ToVector(body.GetWorldCenter());
    inputs.velocities[side] = ToVector(body.GetLinearVelocity());
    inputs.angularVelocities[side] = body.GetAngularVelocity();
}

// Copies what the record's geometry is computed from: a few loads and stores
// where computing it would take the world manifold and two point velocities.
void KeepSolveInputs(const b2Contact& contact, bool flipped, ContactSolveInputs2D& inputs)
{
    const b2Manifold& manifold = *contact.GetManifold();
    inputs.localNormal = ToVector(manifold.localNormal);
    inputs.localPoint = ToVector(manifold.localPoint);
    // Both points are copied whatever the count; the record's pointCount later tells
    // ResolveGeometry how many of them are real.
    inputs.localPoints[0] = ToVector(manifold.points[0].localPoint);
    inputs.localPoints[1] = ToVector(manifold.points[1].localPoint);
    inputs.manifoldType = manifold.type;
    const b2Fixture& fixtureA = *contact.GetFixtureA();
    const b2Fixture& fixtureB = *contact.GetFixtureB();
    KeepBody(*fixtureA.GetBody(), *fixtureA.GetShape(), 0, inputs);
    KeepBody(*fixtureB.GetBody(), *fixtureB.GetShape(), 1, inputs);
    inputs.flipped = flipped ? 1 : 0;
}

b2Transform PoseOf(const float pose[4])
{
    // The kept pose already holds cosine and sine, so the rotation is restored without
    // trigonometry.
    b2Transform transform;
    transform.p.Set(pose[0], pose[1]);
    transform.q.c = pose[2];
    transform.q.s = pose[3];
    return transform;
}

b2Vec2 PointVelocity(const ContactSolveInputs2D& inputs, int side, const b2Vec2& point)
{
    // The velocity of the body's material at the point is v + w x r. With centre (0, 0), velocity
    // (1, 0), w = 2 and point (0, 3), r is (0, 3) and the result is (1, 0) + (-6, 0) = (-5, 0).
    const b2Vec2 r = point - ToB2(inputs.centers[side]);
    const float w = inputs.angularVelocities[side];
    return ToB2(inputs.velocities[side]) + b2Vec2(-w * r.y, w * r.x);
}

// The record's manifold and relative velocity from its kept inputs, as Box2D
// computes a contact's world manifold.
void ResolveGeometry(ContactPair2D& record)
{
    // The flag is cleared on the first call, so further calls return at once until PreSolve sets
    // it again. Must run while pointCount still belongs to the kept inputs.
    if (!record.geometryPending)
        return;
    record.geometryPending = 0;
    const ContactSolveInputs2D& inputs = record.solveInputs;
    b2Manifold manifold;
    manifold.localNormal = ToB2(inputs.localNormal);
    manifold.localPoint = ToB2(inputs.localPoint);
    for (int i = 0; i < 2; ++i)
        manifold.points[i].localPoint = ToB2(inputs.localPoints[i]);
    manifold.type = static_cast<b2Manifold::Type>(inputs.manifoldType);
    manifold.pointCount = record.pointCount;
    b2WorldManifold world;
    world.Initialize(&manifold, PoseOf(inputs.poses[0]), inputs.radii[0], PoseOf(inputs.poses[1]), inputs.radii[1]);
    // Box2D's normal points from its fixture A to B; the record's from collider A to B.
    const float sign = inputs.flipped ? -1.0f : 1.0f;
    // A flipped contact whose Box2D normal is (0, 1) is stored as (0, -1).
    record.manifold.normal = Vector2f(sign * world.normal.x, sign * world.normal.y);
    for (int i = 0; i < 2; ++i) {
        // Slots past the count are zeroed, so a one-point contact does not show an older second
        // point.
        const bool used = i < record.pointCount;
        record.manifold.points[i] = used ? ToVector(world.points[i]) : Vector2f();
        record.manifold.separations[i] = used ? world.separations[i] : 0.0f;
    }
    // The fixtures sit on the bodies of the colliders' rigid bodies (the
    // ground body for a collider without one).
    const int sideA = inputs.flipped ? 1 : 0;
    // Box2D calls PreSolve for touching contacts, whose manifold has at least one point, so the
    // first point exists here.
    const b2Vec2 p = world.points[0];
    // Collider B's side minus collider A's. When flipped, sideA is 1 and this is side 0 minus side
    // 1.
    const b2Vec2 relative = PointVelocity(inputs, 1 - sideA, p) - PointVelocity(inputs, sideA, p);
    record.relativeVelocity = ToVector(relative);
}

bool Names(const ContactPair2D& record, const Collider2D* collider, const Rigidbody2D* body)
{
    // Callers give either a collider or a body and pass null for the other. With both null, the
    // test below would match records that merely lack a rigid body.
    if (collider != nullptr)
        return record.colliderA == collider || record.colliderB == collider;
    return record.rigidbodyA == body || record.rigidbodyB == body;
}

// A voided record (an earlier receiver destroyed or deactivated one of its
// sides) is not sent.
bool IsSendable(const ContactPair2D& record)
{
    return record.state != kContactNone && record.state != kContactShapesRebuilt;
}

void PrefetchComponents(const ContactPair2D& record)
{
    // A prefetch is a hint that does not fault on a null or stale address, so voided records may
    // come here too.
    __builtin_prefetch(record.rigidbodyA);
    __builtin_prefetch(record.colliderA);
    __builtin_prefetch(record.rigidbodyB);
    __builtin_prefetch(record.colliderB);
}

// Reads the components: only for a record that is not voided.
void PrefetchGameObjects(const ContactPair2D& record)
{
    const Component* const sides[4] = {record.rigidbodyA, record.colliderA, record.rigidbodyB, record.colliderB};
    for (const Component* component : sides)
        if (component != nullptr)
            __builtin_prefetch(component->GetResolvedGameObjectOrNull());
}

struct MessageKinds {
    const InternalMessageId* enter;
    const InternalMessageId* exit;
    const InternalMessageId* stay;
};

GameObject* GameObjectOf(const Component* component)
{
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// Whether the game object of one side's body or collider (asked once when
// both share it) may have a component of the message's supporting classes
// (a class set, see MessageRegistry::SupportingClassSet).
bool SideMayReceive(const Component* body, const Component* collider, uint64_t supportingClasses)
{
    GameObject* bodyObject = GameObjectOf(body);
    if (bodyObject != nullptr && (bodyObject->ComponentClassSet() & supportingClasses) != 0)
        return true;
    GameObject* colliderObject = GameObjectOf(collider);
    return colliderObject != nullptr && colliderObject != bodyObject &&
           (colliderObject->ComponentClassSet() & supportingClasses) != 0;
}

const InternalMessageId& MessageFor(const MessageKinds& kinds, int32_t state)
{
    if (state == kContactEntered)
        return *kinds.enter;
    if (state == kContactExited)
        return *kinds.exit;
    // Staying is what remains: ReportContacts sends no record whose state is none or shapes
    // rebuilt.
    return *kinds.stay;
}

}  // namespace

CollisionListener2D::CollisionListener2D()
{
    // dense_hash_map needs its empty key before the first insertion and its deleted key before the
    // first erase. No pair of existing colliders equals either.
    m_Pairs.set_empty_key(EmptyColliderPair2D());
    m_Pairs.set_deleted_key(ErasedColliderPair2D());
}

// ---- during the step ---------------------------------------------------------------------

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    const ColliderPair2D key = PairOf(contact);
    // Inserts a record in state none for a pair not yet known. An insertion can move the whole
    // table, so this reference is good only until the next one.
    ContactPair2D& record = m_Pairs[key];
    // A further fixture contact of a touching pair just raises the count. A box resting on two
    // segments of an edge collider makes it 2, and the pair ends only when EndContact has brought
    // it back to 0.
    if (record.state == kContactEntered || record.state == kContactStaying) {
        ++record.touchingCount;
        return;
    }
    // Settles what a reused record still has pending while its old point count holds; the count is
    // reset further down.
    ResolveGeometry(record);
    const bool rebegin = record.state == kContactShapesRebuilt;
    record.rigidbodyA = key.first->GetAttachedRigidbody();
    record.rigidbodyB = key.second->GetAttachedRigidbody();
    record.colliderA = key.first;
    record.colliderB = key.second;
    // A pair that touches again after a shape rebuild resumes as staying and keeps this flag: no
    // second enter is sent, yet its later end still produces an exit.
    if (!rebegin)
        record.reported = 0;
    record.touchingCount = 1;
    record.aSide = 0;
    record.state = rebegin ? kContactStaying : kContactEntered;
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.pointCount = 0;
    record.relativeVelocity = Vector2f();
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    auto it = m_Pairs.find(PairOf(contact));
    if (it == m_Pairs.end())
        return;
    ContactPair2D& record = it->second;
    if (--record.touchingCount > 0)
        return;
    // A side that is inactive or disabled gets the pair dropped: QueueReports erases a record in
    // state none without a message.
    if (!IsLive(record.colliderA) || !IsLive(record.colliderB)) {
        record.state = kContactNone;
        return;
    }
    // ColliderShapesDestroyed sets these states before the fixtures go, and the end calls that
    // follow must not overwrite them. A rebuilt pair then waits for BeginContact or, failing that,
    // for the next report.
    if (record.state == kContactNone || record.state == kContactShapesRebuilt)
        return;
    if (record.reported)
        record.state = kContactExited;
    else
        m_Pairs.erase(it);  // began and ended within one step: no message
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    auto it = m_Pairs.find(PairOf(contact));
    if (it == m_Pairs.end())
        return;
    ContactPair2D& record = it->second;
    if (record.state != kContactEntered && record.state != kContactStaying && record.state != kContactShapesRebuilt)
        return;
    const b2Manifold& manifold = *contact->GetManifold();
    // When several fixture contacts belong to the pair, the latest call replaces the count and
    // inputs of the earlier ones. Box2D makes no such call for sensor contacts, so trigger records
    // stay at 0 points.
    record.pointCount = manifold.pointCount;
    KeepSolveInputs(*contact, ColliderOf(contact->GetFixtureA()) != record.colliderA, record.solveInputs);
    record.geometryPending = 1;
}

// ---- collider and body changes -----------------------------------------------------------

const CollisionListener2D::PairTable& CollisionListener2D::GetPairs()
{
    // Fills in the pending geometry in place, so the caller can read the manifold and relative
    // velocity of every record.
    for (auto& entry : m_Pairs)
        ResolveGeometry(entry.second);
    return m_Pairs;
}

void CollisionListener2D::VoidReportsNaming(const Collider2D* collider, const Rigidbody2D* body)
{
    // Reports are copies, so a change to the pair table does not reach them. They are marked and
    // not removed, because ReportContacts may be walking the list by index at this moment.
    for (ContactPair2D& report : m_Reports)
        if (Names(report, collider, body))
            report.state = kContactNone;
}

void CollisionListener2D::ColliderShapesDestroyed(Collider2D* collider, int32_t state)
{
    // A pair already in state none is left alone; giving it state 4 would turn a silent drop into
    // an exit message.
    for (auto& [key, record] : m_Pairs)
        if (record.state != kContactNone && (key.first == collider || key.second == collider))
            record.state = state;
    VoidReportsNaming(collider, nullptr);
}

void CollisionListener2D::ColliderDeactivated(Collider2D* collider)
{
    // Erasing by iterator only marks the slot in dense_hash_map, so the loop can go on. An
    // EndContact that arrives later for the pair finds no record and returns.
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->first.first == collider || it->first.second == collider)
            m_Pairs.erase(it);
    VoidReportsNaming(collider, nullptr);
}

void CollisionListener2D::BodyDestroyed(Rigidbody2D* body)
{
    // Matches the body noted when the pair began, and by address only, so the body itself is not
    // read.
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->second.rigidbodyA == body || it->second.rigidbodyB == body)
            m_Pairs.erase(it);
    VoidReportsNaming(nullptr, body);
}

// ---- after the step ----------------------------------------------------------------------

void CollisionListener2D::QueueReports()
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it) {
        ContactPair2D& record = it->second;
        switch (record.state) {
        case kContactEntered:
            // From now on the end of the pair is worth an exit. The queued copy keeps the state
            // entered while the table's record moves on to staying, so a pair that still touches
            // after the next step reports a stay.
            record.reported = 1;
            m_Reports.push_back(record);
            record.state = kContactStaying;
            break;
        case kContactStaying:
            record.reported = 1;
            // A stay is left out only when both sides have a rigid body and both bodies sleep. A
            // pair with a collider that has no body keeps reporting.
            if (!(record.rigidbodyA && record.rigidbodyB && record.rigidbodyA->IsSleeping() &&
                  record.rigidbodyB->IsSleeping()))
                m_Reports.push_back(record);
            break;
        case kContactShapesRebuilt:
            // The new shapes have not touched again by this report, so the rebuild ends as an
            // exit. The copy is queued before the erase, which gives up the record.
            record.state = kContactExited;
            m_Reports.push_back(record);
            m_Pairs.erase(it);
            break;
        case kContactExited:
            m_Reports.push_back(record);
            m_Pairs.erase(it);
            break;
        default:
            m_Pairs.erase(it);
            break;
        }
    }
}

void CollisionListener2D::ReportContacts()
{
    QueueReports();
    // Receivers may void later records (their state becomes 0 or 4); a record
    // voided before its turn is skipped as a whole.
    // Each record leads to its four components and their game objects: those
    // of the records two and one ahead are asked for while this one is sent.
    for (size_t i = 0; i < m_Reports.size(); ++i) {
        if (i + 2 < m_Reports.size())
            PrefetchComponents(m_Reports[i + 2]);
        if (i + 1 < m_Reports.size() && IsSendable(m_Reports[i + 1]))
            PrefetchGameObjects(m_Reports[i + 1]);
        if (IsSendable(m_Reports[i]))
            SendReport(m_Reports[i]);
    }
    m_Reports.clear();
}

void CollisionListener2D::SendReport(ContactPair2D& record)
{
    static const MessageKinds kTriggerKinds = {&kOnTriggerEnter2D, &kOnTriggerExit2D, &kOnTriggerStay2D};
    static const MessageKinds kCollisionKinds = {&kOnCollisionEnter2D, &kOnCollisionExit2D, &kOnCollisionStay2D};
    // Chosen once, before any handler runs, so a record voided halfway does not change which
    // message the remaining receivers get.
    const InternalMessageId& message = MessageFor(record.trigger ? kTriggerKinds : kCollisionKinds, record.state);
    // A report that no receiver handles has nothing to deliver.
    const MessageRegistry* registry = MessageRegistryInstance();
    // Without a registry the class set is empty, no side qualifies and the report ends below.
    const uint64_t supporting = registry != nullptr ? registry->SupportingClassSet(message.index) : 0;
    if (!SideMayReceive(record.rigidbodyA, record.colliderA, supporting) &&
        !SideMayReceive(record.rigidbodyB, record.colliderB, supporting))
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    // Receivers in order: rigid body A, collider A, rigid body B, collider B.
    // A collider on its own body's game object is reached through the body.
    Component* receivers[4] = {record.rigidbodyA, record.colliderA, record.rigidbodyB, record.colliderB};
    if (record.rigidbodyA != nullptr &&
        record.rigidbodyA->GetGameObjectInstanceID() == record.colliderA->GetGameObjectInstanceID())
        receivers[1] = nullptr;
    if (record.rigidbodyB != nullptr &&
        record.rigidbodyB->GetGameObjectInstanceID() == record.colliderB->GetGameObjectInstanceID())
        receivers[3] = nullptr;
    // What a trigger message carries: receivers on side A get collider B, those on side B get
    // collider A.
    Collider2D* const others[4] = {record.colliderB, record.colliderB, record.colliderA, record.colliderA};
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        if (receivers[i] == nullptr)
            continue;
        // A handler can void this very record through VoidReportsNaming, so the state is read
        // again before each further receiver. The first needs no test, as ReportContacts has just
        // made it.
        if (!first && changeStops && (record.state == kContactNone || record.state == kContactShapesRebuilt))
            return;
        first = false;
        MessagePayload payload;
        if (record.trigger) {
            payload = MessagePayload::FromObject(ClassIDs::Collider2D, others[i]);
        } else {
            // Computed at the first receiver of a collision report and reused for the others;
            // triggers and unhandled reports never pay for it.
            ResolveGeometry(record);
            // The payload is given the record's address, so the side has to be set anew before
            // each send.
            record.aSide = i < 2 ? 1 : 0;
            payload = MessagePayload::FromRecord(kPayloadCollision2D, &record);
        }
        receivers[i]->SendInternalMessage(message, payload);
    }
}
