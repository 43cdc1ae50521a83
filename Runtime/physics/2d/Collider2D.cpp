/*
 * Manages the Box2D fixtures of a collider from creation to removal, leaving the outline itself to
 * the derived class. A build runs from Recreate, OnAwake or AddToManager into the derived Create,
 * which calls GetBodyAndShapeMatrix and then CreateFixtures. Changes to the transform or trigger
 * flag go through Recreate, so old fixtures are destroyed before new ones are made; a layer change
 * only rewrites filter data. The fixture list is the shared state: it tells whether the collider
 * is built and, through its first entry, which body it sits on.
 */
#include "Runtime/physics/2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/2d/ContactPair2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

namespace {

// Used when neither the collider nor the settings yield a material.
constexpr float kDefaultFriction = 0.4f;
// Transform change-mask bits.
constexpr int32_t kMovedTurnedOrScaled = kPositionChanged | kRotationChanged | kScaleChanged;
// Wake modes that rebuild the fixtures.
constexpr int32_t kWakeDefault = 0;
constexpr int32_t kWakeFromCode = 4;
constexpr int32_t kWakeRebuildPending = 16;

void HandleColliderTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    // The integer payload is the transform change mask. The cast is unchecked and relies on the
    // handler being registered for Collider2D in InitializeClass.
    static_cast<Collider2D*>(receiver)->OnTransformChanged(payload.value.intValue);
}

void HandleColliderLayersChanged(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Collider2D*>(receiver)->OnLayersChanged();
}

// The rotation by -theta about Z.
Quaternionf UndoTwist(float theta) { return Quaternionf(0.0f, 0.0f, -std::sin(0.5f * theta), std::cos(0.5f * theta)); }

// The body a Rigidbody2D lends its colliders: usable when it has a body.
b2Body* BodyOf(GameObject& gameObject, const Rigidbody2D* excluded)
{
    auto* rigidbody = static_cast<Rigidbody2D*>(gameObject.QueryComponentExact(ClassIDs::Rigidbody2D));
    // An excluded or inactive rigidbody counts as absent, so the search in GetBodyAndShapeMatrix
    // moves on to the next ancestor.
    if (rigidbody == nullptr || rigidbody == excluded || !gameObject.IsActiveInHierarchy())
        return nullptr;
    return rigidbody->GetBody();
}

}  // namespace

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Collider2D::~Collider2D()
{
    if (m_Fixtures.empty())
        return;
    // Fixtures outlive their world only when the module has stopped.
    if (GetPhysics2DWorld() != nullptr) {
        DestroyFixtures(false);
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->ColliderDeactivated(this);
    }
}

ClassID Collider2D::GetClassID() const { return ClassIDs::Collider2D; }

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(ClassIDs::Collider2D, kOnTransformChanged, &HandleColliderTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Collider2D, kOnLayersChanged, &HandleColliderLayersChanged, kPayloadNone);
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

template <class TransferT>
void Collider2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    // The bool takes one byte; padding after it lets the fields of a derived class start on a
    // four-byte boundary.
    transfer.AlignTo4();
}

void Collider2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // m_Material is the only object reference among the serialized fields. A new PPtr field has to
    // be listed here as well as in TransferFields.
    transfer.Transfer(m_Material, "m_Material");
}

void Collider2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

bool Collider2D::IsActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

float Collider2D::SkinRadius()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr ? settings->GetMinPenetrationForPenalty()
                               : DefaultSolverValue(Physics2DSettings::kMinPenetrationForPenalty);
}

// ---- life cycle ------------------------------------------------------------------------

void Collider2D::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // Only kWakeRebuildPending asks for pending exits. Wake modes outside these three build
    // nothing here and leave it to AddToManager.
    if (IsActiveInHierarchy() && (mode == kWakeDefault || mode == kWakeFromCode || mode == kWakeRebuildPending))
        Recreate(mode == kWakeRebuildPending, nullptr);
}

void Collider2D::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    // The fixtures go before the manager forgets the collider, the same order as in the
    // destructor.
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager()) {
        manager->ColliderDeactivated(this);
        manager->RemoveIgnoredPairs(this);
    }
}

void Collider2D::AddToManager()
{
    // CreateFixtures appends to the list, so without this test a collider already built in OnAwake
    // would get its fixtures twice.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager() { DestroyFixtures(false); }

// ---- fixtures --------------------------------------------------------------------------

b2Body* Collider2D::GetBodyAndShapeMatrix(const Rigidbody2D* excluded, Matrix4x4f& shapeMatrix)
{
    GameObject& gameObject = GetGameObject();
    Transform& transform = *gameObject.GetTransform();
    const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
    // The collider's own body already carries the position and the turn about z, so both are taken
    // out and scale and tilt remain. For an object at (5, 3), turned 30 degrees and scaled (2, 1),
    // the local point (1, 0) maps to (2, 0).
    if (b2Body* own = BodyOf(gameObject, excluded)) {
        Matrix4x4f withoutTranslation = localToWorld;
        // Elements 12 to 14 hold the translation of the column-major matrix.
        withoutTranslation[12] = withoutTranslation[13] = withoutTranslation[14] = 0.0f;
        shapeMatrix.ComposeTR(Vector3f(), UndoTwist(TwistAboutZ(transform.GetRotation())));
        shapeMatrix *= withoutTranslation;
        return own;
    }
    // Walks upward, so the nearest ancestor with a usable body wins.
    for (Transform* t = transform.GetParent(); t != nullptr; t = t->GetParent()) {
        GameObject* ancestor = t->GetGameObjectPtr();
        b2Body* body = ancestor != nullptr ? BodyOf(*ancestor, excluded) : nullptr;
        if (body == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        t->GetPositionAndRotation(position, rotation);
        // Goes from world space into the ancestor's body space. With the body at (10, 0) turned 90
        // degrees, a world point (10, 2) becomes (2, 0). Only the twist about z is undone because
        // a Box2D body has no other rotation; the ancestor's scale stays in localToWorld.
        shapeMatrix.ComposeInverseTR(position, Quaternionf(0.0f, 0.0f, std::sin(0.5f * TwistAboutZ(rotation)),
                                                           std::cos(0.5f * TwistAboutZ(rotation))));
        shapeMatrix *= localToWorld;
        return body;
    }
    // No rigidbody was found: the outline goes to the ground body in world coordinates.
    shapeMatrix = localToWorld;
    return GetPhysics2DGroundBody();
}

void Collider2D::ApplySurface(b2FixtureDef& definition) const
{
    const PhysicsMaterial2D* material = m_Material.Resolve();
    // The collider's own material comes first, then the default material of the settings, then the
    // constants below.
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->GetDefaultMaterial().Resolve();
    definition.friction = material != nullptr ? material->GetFriction() : kDefaultFriction;
    definition.restitution = material != nullptr ? material->GetBounciness() : 0.0f;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    definition.restitutionThreshold = settings != nullptr
                                          ? settings->GetVelocityThreshold()
                                          : DefaultSolverValue(Physics2DSettings::kVelocityThreshold);
}

void Collider2D::CreateFixtures(b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes, int shapeCount)
{
    // Create in the box and circle tests only the active state, and AddToManager calls Create
    // directly, so the enabled flag has to be tested here.
    if (body == nullptr || !IsActiveInHierarchy() || !GetEnabled())
        return;
    ApplySurface(definition);
    definition.density = 1.0f;
    // ColliderOf reads this pointer back, so it must be the Collider2D pointer itself.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    TakeQueryLayerAndDepth();
    const size_t before = m_Fixtures.size();
    // The final count is needed before the first fixture is made, because the filter is copied
    // into each one. With none before and three shapes, after is 3 and the three fixtures are
    // flagged as several from the start.
    const size_t after = before + (shapes == nullptr ? 1 : static_cast<size_t>(std::max(shapeCount, 0)));
    definition.filter = QueryKey(after).ToFilter();
    if (shapes == nullptr) {
        m_Fixtures.push_back(body->CreateFixture(&definition));
    } else {
        m_Fixtures.reserve(m_Fixtures.size() + shapeCount);
        for (int i = 0; i < shapeCount; ++i) {
            // A definition holds one shape pointer, so each shape gets a copy that shares the
            // surface, filter and user data.
            b2FixtureDef copy = definition;
            copy.shape = shapes[i];
            m_Fixtures.push_back(body->CreateFixture(&copy));
        }
    }
    // Fixtures made earlier learn that the collider now has several.
    if (before == 1 && after > 1)
        StampQueryKeys();
    // Adding a fixture with density makes Box2D recompute the body's mass, so the rigidbody has to
    // apply its own rule again afterwards.
    if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        rigidbody->ApplyMassRule();
}

void Collider2D::DestroyFixtures(bool pendingExit)
{
    if (!m_Fixtures.empty()) {
        // The manager must hear of this first: b2Body::DestroyFixture also destroys the fixture's
        // contacts, and after that the touching pairs could no longer be read from them.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->ColliderShapesDestroyed(this, pendingExit ? kContactShapesRebuilt : kContactNone);
        // One build puts its fixtures on a single body, so the first fixture's body serves for the
        // whole list. It is fetched now because the list is cleared before the mass rule runs.
        b2Body* body = m_Fixtures.front()->GetBody();
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture);
        m_Fixtures.clear();
        m_Fixtures.shrink_to_fit();
        if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rigidbody->ApplyMassRule();
    }
    // Reset even when there were no fixtures, since a failed build leaves an empty list with a
    // failure status. A new Create therefore has to come after this call, or its own status would
    // be lost.
    m_ShapeBuildStatus = kShapeBuilt;
}

void Collider2D::Recreate(bool pendingExit, const Rigidbody2D* excluded)
{
    if (!IsActiveInHierarchy()) {
        DestroyFixtures(false);
        return;
    }
    // Pending exits make sense only if fixtures are about to return; a disabled collider destroys
    // them without.
    DestroyFixtures(pendingExit && GetEnabled());
    if (GetEnabled())
        Create(excluded);
}

// ---- changes ---------------------------------------------------------------------------

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The flag reaches Box2D through isSensor when the fixtures are made, hence the rebuild. An
    // inactive or disabled collider just stores it for the next build.
    if (IsActiveInHierarchy() && GetEnabled())
        Recreate(true, nullptr);
}

void Collider2D::OnTransformChanged(int32_t mask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    // Ignores changes while the manager has transform messages switched off, and for a collider
    // that is not added.
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    if (mask & kParentChanged) {
        // Stays null without fixtures or on a static body, the same rule as in
        // GetAttachedRigidbody.
        Rigidbody2D* owner = nullptr;
        if (!m_Fixtures.empty()) {
            b2Body* body = m_Fixtures.front()->GetBody();
            if (body->GetType() != b2_staticBody)
                owner = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        }
        // A new parent matters by itself only if it leads to another rigidbody. Returning after
        // the rebuild keeps a message that also carries move bits from rebuilding twice.
        if (FindAttachedRigidbody2D(GetGameObject(), nullptr) != owner) {
            Recreate(true, nullptr);
            return;
        }
    }
    if (mask & kMovedTurnedOrScaled)
        Recreate(true, nullptr);
}

void Collider2D::TakeQueryLayerAndDepth()
{
    GameObject& gameObject = GetGameObject();
    // Runs before the filter is computed in CreateFixtures, so new fixtures carry the current
    // layer and depth.
    m_QueryLayer = gameObject.GetLayer();
    const Transform* transform = gameObject.GetTransform();
    m_QueryDepth = transform != nullptr ? transform->GetPosition().z : 0.0f;
}

void Collider2D::OnLayersChanged()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        m_QueryLayer = gameObject->GetLayer();
    // Setting the filter words refilters the fixture's contacts too.
    StampQueryKeys();
}

FixtureQueryKey Collider2D::QueryKey(size_t fixtureCount) const
{
    // Takes the count as an argument because CreateFixtures needs the key before the list has
    // grown. Layer 5 with several fixtures is packed as group index 5 + 32 = 37; depth 1.0 has the
    // bits 0x3F800000, giving category 0 and mask 0x3F80.
    FixtureQueryKey key;
    key.layer = m_QueryLayer;
    key.depth = m_QueryDepth;
    key.severalShapes = fixtureCount > 1;
    return key;
}

void Collider2D::StampQueryKeys()
{
    const b2Filter filter = QueryKey(m_Fixtures.size()).ToFilter();
    for (b2Fixture* fixture : m_Fixtures)
        fixture->SetFilterData(filter);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    b2Body* body = m_Fixtures.front()->GetBody();
    // Only static bodies are ruled out, so a kinematic one still reports its rigidbody.
    if (body == nullptr || body->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

bool Collider2D::OverlapPoint(float x, float y)
{
    if (!IsActiveInHierarchy())
        return false;
    // TestPoint takes world coordinates and applies the body's transform itself. One hit is
    // enough; a collider without fixtures contains no point.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(x, y)))
            return true;
    return false;
}

void DeclareCollider2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    // ProduceNothing and the true flag register an abstract class: only derived colliders are
    // created.
    Object::AddClassRecord(ClassIDs::Collider2D, ClassIDs::Behaviour, "Collider2D", sizeof(Collider2D), &ProduceNothing,
                           true);
}
