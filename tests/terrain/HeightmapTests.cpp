/*
 * Covers the heightmap without rendering or physics: height and normal queries, the slots, errors
 * and bounds of its patches, and its serialized form. Most maps are filled from a small formula,
 * so that expected values can be worked out by hand. Patch errors go stale when data is set and
 * are recomputed by RefreshStalePatches, which also reports the slots it touched. The
 * serialization tests pass bytes through Transfer and then call CheckAfterRead, which either
 * accepts the data or replaces it with a flat map.
 */
#include "Runtime/terrain/Heightmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "tests/ConsoleCapture.h"

namespace {

// Serves both as an extreme query position and as the patch error value that marks a slot as
// stale.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A (16 x 2^levels + 1)-sided heightmap whose samples come from f(x, y).
void Fill(Heightmap& map, int levels, const std::function<int(int, int)>& f, Vector3f scale = {1, 1, 1})
{
    // Each level doubles the 16 cells of a patch side: 0 gives 17 samples, 1 gives 33 and 2 gives
    // 65. The samples are stored with y running fastest.
    const int side = 16 * (1 << levels) + 1;
    std::vector<int16_t> heights(size_t(side) * side);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            heights[size_t(x) * side + y] = int16_t(f(x, y));
    map.SetData(side, side, levels, scale, std::move(heights));
}

void ExpectUp(const Vector3f& n)
{
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 1.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
}

TEST(Heightmap, HeightReadsClampToTheGridAndScaleBy32766)
{
    Heightmap map(nullptr);
    // A y scale of 32766 x 0.5 turns a stored value into half as many units, so sample (3, 4),
    // stored as 304, reads 152.
    Fill(map, 1, [](int x, int y) { return x * 100 + y; }, {2, 32766 * 0.5f, 3});
    EXPECT_FLOAT_EQ(map.GetHeight(-5, map.GetHeightSamples() + 3), map.GetHeight(0, map.GetHeightSamples() - 1));
    // Position (-5, 36) clamps to sample (0, 32), whose stored value is 32.
    EXPECT_FLOAT_EQ(map.GetHeight(-5, map.GetHeightSamples() + 3), 32.0f * 0.5f);
    EXPECT_FLOAT_EQ(map.GetHeight(3, 4), 304.0f * 0.5f);
    EXPECT_FLOAT_EQ(map.GetHeight(99, -1), 3200.0f * 0.5f);
    const Vector3f size = map.GetSize();
    // Size counts cells, not samples: 32 cells of 2 units along x, and 32 of 3 along z.
    EXPECT_FLOAT_EQ(size.x, 64.0f);
    EXPECT_FLOAT_EQ(size.y, 32766 * 0.5f);
    EXPECT_FLOAT_EQ(size.z, 96.0f);
}

TEST(Heightmap, InterpolationFollowsTheCellsRisingDiagonal)
{
    Heightmap map(nullptr);
    // Only sample (1, 0) is raised: only the triangle below the diagonal
    // (fx > fy) of the first cell sees it.
    Fill(map, 0, [](int x, int y) { return x == 1 && y == 0 ? 32766 : 0; });
    // Interpolated queries take positions from 0 to 1 over the whole map, so one of its 16 cells
    // is 1/16 wide.
    const float cell = 1.0f / 16.0f;
    // Below the diagonal the height climbs with fx along the lower edge and falls with fy towards
    // corner (1, 1), giving 0.6 - 0.2 = 0.4.
    EXPECT_NEAR(map.GetInterpolatedHeight(0.6f * cell, 0.2f * cell), 0.6f - 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.2f * cell, 0.6f * cell), 0.0f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f * cell, 0.5f * cell), 0.0f);  // fx = fy: the second triangle

    Fill(map, 0, [](int x, int y) { return x * 1000 + y * 10; });
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.0f, 1.0f), map.GetHeight(16, 16));  // reads past the edge, clamped
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.0f, 0.0f), 0.0f);
    // Position (0.5, 0.25) falls exactly on sample (8, 4), stored as 8040.
    EXPECT_NEAR(map.GetInterpolatedHeight(0.5f, 0.25f), (8000.0f + 40.0f) / 32766.0f, 1e-5f);
}

// Far and non-finite positions read the nearest edge; a heightmap never
// filled reads as flat ground with no patches.
TEST(Heightmap, QueriesHoldUpOutsideTheGridAndBeforeAnyData)
{
    Heightmap map(nullptr);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(map.GetHeight(3, -3), 0.0f);
    ExpectUp(map.GetInterpolatedNormal(0.2f, 0.7f));
    // Starts with an entry so that the check below proves the list is cleared even when there is
    // nothing to refresh.
    std::vector<int> refreshed{1};
    map.RefreshStalePatches(refreshed);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(map.GetPhysicsHeightField(), nullptr);

    Fill(map, 0, [](int x, int y) { return x * 1000 + y; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float u, v;
        int x, y;  // the sample read
    } cases[] = {
        {-3.0f, 0.5f, 0, 8},          {7.0f, 0.5f, 16, 8},       {0.5f, 1e30f, 8, 16},
        {-kInfinity, -1e30f, 0, 0},   {nan, 0.0f, 16, 0},        {0.0f, nan, 0, 16},
        {kInfinity, kInfinity, 16, 16},
    };
    // Positions past an edge read that edge, and NaN reads the far one at 16. Values such as 1e30
    // do not fit an int, so the clamp has to come before the conversion to a sample index.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(c.u, c.v), map.GetHeight(c.x, c.y));
        const Vector3f n = map.GetInterpolatedNormal(c.u, c.v);
        EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
}

TEST(Heightmap, FlatMapsFaceUpEverywhereAndSlopesLeanAway)
{
    Heightmap map(nullptr);
    Fill(map, 0, [](int, int) { return 1234; }, {2, 50, 3});
    // Runs one sample past the grid on both sides, 0 to 16 being the valid range, so the edge
    // clamping of the normals is covered too.
    for (int x = -1; x <= 17; ++x)
        for (int y = -1; y <= 17; ++y)
            ExpectUp(map.GetSampleNormal(x, y));
    for (float u : {0.0f, 0.37f, 1.0f})
        for (float v : {0.0f, 0.81f, 1.0f})
            ExpectUp(map.GetInterpolatedNormal(u, v));

    // Rising along x: the normal leans towards -x, with the Sobel weights.
    Fill(map, 0, [](int x, int) { return x * 100; }, {2, 32766, 3});
    const Vector3f n = map.GetSampleNormal(5, 5);
    // The Sobel weights 1, 2, 1 add up to 4, the samples on either side differ by 200, and x
    // spacing is 2, so gx is 400. The y part before normalizing is 8, hence the 64 under the root.
    const float gx = 4.0f * 200.0f / 2.0f;
    EXPECT_NEAR(n.x, -gx / std::sqrt(gx * gx + 64.0f), 1e-5f);
    EXPECT_NEAR(n.y, 8.0f / std::sqrt(gx * gx + 64.0f), 1e-5f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
}

TEST(Heightmap, PatchSlotsRunFinestLevelFirstRowByRow)
{
    Heightmap map(nullptr);
    map.SetData(513, 513, 5, {1, 1, 1}, std::vector<int16_t>(513 * 513));
    // Level 0 has 32 x 32 patches and each further level a quarter as many: 1024 + 256 + 64 + 16 +
    // 4 + 1 = 1365.
    EXPECT_EQ(map.GetPatchSlotCount(), 1365);
    EXPECT_EQ(map.GetPatchSlot(0, 0, 5), 1364);
    EXPECT_EQ(map.GetPatchSlot(0, 0, 0), 0);
    EXPECT_EQ(map.GetPatchSlot(31, 31, 0), 1023);
    // Level 1 starts after the 1024 finest slots and has 16 patches a row, so patch (3, 2) is row
    // 2, column 3.
    EXPECT_EQ(map.GetPatchSlot(3, 2, 1), 1024 + 2 * 16 + 3);
    // Level 4 starts at 1024 + 256 + 64 + 16 = 1360 and is two patches wide.
    EXPECT_EQ(map.GetPatchSlot(1, 1, 4), 1360 + 3);
    EXPECT_EQ(map.GetPrecomputedErrors().size(), 1365u);
    // Each slot has two entries, the lowest and the highest height.
    EXPECT_EQ(map.GetMinMaxPatchHeights().size(), 2730u);
}

TEST(Heightmap, PatchErrorsMeasureWhatACoarseLevelMisses)
{
    Heightmap map(nullptr);
    // A plane: every level draws it exactly.
    Fill(map, 2, [](int x, int y) { return 100 + 7 * x + 3 * y; }, {1, 200, 1});
    std::vector<int> refreshed;
    map.RefreshStalePatches(refreshed);
    // New data leaves every patch stale, so the first refresh lists all 16 + 4 + 1 slots.
    EXPECT_EQ(refreshed.size(), size_t(map.GetPatchSlotCount()));
    for (float error : map.GetPrecomputedErrors())
        EXPECT_NEAR(error, 0.0f, 1e-4f);
    // Heights as fractions of scale.y over the patch's 289 samples.
    const AABB bounds = map.GetPatchBounds(1, 0, 1);
    // Patch (1, 0) of level 1 covers samples 32 to 64 along x and 0 to 32 along z, at a scale of
    // 1.
    EXPECT_NEAR(bounds.m_Center.x, 48.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Extent.x, 16.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Center.z, 16.0f, 1e-4f);
    // The plane rises along both axes, so the extremes are the corner samples (32, 0) and (64,
    // 32).
    const float low = (100 + 7 * 32) * 200.0f / 32766.0f, high = (100 + 7 * 64 + 3 * 32) * 200.0f / 32766.0f;
    EXPECT_NEAR(bounds.m_Center.y, (low + high) / 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Extent.y, (high - low) / 2.0f, 1e-3f);

    // One raised sample between the even ones: level 1 and up miss all of it.
    Fill(map, 2, [](int x, int y) { return x == 17 && y == 1 ? 32766 : 0; }, {1, 10, 1});
    map.RefreshStalePatches(refreshed);
    // The finest level draws every sample, so it has no error even in the patch with the spike.
    EXPECT_FLOAT_EQ(map.GetPatchError(1, 0, 0), 0.0f);
    // The level 1 patch covers samples 0 to 32 and steps over the odd sample (17, 1), so its error
    // is the whole spike, which is 10 units at this scale.
    EXPECT_FLOAT_EQ(map.GetPatchError(0, 0, 1), 10.0f);
    EXPECT_FLOAT_EQ(map.GetPatchError(0, 0, 2), 10.0f);
    // This patch begins at sample 32, past the spike, and stays exact.
    EXPECT_FLOAT_EQ(map.GetPatchError(1, 0, 1), 0.0f);
}

TEST(Heightmap, RefreshRecomputesOnlyTheStalePatches)
{
    Heightmap map(nullptr);
    Fill(map, 2, [](int x, int y) { return (x * x + y * 31) % 900; }, {1, 5, 1});
    std::vector<int> refreshed{99};
    map.RefreshStalePatches(refreshed);
    // These are copies, needed because the stored errors are overwritten below.
    const std::vector<float> errors = map.GetPrecomputedErrors(), ranges = map.GetMinMaxPatchHeights();

    // Nothing stale: nothing written, nothing listed.
    for (int slot = 0; slot < map.GetPatchSlotCount(); ++slot)
        map.SetPatchError(slot, errors[size_t(slot)] + 1.0f);
    // The errors were all raised by 1, which is wrong but finite. A finite error counts as up to
    // date, so the refresh must leave them alone.
    map.RefreshStalePatches(refreshed);
    EXPECT_TRUE(refreshed.empty());
    for (int slot = 0; slot < map.GetPatchSlotCount(); ++slot)
        EXPECT_EQ(map.GetPrecomputedErrors()[size_t(slot)], errors[size_t(slot)] + 1.0f);
    EXPECT_EQ(map.GetMinMaxPatchHeights(), ranges);

    // Stale slots are recomputed, in slot order, and only they.
    map.SetPatchError(20, kInfinity);
    map.SetPatchError(3, kInfinity);
    map.SetPatchError(16, kInfinity);
    map.RefreshStalePatches(refreshed);
    EXPECT_EQ(refreshed, (std::vector<int>{3, 16, 20}));
    for (int slot = 0; slot < map.GetPatchSlotCount(); ++slot) {
        const bool recomputed = slot == 3 || slot == 16 || slot == 20;
        // A recomputed slot is back at its true error, while the others still carry the added 1.
        EXPECT_EQ(map.GetPrecomputedErrors()[size_t(slot)], errors[size_t(slot)] + (recomputed ? 0.0f : 1.0f)) << slot;
    }
}

// The serialized fields, written and read back.
struct StoredHeightmap {
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
};

void Write(Heightmap& map, StoredHeightmap& bytes)
{
    MemoryCacheWriter writer(bytes.data);
    BinaryWriteTransfer write;
    write.GetCursor().Begin(writer);
    map.Transfer(write);
    write.GetCursor().Complete();
}

// Only fills the fields. CheckAfterRead is left to the caller, so a test can look at its result
// and its messages.
void Read(Heightmap& map, StoredHeightmap& bytes)
{
    MemoryCacheReader reader(bytes.data);
    BinaryReadTransfer read;
    read.GetCursor().Begin(reader, 0, bytes.data.size());
    map.Transfer(read);
}

TEST(Heightmap, FieldsRoundTripInFileOrderWithTheHeightsAligned)
{
    Heightmap map(nullptr);
    map.SetData(17, 17, 0, {1, 2, 3}, std::vector<int16_t>(17 * 17, 5));  // an odd count of heights
    // A finite value other than zero, so that the comparison after reading shows the error was
    // really carried over.
    map.SetPatchError(0, 0.5f);
    StoredHeightmap bytes;
    Write(map, bytes);
    // heights (4 + 2 x 289 + 2 pad), errors (4 + 4), ranges (4 + 8), reference (8), 3 ints, scale.
    EXPECT_EQ(bytes.data.size(), size_t(584 + 8 + 12 + 8 + 12 + 12));
    Heightmap read(nullptr);
    Read(read, bytes);
    EXPECT_EQ(read.GetHeights(), map.GetHeights());
    EXPECT_EQ(read.GetPrecomputedErrors(), map.GetPrecomputedErrors());
    EXPECT_EQ(read.GetWidth(), 17);
    EXPECT_EQ(read.GetLevels(), 0);
    EXPECT_FLOAT_EQ(read.GetScale().z, 3.0f);
    EXPECT_TRUE(read.CheckAfterRead("Hills"));

    // The same Transfer also describes the fields, so the child names come out in the order in
    // which the bytes are written.
    TypeTree tree;
    TypeTreeTransfer types(tree, 0, nullptr, 0);
    types.OpenNode("Base", "Heightmap", nullptr, 0);
    map.Transfer(types);
    types.CloseNode();
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights",
                                               "m_DefaultPhysicMaterial", "m_Width", "m_Height", "m_Levels",
                                               "m_Scale"}));
}

// The bytes of a serialized heightmap with the given counts and sizes, all
// heights 7, all errors and ranges 0.
struct Stored {
    // Counts are given apart from the sides and levels, so that a case can make them disagree. A
    // valid map needs width x height heights, one error per patch and two range values per patch.
    const char* name;
    int width, height, levels;
    size_t heights, errors, ranges;
};

// Writes the bytes by hand in the order Transfer reads them, which allows counts and sizes that a
// live heightmap would not hold.
StoredHeightmap Serialize(const Stored& s)
{
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const uint32_t counts[3] = {uint32_t(s.heights), uint32_t(s.errors), uint32_t(s.ranges)};
    put(&counts[0], 4);
    const int16_t seven = 7;
    for (size_t k = 0; k < s.heights; ++k)
        put(&seven, 2);
    // Rounds up to a multiple of 4, as the reader expects after the 2-byte heights: 4 + 289 x 2 =
    // 582 becomes 584.
    out.resize((out.size() + 3) & ~size_t(3));
    put(&counts[1], 4);
    out.insert(out.end(), s.errors * 4, 0);
    put(&counts[2], 4);
    out.insert(out.end(), s.ranges * 4, 0);
    out.insert(out.end(), 8, 0);  // no default material
    put(&s.width, 4);
    put(&s.height, 4);
    put(&s.levels, 4);
    const float scale[3] = {1, 1, 1};
    put(scale, 12);
    StoredHeightmap bytes;
    bytes.data.assign(out.begin(), out.end());
    return bytes;
}

// Data that breaks the patch invariant is refused with one error and leaves
// a usable flat heightmap.
TEST(Heightmap, InconsistentDataBecomesAFlatMapWithOneError)
{
    // 33 samples a side with one level make 4 + 1 = 5 patches, hence 5 errors and 10 range values.
    const Stored kept{"consistent", 33, 33, 1, 33 * 33, 5, 10};
    StoredHeightmap bytes = Serialize(kept);
    Heightmap good(nullptr);
    Read(good, bytes);
    {
        // Scoped to this check, so that an accepted map is shown to log nothing.
        ConsoleCapture console;
        EXPECT_TRUE(good.CheckAfterRead("Hills"));
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_EQ(good.GetWidth(), 33);

    // In the last two cases a test of the product alone would not do: 2^30 x 2^30 exceeds an int,
    // and -17 x -17 is 289, just the count given. The 13-level case stores no samples, as its
    // sides alone call for billions.
    const Stored cases[] = {
        {"levels above 12", 65537, 65537, 13, 0, 0, 0},
        {"negative levels", 17, 17, -1, 289, 1, 2},
        {"narrower than the levels need", 32, 33, 1, 32 * 33, 5, 10},
        {"lower than the levels need", 33, 32, 1, 32 * 33, 5, 10},
        {"heights short", 33, 33, 1, 33 * 33 - 1, 5, 10},
        {"heights long", 17, 17, 0, 290, 1, 2},
        {"errors short", 33, 33, 1, 33 * 33, 4, 10},
        {"ranges short", 33, 33, 1, 33 * 33, 5, 9},
        {"sides whose product overflows", 1 << 30, 1 << 30, 0, 4, 1, 2},
        {"negative sides", -17, -17, 0, 289, 1, 2},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.name);
        StoredHeightmap stored = Serialize(c);
        Heightmap map(nullptr);
        Read(map, stored);
        // Begins after the read, so the count below covers the messages of the check alone.
        ConsoleCapture console;
        EXPECT_FALSE(map.CheckAfterRead("Hills"));
        EXPECT_EQ(ConsoleCapture::Count("Terrain data 'Hills'"), 1u);
        EXPECT_EQ(map.GetWidth(), 17);
        EXPECT_EQ(map.GetHeightSamples(), 17);
        EXPECT_EQ(map.GetLevels(), 0);
        EXPECT_EQ(map.GetHeights().size(), 289u);
        // The stored sides may have been huge or negative, so this far query shows that clamping
        // now follows the 17 x 17 replacement.
        EXPECT_FLOAT_EQ(map.GetHeight(100, -100), 0.0f);
        EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
        ExpectUp(map.GetInterpolatedNormal(1.0f, 1.0f));
        EXPECT_FLOAT_EQ(map.GetPatchError(0, 0, 0), 0.0f);
        std::vector<int> refreshed;
        map.RefreshStalePatches(refreshed);
        // The replacement map comes with its errors already settled at zero, so nothing in it is
        // stale.
        EXPECT_TRUE(refreshed.empty());
    }
}

}  // namespace
