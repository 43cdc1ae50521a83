#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "Platform/OcclusionRuntime/OcclusionStandIn.h"
#include "core/memory/LogCapture.h"

namespace {

using occlusion::StandInRuntime;
using Record = StandInRuntime::Record;

// Builds a cube two units wide, centred on y = 0: At(4, 5, 0) covers x from 3 to 5 and z from 4 to
// 6. It serves for objects and portals alike.
Record At(float x, float z, int user)
{
    return Record{{Vector3f(x - 1.0f, -1.0f, z - 1.0f), Vector3f(x + 1.0f, 1.0f, z + 1.0f)}, user};
}

// A camera at the origin looking down +z.
occlusion::Frustum Forward()
{
    occlusion::Frustum frustum;
    Matrix4x4f projection;
    // A 60 degree view with square aspect reaches about 0.58 times the depth to each side, so
    // roughly 5.8 units at z = 10.
    projection.MakePerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f view;
    view.MakeIdentity();
    view.Get(2, 2) = -1.0f;  // the view space looks down -z
    // The flip is multiplied on the right so that it applies to a world point first, before the
    // projection.
    projection *= view;
    frustum.worldToClip = projection;
    return frustum;
}

// Memory for one query and one buffer, sized by the interface's constants. It has to stay alive
// for as long as the handles made from it are used.
struct Blocks {
    std::vector<uint8_t> query = std::vector<uint8_t>(occlusion::kQueryBlockSize);
    std::vector<uint8_t> buffer = std::vector<uint8_t>(occlusion::kBufferBlockSize);
};

TEST(OcclusionStandInTest, DataRoundTripsWithItsUserIndicesAndOldVersionsAreMarkedDeprecated)
{
    StandInRuntime runtime;
    // The user indices 3 and 0 differ from the positions 0 and 1, so a lookup that returned the
    // position would be noticed.
    const std::vector<uint8_t> bytes = StandInRuntime::Encode({At(0, 5, 3), At(4, 5, 0)}, {At(0, 10, 2)});
    occlusion::Data* data = runtime.LoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(runtime.IsDeprecatedFormat(data));
    EXPECT_EQ(runtime.GetObjectCount(data), 2);
    EXPECT_EQ(runtime.GetObjectUserIndex(data, 0), 3);
    EXPECT_EQ(runtime.GetObjectUserIndex(data, 1), 0);
    // Position 2 is one past the last object and gives -1.
    EXPECT_EQ(runtime.GetObjectUserIndex(data, 2), -1);
    EXPECT_EQ(runtime.GetPortalCount(data), 1);
    EXPECT_EQ(runtime.GetPortalUserIndex(data, 0), 2);
    EXPECT_EQ(runtime.GetGateStateSize(data), 1u);
    EXPECT_EQ(runtime.GetDataSize(data), bytes.size());
    EXPECT_EQ(runtime.GetDataBytes(data), bytes);
    runtime.ReleaseData(data);

    // An old block still loads; the caller has to ask whether its format is deprecated.
    const std::vector<uint8_t> old = StandInRuntime::Encode({At(0, 5, 0)}, {}, StandInRuntime::kDeprecatedVersion);
    data = runtime.LoadData(old.data(), old.size());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(runtime.IsDeprecatedFormat(data));
    runtime.ReleaseData(data);
}

TEST(OcclusionStandInTest, DamagedBlocksAreRefusedWithAWarning)
{
    StandInRuntime runtime;
    const std::vector<uint8_t> good = StandInRuntime::Encode({At(0, 5, 0), At(1, 5, 1)}, {At(0, 9, 2)});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The entries at positions 3, 4 and 6 start as good copies and are damaged just below by
    // position, so inserting or reordering cases means changing those numbers too.
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"last record cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"trailing byte", good},
        {"bad magic", good},
        {"unknown version", StandInRuntime::Encode({At(0, 5, 0)}, {}, 3)},
        {"counts beyond the block", good},
        {"not a number", StandInRuntime::Encode({Record{{Vector3f(nan, 0, 0), Vector3f(1, 1, 1)}, 0}}, {})},
        {"inverted box", StandInRuntime::Encode({Record{{Vector3f(2, 0, 0), Vector3f(1, 1, 1)}, 0}}, {})},
        {"negative user index", StandInRuntime::Encode({}, {At(0, 0, -4)})},
    };
    cases[3].bytes.push_back(0);
    cases[4].bytes[0] = 'X';
    // Fills bytes 8 to 15 with ones, which raises the counts far beyond what the block can hold.
    std::memset(cases[6].bytes.data() + 8, 0xff, 8);
    for (const Case& c : cases) {
        // A new capture for each case ties the single expected entry to that one block.
        LogCapture log;
        EXPECT_EQ(runtime.LoadData(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
        EXPECT_EQ(LogCapture::Entries().size(), 1u) << c.what;
    }
}

TEST(OcclusionStandInTest, EverythingInTheFrustumIsVisible)
{
    StandInRuntime runtime;
    // In front, behind, far off to the side, in front beyond the far plane.
    const std::vector<uint8_t> bytes =
        StandInRuntime::Encode({At(0, 10, 0), At(0, -10, 1), At(200, 10, 2), At(0, 150, 3), At(2, 20, 4)}, {});
    occlusion::Data* data = runtime.LoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    Blocks blocks;
    occlusion::Query* query = runtime.CreateQuery(data, blocks.query.data(), blocks.query.size());
    occlusion::Buffer* buffer = runtime.CreateBuffer(blocks.buffer.data(), blocks.buffer.size());
    ASSERT_NE(query, nullptr);
    ASSERT_NE(buffer, nullptr);
    // Before any query nothing is hidden.
    EXPECT_TRUE(runtime.IsBoxVisible(buffer, Vector3f(0, 0, -50), Vector3f(1, 1, -49)));

    // Room for 8 is more than the five objects, so a missing index means culled and not cut off.
    int indices[8] = {};
    occlusion::IndexList objects(indices, 8);
    int outputs[8] = {};
    occlusion::IndexList output(outputs, 8);
    occlusion::Visibility* visibility = runtime.CreateVisibility(&objects, buffer, &output);
    EXPECT_EQ(runtime.GetVisibilityIndexList(visibility), &objects);
    EXPECT_EQ(runtime.GetVisibilityBuffer(visibility), buffer);
    occlusion::Frustum frustum = Forward();
    ASSERT_EQ(runtime.QueryPortalVisibility(query, occlusion::kQueryFlagDepthBuffer, visibility, frustum),
              occlusion::kResultOk);
    // Object 1 lies behind the camera, object 2 at x = 200 is far outside the 5.8 units of half
    // width, and object 3 starts at z = 149, past the far plane at 100. Object 4 covers x from 1
    // to 3 near z = 20, where the half width is about 11.5.
    EXPECT_EQ(std::vector<int>(indices, indices + objects.count), (std::vector<int>{0, 4}));
    // The box and light checks take no frustum; they answer for the one last queried into this
    // buffer.
    EXPECT_TRUE(runtime.IsBoxVisible(buffer, Vector3f(-1, -1, 5), Vector3f(1, 1, 6)));
    EXPECT_FALSE(runtime.IsBoxVisible(buffer, Vector3f(-1, -1, -6), Vector3f(1, 1, -5)));
    // The light's centre is behind the camera, but its radius of 4 carries it from z = -3 to z =
    // 1, past the near plane at 0.3. From z = -30 it gets no further than -26.
    EXPECT_TRUE(runtime.IsLightVisible(buffer, Vector3f(0, 0, -3), 4.0f));
    EXPECT_FALSE(runtime.IsLightVisible(buffer, Vector3f(0, 0, -30), 4.0f));

    // An extra plane (keeping x <= 0.5) drops the object to the right.
    frustum.extraPlanes[0] = Plane(Vector3f(-1, 0, 0), 0.5f);
    frustum.extraPlaneCount = 1;
    ASSERT_EQ(runtime.QueryPortalVisibility(query, occlusion::kQueryFlagDepthBuffer, visibility, frustum),
              occlusion::kResultOk);
    EXPECT_EQ(std::vector<int>(indices, indices + objects.count), (std::vector<int>{0}));
    // The list never overflows its capacity.
    occlusion::IndexList small(indices, 0);
    // With no room at all the query still succeeds and leaves the count at 0; a null query, by
    // contrast, is a failure.
    occlusion::Visibility* tight = runtime.CreateVisibility(&small, buffer, &output);
    EXPECT_EQ(runtime.QueryPortalVisibility(query, 0, tight, Forward()), occlusion::kResultOk);
    EXPECT_EQ(small.count, 0);
    EXPECT_EQ(runtime.QueryPortalVisibility(nullptr, 0, tight, Forward()), occlusion::kResultFailure);

    // Released in the reverse order of creation, so nothing is torn down while a later handle
    // still refers to it.
    runtime.DestroyVisibility(tight);
    runtime.DestroyVisibility(visibility);
    runtime.DestroyQuery(query);
    runtime.ReleaseData(data);
}

TEST(OcclusionStandInTest, GatesAreBitsAndEveryCasterMayThrowAShadow)
{
    StandInRuntime runtime;
    // Nine portals are the smallest number that needs a second gate byte.
    const std::vector<uint8_t> bytes = StandInRuntime::Encode(
        {At(0, 10, 0), At(0, 20, 1), At(0, 30, 2)},
        {At(0, 0, 0), At(0, 0, 1), At(0, 0, 2), At(0, 0, 3), At(0, 0, 4), At(0, 0, 5), At(0, 0, 6), At(0, 0, 7),
         At(0, 0, 8)});
    occlusion::Data* data = runtime.LoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    std::vector<uint8_t> gates(runtime.GetGateStateSize(data), 0);
    ASSERT_EQ(gates.size(), 2u);
    // Portal 8 is bit 0 of byte 1, giving 0x01. Portal 1 is opened and closed again and leaves no
    // trace, and portal 3 is bit 3 of byte 0, giving 0x08.
    runtime.SetGate(gates.data(), 8, true);
    runtime.SetGate(gates.data(), 1, true);
    runtime.SetGate(gates.data(), 1, false);
    runtime.SetGate(gates.data(), 3, true);
    EXPECT_EQ(gates, (std::vector<uint8_t>{0x08, 0x01}));

    alignas(16) uint8_t block[occlusion::kShadowCasterCullerBlockSize];
    int status = -1;
    occlusion::ShadowCasterCuller* culler = runtime.CreateShadowCasterCuller(
        block, sizeof(block), data, nullptr, Vector3f(0, 1, 0), nullptr, 0, nullptr, &status);
    ASSERT_NE(culler, nullptr);
    EXPECT_EQ(status, occlusion::kResultOk);
    // Two places for three objects: the first two are returned and the result is still a success.
    int indices[2] = {};
    occlusion::IndexList statics(indices, 2);
    EXPECT_EQ(runtime.QueryStaticShadowCasters(nullptr, culler, &statics), occlusion::kResultOk);
    EXPECT_EQ(std::vector<int>(indices, indices + statics.count), (std::vector<int>{0, 1}));
    int boxes[4] = {};
    occlusion::IndexList dynamics(boxes, 4);
    // The box pointer is null and the count is 3, so the answer 0, 1, 2 comes from the count
    // alone: each dynamic box is reported as a possible caster.
    EXPECT_EQ(runtime.QueryDynamicShadowCasters(nullptr, culler, &dynamics, nullptr, 3), occlusion::kResultOk);
    EXPECT_EQ(std::vector<int>(boxes, boxes + dynamics.count), (std::vector<int>{0, 1, 2}));
    runtime.ReleaseData(data);
}

} // namespace
