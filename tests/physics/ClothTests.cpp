/*
 * Follows an interactive cloth from a mesh built in code, through welding and cooking, to the kit
 * cloth and the data drawn from it. A sheet generator feeds a fixture that makes the mesh, sets up
 * the cloth and only then adds it to a game object, because adding awakens it and creates the kit
 * cloth. Tests then step fixed frames or call the cloth directly and compare its buffers with the
 * kit's state. Meshes belong to the fixture and are freed after the base teardown. The second half
 * extends the same fixture with a cloth renderer and a recording device to check vertex layout,
 * pausing and bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/SphereCollider.h"
#include "Runtime/physics/cloth/InteractiveCloth.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "tests/ConsoleCapture.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

// A flat sheet of n x n cells of the given size in the x-z plane, centred on
// the origin. With a seam, the column of vertices at x = 0 is stored twice
// (the copies at the end), with other texture coordinates for the right half.
struct SheetData {
    // Positions, normals and texture coordinates run in parallel, one entry per mesh vertex, seam
    // copies included. The triangles index into them.
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<uint16_t> triangles;
};

// Vertices are stored row by row, so (x, z) has index z * (n + 1) + x, and the seam copies follow
// the whole grid. With n = 2 and a seam that makes 9 + 3 = 12 vertices. n must be at least 1, and
// even when a seam is wanted, since only then is there a column at x = 0.
SheetData MakeSheet(int n, float size, bool seam, bool sameSeamUV = false)
{
    SheetData s;
    const int row = n + 1;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            s.positions.emplace_back((float(x) / n - 0.5f) * size, 0.0f, (float(z) / n - 0.5f) * size);
            s.uv.emplace_back(float(x) / n, float(z) / n);
        }
    // Only the middle column's entries are filled in; the rest stay 0 and are not read.
    std::vector<uint16_t> seamCopy(s.positions.size());
    for (int z = 0; z <= n && seam; ++z) {
        const int original = z * row + n / 2;
        // The size is taken before the push, so it is the index the copy is about to get. For n =
        // 2 vertices 1, 4 and 7 get the copies 9, 10 and 11.
        seamCopy[original] = uint16_t(s.positions.size());
        s.positions.push_back(s.positions[original]);
        // The original has u = 0.5. Keeping it makes the copy draw the same as the original, while
        // 0.75 makes the two differ and forces separate render data.
        s.uv.emplace_back(sameSeamUV ? s.uv[original].x : 0.75f, s.uv[original].y);
    }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The corners wind so that both triangles face up, in line with the normals set below.
            // In the first cell of a 2 x 2 sheet they are 0, 3, 1 and 1, 3, 4.
            uint16_t a = uint16_t(z * row + x), b = a + 1, c = uint16_t(a + row), d = c + 1;
            // The cell left of the seam reaches the originals as b and d, the cell right of it the
            // copies as a and c. The halves thus share positions but no index, and only welding
            // joins them.
            if (seam && x == n / 2)  // the right half uses the copies
                a = seamCopy[a], c = seamCopy[c];
            s.triangles.insert(s.triangles.end(), {a, c, b, b, c, d});
        }
    // This comes after the seam copies are added, so they get normals too.
    s.normals.assign(s.positions.size(), Vector3f(0.0f, 1.0f, 0.0f));
    return s;
}

class ClothTest : public RigidbodyTest {
protected:
    void SetUp() override
    {
        RigidbodyTest::SetUp();
        // The cloth random numbers come from state shared between tests, so each test starts it
        // afresh and does not depend on which ran before.
        ReseedClothRandom();
    }
    void TearDown() override
    {
        // The base teardown goes first, so the meshes outlive the cloths that point to them.
        RigidbodyTest::TearDown();
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
    }

    // The fixture keeps the mesh and frees it in TearDown; a test must not free it. Leaving out
    // the normals serves the test of the missing-normals warning.
    Mesh* MakeMesh(const SheetData& s, bool normals = true)
    {
        auto* mesh = Create<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
        mesh->SetVertices(s.positions.data(), uint32_t(s.positions.size()));
        if (normals)
            mesh->SetNormals(s.normals.data(), uint32_t(s.normals.size()));
        mesh->SetUV(0, s.uv.data(), uint32_t(s.uv.size()));
        mesh->SetTriangles(s.triangles.data(), uint32_t(s.triangles.size()), 0, kPrimitiveTriangles,
                           Mesh::kIndices16Bit);
        meshes.push_back(mesh);
        return mesh;
    }
    // An interactive cloth on a new game object at `position`, set up by
    // `configure` before it is added (and so awakened).
    InteractiveCloth* MakeCloth(Mesh* mesh, const Vector3f& position = {},
                                const std::function<void(InteractiveCloth&)>& configure = {})
    {
        // Reset comes before `configure`, or it would overwrite the values set there. An empty
        // `configure` is skipped, since calling an empty std::function throws.
        GameObject* go = MakeObject(position);
        auto* cloth = Create<InteractiveCloth>(ClassIDs::InteractiveCloth);
        cloth->Reset();
        cloth->SetMesh(PPtr<Mesh>(mesh));
        if (configure)
            configure(*cloth);
        go->AddComponentInternal(cloth);  // awakens it
        return cloth;
    }
    // The class ID must name the same type as T. The collider is already on its object when it is
    // returned, so later size or radius changes act on an added collider.
    template <class T>
    T* AddCollider(const Vector3f& position, ClassID classID)
    {
        GameObject* go = MakeObject(position);
        auto* collider = Create<T>(classID);
        collider->Reset();
        go->AddComponentInternal(collider);
        return collider;
    }
    // Fixed frames: the fixed behaviours, then the physics step.
    void FixedFrames(int count)
    {
        // The behaviours go first, so what they change takes effect in the same frame's step.
        for (int i = 0; i < count; ++i) {
            FixedBehaviourManagerInstance().Update();
            Step();
        }
    }

    std::vector<Mesh*> meshes;
};

using Setter = std::function<float(InteractiveCloth&)>;

TEST_F(ClothTest, SettersReplaceOutOfRangeValuesAndSayWhy)
{
    // Each case sets a value and reads it back in one call. Too large a value gives 1 and a
    // negative one 0. For stretching, thickness and density zero itself draws a message and still
    // reads back as 0.
    struct Case {
        const char* name;
        Setter set;
        float expected;
        const char* message;
    } cases[] = {
        {"bending 1.5", [](InteractiveCloth& c) { c.SetBendingStiffness(1.5f); return c.GetBendingStiffness(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {"bending -1", [](InteractiveCloth& c) { c.SetBendingStiffness(-1.0f); return c.GetBendingStiffness(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"stretching 0", [](InteractiveCloth& c) { c.SetStretchingStiffness(0.0f); return c.GetStretchingStiffness(); },
         0.0f, "value must be greater than 0"},
        {"stretching 2", [](InteractiveCloth& c) { c.SetStretchingStiffness(2.0f); return c.GetStretchingStiffness(); },
         1.0f, "value must be smaller than or equal to 1"},
        {"thickness 0", [](InteractiveCloth& c) { c.SetThickness(0.0f); return c.GetThickness(); }, 0.0f,
         "value must be greater than 0"},
        {"damping 3", [](InteractiveCloth& c) { c.SetDamping(3.0f); return c.GetDamping(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {"friction -2", [](InteractiveCloth& c) { c.SetFriction(-2.0f); return c.GetFriction(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"density 0", [](InteractiveCloth& c) { c.SetDensity(0.0f); return c.GetDensity(); }, 0.0f,
         "value must be greater than 0"},
        {"pressure -1", [](InteractiveCloth& c) { c.SetPressure(-1.0f); return c.GetPressure(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"attachment response 4",
         [](InteractiveCloth& c) { c.SetAttachmentResponse(4.0f); return c.GetAttachmentResponse(); }, 1.0f,
         "value must be smaller than or equal to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cloth = Create<InteractiveCloth>(ClassIDs::InteractiveCloth);
        cloth->Reset();
        // The capture begins after Reset, so the single message counted is the setter's.
        ConsoleCapture console;
        EXPECT_EQ(c.set(*cloth), c.expected);
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
        // This cloth was never added to a game object, so the test has to free it.
        DestroyObjectAndFree(cloth);
    }
    // Bending reaches a live cloth with its flag.
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(2, 1.0f, false)));
    ASSERT_NE(cloth->GetClothHandle(), nullptr);
    EXPECT_EQ(cloth->GetClothHandle()->getFlags() & NxClothBending, 0u);
    ConsoleCapture console;
    // The value is out of range on purpose: the kit must get the clamped 1, not the raw 1.5, and
    // the bending flag, off at the reset stiffness, must go on.
    cloth->SetBendingStiffness(1.5f);
    EXPECT_EQ(cloth->GetClothHandle()->getBendingStiffness(), 1.0f);
    EXPECT_NE(cloth->GetClothHandle()->getFlags() & NxClothBending, 0u);
}

TEST_F(ClothTest, CreationWeldsCooksAndPlacesTheCloth)
{
    // Without normals: a warning, and the cloth is still made, in world space.
    ConsoleCapture console;
    // The sheet has 12 vertices, and the 3 seam copies share their originals' positions, so
    // welding leaves 9.
    const SheetData sheet = MakeSheet(2, 1.0f, true, true);
    InteractiveCloth* plain = MakeCloth(MakeMesh(sheet, false), {0, 3, 0});
    EXPECT_EQ(ConsoleCapture::Count("Cloth simulation requires normals!"), 1u);
    NxCloth* kit = plain->GetClothHandle();
    ASSERT_NE(kit, nullptr);
    // Tear factor 0: cooked tearable, made without the flag, buffers for the welded vertices only.
    EXPECT_EQ(kit->getClothMesh()->getFlags(), uint32_t(NxClothMeshTearable));
    EXPECT_EQ(kit->getFlags() & NxClothTearable, 0u);
    EXPECT_EQ(plain->GetVertexCount(), 9u);
    EXPECT_EQ(plain->GetPositions().size(), 9u);
    EXPECT_TRUE(plain->GetParentIndices().empty());
    // The sheet lies at height 0 in its own space, so a 3 here shows that the object's position
    // has been applied to the simulated vertices.
    EXPECT_EQ(plain->GetPositions()[0].y, 3.0f);
    // The seam's copies draw the same: rendered straight from the simulated buffers.
    EXPECT_TRUE(plain->GetRenderMap().empty());
    EXPECT_EQ(plain->GetRenderVertexCount(), 9u);

    // Tear factor 1 reaches the kit as 2, attachment tear factor 0.5 as 1.5.
    InteractiveCloth* tearable = MakeCloth(MakeMesh(MakeSheet(2, 1.0f, true)), {}, [](InteractiveCloth& c) {
        c.SetTearFactor(1.0f);
    });
    kit = tearable->GetClothHandle();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getTearFactor(), 2.0f);
    EXPECT_EQ(kit->getAttachmentTearFactor(), 1.5f);
    EXPECT_NE(kit->getFlags() & NxClothTearable, 0u);
    // A tearable cloth has room for twice its welded vertices, 2 * 9 = 18, because tearing adds
    // vertices while it runs. The parent indices get the same room.
    EXPECT_EQ(tearable->GetPositions().size(), 18u);
    EXPECT_EQ(tearable->GetParentIndices().size(), 18u);
    // The seam's copies draw other texture coordinates: separate render data.
    EXPECT_EQ(tearable->GetRenderMap().size(), sheet.positions.size());
    EXPECT_EQ(tearable->GetRenderVertexCount(), uint32_t(sheet.positions.size()));
    // Index 9 is the first seam copy, right after the nine grid vertices, and it keeps its own u.
    EXPECT_EQ(tearable->GetUV0()[9].x, 0.75f);

    // 0 -> 0.5 makes the cloth anew; 0.5 -> 0.8 changes it in place.
    plain->SetTearFactor(0.5f);
    // Going from 0 to a positive factor changes the flag and also the buffer size, from 9 to 18.
    ASSERT_NE(plain->GetClothHandle(), nullptr);
    EXPECT_NE(plain->GetClothHandle()->getFlags() & NxClothTearable, 0u);
    EXPECT_EQ(plain->GetPositions().size(), 18u);
    // The handle is fetched again because `kit` still points to the other cloth. The same handle
    // after the next change shows that nothing was rebuilt.
    kit = plain->GetClothHandle();
    plain->SetTearFactor(0.8f);
    EXPECT_EQ(plain->GetClothHandle(), kit);
    EXPECT_FLOAT_EQ(kit->getTearFactor(), 1.8f);
}

TEST_F(ClothTest, RenderDataStaysSeparateWhenWeldingReordersTheVertices)
{
    // Vertex 1 repeats vertex 0, so welded vertex 1 is mesh vertex 2: the
    // last two mesh vertices draw alike, yet the simulated buffers cannot
    // stand in for the mesh's.
    SheetData s;
    // Welding maps the five mesh vertices to 0, 0, 1, 2, 3, so from vertex 2 on every index shifts
    // down by one.
    s.positions = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    s.uv = {{0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    s.normals.assign(5, Vector3f(0, 1, 0));
    // The last triangle repeats the first through vertex 1, so the duplicate is in use and not
    // just stored.
    s.triangles = {0, 3, 2, 2, 3, 4, 1, 3, 2};
    InteractiveCloth* cloth = MakeCloth(MakeMesh(s));
    ASSERT_NE(cloth->GetClothHandle(), nullptr);
    EXPECT_EQ(cloth->GetVertexCount(), 4u);
    ASSERT_EQ(cloth->GetRenderMap().size(), 5u);
    cloth->UpdateRenderData();
    EXPECT_EQ(cloth->GetRenderVertexCount(), 5u);
    // Mesh vertex 2 must show its own data. Read straight from the simulated buffers, index 2
    // would give mesh vertex 3, at (0, 0, 1) with uv (0.5, 0.5).
    EXPECT_EQ(cloth->GetUV0()[2], Vector2f(1, 1));
    EXPECT_EQ(cloth->GetPositionsForRendering()[2], Vector3f(1, 0, 0));
}

TEST_F(ClothTest, FailedCookingMakesNoCloth)
{
    SheetData sheet = MakeSheet(1, 1.0f, false);
    // One NaN coordinate is enough to make cooking fail. The failure must be reported once and
    // leave neither a cloth nor a kit mesh behind.
    sheet.positions[3].x = std::numeric_limits<float>::quiet_NaN();
    ConsoleCapture console;
    InteractiveCloth* cloth = MakeCloth(MakeMesh(sheet));
    EXPECT_EQ(cloth->GetClothHandle(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Failed cooking cloth"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(GetPhysicsSDK()->getNbClothMeshes(), 0u);
}

TEST_F(ClothTest, RandomAccelerationReplaysAfterEachLevelLoad)
{
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(1, 1.0f, false)), {}, [](InteractiveCloth& c) {
        c.SetExternalAcceleration({0.0f, 2.0f, 5.0f});
        c.SetRandomAcceleration({1.0f, 0.0f, 0.0f});
    });
    // The generator's first numbers from its seed.
    uint32_t x = 1, y = 1812433254u, z = 1900727103u, w = 3690981084u;
    // A xorshift generator over four 32-bit words: the words move down one place and the new last
    // word is the result. Step for step it must match the cloth's own generator, as the results
    // are compared exactly.
    auto next = [&] {
        const uint32_t t = x ^ (x << 11);
        x = y, y = z, z = w;
        return w = w ^ (w >> 19) ^ t ^ (t >> 8);
    };
    std::vector<float> expected;
    for (int i = 0; i < 4; ++i) {
        // The low 23 bits are scaled to 0 up to just under 1, then mapped to 1 down to just above
        // -1. A draw of 0 gives exactly 1, while 0x7FFFFF stays above -1, hence the strict and the
        // inclusive bound below.
        expected.push_back(1.0f - 2.0f * float(next() & 0x7FFFFF) * 1.192093e-7f);
        // The cloth draws three numbers per fixed step, one per axis, even where the random part
        // is zero. The two for y and z are skipped here.
        next(), next();
    }
    for (int level = 0; level < 2; ++level) {
        // The level-loaded hook restarts the generator, so the second round must give the same
        // four values as the first.
        GetEngineHookLists()[kHookLevelLoaded].Invoke();
        for (float e : expected) {
            cloth->FixedUpdate();
            const NxVec3 a = cloth->GetClothHandle()->getExternalAcceleration();
            EXPECT_EQ(a.x, e);
            EXPECT_GT(a.x, -1.0f);
            EXPECT_LE(a.x, 1.0f);
            // The random acceleration is zero on y and z, so the external one comes through
            // unchanged.
            EXPECT_EQ(a.y, 2.0f);
            EXPECT_EQ(a.z, 5.0f);
        }
    }
}

TEST_F(ClothTest, SleepWakeAndSuspendReasons)
{
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(2, 1.0f, false)), {0, 2, 0});
    NxCloth* kit = cloth->GetClothHandle();
    ASSERT_NE(kit, nullptr);
    const uint32_t staticNoCollision = NxClothStatic | NxClothDisableCollision;
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->isSleeping());
    // Comparing with the whole mask demands both flags; a test for non-zero would pass with just
    // one.
    EXPECT_EQ(kit->getFlags() & staticNoCollision, staticNoCollision);
    cloth->SetEnabled(true);
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(kit->getWakeUpCounter(), 0.4f);
    EXPECT_EQ(kit->getFlags() & staticNoCollision, 0u);

    // Two reasons: the cloth wakes with the last one gone.
    cloth->AddSuspendReason(true);
    // Now two reasons hold, the explicit one and being disabled. Taking the first away must leave
    // the cloth asleep.
    cloth->SetEnabled(false);
    cloth->AddSuspendReason(false);
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetEnabled(true);
    EXPECT_FALSE(kit->isSleeping());

    // A cloth whose flag went off without counting (as when loaded disabled)
    // still wakes when enabled.
    cloth->Behaviour::SetEnabled(false);
    // The qualified call just before runs the base class version and so bypasses the cloth's own
    // counting; OnAwake then finds the cloth disabled.
    cloth->OnAwake(0);
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetEnabled(true);
    // The count must end at exactly 0. A leftover reason would keep the cloth asleep, and a count
    // below zero would upset the next suspend.
    EXPECT_EQ(cloth->GetSuspendCount(), 0);
    EXPECT_FALSE(kit->isSleeping());

    // A NaN acceleration wakes a cloth the kit put to sleep, at the next fixed step.
    kit->putToSleep();
    cloth->SetExternalAcceleration({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    // Setting the acceleration does not wake the cloth by itself; that is left to FixedUpdate.
    EXPECT_TRUE(kit->isSleeping());
    cloth->FixedUpdate();
    EXPECT_FALSE(kit->isSleeping());
}

TEST_F(ClothTest, AttachmentsSkipDisabledCollidersAndPassTheirFlags)
{
    auto* off = AddCollider<BoxCollider>({-0.5f, 0.0f, 0.0f}, ClassIDs::BoxCollider);
    off->SetEnabled(false);
    auto* on = AddCollider<BoxCollider>({0.5f, 0.0f, 0.0f}, ClassIDs::BoxCollider);
    // The box spans x from 0.45 to 0.55 and the full depth of the sheet. It holds just the right
    // edge column, 5 of the 25 vertices, as the next column is at 0.25.
    on->SetSize({0.1f, 0.1f, 2.0f});
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(4, 1.0f, false)), {}, [&](InteractiveCloth& c) {
        c.GetAttachedColliders().push_back({PPtr<Collider>(off), true, true});
        c.GetAttachedColliders().push_back({PPtr<Collider>(on), true, true});
    });
    NxCloth* kit = cloth->GetClothHandle();
    ASSERT_NE(kit, nullptr);
    // The disabled collider leaves no gap: the enabled one, second in the list, becomes attachment
    // 0.
    ASSERT_EQ(kit->getNbAttachments(), 1u);
    EXPECT_EQ(kit->getAttachmentShape(0), on->GetShape());
    // The two booleans of the entry become one bit each, so both set give 3.
    EXPECT_EQ(kit->getAttachmentFlags(0), 3u);
    EXPECT_EQ(kit->getNbAttachedParticles(0), 5u);
}

TEST_F(ClothTest, DroppedOnASphereColliderItRestsWithinItsThickness)
{
    auto* sphere = AddCollider<SphereCollider>({}, ClassIDs::SphereCollider);
    sphere->SetRadius(0.5f);
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(8, 2.0f, false)), {0, 1, 0}, [](InteractiveCloth& c) {
        c.SetThickness(0.05f);
        c.SetDamping(0.2f);
    });
    FixedFrames(120);
    float closest = 1e9f;
    // The sphere is centred on the origin and the cloth positions are in world space, so a
    // vertex's length is its distance from the sphere's centre.
    for (uint32_t i = 0; i < cloth->GetVertexCount(); ++i)
        closest = std::min(closest, Magnitude(cloth->GetPositions()[i]));
    EXPECT_GE(closest, 0.5f + 0.05f * 0.9f);
    // The lower bound, 0.545, shows that the cloth has not sunk in. This upper one, 0.575, shows
    // that it has come down onto the sphere at all.
    EXPECT_LT(closest, 0.5f + 0.05f * 1.5f);
}

TEST_F(ClothTest, TearingGivesNewRenderVerticesTheirParentsAttributes)
{
    auto* left = AddCollider<BoxCollider>({-0.5f, 0.0f, 0.0f}, ClassIDs::BoxCollider);
    left->SetSize({0.08f, 0.08f, 2.0f});
    auto* right = AddCollider<BoxCollider>({0.5f, 0.0f, 0.0f}, ClassIDs::BoxCollider);
    right->SetSize({0.08f, 0.08f, 2.0f});
    const SheetData sheet = MakeSheet(4, 1.0f, true);
    InteractiveCloth* cloth = MakeCloth(MakeMesh(sheet), {}, [&](InteractiveCloth& c) {
        c.SetTearFactor(0.3f);
        c.SetThickness(0.02f);
        c.GetAttachedColliders().push_back({PPtr<Collider>(left), false, false});
        c.GetAttachedColliders().push_back({PPtr<Collider>(right), false, false});
    });
    ASSERT_NE(cloth->GetClothHandle(), nullptr);
    // The counts from before the tear are 25 welded and 30 render vertices, the 5 seam copies
    // making the difference. New vertices are numbered from these.
    const uint32_t welded = cloth->GetVertexCount();
    const uint32_t rendered = cloth->GetRenderVertexCount();
    cloth->UpdateRenderData();
    // Moving the right box from 0.5 to 2 stretches a sheet one unit wide to 2.5, well past what a
    // tear factor of 0.3 allows.
    right->GetGameObject().GetTransform()->SetPosition({2.0f, 0.0f, 0.0f});
    FixedFrames(3);
    ASSERT_GT(cloth->GetReportedVertexCount(), welded);
    // The kit has already reported new vertices, but the render data has not taken them in yet.
    // Pressure asked for at this point must not be on once the cloth counts as torn.
    cloth->SetPressure(2.0f);
    cloth->UpdateRenderData();
    EXPECT_TRUE(cloth->IsTorn());
    EXPECT_EQ(cloth->GetClothHandle()->getFlags() & NxClothPressure, 0u);
    const uint32_t added = cloth->GetVertexCount() - welded;
    EXPECT_EQ(cloth->GetRenderVertexCount(), rendered + added);
    // Each new render vertex is drawn where its simulated vertex is, with its parent's texture coordinates.
    const auto& map = cloth->GetRenderMap();
    for (uint32_t k = 0; k < added; ++k) {
        const uint32_t renderVertex = rendered + k;
        EXPECT_EQ(map[renderVertex], welded + k);
        const uint32_t parent = cloth->GetParentIndices()[welded + k];
        // The map goes from render to simulated vertices, so the parent's render vertex has to be
        // searched for. A seam parent has two, and the first, the original, is used.
        const uint32_t parentRender = uint32_t(std::find(map.begin(), map.end(), parent) - map.begin());
        EXPECT_EQ(cloth->GetUV0()[renderVertex], cloth->GetUV0()[parentRender]);
        EXPECT_EQ(cloth->GetPositionsForRendering()[renderVertex], cloth->GetPositions()[welded + k]);
    }
    // Every drawn index names a render vertex of the simulated vertex the
    // torn triangle names, and some name the new ones.
    bool drawsNew = false;
    ASSERT_EQ(cloth->GetRenderIndexCount(), cloth->GetIndexCount());
    for (uint32_t j = 0; j < cloth->GetRenderIndexCount(); ++j) {
        const uint16_t index = cloth->GetIndicesForRendering()[j];
        // This must be an assert, since the index is used to read the map on the next line.
        ASSERT_LT(index, cloth->GetRenderVertexCount());
        EXPECT_EQ(map[index], cloth->GetIndices()[j]);
        // At least one triangle corner must use a new vertex; otherwise the vertices would be
        // added but the tear would not show.
        drawsNew |= index >= rendered;
    }
    EXPECT_TRUE(drawsNew);
}

}  // namespace

#include "Runtime/devices/BufferedVBO.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/physics/cloth/ClothRenderer.h"
#include "tests/devices/RecordingGfxDevice.h"

namespace {

class ClothRendererTest : public ClothTest {
protected:
    // The renderer goes on the cloth's own game object, after the cloth has been made.
    ClothRenderer* AddRenderer(InteractiveCloth& cloth)
    {
        auto* renderer = Create<ClothRenderer>(ClassIDs::ClothRenderer);
        renderer->Reset();
        cloth.GetGameObject().AddComponentInternal(renderer);
        return renderer;
    }
    // Position, normal, colour, first texture coordinate and tangent, each in its default slot.
    static ChannelAssigns Wanted()
    {
        ChannelAssigns assigns;
        assigns.Bind(kChannelVertex, 1);
        assigns.Bind(kChannelNormal, 3);
        assigns.Bind(kChannelColor, 2);
        assigns.Bind(kChannelUV, 5);
        assigns.Bind(kChannelTangent, 7);
        return assigns;
    }

    // As a member the device is made before SetUp and destroyed after TearDown, so it outlives the
    // renderers the tests make.
    RecordingGfxDevice device;
};

TEST_F(ClothRendererTest, FillsTheChannelsItHasInTableOrderAndReportsTheRest)
{
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(2, 1.0f, false)), {0, 3, 0});
    ClothRenderer* renderer = AddRenderer(*cloth);
    ASSERT_NE(renderer->GetVBO(), nullptr);
    // The result names the channels asked for but not supplied. The test meshes set no tangents,
    // so only that bit comes back.
    const ChannelMask missing = renderer->DrawCloth(Wanted());
    EXPECT_EQ(missing, ChannelBit(kChannelTangent));
    EXPECT_EQ(renderer->GetWrittenChannels(), ChannelBit(kChannelVertex) | ChannelBit(kChannelNormal) |
                                                  ChannelBit(kChannelColor) | ChannelBit(kChannelUV));
    auto& vbo = dynamic_cast<BufferedVBO&>(*renderer->GetVBO());
    // The channels are packed in turn: 12 bytes of position, 12 of normal, 4 of colour and 8 of
    // texture coordinate make 36.
    EXPECT_EQ(vbo.GetCopiedStream(0).stride, 36);
    EXPECT_EQ(vbo.GetChannel(kChannelNormal).offset, 12);
    EXPECT_EQ(vbo.GetChannel(kChannelColor).offset, 24);
    EXPECT_EQ(vbo.GetChannel(kChannelUV).offset, 28);
    EXPECT_EQ(vbo.GetChannel(kChannelTangent).dimension, 0);
    // Vertex 4 (the middle): at the game object's height, white, uv (0.5, 0.5).
    const uint8_t* v4 = vbo.GetVertexCopy() + 4 * 36;
    float y, u;
    uint32_t color;
    // The values are copied out of the byte buffer with memcpy because reading them through cast
    // pointers could break aliasing or alignment rules.
    std::memcpy(&y, v4 + 4, 4);
    std::memcpy(&color, v4 + 24, 4);
    std::memcpy(&u, v4 + 28, 4);
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(color, 0xFFFFFFFFu);
    EXPECT_EQ(u, 0.5f);
    // The mesh has no colours of its own, yet the cloth supplies one for each of its nine
    // vertices, which is where the white comes from.
    EXPECT_EQ(cloth->GetColors().size(), 9u);
    // No step has run, so the kit has reported no vertices yet. Drawing must manage without its
    // count.
    EXPECT_EQ(cloth->GetReportedVertexCount(), 0u);
}

TEST_F(ClothRendererTest, PausesWhileInvisibleAndBoundsFollowTheCloth)
{
    InteractiveCloth* cloth = MakeCloth(MakeMesh(MakeSheet(2, 1.0f, false)), {0, 3, 0});
    ClothRenderer* renderer = AddRenderer(*cloth);
    NxCloth* kit = cloth->GetClothHandle();
    renderer->NotifyBecameInvisible();
    // The repeated notice must not add a second reason, or the single visible notice below would
    // leave the cloth asleep.
    renderer->NotifyBecameInvisible();
    EXPECT_TRUE(kit->isSleeping());
    EXPECT_EQ(cloth->GetSuspendCount(), 1);
    renderer->NotifyBecameVisible();
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(cloth->GetSuspendCount(), 0);

    // The cloth falls; the bounds (in world space) follow once it is drawn.
    FixedFrames(10);
    renderer->DrawCloth(Wanted());
    const AABB& world = renderer->GetTransformInfo().worldAABB;
    const float y = cloth->GetPositions()[0].y;
    // Without this check bounds stuck at the starting height would match a cloth that had not
    // moved.
    EXPECT_LT(y, 3.0f);
    EXPECT_NEAR(world.m_Center.y, y, 1e-4f);
    EXPECT_NEAR(world.m_Extent.x, 0.5f, 1e-2f);

    // With pausing off, going out of sight must leave the cloth awake.
    renderer->SetPauseWhenNotVisible(false);
    renderer->NotifyBecameInvisible();
    EXPECT_FALSE(kit->isSleeping());
}

}  // namespace
