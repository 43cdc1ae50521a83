#include "Platform/PhysicsKit/KitDynamicsWorld.h"

#include "Platform/PhysicsKit/NxScene.h"

bool KitCollisionDispatcher::needsResponse(const btCollisionObject* body0, const btCollisionObject* body1)
{
    return btCollisionDispatcher::needsResponse(body0, body1) &&
           m_Scene.actorsRespond(*static_cast<const NxActor*>(body0->getUserPointer()),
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
}
