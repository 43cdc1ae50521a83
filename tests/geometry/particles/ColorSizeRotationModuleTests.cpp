/*
 * Tests the modules that scale colour, size and rotation ranges by age or speed, and the one that
 * picks a tile of a texture sheet. Small particle arrays are built with chosen speeds or ages,
 * Evaluate is run over a plain output buffer, and the result is compared with values worked out by
 * hand. Evaluate multiplies into the colours and sizes it is given but writes sheet indices
 * outright. Where stored settings may be unusable, CheckConsistency is called first to repair
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/geometry/particles/ColorBySpeedModule.h"
#include "Runtime/geometry/particles/ColorModule.h"
#include "Runtime/geometry/particles/RotationBySpeedModule.h"
#include "Runtime/geometry/particles/SizeBySpeedModule.h"
#include "Runtime/geometry/particles/SizeModule.h"
#include "Runtime/geometry/particles/UVModule.h"

namespace {

// A curve from 0 at t = 0 to 1 at t = 1, flat at both ends (0.5 half-way).
MinMaxCurve Rising()
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.maxCurve = AnimationCurve();
    curve.maxCurve.AddKey(Keyframe(0.0f, 0.0f));
    curve.maxCurve.AddKey(Keyframe(1.0f, 1.0f));
    // Has to follow the AddKey calls, since the fast forms are derived from the finished curve.
    curve.BuildFastForms();
    return curve;
}

// One particle per speed, moving along x (half of it animated).
ParticleArrays AtSpeeds(const std::vector<float>& speeds)
{
    ParticleArrays p;
    p.Resize(speeds.size());
    for (size_t i = 0; i < speeds.size(); ++i) {
        // The speed asked for is the sum of the two velocities; a module that read just one of
        // them would see half of it and miss the expected factors.
        p.velocity[i] = Vector3f(speeds[i] * 0.5f, 0.0f, 0.0f);
        p.animatedVelocity[i] = Vector3f(speeds[i] * 0.5f, 0.0f, 0.0f);
        p.startLifetime[i] = 1.0f;
        p.lifetime[i] = 1.0f;
        p.randomSeed[i] = uint32_t(i);
        p.color[i] = ColorRGBA32(200, 100, 50, 255);
    }
    return p;
}

// One particle per normalized age (life 2 s), seeds 0, 1, 2, …
ParticleArrays AtAges(const std::vector<float>& ages)
{
    ParticleArrays p;
    p.Resize(ages.size());
    for (size_t i = 0; i < ages.size(); ++i) {
        p.startLifetime[i] = 2.0f;
        // Time left, not age: at normalized age 0.3 it is 2 × 0.7 = 1.4 s.
        p.lifetime[i] = 2.0f * (1.0f - ages[i]);
        // Depends on the index alone, so particle i has the same seed in every array built here,
        // whatever its age.
        p.randomSeed[i] = uint32_t(i * 7919u);
    }
    return p;
}

std::vector<float> SheetIndices(UVModule& uv, const ParticleArrays& p)
{
    // -1 lies outside the valid range from 0 up to 1, so an entry that Evaluate leaves untouched
    // fails the checks.
    std::vector<float> out(p.Count(), -1.0f);
    uv.Evaluate(p, out.data(), 0, out.size());
    return out;
}

} // namespace

TEST(ParticleBySpeedModuleTest, SpeedsMapOntoTheRangeAndZeroSpansBecomeASteps)
{
    struct Case {
        Vector2f range;
        std::vector<float> speeds;
        std::vector<float> factors;
    };
    // For the range 2 to 4, speed 3 gives (3 - 2) / 2 = 0.5, and the curve is 0.5 there; speeds 1
    // and 9 clamp to the ends. Near 1e8 neighbouring floats are 8 apart, so subtracting 0.001
    // changes nothing and the span stays zero. Speeds below it must then give 0 and speeds from it
    // upwards 1, without a division by zero.
    const Case cases[] = {
        {Vector2f(2.0f, 4.0f), {1.0f, 2.0f, 3.0f, 4.0f, 9.0f}, {0.0f, 0.0f, 0.5f, 1.0f, 1.0f}},
        // The repair cannot keep a span of 0.001 this far out: a step at range.x.
        {Vector2f(1e8f, 1e8f), {5e7f, 1e8f, 2e8f}, {0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SizeBySpeedModule size;
        size.curve = Rising();
        size.range = c.range;
        size.CheckConsistency();
        const ParticleArrays p = AtSpeeds(c.speeds);
        // Starts at 2 rather than 1 to show that the factor multiplies the size and does not
        // replace it.
        std::vector<float> sizes(c.speeds.size(), 2.0f);
        size.Evaluate(p, sizes.data(), 0, sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_NEAR(sizes[i], 2.0f * c.factors[i], 1e-5f) << c.range.x << " at speed " << c.speeds[i];
    }

    // A range read as (5, 5): colour and size move x down, rotation moves y up.
    ColorBySpeedModule color;
    SizeBySpeedModule size;
    RotationBySpeedModule rotation;
    // Both repairs open a gap of 0.001 but move opposite ends: 5 becomes 4.999 below for colour
    // and size, 5.001 above for rotation. The end that is not moved is compared exactly.
    color.range = size.range = rotation.range = Vector2f(5.0f, 5.0f);
    color.CheckConsistency();
    size.CheckConsistency();
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(color.range.x, 4.999f);
    EXPECT_FLOAT_EQ(size.range.x, 4.999f);
    EXPECT_EQ(size.range.y, 5.0f);
    EXPECT_EQ(rotation.range.x, 5.0f);
    EXPECT_FLOAT_EQ(rotation.range.y, 5.001f);
}

// With a start lifetime of 0 the age would be 0 / 0. With -1 and -1 the ratio is 1, which would
// read as a newborn particle and give size 0. Both must instead take the curve's end value of 1
// and keep their size of 3.
TEST(ParticleLifetimeModuleTest, AgeOfALifelessParticleCountsAsTheEndOfItsLife)
{
    SizeModule size;
    size.enabled = true;
    size.curve = Rising();
    size.curve.isOptimized = false;  // the keyframe path as well as the fast one
    // The order matters: the slow pass comes first, because building the fast forms switches the
    // curve over for the second.
    for (bool fast : {false, true}) {
        if (fast)
            size.curve.BuildFastForms();
        ParticleArrays p = AtSpeeds({0.0f, 0.0f});
        p.startLifetime[0] = 0.0f;
        p.lifetime[0] = 0.0f;
        p.startLifetime[1] = -1.0f;
        p.lifetime[1] = -1.0f;
        float sizes[2] = {3.0f, 3.0f};
        size.Evaluate(p, sizes, 0, 2);
        EXPECT_NEAR(sizes[0], 3.0f, 1e-5f) << fast;
        EXPECT_NEAR(sizes[1], 3.0f, 1e-5f) << fast;
    }
}

TEST(ParticleLifetimeModuleTest, ColourAndSizeFactorsModulateTheCopies)
{
    struct Case {
        ColorRGBA32 factor;
        ColorRGBA32 expected;
    };
    // 200 × 127 / 255 is about 99.6 and 100 is expected, so the product must not simply be cut
    // off. A full factor of 255 has to leave a channel exactly as it was.
    for (const Case c : {Case{ColorRGBA32(255, 255, 255, 255), ColorRGBA32(200, 100, 50, 255)},
                         Case{ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0)},
                         Case{ColorRGBA32(127, 255, 0, 255), ColorRGBA32(100, 100, 0, 255)}}) {
        ColorModule color;
        color.gradient.maxColor = c.factor;
        // Six particles: colours go by four at a time, then one by one.
        const ParticleArrays p = AtSpeeds({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
        ColorRGBA32 out[6];
        // The module works on this copy; the particles' own colours are const here and stay as
        // they are.
        std::copy(p.color.begin(), p.color.end(), out);
        color.Evaluate(p, out, 0, 6);
        for (const ColorRGBA32 modulated : out)
            EXPECT_EQ(modulated.rgba, c.expected.rgba);
    }

    // 4 × -2 would be a size of -8; a negative factor has to end at zero.
    SizeModule shrinking;
    shrinking.curve.scalar = -2.0f;
    shrinking.curve.BuildFastForms();
    const ParticleArrays p = AtSpeeds({1.0f});
    float size = 4.0f;
    shrinking.Evaluate(p, &size, 0, 1);
    EXPECT_EQ(size, 0.0f);
}

TEST(UVModuleTest, WholeSheetRunsThroughTheTilesOncePerCycle)
{
    struct Case {
        float cycles;
        std::vector<float> ages;
        std::vector<int> tiles;
    };
    // With 2 × 2 tiles and one cycle, age 0.3 gives 0.3 × 4 = 1.2, tile 1. With two cycles, age
    // 0.55 gives 1.1, whose fraction 0.1 × 4 = 0.4 is tile 0 of the second round. The ages keep
    // clear of tile borders, where rounding could tip the result, apart from age 0.
    const Case cases[] = {
        {1.0f, {0.0f, 0.1f, 0.3f, 0.6f, 0.9f}, {0, 0, 1, 2, 3}},
        {2.0f, {0.05f, 0.15f, 0.3f, 0.45f, 0.55f, 0.65f, 0.8f, 0.95f}, {0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        UVModule uv;
        uv.enabled = true;
        uv.frameOverTime = Rising();
        // Replaces the eased curve with a straight line (slope 1 at both keys), so the frame value
        // equals the age and the tiles can be worked out by hand.
        uv.frameOverTime.maxCurve = AnimationCurve();
        uv.frameOverTime.maxCurve.AddKey(Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
        uv.frameOverTime.maxCurve.AddKey(Keyframe(1.0f, 1.0f, 1.0f, 1.0f));
        uv.tilesX = uv.tilesY = 2;
        uv.cycles = c.cycles;
        uv.CheckConsistency();
        const std::vector<float> sheet = SheetIndices(uv, AtAges(c.ages));
        for (size_t i = 0; i < sheet.size(); ++i) {
            EXPECT_GE(sheet[i], 0.0f);
            EXPECT_LT(sheet[i], 1.0f);
            EXPECT_EQ(int(std::floor(sheet[i] * 4.0f)), c.tiles[i]) << "cycles " << c.cycles << " age " << c.ages[i];
        }
    }

    // The default module (constant 1) and a negative constant stay on the
    // sheet: frac(1) = 0 puts every particle on tile 0.
    UVModule uv;
    for (float sheetIndex : SheetIndices(uv, AtAges({0.0f, 0.5f, 0.99f})))
        EXPECT_EQ(sheetIndex, 0.0f);
    // Taking the fraction rounds down, not towards zero: -0.25 - (-1) = 0.75. CheckConsistency is
    // not called here, as it would raise a negative constant to 0.
    uv.frameOverTime.scalar = -0.25f;
    for (float sheetIndex : SheetIndices(uv, AtAges({0.2f})))
        EXPECT_FLOAT_EQ(sheetIndex, 0.75f);
}

TEST(UVModuleTest, SingleRowStaysInsideItsRow)
{
    const std::vector<float> ages = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.99f};
    UVModule uv;
    uv.enabled = true;
    uv.frameOverTime = Rising();
    uv.tilesX = uv.tilesY = 4;
    uv.animationType = UVModule::kSingleRow;
    uv.rowIndex = 2;
    uv.randomRow = false;
    uv.CheckConsistency();
    std::vector<float> sheet = SheetIndices(uv, AtAges(ages));
    // Each of the 4 rows covers a quarter of the index range, so row 2 runs from 2 / 4 up to but
    // not including 3 / 4.
    for (float sheetIndex : sheet) {
        EXPECT_GE(sheetIndex, 0.5f);
        EXPECT_LT(sheetIndex, 0.75f);
    }
    // Row 2 holds tiles 8 to 11 of the 16. Age 0 shows the first, and at 0.99 the curve is just
    // below 1 and shows the last.
    EXPECT_EQ(int(sheet.front() * 16.0f), 8);
    EXPECT_EQ(int(sheet.back() * 16.0f), 11);

    // Random rows: each particle keeps one row over its whole life, and the
    // particles do not all pick the same one.
    uv.randomRow = true;
    std::vector<int> firstRows;
    for (float age : ages) {
        // 40 particles of one age per pass; particle i has the same seed in each pass, so its row
        // can be compared between ages.
        ParticleArrays p = AtAges(std::vector<float>(40, age));
        sheet = SheetIndices(uv, p);
        for (size_t i = 0; i < sheet.size(); ++i) {
            ASSERT_GE(sheet[i], 0.0f);
            ASSERT_LT(sheet[i], 1.0f);
            // Tile number over tiles per row: an index of 0.6 is tile 9, and 9 / 4 gives row 2.
            const int row = int(sheet[i] * 16.0f) / 4;
            // True during the first age only, when it stores one row per particle; later ages are
            // checked against those.
            if (firstRows.size() < sheet.size())
                firstRows.push_back(row);
            EXPECT_EQ(row, firstRows[i]) << "particle " << i << " age " << age;
        }
    }
    // A smallest row that differs from the largest proves that at least two rows were picked.
    EXPECT_NE(*std::min_element(firstRows.begin(), firstRows.end()),
              *std::max_element(firstRows.begin(), firstRows.end()));
}

TEST(UVModuleTest, ConsistencyRepairsStoredValues)
{
    struct Case {
        int tilesX, tilesY, rowIndex, animationType;
        float cycles, scalar;
        int wantTilesX, wantTilesY, wantRow, wantType;
        float wantCycles, wantScalar;
    };
    // Cycles drop to a whole number of at least 1 (2.7 becomes 2, -3 becomes 1), and the constant
    // is held between 0 and 1. The row is limited by tilesY, so 7 becomes 3 with 4 rows. Tile
    // counts are at least 1, and an animation type outside 0 and 1 goes to the nearer of the two.
    const Case cases[] = {
        {2, 2, 0, 0, 1.9f, 1.0f, 2, 2, 0, 0, 1.0f, 1.0f},
        {2, 2, 0, 0, 2.7f, 0.5f, 2, 2, 0, 0, 2.0f, 0.5f},
        {2, 2, 0, 1, -3.0f, 4.0f, 2, 2, 0, 1, 1.0f, 1.0f},
        {1, 4, 7, 5, 1.0f, -1.0f, 1, 4, 3, 1, 1.0f, 0.0f},
        {0, -2, -1, -1, 3.0f, 1.0f, 1, 1, 0, 0, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        UVModule uv;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.rowIndex = c.rowIndex;
        uv.animationType = c.animationType;
        uv.cycles = c.cycles;
        uv.frameOverTime.scalar = c.scalar;
        uv.CheckConsistency();
        EXPECT_EQ(uv.tilesX, c.wantTilesX);
        EXPECT_EQ(uv.tilesY, c.wantTilesY);
        EXPECT_EQ(uv.rowIndex, c.wantRow);
        EXPECT_EQ(uv.animationType, c.wantType);
        // Exact comparison is fine here: the repaired cycle counts are whole numbers, which a
        // float holds exactly.
        EXPECT_EQ(uv.cycles, c.wantCycles) << c.cycles;
        EXPECT_EQ(uv.frameOverTime.scalar, c.wantScalar);
    }
}
