// orvane-test: own-program
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Classes/Orvane/CVTextureCache.h"
#include "Classes/Orvane/DisplayManager.h"
#include "DisplaySurfaceTestSupport.h"
#include "Classes/Orvane/MetalHelper.h"
#include "Classes/OrvaneAppController.h"
#include "Platform/Metal/MetalCommandBuffer.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DisplayView.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Platform/Video/PixelBuffer.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/player/LowerResBlitTexture.h"
#include "Runtime/player/PlayerSurfaceBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "scene/GameObjectTestSupport.h"
#include "tests/ConsoleCapture.h"

namespace {

constexpr uint32_t kScreenW = 64, kScreenH = 32;

// The Metal device on the stand-in and the main display's connection with a
// Metal record over its view's Metal layer, of the view's pixel size.
class MetalHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        CreateScreenManager();
        GetHeadlessScreen().SetSurfaceSize(kScreenW, kScreenH);
        InstallMetalStandIn(std::make_shared<mtl::Device>("Stand-in GPU"));
        // Keeps what the selection prints out of the test's output; the captured text is dropped.
        testing::internal::CaptureStdout();
        controller.SelectRenderingAPI();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(OrvaneSelectedRenderingAPI(), kApiMetal);
        ConsoleCapture console;
        device.reset(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device.get());
        InitRenderingMTL();
        main = DisplayManager::Instance().MainDisplay();
        main->CreateView(true);
        main->InitRendering();
        surface = main->SurfaceMTL();
        ASSERT_NE(main->View()->MetalLayer(), nullptr);
        ASSERT_EQ(surface->layer, main->View()->MetalLayer());
        // The layer, like main and surface, is borrowed from the display manager and is valid only
        // until TearDown destroys it.
        layer = surface->layer;
        EXPECT_EQ(layer->drawableSize.width, static_cast<int>(kScreenW));
        EXPECT_EQ(layer->drawableSize.height, static_cast<int>(kScreenH));
        surface->screenshotSource = 1;
    }
    void TearDown() override
    {
        DisplayManager::Destroy();
        SetCurrentGfxDevice(nullptr);
        device.reset();
        InstallMetalStandIn(nullptr);
        ReleaseScreenManager();
    }

    // Rebuilds the main display's surface with these values, the other parameters keeping their
    // defaults. Calling it again with equal values leaves the textures alone.
    void MakeSurface(int32_t renderW, int32_t renderH, int32_t samples, bool textureCache = false)
    {
        RenderingSurfaceParams params;
        params.useCVTextureCache = textureCache;
        params.msaaSampleCount = samples;
        params.renderW = renderW;
        params.renderH = renderH;
        main->RecreateSurface(params);
    }

    // The engine's frame: the device's frame start (which starts every
    // display's frame) and a red clear of the back buffer.
    void RenderFrame()
    {
        // Has to come first: the frame's drawable is bound to the display's surfaces by the time
        // it returns, and the back buffer is cleared after that.
        device->BeginFrame();
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        device->SetRenderTargets(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
        device->Clear(kClearColor | kClearDepth, red, 1.0f, 0);
        device->EndFrame();
    }

    // One frame as the controller and the device run it; answers the
    // frame's drawable texture.
    mtl::Texture* RunFrame()
    {
        DisplayManager& displays = DisplayManager::Instance();
        displays.PrepareFrameRendering();
        RenderFrame();
        // Picked up between rendering and teardown, because the surface holds its drawable only
        // within the frame. Null means that the layer gave none.
        mtl::Texture* drawable = surface->drawableTex.get();
        displays.Present();
        displays.TeardownRendering();
        return drawable;
    }

    // The cast is unchecked, so the handle must be non-null and made by the Metal device.
    RenderSurfaceMetal& Metal(RenderSurfaceHandle handle) { return *static_cast<RenderSurfaceMetal*>(handle); }
    // The bytes are in the order blue, green, red, alpha, so index 2 is the first pixel's red. One
    // pixel is enough, as the frames are cleared to a single colour.
    static uint8_t RedOf(const mtl::Texture& bgra) { return bgra.Image(0, 0)[2]; }

    OneApiPlayer player{kApiMetal};
    FrameRendering rendering;
    Application application;
    NotificationCenter notifications;
    // Declared after the four objects it refers to, so that they are built before it and destroyed
    // after it.
    OrvaneAppController controller{player, rendering, application, notifications};
    std::unique_ptr<GfxDeviceMetal> device;
    mtl::MetalLayer* layer = nullptr;
    DisplayConnection* main = nullptr;
    OrvaneDisplaySurfaceMTL* surface = nullptr;
};

// Checks everything that fixes a texture's storage, and that it has a single mip level. A null
// texture ends only this helper, not the calling test.
void ExpectTexture(const mtl::TextureRef& texture, mtl::TextureType type, mtl::PixelFormat format, int width,
                   int height, int samples)
{
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureType(), type);
    EXPECT_EQ(texture->pixelFormat(), format);
    EXPECT_EQ(texture->width(), width);
    EXPECT_EQ(texture->height(), height);
    EXPECT_EQ(texture->sampleCount(), samples);
    EXPECT_EQ(texture->mipmapLevelCount(), 1);
}

}  // namespace

TEST_F(MetalHelperTest, AtScreenSizeWithoutMultisamplingTheEngineRendersIntoEachDrawable)
{
    MakeSurface(kScreenW, kScreenH, 0);
    EXPECT_EQ(layer->device, SelectedMetalDevice());
    EXPECT_FALSE(layer->framebufferOnly);
    EXPECT_FALSE(layer->presentsWithTransaction);
    EXPECT_TRUE(layer->drawsAsynchronously);
    EXPECT_EQ(layer->backgroundColor.alpha, 1.0);
    EXPECT_EQ(layer->pixelFormat, mtl::PixelFormat::BGRA8Unorm);
    EXPECT_EQ(surface->colorFormat, 80u);
    EXPECT_EQ(surface->depthFormat, 0u);
    EXPECT_TRUE(SurfaceFeatureFlags().msaaSupported);
    EXPECT_EQ(MainDisplayCommandQueue(), surface->commandQueue.get());
    // No target and no system pair: nothing lies between the engine and the drawable, so no copy
    // is needed at the present.
    EXPECT_EQ(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->targetAAColorRT, nullptr);
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
    EXPECT_EQ(surface->systemDepthBuffer, nullptr);
    ExpectTexture(surface->depthRB, mtl::TextureType::Type2D, mtl::PixelFormat::Depth32Float, 64, 32, 1);
    ExpectTexture(surface->stencilRB, mtl::TextureType::Type2D, mtl::PixelFormat::Stencil8, 64, 32, 1);
    EXPECT_EQ(static_cast<int>(surface->depthRB->pixelFormat()), 252);
    EXPECT_EQ(static_cast<int>(surface->stencilRB->pixelFormat()), 253);
    // The same parameters again make no texture.
    const uint64_t made = mtl::ObjectsCreated();
    // Kept to show that the second call leaves the same depth texture in place, not an equal new
    // one.
    const mtl::Texture* depth = surface->depthRB.get();
    MakeSurface(kScreenW, kScreenH, 0);
    EXPECT_EQ(mtl::ObjectsCreated(), made);
    EXPECT_EQ(surface->depthRB.get(), depth);

    for (int frame = 1; frame <= 4; ++frame) {
        mtl::Texture* drawable = RunFrame();
        ASSERT_NE(drawable, nullptr);
        // The drawable changes from frame to frame, so the colour surface must be bound anew each
        // time, while depth and stencil keep their textures.
        EXPECT_EQ(Metal(surface->renderColorBuffer).texture.get(), drawable) << frame;
        EXPECT_EQ(Metal(surface->renderDepthBuffer).texture, surface->depthRB);
        EXPECT_EQ(Metal(surface->renderDepthBuffer).auxTexture, surface->stencilRB);
        EXPECT_EQ(RedOf(*drawable), 255);
        EXPECT_EQ(surface->systemColorBuffer, nullptr);
        EXPECT_EQ(surface->drawable, nullptr);  // held only within the frame
        EXPECT_EQ(layer->PresentedCount(), frame);
    }
    // Drawables are let go after each frame: the pool is never exhausted.
    EXPECT_LE(layer->DrawablesMade(), mtl::MetalLayer::kMaxDrawables);
}

TEST_F(MetalHelperTest, MultisamplingAtScreenSizeResolvesIntoEachDrawable)
{
    MakeSurface(kScreenW, kScreenH, 4);
    // Multisampling alone needs no single-sample target, since the drawable itself takes the
    // resolved picture.
    EXPECT_EQ(surface->targetColorRT, nullptr);
    ExpectTexture(surface->targetAAColorRT, mtl::TextureType::Type2DMultisample, mtl::PixelFormat::BGRA8Unorm, 64, 32,
                  4);
    EXPECT_EQ(surface->targetAAColorRT->label(), "targetAAColorRT");
    // Metal wants the attachments of one render pass to have the same sample count, so depth and
    // stencil get 4 samples too.
    ExpectTexture(surface->depthRB, mtl::TextureType::Type2DMultisample, mtl::PixelFormat::Depth32Float, 64, 32, 4);
    ExpectTexture(surface->stencilRB, mtl::TextureType::Type2DMultisample, mtl::PixelFormat::Stencil8, 64, 32, 4);

    mtl::Texture* drawable = RunFrame();
    ASSERT_NE(drawable, nullptr);
    // The engine's colour surface carries both ends of the resolve: the multisample texture it
    // draws into, and the drawable as the auxiliary texture. Red in both after the frame shows
    // that the resolve took place.
    const RenderSurfaceMetal& color = Metal(surface->renderColorBuffer);
    EXPECT_EQ(color.texture, surface->targetAAColorRT);
    EXPECT_EQ(color.auxTexture.get(), drawable);
    EXPECT_EQ(color.samples, 4);
    EXPECT_EQ(RedOf(*surface->targetAAColorRT), 255);
    EXPECT_EQ(RedOf(*drawable), 255);  // resolved
    EXPECT_EQ(layer->PresentedCount(), 1);
}

TEST_F(MetalHelperTest, ASmallerRenderingSizeIsBlitOntoTheDrawable)
{
    MakeSurface(32, 16, 0);
    ExpectTexture(surface->targetColorRT, mtl::TextureType::Type2D, mtl::PixelFormat::BGRA8Unorm, 32, 16, 1);
    EXPECT_EQ(surface->targetColorRT->label(), "targetColorRT");
    EXPECT_EQ(surface->targetAAColorRT, nullptr);
    // Depth takes the rendering size, 32 x 16, and not the screen's, as it is used together with
    // the target.
    ExpectTexture(surface->depthRB, mtl::TextureType::Type2D, mtl::PixelFormat::Depth32Float, 32, 16, 1);
    // Now that rendering and screen differ, the system pair stands for the drawable, 64 wide, and
    // the render pair for the target, 32 wide.
    ASSERT_NE(surface->systemColorBuffer, nullptr);
    ASSERT_NE(surface->systemDepthBuffer, nullptr);
    EXPECT_EQ(Metal(surface->renderColorBuffer).texture, surface->targetColorRT);
    EXPECT_EQ(surface->renderColorBuffer->width, 32);
    EXPECT_EQ(surface->systemColorBuffer->width, 64);

    DisplayManager& displays = DisplayManager::Instance();
    // Runs the frame step by step where RunFrame would do it in one go, so that the target can be
    // checked before the present and the blit pass before it is committed. The second round shows
    // that the system surface follows the next drawable.
    for (int frame = 1; frame <= 2; ++frame) {
        displays.PrepareFrameRendering();
        device->BeginFrame();
        mtl::Texture* drawable = surface->drawableTex.get();
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(Metal(surface->systemColorBuffer).texture.get(), drawable);
        // The engine renders into the target...
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        device->SetRenderTargets(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
        device->Clear(kClearColor, red, 1.0f, 0);
        EXPECT_EQ(RedOf(*surface->targetColorRT), 255);
        device->EndFrame();
        // ...which the present blits onto the drawable: cleared first, the
        // target as the blit texture of the rendered size.
        drawable->Image(0, 0).assign(drawable->Image(0, 0).size(), 9);
        PreparePresentMTL(surface);
        // The last encoder of the current command buffer is the pass the present has just added.
        const mtl::RenderPassColorAttachment& blit =
            MetalCurrentCommandBuffer()->RenderEncoders().back()->Pass().colorAttachments[0];
        EXPECT_EQ(blit.texture.get(), drawable);
        EXPECT_EQ(blit.loadAction, mtl::LoadAction::Clear);
        // The drawable was filled with 9 beforehand, so a 0 here shows that the old content is
        // gone.
        EXPECT_EQ(drawable->Image(0, 0)[0], 0);
        const LowerResBlitTexture& blitTexture = ScreenManagerInstance().GetLowerResBlitTexture();
        EXPECT_EQ(blitTexture.GetWidth(), 32);
        EXPECT_EQ(blitTexture.GetHeight(), 16);
        // The blit texture refers to the target itself; no copy of the picture is made in between.
        EXPECT_EQ(device->GetNativeTexturePointer(blitTexture.GetTextureID()),
                  reinterpret_cast<intptr_t>(surface->targetColorRT.get()));
        PresentMTL(surface);
        displays.TeardownRendering();
        EXPECT_EQ(layer->PresentedCount(), frame);
    }
}

TEST_F(MetalHelperTest, AVideoTextureCacheTargetIsMadeAtScreenSizeToo)
{
    // Rendering and screen sizes are equal and there is no multisampling, so only the cache flag
    // can call for a target.
    MakeSurface(kScreenW, kScreenH, 0, true);
    ExpectTexture(surface->targetColorRT, mtl::TextureType::Type2D, mtl::PixelFormat::BGRA8Unorm, 64, 32, 1);
    // The cache made it, over a pixel buffer of the target's size.
    ASSERT_NE(surface->cvTextureCache, nullptr);
    // The surface's target is the very texture the cache wraps around the pixel buffer, so what
    // the engine renders ends up in that buffer.
    EXPECT_EQ(surface->targetColorRT.get(), GetMetalTextureFromCVTextureCache(surface->cvTextureCacheTexture));
    ASSERT_NE(surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(surface->cvPixelBuffer->Width(), 64);
    EXPECT_EQ(surface->targetColorRT->label(), "targetColorRT");
    EXPECT_NE(surface->systemColorBuffer, nullptr);
    // Without it again the target goes, and with it the cache's objects.
    MakeSurface(kScreenW, kScreenH, 0, false);
    EXPECT_EQ(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->cvTextureCache, nullptr);
    EXPECT_EQ(surface->cvTextureCacheTexture, nullptr);
    EXPECT_EQ(surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
}

TEST_F(MetalHelperTest, AFrameWithoutADrawableKeepsTheBindingsAndPresentsNothing)
{
    MakeSurface(kScreenW, kScreenH, 0);
    mtl::Texture* first = RunFrame();
    ASSERT_NE(first, nullptr);
    // Makes the layer refuse one drawable, so exactly the next frame goes without.
    layer->WithholdDrawables(1);
    EXPECT_EQ(RunFrame(), nullptr);
    // The colour surface still holds the first frame's texture. Keeping the old binding gives the
    // engine something valid to render into although nothing will be shown.
    EXPECT_EQ(Metal(surface->renderColorBuffer).texture.get(), first);
    EXPECT_EQ(layer->PresentedCount(), 1);
    // One missed frame must not stop the display: the next one gets a drawable and raises the
    // count from 1 to 2.
    EXPECT_NE(RunFrame(), nullptr);
    EXPECT_EQ(layer->PresentedCount(), 2);
}

TEST_F(MetalHelperTest, CompletionHandlersReportFrameNumbersFromAnotherThread)
{
    MakeSurface(kScreenW, kScreenH, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_NE(RunFrame(), nullptr);  // the device's frame start started the display's
        EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);  // committed and let go
    }
    // Without a command buffer there is nothing to commit.
    TeardownFrameRenderingMTL();
    // The completion handlers run on another thread, so the number may arrive a little after the
    // last commit. The time limit keeps a lost handler from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MetalCompletedFrameIndex() != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Checked again after the loop, which also ends when the time is up.
    EXPECT_EQ(MetalCompletedFrameIndex(), 3);
}

TEST_F(MetalHelperTest, ATargetWithoutASystemPairIsAFatalAssertion)
{
    MakeSurface(32, 16, 0);
    // Breaks the pair on purpose, leaving a colour buffer without its depth buffer. The pointer is
    // cleared as well, so that the teardown does not destroy the surface a second time.
    PlayerApi::DestroySurfaceMTL(surface->systemDepthBuffer);
    surface->systemDepthBuffer = nullptr;
    ConsoleCapture console;
    try {
        PreparePresentMTL(surface);
        // Reached only if the call returns normally; the assertion is expected to arrive as an
        // exception.
        FAIL() << "no assertion";
    } catch (const PlatformException& failure) {
        // Compared with the full text of the asserted condition, so rewording that condition means
        // changing this string too.
        EXPECT_EQ(failure.Reason(), "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
    }
    EXPECT_NE(console.Text().find("Classes/Orvane/MetalHelper:"), std::string::npos) << console.Text();
}

TEST_F(MetalHelperTest, WithoutTheDescriptorClassNoTextureIsMade)
{
    HideMetalBundleClass("MTLTextureDescriptor");
    ConsoleCapture console;
    // Size and sample count are chosen so that a target, a multisample texture and a depth texture
    // would all be wanted; each has to stay null.
    MakeSurface(32, 16, 4);
    EXPECT_EQ(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->targetAAColorRT, nullptr);
    EXPECT_EQ(surface->depthRB, nullptr);
    // The missing class is reported once, not once for each texture that could not be made.
    EXPECT_EQ(ConsoleCapture::Count("MTLTextureDescriptor"), 1u);
    // The engine then renders into the drawable at the screen's size.
    EXPECT_NE(RunFrame(), nullptr);
    // Losing the textures costs the off-screen path but not the frame: it still reaches the
    // screen.
    EXPECT_EQ(layer->PresentedCount(), 1);
}
