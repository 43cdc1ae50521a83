/*
 * Wraps one Bullet rigid body as an actor that has its own frame, shapes, mass data and flags. The
 * body's transform is the centre-of-mass frame, so poses are converted through m_MassLocalPose on
 * the way in and out. Changes to shapes or the mass frame pass through shapeLayoutChanged, which
 * rebuilds what Bullet collides with. Forces and kinematic targets are only stored when set;
 * beforeStep applies them, together with damping and the spin limit, and must run before the world
 * steps.
 */
#include "Platform/PhysicsKit/NxActor.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxCCDSkeleton.h"
#include "Platform/PhysicsKit/NxScene.h"

using namespace bullet_convert;

namespace {

// A set flag gives 0 and a clear one 1, so freezing y alone gives (1, 0, 1). Motion multiplied by
// that loses its y part.
btVector3 FreedomOf(uint32_t flags, uint32_t xFlag, uint32_t yFlag, uint32_t zFlag)
{
    return {(flags & xFlag) ? 0.0f : 1.0f, (flags & yFlag) ? 0.0f : 1.0f, (flags & zFlag) ? 0.0f : 1.0f};
}

// The finiteness test also refuses NaN and infinity; zero is accepted.
bool IsValidAmount(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

NxActor::NxActor(NxScene& scene, const NxActorDesc& desc)
    : userData(desc.userData), m_Scene(scene), m_Dynamic(desc.body != nullptr), m_Group(desc.group),
      m_DominanceGroup(desc.dominanceGroup), m_Flags(desc.flags), m_ContactReportFlags(desc.contactReportFlags),
      m_Name(desc.name)
{
    if (const NxBodyDesc* body = desc.body) {
        m_MassLocalPose = body->massLocalPose;
        m_MassPoseIsIdentity = m_MassLocalPose.isIdentity();
        m_Inertia = body->massSpaceInertia;
        m_Mass = body->mass;
        m_BodyFlags = body->flags;
        m_LinearDamping = body->linearDamping;
        m_AngularDamping = body->angularDamping;
        m_MaxAngularVelocity = body->maxAngularVelocity;
        m_SleepLinearVelocity = body->sleepLinearVelocity;
        m_SleepAngularVelocity = body->sleepAngularVelocity;
        m_SolverIterations = body->solverIterationCount;
        m_CCDMotionThreshold = body->CCDMotionThreshold;
        m_SleepEnergyThreshold = body->sleepEnergyThreshold;
        m_SleepDamping = body->sleepDamping;
        m_ContactReportThreshold = body->contactReportThreshold;
    }
    // The body starts massless and without a shape because shapeLayoutChanged and
    // applyMassProperties, called below, write to an existing body. It is not in a world yet, so
    // neither call touches the scene's body lists.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    info.m_friction = 0.0f;
    info.m_restitution = 0.0f;
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setUserPointer(this);
    // With the actor at x = 10 and a mass frame offset of 2 along x, unrotated, the body's
    // transform sits at x = 12.
    const btTransform centre = ToBullet(desc.globalPose) * ToBullet(m_MassLocalPose);
    m_Body->setWorldTransform(centre);
    m_Body->setInterpolationWorldTransform(centre);

    for (const NxShapeDesc* shape : desc.shapes)
        m_Shapes.push_back(NxShape::create(*this, *shape));
    shapeLayoutChanged();
    // A descriptor mass of zero or less asks for the mass to be worked out from the shapes and the
    // density, so the shapes must exist by now.
    if (m_Dynamic && desc.body->mass <= 0.0f)
        updateMassFromShapes(desc.density, 0.0f);
    applyMassProperties();
    if (m_Dynamic) {
        applyBodyFlags();
        m_Body->setLinearVelocity(ToBullet(desc.body->linearVelocity));
        m_Body->setAngularVelocity(ToBullet(desc.body->angularVelocity));
        // This comes last because putToSleep() clears the velocities set just above: a body with a
        // zero counter starts at rest whatever velocities its descriptor names.
        if (desc.body->wakeUpCounter > 0.0f)
            wakeUp(desc.body->wakeUpCounter);
        else
            putToSleep();
    }
}

NxActor::~NxActor()
{
    // The actor owns its shapes through plain pointers. The body is not taken out of the world
    // here, so that belongs before destruction.
    for (NxShape* shape : m_Shapes)
        delete shape;
}

void NxActor::reportError(int code, const char* message, const char* file, int line) const
{
    m_Scene.reportError(code, message, file, line);
}

bool NxActor::checkBody(const char* operation) const
{
    // Kinematic actors pass this check since they also have a body descriptor; checkMovable() is
    // the stricter test that refuses them too.
    if (m_Dynamic)
        return true;
    char message[160];
    std::snprintf(message, sizeof(message), "NxActor::%s: the actor is static", operation);
    reportError(NxErrorInvalidOperation, message, __FILE__, __LINE__);
    return false;
}

bool NxActor::checkMovable(const char* operation) const
{
    if (!checkBody(operation))
        return false;
    if (!isKinematic())
        return true;
    char message[160];
    std::snprintf(message, sizeof(message), "NxActor::%s: the actor is kinematic", operation);
    reportError(NxErrorInvalidOperation, message, __FILE__, __LINE__);
    return false;
}

// ---- shapes -----------------------------------------------------------------

NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    if (!desc.isValid()) {
        reportError(NxErrorInvalidParameter, "NxActor::createShape: the shape descriptor is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    NxShape* shape = NxShape::create(*this, desc);
    // The shape must be in the list before the layout is rebuilt. Mass and inertia stay as they
    // were; updateMassFromShapes() is the call that makes them follow the shapes.
    m_Shapes.push_back(shape);
    shapeLayoutChanged();
    return shape;
}

void NxActor::releaseShape(NxShape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end()) {
        reportError(NxErrorInvalidParameter, "NxActor::releaseShape: the shape belongs to another actor", __FILE__,
                    __LINE__);
        return;
    }
    // Erased first so that the rebuilt layout leaves the shape out, while the object itself lives
    // on until the scene and the body have dropped it.
    m_Shapes.erase(it);
    m_Scene.shapeReleased(shape);
    shapeLayoutChanged();  // the body lets go of the Bullet shape before it goes
    delete &shape;
}

void NxActor::setGroup(uint16_t group)
{
    // The scene is given both the old and the new group, so this runs before m_Group is
    // overwritten.
    m_Scene.actorGroupChanged(m_Group, group);
    m_Group = group;
}

NxShape* NxActor::shapeForChild(int childIndex) const
{
    if (m_Shapes.empty())
        return nullptr;
    if (!m_UsesCompound)
        return m_Shapes.front();
    // Compound children are added in the order of m_Shapes, so Bullet's child index is also the
    // index here. Without a compound the index is ignored.
    return childIndex >= 0 && childIndex < static_cast<int>(m_Shapes.size()) ? m_Shapes[childIndex] : nullptr;
}

void NxActor::shapeLayoutChanged()
{
    // Picks one of three layouts: the shape's own Bullet shape, an empty shape, or a compound. It
    // has to run after a change to the shape list or the mass frame, since both decide the layout
    // and the child poses.
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCollisionShape> layout;
    m_UsesCompound = false;
    // A shape can be used directly only when its frame, the actor's frame and the mass frame
    // coincide, because Bullet places a collision shape at the body's transform.
    if (m_Shapes.size() == 1 && m_Shapes.front()->localPoseIsIdentity() && m_MassPoseIsIdentity) {
        shape = m_Shapes.front()->bulletShape();
    } else if (m_Shapes.empty()) {
        layout = std::make_unique<btEmptyShape>();
    } else {
        // The first argument turns on Bullet's bounding-volume tree over the children, here from
        // nine shapes up.
        auto compound = std::make_unique<btCompoundShape>(m_Shapes.size() > 8, static_cast<int>(m_Shapes.size()));
        // Children are placed relative to the centre of mass: with that at x = 2 and a shape at x
        // = 5, the child sits at x = 3.
        const btTransform fromCentre = ToBullet(m_MassLocalPose).inverse();
        for (NxShape* child : m_Shapes)
            compound->addChildShape(fromCentre * ToBullet(child->getLocalPose()), child->bulletShape());
        layout = std::move(compound);
        m_UsesCompound = true;
    }
    if (layout)
        shape = layout.get();
    // Bullet gives a body a broad-phase handle while it is in a world. Changing between an empty
    // and a solid shape takes the remove-and-add path below.
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    const btCollisionShape* old = m_Body->getCollisionShape();
    const bool wasEmpty = old == nullptr || old->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
    if (inWorld && wasEmpty == (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)) {
        // The body keeps its place in Bullet's lists, and with it the order
        // in which it is stepped; only its pairs and bounds are renewed.
        m_Scene.reshapeBody(*m_Body, shape);
        // Assigning m_Layout destroys the previous compound or empty shape, so the body must
        // already point at the new one.
        m_Layout = std::move(layout);
    } else {
        if (inWorld)
            m_Scene.removeBody(*m_Body);
        m_Body->setCollisionShape(shape);
        m_Layout = std::move(layout);
        if (inWorld)
            m_Scene.addBody(*m_Body);
    }
    // Both results depend on the shape list, and the first also on m_UsesCompound, so they are
    // renewed after the layout is settled.
    refreshResponseKey();
    updateContinuousCollision();
}

void NxActor::refreshResponseKey()
{
    // KitCollisionDispatcher::needsResponse reads this key. One solid shape in group 3 gives key
    // 3, which is checked by group flags alone; a lone trigger or no shape gives kNoResponse;
    // several shapes give kMixedResponse, which sends the question to the scene.
    int key = kMixedResponse;
    if (m_Shapes.empty())
        key = kNoResponse;
    else if (m_Shapes.size() == 1)
        key = m_Shapes.front()->isTrigger() ? kNoResponse : m_Shapes.front()->getGroup();
    m_Body->setUserIndex2(key);
    // The material is stored only when a single solid shape is used directly; a compound, even of
    // one child, gets kMixedResponse.
    m_Body->setUserIndex3(key >= 0 && !m_UsesCompound ? m_Shapes.front()->getMaterial() : kMixedResponse);
}

void NxActor::updateContinuousCollision()
{
    // The largest skeleton radius among the shapes serves the whole body, as Bullet sweeps one
    // sphere per body.
    float radius = 0.0f;
    for (const NxShape* shape : m_Shapes)
        if (const NxCCDSkeleton* skeleton = shape->getCCDSkeleton())
            radius = std::max(radius, skeleton->radius());
    // A zero motion threshold switches Bullet's continuous collision off for the body, so static
    // actors and those without a skeleton are never swept.
    if (!m_Dynamic || radius <= 0.0f) {
        m_Body->setCcdSweptSphereRadius(0.0f);
        m_Body->setCcdMotionThreshold(0.0f);
        return;
    }
    m_Body->setCcdSweptSphereRadius(radius);
    // Without a threshold of its own, the body is swept once it moves farther than the sphere's
    // radius in a step.
    m_Body->setCcdMotionThreshold(m_CCDMotionThreshold > 0.0f ? m_CCDMotionThreshold : radius);
}

// ---- pose -------------------------------------------------------------------

NxMat34 NxActor::getGlobalPose() const
{
    // Most bodies keep their centre of mass and principal axes on the actor's frame.
    if (m_MassPoseIsIdentity)
        return FromBullet(m_Body->getWorldTransform());
    // The body's transform is actor * mass frame, so multiplying by the inverse mass frame
    // recovers the actor's pose.
    return FromBullet(m_Body->getWorldTransform() * ToBullet(m_MassLocalPose).inverse());
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    if (!pose.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxActor::setGlobalPose: the pose is not finite", __FILE__, __LINE__);
        return;
    }
    const btTransform centre = ToBullet(pose) * ToBullet(m_MassLocalPose);
    m_Body->setWorldTransform(centre);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms.
    // Setting both makes the jump a teleport with no speed.
    m_Body->setInterpolationWorldTransform(centre);
    // A target left over from moveGlobalPose() would otherwise pull the actor away again at the
    // next beforeStep().
    m_KinematicTarget.reset();
    m_Scene.actorMoved(*this);
}

void NxActor::setGlobalPosition(const NxVec3& position)
{
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = getGlobalPose();
    pose.M = orientation;
    setGlobalPose(pose);
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    btQuaternion q;
    if (m_MassPoseIsIdentity)
        m_Body->getWorldTransform().getBasis().getRotation(q);
    else
        ToBullet(getGlobalPose().M).getRotation(q);
    return FromBullet(q);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& orientation)
{
    if (!orientation.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxActor::setGlobalOrientationQuat: the rotation is not finite",
                    __FILE__, __LINE__);
        return;
    }
    setGlobalOrientation(FromBullet(btMatrix3x3(ToBullet(orientation))));
}

void NxActor::moveGlobalPose(const NxMat34& pose)
{
    if (!checkBody("moveGlobalPose"))
        return;
    if (!isKinematic()) {
        reportError(NxErrorInvalidOperation, "NxActor::moveGlobalPose: the actor is not kinematic", __FILE__,
                    __LINE__);
        return;
    }
    if (!pose.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxActor::moveGlobalPose: the pose is not finite", __FILE__, __LINE__);
        return;
    }
    // Nothing moves yet: beforeStep() applies the target, and a later call before then replaces
    // it.
    m_KinematicTarget = pose;
}

void NxActor::moveGlobalPosition(const NxVec3& position)
{
    // Starting from a pending target lets a position move and a rotation move made before the same
    // step combine instead of the second undoing the first.
    NxMat34 pose = m_KinematicTarget.value_or(getGlobalPose());
    pose.t = position;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& orientation)
{
    NxMat34 pose = m_KinematicTarget.value_or(getGlobalPose());
    pose.M = FromBullet(btMatrix3x3(ToBullet(orientation)));
    moveGlobalPose(pose);
}

// ---- body flags and mass ----------------------------------------------------

void NxActor::setBodyFlags(uint32_t flags)
{
    if (!checkBody("raiseBodyFlag"))
        return;
    // XOR leaves the bits that differ between the old and new sets; only a flip of the kinematic
    // bit needs the body taken out and put back.
    const bool kinematicChanged = ((flags ^ m_BodyFlags) & NxBodyKinematic) != 0;
    m_BodyFlags = flags;
    if (kinematicChanged) {
        // Bullet keeps static and kinematic bodies apart from moving ones.
        const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
        if (inWorld)
            m_Scene.removeBody(*m_Body);
        // Changes the body's static and kinematic flags, so it has to fall between removal and
        // re-adding, when Bullet sorts the body by them.
        applyMassProperties();
        m_KinematicTarget.reset();
        // The speed Bullet gave the last kinematic move is not the body's own.
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        if (inWorld)
            m_Scene.addBody(*m_Body);
        m_Body->activate(true);
    }
    applyBodyFlags();
}

void NxActor::applyBodyFlags()
{
    // Bullet's setGravity() takes an acceleration and turns it into a force with the current mass,
    // so applyMassProperties() must have run first. BT_DISABLE_WORLD_GRAVITY keeps the world from
    // giving the body its own gravity when it is added.
    int bulletFlags = m_Body->getFlags();
    if (m_BodyFlags & NxBodyDisableGravity) {
        m_Body->setFlags(bulletFlags | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    } else {
        m_Body->setFlags(bulletFlags & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBullet(m_Scene.getGravity()));
    }
    m_Body->setLinearFactor(FreedomOf(m_BodyFlags, NxBodyFrozenPosX, NxBodyFrozenPosY, NxBodyFrozenPosZ));
    m_Body->setAngularFactor(FreedomOf(m_BodyFlags, NxBodyFrozenRotX, NxBodyFrozenRotY, NxBodyFrozenRotZ));
}

void NxActor::applyMassProperties()
{
    const bool moving = m_Dynamic && !isKinematic();
    // Bullet treats zero mass as immovable. m_Mass and m_Inertia keep the real values, ready for
    // when the kinematic flag is cleared.
    m_Body->setMassProps(moving ? m_Mass : 0.0f, moving ? ToBullet(m_Inertia) : btVector3(0, 0, 0));
    // setMassProps() marks a massless body as static by itself, so the flags are read and rebuilt
    // after it; otherwise a kinematic actor would carry both flags.
    int flags = m_Body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!m_Dynamic)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (isKinematic())
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    m_Body->setCollisionFlags(flags);
    m_Body->updateInertiaTensor();
}

void NxActor::setMass(float mass)
{
    if (!checkBody("setMass"))
        return;
    if (!std::isfinite(mass) || mass <= 0.0f) {
        reportError(NxErrorInvalidParameter, "NxActor::setMass: the mass must be above zero", __FILE__, __LINE__);
        return;
    }
    // Only the mass changes; the inertia keeps its previous value.
    m_Mass = mass;
    applyMassProperties();
}

void NxActor::setMassFrame(const NxMat34& massLocalPose)
{
    // getGlobalPose() uses m_MassLocalPose, so the actor's pose must be read before that is
    // replaced. The actor then stays in place while the body's transform moves to the new centre.
    const btTransform actor = ToBullet(getGlobalPose());
    m_MassLocalPose = massLocalPose;
    m_MassPoseIsIdentity = m_MassLocalPose.isIdentity();
    const btTransform centre = actor * ToBullet(massLocalPose);
    m_Body->setWorldTransform(centre);
    m_Body->setInterpolationWorldTransform(centre);
    // Child poses in a compound are relative to the mass frame, and a frame that is no longer
    // identity rules out using a shape directly.
    shapeLayoutChanged();
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    if (!checkBody("setCMassOffsetLocalPosition"))
        return;
    if (!position.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxActor::setCMassOffsetLocalPosition: the position is not finite",
                    __FILE__, __LINE__);
        return;
    }
    NxMat34 pose = m_MassLocalPose;
    pose.t = position;
    setMassFrame(pose);
}

NxVec3 NxActor::getCMassGlobalPosition() const { return FromBullet(m_Body->getWorldTransform().getOrigin()); }

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    if (!checkBody("setMassSpaceInertiaTensor"))
        return;
    if (!IsValidAmount(inertia.x) || !IsValidAmount(inertia.y) || !IsValidAmount(inertia.z)) {
        reportError(NxErrorInvalidParameter, "NxActor::setMassSpaceInertiaTensor: invalid inertia", __FILE__,
                    __LINE__);
        return;
    }
    m_Inertia = inertia;
    applyMassProperties();
}

bool NxActor::updateMassFromShapes(float density, float totalMass)
{
    if (!checkBody("updateMassFromShapes"))
        return false;
    std::vector<NxShape*> solids;
    float volume = 0.0f;
    // Triggers add neither mass nor volume; an actor made only of triggers fails the test below.
    for (NxShape* shape : m_Shapes)
        if (!shape->isTrigger()) {
            solids.push_back(shape);
            volume += shape->volume();
        }
    const bool byMass = totalMass > 0.0f;
    // A total mass above zero takes precedence over the density.
    const float mass = byMass ? totalMass : density * volume;
    if (solids.empty() || !std::isfinite(mass) || mass <= 0.0f) {
        reportError(NxErrorInvalidParameter, "NxActor::updateMassFromShapes: no shape gives the actor a mass",
                    __FILE__, __LINE__);
        return false;
    }
    // Each shape's share of the mass, its centre and its inertia about the common centre.
    std::vector<float> shares;
    btVector3 centre(0, 0, 0);
    for (NxShape* shape : solids) {
        // Shares follow volume: a total of 8 over volumes 1 and 3 gives 2 and 6. If the volumes
        // sum to zero the mass is split evenly, which also avoids dividing by zero.
        const float share = volume > 0.0f ? mass * shape->volume() / volume : mass / solids.size();
        shares.push_back(share);
        centre += ToBullet(shape->getLocalPose()) * ToBullet(shape->massCentre()) * share;
    }
    // The loop summed the centres weighted by share, so dividing by the whole mass gives the
    // common centre in the actor's frame.
    centre /= mass;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < solids.size(); ++i) {
        const NxMat34 pose = solids[i]->getLocalPose();
        const btMatrix3x3 rotation = ToBullet(pose.M);
        tensor += rotation * ToBullet(solids[i]->inertiaTensorForMass(shares[i])) * rotation.transpose();
        const btVector3 d = ToBullet(pose) * ToBullet(solids[i]->massCentre()) - centre;
        // The parallel axis term, |d|² on the diagonal minus the products of d. A shape of mass 3
        // offset by d = (2, 0, 0) adds nothing about x and 3 * 4 = 12 about y and z.
        const btMatrix3x3 offset(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                 d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                 d.dot(d) - d.z() * d.z());
        tensor += offset * shares[i];
    }
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Leaves the principal moments on the tensor's diagonal and their directions in axes. Making
    // those the axes of the mass frame is what lets three numbers hold the inertia.
    tensor.diagonalize(axes, 1e-7f, 32);
    m_Mass = mass;
    m_Inertia = {tensor[0][0], tensor[1][1], tensor[2][2]};
    // The frame is set before the mass properties because updateInertiaTensor() works from the
    // body's orientation, which this call changes.
    setMassFrame({FromBullet(axes), FromBullet(centre)});
    applyMassProperties();
    return true;
}

// ---- damping and solver -------------------------------------------------------

void NxActor::setLinearDamping(float damping)
{
    if (!checkBody("setLinearDamping"))
        return;
    if (!IsValidAmount(damping)) {
        reportError(NxErrorInvalidParameter, "NxActor::setLinearDamping: the damping must not be negative", __FILE__,
                    __LINE__);
        return;
    }
    // Kept on the actor rather than handed to Bullet; beforeStep() applies it.
    m_LinearDamping = damping;
}

void NxActor::setAngularDamping(float damping)
{
    if (!checkBody("setAngularDamping"))
        return;
    if (!IsValidAmount(damping)) {
        reportError(NxErrorInvalidParameter, "NxActor::setAngularDamping: the damping must not be negative",
                    __FILE__, __LINE__);
        return;
    }
    m_AngularDamping = damping;
}

void NxActor::setSolverIterationCount(uint32_t count)
{
    if (!checkBody("setSolverIterationCount"))
        return;
    // Out-of-range counts are clamped without an error: 0 becomes 1 and 300 becomes 255.
    m_SolverIterations = std::clamp<uint32_t>(count, 1, 255);
}

// ---- velocities and forces --------------------------------------------------

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (!checkMovable("setLinearVelocity"))
        return;
    // Takes effect at once, unlike the add functions, and makes no call to wake a sleeping body.
    m_Body->setLinearVelocity(ToBullet(velocity));
}

NxVec3 NxActor::getLinearVelocity() const
{
    return m_Dynamic ? FromBullet(m_Body->getLinearVelocity()) : NxVec3{};
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (!checkMovable("setAngularVelocity"))
        return;
    m_Body->setAngularVelocity(ToBullet(velocity));
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_Dynamic ? FromBullet(m_Body->getAngularVelocity()) : NxVec3{};
}

NxVec3 NxActor::getPointVelocity(const NxVec3& point) const
{
    if (!m_Dynamic)
        return {};
    // The arm runs from the centre of mass, about which Bullet's angular velocity turns. Spinning
    // at (0, 0, 2) with an arm of (3, 0, 0) adds (0, 6, 0).
    const btVector3 arm = ToBullet(point) - m_Body->getWorldTransform().getOrigin();
    return FromBullet(m_Body->getLinearVelocity() + m_Body->getAngularVelocity().cross(arm));
}

bool NxActor::addToBody(const NxVec3& linear, const NxVec3& angular, int mode, bool wake, const char* operation)
{
    // A static actor is reported as an error, while a kinematic one is refused silently.
    if (!checkBody(operation) || isKinematic())
        return false;
    if (!linear.isFinite() || !angular.isFinite()) {
        reportError(NxErrorInvalidParameter, "NxActor: the force is not finite", __FILE__, __LINE__);
        return false;
    }
    const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
    // The world-space inverse inertia, built from the body's current orientation and its inverse
    // principal moments.
    const btMatrix3x3 inverseInertia =
        basis.scaled(m_Body->getInvInertiaDiagLocal()) * basis.transpose();
    const float inverseMass = m_Mass > 0.0f ? 1.0f / m_Mass : 0.0f;
    const NxVec3 perMass = linear * inverseMass;
    const NxVec3 perInertia = FromBullet(inverseInertia * ToBullet(angular));
    // With mass 2 and a linear amount of 10, NxForce adds 5 to the pending acceleration and
    // NxImpulse 5 to the pending velocity; NxAcceleration and NxVelocityChange add the full 10 to
    // the same two sums, ignoring mass.
    switch (mode) {
    case NxForce:
        m_PendingLinearAcceleration = m_PendingLinearAcceleration + perMass;
        m_PendingAngularAcceleration = m_PendingAngularAcceleration + perInertia;
        break;
    case NxImpulse:
        m_PendingLinearVelocity = m_PendingLinearVelocity + perMass;
        m_PendingAngularVelocity = m_PendingAngularVelocity + perInertia;
        break;
    case NxVelocityChange:
        m_PendingLinearVelocity = m_PendingLinearVelocity + linear;
        m_PendingAngularVelocity = m_PendingAngularVelocity + angular;
        break;
    case NxAcceleration:
        m_PendingLinearAcceleration = m_PendingLinearAcceleration + linear;
        m_PendingAngularAcceleration = m_PendingAngularAcceleration + angular;
        break;
    default:
        reportError(NxErrorInvalidParameter, "NxActor: unknown force mode", __FILE__, __LINE__);
        return false;
    }
    if (wake && isSleeping())
        wakeUp();
    return true;
}

void NxActor::addForce(const NxVec3& force, int mode, bool wake) { addToBody(force, {}, mode, wake, "addForce"); }

void NxActor::addLocalForce(const NxVec3& force, int mode, bool wake)
{
    // Local means the actor's own axes, not those of the mass frame, so the rotation comes from
    // getGlobalPose().
    addToBody(FromBullet(ToBullet(getGlobalPose().M) * ToBullet(force)), {}, mode, wake, "addLocalForce");
}

void NxActor::addTorque(const NxVec3& torque, int mode, bool wake) { addToBody({}, torque, mode, wake, "addTorque"); }

void NxActor::addLocalTorque(const NxVec3& torque, int mode, bool wake)
{
    addToBody({}, FromBullet(ToBullet(getGlobalPose().M) * ToBullet(torque)), mode, wake, "addLocalTorque");
}

void NxActor::addForceAtPos(const NxVec3& force, const NxVec3& position, int mode, bool wake)
{
    // A force away from the centre of mass also turns the body, by arm × force; one acting through
    // the centre gives a zero arm and no torque.
    const btVector3 arm = ToBullet(position) - m_Body->getWorldTransform().getOrigin();
    addToBody(force, FromBullet(arm.cross(ToBullet(force))), mode, wake, "addForceAtPos");
}

// ---- sleeping -----------------------------------------------------------------

void NxActor::prefetchBody() const
{
    // These are only cache hints ahead of code that reads the same fields. A hint that misses its
    // field costs time but changes no result.
    const btRigidBody* body = m_Body.get();
    __builtin_prefetch(&body->getWorldTransform());
    // The activation state, among the collision object's flags past its poses.
    __builtin_prefetch(reinterpret_cast<const char*>(body) + 4 * 64);
    __builtin_prefetch(&body->getLinearVelocity());
    __builtin_prefetch(&body->getAngularVelocity());
}

bool NxActor::isSleeping() const { return m_Dynamic && m_Body->getActivationState() == ISLAND_SLEEPING; }

void NxActor::wakeUp(float wakeCounter)
{
    if (!checkBody("wakeUp"))
        return;
    m_Body->activate(true);
    // Bullet's timer counts up while a body is still, whereas the wake counter counts down, hence
    // the subtraction. Counters above the default are clamped to a timer of 0. It must follow
    // activate(), which resets the timer.
    m_Body->setDeactivationTime(std::max(0.0f, kNxDefaultWakeUpCounter - wakeCounter));
}

void NxActor::putToSleep()
{
    if (!checkBody("putToSleep"))
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    // Pending amounts are dropped too, or they would set the body moving if it woke before the
    // next step.
    m_PendingLinearVelocity = m_PendingAngularVelocity = {};
    m_PendingLinearAcceleration = m_PendingAngularAcceleration = {};
    m_Body->setActivationState(ISLAND_SLEEPING);
}

float NxActor::getWakeUpCounter() const
{
    if (!m_Dynamic || isSleeping())
        return 0.0f;
    // The reverse of the conversion in wakeUp(), so a counter above the default reads back as the
    // default.
    return std::max(0.0f, kNxDefaultWakeUpCounter - m_Body->getDeactivationTime());
}

bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    // A static actor leaves the descriptor untouched. For a dynamic one the velocities and wake
    // counter are read from the live body, the rest from the actor's own fields.
    if (!m_Dynamic)
        return false;
    desc.massLocalPose = m_MassLocalPose;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.wakeUpCounter = getWakeUpCounter();
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    desc.sleepLinearVelocity = m_SleepLinearVelocity;
    desc.sleepAngularVelocity = m_SleepAngularVelocity;
    desc.solverIterationCount = m_SolverIterations;
    desc.sleepEnergyThreshold = m_SleepEnergyThreshold;
    desc.sleepDamping = m_SleepDamping;
    desc.contactReportThreshold = m_ContactReportThreshold;
    return true;
}

// ---- the step -------------------------------------------------------------------

void NxActor::beforeStep(float dt, float sdkSleepLinearSpeed, float sdkSleepAngularSpeed, float sdkMaxAngular)
{
    if (!m_Dynamic)
        return;
    if (isKinematic()) {
        // Bullet derives the kinematic velocity from the move between steps.
        if (m_KinematicTarget) {
            // Only the world transform is written, leaving the interpolation transform at the old
            // pose, so that Bullet sees movement here where setGlobalPose() shows it none.
            m_Body->setWorldTransform(ToBullet(*m_KinematicTarget) * ToBullet(m_MassLocalPose));
            m_Body->activate(true);
            m_KinematicTarget.reset();
        }
        return;
    }
    // Velocity changes count in full and accelerations by the step length: a pending acceleration
    // of 5 over 0.02 seconds adds 0.1.
    const NxVec3 pendingLinear = m_PendingLinearVelocity + m_PendingLinearAcceleration * dt;
    const NxVec3 pendingAngular = m_PendingAngularVelocity + m_PendingAngularAcceleration * dt;
    // Cleared before the sleep test, so anything added to a sleeping body without waking it is
    // discarded at this step instead of piling up.
    m_PendingLinearVelocity = m_PendingAngularVelocity = {};
    m_PendingLinearAcceleration = m_PendingAngularAcceleration = {};
    if (isSleeping())
        return;
    // A negative threshold on the actor means that the SDK-wide value applies; zero is a real
    // setting.
    m_Body->setSleepingThresholds(m_SleepLinearVelocity >= 0.0f ? m_SleepLinearVelocity : sdkSleepLinearSpeed,
                                  m_SleepAngularVelocity >= 0.0f ? m_SleepAngularVelocity : sdkSleepAngularSpeed);
    // The factors are 0 on frozen axes, so pending changes add nothing there.
    btVector3 linear = m_Body->getLinearVelocity() + ToBullet(pendingLinear) * m_Body->getLinearFactor();
    btVector3 angular = m_Body->getAngularVelocity() + ToBullet(pendingAngular) * m_Body->getAngularFactor();
    // Damping 0.5 over 0.02 seconds keeps 0.99 of the speed. The floor at zero stops a large
    // damping or a long step from reversing the motion.
    linear *= std::max(0.0f, 1.0f - m_LinearDamping * dt);
    angular *= std::max(0.0f, 1.0f - m_AngularDamping * dt);
    const float cap = m_MaxAngularVelocity >= 0.0f ? m_MaxAngularVelocity : sdkMaxAngular;
    const float speed = angular.length();
    // Scaling keeps the spin's direction: a cap of 7 at speed 14 halves it. A negative cap from
    // both the actor and the SDK means no limit, and speed > cap rules out dividing by zero.
    if (cap >= 0.0f && speed > cap)
        angular *= cap / speed;
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
}
