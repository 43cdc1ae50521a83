#include "Platform/PhysicsKit/KitDynamicsWorld.h"

#include "Platform/PhysicsKit/NxScene.h"

bool KitCollisionDispatcher::needsResponse(const btCollisionObject* body0, const btCollisionObject* body1)
{
    if (!btCollisionDispatcher::needsResponse(body0, body1))
        return false;
    // Actors of one shape answer from their bodies, without a visit to their shapes.
    const int key0 = body0->getUserIndex2();
    const int key1 = body1->getUserIndex2();
    if (key0 == NxActor::kNoResponse || key1 == NxActor::kNoResponse)
        return false;
    if (key0 >= 0 && key1 >= 0)
        return m_Scene.getGroupCollisionFlag(static_cast<uint16_t>(key0), static_cast<uint16_t>(key1));
    return m_Scene.actorsRespond(*static_cast<const NxActor*>(body0->getUserPointer()),
                                 *static_cast<const NxActor*>(body1->getUserPointer()));
}

KitDynamicsWorld::KitDynamicsWorld(NxScene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                   btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_Scene(scene)
{
    // Bullet's world made an island manager of its own (aligned storage it
    // owns): the scene's takes its place, and the world no longer owns one.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &m_Islands;
    m_ownsIslandManager = false;
    // The islands decide who sleeps; the solver takes every contact of the
    // step in one batch, in the order the narrow phase found them. Solved
    // island by island, Bullet re-sorts the contacts, and stacks of boxes
    // then shake apart at the scene's few solver iterations.
    m_Islands.setSplitIslands(false);
}

void KitDynamicsWorld::performDiscreteCollisionDetection()
{
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    m_Scene.filterContacts();
}

void KitDynamicsWorld::internalSingleStepSimulation(btScalar timeStep)
{
    m_Scene.stepWheels(timeStep);
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
    m_Scene.checkJointBreaks(timeStep);
}
