/*
 * Checks where the shape module puts newborn particles and which way it sends them, for cones,
 * boxes, spheres and meshes. Emit runs the initial module and then the shape module on bare
 * arrays, without a particle system. The mesh tests go through MeshSystem instead, since there the
 * module belongs to an awakened system, and call OnBirth by hand. Random placement is tested by
 * bounds that hold for each particle and by how far a large batch spreads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr float kSin25 = 0.42261826f;

class ShapeModuleTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // `count` particles started by the initial module at speed 1 under the
    // identity, then placed by `shape`.
    static ParticleArrays Emit(ShapeModule& shape, size_t count, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        // Both modules are reseeded from the same fixed seed on each call, so two calls with the
        // same shape and count draw the same random numbers. The initial module has to run first,
        // because the shape module works on the positions and velocities it wrote.
        ParticleMainSettings main;
        main.randomSeed = 7;
        InitialModule initial;
        initial.ResetSeed(main);
        shape.ResetSeed(main);
        ParticleRunState state;
        state.emitterScale = scale;
        ParticleArrays p;
        p.Resize(count);
        Matrix4x4f identity;
        identity.MakeIdentity();
        initial.OnBirth(main, p, identity, 0, 0.0f);
        shape.OnBirth(state, p, identity, 0);
        return p;
    }

    // A system on a game object whose shape module emits from `mesh`.
    static ParticleSystem& MeshSystem(Mesh* mesh, int placement)
    {
        GameObject* go = MakeGameObject("emitter", false, true);
        auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
        // Not playing keeps the system from emitting by itself, so the particles under test are
        // the ones passed to OnBirth. The mesh is assigned before OnAwake, and the tests read the
        // triangle count straight after it.
        system->GetMainSettings().playOnAwake = false;
        ShapeModule& shape = system->GetShapeModule();
        shape.type = ShapeModule::kMesh;
        shape.placementMode = placement;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        go->AddComponentInternal(system);
        system->OnAwake(4);
        return *system;
    }

    static Mesh* MakeMesh(const std::vector<Vector3f>& points, const std::vector<uint16_t>& indices,
                          MeshTopology topology)
    {
        auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetVertices(points.data(), uint32_t(points.size()));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology, Mesh::kIndices16Bit));
        return mesh;
    }
};

} // namespace

TEST_F(ShapeModuleTest, ConeDirectionsOpenTowardsTheRimUpToTheAngle)
{
    struct Case {
        float angle;
        float rimSine;
    };
    for (const Case c : {Case{25.0f, kSin25}, Case{0.0f, 0.0f}, Case{90.0f, 1.0f}}) {
        ShapeModule shape;
        shape.angle = c.angle;
        const ParticleArrays p = Emit(shape, 300);
        float widest = 0.0f;
        for (size_t i = 0; i < p.Count(); ++i) {
            const Vector3f at = p.position[i];
            const Vector3f d = p.velocity[i];
            const float fromAxis = std::hypot(at.x, at.y);
            ASSERT_EQ(at.z, 0.0f);
            ASSERT_LE(fromAxis, 1.0f + 1e-5f);
            ASSERT_NEAR(Magnitude(d), 1.0f, 1e-5f);
            // Unnormalized (S·ρ·cos φ, S·ρ·sin φ, C): the sideways part grows with ρ.
            const float S = std::sin(c.angle / 360.0f * 2.0f * 3.1415927f);
            const float C = std::cos(c.angle / 360.0f * 2.0f * 3.1415927f);
            // The length of the unnormalized direction. At 25 degrees and ρ = 0.5 the sideways
            // part is 0.211 and C is 0.906, so the length is 0.931 and the normalized sideways
            // part 0.227; at the rim, ρ = 1, the length is 1 and the sideways part is the full
            // sine, 0.423.
            const float norm = std::sqrt(S * S * fromAxis * fromAxis + C * C);
            // Near the axis of a 90 degree cone both terms vanish, and dividing by the length
            // would magnify rounding errors.
            if (norm < 1e-3f)
                continue;
            EXPECT_NEAR(d.x, S * at.x / norm, 1e-4f) << c.angle;
            EXPECT_NEAR(d.y, S * at.y / norm, 1e-4f) << c.angle;
            widest = std::max(widest, std::hypot(d.x, d.y));
            if (c.angle == 90.0f && fromAxis > 0.01f) {
                EXPECT_NEAR(d.z, 0.0f, 1e-4f);
            }
        }
        EXPECT_LE(widest, c.rimSine + 1e-5f);
        // The upper bound alone would also pass if the directions all stayed close to the axis, so
        // 300 particles must come within 5 percent of the rim's sine.
        EXPECT_GE(widest, c.rimSine * 0.95f) << c.angle;
    }
}

TEST_F(ShapeModuleTest, AFlatBoxEmitsOnASegmentAlongZAndEmitterScaleStretchesOffsetsOnly)
{
    ShapeModule box;
    box.type = ShapeModule::kBox;
    // Box sizes are full widths: 2 gives x from -1 to 1. The zero sizes must give exactly 0, not
    // merely something small.
    box.boxX = 2.0f;
    box.boxY = 0.0f;
    box.boxZ = 0.0f;
    const ParticleArrays p = Emit(box, 100);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (size_t i = 0; i < p.Count(); ++i) {
        EXPECT_LE(std::fabs(p.position[i].x), 1.0f);
        EXPECT_EQ(p.position[i].y, 0.0f);
        EXPECT_EQ(p.position[i].z, 0.0f);
        EXPECT_EQ(p.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
        lowest = std::min(lowest, p.position[i].x);
        highest = std::max(highest, p.position[i].x);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);

    ShapeModule sphere;
    sphere.type = ShapeModule::kSphere;
    const ParticleArrays plain = Emit(sphere, 50);
    // The reseeding in Emit makes particle i the same draw in both batches, so they can be
    // compared one by one: x doubles with the scale while the velocity stays equal.
    const ParticleArrays wide = Emit(sphere, 50, Vector3f(2.0f, 1.0f, 1.0f));
    for (size_t i = 0; i < plain.Count(); ++i) {
        EXPECT_FLOAT_EQ(wide.position[i].x, 2.0f * plain.position[i].x);
        EXPECT_FLOAT_EQ(wide.position[i].y, plain.position[i].y);
        EXPECT_FLOAT_EQ(wide.position[i].z, plain.position[i].z);
        EXPECT_EQ(wide.velocity[i], plain.velocity[i]);
    }
}

TEST_F(ShapeModuleTest, MeshEdgesTrianglesAndStripsPlaceParticlesOnTheMesh)
{
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Mesh* triangle = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    Mesh* strip = MakeMesh(quad, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    Mesh* lines = MakeMesh(quad, {0, 1, 2, 3}, kPrimitiveLines);

    ParticleSystem& edges = MeshSystem(triangle, ShapeModule::kEdge);
    ParticleSystem& onStrip = MeshSystem(strip, ShapeModule::kTriangle);
    ParticleSystem& onLines = MeshSystem(lines, ShapeModule::kTriangle);
    EXPECT_EQ(edges.GetShapeModule().GetTriangleCount(), 1u);
    // A strip makes a triangle from each index after the second, so 4 indices give 2.
    EXPECT_EQ(onStrip.GetShapeModule().GetTriangleCount(), 2u);
    EXPECT_EQ(onLines.GetShapeModule().GetTriangleCount(), 0u);

    Matrix4x4f identity;
    identity.MakeIdentity();
    ParticleRunState state;
    const auto place = [&](ParticleSystem& system) {
        ParticleArrays p;
        p.Resize(200);
        for (size_t i = 0; i < p.Count(); ++i) {
            // Starting away from the origin shows that the mesh point is added to the position
            // already there; the checks subtract the 5s again to get the point on the mesh.
            p.position[i] = Vector3f(5.0f, 5.0f, 5.0f);
            p.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        system.GetShapeModule().OnBirth(state, p, identity, 0);
        return p;
    };
    const ParticleArrays onEdges = place(edges);
    for (size_t i = 0; i < onEdges.Count(); ++i) {
        const Vector3f at = onEdges.position[i] - Vector3f(5.0f, 5.0f, 5.0f);
        // One barycentric weight is zero: x = 0, y = 0 or x + y = 1.
        const float closest = std::min({std::fabs(at.x), std::fabs(at.y), std::fabs(at.x + at.y - 1.0f)});
        EXPECT_LT(closest, 1e-5f) << at.x << ", " << at.y;
    }
    const ParticleArrays inQuad = place(onStrip);
    bool upperHalf = false;
    for (size_t i = 0; i < inQuad.Count(); ++i) {
        const Vector3f at = inQuad.position[i] - Vector3f(5.0f, 5.0f, 5.0f);
        EXPECT_GE(at.x, -1e-5f);
        EXPECT_LE(at.x, 1.0f + 1e-5f);
        EXPECT_GE(at.y, -1e-5f);
        EXPECT_LE(at.y, 1.0f + 1e-5f);
        // The first triangle ends at the diagonal x + y = 1, so a point clearly beyond it can only
        // come from the strip's second triangle.
        upperHalf = upperHalf || at.x + at.y > 1.01f;
    }
    EXPECT_TRUE(upperHalf);
    // Lines hold no triangles: the particles keep the initial module's start.
    const ParticleArrays untouched = place(onLines);
    EXPECT_EQ(untouched.position[0], Vector3f(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(untouched.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));

    // An edit of the mesh rebuilds the tables.
    const uint16_t two[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(triangle->SetTriangles(two, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    // Nothing is called on the system after the edit, so the new count of 6 / 3 = 2 shows that the
    // module follows changes of its mesh.
    EXPECT_EQ(edges.GetShapeModule().GetTriangleCount(), 2u);

    // A mesh going away leaves the module without triangles.
    DestroyObjectAndFree(triangle);
    EXPECT_EQ(edges.GetShapeModule().GetTriangleCount(), 0u);
    EXPECT_EQ(edges.GetShapeModule().GetMesh(), nullptr);
}

TEST_F(ShapeModuleTest, UnusableMeshesCountAsNoMesh)
{
    const std::vector<Vector3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Mesh* unreadable = MakeMesh(points, {0, 1, 2}, kPrimitiveTriangles);
    unreadable->SetIsReadable(false);
    Mesh* noSubMeshes = MakeMesh(points, {0, 1, 2}, kPrimitiveTriangles);
    noSubMeshes->GetSubMeshes().clear();
    Mesh* pastTheVertices = MakeMesh(points, {0, 1, 2}, kPrimitiveTriangles);
    const uint16_t outside = 40;
    // One index now names vertex 40 of a mesh with 3 vertices. Writing into the buffer directly
    // changes the index without going through SetTriangles.
    std::memcpy(pastTheVertices->GetIndexBuffer().data() + 2, &outside, sizeof(outside));
    Mesh* shortBuffer = MakeMesh(points, {0, 1, 2}, kPrimitiveTriangles);
    // The submesh now claims 300 indices while the buffer holds 3.
    shortBuffer->GetSubMeshes()[0].indexCount = 300;
    for (Mesh* mesh : {unreadable, noSubMeshes, pastTheVertices, shortBuffer}) {
        ParticleSystem& system = MeshSystem(mesh, ShapeModule::kTriangle);
        EXPECT_EQ(system.GetShapeModule().GetTriangleCount(), 0u) << mesh->GetInstanceID();
        ParticleArrays p;
        p.Resize(4);
        p.position[0] = Vector3f(1.0f, 2.0f, 3.0f);
        p.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
        ParticleRunState state;
        Matrix4x4f identity;
        identity.MakeIdentity();
        system.GetShapeModule().OnBirth(state, p, identity, 0);
        // With no triangles to choose from, OnBirth must leave the particle where it was.
        EXPECT_EQ(p.position[0], Vector3f(1.0f, 2.0f, 3.0f));
    }
}
