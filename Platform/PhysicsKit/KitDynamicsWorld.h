#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "Platform/PhysicsKit/KitIslandManager.h"

class NxScene;

// The collision dispatcher of one scene: two bodies respond to each other only
// when some pair of their shapes may touch (neither a trigger, groups that
// collide). Bullet asks this for its swept continuous collision.
class KitCollisionDispatcher final : public btCollisionDispatcher {
public:
    KitCollisionDispatcher(NxScene& scene, btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration), m_Scene(scene)
    {
    }

    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    NxScene& m_Scene;
};

// The Bullet world of one scene. Each step starts with the scene's wheels
// and ends with the scene's check of its joints' break limits.
// After Bullet's narrow phase, the scene drops the contact points its shape
// groups or triggers rule out and gives the rest the combined values of the
// two shapes' materials. Bodies form islands by touching (KitIslandManager).
class KitDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    KitDynamicsWorld(NxScene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* configuration);

    void performDiscreteCollisionDetection() override;

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;

private:
    NxScene& m_Scene;
    KitIslandManager m_Islands;
};
