/*
 * Checks how many particles the legacy emitters produce, where they start and with what velocity.
 * Tests configure an emitter on a game object, call Frame, which updates emitters through the
 * static UpdateAllEmitters, and read the particle array. Most use a zero-size ellipsoid, so the
 * birth position is known exactly, while MeshEmitterTest builds small meshes whose vertices make
 * the chosen place visible. Many rates lie slightly above a whole number per frame, so that float
 * rounding cannot cost a particle.
 */
#include <vector>

#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "tests/geometry/legacyparticles/LegacyParticleTestSupport.h"

namespace {

using LegacyEmitterTest = LegacyParticleTest;

// Measures the change in the live count, which equals the number emitted as long as no particle
// dies meanwhile. The subtraction is unsigned, so a net loss would show up as a huge number.
std::vector<size_t> CountsPerFrame(ParticleEmitter& emitter, int frames, float deltaTime)
{
    std::vector<size_t> added;
    for (int i = 0; i < frames; ++i) {
        const size_t before = emitter.GetParticles().size();
        ParticleEmitter::UpdateAllEmitters(deltaTime);
        added.push_back(emitter.GetParticles().size() - before);
    }
    return added;
}

}  // namespace

TEST_F(LegacyEmitterTest, FractionsOfAParticleCarryOverToTheNextFrame)
{
    ParticleEmitter* emitter = AddPointEmitter(10.0f);
    // 10 per second over 0.05 s is half a particle: the first frame keeps 0.5, the second reaches
    // 1.0 and emits. Dropping the fraction would give zero in each frame.
    EXPECT_EQ(CountsPerFrame(*emitter, 6, 0.05f), (std::vector<size_t>{0, 1, 0, 1, 0, 1}));
}

TEST_F(LegacyEmitterTest, NeverHoldsMoreThanTheLimitAndEmit3IsRefusedThere)
{
    // 20000 particles are due in a single frame, more than the limit, so one frame fills the
    // emitter and the next has no room to add to.
    ParticleEmitter* emitter = AddPointEmitter(20000.0f);
    emitter->GetSettings().maxEnergy = emitter->GetSettings().minEnergy = 2.0f;
    Frame(1.0f);
    EXPECT_EQ(emitter->GetParticles().size(), kMaxLegacyParticles);
    Frame(1.0f);
    EXPECT_EQ(emitter->GetParticles().size(), kMaxLegacyParticles);
    // A copy, since the array is touched again before the comparison. If the refused particle had
    // replaced the newest one, the x read below would be 9.
    const LegacyParticle last = emitter->GetParticles().back();
    emitter->EmitParticle(Vector3f(9, 9, 9), Vector3f(0, 0, 0), 1, 1, ColorRGBA32(1, 2, 3, 4), 0, 0);
    ASSERT_EQ(emitter->GetParticles().size(), kMaxLegacyParticles);
    EXPECT_EQ(emitter->GetParticles().back().position.x, last.position.x);
}

TEST_F(LegacyEmitterTest, OneShotFiresWhenEmptyUnlessItsAutodestructIsPending)
{
    // For a one-shot emitter the emission setting is a count per burst, not a rate: 7.4 gives 7
    // particles at once, where 7.4 per second over 0.05 s would give none.
    ParticleEmitter* emitter = AddPointEmitter(7.4f);
    emitter->GetSettings().oneShot = true;
    emitter->GetSettings().minEnergy = emitter->GetSettings().maxEnergy = 0.1f;
    auto* animator = Add<ParticleAnimator>(ClassIDs::ParticleAnimator);

    // 0.151 s of energy, 0.05 s per frame: alive for three frames.
    EXPECT_EQ(CountsPerFrame(*emitter, 1, 0.05f)[0], 7u);
    for (int i = 0; i < 2; ++i) {
        Frame();
        EXPECT_EQ(emitter->GetParticles().size(), 7u) << "no second burst while they live";
    }
    Frame();
    EXPECT_EQ(emitter->GetParticles().size(), 0u) << "all died in the fourth frame";
    Frame();
    EXPECT_EQ(emitter->GetParticles().size(), 7u) << "fires again once empty";

    // Armed while the second burst is alive, so those particles are the ones it sees before the
    // emitter runs empty.
    animator->SetAutoDestruct(true);
    // Four frames suffice for this lifetime; the bound keeps the loop finite if the particles fail
    // to die.
    for (int i = 0; i < 4 && !emitter->GetParticles().empty(); ++i)
        Frame();
    ASSERT_TRUE(emitter->GetParticles().empty());
    // An unhindered one-shot would fire again here. The delayed calls are not run in this test, so
    // the emitter still exists and can be read.
    Frame();
    Frame();
    EXPECT_TRUE(emitter->GetParticles().empty()) << "waits for its destruction instead";
}

TEST_F(LegacyEmitterTest, FirstEmissionStartsAtTheCurrentPositionThenFollowsThePath)
{
    // 101 per second over 0.1 s is 10.1, so ten particles appear even if the product rounds down
    // slightly.
    ParticleEmitter* emitter = AddPointEmitter(101.0f);
    // Keeps the emitter's motion out of the particle velocities, leaving positions as the one
    // thing under test.
    emitter->GetSettings().emitterVelocityScale = 0.0f;
    // Moved before the first frame: this jump from the starting place must not count as a path to
    // spread particles along.
    go->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    Frame(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 10u);
    for (const LegacyParticle& p : emitter->GetParticles())
        ExpectVectorNear(p.position, Vector3f(10, 0, 0));

    // Moved 2 units in the next frame: spread between the two positions.
    go->GetTransform()->SetPosition(Vector3f(12, 0, 0));
    Frame(0.1f);
    float lowest = 1e9f, highest = -1e9f;
    // The first ten belong to the previous frame and lie at x = 10, which would hide where the new
    // ones start.
    for (size_t i = 10; i < emitter->GetParticles().size(); ++i) {
        lowest = std::min(lowest, emitter->GetParticles()[i].position.x);
        highest = std::max(highest, emitter->GetParticles()[i].position.x);
    }
    EXPECT_GE(lowest, 10.0f);
    EXPECT_LE(highest, 12.0f);
    // Particles bunched at one end of the path would satisfy both bounds above but have no spread.
    EXPECT_GT(highest - lowest, 1.0f);
}

TEST_F(LegacyEmitterTest, OnlyWorldSpaceGivesParticlesTheEmittersOwnVelocity)
{
    struct Case {
        bool worldSpace;
        float expectedX;  // emitter moves 1 unit per 0.1 s frame: 10 units/s
    };
    // World space adds half of the emitter's 10 units/s to the local 1, giving 6. Otherwise the
    // local velocity stays alone.
    for (const Case c : {Case{true, 1.0f + 10.0f * 0.5f}, Case{false, 1.0f}}) {
        GameObject* owner = MakeOwner(c.worldSpace ? "World" : "Local");
        auto* emitter = Add<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter, owner);
        emitter->Ellipsoid() = Vector3f(0, 0, 0);
        ParticleEmitterSettings& s = emitter->GetSettings();
        s.minEmission = s.maxEmission = 100.0f;
        s.localVelocity = Vector3f(1, 0, 0);
        s.emitterVelocityScale = 0.5f;
        s.useWorldSpace = c.worldSpace;
        // Gives the emitter a known previous position; without this frame the move below would be
        // a first emission and yield no velocity.
        Frame(0.1f);
        owner->GetTransform()->SetPosition(Vector3f(1, 0, 0));
        // Removes the particles born while the emitter stood still, which lack the inherited part.
        emitter->ClearParticles();
        Frame(0.1f);
        ASSERT_FALSE(emitter->GetParticles().empty());
        for (const LegacyParticle& p : emitter->GetParticles())
            EXPECT_NEAR(p.velocity.x, c.expectedX, 1e-4f) << (c.worldSpace ? "world" : "local");
    }
}

TEST_F(LegacyEmitterTest, APausedFrameUpdatesNothing)
{
    ParticleEmitter* emitter = AddPointEmitter(100.0f);
    Add<ParticleAnimator>(ClassIDs::ParticleAnimator);
    emitter->EmitParticle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1, 5, ColorRGBA32(255, 255, 255, 255), 0, 0);
    // Just under the 0.0001 s from which a frame counts as running. The particle has velocity and
    // energy, so even so short an update would change the exact values compared below.
    Frame(0.00009f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].energy, 5.0f);
    EXPECT_EQ(emitter->GetParticles()[0].position.x, 0.0f);
    // Exactly at the threshold, time passes again.
    Frame(0.0001f);
    EXPECT_LT(emitter->GetParticles()[0].energy, 5.0f);
}

TEST_F(LegacyEmitterTest, EllipsoidWithFullMinimumRangePlacesOnItsSurface)
{
    ParticleEmitter* emitter = AddPointEmitter(101.0f);
    auto* ellipsoid = static_cast<EllipsoidParticleEmitter*>(emitter);
    ellipsoid->Ellipsoid() = Vector3f(1, 1, 1);
    // A minimum range of 1 leaves no depth inside the ellipsoid, so with unit radii each birth
    // point is at distance 1 from the centre.
    ellipsoid->MinEmitterRange() = 1.0f;
    // Off the origin, so that positions given relative to the emitter instead of in world space
    // would fail.
    go->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    Frame(0.2f);
    ASSERT_EQ(emitter->GetParticles().size(), 20u);
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_NEAR(Magnitude(p.position - Vector3f(0, 5, 0)), 1.0f, 1e-5f);
}

TEST_F(LegacyEmitterTest, TangentVelocityFollowsTheBirthOffsetAndVanishesAtTheCentre)
{
    ParticleEmitter* emitter = AddPointEmitter(101.0f);
    emitter->GetSettings().tangentVelocity = Vector3f(0, 0, 3);  // along the offset only
    Frame(0.1f);
    ASSERT_FALSE(emitter->GetParticles().empty());
    // A zero-size ellipsoid gives a zero birth offset, which has no direction. The velocity has to
    // come out as zero and not as the NaN of a division by zero length.
    for (const LegacyParticle& p : emitter->GetParticles())
        ExpectVectorNear(p.velocity, Vector3f(0, 0, 0));

    auto* ellipsoid = static_cast<EllipsoidParticleEmitter*>(emitter);
    ellipsoid->Ellipsoid() = Vector3f(1, 1, 1);
    ellipsoid->MinEmitterRange() = 1.0f;
    emitter->ClearParticles();
    Frame(0.1f);
    ASSERT_FALSE(emitter->GetParticles().empty());
    // With the emitter at the origin and unit radii, the position is itself the unit offset, so 3
    // along it is the position times 3.
    for (const LegacyParticle& p : emitter->GetParticles())
        ExpectVectorNear(p.velocity, p.position * 3.0f, 1e-4f);
}

TEST_F(LegacyEmitterTest, GeneratorsReseededAfterALevelLoadRepeatTheirSequences)
{
    ParticleEmitter* emitter = AddPointEmitter(5.0f);
    static_cast<EllipsoidParticleEmitter*>(emitter)->Ellipsoid() = Vector3f(1, 1, 1);
    emitter->GetSettings().oneShot = true;
    // Clearing first lets the one-shot fire again and leaves just the new burst in the array. A
    // call therefore consumes the next stretch of random numbers and returns the x positions it
    // led to.
    auto positions = [&] {
        emitter->ClearParticles();
        Frame();
        std::vector<float> xs;
        for (const LegacyParticle& p : emitter->GetParticles())
            xs.push_back(p.position.x);
        return xs;
    };
    // Starts from a defined generator state, since earlier tests may have drawn numbers.
    LegacyParticleRandom::ReseedAll();
    const std::vector<float> first = positions();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_NE(positions(), first) << "the sequence goes on without a reseed";
    // Invoking the level-loaded hooks has to reseed on its own; otherwise this third burst would
    // simply continue the sequence.
    GetEngineHookLists()[kHookLevelLoaded].Invoke();
    EXPECT_EQ(positions(), first);
}

// ---- Mesh emitter ----

class MeshEmitterTest : public LegacyParticleTest {
protected:
    // A mesh over the given vertices whose sub-mesh 0 holds the indices.
    Mesh* MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& indices, uint32_t topology)
    {
        Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        mesh->SetSubMeshCount(1, false);
        // Checked, so that a rejected index list shows up here and not as a puzzling particle
        // position later.
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology,
                                       Mesh::kIndices16Bit));
        mesh->OnAwake(0);
        return mesh;
    }
    MeshParticleEmitter* AddMeshEmitter(Mesh* mesh, float perFrame)
    {
        auto* emitter = Add<MeshParticleEmitter>(ClassIDs::MeshParticleEmitter);
        emitter->SetMesh(mesh->GetInstanceID());
        ParticleEmitterSettings& s = emitter->GetSettings();
        // Converts particles per frame into a rate for the default 0.05 s frame. The fraction
        // callers add is slack: 2.05 leaves 0.15 over after three frames, too little for an extra
        // particle.
        s.minEmission = s.maxEmission = perFrame / 0.05f;
        s.minEnergy = s.maxEnergy = 100.0f;
        return emitter;
    }
};

TEST_F(MeshEmitterTest, SystematicEmitterWalksTheVerticesAcrossFrames)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    MeshParticleEmitter* emitter = AddMeshEmitter(mesh, 2.05f);
    emitter->Systematic() = true;
    std::vector<float> xs;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    for (const LegacyParticle& p : emitter->GetParticles())
        xs.push_back(p.position.x);
    // Two per frame: vertices 0 and 1, then 2 and 0, then 1 and 2. A walk that restarted in each
    // frame would give 0, 1, 0, 1, 0, 1.
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 0, 1, 2}));
}

TEST_F(MeshEmitterTest, NormalSpeedFollowsTheNormalThroughTheWorldScale)
{
    // Three vertices at one point make position and normal independent of the vertex that is
    // picked.
    Mesh* mesh = MakeMesh({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    const Vector3f tilted(0.70710677f, 0.70710677f, 0);
    const Vector3f normals[3] = {tilted, tilted, tilted};
    mesh->SetNormals(normals, 3);
    go->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    MeshParticleEmitter* emitter = AddMeshEmitter(mesh, 2.05f);
    emitter->MinNormalVelocity() = emitter->MaxNormalVelocity() = 2.0f;
    Frame();
    ASSERT_EQ(emitter->GetParticles().size(), 2u);
    // Positions scale with the object; normals with its inverse transpose.
    const Vector3f normal = Normalize(Vector3f(0.5f, 1.0f, 0));
    for (const LegacyParticle& p : emitter->GetParticles()) {
        ExpectVectorNear(p.position, Vector3f(2, 0, 0));
        // (0.5, 1, 0) is about 1.118 long, so the speed is 2 only if the normal is normalized
        // after scaling: about (0.894, 1.789, 0).
        ExpectVectorNear(p.velocity, normal * 2.0f);
    }
}

TEST_F(MeshEmitterTest, StripPlacementNeverUsesADegenerateTriangle)
{
    // Strip triangles (0,0,1), (0,1,1), (1,1,2) are degenerate; only (1,2,3)
    // is whole, and it lies above y = 1, vertex 0 far below.
    Mesh* mesh = MakeMesh({{0, -10, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}}, {0, 0, 1, 1, 2, 3},
                          kPrimitiveTriangleStrip);
    // Fifty placements make it very likely that a degenerate triangle, if it could be chosen, is
    // hit at least once.
    MeshParticleEmitter* emitter = AddMeshEmitter(mesh, 50.5f);
    // Places particles inside triangles instead of on vertices, which is what brings the strip's
    // triangles into play.
    emitter->InterpolateTriangles() = true;
    Frame();
    ASSERT_EQ(emitter->GetParticles().size(), 50u);
    // Strict on purpose: (1,1,2) collapses to an edge at exactly y = 1, and the triangles using
    // vertex 0 reach down towards -10.
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_GT(p.position.y, 1.0f);
}

TEST_F(MeshEmitterTest, SubMeshWithoutAUsableTriangleEmitsAtTheOrigin)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> indices;
        uint32_t topology;
        int badIndexSlot;  // overwritten with an index past the vertices, -1 for none
    };
    const Case cases[] = {
        {"list of two indices", {0, 1}, kPrimitiveTriangles, -1},
        {"strip of degenerate triangles", {0, 0, 1, 1, 2, 2}, kPrimitiveTriangleStrip, -1},
        {"list whose only triangle reads past the vertices", {0, 1, 2}, kPrimitiveTriangles, 2},
        {"strip whose only whole triangle reads past the vertices", {0, 1, 2}, kPrimitiveTriangleStrip, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* owner = MakeOwner(c.name);
        owner->GetTransform()->SetPosition(Vector3f(5, 0, 0));
        Mesh* mesh = MakeMesh({{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}, {0, 1, 2}, kPrimitiveTriangles);
        // The indices go in as a strip and the topology is overwritten next, which lets a case
        // pair a triangle list with just two indices.
        mesh->SetTriangles(c.indices.data(), static_cast<uint32_t>(c.indices.size()), 0, kPrimitiveTriangleStrip,
                           Mesh::kIndices16Bit);
        mesh->GetSubMeshes()[0].topology = c.topology;
        // Written straight into the 16-bit index buffer after the mesh has taken the indices. With
        // three vertices, 40000 is far out of range: slot 2 turns 0, 1, 2 into 0, 1, 40000.
        if (c.badIndexSlot >= 0)
            reinterpret_cast<uint16_t*>(mesh->GetIndexBuffer().data())[c.badIndexSlot] = 40000;
        auto* emitter = Add<MeshParticleEmitter>(ClassIDs::MeshParticleEmitter, owner);
        emitter->SetMesh(mesh->GetInstanceID());
        emitter->InterpolateTriangles() = true;
        // 101 per second over 0.05 s is 5.05, so five particles are still emitted though there is
        // no triangle to place them on.
        emitter->GetSettings().minEmission = emitter->GetSettings().maxEmission = 101.0f;
        Frame();
        ASSERT_EQ(emitter->GetParticles().size(), 5u);
        // The fallback is the object's own position. Using vertex 0 instead would give (6, 1, 1).
        for (const LegacyParticle& p : emitter->GetParticles())
            ExpectVectorNear(p.position, Vector3f(5, 0, 0));
        owner->Deactivate(kNormalDeactivate);
    }
}
