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
