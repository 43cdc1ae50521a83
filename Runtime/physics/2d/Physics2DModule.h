#pragma once

#include <box2d/b2_math.h>

class b2Body;
class b2World;
class CollisionListener2D;
class Physics2DManager;

// The process's 2D physics: the one Box2D world, its static ground body (where
// colliders without a rigid body and joints without a connected body attach),
// the manager, and the contact listener and filter installed on every world.
// Started and stopped by the class callbacks of Physics2DSettings. Main
// thread only.
class Physics2DModule {
public:
    // Creates the manager and publishes it as the 2D physics interface, creates
    // the world with gravity (0, -9.81) and installs the fixed-step and
    // interpolation hooks of the player loop.
    static void Initialize();
    // The world with that gravity, the listener and filter, and the ground body.
    static void CreateWorld(const b2Vec2& gravity);
    // Destroys the ground body, then the world.
    static void DestroyWorld();
    // DestroyWorld, then deletes the manager and publishes null.
    static void Cleanup();
    // After a scene unload: a world holding at most one body (the ground) and
    // no joint is created anew with the settings' gravity.
    static void ResetWorldIfEmpty();
};

// Null while the module is not initialised.
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();
// The contact listener (exists for the whole process).
CollisionListener2D& GetCollisionListener2D();
