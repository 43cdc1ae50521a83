#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/ShadowMaps.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "scene/GameObjectTestSupport.h"

namespace {

TEST(ShadowMapsTest, CascadeSplitsFollowTheCount)
{
    struct Case {
        int count;
        float fractions[5];
    };
    const Case cases[] = {
        {4, {0.0f, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1.0f}},
        {2, {0.0f, 1.0f / 3.0f, 1.0f}},
        {1, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        float distances[5] = {};
        float fractions[5] = {};
        CalculateCascadeSplits(c.count, distances, fractions, 0.5f, 30.5f);
        for (int i = 0; i <= c.count; ++i) {
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[i]) << c.count << " " << i;
            EXPECT_FLOAT_EQ(distances[i], 0.5f + 30.0f * c.fractions[i]) << c.count << " " << i;
        }
    }
}

TEST(ShadowMapsTest, TheSizeFollowsTheLightTheViewportTheResolutionAndTheDevice)
{
    struct Case {
        int type;
        float viewportWidth, viewportHeight, rectWidth, rectHeight;
        int resolution, cascades;
        float memoryMB;
        int maxRenderBuffer;
        int width, height;
    };
    const Case cases[] = {
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 512, 4096, 4096, 4096},
        {kLightDirectional, 1024, 768, 1, 1, 0, 1, 512, 4096, 512, 512},
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 256, 4096, 2048, 2048},   // less video memory
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 512, 1024, 1024, 1024},   // the render-buffer limit
        {kLightDirectional, 512, 384, 1, 1, 3, 2, 512, 4096, 2048, 1024},    // two cascades
        {kLightDirectional, 4, 4, 1, 1, 0, 1, 512, 4096, 32, 32},            // the minimum
        {kLightPoint, 640, 480, 0.25f, 0.25f, 3, 1, 512, 4096, 256, 256},
        {kLightPoint, 640, 480, 1, 1, 3, 1, 256, 4096, 512, 512},            // the cap below 480 MB
        {kLightSpot, 640, 480, 0.25f, 0.25f, 3, 1, 512, 4096, 512, 512},
        {kLightSpot, 640, 480, 0, 0, 3, 1, 512, 4096, 16, 16},               // an empty rectangle
        {kLightArea, 640, 480, 1, 1, 3, 1, 512, 4096, 128, 128},
    };
    for (const Case& c : cases) {
        ShadowMapSizeRequest request;
        request.lightType = c.type;
        request.viewportWidth = c.viewportWidth;
        request.viewportHeight = c.viewportHeight;
        request.rectWidth = c.rectWidth;
        request.rectHeight = c.rectHeight;
        request.resolution = c.resolution;
        request.cascadeCount = c.cascades;
        request.videoMemoryMB = c.memoryMB;
        request.maxRenderBufferSize = c.maxRenderBuffer;
        request.maxCubeMapSize = 2048;
        const ShadowMapSize size = CalculateShadowMapSize(request);
        EXPECT_EQ(size.width, c.width) << c.type << " " << c.viewportWidth << " " << c.memoryMB;
        EXPECT_EQ(size.height, c.height) << c.type << " " << c.viewportWidth << " " << c.memoryMB;
    }
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(-5), 1);
    EXPECT_EQ(NextPowerOfTwo(257), 512);
}

int64_t FourBytesPerTexel(int width, int height, void*)
{
    return int64_t{width} * height * 4;
}

TEST(ShadowMapsTest, TheMemoryBudgetHalvesTheMapAndRefusesOneOfFourPixelsOrLess)
{
    // 64 MB free: the budget is 0.3 x 65536 KiB = 19660 KiB; 4096² x 4 bytes
    // is 65536 KiB, 2048² 16384 KiB.
    ShadowMapSize size{4096, 4096};
    EXPECT_TRUE(FitShadowMapToMemoryBudget(size, 128.0f, int64_t{64} << 20, &FourBytesPerTexel, nullptr));
    EXPECT_EQ(size.width, 2048);
    EXPECT_EQ(size.height, 2048);

    // Almost no memory left: halved down to 4 x 4 and refused.
    size = {64, 64};
    EXPECT_FALSE(FitShadowMapToMemoryBudget(size, 1.0f, int64_t{1} << 20, &FourBytesPerTexel, nullptr));
    EXPECT_LE(size.width, 4);
}

// ---- Keywords ----

class ShadowKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        GetGraphicsCaps() = GraphicsCaps();
        quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        SetQuality(2, 1, 50.0f);
    }
    void TearDown() override
    {
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }
    void SetQuality(int shadows, int projection, float distance)
    {
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].shadows = shadows;
        levels[0].shadowProjection = projection;
        levels[0].shadowDistance = distance;
        quality->SetQualitySettings(levels);
    }
    // The shadow keywords that are on, in their registry order.
    static std::string On()
    {
        std::string on;
        for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                 "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"}) {
            if ((Tintscript::CurrentKeywordSet() & KeywordBit(GetShaderKeywordIndex(name))) != 0)
                on += std::string(on.empty() ? "" : " ") + name;
        }
        return on;
    }
    QualitySettings* quality = nullptr;
};

TEST_F(ShadowKeywordsTest, TheKeywordsFollowTheLightTheSamplingAndTheDevice)
{
    GetGraphicsCaps().hasNativeShadowMap = true;
    GetGraphicsCaps().hasShadowCollectorPass = false;
    GetGraphicsCaps().noNativeSpotShadowMaps = true;
    struct Case {
        int lightType, shadowType;
        bool screenSpace, soft;
        int projection;
        const char* on;
    };
    const Case cases[] = {
        {0, 1, false, false, 1, "SHADOWS_DEPTH"},                                      // spot: no native map
        {1, 1, false, false, 1, "SHADOWS_DEPTH SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},  // directional, stable fit
        {1, 1, false, false, 0, "SHADOWS_DEPTH SHADOWS_NATIVE"},                       // close fit
        {2, 2, false, true, 1, "SHADOWS_CUBE SHADOWS_SOFT"},                           // point: never native
        {2, 2, false, false, 1, "SHADOWS_CUBE"},                                       // soft not allowed
        {1, 1, true, false, 0, "SHADOWS_SCREEN SHADOWS_NATIVE"},
    };
    for (const Case& c : cases) {
        SetQuality(2, c.projection, 50.0f);
        SetNoShadowsKeywords();
        EXPECT_EQ(On(), "SHADOWS_OFF");
        SetShadowKeywords(c.lightType, c.shadowType, c.screenSpace, c.soft);
        EXPECT_EQ(On(), c.on) << c.lightType << " " << c.shadowType << " " << c.screenSpace;
    }
    // Screen-space sampling on a device with cascades: no depth compare.
    GetGraphicsCaps().hasShadowCollectorPass = true;
    SetShadowKeywords(1, 1, true, false);
    EXPECT_EQ(On(), "SHADOWS_SCREEN");
}

TEST_F(ShadowKeywordsTest, SoftShadowsNeedTheQualityLevelAndADeviceThatAllowsThem)
{
    struct Case {
        bool deviceBan;
        int shadows;
        float distance;
        bool allowed;
    };
    const Case cases[] = {{false, 2, 50, true}, {true, 2, 50, false}, {false, 1, 50, false}, {false, 2, 0, false}};
    for (const Case& c : cases) {
        GetGraphicsCaps().noSoftShadows = c.deviceBan;
        SetQuality(c.shadows, 1, c.distance);
        EXPECT_EQ(SoftShadowsAllowed(), c.allowed) << c.deviceBan << " " << c.shadows << " " << c.distance;
    }
}

}  // namespace
