// orvane-test: own-program
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/metal/FixedFunctionMetal.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalClasses.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/devices/metal/MetalTextures.h"
#include "Runtime/devices/metal/MetalVBO.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Format numbers handed to CreateRenderColorSurface. Format 0 stores four bytes a pixel in the
// order blue, green, red, alpha, which is why the clear test reads red back as 0, 0, 255, 255.
constexpr int32_t kRTFormatBGRA = 0;
constexpr int32_t kRTFormatHalf = 2;

// The first line is a tag that selects the stage; the Metal text follows it. The fog tests search
// this text for the output struct and for the start of the parameter list, so a change of spelling
// or spacing here changes what can be patched.
const char* const kVertexSource =
    "metal_vs\n"
    "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "struct xlatMtlShaderUniform { float4 tint; };\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
// The fragment counterpart, tagged metal_fs. It has a stage input struct and its uniforms at
// buffer 0; the fog test patches a copy and then looks for a buffer 1 in it.
const char* const kFragmentSource =
    "metal_fs\n"
    "struct xlatMtlShaderInput {\n  float4 uv;\n};\n"
    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
    "struct xlatMtlShaderUniform { float4 tint; };\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";

// The bytes the memory accounting holds under a texture, read from the
// report a second registration of the same key gives; 0 when none are held.
size_t AccountedBytes(const mtl::Texture* texture)
{
    // The answer exists only as console text, so the capture has to be in place before the probe
    // is registered.
    ConsoleCapture console;
    AllocationManager& accounting = GetAllocationManager();
    accounting.RegisterExternalAllocation(texture, 1, nullptr, "probe", 1);
    const std::string& text = ConsoleCapture::Text();
    // Without a report the probe itself was accepted as a new one-byte entry. It is taken out
    // again, or the next probe of this texture would find it and answer 1.
    if (text.find("already registered") == std::string::npos) {
        accounting.UnregisterExternalAllocation(texture, "probe", 2);
        return 0;
    }
    // Skips the six characters of " size " and reads the digits after them; stoul stops at the
    // first character that is not a digit.
    return std::stoul(text.substr(text.find(" size ") + 6));
}

class MetalDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetHeadlessScreen().SetSurfaceSize(64, 32);
        InstallMetalStandIn(std::make_shared<mtl::Device>("Stand-in GPU"));
        SetMainDisplayCommandQueue(Stand().newCommandQueue());
        ConsoleCapture console;
        device.reset(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device.get());
    }
    void TearDown() override
    {
        vbos.clear();
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        for (GpuProgram* program : programs)
            delete program;
        SetCurrentGfxDevice(nullptr);
        device.reset();
        InstallMetalStandIn(nullptr);
        ResetDeviceIdentityOverride();
        // The caps are global: creating a device fills them in, and the upload test lowers the
        // maximum texture size. Resetting them keeps one test from changing the next.
        GetGraphicsCaps() = GraphicsCaps();
    }

    mtl::Device& Stand() { return *SelectedMetalDevice(); }
    MetalRenderContext& Context() { return GetMetalRenderContext(); }
    // Dereferences the context's encoder, so a pass must have been opened before, for example by
    // MetalEnsureEncoder, a clear or a prepared draw. After a target change and a new pass this is
    // another encoder, with a record of its own.
    mtl::RenderCommandEncoder& Encoder() { return *Context().encoder; }
    // Needs a command buffer. A test that may run before the first pass has to check for one, as
    // the clear test does.
    size_t PassCount() { return Context().commandBuffer->RenderEncoders().size(); }
    const mtl::RenderPassDescriptor& LastPass() { return Context().commandBuffer->RenderEncoders().back()->Pass(); }

    // Makes a colour surface with a new texture ID and enters it in `surfaces`, which TearDown
    // empties through the device. The returned pointer is for looking at or changing the surface;
    // the caller must not destroy it.
    RenderSurfaceMetal* Color(int width, int height, int samples = 1, uint32_t flags = 0, int32_t format = kRTFormatBGRA)
    {
        surfaces.push_back(device->CreateRenderColorSurface(CreateTextureID(), width, height, samples, 1, 2, format,
                                                            flags));
        return static_cast<RenderSurfaceMetal*>(surfaces.back());
    }
    // Format 2, the default, comes with a stencil texture, held in auxTexture; format 1 gives
    // depth alone. Tests that read stencil values or expect a stencil attachment depend on this
    // default.
    RenderSurfaceMetal* Depth(int width, int height, int depthFormat = 2)
    {
        surfaces.push_back(device->CreateRenderDepthSurface(CreateTextureID(), width, height, 1, 2, depthFormat, 0));
        return static_cast<RenderSurfaceMetal*>(surfaces.back());
    }
    // Sets one colour target. This alone opens no pass: the encoder comes with MetalEnsureEncoder,
    // a clear or a draw, and until then a clear can still become a load action.
    void Target(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int mip = 0, int face = 0)
    {
        RenderSurfaceHandle colors[1] = {color};
        device->SetRenderTargets(1, colors, depth, mip, face);
    }
    // Both programs set, as the pass set-up does, the vertex program with
    // its constant layout when there is one.
    void UsePrograms(const char* vertex = kVertexSource, const char* fragment = kFragmentSource,
                     const GpuProgramParameters* vertexParams = nullptr)
    {
        CreateGpuProgramOutput out;
        // The arrays are indexed by stage, 1 for vertex and 2 for fragment; the other entries stay
        // null. The programs are also appended to `programs` in that order, so after one call
        // programs[0] is the vertex program and programs[1] the fragment program.
        GpuProgram* set[6] = {};
        set[1] = device->CreateGpuProgram(CoreString(vertex), out);
        set[2] = device->CreateGpuProgram(CoreString(fragment), out);
        programs.push_back(set[1]);
        programs.push_back(set[2]);
        // Only the vertex stage can get a parameter layout here. The fragment entry and the value
        // buffers are null, so constants come from built-in values or property overrides, not from
        // a buffer of material values.
        const GpuProgramParameters* params[6] = {nullptr, vertexParams};
        const uint8_t* buffers[6] = {};
        device->SetShadersThreadable(nullptr, set, params, buffers);
    }
    // Both programs with a vertex constant layout.
    void UseProgramsWithLayout(const GpuProgramParameters& vertexParams)
    {
        UsePrograms(kVertexSource, kFragmentSource, &vertexParams);
    }
    // The vertex constants the last draw bound, and where.
    const mtl::EncoderCall* LastVertexConstants()
    {
        // Searches backwards, so the newest binding at index 0 wins; the result is null when there
        // is none. The pointer refers to the encoder's own record, so copy the call if more will
        // be recorded before it is read, as the frame test does.
        const auto& calls = Encoder().Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == mtl::EncoderCall::SetVertexBuffer && it->index == 0)
                return &*it;
        return nullptr;
    }
    // Resolves a recorded buffer binding to the memory it pointed at: buffer contents plus the
    // call's offset plus `extra`, both in bytes. The call's object must be a buffer. For indexed
    // draws the tests use the same pointer as raw bytes and compare 16-bit indices with memcmp.
    static const float* Floats(const mtl::EncoderCall& call, size_t extra = 0)
    {
        auto* buffer = static_cast<mtl::Buffer*>(const_cast<void*>(call.object));
        return reinterpret_cast<const float*>(static_cast<uint8_t*>(buffer->contents()) + call.offset + extra);
    }
    // Returns copies, in the order recorded, of the calls since the current encoder was opened.
    // Earlier draws of the same test are therefore included, and tests with several draws count on
    // from the previous index.
    std::vector<mtl::EncoderCall> Calls(mtl::EncoderCall::Kind kind)
    {
        std::vector<mtl::EncoderCall> found;
        for (const mtl::EncoderCall& call : Encoder().Calls())
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }
    // A position-only mesh of `vertices` vertices and the indices.
    VBO* Mesh(uint32_t vertices, const std::vector<uint16_t>& indices, int streamMode = kStreamModeStatic)
    {
        // The new buffer is owned by `vbos` from here on; callers get a plain pointer that is
        // valid until TearDown.
        VBO* vbo = device->CreateVBO();
        vbos.emplace_back(vbo);
        // Three floats a vertex. The storage is a member, so the pointer put into `data` outlives
        // this call, but the next Mesh refills it. Zero vertices give an empty array, which the
        // missing-buffer test uses.
        positions.assign(3 * vertices, 0.5f);
        VertexBufferData data;
        // The four numbers are stream, byte offset, component format and component count: three
        // floats at the start of stream 0. Hence the channel mask 1 and the stride of 3 x 4 = 12
        // bytes.
        data.channels[0] = {0, 0, 0, 3};
        data.streams[0].channelMask = 1;
        data.streams[0].stride = 12;
        data.data = reinterpret_cast<const uint8_t*>(positions.data());
        data.dataSize = positions.size() * sizeof(float);
        data.vertexCount = vertices;
        vbo->SetVertexStreamMode(0, streamMode);
        vbo->UpdateVertexData(data);
        IndexBufferData index;
        index.indices = indices.data();
        index.count = static_cast<uint32_t>(indices.size());
        vbo->UpdateIndexData(index);
        return vbo;
    }
    const MetalVertexDescriptorEntry* PositionOnly(ChannelAssigns& channels)
    {
        // Binds source channel 0 to target 1, the position, in the caller's ChannelAssigns. The
        // mask 1 says that the vertex buffer holds channel 0 only. Both the entry and the filled
        // channels are needed afterwards, since MetalPrepareDraw takes the pair. The entry belongs
        // to the device.
        channels.Bind(0, 1);
        return device->MetalGetVertexDescriptorForMask(channels, 1u);
    }

    // TearDown releases the lists below before it resets the device, so a test should add what it
    // makes to them instead of deleting it itself.
    std::unique_ptr<GfxDeviceMetal> device;
    std::vector<RenderSurfaceHandle> surfaces;
    std::vector<GpuProgram*> programs;
    std::vector<std::unique_ptr<VBO>> vbos;
    std::vector<float> positions;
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

// The number passed to CreateGfxDeviceForRenderer and the number the device reports differ:
// renderer 4 is requested, while GetRenderer gives GfxRenderer::Metal, whose value is 16.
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
    // Twenty formats are checked, and the test expects support for each of them but number 10. The
    // format is printed on failure because one line covers them all.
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
    // A back buffer is recognised by texture ID 0. Copies of ordinary surfaces with the ID cleared
    // therefore serve as one, while the originals stay usable as render textures later in the
    // test.
    RenderSurfaceMetal back = *color;
    back.textureID = 0;
    RenderSurfaceMetal backDepth = *depth;
    backDepth.textureID = 0;
    MetalBeginFrame(&back, &backDepth, 1);
    // Load action 2 is the DontCare that the pass descriptor shows once the encoder is opened. The
    // old contents of a back buffer are not kept at the start of a frame.
    EXPECT_EQ(Context().backbufferColor.loadAction, 2);
    EXPECT_EQ(Context().backbufferDepth.loadAction, 2);
    EXPECT_EQ(device->FrameIndex(), 1);
    device->MetalEnsureEncoder();
    EXPECT_EQ(LastPass().colorAttachments[0].loadAction, mtl::LoadAction::DontCare);
    EXPECT_EQ(LastPass().depthAttachment.loadAction, mtl::LoadAction::DontCare);

    // The same textures under their real IDs are ordinary targets, and those do load their
    // contents, as the last check shows.
    Target(color, depth);
    device->MetalEnsureEncoder();
    const int changes = device->GetFrameStats().renderTargetChanges;
    auto* encoder = Context().encoder.get();
    // Setting the targets that are already set must neither end the pass nor count as a change.
    // Ending it would cost a store and a load of the attachments, so both the encoder pointer and
    // the counter are compared.
    Target(color, depth);
    EXPECT_EQ(Context().encoder.get(), encoder);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, changes);
    EXPECT_EQ(LastPass().colorAttachments[0].loadAction, mtl::LoadAction::Load);
}

// Each round changes the target and then clears before anything is drawn. The clear must open
// exactly one pass whose load actions are Clear for the parts named in the flags and Load for the
// rest, without any draw call.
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
        // Going through another surface makes the next Target a real change. Without it the second
        // round would repeat the current targets, the open pass would stay and the clear would be
        // drawn instead.
        RenderSurfaceMetal* other = Color(4, 4);
        Target(other, depth);
        Target(color, depth);
        // There may be no command buffer before the first pass, and PassCount would then
        // dereference null.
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
    // The second round clears depth and stencil but loads colour, so the red of the first round is
    // still in the texture here. The 3 in the stencil texture comes from the second round.
    EXPECT_EQ(std::memcmp(color->texture->Image(0, 0).data(), bgra, 4), 0);
    EXPECT_EQ(depth->auxTexture->Image(0, 0)[0], 3);

    // With a pass open the clear is drawn and the pass stays.
    const size_t passes = PassCount();
    device->Clear(kClearColor, red, 1.0f, 0);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kEncoderOpen);
}

// Covers the path where a clear cannot be a load action: the pass is already open and the viewport
// is smaller than the target. Such a clear needs the built-in clear shader, so the test first sets
// up the object runtime, a persistent manager and the table of built-in resources.
TEST_F(MetalDeviceTest, AClearOfPartOfAnOpenPassIsDrawnWithTheClearShader)
{
    StartSceneRuntime();
    PathNamePersistentManager persistentManager;
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    const InstanceID id =
        persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, 68);
    // The shader object is created under the instance ID that the default resources path and local
    // ID 68 map to, and gets its text afterwards. Registering it under that ID is what lets a
    // lookup of the built-in resource find it.
    auto* clear = static_cast<Shader*>(
        Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_TRUE(clear->SetScriptText(ClearShaderText().c_str()));
    RenderSurfaceMetal* color = Color(4, 4);
    Target(color, Depth(4, 4));
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kClearColor, red, 1.0f, 0);
    // Counts plain and indexed draws together, so the test does not fix which kind of draw the
    // clear uses.
    auto draws = [this] { return Encoder().Count(mtl::EncoderCall::Draw) + Encoder().Count(mtl::EncoderCall::DrawIndexed); };
    ASSERT_EQ(draws(), 0) << "the first clear is the pass's load action";
    // Covers the left 2 of 4 columns, so this is no longer a clear of the whole target. It must
    // come after the first clear, which opened the pass.
    device->SetViewport(0, 0, 2, 4);
    GraphicsClear(kClearColor, red, 1.0f, 0);
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kEncoderOpen);
    // The manager is a local variable and is about to be destroyed, so the global pointer to it is
    // removed first.
    SetPersistentManagerInstance(nullptr);
}

TEST_F(MetalDeviceTest, AttachmentsFollowTheSurfaces)
{
    // Three kinds of attachment in one pass: a multisampled colour surface, a colour surface
    // without storage, and a depth surface without stencil. The second and the stencil part must
    // leave a null texture in the descriptor.
    RenderSurfaceMetal* msaa = Color(4, 4, 8);
    RenderSurfaceMetal* depthOnly = Depth(4, 4, 1);
    // Store action 1 on the surface becomes MultisampleResolve in the pass. Each sample is filled
    // with 9, so the resolved value is 9 as well, whatever the number of samples.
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
    // The resolve happens when the pass ends, so the single-sample texture in auxTexture must not
    // be read before this call.
    MetalEndEncoding();
    EXPECT_EQ(msaa->auxTexture->Image(0, 0)[0], 9);
}

TEST_F(MetalDeviceTest, EndingAnAutoMipmappedTargetReducesItsLevels)
{
    RenderSurfaceMetal* color = Color(4, 4, 1, RenderSurfaceBase::kFlagMipLevels | RenderSurfaceBase::kFlagGenerateMips);
    // A 4 by 4 surface has the levels 4, 2 and 1, so the last level is number 2.
    ASSERT_EQ(color->texture->mipmapLevelCount(), 3);
    Target(color, Depth(4, 4));
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    device->Clear(kClearColor, grey, 1.0f, 0);
    // Ending the encoder both builds the smaller levels and forgets the current targets. Drawing
    // again therefore needs the targets to be set anew.
    MetalEndEncoding();
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kEncoderEnded);
    EXPECT_EQ(Context().targets.colors[0], nullptr);
    // The clear value 0.5 is stored as 0.5 x 255 = 127.5, rounded to 128. Averaging equal pixels
    // keeps it, so the 1 by 1 level shows 128 too; an untouched level would not.
    EXPECT_EQ(color->texture->Image(2, 0)[0], 128);
}

TEST_F(MetalDeviceTest, ScissorAndFaceFollowTheTargets)
{
    RenderSurfaceMetal* color = Color(16, 8);
    Target(color, Depth(16, 8), 1);
    // Mip 1 of a surface 16 wide is 8 wide, and the viewport follows the level. The rectangle read
    // after DisableScissor is that of the surface itself, 16 by 8.
    EXPECT_EQ(Context().viewport[2], 8);
    device->DisableScissor();
    int scissor[4];
    device->GetScissorRect(scissor);
    EXPECT_EQ(scissor[2], 16);
    EXPECT_EQ(scissor[3], 8);
    EXPECT_FALSE(device->IsScissorEnabled());
    // The face is held within 0 to 5: 7 becomes 5, -1 becomes 0, and 3 stays as it is.
    for (auto [face, expected] : {std::pair{7, 5}, {-1, 0}, {3, 3}}) {
        Target(color, nullptr, 0, face);
        EXPECT_EQ(Context().targets.face, expected) << face;
    }
}

// ---- Render state and pipelines ----

TEST_F(MetalDeviceTest, PipelinesFollowBlendAndDepthWrite)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    BlendSetup maskOnly;
    // The mask 8 | 2 is 10, the number expected in the attachment descriptor. The blend factors
    // stay at One and Zero, which give the source colour unchanged.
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

    // The loop keeps the last match, so the checks below are about the second pipeline, the one
    // without depth writes.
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
    // One failure only is forced, so a second attempt at creation would succeed. That the second
    // MetalPrepareDraw returns false as well, with no pipeline created and no second message,
    // shows that the failure is remembered for the key.
    Stand().ForcePipelineFailures(1);
    ConsoleCapture console;
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(console.Text(), "Metal: Error creating pipeline state: Pipeline creation failed\nforced pipeline failure\n");
    EXPECT_EQ(Stand().PipelinesCreated(), 0);
}

// On 8.0 a flipped target exchanges the front and back stencil faces; on 8.0 without a flip, and
// on 8.1 with one, they stay where they were set. The device version is overridden for each case
// and is reset in TearDown.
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
        // A function of 0 leaves its face without a stencil descriptor, while 3 gives one that
        // compares for equality. With one face filled, the test can tell on which side it ended
        // up: set on the back, it is found on the front only in the first case.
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
        // New states are numbered from 0 in their labels, so the label also proves that each case
        // made a state of its own. The counter is raised here for the next round.
        EXPECT_EQ(d.label, "DepthState_#" + std::to_string(made++));
    }
}

TEST_F(MetalDeviceTest, VertexDescriptorsMapTargetsToAttributes)
{
    // Generic inputs: targets 13 and 15 become attributes 0 and 2.
    ChannelAssigns generic;
    // Bind takes the source channel first and the target second. The mask 1 | 8 says that the
    // buffer holds channels 0 and 3: three floats of position, then two of coordinates at byte 12,
    // which makes a stride of 12 + 8 = 20. The same request must return the same entry.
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
    // The program wants channel 2, but the mask contains channel 0 alone. The missing attribute is
    // then read from a separate buffer with a constant step, so each vertex gets the same four
    // ones.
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

    // Unit 0 of a fixed-function pass generating from normals feeds the
    // normal channel to target 5.
    TexEnvDescription stage;
    // A combiner object with one stage is enough to switch unit 0 on. Its record carries the 2D
    // dimension in the low bits and the generation mode in the next four, where 4 means from
    // normals.
    TextureCombinersHandle handle = device->CreateTextureCombiners(1, &stage, nullptr, false, false);
    TexEnvData record = {};
    record.flags = 2 | 4 << 4 | 1 << 8;
    const float colors[1][4] = {{1, 1, 1, 1}};
    device->SetTextureCombinersThreadable(handle, &record, colors);
    // The unit keeps its generation mode after the combiner object is deleted; the descriptor
    // requested below still depends on it.
    device->DeleteTextureCombiners(handle);
    ChannelAssigns texgen;
    texgen.Bind(0, 1);
    // The buffer holds channels 0, 1 and 3, and only the position is bound. The normal appears as
    // attribute 1 because unit 0 needs it, at byte 12 behind the three position floats.
    const MetalVertexDescriptorEntry* t = device->MetalGetVertexDescriptorForMask(texgen, 1u | 2u | 8u);
    EXPECT_EQ(t->descriptor->attributes[1].offset, 12);  // normal after position
    EXPECT_EQ(t->descriptor->attributes[1].format, mtl::VertexFormat::Float3);
}

// Looks at the rasteriser calls a draw sends: cull mode, winding, depth bias and fill mode.
// Inverting the projection must reverse the winding, since a flipped image turns the triangles
// round, and a draw with nothing changed must add no call at all.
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
    // Returns the newest call of a kind, or null if there is none. The checks below dereference
    // the result, so they rely on a draw having sent that state.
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

// Covers two situations outside a normal draw: no depth state and no depth surface, where one
// default depth-stencil state is created, and a pass that has been ended, where the draw is
// refused.
TEST_F(MetalDeviceTest, DrawsWithoutDepthStateOrAfterThePassEndedAreSafe)
{
    Target(Color(4, 4), nullptr);
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    // No depth state and no depth surface: the defaults stand in.
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(device->DepthStencilCount(), 1u);
    // From here there is no pass to record into. Two draws and one clear are tried, yet the
    // message may appear once only.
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
        // After the error the console gets the source without its tag line, so "metal_fs" is
        // missing from the expected text.
        EXPECT_EQ(console.Text(), "Compilation failed\nforced compile failure\n\nline one\nxlatMtlMain\n");
    }
    // The entry point asked for, main1, is not in the source, which has main0 only. This route
    // returns null, unlike CreateFromText above.
    EXPECT_EQ(GpuProgramMetal::CreateFromSource(1, "float4 main0()", "main1"), nullptr);
}

TEST_F(MetalDeviceTest, FogVariantsArePatchedOnceAndFallBackForGood)
{
    std::unique_ptr<GpuProgramMetal> vertex(GpuProgramMetal::CreateFromText(kVertexSource));
    // The count is taken after the unpatched program was compiled. Asking for mode 1 twice and
    // mode 0 once may add a single library: the patched one is kept, and mode 0 is the program
    // itself.
    const int compiled = Stand().LibrariesCompiled();
    mtl::FunctionRef linear = vertex->GetFunction(1);
    ASSERT_NE(linear, nullptr);
    EXPECT_NE(linear, vertex->GetFunction(0));
    EXPECT_EQ(vertex->GetFunction(1), linear);
    EXPECT_EQ(Stand().LibrariesCompiled(), compiled + 1);

    std::string patched = kVertexSource;
    // Patching mode 2 puts the fog constants in front of the existing uniforms, at buffer 6, and
    // adds a fogVar member at the end of the output struct.
    ASSERT_TRUE(PatchMetalVertexFog(patched, 2));
    EXPECT_NE(patched.find("constant metalFogStruct& _mtl_fog [[buffer(6)]], constant xlatMtlShaderUniform&"),
              std::string::npos);
    EXPECT_NE(patched.find("  half fogVar;\n};"), std::string::npos);
    patched = kFragmentSource;
    ASSERT_TRUE(PatchMetalFragmentFog(patched));
    EXPECT_NE(patched.find("[[buffer(1)]]"), std::string::npos);

    // Without the output struct no mode can be patched: one try per mode.
    std::string text = kVertexSource;
    // The 28 characters replaced are exactly the opening "struct xlatMtlShaderOutput {". With the
    // declaration renamed the patch finds no place to work on.
    text.replace(text.find("struct xlatMtlShaderOutput {"), 28, "struct OtherOutput {");
    std::unique_ptr<GpuProgramMetal> plain(GpuProgramMetal::CreateFromText(text));
    for (int round = 0; round < 2; ++round)
        for (int mode = 1; mode <= 3; ++mode)
            EXPECT_EQ(plain->GetFunction(mode), plain->GetFunction(0));
    // One bit for each mode that failed: modes 1, 2 and 3 give 2 + 4 + 8 = 14, or 0xE. Bit 0 stays
    // clear, since mode 0 is not a fog variant.
    EXPECT_EQ(plain->FailedFogVariants(), 0xEu);
}

// The numbers after each name are byte offset, type and component count. Type 3 is written as half
// floats, type 0 as floats and type 2 as one byte per component.
TEST_F(MetalDeviceTest, UniformValuesAreWrittenInTheirTypes)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 64);
    params.AddVectorParam("h3", 0, 3, 3, cb, nullptr);
    params.AddVectorParam("f2", 8, 0, 2, cb, nullptr);
    params.AddVectorParam("b4", 16, 2, 4, cb, nullptr);
    // Each parameter takes four floats of the source, whatever its component count. The 9s stand
    // in the places that must be skipped: one after the three halves and two after the two floats.
    const float values[12] = {1.0f, 2.0f, -0.5f, 9.0f, 3.0f, 4.0f, 9.0f, 9.0f, 0.0f, 2.5f, 0.0f, -1.0f};
    uint8_t block[32];
    // Filling the block with 0xEE shows where nothing was written. Bytes 6 and 20, just behind the
    // first and third parameters, must still hold it.
    std::memset(block, 0xEE, sizeof block);
    GpuProgramMetal::UploadValues(params, reinterpret_cast<const uint8_t*>(values), block);
    // The half-float forms of 1, 2 and -0.5.
    const uint16_t halves[3] = {0x3C00, 0x4000, 0xB800};
    EXPECT_EQ(std::memcmp(block, halves, 6), 0);
    EXPECT_EQ(block[6], 0xEE);
    const float floats[2] = {3.0f, 4.0f};
    EXPECT_EQ(std::memcmp(block + 8, floats, 8), 0);
    // A value is reduced to whether it is zero: 0, 2.5, 0 and -1 become 0, 1, 0 and 1.
    EXPECT_EQ(block[16], 0);
    EXPECT_EQ(block[17], 1);
    EXPECT_EQ(block[18], 0);
    EXPECT_EQ(block[19], 1);
    EXPECT_EQ(block[20], 0xEE);
}

TEST_F(MetalDeviceTest, VertexStageTexturesBindWithoutTransform)
{
    Target(Color(4, 4), Depth(4, 4));
    // The pass is opened first so that the texture binding is recorded at once and can be counted
    // below.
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
    // The record asks for coordinates generated from normals, but the texture belongs to a vertex
    // stage parameter. Such a binding must not switch on generation, which the last check confirms
    // for unit 3.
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
    // Worked through: skipping 2 of 10 levels starts at 4096 >> 2 = 1024 and leaves 8, the first
    // marked 2. In the second case a skip of 3 has no effect. With a limit of 256, a 512 texture
    // of two levels starts at its second level; with one level nothing fits, and a 1 by 1 texture
    // of 0x80 bytes takes its place.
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
            // Levels lie one behind the other, the largest first, and a side never goes below one
            // pixel. The marker is written at the start of each level, so the first byte of the
            // finished texture tells which source level it came from.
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
    // Adds up the nine levels from 256 down to 1 for one face. In the data the six faces follow
    // each other, each with all its levels, so the sixth face starts at faceSize x 5, where the
    // marker 55 is placed.
    for (int level = 0; level < 9; ++level)
        faceSize += int(ImageByteSize(256 >> level, 256 >> level, 32));
    std::vector<uint8_t> faces(size_t(faceSize) * 6, 0);
    faces[size_t(faceSize) * 5] = 55;
    device->UploadTextureCube(cube, faces.data(), int(faces.size()), faceSize, 256, 32, 9, 0, 0);
    auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(cube));
    ASSERT_NE(texture, nullptr);
    // Nine levels are given and five are kept: 256, 128, 64, 32 and 16.
    EXPECT_EQ(texture->mipmapLevelCount(), 5);
    EXPECT_EQ(texture->Image(0, 5)[0], 55);
    device->DeleteTexture(cube);
}

TEST_F(MetalDeviceTest, ASecondUploadOfAnotherSizeMakesANewTexture)
{
    const TextureID tex = CreateTextureID();
    std::vector<uint8_t> small(4 * 4 * 4, 1), large(8 * 8 * 4, 2);
    device->UploadTexture2D(tex, 2, small.data(), int(small.size()), 4, 4, 4, 1, 0, 0, 0, 0);
    // Holding a reference keeps the first texture alive after it is replaced. Its address then
    // cannot be given to the new texture, and the accounting can still be asked about it below.
    const mtl::TextureRef first = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(tex))->shared_from_this();
    // Sampling is set between the two uploads. It belongs to the entry for the texture ID, so it
    // must survive the exchange of the texture behind it.
    device->SetTextureParams(tex, 2, 2, 1, 4, true, 0);
    device->UploadTexture2D(tex, 2, large.data(), int(large.size()), 8, 8, 4, 1, 0, 0, 0, 0);
    auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(tex));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->Image(0, 0).back(), 2);
    EXPECT_EQ(MetalFindTextureEntry(tex)->filter, 2);  // sampling kept
    EXPECT_EQ(AccountedBytes(texture), 8u * 8 * 4);
    EXPECT_EQ(AccountedBytes(first.get()), 0u) << "the replaced texture's memory is forgotten";
    device->DeleteTexture(tex);
}

// Uploads one texture of each kind and compares the bytes entered in the memory accounting, then
// uploads the 2D ones again and finally deletes them. A repeat of the same shape must keep the
// texture object, and a deletion must remove the entry.
TEST_F(MetalDeviceTest, UploadedTexturesAccountTheirMemoryUntilDeleted)
{
    constexpr int32_t kRGB24 = 3, kRGBA32 = 4;
    struct Case {
        const char* kind;
        int32_t format;
        int size, mips;
        size_t bytes;
    };
    // The mipmapped sizes are estimates. The 3D texture has 4 x 4 x 4 pixels of 4 bytes, 256 in
    // all, and is entered as 340 with the extra third; its two levels alone would add up to 256 +
    // 32 = 288.
    const Case cases[] = {{"2D", kRGBA32, 4, 1, 64},
                          {"2D", kRGB24, 8, 4, 340},  // counted as 4 bytes a pixel, a third more for the levels
                          {"cube", kRGBA32, 16, 1, 6 * 16 * 16 * 4},
                          {"3D", kRGBA32, 4, 2, 340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.format));
        // One generous buffer serves the three kinds: two times six times the bytes of a whole
        // cube of pixels. The face size passed for a cube map is a sixth of it.
        const std::vector<uint8_t> data(size_t(c.size) * c.size * c.size * 4 * 6 * 2, 9);
        const TextureID tex = CreateTextureID();
        const std::string kind = c.kind;
        if (kind == "2D")
            device->UploadTexture2D(tex, 2, data.data(), int(data.size()), c.size, c.size, c.format, c.mips, 0, 0, 0, 0);
        else if (kind == "cube")
            device->UploadTextureCube(tex, data.data(), int(data.size()), int(data.size() / 6), c.size, c.format, c.mips,
                                      0, 0);
        else
            device->UploadTexture3D(tex, data.data(), int(data.size()), c.size, c.size, c.size, c.format, c.mips, 0);
        auto* texture = reinterpret_cast<mtl::Texture*>(device->GetNativeTexturePointer(tex));
        ASSERT_NE(texture, nullptr);
        // Keeps the texture alive past DeleteTexture, so the pointer used as the accounting key
        // stays valid and is not reused before the last check.
        const mtl::TextureRef held = texture->shared_from_this();
        EXPECT_EQ(AccountedBytes(texture), c.bytes);
        // A second upload of the same shape writes into the same texture.
        if (kind == "2D")
            device->UploadTexture2D(tex, 2, data.data(), int(data.size()), c.size, c.size, c.format, c.mips, 0, 0, 0, 0);
        EXPECT_EQ(device->GetNativeTexturePointer(tex), reinterpret_cast<intptr_t>(texture));
        device->DeleteTexture(tex);
        EXPECT_EQ(AccountedBytes(held.get()), 0u);
    }
}

// The reference count tells who holds the texture: one for the local variable, two while it is
// registered, and one again afterwards. Unregistering an ID that has no entry must not lower the
// count further.
TEST_F(MetalDeviceTest, UnregisteringANativeTextureReleasesItAndFreesTheEntry)
{
    mtl::TextureDescriptor desc;
    mtl::TextureRef native = Stand().newTexture(desc);
    const TextureID tex = CreateTextureID();
    device->RegisterNativeTexture(tex, reinterpret_cast<intptr_t>(native.get()));
    ASSERT_NE(MetalFindTextureEntry(tex), nullptr);
    EXPECT_EQ(native.use_count(), 2);
    device->UnregisterNativeTexture(tex);
    EXPECT_EQ(MetalFindTextureEntry(tex), nullptr);
    EXPECT_EQ(device->GetNativeTexturePointer(tex), 0);
    EXPECT_EQ(native.use_count(), 1);
    device->UnregisterNativeTexture(tex);  // an id without entry: nothing
    EXPECT_EQ(native.use_count(), 1);
}

TEST_F(MetalDeviceTest, MultisampleSurfacesResolveIntoTheirOwnTexture)
{
    RenderSurfaceMetal* msaa = Color(8, 8, 8);
    // Eight samples are asked for and four are given. The surface keeps two textures: the
    // multisampled one drawn into and a single-sample one in auxTexture for the result.
    EXPECT_EQ(msaa->samples, 4);
    EXPECT_EQ(msaa->texture->sampleCount(), 4);
    EXPECT_EQ(msaa->auxTexture->sampleCount(), 1);
    EXPECT_EQ(device->GetNativeTexturePointer(msaa->textureID), reinterpret_cast<intptr_t>(msaa->texture.get()));
    RenderSurfaceMetal* resolved = Color(8, 8);
    // The resolve is a hand-over: afterwards the destination's texture ID leads to the source's
    // single-sample texture, as the pointer comparison shows. Code that keeps the destination's
    // earlier native pointer would look at another texture.
    device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(device->GetNativeTexturePointer(resolved->textureID),
              reinterpret_cast<intptr_t>(msaa->auxTexture.get()));
}

TEST_F(MetalDeviceTest, ReadBackTurnsTheBottomLeftOriginIntoRows)
{
    // Four pixels of four bytes make a row of 16 bytes. Each row is filled with its own number, so
    // a byte read back says which row it came from.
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
    // Reading back ends the open pass but keeps the targets, so the next draw opens a new pass on
    // them. The command buffer found here is one that can still be recorded into.
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kTargetsSet);
    EXPECT_NE(Context().commandBuffer, nullptr);
    EXPECT_FALSE(Context().commandBuffer->IsCommitted());
}

// Source and destination share the half-float format, so the grab can be a copy made by the GPU.
// It must go into the command buffer already in use, between two passes, without committing it; a
// commit would mean a needless wait or split of the frame.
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
    // The copy needs its own encoder, so the render pass was ended. The targets are still set for
    // the next one.
    EXPECT_EQ(Context().encoderState, MetalRenderContext::kTargetsSet);
}

TEST_F(MetalDeviceTest, SamplersAreSharedPerKeyAndPendingBindingsReachTheNextPass)
{
    const uint8_t pixel[4] = {};
    TextureID textures[3];
    for (TextureID& tex : textures) {
        tex = CreateTextureID();
        device->UploadTexture2D(tex, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
        // Three textures start with the same sampling settings and the third is then given others.
        // That makes two different keys, hence two samplers for three textures.
        device->SetTextureParams(tex, 2, 1, 1, 0, false, 0);
    }
    device->SetTextureParams(textures[2], 2, 0, 0, 0, false, 0);
    Target(Color(4, 4), Depth(4, 4));
    // No encoder is open yet, so these bindings can only be remembered. MetalEnsureEncoder sends
    // the three of them to the new pass, and setting unit 0 to what it already holds sends nothing
    // more.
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
    // With neither a surface texture nor a resolve texture there is nothing to name, so no ID is
    // used up. With one, a new ID is entered that leads back to that texture.
    EXPECT_EQ(MetalSurfaceTextureID(nullptr, nullptr), kNoTextureID);
    mtl::TextureDescriptor desc;
    mtl::TextureRef texture = Stand().newTexture(desc);
    const TextureID id = MetalSurfaceTextureID(nullptr, texture);
    EXPECT_NE(id, kNoTextureID);
    EXPECT_EQ(device->GetNativeTexturePointer(id), reinterpret_cast<intptr_t>(texture.get()));
    device->DeleteTexture(id);

    MetalTextureEntryPool pool;
    std::vector<MetalTextureEntry*> entries;
    // Fills the first block to its last entry. A freed entry then has to be handed out again
    // before the pool grows, and one more allocation after that needs a second block.
    for (int i = 0; i < MetalTextureEntryPool::kEntriesPerBlock; ++i)
        entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 1u);
    MetalTextureEntry* freed = entries[100];
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2u);
}

// ---- Constant ring and the per-draw commit ----

TEST_F(MetalDeviceTest, ConstantBlocksAreCarriedForwardWholeAndPassesStartAfterThem)
{
    Target(Color(4, 4), Depth(4, 4));
    GpuProgramParameters big;
    big.AddConstantBuffer("Big", 204800);
    UseProgramsWithLayout(big);
    const MetalConstantRing& ring = device->ConstantRing();
    const mtl::Buffer* first = ring.CurrentBuffer().get();
    std::vector<std::pair<const void*, size_t>> bound;
    for (int draw = 0; draw < 4; ++draw) {
        if (draw == 1)
            device->MetalConstantData(1)[100] = 0x5A;  // carried with the block
        // A draw binds the current block; the bytes written for it must also be in the following
        // block, because a later draw may change only some of the values.
        device->BeforeDrawCall(false);
        bound.emplace_back(LastVertexConstants()->object, LastVertexConstants()->offset);
    }
    // Null if the third draw still used the first buffer. The assertion then stops the test before
    // the buffer is read.
    const mtl::Buffer* second = bound[2].first == first ? nullptr : static_cast<const mtl::Buffer*>(bound[2].first);
    ASSERT_NE(second, nullptr);
    const std::vector<std::pair<const void*, size_t>> expected = {
        {first, 0}, {first, 204800}, {second, 0}, {second, 204800}};
    EXPECT_EQ(bound, expected);
    // The byte was written before the second draw, into the first buffer. Finding it at the start
    // of the second buffer shows that the block was copied across the change of buffer.
    EXPECT_EQ(static_cast<const uint8_t*>(const_cast<mtl::Buffer*>(second)->contents())[100], 0x5A);

    // Two buffers were bound but three were made: after the fourth draw the next block no longer
    // fits into the second buffer.
    EXPECT_EQ(ring.BuffersMade(), 3);

    // In a new frame, a pass of one such draw after another: the second
    // layout would end at 614,400, so it starts the next buffer.
    device->MetalDeviceFrameStart(1);
    UseProgramsWithLayout(big);
    device->BeforeDrawCall(false);
    EXPECT_EQ(LastVertexConstants()->offset, 0u);
    const void* firstPass = LastVertexConstants()->object;
    UseProgramsWithLayout(big);
    EXPECT_EQ(ring.BlockStart(), 0u);
    EXPECT_NE(ring.CurrentBuffer().get(), firstPass);
}

// The ring goes round four buffers, one per frame. A buffer whose frame the GPU has not reported
// as finished may still be read, so it is replaced by a new one instead of being overwritten.
TEST_F(MetalDeviceTest, RingBuffersTheGpuMayStillReadAreReplaced)
{
    // Only frame 0 is reported as finished. That is why frame 4 may take its buffer again, while
    // frame 5 finds the buffer of frame 1 still in use and makes the fifth.
    MetalFrameCompleted(0);
    for (int frame = 1; frame <= 4; ++frame)
        device->MetalDeviceFrameStart(frame);
    EXPECT_EQ(device->ConstantRing().BuffersMade(), 4);  // frame 4 reuses frame 0's buffer
    device->MetalDeviceFrameStart(5);                      // frame 1's buffer is still in flight
    EXPECT_EQ(device->ConstantRing().BuffersMade(), 5);
    EXPECT_EQ(device->ConstantRing().CurrentBuffer()->label, "ConstBuffer_5");
    // Reporting frame 5 covers the earlier frames too, so frame 6 can use the buffer of frame 2
    // without a new one being made.
    MetalFrameCompleted(5);
    device->MetalDeviceFrameStart(6);
    EXPECT_EQ(device->ConstantRing().BuffersMade(), 5);
}

TEST_F(MetalDeviceTest, BuiltinMatricesFollowTheTransforms)
{
    Target(Color(4, 4), Depth(4, 4));
    Matrix4x4f world, view, projection;
    // The world turns the axes and scales them by 2, 3 and 4. With a plain translation, a wrong
    // order of multiplication or a missing inverse would be harder to notice.
    world.SetBasisAndPosition(Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(-3, 0, 0), Vector3f(0, 0, 4));
    view.MakeTranslation(Vector3f(1, 2, -5));
    projection.MakeFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.3f, 100.0f);
    device->SetWorldMatrix(world);
    device->SetViewMatrix(view);
    EXPECT_TRUE(device->GetWorldMatrix().IsIdentity(1e-6f));  // the view resets the world
    device->SetProjectionMatrix(projection);
    // The world has to be set again here because setting the view reset it to identity. Callers
    // must set the view first and the world after it.
    device->SetWorldMatrix(world);
    device->SetNormalizationBackface(1, false);
    device->SetInverseScale(0.5f);

    // Unit 0 generates eye-linear coordinates with an identity matrix.
    TexEnvDescription stage;
    TextureCombinersHandle handle = device->CreateTextureCombiners(1, &stage, nullptr, false, false);
    TexEnvData record = {};
    record.flags = 2 | 3 << 4 | 1 << 8;
    const float colors[1][4] = {{1, 1, 1, 1}};
    device->SetTextureCombinersThreadable(handle, &record, colors);

    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 256);
    // Three matrices of 64 bytes at 0, 64 and 128, then a vector at 192. Read as floats, matrix m
    // starts at 16 x m and the vector at 48.
    params.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, cb, nullptr);
    params.AddMatrixParam("_World2Object", 64, 0, 4, 4, cb, nullptr);
    params.AddMatrixParam("glstate_matrix_texture0", 128, 0, 4, 4, cb, nullptr);
    params.AddVectorParam("orvane_Scale", 192, 0, 4, cb, nullptr);
    UseProgramsWithLayout(params);
    device->BeforeDrawCall(false);

    Matrix4x4f worldView, mvp, halved = world, inverse;
    // The expected values are built the same way step by step: view times world, then the device's
    // own form of the projection, which is not the matrix that was passed in.
    MultiplyMatrices4x4(view, world, worldView);
    MultiplyMatrices4x4(device->GetDeviceProjectionMatrix(), worldView, mvp);
    // The inverse scale is applied to the upper 3 by 3 of the world before it is inverted. Leaving
    // it out would make that part of _World2Object wrong by a factor of 2.
    ScaleUpper3x3(halved, 0.5f);
    Matrix4x4f::InvertGeneral(halved, inverse);
    // The texture matrix is expected to equal view times world, because unit 0 generates
    // eye-linear coordinates and its own matrix is the identity.
    const Matrix4x4f* expected[3] = {&mvp, &inverse, &worldView};
    const float* values = Floats(*LastVertexConstants());
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(values[16 * m + i], expected[m]->GetPtr()[i], 1e-4f) << m << " " << i;
    // The inverse scale of 0.5 arrives in the fourth component of orvane_Scale.
    EXPECT_EQ(values[48 + 3], 0.5f);

    // A flipped target flips the product of the next draw, the world unchanged.
    device->SetInvertProjectionMatrix(true);
    device->BeforeDrawCall(false);
    // The device projection is asked for again, since inverting it changed the matrix. The earlier
    // product cannot be reused.
    MultiplyMatrices4x4(device->GetDeviceProjectionMatrix(), worldView, mvp);
    const float* flipped = Floats(*LastVertexConstants());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(flipped[i], mvp.GetPtr()[i], 1e-4f) << i;
    EXPECT_NEAR(flipped[5], -values[5], 1e-4f);
    device->DeleteTextureCombiners(handle);
}

// The device shows for each stage a table of where its built-in values lie. The tests compare
// addresses: the table must be the one inside the layout in use, not a copy, and a stage without
// parameters shows one shared empty table, whose places are -1.
TEST_F(MetalDeviceTest, EachStagePublishesItsBuiltinPlacesAtTheDraw)
{
    Target(Color(4, 4), Depth(4, 4));
    const BuiltinShaderParamIndices* empty = &device->GetEmptyBuiltinParamIndices();
    for (int stage = 0; stage < GfxDevice::kBuiltinParamStages; ++stage)
        EXPECT_EQ(&device->GetBuiltinParamIndices(stage), empty) << stage;
    EXPECT_EQ(empty->matrices[0].gpuIndex, -1);
    EXPECT_EQ(empty->inverseScale.gpuIndex, -1);

    // A program pass: the vertex stage shows its layout's table, the
    // fragment stage (no parameters) the empty one.
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 64);
    params.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, cb, nullptr);
    UseProgramsWithLayout(params);
    // The tables are looked at after this call because they are published with the draw, not when
    // the programs are set.
    device->BeforeDrawCall(false);
    EXPECT_EQ(&device->GetBuiltinParamIndices(1), &params.GetBuiltinIndices());
    EXPECT_EQ(&device->GetBuiltinParamIndices(2), empty);

    // A pass without programs publishes the generated programs' tables.
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    GpuProgram* none[6] = {};
    const GpuProgramParameters* noParams[6] = {};
    const uint8_t* buffers[6] = {};
    device->SetShadersThreadable(nullptr, none, noParams, buffers);
    // With no programs set, preparing the draw generates them. The vertex table is then no longer
    // that of `params`, and the fragment stage gets a table of its own as well.
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    const BuiltinShaderParamIndices& vertex = device->GetBuiltinParamIndices(1);
    EXPECT_NE(&vertex, &params.GetBuiltinIndices());
    EXPECT_EQ(vertex.matrices[0].gpuIndex, 0);  // mvp
    EXPECT_NE(&device->GetBuiltinParamIndices(2), empty);

    // Forgetting the state forgets the tables; stages out of range are empty.
    device->InvalidateState();
    for (int stage : {0, 1, 2, 5, -1, 6})
        EXPECT_EQ(&device->GetBuiltinParamIndices(stage), empty) << stage;
}

// ---- Vertex buffers and rings ----

TEST(MetalRingTest, AWriteAdvancesByItsSizeWithBitSixCarried)
{
    // Bit 6 has the value 64 and is added once more when it is set: 100 contains it and becomes
    // 164, 64 becomes 128. In 32 and 6 it is clear, so the advance equals the size written.
    const std::pair<uint64_t, uint64_t> cases[] = {{100, 164}, {64, 128}, {32, 32}, {6, 6}};
    for (const auto& [written, advance] : cases)
        EXPECT_EQ(MetalRingAdvance(written), advance) << written;
}

TEST_F(MetalDeviceTest, QuadsAndLongIndexListsDrawWholeThroughTheScratchRing)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    channels.Bind(0, 1);
    // 44,000 indices are 11,000 quads. The values repeat after 4,000, so they stay within the
    // vertices of the mesh however long the list is.
    std::vector<uint16_t> quads(44000);
    for (size_t i = 0; i < quads.size(); ++i)
        quads[i] = static_cast<uint16_t>(i % 4000);
    VBO* mesh = Mesh(4000, quads);

    // Two quads: 12 triangle indices from the scratch ring, 2 primitives each.
    device->GetFrameStats() = GfxDeviceStats();
    // Each quad 0 1 2 3 becomes the triangles 0 1 2 and 0 2 3, so 8 indices grow to 12. They are
    // written to the scratch ring, which is why the draw reads that buffer and not the mesh's own
    // indices.
    mesh->DrawVBO(channels, 0, 8, GfxPrimitiveType::Quads, 0, 8);
    std::vector<mtl::EncoderCall> draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 12);
    EXPECT_EQ(draws[0].object, CurrentMetalScratchSlot().buffer.get());
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(Floats(draws[0]), expected, sizeof expected), 0);
    EXPECT_EQ(device->GetFrameStats().primitives, 4);

    // 11,000 quads: 10,666 in the first draw, the rest in a second one.
    mesh->DrawVBO(channels, 0, 44000, GfxPrimitiveType::Quads, 0, 4000);
    draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 3u);
    // 63,996 is 10,666 x 6, so the cut falls between two quads. The remaining 334 quads give 2,004
    // indices. Cutting elsewhere would split a quad over two draws.
    EXPECT_EQ(draws[1].count, 63996);
    EXPECT_EQ(draws[2].count, 6 * 334);

    // Caller indices: 70,000 triangle indices in draws of whole triangles;
    // quads become triangles as above.
    std::vector<uint16_t> triangles(70000, 1);
    mesh->DrawCustomIndexed(channels, triangles.data(), 70000, GfxPrimitiveType::Triangles, 0, 4000, 4000);
    // Starts four entries into the list, where the values are 4, 5, 6 and 7, so indices counted
    // from the start of the list instead would give a different result.
    mesh->DrawCustomIndexed(channels, quads.data() + 4, 4, GfxPrimitiveType::Quads, 0, 4000, 4000);
    draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 6u);
    // 63,999 is 21,333 x 3, again a whole number of primitives. The second draw takes the other
    // 6,001 indices, including the single one left over after the last full triangle.
    EXPECT_EQ(draws[3].count, 63999);
    EXPECT_EQ(draws[4].count, 6001);
    EXPECT_EQ(draws[5].count, 6);
    const uint16_t quad[6] = {4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(Floats(draws[5]), quad, sizeof quad), 0);
}

TEST_F(MetalDeviceTest, PerFrameStreamsRotateAndMissingBuffersAreReported)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    VBO* dynamic = Mesh(4, {0, 1, 2}, kStreamModeDynamic);
    std::vector<uint8_t*> mapped;
    // Each mapping moves to the next of three buffers before it hands out memory. Starting from
    // buffer 0 the order is 1, 2, 0, so a write does not land in the buffer used just before.
    for (int i = 0; i < 3; ++i) {
        VertexStreamData stream;
        ASSERT_TRUE(dynamic->MapVertexStream(stream, 0));
        EXPECT_EQ(stream.stride, 12u);
        mapped.push_back(stream.buffer);
    }
    auto& metal = static_cast<MetalVBO&>(*dynamic);
    const std::vector<uint8_t*> rings = {static_cast<uint8_t*>(metal.StreamBuffer(1, 0)->contents()),
                                         static_cast<uint8_t*>(metal.StreamBuffer(2, 0)->contents()),
                                         static_cast<uint8_t*>(metal.StreamBuffer(0, 0)->contents())};
    EXPECT_EQ(mapped, rings);

    // With no vertices there is no vertex buffer. A draw must then print its message and record
    // nothing, even though the indices passed are usable.
    VBO* empty = Mesh(0, {0, 1, 2});
    ChannelAssigns channels;
    channels.Bind(0, 1);
    ConsoleCapture console;
    const uint16_t indices[3] = {0, 1, 2};
    empty->DrawCustomIndexed(channels, indices, 3, GfxPrimitiveType::Triangles, 0, 3, 3);
    EXPECT_EQ(console.Text(), "metal: VB is null\n");
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::DrawIndexed), 0);
}

TEST_F(MetalDeviceTest, DynamicChunksDrawByTheirMode)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    // The capacities are 1,048,576 bytes for vertices and 65,536 for indices. A chunk goes through
    // three steps in a fixed order: GetChunk gives the memory, ReleaseChunk says how much was
    // used, and DrawChunk draws that chunk.
    auto& dynamic = static_cast<DynamicMetalVBO&>(device->GetDynamicVBO());
    EXPECT_EQ(dynamic.VertexSlot().capacity, 0x100000u);
    EXPECT_EQ(dynamic.IndexSlot().capacity, 0x10000u);
    ChannelAssigns channels;
    channels.Bind(0, 1);

    // Ten vertices as quads: two quads through the shared quad list.
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u, 10, 0, kDrawQuads, &vertices, &indices));
    // Read before ReleaseChunk, because that is the call that moves the offset on.
    const uint64_t before = dynamic.VertexSlot().writeOffset;
    dynamic.ReleaseChunk(10, 0);
    EXPECT_EQ(dynamic.VertexSlot().writeOffset - before, 120u + 64u);  // 120 has bit 6 set
    device->GetFrameStats() = GfxDeviceStats();
    dynamic.DrawChunk(channels);
    std::vector<mtl::EncoderCall> draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 1u);
    // Ten vertices hold two whole quads, which need 2 x 6 = 12 indices; the last two vertices are
    // not drawn.
    EXPECT_EQ(draws[0].count, 12);
    // The same two triangles per quad as in the mesh case, but written from another corner: 1 2 0
    // and 2 3 0. The shared list is fixed, so the comparison is by exact order.
    const uint16_t firstQuads[12] = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(std::memcmp(Floats(draws[0]), firstQuads, sizeof firstQuads), 0);
    // The statistics go by the vertices of the chunk: 10 / 2 = 5 primitives and 10 vertices.
    EXPECT_EQ(device->GetFrameStats().primitives, 5);
    EXPECT_EQ(device->GetFrameStats().vertices, 10);

    // Indexed lines read the index slot where the chunk's indices went.
    ASSERT_TRUE(dynamic.GetChunk(1u, 4, 4, kDrawIndexedLines, &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    const uint16_t lines[4] = {0, 1, 2, 3};
    // The indices must be written between GetChunk and ReleaseChunk, while the chunk is open.
    std::memcpy(indices, lines, sizeof lines);
    dynamic.ReleaseChunk(4, 4);
    dynamic.DrawChunk(channels);
    draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].value, static_cast<int>(mtl::PrimitiveType::Line));
    EXPECT_EQ(std::memcmp(Floats(draws[1]), lines, sizeof lines), 0);
}

// ---- Fixed-function text ----

namespace {

constexpr uint32_t kTextureTimesPrevious = 1u << 24 | 1u << 16 | 1u << 8;  // A texture, B previous, multiply
constexpr uint32_t kPreviousOnly = 1u << 24;                               // A previous, replace

FixedFunctionState OneStage(uint32_t combiner)
{
    FixedFunctionState state;
    // Clears the padding as well as the members, so that states made here do not carry leftover
    // bytes. Only what the test names is then set.
    std::memset(&state, 0, sizeof state);
    state.stageCount = 1;
    state.colorCombiners[0] = state.alphaCombiners[0] = combiner;
    return state;
}

// Builds the members of the generated uniform struct in their exact order. There are 12 matrices
// of 64 bytes, then 9 vectors and 4 x 8 light vectors of 16 bytes: 768 + 656 = 1,424 bytes, the
// size the layout test expects. A change of order here has to match the offsets there.
std::string UniformMembers()
{
    std::string text;
    for (const char* m : {"mvp", "mv", "mv_invt", "normalMatrix"})
        text += std::string("\tfloat4x4\t") + m + ";\n";
    for (int i = 0; i < 8; ++i)
        text += "\tfloat4x4\tmatrix_texture" + std::to_string(i) + ";\n";
    for (const char* m : {"fogColor", "fogParams", "lightmodel_ambient", "ff_color", "mat_ambient", "mat_diffuse",
                          "mat_specular", "mat_shininess", "mat_emission"})
        text += std::string("\tfloat4\t") + m + ";\n";
    for (const char* kind : {"Diffuse", "Position", "SpotDirection", "Atten"})
        for (int i = 0; i < 8; ++i)
            text += "\tfloat4\tlight" + std::to_string(i) + kind + ";\n";
    return text;
}

}  // namespace

// Compares the whole generated source, so a change of a tab or a line break fails. The colour
// input sits at attribute 1 and the coordinates at attribute 2, directly behind the position,
// because this state has no normal.
TEST(MetalFixedFunctionTextTest, AnUnlitTexturedStageIsGeneratedByteForByte)
{
    const std::string vertex =
        "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n\tfloat4 color [[attribute(1)]];\n"
        "\tfloat3 texcoord0 [[attribute(2)]];\n};\n"
        "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n\tfloat2 texcoord0;\n"
        "\tfloat\tpoint_sz [[point_size]];\n};\n\n"
        "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
        "\tfloat3\tspotDirection;\n};\n"
        "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n"
        "struct ffpMtlVProgUniform\n{\n" +
        UniformMembers() +
        "};\n"
        "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& "
        "mtl_u [[buffer(0)]])\n{\n\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
        "\tmtl_o.point_sz = 1.0f;\n\tmtl_o.texcoord0 = mtl_i.texcoord0.xy;\n\tfloat4 vertexColor = mtl_i.color;\n"
        "    mtl_o.v_color = vertexColor;\n\treturn mtl_o;\n};\n";
    const std::string fragment =
        "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n\tfloat2 texcoord0;\n};\n"
        "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n"
        "struct ffpMtlFShaderUniform\n{\n\tfloat4\ttextureEnvColor0;\n\tfloat4\ttextureEnvColor1;\n"
        "\tfloat4\ttextureEnvColor2;\n\tfloat4\ttextureEnvColor3;\n\tfloat4\talphaTestReference;\n};\n"
        "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n"
        "\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"
        "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n"
        "    float4 color = mtl_i.v_color;\n    {\n        /* Combiner 0 */\n"
        "\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0.xy);\n\t\tfloat4 prev = mtl_i.v_color;\n"
        "\t\t(void)prev;\n        color = (texture).rgba * (prev).rgba;\n    }\n"
        "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
    const std::string includes = "#include <metal_stdlib>\nusing namespace metal;\n";
    const FixedFunctionState state = OneStage(kTextureTimesPrevious);
    // The joined source has the includes once, then both halves under their section comments. The
    // same halves are also generated singly, and those must match the same text.
    EXPECT_EQ(GenerateMetalFixedFunctionSource(state),
              includes + "\n\n/* Vertex Program */\n\n" + vertex + "\n\n/* Fragment Shader */\n\n" + fragment);
    // The halves alone start with the includes and have no section comments.
    EXPECT_EQ(GenerateMetalFixedFunctionVertexSource(state), includes + vertex);
    EXPECT_EQ(GenerateMetalFixedFunctionFragmentSource(state), includes + fragment);
}

TEST(MetalFixedFunctionTextTest, InputsAndLightsFollowTheState)
{
    // A stage reading only the previous colour has no coordinates, yet the
    // fragment function takes its texture and sampler.
    const std::string unread = GenerateMetalFixedFunctionSource(OneStage(kPreviousOnly));
    EXPECT_EQ(unread.find("texcoord0"), std::string::npos);
    EXPECT_NE(unread.find("\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"),
              std::string::npos);

    // Lit without colour material or vertex colour: position 0, normal 1.
    FixedFunctionState lit = OneStage(kPreviousOnly);
    // With the vertex colour switched off and normals present, the normal moves up to attribute 1:
    // attribute numbers follow the inputs that are there, not fixed places.
    lit.flags = FixedFunctionState::kLighting | FixedFunctionState::kNoVertexColor | FixedFunctionState::kHasNormals;
    lit.lightCount = 6;
    lit.lightTypes = 0x221101;  // 4 bits a light from light 0: directional, spot, directional twice, point twice
    const std::string vertex = GenerateMetalFixedFunctionVertexSource(lit);
    EXPECT_NE(vertex.find("{\n\tfloat4\tpos [[attribute(0)]];\n\tfloat3 normal [[attribute(1)]];\n};\n"),
              std::string::npos);
    // Six lights are set up, numbers 0 to 5, and the check after the loop makes sure that no
    // seventh one is declared.
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(vertex.find("\tlight" + std::to_string(k) + ".atten = mtl_u.light" + std::to_string(k) + "Atten;\n"),
                  std::string::npos)
            << k;
    EXPECT_EQ(vertex.find("LightSourceParameters light6"), std::string::npos);
    EXPECT_NE(vertex.find("\tcolor += computeDirLight(light0, eyeNormal, mat);\n"), std::string::npos);
    EXPECT_NE(vertex.find("\tcolor += computeSpotLight(light1, eyePosition, eyeNormal, mat);\n"), std::string::npos);
    EXPECT_NE(vertex.find("\tcolor += computePointLight(light4, eyePosition, eyeNormal, mat);\n"), std::string::npos);

    // Without normals: emission and ambient only.
    lit.flags &= ~FixedFunctionState::kHasNormals;
    const std::string unlit = GenerateMetalFixedFunctionVertexSource(lit);
    EXPECT_EQ(unlit.find("LightSourceParameters light0"), std::string::npos);
    EXPECT_NE(unlit.find("\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * "
                         "mtl_u.lightmodel_ambient.rgb;\n    float alpha = mtl_u.mat_diffuse.a;\n"),
              std::string::npos);
}

// The same combiner value goes through both generators. The Metal one reports an unknown operation
// and writes plain white for the stage, so its text remains complete; the GL one falls back to a
// mix of its operands.
TEST(MetalFixedFunctionTextTest, TheUnsupportedThreeOperandFormIsAnUnknownOperation)
{
    const uint32_t form2 = 1u << 24 | 0x8000u | 2u << 13 | 1u << 16;
    ConsoleCapture console;
    std::string metal;
    EmitCombinerMetal(metal, 0, form2, 0);
    EXPECT_EQ(metal, "        color = float4(1.0);\n");
    EXPECT_NE(console.Text().find("Error: Unknown combiner operation 10\n"), std::string::npos);
    // The GL text reads it as a lerp and warns.
    std::string glsl;
    EmitCombinerGLSL(glsl, 0, form2, 0);
    EXPECT_NE(glsl.find("mix("), std::string::npos);
    EXPECT_NE(console.Text().find("defaulting to LERP"), std::string::npos);
    // Such a stage does not read its texture.
    EXPECT_FALSE(StageReadsTexture(OneStage(form2), 0));
}

TEST(MetalFixedFunctionTextTest, LayoutsPlaceEveryBuiltin)
{
    GpuProgramParameters vertex, fragment;
    SetupMetalFixedFunctionParameters(vertex, fragment);
    ASSERT_EQ(vertex.GetConstantBuffers().size(), 1u);
    // Twelve matrices and 41 vectors: 12 x 64 + 41 x 16 = 1,424. The last vector therefore starts
    // 16 bytes before the end, at 1,408.
    EXPECT_EQ(vertex.GetConstantBuffers()[0].size, 1424);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].valueParams.size(), 41u);
    EXPECT_EQ(vertex.GetBuiltinIndices().matrices[0].gpuIndex, 0);     // mvp
    // The normal matrix is the fourth matrix, at 3 x 64 = 192. The eight texture matrices follow
    // it, so number 7 is at (4 + 7) x 64 = 704.
    EXPECT_EQ(vertex.GetBuiltinIndices().matrices[14].gpuIndex, 192);  // normal matrix
    EXPECT_EQ(vertex.GetBuiltinIndices().matrices[13].gpuIndex, 704);  // texture 7
    int32_t lastOffset = 0;
    for (const ValueParameter& p : vertex.GetConstantBuffers()[0].valueParams)
        lastOffset = std::max(lastOffset, p.index);
    EXPECT_EQ(lastOffset, 1408);
    ASSERT_EQ(fragment.GetConstantBuffers().size(), 1u);
    // Four stage colours and the alpha test reference.
    EXPECT_EQ(fragment.GetConstantBuffers()[0].valueParams.size(), 5u);
}

// ---- Fixed-function state ----

TEST_F(MetalDeviceTest, MaterialLightsAndFogKeepTheirRules)
{
    const float color[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    // Shininess is multiplied by 128 and held within 0 to 128: 2 would give 256 and is cut to 128,
    // -1 becomes 0, and 0.5 gives 64.
    const std::pair<float, float> shininess[] = {{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}};
    for (const auto& [given, stored] : shininess) {
        device->SetMaterial(color, color, color, color, given);
        EXPECT_EQ(device->Material().shininess, stored) << given;
    }
    // The alpha of the ambient colour is replaced by 1, while the diffuse colour keeps the 0.5 it
    // was given.
    EXPECT_EQ(device->Material().ambient[3], 1.0f);
    EXPECT_EQ(device->Material().diffuse[3], 0.5f);

    GfxVertexLight light;
    light.color = Vector4f(1, 1, 1, 1);
    light.type = kLightTypeDirectional;
    // Five lights are set and then only three are left on. Lights from 3 upwards, including 5 to 7
    // that were not set here, must read as a black colour with the position 0, 0, 1, 0.
    for (int i = 0; i < 5; ++i)
        device->SetLight(i, light);
    device->DisableLights(3);
    const BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    for (int i = 0; i < 8; ++i) {
        const Vector4f& c = builtins.GetVector(kShaderVecLightColor0 + i);
        const Vector4f& p = builtins.GetVector(kShaderVecLightPosition0 + i);
        // Compares two truth values: the light must look switched off exactly when its number is 3
        // or more. This fails both for a light left on and for one switched off by mistake.
        EXPECT_EQ(c.x == 0 && c.w == 0 && p.x == 0 && p.z == 1 && p.w == 0, i >= 3) << i;
    }

    // The fog buffer takes an entry per change of values only.
    GfxFogParams fog;
    fog.mode = 1;
    fog.start = fog.end = 10.0f;
    fog.density = 1.0f;
    fog.color[0] = 1.0f;
    device->EnableFog(fog);
    const size_t offset = device->FogOffset();
    // An entry takes 32 bytes and the first one is already passed, so the first change is written
    // at 32. Enabling the same fog again must not move on, because earlier draws may still read
    // their entry.
    EXPECT_EQ(offset, 32u);
    device->EnableFog(fog);
    EXPECT_EQ(device->FogOffset(), offset);
    float params[4];
    std::memcpy(params, static_cast<uint8_t*>(device->FogConstantBuffer()->contents()) + offset, sizeof params);
    // For density d the first two values are d / sqrt(ln 2) and d / ln 2; with d = 1 that is
    // 1.2011 and 1.4427. The fog colour starts 16 bytes into the entry, as half floats.
    EXPECT_FLOAT_EQ(params[0], 1.2011224f);
    EXPECT_FLOAT_EQ(params[1], 1.442695f);
    EXPECT_EQ(params[2], 0.0f);  // start = end: no linear range
    EXPECT_EQ(params[3], 0.0f);
    uint16_t red = 0;
    std::memcpy(&red, static_cast<uint8_t*>(device->FogConstantBuffer()->contents()) + offset + 16, 2);
    EXPECT_EQ(red, 0x3C00);
    // With the first change this makes 1,024 changes, and 1,024 x 32 = 32,768 bytes is where the
    // offset starts again at 0.
    for (int change = 1; change < 1024; ++change) {
        fog.density = 1.0f + change;
        device->EnableFog(fog);
    }
    EXPECT_EQ(device->FogOffset(), 0u);
}

// Walks through a pass with no programs set: a draw generates a vertex and a fragment program from
// the fixed-function state, and later changes must rebuild only the half they affect. Constants
// are checked in the buffer bound at fragment index 0.
TEST_F(MetalDeviceTest, PassesWithoutProgramsDrawGeneratedPrograms)
{
    Target(Color(4, 4), Depth(4, 4));
    ChannelAssigns channels;
    channels.Bind(0, 1);
    const MetalVertexDescriptorEntry* entry = device->MetalGetVertexDescriptorForMask(channels, 1u);
    GpuProgram* none[6] = {};
    const GpuProgramParameters* params[6] = {};
    const uint8_t* buffers[6] = {};

    // No blend state is current after a target change: the default one holds.
    TexEnvDescription stages[2];
    stages[0].colorCombiner = stages[0].alphaCombiner = static_cast<int32_t>(kTextureTimesPrevious);
    stages[1].colorCombiner = stages[1].alphaCombiner = static_cast<int32_t>(kPreviousOnly);
    TextureCombinersHandle handle = device->CreateTextureCombiners(2, stages, nullptr, false, false);
    TexEnvData records[2] = {};
    records[0].flags = records[1].flags = 2 | 1 << 8;
    const float colors[2][4] = {{0.25f, 0.5f, 0.75f, 1.0f}, {1, 1, 1, 1}};
    // Programs are cleared before the combiners and lighting are set, and the programs are
    // generated only when the draw is prepared. IsShaderActive stays false for the vertex stage,
    // although EffectiveProgram returns a generated program.
    device->SetShadersThreadable(nullptr, none, params, buffers);
    device->SetTextureCombinersThreadable(handle, records, colors);
    device->SetFFLighting(false, false, 0);
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    GpuProgramMetal* vertex = device->EffectiveProgram(1);
    GpuProgramMetal* fragment = device->EffectiveProgram(2);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_FALSE(device->IsShaderActive(1));
    // The stage colour reaches the fragment constants at offset 0.
    const mtl::EncoderCall* fragmentConstants = nullptr;
    // Keeps the last matching call, since earlier ones hold the constants of earlier draws. The
    // third float is then the blue part of the colour of stage 0.
    for (const mtl::EncoderCall& call : Encoder().Calls())
        if (call.kind == mtl::EncoderCall::SetFragmentBuffer && call.index == 0)
            fragmentConstants = &call;
    ASSERT_NE(fragmentConstants, nullptr);
    EXPECT_EQ(Floats(*fragmentConstants)[2], 0.75f);

    // Lighting changes only the vertex half: the fragment program is shared.
    device->SetFFLighting(true, false, 1);
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    // The pointers are compared: lighting gives another vertex program, while the fragment program
    // stays the same object.
    EXPECT_NE(device->EffectiveProgram(1), vertex);
    EXPECT_EQ(device->EffectiveProgram(2), fragment);

    // The blend state's alpha reference follows the four stage colours.
    device->SetBlendState(device->CreateBlendState(BlendSetup()), 0.25f);
    ASSERT_TRUE(device->MetalPrepareDraw(entry, channels));
    for (const mtl::EncoderCall& call : Encoder().Calls())
        if (call.kind == mtl::EncoderCall::SetFragmentBuffer && call.index == 0)
            fragmentConstants = &call;
    // Four stage colours of four floats come first, so the alpha reference starts at float 16.
    EXPECT_EQ(Floats(*fragmentConstants)[16], 0.25f);

    // Out-of-range modes are reported and the draw goes on.
    ConsoleCapture console;
    device->SetFFLighting(true, false, 5);
    // An identity matrix, so that the unknown generation mode 7 is the only odd thing about this
    // transform. The number given to SetFFLighting above, 5, is out of range in the same way.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTextureTransform(0, 2, 7, false, identity);
    EXPECT_TRUE(device->MetalPrepareDraw(entry, channels));
    EXPECT_GT(console.Count("Unsupported color material mode"), 0u);
    EXPECT_GT(console.Count("Unknown TexGen mode 7"), 0u);
    device->DeleteTextureCombiners(handle);
}

// ---- Immediate mode ----

TEST_F(MetalDeviceTest, FixedFunctionProgramsAreFoundAgainAcrossTheIndexGrowing)
{
    // Seventy states (the index grows twice), half of them differing from
    // their neighbour only in a combiner stage.
    ChannelAssigns channels;
    channels.Bind(0, 1);
    std::vector<std::pair<GpuProgramMetal*, GpuProgramMetal*>> first;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 70; ++i) {
            // Each state starts from what the device builds and then gets its own light count and
            // combiner. Number i has i / 2 lights and combiner i % 2, so numbers 6 and 7 share
            // three lights and differ in the combiner alone.
            FixedFunctionState state;
            device->BuildMetalFixedFunctionState(channels, state);
            state.lightCount = static_cast<uint8_t>(i / 2);
            state.stageCount = 1;
            state.colorCombiners[0] = static_cast<uint32_t>(i % 2);
            GpuProgramMetal* vertex = nullptr;
            GpuProgramMetal* fragment = nullptr;
            FindMetalFixedFunctionPrograms(state, vertex, fragment);
            ASSERT_NE(vertex, nullptr);
            ASSERT_NE(fragment, nullptr);
            if (round == 0) {
                // Only odd numbers are compared with the entry before them, because those two
                // differ in the combiner and must not share a fragment program.
                if (i % 2 == 1) {
                    EXPECT_NE(fragment, first.back().second) << i;  // another combiner
                }
                first.emplace_back(vertex, fragment);
            } else {
                // The second round asks for the same states after the index has grown. Getting the
                // same pointers shows that growing lost no entry and created no duplicate.
                EXPECT_EQ(vertex, first[static_cast<size_t>(i)].first) << i;
                EXPECT_EQ(fragment, first[static_cast<size_t>(i)].second) << i;
            }
        }
}

TEST_F(MetalDeviceTest, NormalsCountOnlyWhenTheyFeedAFixedInput)
{
    struct Case {
        int source;
        int target;
        bool hasNormals;
    };
    // Source 1 is the normal. It counts when it is bound to targets such as 1, 2, 8, 9 or 12, and
    // not for 13 and 28. Sources 0, 3 and 17 do not count, not even on a target where a normal
    // would.
    const Case cases[] = {{1, 1, true},  {1, 2, true},   {1, 8, true},   {1, 9, true},  {1, 12, true},
                          {1, 13, false}, {1, 28, false}, {0, 12, false}, {3, 9, false}, {17, 4, false}};
    for (const Case& c : cases) {
        ChannelAssigns channels;
        channels.Bind(0, 0);
        channels.Bind(c.source, c.target);
        FixedFunctionState state;
        device->BuildMetalFixedFunctionState(channels, state);
        EXPECT_EQ((state.flags & FixedFunctionState::kHasNormals) != 0, c.hasNormals) << c.source << " " << c.target;
    }
}

TEST_F(MetalDeviceTest, ImmediateTrianglesFlushAtTheFirstWholeTriangleAbove2043)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    device->ImmediateBegin(GfxPrimitiveType::Triangles);
    // 2,044 and 2,045 are above the limit but not divisible by three; 2,046 is 682 x 3. Even then
    // nothing is drawn yet: the flush happens when the next vertex arrives, and that vertex
    // becomes the first of the new batch.
    for (int i = 0; i < 2046; ++i)
        device->ImmediateVertex(0, 0, 0);
    EXPECT_EQ(device->ImmediateVertexCount(), 2046u);  // at 2044 and 2045 it only appended
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::Draw), 0);
    device->ImmediateVertex(1, 2, 3);
    EXPECT_EQ(device->ImmediateVertexCount(), 1u);
    std::vector<mtl::EncoderCall> draws = Calls(mtl::EncoderCall::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 2046);

    ConsoleCapture console;
    device->ImmediateTexCoord(1, 0.5f, 0.25f, 0.0f);
    // Unit 5 does not exist, so the call is reported and the value dropped. The loop further down
    // checks that the 9 did not end up in another unit.
    device->ImmediateTexCoord(5, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(console.Count("Invalid unit for GL texcoord (got 5 but only 0..3 valid)"), 1u);
    EXPECT_EQ(device->ImmediateCurrentVertex().texCoords[1][0], 0.5f);
    for (const auto& unit : device->ImmediateCurrentVertex().texCoords)
        EXPECT_NE(unit[0], 9.0f);
    device->ImmediateEnd();

    // Line strips and points issue no draw.
    for (GfxPrimitiveType type : {GfxPrimitiveType::LineStrip, GfxPrimitiveType::Points}) {
        device->ImmediateBegin(type);
        for (int i = 0; i < 4; ++i)
            device->ImmediateVertex(float(i), 0, 0);
        device->ImmediateEnd();
    }
    // The two draws are the flush above and the one for the single vertex left when ImmediateEnd
    // was called. The strip and the points have added none.
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::Draw), 2);
}

// ---- A frame ----

TEST_F(MetalDeviceTest, AFrameOfAProgramMeshAndAFixedFunctionCube)
{
    RenderSurfaceMetal* color = Color(8, 8);
    RenderSurfaceMetal* depth = Depth(8, 8);
    RenderSurfaceMetal back = *color, backDepth = *depth;
    back.textureID = backDepth.textureID = 0;
    MetalBeginFrame(&back, &backDepth, 1);
    device->BeginFrame();
    device->ResetFrameStats();
    const float clearColor[4] = {0, 0, 0, 1};
    device->Clear(kClearColor | kClearDepth, clearColor, 1.0f, 0);
    device->SetBlendState(device->CreateBlendState(BlendSetup()), 0.0f);
    device->SetDepthState(device->CreateDepthState(DepthSetup()));
    device->SetRasterState(device->CreateRasterState(RasterSetup()));

    Matrix4x4f view, projection, meshWorld, cubeWorld;
    view.MakeTranslation(Vector3f(0, 0, -10));
    projection.MakeFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f);
    meshWorld.MakeTranslation(Vector3f(2, 0, 0));
    cubeWorld.MakeScale(Vector3f(1, 2, 1));
    // View and projection come before the world matrix of each object, because setting the view
    // resets the world.
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);

    // A textured mesh through a program pass.
    const TextureID tex = CreateTextureID();
    const uint8_t pixel[4] = {255, 0, 0, 255};
    device->UploadTexture2D(tex, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 128);
    // The vertex layout has the product at byte 0 and the world at 64, that is, at floats 0 and 16
    // of the block read back below.
    params.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, cb, nullptr);
    params.AddMatrixParam("_Object2World", 64, 0, 4, 4, cb, nullptr);
    GpuProgramParameters fragmentParams;
    fragmentParams.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
    TexEnvData env = {};
    env.textureID = tex;
    env.flags = 2 | 1 << 8;
    CreateGpuProgramOutput out;
    GpuProgram* set[6] = {};
    set[1] = device->CreateGpuProgram(CoreString(kVertexSource), out);
    set[2] = device->CreateGpuProgram(CoreString(kFragmentSource), out);
    programs.push_back(set[1]);
    programs.push_back(set[2]);
    const GpuProgramParameters* layouts[6] = {nullptr, &params, &fragmentParams};
    const uint8_t* values[6] = {nullptr, reinterpret_cast<const uint8_t*>(&env), reinterpret_cast<const uint8_t*>(&env)};
    ChannelAssigns channels;
    channels.Bind(0, 1);
    device->SetShadersThreadable(&channels, set, layouts, values);
    device->SetWorldMatrix(meshWorld);
    Mesh(4, {0, 1, 2, 0, 2, 3})->DrawVBO(channels, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
    // Copied, not kept as a pointer: the cube's draw records further calls, and
    // LastVertexConstants then returns the cube's binding.
    const mtl::EncoderCall meshConstants = *LastVertexConstants();

    // A fixed-function cube.
    GpuProgram* none[6] = {};
    const GpuProgramParameters* noLayouts[6] = {};
    const uint8_t* noValues[6] = {};
    device->SetShadersThreadable(nullptr, none, noLayouts, noValues);
    // The world is set after the programs were cleared and applies to the cube only. The mesh has
    // already bound its own block, so its values must not change.
    device->SetWorldMatrix(cubeWorld);
    device->ImmediateShape(kShapeCube, 0, 0, 0, 1);
    const mtl::EncoderCall cubeConstants = *LastVertexConstants();

    EXPECT_EQ(device->GetFrameStats().drawCalls, 2);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetPipeline), 2);
    EXPECT_EQ(device->PipelineCount(), 2u);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentTexture), 1);
    // The mesh's block: its MVP and world; the cube's: its MVP in the
    // generated layout, in a later block.
    Matrix4x4f meshMVP, cubeMVP, product;
    // View times world first, then the device projection on the left. The other order would move
    // the objects in the wrong space.
    MultiplyMatrices4x4(view, meshWorld, product);
    MultiplyMatrices4x4(device->GetDeviceProjectionMatrix(), product, meshMVP);
    MultiplyMatrices4x4(view, cubeWorld, product);
    MultiplyMatrices4x4(device->GetDeviceProjectionMatrix(), product, cubeMVP);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(Floats(meshConstants)[i], meshMVP.GetPtr()[i], 1e-5f) << i;
        // The world is compared exactly, since it is passed on without arithmetic. The products go
        // through multiplications and are allowed a small difference.
        EXPECT_EQ(Floats(meshConstants)[16 + i], meshWorld.GetPtr()[i]) << i;
        EXPECT_NEAR(Floats(cubeConstants)[i], cubeMVP.GetPtr()[i], 1e-5f) << i;
    }
    EXPECT_EQ(meshConstants.offset, 0u);
    EXPECT_GT(cubeConstants.offset, meshConstants.offset);
    const std::vector<mtl::EncoderCall> draws = Calls(mtl::EncoderCall::DrawIndexed);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 6);
    EXPECT_EQ(draws[1].count, 36);  // six quads as triangles

    // Fetched before PresentFrame, which ends the pass; afterwards the context need no longer show
    // this encoder.
    auto* encoder = Context().encoder.get();
    device->PresentFrame();
    EXPECT_TRUE(encoder->IsEnded());
    device->DeleteTexture(tex);
}

// Hides two descriptor classes and checks that each request that needs one returns null, that the
// draws are skipped, and that the console names each class once however often it is needed.
TEST_F(MetalDeviceTest, DescriptorClassesTheFrameworkLacksSkipWhatNeedsThem)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    HideMetalBundleClass("MTLRenderPipelineDescriptor");
    HideMetalBundleClass("MTLVertexDescriptor");
    // The table of classes has to be resolved again before the hidden names read as null. Classes
    // that were not hidden must still be found, as the vertex attribute descriptor is.
    ResolveMetalClasses();
    EXPECT_EQ(GetMetalClasses().renderPipelineDescriptor, nullptr);
    EXPECT_NE(GetMetalClasses().vertexAttributeDescriptor, nullptr);
    ConsoleCapture console;
    ChannelAssigns channels;
    channels.Bind(0, 1);
    EXPECT_EQ(device->MetalGetVertexDescriptorForMask(channels, 1u), nullptr);
    EXPECT_EQ(device->MetalGetImmediateVertexDescriptor(0, 1u), nullptr);
    // Reported once; the draws that need it draw nothing.
    device->ImmediateBegin(GfxPrimitiveType::Triangles);
    for (int i = 0; i < 3; ++i)
        device->ImmediateVertex(0, 0, 0);
    device->ImmediateEnd();
    EXPECT_EQ(console.Count("MTLVertexDescriptor"), 1u);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::Draw), 0);
    // A pipeline cannot be described either.
    GpuProgram* set[6] = {nullptr, programs[0], programs[1]};
    const GpuProgramParameters* params[6] = {};
    const uint8_t* buffers[6] = {};
    device->SetShadersThreadable(nullptr, set, params, buffers);
    MetalPipelineKey key;
    // The key is cleared as raw memory, padding included, before the one member that matters here
    // is set.
    std::memset(&key, 0, sizeof key);
    key.vertexProgram = programs[0];
    EXPECT_EQ(device->MetalGetPipelineState(key), nullptr);
    EXPECT_EQ(console.Count("MTLRenderPipelineDescriptor"), 1u);
}

TEST_F(MetalDeviceTest, WithoutSamplerOrTextureClassesTexturesAreReportedAndSkipped)
{
    const uint8_t pixels[16 * 4] = {};
    const TextureID made = CreateTextureID();
    // This texture is made while the classes are still there. It has to exist before they are
    // hidden, so that the first half of the test fails for the sampler and not for the texture.
    device->UploadTexture2D(made, 2, pixels, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    HideMetalBundleClass("MTLSamplerDescriptor");
    HideMetalBundleClass("MTLTextureDescriptor");
    ResolveMetalClasses();
    ConsoleCapture console;

    // A texture made earlier cannot be sampled: it is not bound, and binding
    // it again reports nothing new.
    for (int attempt = 0; attempt < 2; ++attempt)
        device->SetTexture(2, 0, 0, made, 2, 0.0f);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentTexture), 0);
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetFragmentSampler), 0);
    EXPECT_EQ(device->SamplerCount(), 0u);
    EXPECT_EQ(console.Count("MTLSamplerDescriptor"), 1u);

    // No texture is made: uploads of every kind, surfaces and the placeholder.
    const TextureID flat = CreateTextureID(), cube = CreateTextureID(), volume = CreateTextureID(),
                    placeholder = CreateTextureID();
    device->UploadTexture2D(flat, 2, pixels, 64, 4, 4, 4, 1, 0, 0, 0, 0);
    device->UploadTextureCube(cube, pixels, 64, 4, 1, 4, 1, 0, 0);
    device->UploadTexture3D(volume, pixels, 64, 2, 2, 2, 4, 1, 0);
    MetalSetPlaceholderTexture(placeholder);
    for (TextureID tex : {flat, cube, volume, placeholder})
        EXPECT_EQ(device->GetNativeTexturePointer(tex), 0) << tex;
    // The surface object is still returned, but without textures. Code that uses a surface must
    // therefore be ready for a null texture. Four samples are asked for, so both the drawn and the
    // resolved texture are covered.
    RenderSurfaceMetal* color = Color(8, 8, 4);
    EXPECT_EQ(color->texture, nullptr);
    EXPECT_EQ(color->auxTexture, nullptr);
    EXPECT_EQ(Depth(8, 8)->texture, nullptr);
    // Three uploads, the placeholder and two surfaces have asked for the class by now, and one
    // report is allowed.
    EXPECT_EQ(console.Count("MTLTextureDescriptor"), 1u);
    for (TextureID tex : {made, flat, cube, volume, placeholder})
        device->DeleteTexture(tex);
}

TEST_F(MetalDeviceTest, DepthAndStencilStatesTheFrameworkCannotDescribeSkipTheDraw)
{
    const DeviceDepthState* depth = device->CreateDepthState(DepthSetup());
    // Differs from the first state in depth write alone, which gives a key that has not been used
    // when the descriptor class disappears.
    const DeviceDepthState* noWrite = device->CreateDepthState(DepthSetup{.depthWrite = 0});
    const DeviceStencilState* stencil = device->CreateStencilState(StencilSetup());
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    ChannelAssigns channels;
    const MetalVertexDescriptorEntry* entry = PositionOnly(channels);
    ASSERT_NE(entry, nullptr);

    // Without stencil descriptors a state keeps its depth test and loses its
    // stencil faces; without depth-stencil descriptors no new state is made.
    // Each missing class is reported once.
    HideMetalBundleClass("MTLStencilDescriptor");
    ResolveMetalClasses();
    ConsoleCapture console;
    mtl::DepthStencilStateRef made = device->MetalGetDepthStencilState(depth, stencil, false);
    ASSERT_NE(made, nullptr);
    // The state is still made, with its depth comparison, and simply has no stencil faces. A
    // missing stencil descriptor is thus milder than a missing depth-stencil descriptor, which
    // gives no state.
    EXPECT_FALSE(made->descriptor.hasFrontFaceStencil);
    EXPECT_FALSE(made->descriptor.hasBackFaceStencil);
    EXPECT_EQ(made->descriptor.depthCompareFunction, mtl::CompareFunction::Less);
    EXPECT_EQ(console.Count("MTLStencilDescriptor"), 1u);
    HideMetalBundleClass("MTLDepthStencilDescriptor");
    ResolveMetalClasses();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(device->MetalGetDepthStencilState(noWrite, stencil, false), nullptr);
    EXPECT_EQ(console.Count("MTLDepthStencilDescriptor"), 1u);
    // A state made earlier is found by its key and needs no descriptor, so it keeps working after
    // the class is gone.
    EXPECT_EQ(device->MetalGetDepthStencilState(depth, stencil, false), made);  // made earlier

    // A draw whose depth-stencil state cannot be made is skipped.
    device->SetDepthState(noWrite);
    EXPECT_FALSE(device->MetalPrepareDraw(entry, channels));
    EXPECT_EQ(Encoder().Count(mtl::EncoderCall::SetDepthStencil), 0);
}

// Uploads one vertex with a byte normal and reads the stored bytes. The vertex buffer holds such
// channels as signed normalised bytes, so the unsigned input is converted on the way in, in the
// device's memory and not in the caller's.
TEST_F(MetalDeviceTest, ByteChannelsAreHeldAsSignedNormalisedBytes)
{
    Target(Color(4, 4), Depth(4, 4));
    UsePrograms();
    struct Vertex {
        float position[3];
        uint8_t normal[4];
    };
    const Vertex vertices[1] = {{{1, 2, 3}, {0, 255, 128, 127}}};
    VertexBufferData data;
    data.channels[0] = {0, 0, 0, 3};
    // Stream 0, byte 12, format 3, four components: the bytes directly behind the three position
    // floats. With both channels in one stream its mask is 1 | 2 = 3.
    data.channels[1] = {0, 12, 3, 4};
    data.streams[0].channelMask = 3;
    data.streams[0].stride = sizeof(Vertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices);
    data.dataSize = sizeof vertices;
    data.vertexCount = 1;
    VBO* vbo = device->CreateVBO();
    vbos.emplace_back(vbo);
    vbo->UpdateVertexData(data);
    const auto* held = static_cast<const int8_t*>(static_cast<MetalVBO*>(vbo)->StreamBuffer(0, 0)->contents()) + 12;
    // 0 gives -1 and so -127; 255 gives 1 and so 127. The values 128 and 127 give about 0.004 and
    // -0.004, which times 127 is just under half a step, so both round to 0.
    const int8_t expected[4] = {-127, 127, 0, 0};  // b / 255 x 2 - 1 to the nearest of 127ths
    EXPECT_EQ(std::memcmp(held, expected, 4), 0);
    EXPECT_EQ(vertices[0].normal[0], 0);  // the caller's bytes are untouched

    ChannelAssigns channels;
    channels.Bind(0, 1);
    channels.Bind(1, 3);
    // Each channel is packed into one number: stream in the low byte, then offset, format and
    // component count, a byte each. The second entry therefore reads as stream 0, offset 12,
    // format 3, four components.
    const uint32_t layout[6] = {0u | 3u << 24, 12u << 8 | 3u << 16 | 4u << 24};
    const MetalVertexDescriptorEntry* entry = device->MetalGetVertexDescriptor(channels, layout, sizeof(Vertex));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->descriptor->attributes[1].format, mtl::VertexFormat::Char4Normalized);
}

// Ten stages are described but only eight units become active. The literal colour of stage 0 must
// reach unit 0 bit for bit, and deleting the combiners also clears the caller's handle.
TEST_F(MetalDeviceTest, CombinerStagesTakeTheirColourAndAtMostEightUnits)
{
    Target(Color(4, 4), Depth(4, 4));
    std::vector<TexEnvDescription> stages(10);
    const float literal[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int c = 0; c < 4; ++c)
        stages[0].constantColor.components[c].value = literal[c];
    TextureCombinersHandle handle = device->CreateTextureCombiners(10, stages.data(), nullptr, false, false);
    device->SetTextureCombiners(handle, nullptr);
    EXPECT_EQ(device->ActiveTextureUnits(), 8);
    EXPECT_EQ(std::memcmp(device->TextureUnit(0).constantColor, literal, sizeof literal), 0);
    EXPECT_EQ(device->TextureUnit(0).dimension, 2);  // no texture: a 2D stage
    device->DeleteTextureCombiners(handle);
    EXPECT_EQ(handle.object, nullptr);
}

// A property block replaces constants by name for the next draw only. The three parameters cover a
// full vector, a single float and a matrix stored in another type than it is given in.
TEST_F(MetalDeviceTest, RendererPropertiesOverrideTheDrawsConstantsOnce)
{
    Target(Color(4, 4), Depth(4, 4));
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 64);
    params.AddVectorParam("_Tint", 0, 0, 4, cb, nullptr);
    params.AddVectorParam("_Cutoff", 16, 0, 4, cb, nullptr);
    // Sixteen half floats take 32 bytes, so the matrix fills the block from byte 32 to its end at
    // 64. Written as floats it would need twice that.
    params.AddMatrixParam("_Custom", 32, 3, 4, 4, cb, nullptr);  // half floats
    UseProgramsWithLayout(params);
    PropertyBlock block;
    const float tint[4] = {0.5f, 0.25f, 1.0f, 2.0f};
    block.AddVector(ShaderPropertyID::FromName("_Tint"), tint);
    block.AddFloat(ShaderPropertyID::FromName("_Cutoff"), 0.75f);
    float custom[16] = {};
    custom[0] = custom[15] = 2.0f;
    block.AddMatrix(ShaderPropertyID::FromName("_Custom"), custom);
    // The block must be set before the draw that is to use it, since BeforeDrawCall writes the
    // overrides into the constants it binds.
    device->SetMaterialProperties(block);
    device->BeforeDrawCall(false);
    const float* values = Floats(*LastVertexConstants());
    EXPECT_EQ(std::memcmp(values, tint, sizeof tint), 0);
    EXPECT_EQ(values[4], 0.75f);  // a single float fills the first component only
    uint16_t halves[16];
    // Eight floats in is byte 32, where the matrix starts. The first and last elements are 2.0,
    // which is 0x4000 as a half float.
    std::memcpy(halves, values + 8, sizeof halves);
    EXPECT_EQ(halves[0], 0x4000);
    EXPECT_EQ(halves[15], 0x4000);
    EXPECT_TRUE(device->GetPropertyBlockEntries().empty());  // applied once
}
