#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

// Groups a scene's bodies into the islands that sleep and wake together.
// Two dynamic bodies share an island while they touch: while the manifold of
// the pair holds contact points (the scene has already dropped those its
// groups and triggers rule out); joints join islands as Bullet's world adds
// them. Bodies that merely come near each other, within their padded
// broad-phase bounds, stay apart, so a body at rest sleeps once it has been
// still for the wake counter, whatever moves beside it.
class KitIslandManager final : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};
