// orvane-test: own-program
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/Metal/MetalFrameDriver.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/devices/metal/MetalTextures.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

constexpr int32_t kRTFormatBGRA = 0;
constexpr int32_t kRTFormatHalf = 2;

const char* const kVertexSource =
    "metal_vs\n"
    "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "struct xlatMtlShaderUniform { float4 tint; };\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
const char* const kFragmentSource =
    "metal_fs\n"
    "struct xlatMtlShaderInput {\n  float4 uv;\n};\n"
    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
    "struct xlatMtlShaderUniform { float4 tint; };\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";

class MetalDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetHeadlessScreen().SetSurfaceSize(64, 32);
        InstallMetalStandIn(std::make_shared<mtl::Device>("Stand-in GPU"));
        ConsoleCapture console;
        device.reset(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device.get());
    }
    void TearDown() override
    {
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        for (GpuProgram* program : programs)
            delete program;
        SetCurrentGfxDevice(nullptr);
        device.reset();
        InstallMetalStandIn(nullptr);
        ResetDeviceIdentityOverride();
        GetGraphicsCaps() = GraphicsCaps();
    }

    mtl::Device& Stand() { return *PlatformMetalDevice(); }
    MetalRenderContext& Context() { return GetMetalRenderContext(); }
    mtl::RenderCommandEncoder& Encoder() { return *Context().encoder; }
    size_t PassCount() { return Context().commandBuffer->RenderEncoders().size(); }
    const mtl::RenderPassDescriptor& LastPass() { return Context().commandBuffer->RenderEncoders().back()->Pass(); }

    RenderSurfaceMetal* Color(int width, int height, int samples = 1, uint32_t flags = 0, int32_t format = kRTFormatBGRA)
    {
        surfaces.push_back(device->CreateRenderColorSurface(CreateTextureID(), width, height, samples, 1, 2, format,
                                                            flags));
        return static_cast<RenderSurfaceMetal*>(surfaces.back());
    }
    RenderSurfaceMetal* Depth(int width, int height, int depthFormat = 2)
    {
        surfaces.push_back(device->CreateRenderDepthSurface(CreateTextureID(), width, height, 1, 2, depthFormat, 0));
        return static_cast<RenderSurfaceMetal*>(surfaces.back());
    }
    void Target(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int mip = 0, int face = 0)
    {
        RenderSurfaceHandle colors[1] = {color};
        device->SetRenderTargets(1, colors, depth, mip, face);
    }
    // Both programs set, as the pass set-up does.
    void UsePrograms(const char* vertex = kVertexSource, const char* fragment = kFragmentSource)
    {
        CreateGpuProgramOutput out;
        GpuProgram* set[6] = {};
        set[1] = device->CreateGpuProgram(CoreString(vertex), out);
        set[2] = device->CreateGpuProgram(CoreString(fragment), out);
        programs.push_back(set[1]);
        programs.push_back(set[2]);
        const GpuProgramParameters* params[6] = {};
        const uint8_t* buffers[6] = {};
        device->SetShadersThreadable(nullptr, set, params, buffers);
    }
    const MetalVertexDescriptorEntry* PositionOnly(ChannelAssigns& channels)
    {
        channels.Bind(0, 1);
        return device->MetalGetVertexDescriptorForMask(channels, 1u);
    }

    std::unique_ptr<GfxDeviceMetal> device;
    std::vector<RenderSurfaceHandle> surfaces;
    std::vector<GpuProgram*> programs;
};

}  // namespace

// ---- Creation ----

TEST(MetalDeviceCreationTest, WithoutADeviceObjectOnlyTheScreenIsSetUp)
{
    GetHeadlessScreen().SetSurfaceSize(320, 200);
    ConsoleCapture console;
    EXPECT_EQ(CreateMetalGfxDevice(), nullptr);
    EXPECT_EQ(console.Text(), "Init: screen size 320x200\n");
    EXPECT_FALSE(CreateGfxDeviceForRenderer(4));
}

TEST(MetalDeviceCreationTest, WithTheStandInTheFixedCapsAreReported)
{
    InstallMetalStandIn(std::make_shared<mtl::Device>("Stand-in GPU"));
    {
        ConsoleCapture console;
        ASSERT_TRUE(CreateGfxDeviceForRenderer(4));
        EXPECT_NE(console.Text().find("Initializing Metal device caps\n"), std::string::npos);
    }
    EXPECT_EQ(CurrentGfxDevice()->GetRenderer(), GfxRenderer::Metal);
    EXPECT_EQ(static_cast<int>(CurrentGfxDevice()->GetRenderer()), 16);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererName, "Stand-in GPU");
    EXPECT_EQ(caps.vendorName, "Apple");
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxRenderTextureSize, 4096);
    EXPECT_EQ(caps.maxTexUnits, 16);
    EXPECT_FALSE(caps.hasNonFullscreenClear);
    for (int format = 0; format < 20; ++format)
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], format != 10) << format;
    EXPECT_TRUE(CurrentGfxDevice()->IsThreadable());
    EXPECT_EQ(CurrentGfxDevice()->GetBackBufferDepthFormat(), 2);
    CreateGfxDeviceForRenderer(0);
    InstallMetalStandIn(nullptr);
    GetGraphicsCaps() = GraphicsCaps();
}

// ---- Frames and render passes ----

TEST_F(MetalDeviceTest, FramesNeverLoadTheBackBufferAndRepeatedTargetsKeepThePass)
{
    RenderSurfaceMetal* color = Color(8, 8);
    RenderSurfaceMetal* depth = Depth(8, 8);
    RenderSurfaceMetal back = *color;
    back.textureID = 0;
    RenderSurfaceMetal backDepth = *depth;
    backDepth.textureID = 0;
    MetalBeginFrame(&back, &backDepth, 1);
    EXPECT_EQ(Context().backbufferColor.loadAction, 2);
    EXPECT_EQ(Context().backbufferDepth.loadAction, 2);
    EXPECT_EQ(device->FrameIndex(), 1);
    device->MetalEnsureEncoder();
    EXPECT_EQ(LastPass().colorAttachments[0].loadAction, mtl::LoadAction::DontCare);
    EXPECT_EQ(LastPass().depthAttachment.loadAction, mtl::LoadAction::DontCare);

    Target(color, depth);
    device->MetalEnsureEncoder();
    const int changes = device->GetFrameStats().renderTargetChanges;
    auto* encoder = Context().encoder.get();
    Target(color, depth);
    EXPECT_EQ(Context().encoder.get(), encoder);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, changes);
    EXPECT_EQ(LastPass().colorAttachments[0].loadAction, mtl::LoadAction::Load);
}

TEST_F(MetalDeviceTest, ClearAfterATargetChangeBecomesTheLoadActions)
{
    RenderSurfaceMetal* color = Color(4, 4);
    RenderSurfaceMetal* depth = Depth(4, 4);
    const float red[4] = {1, 0, 0, 1};
    struct Case {
        uint32_t flags;
        mtl::LoadAction color, depth, stencil;
    };
    const Case cases[] = {
        {kClearColor, mtl::LoadAction::Clear, mtl::LoadAction::Load, mtl::LoadAction::Load},
        {kClearDepth | kClearStencil, mtl::LoadAction::Load, mtl::LoadAction::Clear, mtl::LoadAction::Clear},
    };
    for (const Case& c : cases) {
        RenderSurfaceMetal* other = Color(4, 4);
        Target(other, depth);
        Target(color, depth);
        const size_t passes = Context().commandBuffer ? PassCount() : 0;
        device->Clear(c.flags, red, 0.5f, 3);
        ASSERT_EQ(PassCount(), passes + 1);
        EXPECT_EQ(Encoder().Count(mtl::EncoderCall::Draw), 0);
        EXPECT_EQ(LastPass().colorAttachments[0].loadAction, c.color);
        EXPECT_EQ(LastPass().depthAttachment.loadAction, c.depth);
        EXPECT_EQ(LastPass().stencilAttachment.loadAction, c.stencil);
    }
    // BGRA bytes of red; stencil cleared to 3.
    const uint8_t bgra[4] = {0, 0, 255, 255};
    EXPECT_EQ(std::memcmp(color->texture->Image(0, 0).data(), bgra, 4), 0);
    EXPECT_EQ(depth->auxTexture->Image(0, 0)[0], 3);

    // With a pass open the clear is drawn and the pass stays.
    const size_t passes = PassCount();
    device->Clear(kClearColor, red, 1.0f, 0);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kEncoderOpen);
}

TEST_F(MetalDeviceTest, AttachmentsFollowTheSurfaces)
{
    RenderSurfaceMetal* msaa = Color(4, 4, 8);
    RenderSurfaceMetal* depthOnly = Depth(4, 4, 1);
    msaa->storeAction = 1;
    msaa->texture->Image(0, 0).assign(msaa->texture->Image(0, 0).size(), 9);
    RenderSurfaceMetal* dummy = Color(4, 4, 1, RenderSurfaceBase::kFlagNoStorage);
    RenderSurfaceHandle colors[2] = {msaa, dummy};
    device->SetRenderTargets(2, colors, depthOnly, 0, 0);
    device->MetalEnsureEncoder();
    const mtl::RenderPassDescriptor& pass = LastPass();
    EXPECT_EQ(pass.colorAttachments[0].storeAction, mtl::StoreAction::MultisampleResolve);
    EXPECT_EQ(pass.colorAttachments[1].texture, nullptr);
    EXPECT_NE(pass.depthAttachment.texture, nullptr);
    EXPECT_EQ(pass.stencilAttachment.texture, nullptr);
    MetalEndEncoding();
    EXPECT_EQ(msaa->auxTexture->Image(0, 0)[0], 9);
}

TEST_F(MetalDeviceTest, EndingAnAutoMipmappedTargetReducesItsLevels)
{
    RenderSurfaceMetal* color = Color(4, 4, 1, RenderSurfaceBase::kFlagMipLevels | RenderSurfaceBase::kFlagGenerateMips);
    ASSERT_EQ(color->texture->mipmapLevelCount(), 3);
    Target(color, Depth(4, 4));
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    device->Clear(kClearColor, grey, 1.0f, 0);
    MetalEndEncoding();
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kEncoderEnded);
    EXPECT_EQ(Context().targets.colors[0], nullptr);
    EXPECT_EQ(color->texture->Image(2, 0)[0], 128);
}

TEST_F(MetalDeviceTest, ScissorAndFaceFollowTheTargets)
{
    RenderSurfaceMetal* color = Color(16, 8);
    Target(color, Depth(16, 8), 1);
    EXPECT_EQ(Context().viewport[2], 8);
    device->DisableScissor();
    int scissor[4];
    device->GetScissorRect(scissor);
    EXPECT_EQ(scissor[2], 16);
    EXPECT_EQ(scissor[3], 8);
    EXPECT_FALSE(device->IsScissorEnabled());
    for (auto [face, expected] : {std::pair{7, 5}, {-1, 0}, {3, 3}}) {
        Target(color, nullptr, 0, face);
        EXPECT_EQ(Context().targets.face, expected) << face;
    }
}

TEST_F(MetalDeviceTest, TheCompletionThreadReportsFramesToTheMainThread)
{
    MetalFrameDriver driver;
    RenderSurfaceMetal* color = Color(4, 4);
    RenderSurfaceMetal* depth = Depth(4, 4);
    const int starts = DisplayManagerFrameStartCount();
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(driver.BeginFrame(color, depth), frame);
        device->BeginFrame();
        device->BeginFrame();  // once per frame index
        EXPECT_NE(MetalCurrentCommandBuffer(), nullptr);
        device->EndFrame();
        device->PresentFrame();
        EXPECT_TRUE(driver.EndFrame());
        EXPECT_EQ(MetalCurrentCommandBuffer(), nullptr);
    }
    EXPECT_EQ(DisplayManagerFrameStartCount(), starts + 3);
    EXPECT_FALSE(driver.EndFrame());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MetalCompletedFrameIndex() != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(MetalCompletedFrameIndex(), 3);
}

// ---- Render state and pipelines ----

TEST_F(MetalDeviceTest, PipelinesFollowBlendAndDepthWrite)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    BlendSetup maskOnly;
    maskOnly.renderTargetWriteMask = 8 | 2;
    device->SetBlendState(device->CreateBlendState(maskOnly), 0.5f);
    DepthSetup writes, reads;
    reads.depthWrite = 0;
    device->SetDepthState(device->CreateDepthState(writes));
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    device->SetDepthState(device->CreateDepthState(reads));
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(device->PipelineCount(), 2u);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetPipeline), 2);
    EXPECT_EQ(device->AlphaReference()[3], 0.5f);

    const mtl::RenderPipelineState* pipeline = nullptr;
    for (const mtl::EncoderCall& call : Encoder().Calls())
        if (call.kind == mtl::EncoderCall::SetPipeline)
            pipeline = static_cast<const mtl::RenderPipelineState*>(call.object);
    ASSERT_NE(pipeline, nullptr);
    const mtl::ColorAttachmentDescriptor& a = pipeline->descriptor.colorAttachments[0];
    EXPECT_TRUE(a.blendingEnabled);
    EXPECT_EQ(a.sourceRGBBlendFactor, mtl::BlendFactor::One);
    EXPECT_EQ(a.destinationRGBBlendFactor, mtl::BlendFactor::Zero);
    EXPECT_EQ(a.writeMask, 10u);
    EXPECT_EQ(pipeline->descriptor.depthAttachmentPixelFormat, mtl::PixelFormat::Depth32Float);
    EXPECT_EQ(pipeline->descriptor.stencilAttachmentPixelFormat, mtl::PixelFormat::Stencil8);
}

TEST_F(MetalDeviceTest, AFailingPipelineIsReportedOncePerKeyAndItsDrawsAreSkipped)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    Stand().ForcePipelineFailures(1);
    ConsoleCapture console;
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(console.Text(), "Metal: Error creating pipeline state: Pipeline creation failed\nforced pipeline failure\n");
    EXPECT_EQ(Stand().PipelinesCreated(), 0);
}

TEST_F(MetalDeviceTest, OldSystemsSwapStencilFacesOnFlippedTargets)
{
    const DeviceDepthState* depth = device->CreateDepthState(DepthSetup());
    struct Case {
        const char* version;
        bool flipped;
        bool equalOnFront;
    };
    const Case cases[] = {{"8.0", true, true}, {"8.0", false, false}, {"8.1", true, false}};
    int made = 0;
    for (const Case& c : cases) {
        SetDeviceIdentityOverride(0, c.version);
        // A stencil state of its own per case, so that no case hits the cache.
        StencilSetup stencil;
        stencil.stencilFuncFront = 0;
        stencil.stencilFuncBack = 3;  // Equal
        stencil.readMask = made;
        mtl::DepthStencilStateRef ds =
            device->MetalGetDepthStencilState(depth, device->CreateStencilState(stencil), c.flipped);
        const mtl::DepthStencilDescriptor& d = ds->descriptor;
        EXPECT_EQ(d.hasFrontFaceStencil, c.equalOnFront) << c.version << c.flipped;
        EXPECT_EQ(d.hasBackFaceStencil, !c.equalOnFront) << c.version << c.flipped;
        const mtl::StencilDescriptor& equal = c.equalOnFront ? d.frontFaceStencil : d.backFaceStencil;
        EXPECT_EQ(equal.stencilCompareFunction, mtl::CompareFunction::Equal);
        EXPECT_EQ(d.label, "DepthState_#" + std::to_string(made++));
    }
}

TEST_F(MetalDeviceTest, VertexDescriptorsMapTargetsToAttributes)
{
    // Generic inputs: targets 13 and 15 become attributes 0 and 2.
    ChannelAssigns generic;
    generic.Bind(0, 13);
    generic.Bind(3, 15);
    const MetalVertexDescriptorEntry* g = device->MetalGetVertexDescriptorForMask(generic, 1u | 8u);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->descriptor->attributes[0].format, mtl::VertexFormat::Float3);
    EXPECT_EQ(g->descriptor->attributes[2].format, mtl::VertexFormat::Float2);
    EXPECT_EQ(g->descriptor->attributes[2].offset, 12);
    EXPECT_EQ(g->descriptor->attributes[2].bufferIndex, 1);
    EXPECT_EQ(g->descriptor->layouts[1].stride, 20);
    EXPECT_FALSE(g->usesDefaultAttribute);
    EXPECT_EQ(device->MetalGetVertexDescriptorForMask(generic, 1u | 8u), g);

    // A colour the buffer lacks reads four ones from buffer 5.
    ChannelAssigns needsColor;
    needsColor.Bind(0, 1);
    needsColor.Bind(2, 2);
    const MetalVertexDescriptorEntry* c = device->MetalGetVertexDescriptorForMask(needsColor, 1u);
    EXPECT_TRUE(c->usesDefaultAttribute);
    EXPECT_EQ(c->descriptor->attributes[1].bufferIndex, 5);
    EXPECT_EQ(c->descriptor->attributes[1].format, mtl::VertexFormat::Float4);
    EXPECT_EQ(c->descriptor->layouts[5].stepFunction, mtl::VertexStepFunction::Constant);
    float ones[4];
    std::memcpy(ones, device->DefaultAttributeBuffer()->contents(), sizeof ones);
    EXPECT_EQ(ones[0], 1.0f);
    EXPECT_EQ(ones[3], 1.0f);

    // Unit 0 generating from normals feeds the normal channel to target 5.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTextureTransform(0, 2, 4, true, identity);
    ChannelAssigns texgen;
    texgen.Bind(0, 1);
    const MetalVertexDescriptorEntry* t = device->MetalGetVertexDescriptorForMask(texgen, 1u | 2u | 8u);
    EXPECT_EQ(t->descriptor->attributes[1].offset, 12);  // normal after position
    EXPECT_EQ(t->descriptor->attributes[1].format, mtl::VertexFormat::Float3);
}

TEST_F(MetalDeviceTest, RasterStateFollowsFlipAndMirroring)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    RasterSetup raster;
    raster.depthBias = 2;
    device->SetRasterState(device->CreateRasterState(raster));
    device->SetWireframe(true);
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    auto last = [&](mtl::EncoderCall::Kind kind) {
        const mtl::EncoderCall* found = nullptr;
        for (const mtl::EncoderCall& call : Encoder().Calls())
            if (call.kind == kind)
                found = &call;
        return found;
    };
    EXPECT_EQ(last(mtl::EncoderCall::SetCull)->value, static_cast<int>(mtl::CullMode::Back));
    EXPECT_EQ(last(mtl::EncoderCall::SetWinding)->value, static_cast<int>(mtl::Winding::Clockwise));
    EXPECT_EQ(last(mtl::EncoderCall::SetDepthBias)->floats[0], 2.0f);
    EXPECT_EQ(last(mtl::EncoderCall::SetFillMode)->value, static_cast<int>(mtl::FillMode::Lines));
    device->SetInvertProjectionMatrix(true);
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(last(mtl::EncoderCall::SetWinding)->value, static_cast<int>(mtl::Winding::CounterClockwise));
    // Nothing changed: nothing is sent again.
    const size_t calls = Encoder().Calls().size();
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(Encoder().Calls().size(), calls);
}

TEST_F(MetalDeviceTest, DrawsWithoutDepthStateOrAfterThePassEndedAreSafe)
{
    Target(Color(4, 4), nullptr);
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    // No depth state and no depth surface: the defaults stand in.
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(device->DepthStencilCount(), 1u);
    MetalEndEncoding();
    ConsoleCapture console;
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    const float black[4] = {};
    device->Clear(kClearColor, black, 1.0f, 0);
    EXPECT_EQ(ConsoleCapture::Count("render pass ended"), 1u);
}

// ---- Programs ----

TEST_F(MetalDeviceTest, ProgramsCompileByPrefixAndReportFailures)
{
    std::unique_ptr<GpuProgramMetal> vertex(GpuProgramMetal::CreateFromText("metal_vsXX\nxlatMtlMain"));
    EXPECT_EQ(vertex->Stage(), GpuProgramMetal::kVertex);
    EXPECT_TRUE(vertex->IsSupported());
    std::unique_ptr<GpuProgramMetal> fragment(GpuProgramMetal::CreateFromText("metal_fs\nxlatMtlMain"));
    EXPECT_EQ(fragment->Stage(), GpuProgramMetal::kFragment);
    {
        ConsoleCapture console;
        std::unique_ptr<GpuProgramMetal> noEntry(GpuProgramMetal::CreateFromText("metal_vs\nnothing here"));
        EXPECT_FALSE(noEntry->IsSupported());
        EXPECT_EQ(console.Text(), "Metal: Failed to get shader entry point 'xlatMtlMain'\n");
    }
    {
        ConsoleCapture console;
        Stand().ForceCompileFailures(1);
        std::unique_ptr<GpuProgramMetal> failed(GpuProgramMetal::CreateFromText("metal_fs\nline one\nxlatMtlMain"));
        EXPECT_FALSE(failed->IsSupported());
        EXPECT_EQ(console.Text(), "Compilation failed\nforced compile failure\n\nline one\nxlatMtlMain\n");
    }
    EXPECT_EQ(GpuProgramMetal::CreateFromSource(1, "float4 main0()", "main1"), nullptr);
}

TEST_F(MetalDeviceTest, FogVariantsArePatchedOnceAndFallBackForGood)
{
    std::unique_ptr<GpuProgramMetal> vertex(GpuProgramMetal::CreateFromText(kVertexSource));
    const int compiled = Stand().LibrariesCompiled();
    mtl::FunctionRef linear = vertex->GetFunction(1);
    ASSERT_NE(linear, nullptr);
    EXPECT_NE(linear, vertex->GetFunction(0));
    EXPECT_EQ(vertex->GetFunction(1), linear);
    EXPECT_EQ(Stand().LibrariesCompiled(), compiled + 1);

    std::string patched = kVertexSource;
    ASSERT_TRUE(PatchMetalVertexFog(patched, 2));
    EXPECT_NE(patched.find("constant metalFogStruct& _mtl_fog [[buffer(6)]], constant xlatMtlShaderUniform&"),
              std::string::npos);
    EXPECT_NE(patched.find("  half fogVar;\n};"), std::string::npos);
    patched = kFragmentSource;
    ASSERT_TRUE(PatchMetalFragmentFog(patched));
    EXPECT_NE(patched.find("[[buffer(1)]]"), std::string::npos);

    // Without the output struct no mode can be patched: one try per mode.
    std::string text = kVertexSource;
    text.replace(text.find("struct xlatMtlShaderOutput {"), 28, "struct OtherOutput {");
    std::unique_ptr<GpuProgramMetal> plain(GpuProgramMetal::CreateFromText(text));
    for (int round = 0; round < 2; ++round)
        for (int mode = 1; mode <= 3; ++mode)
            EXPECT_EQ(plain->GetFunction(mode), plain->GetFunction(0));
    EXPECT_EQ(plain->FailedFogVariants(), 0xEu);
}

TEST_F(MetalDeviceTest, UniformValuesAreWrittenInTheirTypes)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 64);
    params.AddVectorParam("h3", 0, 3, 3, cb, nullptr);
    params.AddVectorParam("f2", 8, 0, 2, cb, nullptr);
    params.AddVectorParam("b4", 16, 2, 4, cb, nullptr);
    const float values[12] = {1.0f, 2.0f, -0.5f, 9.0f, 3.0f, 4.0f, 9.0f, 9.0f, 0.0f, 2.5f, 0.0f, -1.0f};
    uint8_t block[32];
    std::memset(block, 0xEE, sizeof block);
    GpuProgramMetal::UploadValues(params, reinterpret_cast<const uint8_t*>(values), block);
    const uint16_t halves[3] = {0x3C00, 0x4000, 0xB800};
    EXPECT_EQ(std::memcmp(block, halves, 6), 0);
    EXPECT_EQ(block[6], 0xEE);
    const float floats[2] = {3.0f, 4.0f};
    EXPECT_EQ(std::memcmp(block + 8, floats, 8), 0);
    EXPECT_EQ(block[16], 0);
    EXPECT_EQ(block[17], 1);
    EXPECT_EQ(block[18], 0);
    EXPECT_EQ(block[19], 1);
    EXPECT_EQ(block[20], 0xEE);
}

TEST_F(MetalDeviceTest, VertexStageTexturesBindWithoutTransform)
{
    Target(Color(4, 4), Depth(4, 4));
    device->MetalEnsureEncoder();
    const TextureID tex = CreateTextureID();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(tex, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    std::unique_ptr<GpuProgramMetal> vertex(GpuProgramMetal::CreateFromText(kVertexSource));
    GpuProgramParameters params;
    params.AddTextureParam("_Tex", 3, 3, 2, nullptr);
    TexEnvData env = {};
    env.textureID = tex;
    env.mipBias = 2.0f;
    env.flags = 2 | 4 << 4;  // 2D, generated from normals
    std::vector<uint8_t> buffer(sizeof env);
    std::memcpy(buffer.data(), &env, sizeof env);
    vertex->ApplyGpuProgram(params, buffer.data());
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetVertexTexture), 1);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentTexture), 0);
    EXPECT_FALSE(device->IsNormalRequiredForTexGen(3));
}

// ---- Textures and surfaces ----

TEST_F(MetalDeviceTest, UploadsSkipLevelsAndCubesKeepWholeBlocks)
{
    // The last two cases run with a maximum size of 256.
    struct Case {
        int width, height, mips, skip;
        int expectedWidth, expectedLevels, expectedFirstByte;
    };
    const Case cases[] = {{4096, 4096, 10, 2, 1024, 8, 2},
                          {16, 8, 4, 3, 16, 4, 0},
                          {512, 512, 2, 0, 256, 1, 1},
                          {512, 512, 1, 0, 1, 1, 0x80}};
    for (const Case& c : cases) {
        if (c.width == 512)
            GetGraphicsCaps().maxTextureSize = 256;
        // The first pixel of each level carries the level number.
        std::vector<uint8_t> data;
        for (int level = 0; level < c.mips; ++level) {
            const size_t at = data.size();
            data.resize(at + ImageByteSize(std::max(c.width >> level, 1), std::max(c.height >> level, 1), 4));
            data[at] = static_cast<uint8_t>(level);
        }
        const TextureID tex = CreateTextureID();
        device->UploadTexture2D(tex, 2, data.data(), int(data.size()), c.width, c.height, 4, c.mips, 0, c.skip, 0, 0);
        auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(tex));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.expectedWidth) << c.width;
        EXPECT_EQ(texture->mipmapLevelCount(), c.expectedLevels) << c.width;
        EXPECT_EQ(texture->Image(0, 0)[0], c.expectedFirstByte) << c.width;
        device->DeleteTexture(tex);
        EXPECT_EQ(device->GetNativeTexturePointer(tex), 0);
    }

    const TextureID cube = CreateTextureID();
    int faceSize = 0;
    for (int level = 0; level < 9; ++level)
        faceSize += int(ImageByteSize(256 >> level, 256 >> level, 32));
    std::vector<uint8_t> faces(size_t(faceSize) * 6, 0);
    faces[size_t(faceSize) * 5] = 55;
    device->UploadTextureCube(cube, faces.data(), int(faces.size()), faceSize, 256, 32, 9, 0, 0);
    auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(cube));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->mipmapLevelCount(), 5);
    EXPECT_EQ(texture->Image(0, 5)[0], 55);
    device->DeleteTexture(cube);
}

TEST_F(MetalDeviceTest, ASecondUploadOfAnotherSizeMakesANewTexture)
{
    const TextureID tex = CreateTextureID();
    std::vector<uint8_t> small(4 * 4 * 4, 1), large(8 * 8 * 4, 2);
    device->UploadTexture2D(tex, 2, small.data(), int(small.size()), 4, 4, 4, 1, 0, 0, 0, 0);
    device->SetTextureParams(tex, 2, 2, 1, 4, true, 0);
    device->UploadTexture2D(tex, 2, large.data(), int(large.size()), 8, 8, 4, 1, 0, 0, 0, 0);
    auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(tex));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->Image(0, 0).back(), 2);
    EXPECT_EQ(MetalFindTextureEntry(tex)->filter, 2);  // sampling kept
    device->DeleteTexture(tex);
}

TEST_F(MetalDeviceTest, MultisampleSurfacesResolveIntoTheirOwnTexture)
{
    RenderSurfaceMetal* msaa = Color(8, 8, 8);
    EXPECT_EQ(msaa->samples, 4);
    EXPECT_EQ(msaa->texture->sampleCount(), 4);
    EXPECT_EQ(msaa->auxTexture->sampleCount(), 1);
    EXPECT_EQ(device->GetNativeTexturePointer(msaa->textureID), reinterpret_cast<intptr_t>(msaa->texture.get()));
    RenderSurfaceMetal* resolved = Color(8, 8);
    device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(device->GetNativeTexturePointer(resolved->textureID),
              reinterpret_cast<intptr_t>(msaa->auxTexture.get()));
}

TEST_F(MetalDeviceTest, ReadBackTurnsTheBottomLeftOriginIntoRows)
{
    RenderSurfaceMetal* color = Color(4, 100);
    Target(color, Depth(4, 100));
    std::vector<uint8_t>& image = color->texture->Image(0, 0);
    for (int row = 0; row < 100; ++row)
        std::memset(image.data() + row * 16, row, 16);
    device->MetalEnsureEncoder();
    PixelImage out(4, 10, 4);
    ImageReference ref(out);
    ASSERT_TRUE(device->ReadbackImage(ref, 0, 0, 4, 10, 0, 0));
    // Engine row 0 is the bottom: Metal row 99.
    EXPECT_EQ(out.GetRow(0)[0], 99);
    EXPECT_EQ(out.GetRow(9)[0], 90);
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kTargetsSet);
    EXPECT_NE(Context().commandBuffer, nullptr);
    EXPECT_FALSE(Context().commandBuffer->IsCommitted());
}

TEST_F(MetalDeviceTest, GrabsBetweenEqualFormatsAreGpuCopies)
{
    RenderSurfaceMetal* target = Color(4, 4, 1, 0, kRTFormatHalf);
    RenderSurfaceMetal* grab = Color(4, 4, 1, 0, kRTFormatHalf);
    Target(target, Depth(4, 4));
    const float one[4] = {1, 1, 1, 1};
    device->Clear(kClearColor, one, 1.0f, 0);
    mtl::CommandBuffer* buffer = Context().commandBuffer.get();
    device->GrabIntoRenderTexture(grab, nullptr, 0, 0, 4, 4);
    EXPECT_EQ(Context().commandBuffer.get(), buffer);
    EXPECT_FALSE(buffer->IsCommitted());
    ASSERT_EQ(buffer->BlitEncoders().size(), 1u);
    EXPECT_EQ(buffer->BlitEncoders()[0]->Copies(), 1);
    EXPECT_EQ(grab->texture->Image(0, 0), target->texture->Image(0, 0));
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kTargetsSet);
}

TEST_F(MetalDeviceTest, SamplersAreSharedPerKeyAndPendingBindingsReachTheNextPass)
{
    const uint8_t pixel[4] = {};
    TextureID textures[3];
    for (TextureID& tex : textures) {
        tex = CreateTextureID();
        device->UploadTexture2D(tex, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
        device->SetTextureParams(tex, 2, 1, 1, 0, false, 0);
    }
    device->SetTextureParams(textures[2], 2, 0, 0, 0, false, 0);
    Target(Color(4, 4), Depth(4, 4));
    for (int unit = 0; unit < 3; ++unit)
        device->SetTexture(2, unit, unit, textures[unit], 2, 0.0f);
    EXPECT_EQ(device->SamplerCount(), 2u);
    device->MetalEnsureEncoder();
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentTexture), 3);
    device->SetTexture(2, 0, 0, textures[0], 2, 0.0f);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentTexture), 3);
    for (TextureID tex : textures)
        device->DeleteTexture(tex);
}

TEST_F(MetalDeviceTest, SurfaceTextureIdsAndThePoolReuseEntries)
{
    EXPECT_EQ(MetalSurfaceTextureID(nullptr, nullptr), kNoTextureID);
    mtl::TextureDescriptor desc;
    mtl::TextureRef texture = Stand().newTexture(desc);
    const TextureID id = MetalSurfaceTextureID(nullptr, texture);
    EXPECT_NE(id, kNoTextureID);
    EXPECT_EQ(device->GetNativeTexturePointer(id), reinterpret_cast<intptr_t>(texture.get()));
    device->DeleteTexture(id);

    MetalTextureEntryPool pool;
    std::vector<MetalTextureEntry*> entries;
    for (int i = 0; i < MetalTextureEntryPool::kEntriesPerBlock; ++i)
        entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 1u);
    MetalTextureEntry* freed = entries[100];
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2u);
}
