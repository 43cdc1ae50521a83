#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxActorDesc.h"

class NxScene;
class NxShape;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;

// How a force given to an actor acts: 0 force (N, over the step), 1 impulse
// (N s, at once), 2 velocity change (m/s, mass ignored), 5 acceleration (m/s²,
// over the step, mass ignored). Forces gather until the next simulate.
enum NxForceMode : int { NxForce = 0, NxImpulse = 1, NxVelocityChange = 2, NxAcceleration = 5 };

// A static or dynamic body of a scene with its shapes: one Bullet rigid body,
// whose collision shape is the actor's only shape when that sits at the
// actor's origin and the centre of mass does too, else a compound of all its
// shapes. Bullet moves the centre-of-mass frame; the actor's own pose is
// derived from it and never leaves the kit. Created by NxScene::createActor.
class NxActor : public NxKitObject {
public:
    NxActor(NxScene& scene, const NxActorDesc& desc);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    void* userData = nullptr;

    NxScene& getScene() const { return m_Scene; }
    bool isDynamic() const { return m_Dynamic; }
    const char* getName() const { return m_Name; }

    // Shapes: created from a descriptor (null and error 1 when invalid), released with the actor.
    NxShape* createShape(const NxShapeDesc& desc);
    void releaseShape(NxShape& shape);
    uint32_t getNbShapes() const { return static_cast<uint32_t>(m_Shapes.size()); }
    NxShape* const* getShapes() const { return m_Shapes.data(); }

    // Actor group 0..0xFFFF: the scene's pair flags of two groups choose the contacts reported.
    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Group; }
    uint16_t getDominanceGroup() const { return m_DominanceGroup; }
    uint32_t getFlags() const { return m_Flags; }
    uint32_t getContactReportFlags() const { return m_ContactReportFlags; }

    // Pose of the actor's frame. Setting it teleports the actor.
    NxMat34 getGlobalPose() const;
    void setGlobalPose(const NxMat34& pose);
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    void setGlobalPosition(const NxVec3& position);
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }
    void setGlobalOrientation(const NxMat33& orientation);
    NxQuat getGlobalOrientationQuat() const;
    void setGlobalOrientationQuat(const NxQuat& orientation);
    // Kinematic actors only: the pose the next simulate moves the actor to.
    void moveGlobalPose(const NxMat34& pose);
    void moveGlobalPosition(const NxVec3& position);
    void moveGlobalOrientationQuat(const NxQuat& orientation);
    std::optional<NxMat34> getKinematicTarget() const { return m_KinematicTarget; }

    // Body state; on a static actor the setters refuse (error 2) and the getters answer zero.
    void raiseBodyFlag(uint32_t flag) { setBodyFlags(m_BodyFlags | flag); }
    void clearBodyFlag(uint32_t flag) { setBodyFlags(m_BodyFlags & ~flag); }
    bool readBodyFlag(uint32_t flag) const { return (m_BodyFlags & flag) != 0; }
    uint32_t getBodyFlags() const { return m_BodyFlags; }

    void setMass(float mass);
    float getMass() const { return m_Mass; }
    void setCMassOffsetLocalPosition(const NxVec3& position);
    NxVec3 getCMassLocalPosition() const { return m_MassLocalPose.t; }
    NxMat34 getCMassLocalPose() const { return m_MassLocalPose; }
    // Whether the centre-of-mass frame is the actor's own (the common case),
    // kept on every change so that pose reads skip the frame arithmetic.
    bool massFrameIsActorFrame() const { return m_MassPoseIsIdentity; }
    NxVec3 getCMassGlobalPosition() const;
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    // Centre of mass, principal axes and inertia from the shapes that are not
    // triggers; the mass is totalMass when given (> 0), else density × volume.
    // Refused (error 1) when no shape carries mass.
    bool updateMassFromShapes(float density, float totalMass);

    void setLinearDamping(float damping);
    float getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(float speed) { m_MaxAngularVelocity = speed; }
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setSolverIterationCount(uint32_t count);
    uint32_t getSolverIterationCount() const { return m_SolverIterations; }

    // Velocities of the centre of mass; refused (error 2) on kinematic and static actors.
    void setLinearVelocity(const NxVec3& velocity);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& velocity);
    NxVec3 getAngularVelocity() const;
    NxVec3 getPointVelocity(const NxVec3& point) const;

    // Ignored by kinematic and static actors; wakeUp wakes a sleeping actor.
    void addForce(const NxVec3& force, int mode = NxForce, bool wakeUp = true);
    void addLocalForce(const NxVec3& force, int mode = NxForce, bool wakeUp = true);
    void addTorque(const NxVec3& torque, int mode = NxForce, bool wakeUp = true);
    void addLocalTorque(const NxVec3& torque, int mode = NxForce, bool wakeUp = true);
    void addForceAtPos(const NxVec3& force, const NxVec3& position, int mode = NxForce, bool wakeUp = true);

    bool isSleeping() const;
    void wakeUp(float wakeCounter = kNxDefaultWakeUpCounter);
    void putToSleep();
    float getWakeUpCounter() const;

    // The body's whole state, as a descriptor a new actor can be made from.
    bool saveBodyToDesc(NxBodyDesc& desc) const;

    // Inside the kit.
    btRigidBody& bullet() const { return *m_Body; }
    // Asks for the body's pose, velocities and activation state ahead of a walk over actors.
    void prefetchBody() const;
    NxShape* shapeForChild(int childIndex) const;
    // Whether every child index names the same shape (one shape, or none).
    bool hasSingleShapeLayout() const { return !m_UsesCompound; }
    void shapeLayoutChanged();
    // Bullet asks, for every pair of bodies whose bounds touch, each step,
    // whether they push each other. An actor of one shape keeps the answer's
    // half in its body: the shape's group, kNoResponse when it never pushes
    // (a trigger, or no shape), kMixedResponse when the shapes must be asked.
    static constexpr int kNoResponse = -2;
    static constexpr int kMixedResponse = -1;
    // The body's second index holds that key; its third the material index
    // of the one solid shape when every child index names it (kMixedResponse
    // otherwise), so the contact filter combines materials from the bodies.
    void refreshResponseKey();
    // Bullet sweeps a body whose shapes carry CCD skeletons as a sphere enclosing them.
    void updateContinuousCollision();
    // Sleep speeds as speeds (the SDK's squared parameters, rooted once per step).
    void beforeStep(float dt, float sdkSleepLinearSpeed, float sdkSleepAngularSpeed, float sdkMaxAngular);
    void reportError(int code, const char* message, const char* file, int line) const;

private:
    bool checkBody(const char* operation) const;
    bool checkMovable(const char* operation) const;
    bool isKinematic() const { return (m_BodyFlags & NxBodyKinematic) != 0; }
    void setBodyFlags(uint32_t flags);
    void applyBodyFlags();
    void applyMassProperties();
    void setMassFrame(const NxMat34& massLocalPose);
    bool addToBody(const NxVec3& linear, const NxVec3& angular, int mode, bool wakeUp, const char* operation);

    NxScene& m_Scene;
    std::unique_ptr<btRigidBody> m_Body;
    std::unique_ptr<btCollisionShape> m_Layout;  // the compound or empty shape, when the body uses one
    std::vector<NxShape*> m_Shapes;
    bool m_Dynamic;
    bool m_UsesCompound = false;
    uint16_t m_Group;
    uint16_t m_DominanceGroup;
    uint32_t m_Flags;
    uint32_t m_ContactReportFlags;
    const char* m_Name;

    NxMat34 m_MassLocalPose;
    bool m_MassPoseIsIdentity = true;
    NxVec3 m_Inertia{1.0f, 1.0f, 1.0f};
    float m_Mass = 0.0f;
    uint32_t m_BodyFlags = 0;
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.0f;
    float m_MaxAngularVelocity = -1.0f;
    float m_SleepLinearVelocity = -1.0f;
    float m_SleepAngularVelocity = -1.0f;
    uint32_t m_SolverIterations = 4;
    float m_CCDMotionThreshold = 0.0f;
    float m_SleepEnergyThreshold = -1.0f;
    float m_SleepDamping = 0.0f;
    float m_ContactReportThreshold = 3.4028235e38f;

    // Gathered until the next simulate: velocity changes now, accelerations over the step.
    NxVec3 m_PendingLinearVelocity, m_PendingAngularVelocity;
    NxVec3 m_PendingLinearAcceleration, m_PendingAngularAcceleration;
    std::optional<NxMat34> m_KinematicTarget;
};
