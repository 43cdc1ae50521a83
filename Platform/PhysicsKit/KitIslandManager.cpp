/*
 * Replaces Bullet's rule for joining bodies into islands: overlapping bounds are ignored and only
 * manifolds that hold contact points unite two bodies. The result is left in the union-find
 * structure, where Bullet's later island steps use it.
 */
#include "Platform/PhysicsKit/KitIslandManager.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

void KitIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher)
{
    // Each dynamic body starts as an island of its own.
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int islands = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject())
            object->setIslandTag(islands++);
        object->setCompanionId(-1);
        object->setHitFraction(1.0f);
    }
    // Tags run from 0 to islands - 1, so all must be handed out before the structure is sized and
    // any pair united.
    initUnionFind(islands);
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        // Static and kinematic bodies got no tag above; Bullet's mergesSimulationIslands() is
        // false for them, which keeps their tags out of unite().
        if (manifold->getNumContacts() > 0 && body0->mergesSimulationIslands() && body1->mergesSimulationIslands())
            getUnionFind().unite(body0->getIslandTag(), body1->getIslandTag());
    }
}
