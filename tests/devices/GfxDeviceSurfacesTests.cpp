/*
 * Tests small lookups and bookkeeping of the device layer together with the surface handling of
 * the null device. API codes and extension names run through tables of cases, and the statistics
 * are checked for how they derive screen memory and what a reset keeps. The surface tests follow
 * records through creation, refilling and destruction while the device also refers to them as back
 * buffer, active target or present surface. Ownership decides what destruction means: the device
 * frees the records it made, but only forgets those the host passed in.
 */
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/devices/GfxRenderer.h"

namespace {

TEST(GfxRendererTest, ApiCodesMapToRendererTypesAndBack)
{
    struct Case {
        int apiCode;
        GfxRenderer renderer;
        int backToCode;
    };
    // Codes 2, 3 and 4 survive the round trip. The other codes tried become None, and None maps to
    // 0, so 1, 7 and -1 are not restored on the way back.
    const std::vector<Case> cases = {{2, GfxRenderer::OpenGLES20, 2}, {3, GfxRenderer::OpenGLES30, 3},
                                     {4, GfxRenderer::Metal, 4},      {1, GfxRenderer::None, 0},
                                     {7, GfxRenderer::None, 0},       {-1, GfxRenderer::None, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apiCode);
        EXPECT_EQ(RendererForApiCode(c.apiCode), c.renderer);
        EXPECT_EQ(ApiCodeForRenderer(c.renderer), c.backToCode);
    }
    // The numeric values are pinned too, so an enumerator inserted ahead of these that shifted
    // them would fail here.
    EXPECT_EQ(static_cast<int>(GfxRenderer::OpenGLES30), 11);
    EXPECT_EQ(static_cast<int>(GfxRenderer::Metal), 16);
}


TEST(GLESExtensionsTest, ExtensionsMatchAsWholeWordsOnly)
{
    SetGLESExtensionString("GL_OES_depth24 GL_OES_packed_depth_stencil_ext GL_EXT_discard_framebuffer");
    struct Case {
        const char* name;
        bool present;
    };
    // The third to fifth names are the start or the end of a listed extension, so a plain
    // substring search would wrongly find them. An empty or null name counts as absent.
    const std::vector<Case> cases = {{"GL_OES_depth24", true},
                                     {"GL_EXT_discard_framebuffer", true},
                                     {"GL_OES_packed_depth_stencil", false},
                                     {"GL_OES_depth", false},
                                     {"depth24", false},
                                     {"", false},
                                     {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        EXPECT_EQ(HasGLExtension(c.name), c.present);
    }
}

TEST(GfxDeviceStatsTest, ScreenMemoryFollowsTheScreenDescription)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenBytes, 49152);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 2);
    // One buffer counts once per pixel and the other two once per sample: 4 + 2 * (4 + 4) = 20
    // bytes per pixel, or 15728640 bytes in all.
    EXPECT_EQ(stats.screenBytes, 1024 * 768 * (4 + 2 * 8));
    stats.SetScreenParams(100, 10, -1, -1, -1, -1);
    EXPECT_EQ(stats.screenBytes, 100 * 10 * (4 + 2 * 8)) << "negative values keep the stored ones";
    // Zero does not mean "keep the stored value" as -1 does. With the earlier 2 samples the result
    // would be 2 + 2 * 4 = 10 bytes per pixel instead of 6.
    stats.SetScreenParams(100, 10, 2, 2, 2, 0);
    EXPECT_EQ(stats.screenBytes, 100 * 10 * (2 + 1 * 4)) << "no anti-aliasing counts as one sample";
}

TEST(GfxDeviceStatsTest, ResettingTheFrameStatisticsKeepsTheScreenDescription)
{
    GfxDeviceNull device;
    // This has to be a reference: the checks after the reset must see the device's own statistics,
    // not a copy taken before it.
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.SetScreenParams(1024, 768, 4, 4, 4, 2);
    stats.drawCalls = 5;
    stats.triangles = 9;
    stats.drawTime = 100;
    stats.clearTime = 3;
    // Unlike the counters and times, this figure is expected to survive the reset along with the
    // screen description.
    stats.renderTextureBytes = 4096;
    device.ResetFrameStats();
    EXPECT_EQ(stats.drawCalls, 0);
    EXPECT_EQ(stats.triangles, 0);
    EXPECT_EQ(stats.drawTime, 0);
    EXPECT_EQ(stats.clearTime, 0);
    EXPECT_EQ(stats.screenWidth, 1024);
    EXPECT_EQ(stats.screenBytes, 1024 * 768 * 20);
    EXPECT_EQ(stats.renderTextureBytes, 4096);

    device.BeginFrameStats();
    EXPECT_TRUE(stats.timingActive);
}

TEST(NullDeviceSurfacesTest, CreateMakesARecordOnceAndRefillsItAfterwards)
{
    GfxDeviceNull device;
    GLESSurfaceParams params;
    params.width = 640;
    params.height = 480;
    params.samples = 2;
    params.isBackBuffer = true;
    RenderSurfaceHandle color = device.CreateColorSurfaceGLES(GLESDeviceLayer::OpenGLES20, nullptr, params);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->isColor);
    EXPECT_TRUE(color->isBackBuffer);
    EXPECT_EQ(color->width, 640);
    EXPECT_EQ(color->samples, 2);

    // Passing an existing handle refills that record in place, so whoever holds the pointer sees
    // the new size. The back buffer flag is overwritten as well, so a record can stop being one.
    params.width = 320;
    params.isBackBuffer = false;
    EXPECT_EQ(device.CreateColorSurfaceGLES(GLESDeviceLayer::OpenGLES20, color, params), color);
    EXPECT_EQ(color->width, 320);
    EXPECT_FALSE(color->isBackBuffer);

    RenderSurfaceHandle depth = device.CreateDepthSurfaceGLES(GLESDeviceLayer::OpenGLES30, nullptr, params);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(depth, color);
    EXPECT_FALSE(depth->isColor);
    // Both records are freed by the device when it goes (ASan reports a leak otherwise).
}

TEST(NullDeviceSurfacesTest, MetalSurfacesClampTheirSampleCountToOneToFour)
{
    GfxDeviceNull device(GfxRenderer::Metal);
    // Counts below 1 become 1 and counts above 4 become 4. A count of 3 is kept, so the value is
    // clamped and not rounded to a power of two.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {8, 4}, {-2, 1}};
    for (const auto& [requested, kept] : cases) {
        SCOPED_TRACE(requested);
        RenderSurfaceHandle color = device.CreateColorSurfaceMTL(nullptr, nullptr, nullptr, {16, 16, requested});
        RenderSurfaceHandle depth = device.CreateDepthSurfaceMTL(nullptr, nullptr, nullptr, {16, 16, requested});
        EXPECT_EQ(color->samples, kept);
        EXPECT_EQ(depth->samples, kept);
        EXPECT_TRUE(color->isColor);
        EXPECT_FALSE(depth->isColor);
        device.DestroyRenderSurfaceMTL(color);
        device.DestroyRenderSurfaceMTL(depth);
    }
}

TEST(NullDeviceSurfacesTest, DestroyingASurfaceForgetsItEverywhereAndLeavesForeignRecordsAlone)
{
    GfxDeviceNull device;
    RenderSurfaceBase hostColor;  // a record the device did not make
    RenderSurfaceHandle depth = device.CreateDepthSurfaceGLES(GLESDeviceLayer::OpenGLES30, nullptr, {});
    // The pair goes into three places, so destroying depth has to clear its half of each one. The
    // colour half of the back buffer must stay as it was.
    device.SetBackBufferGLES(GLESDeviceLayer::OpenGLES30, &hostColor, depth);
    device.SetRenderTargets(&hostColor, depth);
    device.SetPresentSurfacesMTL(&hostColor, depth);

    device.DestroyRenderSurfaceGLES(GLESDeviceLayer::OpenGLES30, depth);
    EXPECT_EQ(device.GetBackBufferDepthSurface(), nullptr);
    EXPECT_EQ(device.GetActiveDepthSurface(), nullptr);
    EXPECT_EQ(device.GetPresentDepthSurface(), nullptr);
    EXPECT_EQ(device.GetBackBufferColorSurface(), &hostColor);

    // This record lives on the stack, so the device may drop its references but must not delete
    // it.
    device.DestroyRenderSurfaceGLES(GLESDeviceLayer::OpenGLES30, &hostColor);
    EXPECT_EQ(device.GetBackBufferColorSurface(), nullptr);
    EXPECT_EQ(device.GetActiveColorSurface(), nullptr);
    hostColor.width = 1;  // still the host's to use
}

TEST(NullDeviceSurfacesTest, BackBufferChangesMakeTheCachedTargetsStaleAndDescribeTheScreen)
{
    GfxDeviceNull device;
    RenderSurfaceBase color;
    RenderSurfaceBase depth;
    color.width = 800;
    color.height = 600;
    color.samples = 4;
    device.SetRenderTargets(&color, &depth);
    device.SetRenderTargets(&color, &depth);
    EXPECT_EQ(device.GetFrameStats().renderTargetChanges, 1) << "setting the same targets is no change";

    // Changing the back buffer also empties the cached active targets, so the same pair no longer
    // matches the cache afterwards. The screen size and anti-aliasing are read from the colour
    // surface: 800 wide with 4 samples.
    device.SetBackBufferGLES(GLESDeviceLayer::OpenGLES20, &color, &depth);
    EXPECT_EQ(device.GetBackBufferColorSurface(), &color);
    EXPECT_EQ(device.GetActiveColorSurface(), nullptr);
    EXPECT_EQ(device.GetFrameStats().screenWidth, 800);
    EXPECT_EQ(device.GetFrameStats().antiAlias, 4);

    // Begin and end switch the state IsInsideFrame reports, and the null device accepts null for
    // both arguments.
    device.BeginFrameMTL(nullptr);
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrameMTL(nullptr);
    EXPECT_FALSE(device.IsInsideFrame());
}

}  // namespace
