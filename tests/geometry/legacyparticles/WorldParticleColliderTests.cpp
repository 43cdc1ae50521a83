/*
 * Checks how particles bounce, die and send messages when they hit a collider, with a recorded
 * floor raycast in place of physics. Each test emits particles just above the floor, runs one
 * frame of 0.1 s and then inspects the rays asked for, the surviving particles or the event log.
 * The same world-space fall is used throughout, so the local-space test can be compared with the
 * plain bounce.
 */
#include "Runtime/core/math/Quaternionf.h"
#include "tests/geometry/legacyparticles/LegacyParticleTestSupport.h"

namespace {

// An emitter that emits nothing by itself, a collider beside it, and a floor
// game object whose recording component is the collider the rays hit.
class ParticleColliderTest : public LegacyParticleTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the emitter, the collider and the floor object are
        // all made on top of it.
        LegacyParticleTest::SetUp();
        emitter = AddPointEmitter(0.0f);
        collider = Add<WorldParticleCollider>(ClassIDs::WorldParticleCollider);
        GameObject* floorObject = MakeOwner("Floor");
        floor.colliderInstanceID = floorObject->GetComponentAtIndex(1)->GetInstanceID();
        ReplaceRaycast(&floor);
        // Drops whatever was logged during the setup, so the tests can compare the whole log.
        EventLog().clear();
    }
    // A particle 0.05 above the floor falling onto it within a 0.1 s frame.
    LegacyParticle& EmitFalling(float energy = 10.0f)
    {
        // At -2 units per second the particle drops 0.2 in the frame, more than its height of
        // 0.05.
        emitter->EmitParticle(Vector3f(0, 0.05f, 0), Vector3f(1, -2, 0), 0.2f, energy,
                              ColorRGBA32(255, 255, 255, 255), 0, 0);
        return emitter->GetParticles().back();
    }

    FloorRaycast floor;
    ParticleEmitter* emitter = nullptr;
    WorldParticleCollider* collider = nullptr;
};

}  // namespace

TEST_F(ParticleColliderTest, AFloorHitReflectsDampsAndLiftsTheParticle)
{
    EmitFalling();
    Frame(0.1f);
    ASSERT_EQ(floor.queries.size(), 1u);
    // The ray starts one frame's motion behind the particle: (0, 0.05) less (0.1, -0.2). Its
    // length is that motion, the square root of 0.05, plus 0.1, which equals half the particle's
    // size.
    ExpectVectorNear(floor.queries[0].origin, Vector3f(-0.1f, 0.25f, 0));
    EXPECT_NEAR(floor.queries[0].maxDistance, 0.1f + std::sqrt(0.05f), 1e-5f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    // Reflection turns (1, -2) into (1, 2), and the default damping halves it.
    ExpectVectorNear(emitter->GetParticles()[0].velocity, Vector3f(0.5f, 1, 0));
    // The hit point (0.025, 0, 0), lifted by 0.51 of the size.
    ExpectVectorNear(emitter->GetParticles()[0].position, Vector3f(0.025f, 0.51f * 0.2f, 0));
}

TEST_F(ParticleColliderTest, ImpactsThatKillAndLayersThatAreIgnored)
{
    struct Case {
        const char* name;
        float bounce;
        float minKillVelocity;
        float energyLoss;
        uint32_t layers;
        size_t survivors;
    };
    // The bounce keeps a speed of about 2.236, just above the kill limit of 2.2. The third case
    // sets that limit to 0, so the energy loss alone can kill. The last one repeats the deadly
    // settings of the second, and the particle lives because no layer is hit.
    const Case cases[] = {
        {"bounce 1 keeps the speed", 1.0f, 2.2f, 0.0f, ~0u, 1},
        {"bounce 0 stops it and a kill velocity kills it", 0.0f, 0.01f, 0.0f, ~0u, 0},
        {"energy loss of the remaining energy", 0.5f, 0.0f, 10.0f, ~0u, 0},
        {"no layer collides", 0.0f, 0.01f, 0.0f, 0u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emitter->ClearParticles();
        // All the settings used here are written for each case, so nothing carries over from the
        // one before.
        WorldParticleColliderSettings& s = collider->GetSettings();
        s.bounceFactor = c.bounce;
        s.minKillVelocity = c.minKillVelocity;
        s.collisionEnergyLoss = c.energyLoss;
        s.collidesWith.m_Bits = c.layers;
        EmitFalling(10.0f);
        Frame(0.1f);
        EXPECT_EQ(emitter->GetParticles().size(), c.survivors);
    }
}

TEST_F(ParticleColliderTest, MessagesGoToTheParticlesObjectFirstThenTheHitOne)
{
    collider->GetSettings().sendCollisionMessage = true;
    EmitFalling();
    EmitFalling();
    Frame(0.1f);
    // The messages are paired for each particle in turn, not grouped by receiver.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"Sparks <- Floor", "Floor <- Sparks", "Sparks <- Floor",
                                                     "Floor <- Sparks"}));
}

TEST_F(ParticleColliderTest, ParticlesEmittedByAMessageHandlerAreKept)
{
    collider->GetSettings().sendCollisionMessage = true;
    collider->GetSettings().bounceFactor = 0.0f;
    collider->GetSettings().minKillVelocity = 0.01f;
    ParticleCollisionAction() = [this](Component& receiver) {
        // Both objects receive a message for a hit; reacting to one of them gives a single new
        // particle per hit. It is added while collisions are still being handled, so the array
        // grows during that work.
        if (std::string(receiver.GetName()) == "Sparks")
            emitter->EmitParticle(Vector3f(5, 5, 5), Vector3f(0, 0, 0), 1, 10, ColorRGBA32(), 0, 0);
    };
    EmitFalling();
    EmitFalling();
    Frame(0.1f);
    // The handler captures the fixture, so it is removed before an assertion can leave the test
    // early.
    ParticleCollisionAction() = nullptr;
    ASSERT_EQ(emitter->GetParticles().size(), 2u) << "both fallen ones died, both emitted ones stay";
    // x = 5 marks the emitted particles; the fallen ones started at x = 0.
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_EQ(p.position.x, 5.0f);
}

TEST_F(ParticleColliderTest, LocalSpaceBouncesInWorldAxesWithoutTheScale)
{
    // Turned 90° about z: local x is world y. Scale 3 must not reach the rays.
    emitter->GetSettings().useWorldSpace = false;
    Transform* transform = go->GetTransform();
    transform->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 0, 1.5707964f)));
    transform->SetLocalScale(Vector3f(3, 3, 3));
    // World (0, 0.05, 0) moving (1, -2, 0), in local coordinates.
    emitter->EmitParticle(Vector3f(0.05f, 0, 0), Vector3f(-2, -1, 0), 0.2f, 10, ColorRGBA32(), 0, 0);
    Frame(0.1f);
    ASSERT_EQ(floor.queries.size(), 1u);
    ExpectVectorNear(floor.queries[0].origin, Vector3f(-0.1f, 0.25f, 0));
    // World velocity (0.5, 1) becomes local (1, -0.5), and the lifted hit point (0.025, 0.102)
    // becomes (0.102, -0.025).
    ExpectVectorNear(emitter->GetParticles()[0].velocity, Vector3f(1, -0.5f, 0));
    ExpectVectorNear(emitter->GetParticles()[0].position, Vector3f(0.51f * 0.2f, -0.025f, 0));
}
