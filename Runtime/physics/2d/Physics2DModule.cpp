/*
 * Holds the 2D world, its ground body and the manager in one static record that the accessors, the
 * player loop hooks and the module's functions share. Initialize must run before the accessors
 * return anything but null. World creation and destruction are separate steps, so an empty world
 * can be replaced between scenes while the manager, listener and filter stay. Pointers to the
 * world or ground body must not be kept across such a replacement.
 */
#include "Runtime/physics/2d/Physics2DModule.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/2d/CollisionListener2D.h"
#include "Runtime/physics/2d/ContactFilter2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/player/PlayerLoopHooks.h"

namespace {

// The process's 2D physics: listener and filter from program start, the
// manager and world between Initialize and Cleanup.
struct Physics2DRecord {
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
};

// Built on the first call, so a caller never meets an unconstructed listener or filter, whatever
// the order of static initialisation.
Physics2DRecord& Record()
{
    static Physics2DRecord s_Record;
    return s_Record;
}

void FixedStepHook()
{
    // Cleanup leaves the hooks installed; without this test the player loop would call through a
    // null manager afterwards.
    if (Physics2DManager* manager = Record().manager)
        manager->FixedUpdate();
}

void InterpolationHook()
{
    if (Physics2DManager* manager = Record().manager)
        manager->Interpolate();
}

}  // namespace

b2World* GetPhysics2DWorld() { return Record().world; }
b2Body* GetPhysics2DGroundBody() { return Record().groundBody; }
Physics2DManager* GetPhysics2DManager() { return Record().manager; }
CollisionListener2D& GetCollisionListener2D() { return Record().listener; }

void Physics2DModule::Initialize()
{
    Physics2DRecord& record = Record();
    record.manager = new Physics2DManager();
    SetPhysics2DInterface(record.manager);
    CreateWorld(b2Vec2(0.0f, -9.81f));
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.Physics2DFixedStep = &FixedStepHook;
    hooks.Physics2DInterpolate = &InterpolationHook;
}

void Physics2DModule::CreateWorld(const b2Vec2& gravity)
{
    Physics2DRecord& record = Record();
    record.world = new b2World(gravity);
    // The world stores bare pointers to both objects. They live in the static record and so
    // outlast each world.
    record.world->SetContactListener(&record.listener);
    record.world->SetContactFilter(&record.filter);
    b2BodyDef ground;  // static at the origin, awake, no user data
    record.groundBody = record.world->CreateBody(&ground);
}

void Physics2DModule::DestroyWorld()
{
    Physics2DRecord& record = Record();
    if (record.world == nullptr)
        return;
    record.world->DestroyBody(record.groundBody);
    record.groundBody = nullptr;
    delete record.world;
    record.world = nullptr;
}

void Physics2DModule::Cleanup()
{
    // Repeating Cleanup does no harm: DestroyWorld returns when there is no world, and deleting a
    // null manager does nothing.
    DestroyWorld();
    Physics2DRecord& record = Record();
    delete record.manager;
    record.manager = nullptr;
    SetPhysics2DInterface(nullptr);
}

void Physics2DModule::ResetWorldIfEmpty()
{
    Physics2DRecord& record = Record();
    b2World* world = record.world;
    if (world == nullptr || world->GetBodyCount() > 1 || world->GetJointCount() != 0)
        return;
    // Fixtures and joints attached to the ground body do not raise the body count. A scene with
    // one collider and no rigid body still counts 1, and replacing the world would destroy that
    // collider's fixture.
    if (record.groundBody->GetFixtureList() != nullptr || record.groundBody->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Read before DestroyWorld, because without settings the gravity comes from the old world.
    const b2Vec2 gravity =
        settings != nullptr ? b2Vec2(settings->GetGravity().x, settings->GetGravity().y) : world->GetGravity();
    DestroyWorld();
    CreateWorld(gravity);
}
