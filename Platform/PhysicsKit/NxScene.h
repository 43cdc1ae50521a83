#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/KitContactReports.h"
#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxMaterial.h"
#include "Platform/PhysicsKit/NxSceneDesc.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

class NxCloth;
struct NxClothDesc;
class NxJoint;
struct NxJointDesc;
class NxPhysicsSDK;
class NxUserContactReport;
class NxUserNotify;
class NxUserTriggerReport;
class NxWheelShape;
class KitDynamicsWorld;
class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionObject;
class btPersistentManifold;
class KitCollisionDispatcher;
class btConstraintSolver;
class btRigidBody;
class btTypedConstraint;

// What fetchResults waits for: the rigid bodies of the step are done.
enum NxSimulationStatus : int { NxRigidBodyFinished = 1 };

// One simulated world: its actors, materials and collision rules, stepped by
// simulate, over one Bullet dynamics world. Created by NxPhysicsSDK.
class NxScene : public NxKitObject {
public:
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return m_SDK; }
    // The descriptor the scene was made from, with its current gravity and timing.
    void saveToDesc(NxSceneDesc& desc) const;

    void setGravity(const NxVec3& gravity);
    NxVec3 getGravity() const { return m_Desc.gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int method);
    void getTiming(float& maxTimestep, uint32_t& maxIter, int& method) const;

    // Actors: null (and error 1) for an invalid descriptor.
    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    uint32_t getNbActors() const { return static_cast<uint32_t>(m_Actors.size()); }
    NxActor* const* getActors() const { return m_Actors.data(); }
    uint32_t getNbStaticShapes() const;
    uint32_t getNbDynamicShapes() const;
    // Joints: a six-axis, revolute or distance joint from its descriptor; null
    // (and error 1) for an invalid one or actors of another scene. A joint
    // whose actor leaves the scene turns broken and stays until released.
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    uint32_t getNbJoints() const { return static_cast<uint32_t>(m_Joints.size()); }

    // Cloths: null (and error 1) for a descriptor without a cloth mesh of this
    // scene's SDK, with the tearable flag on a mesh not cooked tearable, or
    // given receive buffers too small for the mesh. Stepped after the bodies.
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    uint32_t getNbCloths() const { return static_cast<uint32_t>(m_Cloths.size()); }
    NxCloth** getCloths() { return m_Cloths.data(); }

    // Materials by 16-bit index. Index 0 always exists (the material of shapes
    // that name none or a missing one) and cannot be released.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(uint16_t index) const;
    uint32_t getNbMaterials() const;

    // Whether shapes of groups a and b (0..31) collide; all pairs do at first.
    void setGroupCollisionFlag(uint16_t a, uint16_t b, bool collide);
    // Asked for every touching pair of every step: inline.
    bool getGroupCollisionFlag(uint16_t a, uint16_t b) const
    {
        return a < 32 && b < 32 && (m_GroupCollision[a] & (1u << b)) != 0;
    }
    // Contact report flags of a pair of actor groups (symmetric; 0 unless set).
    void setActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags);
    uint32_t getActorGroupPairFlags(uint16_t a, uint16_t b) const;

    // The objects that receive the step's events, called from fetchResults;
    // null for none (the start). Triggers report every entry, stay and exit
    // their shape's trigger flags ask for; contacts between two actors report
    // the events their actor groups' pair flags ask for.
    void setUserTriggerReport(NxUserTriggerReport* report) { m_TriggerReport = report; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }
    void setUserContactReport(NxUserContactReport* report) { m_ContactReport = report; }
    NxUserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserNotify(NxUserNotify* notify) { m_Notify = notify; }
    NxUserNotify* getUserNotify() const { return m_Notify; }

    // Advances the scene by the time given (see NxSceneDesc's timing); 0 only
    // finds the contacts of the current poses. fetchResults answers true once
    // per simulate.
    void simulate(float elapsedTime);
    void flushStream() {}
    void flushCaches() {}
    bool fetchResults(int status, bool block);

    // ---- Queries ----
    // They see every shape at its current pose, moved by a step or set since.
    // A shape takes part when its actor is of the asked type and bit `group`
    // of the groups word is set. Rays pass shapes with NxShapeDisableRaycasting.

    // The nearest shape along the ray within maxDist, or null.
    NxShape* raycastClosestShape(const NxRay& worldRay, NxShapesType type, NxRaycastHit& hit, uint32_t groups,
                                 float maxDist, uint32_t hintFlags);
    // Every shape the ray hits within maxDist, its nearest hit each, in no
    // particular order; returns how many were reported.
    uint32_t raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType type,
                              uint32_t groups, float maxDist, uint32_t hintFlags);
    // Sweeps the capsule along motion (flags: NxSweepFlags) and writes the
    // first shape it touches into hits[0] when nbHits allows; returns 1 on a
    // touch, else 0.
    uint32_t linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags, uint32_t nbHits,
                                NxSweepQueryHit* hits, uint32_t activeGroups);
    // The shapes whose world bounds meet the sphere (accurate: whose volume
    // does), handed to the report in batches and written to shapes up to
    // nbShapes; returns how many were written, or without an array how many
    // were found.
    uint32_t overlapSphereShapes(const NxSphere& sphere, NxShapesType type, uint32_t nbShapes, NxShape** shapes,
                                 NxUserEntityReport<NxShape*>* report, uint32_t activeGroups,
                                 bool accurateCollision);
    // The same for a box; accurate or not, world bounds decide.
    uint32_t overlapAABBShapes(const NxBounds3& box, NxShapesType type, uint32_t nbShapes, NxShape** shapes,
                               NxUserEntityReport<NxShape*>* report, uint32_t activeGroups, bool accurateCollision);

    // Inside the kit.
    bool raycastShape(const NxShape& shape, const NxRay& worldRay, float maxDist, uint32_t hintFlags,
                      NxRaycastHit& hit) const;
    bool shapeOverlapsSphere(const NxShape& shape, const NxSphere& sphere) const;
    // The first touch of the capsule swept along motion, as linearCapsuleSweep
    // finds it, passing the shapes of `ignore` and, when asked, triggers.
    bool sweepCapsule(const NxCapsule& capsule, const NxVec3& motion, NxShapesType type, uint32_t groups,
                      const NxActor* ignore, bool passTriggers, NxSweepQueryHit& hit);
    // A teleported actor's bounds follow it at once.
    void actorMoved(NxActor& actor);
    void reportError(int code, const char* message, const char* file, int line) const;
    void addBody(btRigidBody& body);
    void removeBody(btRigidBody& body);
    // A body in the world takes a new shape (null-free, of the same kind as
    // to emptiness) or new bounds, staying where it is in Bullet's lists.
    void reshapeBody(btRigidBody& body, btCollisionShape* shape);
    void filterContacts();
    void filterContactsOfSolids(btPersistentManifold& manifold, const btCollisionObject& a,
                                const btCollisionObject& b);
    void filterContactsOfShapePair(btPersistentManifold& manifold, const NxShape* a, const NxShape* b);
    void filterContactsOfCompounds(btPersistentManifold& manifold, const NxActor& actorA, const NxActor& actorB);
    void noteTriggerPoints(btPersistentManifold& manifold, const NxShape& a, const NxShape& b);
    void combineMaterials(const NxShape& a, const NxShape& b, float& friction, float& restitution) const;
    void combineMaterials(uint16_t a, uint16_t b, float& friction, float& restitution) const;
    // Actor bookkeeping for the reports.
    void actorGroupChanged(uint16_t from, uint16_t to);
    void shapeReleased(const NxShape& shape);
    // Whether some shape of a may touch some shape of b with a contact response.
    bool actorsRespond(const NxActor& a, const NxActor& b) const;
    // Wheel shapes sign in and out; each step of the world drives them first.
    void addWheel(NxWheelShape& wheel) { m_Wheels.push_back(&wheel); }
    void removeWheel(NxWheelShape& wheel);
    void stepWheels(float dt);
    // Steps every cloth after the bodies, in the scene's substeps.
    void stepCloths(float elapsedTime);
    // The static body that stands for the world in joints.
    btRigidBody& worldBody() const { return *m_WorldBody; }
    // Joint constraints enter and leave the Bullet world.
    void addConstraint(btTypedConstraint& constraint, bool disableCollision);
    void removeConstraint(btTypedConstraint& constraint);
    // After each substep: joints over a break limit stop constraining and
    // wait for fetchResults to announce them.
    void checkJointBreaks(float dt);
    void forgetWheelContacts(const NxShape& shape);

private:
    const NxMaterialDesc& materialFor(uint16_t index) const;
    // The shape's ray test over a length Bullet can work with.
    static bool raycastShapeWithin(const NxShape& shape, const NxRay& worldRay, float length, uint32_t hintFlags,
                                   NxRaycastHit& hit);
    // A ray length Bullet can work with: long rays end beyond the last shape.
    float cutToWorld(const NxRay& ray, float maxDist) const;
    // Brings the bounds of bodies a step moved up to date.
    void refreshBounds();
    // Tells the notify object of the joints the step broke; those it answers
    // true for are released.
    void announceBrokenJoints();
    // Calls visit(shape) for each shape of an actor whose bounds meet the box
    // and that the type and groups let in, until visit answers false.
    template <class Visit>
    void forShapesInBox(const NxBounds3& box, NxShapesType type, uint32_t groups, Visit&& visit);
    // Calls visit(actor) for each actor whose bounds the ray meets within length.
    template <class Visit>
    void forActorsOnRay(const NxRay& ray, float length, Visit&& visit);

    NxPhysicsSDK& m_SDK;
    NxSceneDesc m_Desc;
    std::unique_ptr<KitCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btConstraintSolver> m_Solver;
    std::unique_ptr<KitDynamicsWorld> m_World;
    std::vector<NxActor*> m_Actors;
    std::vector<NxMaterial*> m_Materials;  // by index; null where released
    uint32_t m_GroupCollision[32];         // bit b of word a: groups a and b collide
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_ActorGroupPairFlags;
    static constexpr uint16_t kPairFlagTableSize = 4;  // the groups read without the map
    uint32_t m_PairFlagTable[kPairFlagTableSize][kPairFlagTableSize] = {};
    uint32_t m_ActorsInGroups = 0;  // actors in a group other than 0
    float m_StepTime = 0.0f;
    KitContactReports m_Reports;
    bool m_ResultsPending = false;
    // Set by a step, cleared by the first query after it (queries may run on
    // several threads at once).
    std::atomic<bool> m_BoundsStale{false};
    std::mutex m_BoundsMutex;
    std::vector<NxWheelShape*> m_Wheels;
    std::vector<NxJoint*> m_Joints;
    std::vector<NxCloth*> m_Cloths;
    std::unique_ptr<btRigidBody> m_WorldBody;
    std::vector<NxJoint*> m_BrokenJoints;  // broken in the step, not yet announced
    NxUserTriggerReport* m_TriggerReport = nullptr;
    NxUserContactReport* m_ContactReport = nullptr;
    NxUserNotify* m_Notify = nullptr;
};
