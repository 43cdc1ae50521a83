/*
 * Exercises the terrain's layer weights and the base map blended from them. Each alphamap texture
 * holds the weights of four layers in its red, green, blue and alpha channels, so layer n lives in
 * texture n / 4, channel n % 4. The tests set layers and resolutions, supply alphamaps or let Init
 * create them, then read weights back as bytes or floats and inspect base-map pixels. Many cases
 * feed missing, mismatched or out-of-range input and check both the fallback value and the logged
 * messages. The fixture's database works against the shared host, whose size sets how layer
 * textures tile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/terrain/SplatDatabase.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

class SplatDatabaseTest : public TerrainFixture {
protected:
    // Replaces all prototypes with fresh ones, so per-layer settings such as tileSize must be made
    // after this call. With no texture given, the layers have a null one.
    void SetLayers(int count, Texture2D* texture = nullptr)
    {
        splats.GetSplatPrototypes().assign(size_t(count), SplatPrototype());
        for (SplatPrototype& splat : splats.GetSplatPrototypes())
            splat.texture = PPtr<Texture2D>(texture);
    }
    // Writes the r, g, b, a bytes of pixel (x, y) of an ARGB32 texture.
    static void SetTexel(Texture2D& texture, int x, int y, ColorRGBA32 color)
    {
        // Four bytes per pixel, rows packed at the data width: in a texture 16 wide, pixel (3, 4)
        // starts at byte (4 * 16 + 3) * 4 = 268. Alpha comes first in ARGB32.
        uint8_t* p = texture.GetWritableImageData() + (size_t(y) * size_t(texture.GetDataWidth()) + size_t(x)) * 4;
        p[0] = color.Alpha();
        p[1] = color.Red();
        p[2] = color.Green();
        p[3] = color.Blue();
    }
    // Pixel (x, y) of the base map's level 0 (RGBA32 bytes).
    ColorRGBA32 BasemapPixel(int x, int y) const
    {
        const Texture2D* basemap = splats.GetBasemap();
        const uint8_t* p = basemap->GetImageData() + (size_t(y) * size_t(basemap->GetDataWidth()) + size_t(x)) * 4;
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
    std::vector<float> Alphamaps(int x, int y, int width, int height) const
    {
        // The buffer is filled with -1, which is no valid weight, so an entry the read leaves
        // unwritten shows up in the comparison. Its size is one float per layer for each sample.
        std::vector<float> out(size_t(width) * size_t(height) * splats.GetSplatPrototypes().size(), -1.0f);
        splats.GetAlphamaps(x, y, width, height, out.data());
        return out;
    }

    SplatDatabase splats{host};
};

}  // namespace

TEST_F(SplatDatabaseTest, InitCreatesTheMissingAlphamapsFirstRedThenZero)
{
    splats.SetAlphamapResolution(16);
    SetLayers(5);
    // Five layers at four channels a texture need two textures.
    EXPECT_EQ(splats.AlphamapTextureCount(), 2);
    Texture2D* own = MakeTexture(16, 16, ColorRGBA32(0, 0, 0, 0));
    SetTexel(*own, 3, 4, ColorRGBA32(51, 0, 0, 0));
    splats.GetAlphaTextures() = {PPtr<Texture2D>(own)};

    splats.Init(2);  // after a threaded load: nothing made
    EXPECT_EQ(splats.GetAlphaTextures().size(), 1u);

    // Init only fills the gap: the supplied texture stays at index 0 and one new texture is
    // appended.
    splats.Init(0);
    ASSERT_EQ(splats.GetAlphaTextures().size(), 2u);
    EXPECT_EQ(splats.GetAlphaTexture(0), own);
    Texture2D* made = splats.GetAlphaTexture(1);
    ASSERT_NE(made, nullptr);
    // The number in the name counts from one, so index 1 is "SplatAlpha 2".
    EXPECT_STREQ(made->GetName(), "SplatAlpha 2");
    EXPECT_EQ(made->GetDataWidth(), 16);
    EXPECT_TRUE(made->HasMipMap());
    EXPECT_EQ(made->GetWrapMode(), 1);
    EXPECT_TRUE(splats.IsBasemapDirty());
    // Layer 4 is the red channel of the second texture: zero everywhere.
    const std::vector<float> weights = Alphamaps(3, 4, 1, 1);
    EXPECT_EQ(weights, (std::vector<float>{0.2f, 0, 0, 0, 0}));
    // Red of texture 1 is layer 1 * 4 + 0 = 4, and 255 reads back as 1.0.
    SetTexel(*made, 0, 0, ColorRGBA32(255, 0, 0, 0));
    EXPECT_EQ(Alphamaps(0, 0, 1, 1)[4], 1.0f);
    EXPECT_EQ(splats.GetAlphaTexture(2), nullptr);
    EXPECT_EQ(splats.GetAlphaTexture(-1), nullptr);
}

// Only the first created alphamap starts with full red, so an untouched terrain shows layer 0
// alone and its weights still add up to one.
TEST_F(SplatDatabaseTest, AFreshFirstAlphamapWeighsLayerZeroEverywhere)
{
    splats.SetAlphamapResolution(8);
    SetLayers(2);
    splats.Init(0);
    EXPECT_STREQ(splats.GetAlphaTexture(0)->GetName(), "SplatAlpha 1");
    std::vector<uint8_t> weights;
    EXPECT_EQ(splats.GetAlphamapWeights(weights), 8);
    // Weights are interleaved by sample: layer n of sample s is at s * layers + n, here 2 entries
    // for each of 8 * 8 samples.
    ASSERT_EQ(weights.size(), 2u * 64u);
    for (size_t s = 0; s < 64; ++s) {
        ASSERT_EQ(weights[2 * s], 255) << s;
        ASSERT_EQ(weights[2 * s + 1], 0) << s;
    }
    EXPECT_EQ(Alphamaps(7, 7, 1, 1), (std::vector<float>{1, 0}));
}

TEST_F(SplatDatabaseTest, OneSampleOfThreeLayersIsRedGreenBlueOver255)
{
    Texture2D* alphamap = MakeTexture(8, 8, ColorRGBA32(0, 0, 0, 0));
    // 51, 102 and 153 over 255 are 0.2, 0.4 and 0.6. The alpha value 204 belongs to a fourth layer
    // that doesn't exist here, so it must not appear in the result.
    SetTexel(*alphamap, 5, 2, ColorRGBA32(51, 102, 153, 204));
    splats.SetAlphamapResolution(8);
    SetLayers(3);
    splats.GetAlphaTextures() = {PPtr<Texture2D>(alphamap)};
    const std::vector<float> weights = Alphamaps(5, 2, 1, 1);
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_FLOAT_EQ(weights[0], 0.2f);
    EXPECT_FLOAT_EQ(weights[1], 0.4f);
    EXPECT_FLOAT_EQ(weights[2], 0.6f);

    // A rectangle: row by row, layer by layer, the same values.
    const std::vector<float> block = Alphamaps(4, 2, 2, 1);
    // The block holds samples (4, 2) and (5, 2) with three floats each, so the second sample
    // starts at index 3.
    EXPECT_EQ(std::vector<float>(block.begin() + 3, block.end()), weights);
    EXPECT_FLOAT_EQ(block[0], 0.0f);

    // Outside the texture: the block read refuses it, the weights read zero.
    LogCapture log;
    // One sample left of the first column, and one just past the last row, 7.
    const int outside[2][2] = {{-1, 0}, {0, 8}};
    for (const auto& at : outside)
        EXPECT_EQ(Alphamaps(at[0], at[1], 1, 1), std::vector<float>(3, 0.0f));
    EXPECT_FALSE(Logged(LogType::Error).empty());
}

TEST_F(SplatDatabaseTest, OneSampleReadsMatchTheBlockReadForEveryLayerCountAndFormat)
{
    // Noise alphamaps of both 32-bit formats; each sample read alone, twice
    // (the second with the textures as resolved by the first), against the
    // same sample of one block read.
    constexpr int kSide = 4;
    for (const int32_t format : {TextureFormat::ARGB32, TextureFormat::RGBA32}) {
        // These counts cover a partly used texture, one filled exactly (4), the first channel of a
        // second (5) and two filled exactly (8).
        for (const int layers : {1, 3, 4, 5, 8}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", layers " << layers);
            SetLayers(layers);
            splats.SetAlphamapResolution(kSide);
            std::vector<PPtr<Texture2D>> alphamaps;
            // The seed depends on layer count and format, so each combination has its own noise
            // yet repeats exactly on every run.
            uint32_t seed = uint32_t(layers) * 977u + uint32_t(format);
            for (int t = 0; t < splats.AlphamapTextureCount(); ++t) {
                Texture2D* texture = MakeTexture(kSide, kSide, ColorRGBA32(0, 0, 0, 0));
                ASSERT_TRUE(texture->InitTexture(kSide, kSide, format, 0));
                uint8_t* pixels = texture->GetWritableImageData();
                for (int i = 0; i < texture->GetCompleteImageSize(); ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    // The top byte is taken because the low bits of such a generator repeat after
                    // short periods. The unsigned multiplication wraps by definition.
                    pixels[i] = uint8_t(seed >> 24);
                }
                alphamaps.push_back(PPtr<Texture2D>(texture));
            }
            splats.GetAlphaTextures() = alphamaps;
            const std::vector<float> block = Alphamaps(0, 0, kSide, kSide);
            for (int s = 0; s < kSide * kSide; ++s) {
                // Sample 6 of the 4 x 4 block is pixel (2, 1), and with 5 layers its weights start
                // at index 30.
                const auto first = block.begin() + std::ptrdiff_t(s) * layers;
                const std::vector<float> expected(first, first + layers);
                for (int pass = 0; pass < 2; ++pass)
                    ASSERT_EQ(Alphamaps(s % kSide, s / kSide, 1, 1), expected) << "sample " << s << ", pass " << pass;
            }
        }
    }
}

// The check returns an error text for a negative argument and null otherwise. A zero width passes,
// as an empty request is legal and reads nothing.
TEST_F(SplatDatabaseTest, TheScriptRequestRefusesNegativeArgumentsAndReadsNothingWhenEmpty)
{
    struct Case {
        int x, y, width, height;
        bool refused;
    };
    const Case cases[] = {{-1, 0, 1, 1, true}, {0, -1, 1, 1, true}, {0, 0, -1, 1, true},
                          {0, 0, 1, -1, true}, {0, 0, 0, 1, false}, {3, 3, 1, 1, false}};
    for (const Case& c : cases) {
        const char* error = SplatDatabase::CheckAlphamapRequest(c.x, c.y, c.width, c.height);
        if (c.refused)
            EXPECT_STREQ(error, "Invalid argument for GetAlphaMaps");
        else
            EXPECT_EQ(error, nullptr);
    }
    SetLayers(2);
    splats.SetAlphamapResolution(4);
    splats.Init(0);
    float untouched = -1.0f;
    // No samples means no writes, so a single float is buffer enough despite the height of 3.
    splats.GetAlphamaps(0, 0, 0, 3, &untouched);
    EXPECT_EQ(untouched, -1.0f);
}

TEST_F(SplatDatabaseTest, AFirstAlphamapOfAnotherSizeWarnsThenEverythingWorksAtItsSize)
{
    Texture2D* alphamap = MakeTexture(256, 256, ColorRGBA32(0, 255, 0, 0));
    SetLayers(2, MakeTexture(4, 4, ColorRGBA32(200, 100, 50, 255)));
    splats.GetAlphaTextures() = {PPtr<Texture2D>(alphamap)};
    splats.SetBaseMapResolution(32);
    // The resolution setting was never changed, so it still has its default of 512 while the only
    // texture is 256 wide. The size of the first alphamap wins over the setting.
    ASSERT_EQ(splats.GetAlphamapResolution(), 512);
    LogCapture log;
    std::vector<uint8_t> weights;
    EXPECT_EQ(splats.GetAlphamapWeights(weights), 256);
    EXPECT_EQ(weights.size(), 2u * 256u * 256u);
    // Full green gives layer 1 of the first sample the whole weight.
    EXPECT_EQ(weights[1], 255);
    EXPECT_EQ(Logged(LogType::Warning),
              std::vector<std::string>{"splatdatabase alphamap 0 texture size doesn't match alphamap resolution "
                                       "setting: please resave the terrain asset."});
    EXPECT_TRUE(Logged(LogType::Error).empty());

    splats.RecalculateBasemap(false);
    EXPECT_FALSE(splats.IsBasemapDirty());
    // The values match colour * weight / 256 rounded down: 200 * 255 / 256 is 199, 100 gives 99
    // and 50 gives 49. Full weight thus loses one step, and alpha ends at 0 although the layer
    // texture is opaque.
    EXPECT_EQ(BasemapPixel(31, 31), ColorRGBA32(199, 99, 49, 0));
}

TEST_F(SplatDatabaseTest, TheBaseMapIsOpaqueWhiteWithoutLayersAndTransparentWithAny)
{
    splats.SetBaseMapResolution(8);
    splats.RecalculateBasemap(false);
    // This pointer is used again after the later recalculation, so the test relies on the base map
    // being refilled in place instead of replaced.
    const Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetInstanceID(), 0);  // not registered before its upload
    EXPECT_EQ(basemap->GetDataWidth(), 8);
    EXPECT_EQ(basemap->GetTextureFormat(), TextureFormat::RGBA32);
    for (int i = 0; i < basemap->GetCompleteImageSize(); ++i)
        ASSERT_EQ(basemap->GetImageData()[i], 255) << i;

    splats.SetAlphamapResolution(4);
    SetLayers(1);  // no texture: white, weighted fully by the fresh alphamap
    splats.Init(0);
    LogCapture log;
    // The first call finds the map dirty, rebuilds it and clears the flag; the second has nothing
    // to do.
    EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
    EXPECT_FALSE(splats.RecalculateBasemapIfDirty());
    EXPECT_EQ(Logged(LogType::Error), std::vector<std::string>{"Terrain splat 0 is null."});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(BasemapPixel(x, y), ColorRGBA32(254, 254, 254, 0));
    // The upload registered it, hidden and clamped.
    EXPECT_NE(basemap->GetInstanceID(), 0);
    EXPECT_EQ(basemap->GetHideFlags(), 13u);
    EXPECT_EQ(basemap->GetWrapMode(), 1);
}

TEST_F(SplatDatabaseTest, BlendedLayersTileTheirTexturesAndSaturatePerChannel)
{
    // Two layers over a 4 x 4 alphamap: weights 200 each (past 255 together).
    Texture2D* alphamap = MakeTexture(4, 4, ColorRGBA32(200, 200, 0, 0));
    Texture2D* checker = MakeTexture(2, 2, ColorRGBA32(0, 0, 0, 255));
    // Red texels at (1, 0) and (0, 1) on black form the checker; the second layer below is plain
    // yellow.
    SetTexel(*checker, 1, 0, ColorRGBA32(255, 0, 0, 255));
    SetTexel(*checker, 0, 1, ColorRGBA32(255, 0, 0, 255));
    SetLayers(2, checker);
    splats.GetSplatPrototypes()[1].texture = PPtr<Texture2D>(MakeTexture(2, 2, ColorRGBA32(255, 255, 0, 255)));
    // One tile across the terrain: each base-map half is one checker texel.
    for (SplatPrototype& splat : splats.GetSplatPrototypes())
        splat.tileSize = Vector2f(host.size.x, host.size.z);
    // Both layers take their weight of 200 from the red and green channels of this one texture,
    // and 255 * 200 / 256 rounds down to 199.
    splats.GetAlphaTextures() = {PPtr<Texture2D>(alphamap)};
    splats.SetAlphamapResolution(4);
    splats.SetBaseMapResolution(4);
    splats.RecalculateBasemap(false);

    // Red: 199 + 199 saturates at 255, not spilling into green; green 0 + 199.
    EXPECT_EQ(BasemapPixel(0, 0), ColorRGBA32(199, 199, 0, 0));
    // Pixels 2 and 3 of a row fall on checker texel 1. Here the checker is red, so red sums to 398
    // and is clamped; at (0, 0) it is black and only yellow adds 199.
    EXPECT_EQ(BasemapPixel(3, 0), ColorRGBA32(255, 199, 0, 0));
    EXPECT_EQ(BasemapPixel(0, 3), ColorRGBA32(255, 199, 0, 0));
    EXPECT_EQ(BasemapPixel(3, 3), ColorRGBA32(199, 199, 0, 0));
}

// Covers a zero tile size, a negative one, a terrain without width, and a ratio of 1e30 / 1e-30,
// which is beyond the range of a float. Each must still blend the layer and log a single error.
TEST_F(SplatDatabaseTest, ABadTileOrTerrainSizeBlendsAsOneTileWithAnError)
{
    struct Case {
        Vector2f tile;
        Vector3f terrain;
    };
    const Case cases[] = {{{0, 15}, {100, 50, 100}},
                          {{15, -3}, {100, 50, 100}},
                          {{15, 15}, {0, 50, 100}},
                          {{1e-30f, 1e-30f}, {1e30f, 50, 1e30f}}};
    for (const Case& c : cases) {
        host.size = c.terrain;
        SetLayers(1, MakeTexture(4, 4, ColorRGBA32(100, 100, 100, 255)));
        splats.GetSplatPrototypes()[0].tileSize = c.tile;
        splats.SetAlphamapResolution(4);
        splats.SetBaseMapResolution(8);
        splats.Init(0);
        // Capture starts after Init, so the count covers the messages of the recalculation alone.
        LogCapture log;
        splats.RecalculateBasemap(false);
        EXPECT_EQ(Logged(LogType::Error).size(), 1u);
        // The texture has one colour throughout, so any texel gives 100 * 255 / 256, rounded down
        // to 99.
        EXPECT_EQ(BasemapPixel(7, 7), ColorRGBA32(99, 99, 99, 0));
    }
}

TEST_F(SplatDatabaseTest, MissingAndMismatchedAlphamapsReadAsZero)
{
    SetLayers(8, MakeTexture(4, 4, ColorRGBA32(255, 255, 255, 255)));
    splats.SetAlphamapResolution(4);
    splats.GetAlphaTextures() = {PPtr<Texture2D>(MakeTexture(4, 4, ColorRGBA32(255, 0, 0, 0))),
                                 PPtr<Texture2D>(MakeTexture(8, 8, ColorRGBA32(255, 0, 0, 0)))};
    LogCapture log;
    std::vector<uint8_t> weights;
    EXPECT_EQ(splats.GetAlphamapWeights(weights), 4);
    EXPECT_EQ(weights[0], 255);
    // Entry 4 is layer 4 of the first sample, the red of the second texture. Its 255 is ignored
    // because that texture is 8 wide while the first, which sets the size, is 4.
    EXPECT_EQ(weights[4], 0);
    EXPECT_EQ(Logged(LogType::Error),
              (std::vector<std::string>{
                  "splatdatabase alphamap 1 texture size doesn't match to other alphamap textures.",
                  "splatdatabase alphamap 1 is invalid"}));

    // Eight layers still need two textures, so index 1 is now missing rather than mismatched and
    // gets a different error.
    splats.GetAlphaTextures().resize(1);
    LogCapture again;
    const std::vector<float> read = Alphamaps(0, 0, 1, 1);
    EXPECT_EQ(read, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Logged(LogType::Error), std::vector<std::string>{"splatdatabase alphamap 1 is null"});
}

TEST_F(SplatDatabaseTest, ResolutionsOutOfRangeGiveNoTexturesAndZeroWeights)
{
    for (int resolution : {0, -5, 20000}) {
        SCOPED_TRACE(resolution);
        // A local database keeps the unusable resolutions away from the fixture's own.
        SplatDatabase bad(host);
        bad.GetSplatPrototypes().resize(2);
        bad.SetAlphamapResolution(resolution);
        bad.SetBaseMapResolution(resolution);
        LogCapture log;
        bad.Init(0);
        std::vector<uint8_t> weights;
        // Without a usable alphamap the weights shrink to a single sample, with one zero for each
        // of the two layers.
        EXPECT_EQ(bad.GetAlphamapWeights(weights), 1);
        EXPECT_EQ(weights, std::vector<uint8_t>(2, 0));
        bad.RecalculateBasemap(true);
        std::vector<float> one(2, -1.0f);
        bad.GetAlphamaps(0, 0, 1, 1, one.data());
        if (resolution == 0)
            continue;  // a 0 x 0 texture is a texture: only no crash
        EXPECT_EQ(one, std::vector<float>(2, 0.0f));
        const std::vector<std::string> errors = Logged(LogType::Error);
        EXPECT_NE(std::find(errors.begin(), errors.end(), "Unable to retrieve image reference"), errors.end());
    }
}
