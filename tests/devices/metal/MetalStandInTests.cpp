// orvane-test: own-program
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/MetalPlatform.h"

namespace {

// Fills in a descriptor and returns whatever the device answers, which is null for a format it
// refuses, so callers can test refusal through it too. A sample count above 1 switches the type to
// Type2DMultisample; the default of 1 gives a plain 2D texture.
mtl::TextureRef MakeTexture(mtl::Device& device, mtl::PixelFormat format, int width, int height, int levels = 1,
                            int samples = 1)
{
    mtl::TextureDescriptor desc;
    desc.textureType = samples > 1 ? mtl::TextureType::Type2DMultisample : mtl::TextureType::Type2D;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    desc.mipmapLevelCount = levels;
    desc.sampleCount = samples;
    return device.newTexture(desc);
}

}  // namespace

TEST(MetalStandInTest, TexturesHoldRealBytesAndRefuseOutOfRangeRegions)
{
    mtl::Device device;
    mtl::TextureRef texture = MakeTexture(device, mtl::PixelFormat::RGBA8Unorm, 4, 4, 3);
    ASSERT_NE(texture, nullptr);
    // Sides halve per level, 4 to 2 to 1, so level 2 is a single pixel of 4 bytes.
    EXPECT_EQ(texture->Image(2, 0).size(), 4u);  // 1x1 at level 2

    const uint8_t block[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The region starts at column 1, row 2 and spans 2x2 pixels, so a source row is 2 * 4 = 8
    // bytes and the whole block 16. It ends at column 3 and row 4, the latter exactly on the
    // texture's edge.
    ASSERT_TRUE(texture->replaceRegion({{1, 2, 0}, {2, 2, 1}}, 0, 0, block, 8, 16));
    uint8_t back[16] = {};
    ASSERT_TRUE(texture->getBytes(back, 8, {{1, 2, 0}, {2, 2, 1}}, 0, 0));
    EXPECT_EQ(std::memcmp(back, block, 16), 0);
    // Row 2, column 1 of the level holds the first pixel.
    EXPECT_EQ(texture->Image(0, 0)[(2 * 4 + 1) * 4], 1);

    // Each refusal breaks one limit: here 3 + 2 = 5 passes the width and height of 4, next comes
    // level 3 where only 0 to 2 exist, and then slice 1 of a texture that has only slice 0.
    EXPECT_FALSE(texture->replaceRegion({{3, 3, 0}, {2, 2, 1}}, 0, 0, block, 8, 16));
    EXPECT_FALSE(texture->replaceRegion({{0, 0, 0}, {1, 1, 1}}, 3, 0, block, 4, 4));
    EXPECT_FALSE(texture->getBytes(back, 8, {{0, 0, 0}, {2, 2, 1}}, 0, 1));
    EXPECT_EQ(MakeTexture(device, mtl::PixelFormat::Invalid, 4, 4), nullptr);
}

TEST(MetalStandInTest, PassesClearOnOpenAndResolveOnEnd)
{
    mtl::Device device;
    mtl::TextureRef color = MakeTexture(device, mtl::PixelFormat::BGRA8Unorm, 2, 2, 1, 4);
    mtl::TextureRef resolve = MakeTexture(device, mtl::PixelFormat::BGRA8Unorm, 2, 2);
    mtl::TextureRef depth = MakeTexture(device, mtl::PixelFormat::Depth32Float, 2, 2);
    mtl::TextureRef kept = MakeTexture(device, mtl::PixelFormat::RGBA8Unorm, 2, 2);
    // Non-zero bytes (2 * 2 pixels * 4 bytes = 16) make it visible whether the Load action below
    // leaves the old contents alone.
    kept->Image(0, 0).assign(16, 7);

    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    pass.colorAttachments[0].loadAction = mtl::LoadAction::Clear;
    pass.colorAttachments[0].clearColor = {1.0, 0.5, 0.0, 1.0};
    pass.colorAttachments[0].storeAction = mtl::StoreAction::MultisampleResolve;
    pass.colorAttachments[0].resolveTexture = resolve;
    pass.colorAttachments[1].texture = kept;
    pass.colorAttachments[1].loadAction = mtl::LoadAction::Load;
    pass.depthAttachment.texture = depth;
    pass.depthAttachment.loadAction = mtl::LoadAction::Clear;
    pass.depthAttachment.clearDepth = 0.25;

    mtl::CommandBuffer buffer;
    // Opening the encoder is what carries out the load actions, so the cleared bytes can be
    // checked before any draw is recorded.
    auto encoder = buffer.renderCommandEncoderWithDescriptor(pass);
    // The clear color is given as red, green, blue, alpha but stored blue first: 0.0 gives 0, 0.5
    // * 255 = 127.5 rounds to 128, and 1.0 gives 255.
    const uint8_t bgra[4] = {0, 128, 255, 255};
    // Byte 12 begins the last of the four pixels, which shows that the clear reaches past the
    // first one.
    EXPECT_EQ(std::memcmp(color->Image(0, 0).data() + 12, bgra, 4), 0);
    float cleared;
    std::memcpy(&cleared, depth->Image(0, 0).data(), 4);
    EXPECT_EQ(cleared, 0.25f);
    EXPECT_EQ(kept->Image(0, 0)[5], 7);
    EXPECT_EQ(resolve->Image(0, 0)[0], 0);  // resolved only at the end
    encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    // The draw is only recorded and changes no pixels, so the resolve target receives the plain
    // clear color.
    EXPECT_EQ(std::memcmp(resolve->Image(0, 0).data(), bgra, 4), 0);
    ASSERT_EQ(encoder->Calls().size(), 1u);
    EXPECT_EQ(encoder->Calls()[0].kind, mtl::EncoderCall::Draw);
    EXPECT_EQ(encoder->Calls()[0].count, 3);
}

TEST(MetalStandInTest, BlitsCopyRegionsAndAverageMipLevels)
{
    mtl::Device device;
    mtl::TextureRef source = MakeTexture(device, mtl::PixelFormat::RGBA8Unorm, 4, 4, 3);
    // The first 8 of the 16 pixels are rows 0 and 1, so the upper half holds 0 and the lower half
    // 200.
    for (int i = 0; i < 16; ++i)
        std::memset(source->Image(0, 0).data() + 4 * i, i < 8 ? 0 : 200, 4);
    mtl::TextureRef target = MakeTexture(device, mtl::PixelFormat::RGBA8Unorm, 2, 2);
    mtl::BlitCommandEncoder blit;
    // The copy starts at row 2 of the source, so a copy that ignored the source origin would bring
    // over 0 instead of 200.
    blit.copyFromTexture(source, 0, 0, {0, 2, 0}, {2, 2, 1}, target, 0, 0, {0, 0, 0});
    EXPECT_EQ(blit.Copies(), 1);
    EXPECT_EQ(target->Image(0, 0)[0], 200);
    blit.generateMipmapsForTexture(source);
    // Level 1 is 2x2 with 4 bytes per pixel: byte 0 is its upper left pixel and byte 8 the first
    // pixel of its second row. Level 2 averages all four, (0 + 0 + 200 + 200) / 4 = 100.
    EXPECT_EQ(source->Image(1, 0)[0], 0);    // rows 0-1
    EXPECT_EQ(source->Image(1, 0)[8], 200);  // rows 2-3
    EXPECT_EQ(source->Image(2, 0)[0], 100);
    // Different formats do not copy.
    blit.copyFromTexture(source, 0, 0, {0, 0, 0}, {1, 1, 1}, MakeTexture(device, mtl::PixelFormat::R8Unorm, 1, 1), 0,
                         0, {0, 0, 0});
    // The refused copy leaves the count where the first one put it.
    EXPECT_EQ(blit.Copies(), 1);
}

TEST(MetalStandInTest, CompletionHandlersRunOnAnotherThreadAfterCommit)
{
    mtl::Device device;
    mtl::CommandQueueRef queue = device.newCommandQueue();
    mtl::CommandBufferRef buffer = queue->commandBuffer();
    std::thread::id handlerThread;
    int seen = 0;
    // The handler writes to locals by reference from another thread. They are read only after
    // waitUntilCompleted, so the wait has to last until the handler has finished.
    buffer->addCompletedHandler([&](mtl::CommandBuffer&) {
        handlerThread = std::this_thread::get_id();
        seen = 1;
    });
    EXPECT_FALSE(buffer->IsCompleted());
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(buffer->IsCompleted());
    EXPECT_EQ(seen, 1);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    // Waiting on a buffer that was never committed returns at once.
    queue->commandBuffer()->waitUntilCompleted();
}

TEST(MetalStandInTest, LibrariesFindNamedFunctionsAndFailuresCanBeForced)
{
    mtl::Device device;
    mtl::Error error;
    mtl::LibraryRef library = device.newLibraryWithSource("vertex float4 mainVS() {}", &error);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->newFunctionWithName("mainVS"), nullptr);
    EXPECT_EQ(library->newFunctionWithName("mainFS"), nullptr);

    // The argument is how many of the coming compiles fail: the first attempt uses it up and the
    // second succeeds with the same source.
    device.ForceCompileFailures(1);
    EXPECT_EQ(device.newLibraryWithSource("x", &error), nullptr);
    EXPECT_EQ(error.localizedFailureReason, "forced compile failure");
    EXPECT_NE(device.newLibraryWithSource("x", &error), nullptr);

    mtl::RenderPipelineDescriptor desc;
    desc.vertexFunction = library->newFunctionWithName("mainVS");
    EXPECT_EQ(device.newRenderPipelineState(desc, &error), nullptr);  // no fragment function
    // The vertex function stands in for the missing fragment one, so the only reason left for the
    // next failure is the forced one.
    desc.fragmentFunction = desc.vertexFunction;
    device.ForcePipelineFailures(1);
    EXPECT_EQ(device.newRenderPipelineState(desc, &error), nullptr);
    EXPECT_NE(device.newRenderPipelineState(desc, &error), nullptr);
    // Three attempts were made, but only the one that returned a state is counted.
    EXPECT_EQ(device.PipelinesCreated(), 1);
}

TEST(MetalStandInTest, PlatformSeamsExistOnlyWithAnInstalledDevice)
{
    // The installed device is state shared by the whole process. This test expects to find none,
    // and its last install of null puts things back that way for whatever runs after it.
    EXPECT_EQ(SelectedMetalDevice(), nullptr);
    EXPECT_EQ(MainDisplayCommandQueue(), nullptr);
    EXPECT_EQ(MetalFrameworkBundle(), nullptr);
    InstallMetalStandIn(std::make_shared<mtl::Device>("GPU"));
    ASSERT_NE(SelectedMetalDevice(), nullptr);
    EXPECT_EQ(SelectedMetalDevice()->name(), "GPU");
    EXPECT_EQ(MainDisplayCommandQueue(), nullptr);  // until the main display hands its own over
    SetMainDisplayCommandQueue(SelectedMetalDevice()->newCommandQueue());
    EXPECT_NE(MainDisplayCommandQueue(), nullptr);
    ASSERT_NE(MetalFrameworkBundle(), nullptr);
    EXPECT_NE(MetalFrameworkBundle()->classNamed("MTLRenderPipelineDescriptor"), nullptr);
    EXPECT_EQ(MetalFrameworkBundle()->classNamed("MTLNoSuchThing"), nullptr);
    // Removing the device also drops the main display's queue, although that was set by a separate
    // call.
    InstallMetalStandIn(nullptr);
    EXPECT_EQ(SelectedMetalDevice(), nullptr);
    EXPECT_EQ(MainDisplayCommandQueue(), nullptr);
}

TEST(MetalStandInTest, LayersHandOutAPoolOfDrawablesThatCommitsPresent)
{
    mtl::Device device;
    mtl::MetalLayer layer;
    layer.drawableSize = {8, 4, 1};
    EXPECT_EQ(layer.nextDrawable(), nullptr);  // no device yet
    // The layer holds a plain pointer, so the device is declared first and outlives the layer.
    layer.device = &device;
    mtl::DrawableRef first = layer.nextDrawable();
    ASSERT_NE(first, nullptr);
    const mtl::Texture& texture = *first->texture();
    EXPECT_EQ(texture.width(), 8);
    EXPECT_EQ(texture.height(), 4);
    EXPECT_EQ(texture.pixelFormat(), mtl::PixelFormat::BGRA8Unorm);
    // 80 is the value Metal itself gives to BGRA8Unorm.
    EXPECT_EQ(static_cast<int>(texture.pixelFormat()), 80);

    // Every drawable held: the pool is exhausted until one is let go, which
    // is then handed out again without a new texture.
    std::vector<mtl::DrawableRef> held{first, layer.nextDrawable(), layer.nextDrawable()};
    EXPECT_EQ(layer.nextDrawable(), nullptr);
    // The raw address serves only for comparison. The pool keeps its own reference, so the
    // drawable lives on after the test drops its one.
    const mtl::Drawable* released = held[1].get();
    held[1].reset();
    // The returned reference is a temporary, so this drawable is free again as soon as the line
    // ends.
    EXPECT_EQ(layer.nextDrawable().get(), released);
    EXPECT_EQ(layer.DrawablesMade(), mtl::MetalLayer::kMaxDrawables);
    held.clear();
    // This is a second reference to held[0]; until it goes too, that drawable still counts as in
    // use.
    first.reset();

    // One request is answered with null although the pool has free drawables, and the next one
    // succeeds.
    layer.WithholdDrawables(1);
    EXPECT_EQ(layer.nextDrawable(), nullptr);
    mtl::DrawableRef shown = layer.nextDrawable();
    ASSERT_NE(shown, nullptr);
    mtl::CommandQueueRef queue = device.newCommandQueue();
    mtl::CommandBufferRef buffer = queue->commandBuffer();
    // Presenting on a buffer only queues the drawable; the layer's count moves at commit, as the
    // checks on either side show.
    buffer->presentDrawable(shown);
    EXPECT_EQ(layer.PresentedCount(), 0);
    buffer->commit();
    buffer->presentDrawable(shown);  // too late: ignored
    EXPECT_EQ(layer.PresentedCount(), 1);
    EXPECT_EQ(shown->PresentCount(), 1);
    EXPECT_EQ(shown.use_count(), 2);  // the pool and this test: the committed buffer let it go
    buffer->waitUntilCompleted();

    // A new size makes the pool anew.
    layer.drawableSize = {2, 2, 1};
    // All drawables of the old size are 8 wide, so a width of 2 can only come from a texture made
    // after the change.
    EXPECT_EQ(layer.nextDrawable()->texture()->width(), 2);
}
