/*
 * Checks the state a device keeps behind its calls, by making a call and reading the matching
 * getter back. GfxDeviceNull supplies the stored state: native textures, surfaces, statistics,
 * lights and copied material properties. RecordingGfxDevice instead turns calls into text lines
 * that are compared in order. One test works on shared state rather than on one device: which
 * device counts as the real one, where a thread's own choice wins over the shared one, and the
 * shared one over the current device. That test expects no device at its start, so earlier tests
 * must leave none installed.
 */
#include "Runtime/devices/GfxThreadableDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "ConsoleCapture.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "tests/devices/RecordingGfxDevice.h"

TEST(GfxDeviceSlotsTest, NativeTexturesAreRegisteredReplacedAndForgotten)
{
    GfxDeviceNull device;
    const TextureID tex = device.CreateTextureID();
    EXPECT_EQ(device.GetNativeTextureHandle(tex), 0u) << "unknown";
    device.RegisterNativeTexture(tex, 41);
    device.RegisterNativeTexture(tex, 42);
    EXPECT_EQ(device.GetNativeTextureHandle(tex), 42u) << "replaced";
    // The id tex + 1 did not come from CreateTextureID, so registration does not depend on that.
    // The threadable variant is read back through the same getter as the plain one.
    device.RegisterNativeTextureThreadable(tex + 1, 43);
    EXPECT_EQ(device.GetNativeTextureHandle(tex + 1), 43u);
    device.DeleteTexture(tex);
    EXPECT_EQ(device.GetNativeTextureHandle(tex), 0u);
    EXPECT_EQ(device.GetNativeTextureHandle(tex + 1), 43u);
}

TEST(GfxDeviceSlotsTest, RenderTargetCallsReachTheActivePairAndTheBackBufferIsStored)
{
    GfxDeviceNull device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 32, 1, 0, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(device.CreateTextureID(), 64, 32, 1, 2, 2, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->width, 64);
    EXPECT_EQ(depth->height, 32);

    // One colour target is passed, so slot 0 holds the surface and slot 1 reads back as null.
    // Colour and depth set in one call count as one render target change, not two.
    device.SetRenderTargetsWithFlags(1, &color, depth, 0, -1, 0x7);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device.GetActiveRenderColorSurface(1), nullptr);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), depth);
    EXPECT_EQ(device.GetFrameStats().renderTargetChanges, 1);

    device.SetBackBufferColorSurface(color);
    device.SetBackBufferDepthSurface(depth);
    EXPECT_EQ(device.GetBackBufferColorSurface(), color);
    EXPECT_EQ(device.GetBackBufferDepthSurface(), depth);

    // At this point the surface is both the active target and the stored back buffer. Both
    // references have to go with it, or the getters would hand out a pointer to a destroyed
    // record.
    device.DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr) << "the handle is cleared";
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), nullptr) << "and the device forgets it";
    EXPECT_EQ(device.GetBackBufferColorSurface(), nullptr);
    device.DestroyRenderSurface(depth);
}

TEST(GfxDeviceSlotsTest, BatchingStatsAddOneBatchWithItsCounts)
{
    GfxDeviceNull device;
    device.AddBatchingStats(10, 30, 4);
    // The three numbers go to separate totals: triangles 10 + 2 = 12, vertices 30 + 6 = 36, merged
    // draw calls 4 + 1 = 5. The ordinary drawCalls counter stays at 0.
    device.AddBatchingStats(2, 6, 1);
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.batches, 2);
    EXPECT_EQ(stats.batchedTriangles, 12);
    EXPECT_EQ(stats.batchedVertices, 36);
    EXPECT_EQ(stats.batchedDrawCalls, 5);
    EXPECT_EQ(stats.drawCalls, 0);
}

TEST(GfxDeviceSlotsTest, LightsGoIntoTheBuiltinVectorsUpToTheEighth)
{
    GfxDeviceNull device;
    GfxVertexLight light;
    light.color = Vector4f(0.5f, 0.25f, 1.0f, 1.0f);
    device.SetLight(7, light);
    // Lights 0 to 7 have a place in the vectors. An unchecked 8 or -1 would write to a vector
    // outside the block of eight.
    device.SetLight(8, light);
    device.SetLight(-1, light);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecLightColor0 + 7).y, 0.25f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecLightAtten0).x, 0.0f) << "light 0 untouched";
}

TEST(GfxThreadableDeviceTest, ProgramsAreNeverSetFromTheMainThread)
{
    GfxDeviceNull device;
    EXPECT_TRUE(device.IsThreadable());
    // The capture has to exist before the call, or the message would be printed without being
    // counted.
    ConsoleCapture console;
    device.SetShadersMainThread(nullptr, nullptr);
    EXPECT_EQ(ConsoleCapture::Count(
                  "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"),
              1u);
}

TEST(GfxDeviceSlotsTest, TheRealDeviceStandsInFrontOfTheCurrentOneWhileSet)
{
    EXPECT_EQ(CurrentRealGfxDevice(), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    // Constructing the recording device is enough to make it current, and with no real device set
    // the lookup falls back to it. A GfxDeviceNull does not install itself, so it needs
    // SetRealGfxDevice.
    RecordingGfxDevice current;
    EXPECT_EQ(CurrentRealGfxDevice(), &current);
    EXPECT_EQ(CurrentGfxDeviceRaw(), &current);
    GfxDeviceNull real;
    SetRealGfxDevice(&real);
    SetRealGfxDevice(&real);  // the same device again stays
    EXPECT_EQ(CurrentRealGfxDevice(), &real);
    EXPECT_EQ(CurrentGfxDevice(), &current);
    // Another render thread's device replaces it without destroying it, and
    // forgetting the first one then leaves the second in place.
    GfxDeviceNull other;
    SetRealGfxDevice(&other);
    EXPECT_EQ(CurrentRealGfxDevice(), &other);
    ForgetRealGfxDevice(&real);
    EXPECT_EQ(CurrentRealGfxDevice(), &other);
    // A thread that executes for a device of its own sees that one.
    EXPECT_EQ(SetThreadRealGfxDevice(&real), nullptr);
    EXPECT_EQ(CurrentRealGfxDevice(), &real);
    // The new thread has made no choice of its own, so it still gets the shared device.
    std::thread([&] { EXPECT_EQ(CurrentRealGfxDevice(), &other); }).join();
    // The shared device is now other, so this clears only the calling thread's choice.
    ForgetRealGfxDevice(&real);
    EXPECT_EQ(CurrentRealGfxDevice(), &other);
    ForgetRealGfxDevice(&other);
    EXPECT_EQ(CurrentRealGfxDevice(), &current);
}

TEST(RecordingGfxDeviceTest, LogsTargetBufferAndTextureCallsWithTheirArguments)
{
    RecordingGfxDevice device;
    GfxDevice& base = device;
    RenderSurfaceHandle color = base.CreateRenderColorSurface(11, 8, 8, 1, 0, 2, 0, 0);
    base.SetRenderTargetsWithFlags(1, &color, nullptr, 0, -1, 3);
    base.SetScissorRect(1, 2, 3, 4);
    base.SetWireframe(true);
    VBO* vbo = base.CreateVBO();
    base.DeleteVBO(vbo);
    base.DeleteTexture(11);
    const std::string colorAddress = PrintfToString("%p", static_cast<void*>(color)).c_str();
    const std::string vboAddress = PrintfToString("%p", static_cast<void*>(vbo)).c_str();
    // The whole list is compared, so order counts and an extra entry would fail. Creating the
    // colour surface leaves no line, and the flags value 3 does not appear in the SetRenderTargets
    // line. The null depth prints as (nil), which is how glibc formats %p.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetRenderTargets 1 " + colorAddress + " (nil) 0 -1",
                                                      "SetScissorRect 1 2 3 4", "SetWireframe 1",
                                                      "CreateVBO " + vboAddress, "DeleteVBO " + vboAddress,
                                                      "DeleteTexture 11"}));
    EXPECT_TRUE(device.GetWireframe());
    EXPECT_TRUE(device.IsScissorEnabled());
    base.DestroyRenderSurface(color);
}

TEST(GfxDeviceSlotsTest, MaterialPropertiesAreCopiedAndReplacedWhole)
{
    GfxDeviceNull device;
    std::unique_ptr<PropertyBlock> block = std::make_unique<PropertyBlock>();
    block->AddFloat(3, 0.5f);
    const float vector[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    block->AddVector(4, vector);
    device.SetMaterialProperties(*block);
    block.reset();  // the device keeps copies, not the block's arrays
    ASSERT_EQ(device.GetPropertyBlockEntries().size(), 2u);
    EXPECT_EQ(device.GetPropertyBlockEntries()[1].id, 4);
    // Values lie in one flat array in the order they were added: the float at index 0 and the
    // vector at 1 to 4, so the last element is the vector's 4.0.
    ASSERT_EQ(device.GetPropertyBlockFloats().size(), 5u);
    EXPECT_EQ(device.GetPropertyBlockFloats()[0], 0.5f);
    EXPECT_EQ(device.GetPropertyBlockFloats()[4], 4.0f);

    device.SetMaterialProperties(PropertyBlock());
    EXPECT_TRUE(device.GetPropertyBlockEntries().empty()) << "an empty block clears the overrides";
    EXPECT_TRUE(device.GetPropertyBlockFloats().empty());
}
