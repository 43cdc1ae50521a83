/*
 * Runs one scene on top of a Bullet world and owns its actors, cloths, joints and materials.
 * Creating checks the request, reports an error and returns null on failure; releasing unlinks an
 * object before deleting it. simulate prepares joints and actors, chooses the solver settings,
 * steps Bullet and then the cloths, and leaves a result pending. The contact filters edit Bullet's
 * manifolds by collision group, trigger and material, and note trigger overlaps in m_Reports.
 * fetchResults later delivers those reports and the broken joints.
 */
#include "Platform/PhysicsKit/NxScene.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/KitDynamicsWorld.h"
#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxD6Joint.h"
#include "Platform/PhysicsKit/NxDistanceJoint.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxRevoluteJoint.h"
#include "Platform/PhysicsKit/NxUserNotify.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxWheelShape.h"

using namespace bullet_convert;

namespace {

constexpr uint32_t kJointSolverIterations = 10;

// The default surface of a new scene's material 0.
NxMaterialDesc DefaultMaterialDesc()
{
    NxMaterialDesc desc;
    desc.dynamicFriction = 0.5f;
    desc.staticFriction = 0.5f;
    return desc;
}

// Joins two surface values by the given mode; a mode not listed averages. For 0.5 and 0.4,
// multiply gives 0.2, max 0.5 and the average 0.45.
float Combine(float a, float b, int mode)
{
    switch (mode) {
    case NxCombineMin: return std::min(a, b);
    case NxCombineMultiply: return a * b;
    case NxCombineMax: return std::max(a, b);
    default: return (a + b) * 0.5f;
    }
}

}  // namespace

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc) : m_SDK(sdk), m_Desc(desc)
{
    // The configuration belongs to the SDK and is shared, so the scene only borrows it and must be
    // gone before the SDK drops it.
    btCollisionConfiguration& configuration = sdk.collisionConfiguration();
    m_Dispatcher = std::make_unique<KitCollisionDispatcher>(*this, &configuration);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world stores plain pointers to the dispatcher, broadphase and solver, so those three are
    // made first and stay owned by the scene.
    m_World = std::make_unique<KitDynamicsWorld>(*this, m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                 &configuration);
    m_World->setGravity(ToBullet(desc.gravity));
    // Every group starts out colliding with every other and with itself.
    std::fill(std::begin(m_GroupCollision), std::end(m_GroupCollision), 0xFFFFFFFFu);
    // Material 0 exists for the whole life of the scene: releaseMaterial refuses it, and
    // materialFor falls back on it.
    m_Materials.push_back(new NxMaterial(*this, 0, DefaultMaterialDesc()));
    // Zero mass makes this body immovable for Bullet. It has no shape and is not added to the
    // world here.
    m_WorldBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
}

NxScene::~NxScene()
{
    // Cloths and joints go before the actors they may refer to. Each release takes its object off
    // the list, which ends the loop, and taking from the back moves no other entries. The releases
    // of joints and actors still need m_World.
    while (!m_Cloths.empty())
        releaseCloth(*m_Cloths.back());
    while (!m_Joints.empty())
        releaseJoint(*m_Joints.back());
    while (!m_Actors.empty())
        releaseActor(*m_Actors.back());
    // Freed slots hold null, which delete accepts.
    for (NxMaterial* material : m_Materials)
        delete material;
    // The world is ended by hand while the dispatcher, broadphase and solver it points to still
    // exist.
    m_World.reset();
}

void NxScene::reportError(int code, const char* message, const char* file, int line) const
{
    m_SDK.reportError(code, message, file, line);
}

void NxScene::saveToDesc(NxSceneDesc& desc) const { desc = m_Desc; }

void NxScene::setGravity(const NxVec3& gravity)
{
    if (!gravity.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxScene::setGravity: the gravity is not finite", __FILE__, __LINE__);
        return;
    }
    // The stored copy is what saveToDesc returns and what stepCloths passes to the cloths;
    // Bullet's world keeps its own.
    m_Desc.gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
    // Bullet passes it on to awake bodies only; sleeping ones need it when they wake.
    for (NxActor* actor : m_Actors)
        if (actor->isDynamic() && !actor->readBodyFlag(NxBodyDisableGravity))
            actor->bullet().setGravity(ToBullet(gravity));
}

void NxScene::setTiming(float maxTimestep, uint32_t maxIter, int method)
{
    // A refused call changes none of the three values. Accepted ones are read by the next
    // simulate, since nothing is passed to Bullet here.
    if (!std::isfinite(maxTimestep) || maxTimestep <= 0.0f || maxIter < 1 ||
        (method != NxTimestepFixed && method != NxTimestepVariable)) {
        reportError(NxErrorInvalidParameter, "NxScene::setTiming: invalid timing", __FILE__, __LINE__);
        return;
    }
    m_Desc.maxTimestep = maxTimestep;
    m_Desc.maxIter = maxIter;
    m_Desc.timeStepMethod = method;
}

void NxScene::getTiming(float& maxTimestep, uint32_t& maxIter, int& method) const
{
    maxTimestep = m_Desc.maxTimestep;
    maxIter = m_Desc.maxIter;
    method = m_Desc.timeStepMethod;
}

// ---- actors -----------------------------------------------------------------

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (!desc.isValid()) {
        reportError(NxErrorInvalidParameter, "NxScene::createActor: the actor descriptor is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    auto* actor = new NxActor(*this, desc);
    // The body joins the world before the actor is listed.
    addBody(actor->bullet());
    // Counts actors whose group is not 0; actorGroupChanged and releaseActor keep the number
    // right, and fetchResults passes on whether it is above zero.
    if (actor->getGroup() != 0)
        ++m_ActorsInGroups;
    m_Actors.push_back(actor);
    return actor;
}

// Deletes the actor after unhooking it from reports, joints and cloths. An actor that is not on
// this scene's list is refused untouched, so a body is never taken out of a world it is not in.
void NxScene::releaseActor(NxActor& actor)
{
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it == m_Actors.end()) {
        reportError(NxErrorInvalidParameter, "NxScene::releaseActor: the actor is not in this scene", __FILE__,
                    __LINE__);
        return;
    }
    m_Actors.erase(it);
    if (actor.getGroup() != 0)
        --m_ActorsInGroups;
    // The reports, joints and cloths are told while the actor and its shapes are still alive,
    // because they are handed references to them.
    m_Reports.forgetActor(actor);
    for (NxJoint* joint : m_Joints)
        joint->detachActor(actor);
    for (NxCloth* cloth : m_Cloths)
        for (uint32_t s = 0; s < actor.getNbShapes(); ++s)
            cloth->shapeReleased(*actor.getShapes()[s]);
    // The body must leave the world before the actor is deleted, or Bullet would keep a dangling
    // pointer.
    removeBody(actor.bullet());
    delete &actor;
}

void NxScene::addBody(btRigidBody& body)
{
    const bool gravityOff = (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
    // A body without shapes touches nothing: with no broadphase group or mask
    // it never enters the pair cache, however many such bodies share a place.
    const btCollisionShape* shape = body.getCollisionShape();
    if (shape != nullptr && shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
        m_World->addRigidBody(&body, 0, 0);
    else
        m_World->addRigidBody(&body);
    // Bullet does not give the world's gravity to a body with this flag, so a value the body
    // carried from before is cleared here.
    if (gravityOff)
        body.setGravity(btVector3(0, 0, 0));
}

void NxScene::removeBody(btRigidBody& body) { m_World->removeRigidBody(&body); }

// Gives a body that is in the world a new shape, or refreshes its bounds after the present shape
// was changed in place. With the same shape pointer the pairs and their cached contacts are kept.
void NxScene::reshapeBody(btRigidBody& body, btCollisionShape* shape)
{
    if (shape != body.getCollisionShape()) {
        // The pairs' collision algorithms were made for the old shape.
        m_World->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                                                 m_World->getDispatcher());
        body.setCollisionShape(shape);
    }
    // Needed in both cases: the broadphase would otherwise go on pairing the body by its old
    // bounds.
    m_World->updateSingleAabb(&body);
}

// Counted afresh on each call by walking the actors, so there is no total to keep in step when
// shapes come and go.
uint32_t NxScene::getNbStaticShapes() const
{
    uint32_t count = 0;
    for (const NxActor* actor : m_Actors)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

uint32_t NxScene::getNbDynamicShapes() const
{
    uint32_t count = 0;
    for (const NxActor* actor : m_Actors)
        if (actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

// ---- materials ----------------------------------------------------------------

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!desc.isValid()) {
        reportError(NxErrorInvalidParameter, "NxScene::createMaterial: the material descriptor is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    // The search skips slot 0 and takes the first freed one, so indices stay small. With slots 0,
    // null, 2 the new material gets index 1; with no gap it gets the old size of the list.
    auto free = std::find(m_Materials.begin() + 1, m_Materials.end(), nullptr);
    const size_t index = static_cast<size_t>(free - m_Materials.begin());
    // The highest index handed out is 0xFFFE, so 0xFFFF never names a material.
    if (index > 0xFFFE) {
        reportError(NxErrorOutOfMemory, "NxScene::createMaterial: no material index is left", __FILE__, __LINE__);
        return nullptr;
    }
    auto* material = new NxMaterial(*this, static_cast<uint16_t>(index), desc);
    if (free == m_Materials.end())
        m_Materials.push_back(material);
    else
        *free = material;
    return material;
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const uint16_t index = material.getMaterialIndex();
    // The slot must hold this very material, which also refuses one from another scene that
    // happens to have the same index.
    if (index == 0 || index >= m_Materials.size() || m_Materials[index] != &material) {
        reportError(NxErrorInvalidOperation, "NxScene::releaseMaterial: the material cannot be released", __FILE__,
                    __LINE__);
        return;
    }
    // The slot is emptied, not erased, because the other materials are found by position. A shape
    // still carrying this index gets material 0 until createMaterial fills the slot again, and
    // then the new material.
    m_Materials[index] = nullptr;
    delete &material;
}

NxMaterial* NxScene::getMaterialFromIndex(uint16_t index) const
{
    // Null both for an index past the end and for a freed slot.
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

uint32_t NxScene::getNbMaterials() const
{
    // The list's size would count freed slots too.
    return static_cast<uint32_t>(std::count_if(m_Materials.begin(), m_Materials.end(),
                                               [](const NxMaterial* m) { return m != nullptr; }));
}

const NxMaterialDesc& NxScene::materialFor(uint16_t index) const
{
    const NxMaterial* material = getMaterialFromIndex(index);
    // An index without a material falls back on material 0, so contact filtering always has a
    // surface to work with.
    return (material != nullptr ? material : m_Materials.front())->desc();
}

// ---- collision rules ------------------------------------------------------------

void NxScene::setGroupCollisionFlag(uint16_t a, uint16_t b, bool collide)
{
    // Each group's row is one 32-bit word, so a larger number has no bit.
    if (a >= 32 || b >= 32) {
        reportError(NxErrorInvalidParameter, "NxScene::setGroupCollisionFlag: groups are 0 to 31", __FILE__,
                    __LINE__);
        return;
    }
    // Both rows are written, so the answer does not depend on which body Bullet puts first. For
    // groups 1 and 3, bit 3 of row 1 and bit 1 of row 3 change together.
    if (collide) {
        m_GroupCollision[a] |= 1u << b;
        m_GroupCollision[b] |= 1u << a;
    } else {
        m_GroupCollision[a] &= ~(1u << b);
        m_GroupCollision[b] &= ~(1u << a);
    }
}

void NxScene::setActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags)
{
    // The key is the ordered pair, so (5, 2) and (2, 5) share one entry.
    m_ActorGroupPairFlags[{std::min(a, b), std::max(a, b)}] = flags;
    // Small group numbers are mirrored in a table, in both orders, to spare the map search.
    // getActorGroupPairFlags reads only the table for them, so the two must be written together.
    if (a < kPairFlagTableSize && b < kPairFlagTableSize)
        m_PairFlagTable[a][b] = m_PairFlagTable[b][a] = flags;
}

uint32_t NxScene::getActorGroupPairFlags(uint16_t a, uint16_t b) const
{
    if (a < kPairFlagTableSize && b < kPairFlagTableSize)
        return m_PairFlagTable[a][b];
    // Pairs that were never set have flags 0.
    auto it = m_ActorGroupPairFlags.find({std::min(a, b), std::max(a, b)});
    return it == m_ActorGroupPairFlags.end() ? 0 : it->second;
}

void NxScene::actorGroupChanged(uint16_t from, uint16_t to)
{
    // Going from 0 to 3 adds one actor, from 3 to 0 takes one away, and from 3 to 5 leaves the
    // count as it was.
    if (from != 0)
        --m_ActorsInGroups;
    if (to != 0)
        ++m_ActorsInGroups;
}

// True as soon as one solid shape of each actor belongs to groups that collide. Triggers are
// passed over because they never push, so an actor made only of triggers responds to nothing.
bool NxScene::actorsRespond(const NxActor& a, const NxActor& b) const
{
    for (uint32_t i = 0; i < a.getNbShapes(); ++i) {
        const NxShape& first = *a.getShapes()[i];
        if (first.isTrigger())
            continue;
        for (uint32_t j = 0; j < b.getNbShapes(); ++j) {
            const NxShape& second = *b.getShapes()[j];
            if (!second.isTrigger() && getGroupCollisionFlag(first.getGroup(), second.getGroup()))
                return true;
        }
    }
    return false;
}

void NxScene::filterContacts()
{
    // Bullet's solver reads the points and combined values left here, so this has to run after
    // collision detection and before solving. Each manifold takes the cheapest of three routes its
    // two bodies allow.
    const int count = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        // A manifold's bodies and point count sit at its end, past the points.
        if (m + 4 < count)
            __builtin_prefetch(reinterpret_cast<const char*>(m_Dispatcher->getManifoldByIndexInternal(m + 4)) +
                               sizeof(btPersistentManifold) - 64);
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        // Most pairs whose bounds overlap do not touch.
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* bodyA = manifold->getBody0();
        const btCollisionObject* bodyB = manifold->getBody1();
        // Two solid shapes, each its actor's only one: the bodies carry the
        // groups and materials, and the actors and shapes stay untouched.
        if (bodyA->getUserIndex3() >= 0 && bodyB->getUserIndex3() >= 0) {
            // User index 2 carries the collision group and user index 3 the material; a negative
            // index 3 sends the pair down the slower routes.
            filterContactsOfSolids(*manifold, *bodyA, *bodyB);
            continue;
        }
        const auto* actorA = static_cast<const NxActor*>(bodyA->getUserPointer());
        const auto* actorB = static_cast<const NxActor*>(bodyB->getUserPointer());
        // With one shape on each side, all points share one verdict. Otherwise each point has to
        // be matched to its own pair of shapes.
        if (actorA->hasSingleShapeLayout() && actorB->hasSingleShapeLayout())
            filterContactsOfShapePair(*manifold, actorA->shapeForChild(0), actorB->shapeForChild(0));
        else
            filterContactsOfCompounds(*manifold, *actorA, *actorB);
    }
}

void NxScene::filterContactsOfSolids(btPersistentManifold& manifold, const btCollisionObject& a,
                                     const btCollisionObject& b)
{
    if (!getGroupCollisionFlag(static_cast<uint16_t>(a.getUserIndex2()), static_cast<uint16_t>(b.getUserIndex2()))) {
        // An emptied manifold gives the solver nothing to push with, although the overlapping pair
        // itself remains.
        manifold.clearManifold();
        return;
    }
    float friction = 0.0f, restitution = 0.0f;
    combineMaterials(static_cast<uint16_t>(a.getUserIndex3()), static_cast<uint16_t>(b.getUserIndex3()), friction,
                     restitution);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        btManifoldPoint& point = manifold.getContactPoint(p);
        point.m_combinedFriction = friction;
        point.m_combinedRestitution = restitution;
    }
}

// Every point of the manifold joins the same two shapes: the verdict and the
// combined material values are worked out once.
void NxScene::filterContactsOfShapePair(btPersistentManifold& manifold, const NxShape* a, const NxShape* b)
{
    // The group test comes before the trigger test, so a trigger does not notice shapes whose
    // group it does not collide with.
    if (a == nullptr || b == nullptr || !getGroupCollisionFlag(a->getGroup(), b->getGroup())) {
        manifold.clearManifold();
        return;
    }
    if (a->isTrigger() || b->isTrigger()) {
        // The points are gone after this call, so no surface values are needed.
        noteTriggerPoints(manifold, *a, *b);
        return;
    }
    float friction = 0.0f, restitution = 0.0f;
    combineMaterials(*a, *b, friction, restitution);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        btManifoldPoint& point = manifold.getContactPoint(p);
        point.m_combinedFriction = friction;
        point.m_combinedRestitution = restitution;
    }
}

void NxScene::filterContactsOfCompounds(btPersistentManifold& manifold, const NxActor& actorA, const NxActor& actorB)
{
    // Runs from the last point down because Bullet fills a removed slot with the last point. Of
    // four points, removing number 1 moves number 3 there, which has already been handled;
    // counting upwards would skip it.
    for (int p = manifold.getNumContacts() - 1; p >= 0; --p) {
        btManifoldPoint& point = manifold.getContactPoint(p);
        // Child index 0 belongs to the manifold's first body and index 1 to its second, matching
        // the order of actorA and actorB.
        const NxShape* a = actorA.shapeForChild(point.m_index0);
        const NxShape* b = actorB.shapeForChild(point.m_index1);
        if (a == nullptr || b == nullptr || !getGroupCollisionFlag(a->getGroup(), b->getGroup())) {
            manifold.removeContactPoint(p);
            continue;
        }
        if (a->isTrigger() || b->isTrigger()) {
            // A trigger never pushes: it only notes what overlaps it.
            if (point.getDistance() <= 0.0f)
                m_Reports.noteTriggerOverlap(const_cast<NxShape&>(a->isTrigger() ? *a : *b),
                                             const_cast<NxShape&>(a->isTrigger() ? *b : *a));
            manifold.removeContactPoint(p);
            continue;
        }
        // Worked out per point, since neighbouring points may lie on shapes with different
        // materials.
        combineMaterials(*a, *b, point.m_combinedFriction, point.m_combinedRestitution);
    }
}

// A trigger never pushes: its points are dropped, and an overlap is noted
// when one of them reaches into the other shape.
void NxScene::noteTriggerPoints(btPersistentManifold& manifold, const NxShape& a, const NxShape& b)
{
    // When both shapes are triggers, a counts as the trigger and b as the other shape.
    const NxShape& trigger = a.isTrigger() ? a : b;
    const NxShape& other = a.isTrigger() ? b : a;
    // Bullet also keeps points that are still slightly apart, with a positive distance; these are
    // no overlap. One touching point is enough, so the search stops there.
    for (int p = 0; p < manifold.getNumContacts(); ++p)
        if (manifold.getContactPoint(p).getDistance() <= 0.0f) {
            m_Reports.noteTriggerOverlap(const_cast<NxShape&>(trigger), const_cast<NxShape&>(other));
            break;
        }
    manifold.clearManifold();
}

void NxScene::combineMaterials(const NxShape& a, const NxShape& b, float& friction, float& restitution) const
{
    combineMaterials(a.getMaterial(), b.getMaterial(), friction, restitution);
}

void NxScene::combineMaterials(uint16_t a, uint16_t b, float& friction, float& restitution) const
{
    const NxMaterialDesc& ma = materialFor(a);
    const NxMaterialDesc& mb = materialFor(b);
    // When the two materials ask for different modes, the numerically larger mode wins, so the
    // result is the same in either order. The friction comes from the dynamic values alone; the
    // static one plays no part here.
    friction = Combine(ma.dynamicFriction, mb.dynamicFriction, std::max(ma.frictionCombineMode, mb.frictionCombineMode));
    restitution =
        Combine(ma.restitution, mb.restitution, std::max(ma.restitutionCombineMode, mb.restitutionCombineMode));
}

// ---- wheels -----------------------------------------------------------------------

void NxScene::removeWheel(NxWheelShape& wheel) { std::erase(m_Wheels, &wheel); }

void NxScene::stepWheels(float dt)
{
    if (m_Wheels.empty())
        return;
    // The rays see the poses set since the last step.
    m_World->updateAabbs();
    // All wheels finish suspend before the first one rolls; joining the loops would let a wheel
    // roll while others still waited for their suspension.
    for (NxWheelShape* wheel : m_Wheels)
        wheel->suspend(*m_World, dt);
    for (NxWheelShape* wheel : m_Wheels)
        wheel->roll(dt);
}

// Tells every wheel of the scene to let go of a contact with this shape.
void NxScene::forgetWheelContacts(const NxShape& shape)
{
    for (NxWheelShape* wheel : m_Wheels)
        wheel->forgetContact(shape);
}

// ---- joints -------------------------------------------------------------------

namespace {

// The joint of the descriptor's kind, or null when the descriptor is invalid.
NxJoint* MakeJoint(NxScene& scene, const NxJointDesc& desc)
{
    // The type word decides the cast, so it must match the real descriptor. isValid is called on
    // the concrete type so that the checks of that kind apply; an unknown type ends as null, which
    // createJoint reports as invalid.
    switch (desc.getType()) {
    case NxJointTypeD6: {
        const auto& d6 = static_cast<const NxD6JointDesc&>(desc);
        return d6.isValid() ? new NxD6Joint(scene, d6) : nullptr;
    }
    case NxJointTypeRevolute: {
        const auto& revolute = static_cast<const NxRevoluteJointDesc&>(desc);
        return revolute.isValid() ? new NxRevoluteJoint(scene, revolute) : nullptr;
    }
    case NxJointTypeDistance: {
        const auto& distance = static_cast<const NxDistanceJointDesc&>(desc);
        return distance.isValid() ? new NxDistanceJoint(scene, distance) : nullptr;
    }
    }
    return nullptr;
}

}  // namespace

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    // Checked before anything is built, as a constraint cannot join bodies from different worlds.
    // A null entry passes this test.
    for (const NxActor* actor : desc.actor) {
        if (actor != nullptr && &actor->getScene() != this) {
            reportError(NxErrorInvalidParameter, "NxScene::createJoint: an actor is not in this scene", __FILE__,
                        __LINE__);
            return nullptr;
        }
    }
    NxJoint* joint = MakeJoint(*this, desc);
    if (joint == nullptr) {
        reportError(NxErrorInvalidParameter, "NxScene::createJoint: the joint descriptor is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    joint->userData = desc.userData;
    m_Joints.push_back(joint);
    return joint;
}

void NxScene::releaseJoint(NxJoint& joint)
{
    // Looked up by address first, so a joint that is not listed is never touched.
    auto it = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (it == m_Joints.end()) {
        reportError(NxErrorInvalidParameter, "NxScene::releaseJoint: the joint is not in this scene", __FILE__,
                    __LINE__);
        return;
    }
    m_Joints.erase(it);
    // A joint that broke but is not announced yet would otherwise leave a dead pointer for
    // fetchResults.
    std::erase(m_BrokenJoints, &joint);
    // The constraint leaves the world while the joint is still whole.
    joint.removeConstraint();
    delete &joint;
}

void NxScene::addConstraint(btTypedConstraint& constraint, bool disableCollision)
{
    m_World->addConstraint(&constraint, disableCollision);
}

void NxScene::removeConstraint(btTypedConstraint& constraint) { m_World->removeConstraint(&constraint); }

void NxScene::checkJointBreaks(float dt)
{
    // Breaks are only collected here. Announcing them at once could let the notify object release
    // a joint and change m_Joints under this loop.
    for (NxJoint* joint : m_Joints)
        if (joint->checkBreak(dt))
            m_BrokenJoints.push_back(joint);
}

// ---- the step -----------------------------------------------------------------

void NxScene::simulate(float elapsedTime)
{
    // Zero is allowed and runs collision detection without moving bodies. Variable timing takes
    // the whole time as one step. Fixed timing lets Bullet take up to maxIter steps of maxTimestep
    // and carry the rest over: with 0.02 and 4, a call of 0.05 takes two steps and keeps 0.01 for
    // later.
    if (!std::isfinite(elapsedTime) || elapsedTime < 0.0f) {
        reportError(NxErrorInvalidParameter, "NxScene::simulate: the time must be finite and not negative", __FILE__,
                    __LINE__);
        return;
    }
    // The SDK keeps squared sleep speeds; the bodies take speeds.
    const float sleepLinear = std::sqrt(m_SDK.getParameter(NxDefaultSleepLinearVelocitySq));
    // The defaults 0.0225 and 0.0196 become 0.15 and 0.14.
    const float sleepAngular = std::sqrt(m_SDK.getParameter(NxDefaultSleepAngularVelocitySq));
    const float maxAngular = m_SDK.getParameter(NxMaxAngularVelocity);
    // Kept for fetchResults, which passes it to the reports.
    m_StepTime = elapsedTime;
    m_Reports.beginStep();
    for (NxJoint* joint : m_Joints)
        joint->followMassFrames();
    // Bullet has one iteration count for the whole world, so the most demanding awake dynamic
    // actor sets it. Awake actors asking for 4 and 8 give 8, which joints raise to 10; sleeping
    // actors do not count.
    uint32_t iterations = 1;
    const size_t actorCount = m_Actors.size();
    for (size_t i = 0; i < actorCount; ++i) {
        // Actors and their bodies lie apart in memory: each is asked for a
        // few actors ahead, the body once its actor has arrived.
        if (i + 4 < actorCount)
            __builtin_prefetch(m_Actors[i + 4]);
        if (i + 2 < actorCount)
            m_Actors[i + 2]->prefetchBody();
        NxActor* actor = m_Actors[i];
        actor->beforeStep(elapsedTime, sleepLinear, sleepAngular, maxAngular);
        if (actor->isDynamic() && !actor->isSleeping())
            iterations = std::max(iterations, actor->getSolverIterationCount());
    }
    // Bullet's joints hold within a millimetre from its own default of 10
    // iterations on; a scene with joints solves at least that many.
    if (!m_Joints.empty())
        iterations = std::max(iterations, kJointSolverIterations);
    btContactSolverInfo& solver = m_World->getSolverInfo();
    solver.m_numIterations = static_cast<int>(iterations);
    // The parameter is a negated speed: the default of -2 becomes 2, the approach speed under
    // which Bullet leaves out the bounce.
    solver.m_restitutionVelocityThreshold = -m_SDK.getParameter(NxBounceThreshold);
    // A scene of cloths alone leaves Bullet's world (and the collision pools
    // the SDK's scenes share) untouched, so such scenes step in parallel.
    if (m_Actors.empty())
        ;
    else if (elapsedTime == 0.0f)
        m_World->performDiscreteCollisionDetection();
    else if (m_Desc.timeStepMethod == NxTimestepVariable)
        m_World->stepSimulation(elapsedTime, 0);
    else
        m_World->stepSimulation(elapsedTime, static_cast<int>(m_Desc.maxIter), m_Desc.maxTimestep);
    // Cloths come after Bullet's step, so they meet the bodies where that step left them.
    stepCloths(elapsedTime);
    // Opens the way for one successful fetchResults. A second simulate before it does not queue
    // another result.
    m_ResultsPending = true;
    // The release order lets a thread that reads true with acquire order also see the poses
    // written by this step.
    m_BoundsStale.store(true, std::memory_order_release);
}

void NxScene::stepCloths(float elapsedTime)
{
    if (m_Cloths.empty())
        return;
    // As many substeps as the scene's timing would take, at least one.
    uint32_t substeps = 1;
    // Rounded up, so no time is carried over as in Bullet's fixed steps: 0.05 at 0.02 gives 3. The
    // small subtraction keeps a quotient like 2.00001, a rounding error, from costing a third
    // substep. Zero time gives 0, which the clamp raises to 1.
    if (m_Desc.maxTimestep > 0.0f)
        substeps = static_cast<uint32_t>(std::ceil(elapsedTime / m_Desc.maxTimestep - 1e-4f));
    // The inner maximum keeps the upper bound from falling below the lower one when maxIter is 0,
    // a case std::clamp does not allow.
    substeps = std::clamp<uint32_t>(substeps, 1, std::max<uint32_t>(1, m_Desc.maxIter));
    for (NxCloth* cloth : m_Cloths)
        cloth->step(elapsedTime, substeps, m_Desc.gravity);
}

NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    // All refusals go through here and so report the same line; the message tells them apart.
    auto refuse = [&](const char* message) -> NxCloth* {
        reportError(NxErrorInvalidParameter, message, __FILE__, __LINE__);
        return nullptr;
    };
    NxClothMesh* mesh = desc.clothMesh;
    if (mesh == nullptr)
        return refuse("NxScene::createCloth: the descriptor has no cloth mesh");
    if ((desc.flags & NxClothTearable) && !(mesh->getFlags() & NxClothMeshTearable))
        return refuse("NxScene::createCloth: a tearable cloth needs a mesh cooked tearable");
    const NxMeshData& data = desc.meshData;
    // Only buffers that were supplied are measured. Positions and normals share maxVertices, and a
    // triangle takes three indices, so 100 triangles need room for 300.
    if ((data.verticesPosBegin != nullptr && data.maxVertices < mesh->getNbVertices()) ||
        (data.verticesNormalBegin != nullptr && data.maxVertices < mesh->getNbVertices()) ||
        (data.indicesBegin != nullptr && data.maxIndices < 3 * mesh->getNbTriangles()) ||
        (data.parentIndicesBegin != nullptr && data.maxParentIndices < mesh->getNbVertices()))
        return refuse("NxScene::createCloth: the receive buffers are smaller than the mesh");
    // The negated comparisons also refuse NaN. A thickness of 0 passes, a density of 0 does not.
    if (!desc.globalPose.isFinite() || !(desc.thickness >= 0.0f) || !(desc.density > 0.0f) ||
        !desc.externalAcceleration.isFinite())
        return refuse("NxScene::createCloth: invalid cloth descriptor");
    NxCloth* cloth = new NxCloth(*this, desc);
    m_Cloths.push_back(cloth);
    return cloth;
}

void NxScene::releaseCloth(NxCloth& cloth)
{
    auto it = std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    if (it == m_Cloths.end()) {
        reportError(NxErrorInvalidParameter, "NxScene::releaseCloth: the cloth is not this scene's", __FILE__,
                    __LINE__);
        return;
    }
    // Off the list before the delete, so no later step or shapeReleased call reaches it.
    m_Cloths.erase(it);
    delete &cloth;
}

// Makes the reports and cloths drop a shape that is going away; it has to be called while the
// shape still exists.
void NxScene::shapeReleased(const NxShape& shape)
{
    m_Reports.forgetShape(shape);
    for (NxCloth* cloth : m_Cloths)
        cloth->shapeReleased(shape);
}

bool NxScene::fetchResults(int status, bool /*block*/)
{
    // The block argument has no effect, because simulate finishes its work before it returns.
    // False means an unknown status or nothing new to fetch.
    if (status != NxRigidBodyFinished || !m_ResultsPending)
        return false;
    // Cleared before user code runs, so a callback that calls fetchResults again gets false and
    // the reports are not given twice.
    m_ResultsPending = false;
    m_Reports.report(*this, *m_Dispatcher, m_StepTime, m_TriggerReport, m_ContactReport, m_ActorsInGroups != 0);
    // Joints are announced after the contact and trigger reports, since the answer may release
    // them.
    announceBrokenJoints();
    return true;
}

void NxScene::announceBrokenJoints()
{
    std::vector<NxJoint*> broken;
    // The list is taken over first: releaseJoint erases from m_BrokenJoints, which would upset a
    // loop running over that list itself.
    broken.swap(m_BrokenJoints);
    for (NxJoint* joint : broken) {
        // An earlier answer may have released it (the notify object may release joints itself).
        if (std::find(m_Joints.begin(), m_Joints.end(), joint) == m_Joints.end())
            continue;
        // A true answer asks for the joint to be released. On false, or without a notify object,
        // it stays in the scene and leaves the list of breaks waiting to be announced.
        if (m_Notify != nullptr && m_Notify->onJointBreak(joint->getBreakingImpulse(), *joint))
            releaseJoint(*joint);
    }
}
