/*
 * Exercises choosing a graphics device by number, the capability record that creation updates, and
 * the frame statistics a device keeps. The current device, the capabilities and the physical
 * memory override outlive a single test, so a test that changes one has to put it back or run
 * after those that count on the starting value. Creation weighs the capabilities and the memory
 * figure to decide on deferred lighting, which is why both are set before the call. The statistics
 * tests need no graphics context and work on a local null device.
 */
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

namespace {

// Every condition of deferred lighting but the memory figure holds.
GraphicsCaps DeferredCapableCaps()
{
    GraphicsCaps caps;
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] = true;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    return caps;
}

}  // namespace

// Holds while nothing in the process has installed a device yet, so it stands ahead of the tests
// that create one.
TEST(GfxDeviceCreationTest, NoDeviceBeforeCreation)
{
    EXPECT_EQ(CurrentGfxDevice(), nullptr);
    EXPECT_FALSE(IsGfxDevicePresent());
}

// Code 3 makes the OpenGL ES 3.0 device over Mesa's context (it announces
// itself and prints the driver's strings); the others make none (code 4
// prints the screen size before it finds no Metal device object). Code 2 makes
// the OpenGL ES 2.0 device, whose context cannot share a process with this
// one: its program tests it.
TEST(GfxDeviceCreationTest, ApiCodesMakeTheirDeviceOrNone)
{
    struct Case {
        int apiCode;
        bool made;
        GfxRenderer renderer;
    };
    // With code 3 first, the next code starts with a device present, so its null check shows that
    // a failed creation does not leave the earlier device current.
    const Case cases[] = {
        {3, true, GfxRenderer::OpenGLES30}, {4, false, GfxRenderer::None},
        {7, false, GfxRenderer::None},      {0, false, GfxRenderer::None},      {-1, false, GfxRenderer::None},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(CreateGfxDeviceForRenderer(c.apiCode), c.made) << c.apiCode;
        EXPECT_EQ(IsGfxDevicePresent(), c.made) << c.apiCode;
        if (c.apiCode == 3) {
            EXPECT_NE(console.Text().find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos);
            EXPECT_NE(dynamic_cast<GfxDeviceGLES30*>(CurrentGfxDevice()), nullptr);
        } else if (c.apiCode == 4) {
            // Metal sets up the screen, then finds no device object.
            EXPECT_EQ(console.Text().rfind("Init: screen size ", 0), 0u);
        } else {
            EXPECT_EQ(console.Text(), "") << c.apiCode;
        }
        if (c.made)
            EXPECT_EQ(CurrentGfxDevice()->GetRenderer(), c.renderer);
        else
            EXPECT_EQ(CurrentGfxDevice(), nullptr) << c.apiCode;
    }
}

TEST(GfxDeviceCreationTest, AnInstalledDeviceIsCurrentUntilRemoved)
{
    GfxDeviceNull device(GfxRenderer::OpenGLES20);
    SetCurrentGfxDevice(&device);
    EXPECT_EQ(CurrentGfxDevice(), &device);
    // The device lives on the stack and was installed by address, so the pointer has to be cleared
    // before the test returns.
    SetCurrentGfxDevice(nullptr);
    EXPECT_FALSE(IsGfxDevicePresent());
}

TEST(GraphicsCapsTest, DefaultsBeforeAnyDevice)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_FALSE(caps.hasRenderToTexture);
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_TRUE(caps.hasNonFullscreenClear);
    // Texture formats 0 to 14 start out supported and those from 15 up do not; among the render
    // texture formats below, 7 and 9 alone do.
    for (int format = 0; format < GraphicsCaps::kTextureFormatCount; ++format)
        EXPECT_EQ(caps.supportsTextureFormat[format], format <= 14) << format;
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], format == 7 || format == 9) << format;
}

TEST(GraphicsCapsTest, DeferredLightingNeedsEveryConditionAndEnoughMemory)
{
    struct Case {
        int memoryMB;
        bool expected;
    };
    // The limit is inclusive: 449 fails and 450 passes. A figure of 0 passes as well, although it
    // is below the limit, so it does not count as too little memory.
    for (const Case c : {Case{400, false}, Case{449, false}, Case{450, true}, Case{0, true}, Case{4096, true}}) {
        GraphicsCaps caps = DeferredCapableCaps();
        UpdateDeferredLightingSupport(caps, c.memoryMB);
        EXPECT_EQ(caps.supportsDeferredLighting, c.expected) << c.memoryMB;
    }
    GraphicsCaps withoutStencil = DeferredCapableCaps();
    withoutStencil.hasTwoSidedStencil = false;
    // Memory 0 passes the memory condition, as the loop shows, so the refusal here can come from
    // the cleared stencil flag alone.
    UpdateDeferredLightingSupport(withoutStencil, 0);
    EXPECT_FALSE(withoutStencil.supportsDeferredLighting);
}

TEST(GraphicsCapsTest, CreationDerivesDeferredLightingFromPhysicalMemory)
{
    // Creation works on this shared record, so the other deferred conditions are put in place
    // first and the memory figure decides the outcome.
    GetGraphicsCaps() = DeferredCapableCaps();
    SetPhysicalMemoryMegabytesOverride(400);
    ASSERT_TRUE(CreateGfxDeviceForRenderer(3));
    EXPECT_FALSE(GetGraphicsCaps().supportsDeferredLighting);
    SetPhysicalMemoryMegabytesOverride(0);
    // The second creation works the flag out anew: the false left by 400 MB turns to true.
    ASSERT_TRUE(CreateGfxDeviceForRenderer(3));
    EXPECT_TRUE(GetGraphicsCaps().supportsDeferredLighting);
    // An override of -1 is not handed out as a figure; the query gives a positive size again.
    SetPhysicalMemoryMegabytesOverride(-1);
    EXPECT_GT(PhysicalMemoryMegabytes(), 0);
    // Puts the defaults back for tests that read the shared record.
    GetGraphicsCaps() = GraphicsCaps();
}

TEST(GfxDeviceStatsTest, SavedDrawStatsComeBackWithoutTheScreenDescription)
{
    GfxDeviceNull device;
    // A reference to the live statistics, so later writes through it are what the device saves,
    // resets and restores.
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.drawCalls = 7;
    stats.batchTime = 11;
    stats.frameTime = 0.5f;
    stats.renderTextureBytes = 100;
    device.SaveDrawStats();
    EXPECT_EQ(device.GetSavedStats().drawCalls, 7);
    EXPECT_EQ(device.GetSavedStats().renderTextureBytes, 0);

    device.ResetFrameStats();
    stats.SetScreenParams(32, 32, 4, 4, 4, 0);
    stats.renderTextureBytes = 200;
    // Zeroed by hand so that the 0.5 checked below can come only from the restore.
    stats.frameTime = 0.0f;
    device.RestoreDrawStats();
    EXPECT_EQ(stats.drawCalls, 7);
    EXPECT_EQ(stats.batchTime, 11);
    EXPECT_FLOAT_EQ(stats.frameTime, 0.5f);
    // The restore leaves the 200 written after the save alone, neither bringing back the 100 nor
    // the saved 0.
    EXPECT_EQ(stats.renderTextureBytes, 200);
    EXPECT_EQ(stats.screenWidth, 32);
}

TEST(GfxDeviceStatsTest, EndingTheFrameTimingAddsTheElapsedTime)
{
    GfxDeviceNull device;
    GfxDeviceStats& stats = device.GetFrameStats();
    // Starting from 1.0 tells adding from overwriting: a plain store of the short elapsed time
    // would end below 1.0. The upper bound expects less than 1.0 to pass between the two calls.
    stats.frameTime = 1.0f;
    device.BeginFrameStats();
    device.EndFrameStats();
    EXPECT_FALSE(stats.timingActive);
    EXPECT_GE(stats.frameTime, 1.0f);
    EXPECT_LT(stats.frameTime, 2.0f);
}
