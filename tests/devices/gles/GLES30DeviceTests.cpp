// The OpenGL ES 3.0 device against the recording GL table: capabilities,
// render state, texture binding and the fixed-function values of a draw.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "devices/gles/RecordingGL.h"

namespace {

// Builds the text a recorded integer call is compared with: name, opening bracket, arguments
// joined by a comma and a space, closing bracket. Call("glEnable", {GL_BLEND}) gives
// "glEnable(3042)", and an empty list would give "name()". Arguments are integers, so expectations
// for calls that take floats, such as glClearColor, are written out as plain strings in the tests.
std::string Call(const char* name, std::initializer_list<long long> args)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    for (long long arg : args) {
        text += (first ? "" : ", ") + std::to_string(arg);
        first = false;
    }
    return text + ")";
}

// Mesa's limits as the probe reads them, with the extension list given.
void AnswerLikeMesa(RecordingGL& gl, const char* extensions)
{
    gl.SetString(GL_EXTENSIONS, extensions);
    gl.SetString(GL_RENDERER, "llvmpipe (LLVM 15.0.6, 256 bits)");
    gl.SetString(GL_VENDOR, "Mesa");
    gl.SetString(GL_VERSION, "OpenGL ES 3.0 Mesa 22.3.6");
    gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 192);
    gl.SetInteger(GL_MAX_COLOR_ATTACHMENTS, 8);
    gl.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
    gl.SetInteger(GL_MAX_TEXTURE_SIZE, 16384);
    // The extension string is held outside gl, so it would outlive one recording table. It is
    // reset here because tests in the same process probe with different lists.
    SetGLESExtensionString(nullptr);
}

// Several published limits are lower than the reported ones: 192 texture units become 32, 8 colour
// attachments become 4 and 16 vertex attributes become 11. The texture size of 16384 passes
// through unchanged.
TEST(GLES30CapsTest, PublishesMesaLimits)
{
    RecordingGL gl;
    AnswerLikeMesa(gl, "GL_EXT_color_buffer_float GL_EXT_texture_compression_s3tc");
    ConsoleCapture console;
    GraphicsCaps& caps = GetGraphicsCaps();
    InitCapsGLES30Device(caps);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxTexImageUnits, 32);
    EXPECT_EQ(caps.maxTexCoords, 32);
    EXPECT_EQ(caps.maxTexUnits, 32);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_EQ(caps.maxTextureSize, 16384);
    EXPECT_EQ(caps.halfFloatType, static_cast<uint32_t>(GL_HALF_FLOAT));
    EXPECT_TRUE(caps.supportsTextureFormat[10] && caps.supportsTextureFormat[11] && caps.supportsTextureFormat[12]);
    EXPECT_FALSE(caps.supportsTextureFormat[30]);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    EXPECT_FALSE(caps.hasShadowCollectorPass);
    EXPECT_FALSE(caps.hasNonFullscreenClear);
    EXPECT_TRUE(caps.useUniformBuffers);
    // Compares addresses, not contents: after the probe the current entry point table has to be
    // the ES 3.0 one itself.
    EXPECT_EQ(CurrentGlesEntryPoints, &GlesEntryPoints30());
}

// Covers both ends of the range and a value inside it: 48 is cut to 32, 0 is raised to 1 so that
// there is at least one unit, and 8 is kept.
TEST(GLES30CapsTest, TextureUnitsAreClampedToOneTo32)
{
    for (auto [reported, published] : {std::pair{48, 32}, std::pair{0, 1}, std::pair{8, 8}}) {
        RecordingGL gl;
        AnswerLikeMesa(gl, "");
        // Has to follow AnswerLikeMesa, which sets 192 for the same query, and come before the
        // probe that reads it.
        gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, reported);
        ConsoleCapture console;
        InitCapsGLES30Device(GetGraphicsCaps());
        EXPECT_EQ(GetGraphicsCaps().maxTexUnits, published) << reported;
    }
}

TEST(GLES30CapsTest, FloatTargetsFollowTheColourBufferExtensions)
{
    struct Case {
        const char* extensions;
        // Indices into supportsRenderTextureFormat that this extension list should turn on; the
        // other indices in the first loop below must then be off.
        std::vector<int> on;
    };
    const Case cases[] = {
        {"GL_EXT_color_buffer_float", {2, 9, 11, 12, 13, 14, 15}},
        {"GL_EXT_color_buffer_half_float", {2, 13, 15}},
        {"GL_OES_depth24", {}},
    };
    for (const Case& c : cases) {
        RecordingGL gl;
        AnswerLikeMesa(gl, c.extensions);
        ConsoleCapture console;
        // GetGraphicsCaps returns one shared object, so flags set for the previous extension list
        // could still be on. Without the reset, the last case, which expects none of these
        // formats, could fail because of the first two.
        GetGraphicsCaps() = GraphicsCaps();
        InitCapsGLES30Device(GetGraphicsCaps());
        for (int format : {2, 9, 11, 12, 13, 14, 15}) {
            // An index found in the case's list must be supported and one that is absent must not
            // be, so the loop checks both directions. For the half float list, 13 must be on and
            // 14 off.
            const bool expected = std::find(c.on.begin(), c.on.end(), format) != c.on.end();
            EXPECT_EQ(GetGraphicsCaps().supportsRenderTextureFormat[format], expected)
                << c.extensions << " format " << format;
        }
        // These formats do not depend on the extension list: they are expected with all three
        // lists, just as format 10 below is refused with all three.
        for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
            EXPECT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[format]) << format;
        EXPECT_FALSE(GetGraphicsCaps().supportsRenderTextureFormat[10]);
    }
}

// A device over the recording table with Mesa's capabilities; the calls of
// construction are dropped.
class GLES30DeviceTest : public ::testing::Test {
protected:
    // The order matters: the answers must be in place before the probe, and the probe must have
    // filled the capabilities before the device is constructed. Clearing the record comes last, so
    // that a test sees just the calls it causes itself.
    void SetUp() override
    {
        AnswerLikeMesa(gl, "GL_EXT_texture_filter_anisotropic");
        // This limit shows up again in SamplerParametersLiveOnTheTexture, where a request for 16
        // is sent to GL as 8.
        gl.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 8);
        InitCapsGLES30Device(GetGraphicsCaps());
        device = std::make_unique<GfxDeviceGLES30>();
        gl.Calls().clear();
    }

    // Returns a reference to the live record, so tests can clear it between steps and look at one
    // step in isolation.
    std::vector<std::string>& Calls() { return gl.Calls(); }

    // Members are destroyed in reverse order of declaration, so the device goes first, while the
    // recording table and the console capture still exist. Keep the device declared last.
    RecordingGL gl;
    ConsoleCapture console;
    std::unique_ptr<GfxDeviceGLES30> device;
};

// The device was created in SetUp. Its message can still be read here because the console capture
// is a fixture member and so was already running at that point.
TEST_F(GLES30DeviceTest, CreationAnnouncesTheDeviceAndResetsTheCaches)
{
    EXPECT_NE(ConsoleCapture::Text().find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos);
    EXPECT_EQ(device->GetRenderer(), GfxRenderer::OpenGLES30);
    // Pins the numeric value as well as the name, so renumbering the enumeration makes this test
    // fail.
    EXPECT_EQ(static_cast<int>(device->GetRenderer()), 11);
    EXPECT_TRUE(device->IsThreadable());
    EXPECT_TRUE(device->UsesOpenGLTextureCoords());
    EXPECT_FALSE(device->UsesHalfTexelOffset());
    EXPECT_FALSE(device->IsScissorEnabled());
}

// Two equal descriptions must yield the same pointer. Setting that object again with the same
// reference value, 0.5, then sends nothing at all, whereas the first call sends one blend function
// and one enable.
TEST_F(GLES30DeviceTest, TheSameBlendObjectAndReferenceIssueNothing)
{
    BlendSetup alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* state = device->CreateBlendState(alpha);
    EXPECT_EQ(state, device->CreateBlendState(alpha));
    device->SetBlendState(state, 0.5f);
    EXPECT_EQ(gl.CallsTo("glBlendFuncSeparate").size(), 1u);
    EXPECT_EQ(gl.CallsTo("glEnable"), std::vector<std::string>{Call("glEnable", {GL_BLEND})});
    Calls().clear();
    device->SetBlendState(state, 0.5f);
    EXPECT_TRUE(Calls().empty());
}

// After InvalidateState the device may not assume that blending is off, so an opaque state has to
// send glDisable explicitly. The blend factors have no effect while blending is disabled, so they
// are not sent.
TEST_F(GLES30DeviceTest, OpaqueBlendAfterInvalidateDisablesBlending)
{
    device->InvalidateState();
    // Drops whatever InvalidateState itself sent, leaving the calls of the blend state alone to be
    // checked.
    Calls().clear();
    device->SetBlendState(device->CreateBlendState(BlendSetup{}), 0.0f);
    EXPECT_EQ(gl.CallsTo("glDisable"), std::vector<std::string>{Call("glDisable", {GL_BLEND})});
    EXPECT_TRUE(gl.CallsTo("glBlendFuncSeparate").empty());
}

// Operation codes 5 and 20 both fall back to GL_FUNC_ADD, for colour and for alpha.
TEST_F(GLES30DeviceTest, ExtendedBlendOperationsBlendWithAddAndWarnOnce)
{
    BlendSetup logical;
    logical.srcBlend = kBlendSrcAlpha;
    logical.blendOp = 5;
    logical.blendOpAlpha = 20;
    device->SetBlendState(device->CreateBlendState(logical), 0.0f);
    EXPECT_EQ(gl.CallsTo("glBlendEquationSeparate"),
              std::vector<std::string>{Call("glBlendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD})});
    // Another unsupported code makes a different description, so this is a new state and not a
    // repeat of the first. The warning count must stay at one even so.
    logical.blendOp = 12;
    device->SetBlendState(device->CreateBlendState(logical), 0.0f);
    EXPECT_EQ(ConsoleCapture::Count("are not supported by OpenGL ES 3.0"), 1u);
}

// For the scissor, "on change" refers to switching GL_SCISSOR_TEST: two identical requests give
// one glEnable, and two disables give one glDisable. The rectangle itself is not filtered, as
// glScissor is expected twice.
TEST_F(GLES30DeviceTest, ViewportIsAlwaysSentScissorOnlyOnChange)
{
    device->SetViewport(0, 0, 64, 64);
    device->SetViewport(0, 0, 64, 64);
    EXPECT_EQ(gl.CallsTo("glViewport").size(), 2u);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 64);
    device->SetScissorRect(1, 2, 3, 4);
    device->SetScissorRect(1, 2, 3, 4);
    device->DisableScissor();
    device->DisableScissor();
    EXPECT_EQ(gl.CallsTo("glEnable"), std::vector<std::string>{Call("glEnable", {GL_SCISSOR_TEST})});
    EXPECT_EQ(gl.CallsTo("glDisable"), std::vector<std::string>{Call("glDisable", {GL_SCISSOR_TEST})});
    EXPECT_EQ(gl.CallsTo("glScissor").size(), 2u);
}

// Setting null sends nothing, and it must not make the following request look like a repeat
// although the reference value 5 is the same. The first real state therefore sends the enable,
// both faces and the write mask, in exactly this order.
TEST_F(GLES30DeviceTest, StencilAfterNullIssuesTheFullSetUp)
{
    StencilSetup desc;
    desc.stencilEnable = 1;
    desc.stencilFuncFront = kFuncEqual;
    desc.stencilPassOpFront = kStencilOpReplace;
    desc.stencilFuncBack = kFuncDisabled;
    const DeviceStencilState* state = device->CreateStencilState(desc);
    device->SetStencilState(nullptr, 5);
    EXPECT_TRUE(Calls().empty());
    device->SetStencilState(state, 5);
    const std::vector<std::string> expected = {
        Call("glEnable", {GL_STENCIL_TEST}),
        Call("glStencilFuncSeparate", {GL_FRONT, GL_EQUAL, 5, 255}),
        Call("glStencilOpSeparate", {GL_FRONT, GL_KEEP, GL_KEEP, GL_REPLACE}),
        // Compare code 0 behaves as always: the back faces pass.
        Call("glStencilFuncSeparate", {GL_BACK, GL_ALWAYS, 5, 255}),
        Call("glStencilOpSeparate", {GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP}),
        Call("glStencilMask", {255}),
    };
    EXPECT_EQ(Calls(), expected);
    Calls().clear();
    // With the same object and the same reference value, nothing is left to send.
    device->SetStencilState(state, 5);
    EXPECT_TRUE(Calls().empty());
}

// Follows three transitions. Switching from no test to less-or-equal sends the enable, the
// function and the write mask. Going on to less changes the function alone, since the test is
// already on and the mask is the same. The disabled code turns the test off and the mask to 0, and
// no glDepthFunc is sent because no comparison is needed.
TEST_F(GLES30DeviceTest, DepthStateTogglesTheTestOnlyAcrossCodeZero)
{
    device->SetDepthState(device->CreateDepthState(DepthSetup{1, kFuncLEqual}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{Call("glEnable", {GL_DEPTH_TEST}),
                                                 Call("glDepthFunc", {GL_LEQUAL}), Call("glDepthMask", {1})}));
    Calls().clear();
    device->SetDepthState(device->CreateDepthState(DepthSetup{1, kFuncLess}));
    EXPECT_EQ(Calls(), std::vector<std::string>{Call("glDepthFunc", {GL_LESS})});
    Calls().clear();
    device->SetDepthState(device->CreateDepthState(DepthSetup{0, kFuncDisabled}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{Call("glDisable", {GL_DEPTH_TEST}), Call("glDepthMask", {0})}));
}

// The depth bias of 2 arrives as the second argument of glPolygonOffset, the constant units, while
// the first, the slope factor, stays 0.
TEST_F(GLES30DeviceTest, DepthBiasUsesPolygonOffset)
{
    RasterSetup biased;
    biased.cullMode = kCullOff;
    biased.depthBias = 2;
    device->SetRasterState(device->CreateRasterState(biased));
    EXPECT_EQ(Calls(), (std::vector<std::string>{Call("glDisable", {GL_CULL_FACE}), "glPolygonOffset(0, 2)",
                                                 Call("glEnable", {GL_POLYGON_OFFSET_FILL})}));
    Calls().clear();
    // Both values are zero again, so the offset is reset and its enable is switched off. Culling
    // is off in both states, which is why glDisable(GL_CULL_FACE) does not appear a second time.
    device->SetRasterState(device->CreateRasterState(RasterSetup{kCullOff, 0, 0.0f}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"glPolygonOffset(0, 0)", Call("glDisable", {GL_POLYGON_OFFSET_FILL})}));
}

// Repeating the user mode sends no second glFrontFace. The winding depends on two flags together:
// user mode alone gives counter-clockwise, and adding the normalization flag flips it to
// clockwise, so a change of either flag has to be able to trigger a new call.
TEST_F(GLES30DeviceTest, WindingIsAppliedOnceAndMirroredUserGivesClockwise)
{
    device->SetUserBackfaceMode(true);
    device->SetUserBackfaceMode(true);
    EXPECT_EQ(gl.CallsTo("glFrontFace"), std::vector<std::string>{Call("glFrontFace", {GL_CCW})});
    device->SetNormalizationBackface(0, true);
    EXPECT_EQ(gl.CallsTo("glFrontFace").back(), Call("glFrontFace", {GL_CW}));
}

// glClear obeys the colour mask, so with a mask of 0 the clear would leave the colour buffer
// untouched; the device opens the mask first.
TEST_F(GLES30DeviceTest, ColourClearRestoresTheMaskAndTheNextBlendReissuesIt)
{
    BlendSetup noColour;
    noColour.renderTargetWriteMask = 0;
    const DeviceBlendState* state = device->CreateBlendState(noColour);
    device->SetBlendState(state, 0.0f);
    EXPECT_EQ(gl.CallsTo("glColorMask"), std::vector<std::string>{"glColorMask(0, 0, 0, 0)"});
    Calls().clear();
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->Clear(kClearColor, color, 1.0f, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"glColorMask(1, 1, 1, 1)", "glClearColor(0.25, 0.5, 0.75, 1)",
                                                 Call("glClear", {GL_COLOR_BUFFER_BIT})}));
    Calls().clear();
    // The blend object and reference are the same as before, yet the mask must be sent again
    // because the clear left it fully open. If this request were skipped as a repeat, later draws
    // would write colour that the state forbids.
    device->SetBlendState(state, 0.0f);
    EXPECT_EQ(gl.CallsTo("glColorMask"), std::vector<std::string>{"glColorMask(0, 0, 0, 0)"});
}

// glClear obeys the depth and stencil write masks too, so both are opened before it:
// glDepthMask(1) and glStencilMask(255). Both tests are left switched off. The colour passed in is
// ignored, as the flags do not ask for a colour clear.
TEST_F(GLES30DeviceTest, DepthAndStencilClearResetTheirCaches)
{
    const DeviceStencilState* stencil = device->CreateStencilState(StencilSetup{});
    device->SetStencilState(stencil, 1);
    Calls().clear();
    const float color[4] = {};
    device->Clear(kClearDepth | kClearStencil, color, 1.0f, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("glDepthFunc", {GL_NEVER}), Call("glDisable", {GL_DEPTH_TEST}),
                           Call("glDepthMask", {1}), "glClearDepthf(1)", Call("glDisable", {GL_STENCIL_TEST}),
                           Call("glStencilMask", {255}), Call("glClearStencil", {3}),
                           Call("glClear", {GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT})}));
    Calls().clear();
    // Same object and same reference as before the clear. It must be sent again, since the clear
    // turned the stencil test off behind that state.
    device->SetStencilState(stencil, 1);
    EXPECT_FALSE(gl.CallsTo("glStencilFuncSeparate").empty());
}

// Code running between the begin and end calls may change GL state without the device noticing, so
// nothing remembered from before can be relied on afterwards. Three requests made earlier are
// repeated unchanged and each has to reach GL.
TEST_F(GLES30DeviceTest, EndPluginRenderingMakesRequestsReachGLAgain)
{
    const DeviceBlendState* blend = device->CreateBlendState(BlendSetup{});
    const DeviceRasterState* raster = device->CreateRasterState(RasterSetup{});
    device->SetBlendState(blend, 0.0f);
    device->SetRasterState(raster);
    device->SetScissorRect(0, 0, 1, 1);
    device->BeginPluginRendering();
    device->EndPluginRendering();
    // Cleared after EndPluginRendering, so calls made by the device itself while resetting do not
    // count as the reissued requests.
    Calls().clear();
    device->SetBlendState(blend, 0.0f);
    device->SetRasterState(raster);
    device->SetScissorRect(0, 0, 1, 1);
    EXPECT_FALSE(gl.CallsTo("glColorMask").empty());
    EXPECT_FALSE(gl.CallsTo("glCullFace").empty());
    // Looks at the last glEnable because the raster state may have enabled something as well; the
    // scissor was requested last.
    EXPECT_EQ(gl.CallsTo("glEnable").back(), Call("glEnable", {GL_SCISSOR_TEST}));
}

// Registering the pair as back buffer while it is already bound must not bind framebuffer 9 a
// second time, and neither must selecting it through SetRenderTargets. The render target counter
// has to stay at 0 as well, since nothing changed.
TEST_F(GLES30DeviceTest, TheBackBufferPairWhileCurrentIssuesNothing)
{
    GLESSurfaceParams params;
    params.renderbufferName = 5;
    params.width = params.height = 64;
    params.highPrecision = true;
    params.isBackBuffer = true;
    RenderSurfaceHandle color = device->CreateColorSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
    // The same parameters are reused for the depth surface, with just the renderbuffer name
    // changed, so size and back buffer flag match the colour surface.
    params.renderbufferName = 6;
    RenderSurfaceHandle depth = device->CreateDepthSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
    device->SetRenderSurfaceGLES(GLESDeviceLayer{}, color, depth, 9);
    device->SetBackBufferGLES(GLESDeviceLayer{}, color, depth);
    EXPECT_EQ(gl.CallsTo("glBindFramebuffer"), std::vector<std::string>{Call("glBindFramebuffer", {GL_FRAMEBUFFER, 9})});
    Calls().clear();
    RenderSurfaceHandle colors[1] = {device->GetBackBufferColorSurface()};
    device->SetRenderTargets(1, colors, device->GetBackBufferDepthSurface(), 0, -1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 0);
    device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, color);
    device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, depth);
    // Once both surfaces are destroyed, the device may no longer hand out a default framebuffer
    // that was built on them.
    EXPECT_EQ(device->GetDefaultFramebuffer(), nullptr);
}

// An enabled scissor would confine glClear to its 8 by 8 rectangle, so it is switched off for the
// clear and on again afterwards. The viewport set by the caller, 1, 2, 30, 40, is also put back.
// No glScissor is expected, because switching the test off does not lose the rectangle in GL.
TEST_F(GLES30DeviceTest, BeginFrameClearsEverythingAndPutsTheScissorBack)
{
    device->SetViewport(1, 2, 30, 40);
    device->SetScissorRect(0, 0, 8, 8);
    Calls().clear();
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    const std::vector<std::string> expected = {
        Call("glDisable", {GL_SCISSOR_TEST}),
        Call("glViewport", {0, 0, 4096, 4096}),
        "glClearColor(0, 0, 0, 1)",
        Call("glClearStencil", {0}),
        "glClearDepthf(1)",
        Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}),
        Call("glViewport", {1, 2, 30, 40}),
        Call("glEnable", {GL_SCISSOR_TEST}),
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(device->IsScissorEnabled());
    Calls().clear();
    device->EndFrame();
    EXPECT_EQ(gl.CallsTo("glInvalidateFramebuffer").size(), 1u);
    EXPECT_FALSE(device->IsInsideFrame());
}

// ---- Textures ----

class GLES30TextureTest : public GLES30DeviceTest {
protected:
    TextureID MakeTexture(GLuint name)
    {
        // Enters the id and GL name straight into the shared map without going through the device.
        // No glGenTextures is recorded, and the test knows which name to expect in a bind. Room
        // for one entry is made before the insert.
        const TextureID id = CreateTextureID();
        GetNativeTextureMap().GrowForInsert(1);
        GetNativeTextureMap().Insert(id, name);
        return id;
    }
};

// A repeated bind of the same texture to the same unit is dropped. This is tried on unit 0, inside
// the one active stage, and on unit 3, beyond it.
TEST_F(GLES30TextureTest, BindsSkipWhatTheUnitHolds)
{
    const TextureID tex = MakeTexture(7);
    TexEnvDescription stage;
    TextureCombinersHandle handle = device->CreateTextureCombiners(1, &stage, nullptr, false, false);
    TexEnvData record = {};
    // The shift binds tighter than the or, so the value is 2 | 256 = 258.
    record.flags = 2 | 1 << 8;
    float colors[1][4] = {};
    device->SetTextureCombinersThreadable(handle, &record, colors);  // one active stage
    Calls().clear();
    device->SetTexture(2, 0, 0, tex, 2, INFINITY);
    device->SetTexture(2, 0, 0, tex, 2, INFINITY);
    EXPECT_EQ(gl.CallsTo("glBindTexture"), std::vector<std::string>{Call("glBindTexture", {GL_TEXTURE_2D, 7})});
    Calls().clear();
    // Using unit 3 raises the stage count to 4, the highest unit plus one. The texture is already
    // on unit 0, but each unit has its own binding, so one unit switch and one bind are still
    // needed; the repeat below adds nothing.
    device->SetTexture(2, 3, 3, tex, 2, INFINITY);
    EXPECT_EQ(device->GetTextureStageCount(), 4);
    device->SetTexture(2, 3, 3, tex, 2, INFINITY);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Call("glActiveTexture", {GL_TEXTURE3}),
                                                 Call("glBindTexture", {GL_TEXTURE_2D, 7})}));
    device->DeleteTextureCombiners(handle);
}

// Three requests that must leave GL alone: binding an id the native map does not hold, binding a
// known texture with dimension code 1, and deleting an unknown id.
TEST_F(GLES30TextureTest, UnknownIdsAndAnyDimensionAreSkipped)
{
    device->SetTexture(2, 0, 0, 123456, 2, 0.0f);
    device->SetTexture(2, 0, 0, MakeTexture(5), 1, 0.0f);
    device->DeleteTexture(123456);
    EXPECT_TRUE(Calls().empty());
}

// An infinite bias means "leave it as it is". The 0.5 belongs to the unit and not to the texture:
// it survives both the deletion of a texture that was never bound and the binding of a different
// texture to unit 1.
TEST_F(GLES30TextureTest, MipBiasOfInfinityKeepsTheStoredBias)
{
    const TextureID tex = MakeTexture(9);
    device->SetTexture(2, 1, 1, tex, 2, 0.5f);
    device->DeleteTexture(MakeTexture(10));  // unrelated
    device->SetTexture(2, 1, 1, MakeTexture(11), 2, INFINITY);
    EXPECT_EQ(device->GetState().textureUnits[1].mipBias, 0.5f);
}

TEST_F(GLES30TextureTest, SamplerParametersLiveOnTheTexture)
{
    struct Case {
        int filter;
        bool mips;
        GLint mag;
        GLint min;
    };
    // Code 2 filters linearly within and between mip levels, code 1 linearly within the nearest
    // level, and code 0 takes the nearest texel of the nearest level. Without mips the minifying
    // filter must be one that ignores mip levels, because a mipmapping filter needs a complete
    // chain to sample from.
    const Case cases[] = {
        {2, false, GL_LINEAR, GL_LINEAR},
        {2, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {1, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {0, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {0, false, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases) {
        // This id has no GL name yet, unlike those from MakeTexture, so SetTextureParams has to
        // generate one before it can set anything.
        const TextureID tex = CreateTextureID();
        Calls().clear();
        // Anisotropy 16 exceeds the limit of 8 reported in SetUp, so 8 is what must arrive.
        device->SetTextureParams(tex, 2, c.filter, 1, 16, c.mips, 0);
        ASSERT_EQ(gl.CallsTo("glGenTextures").size(), 1u);
        EXPECT_NE(device->GetNativeTexturePointer(tex), 0);
        const std::vector<std::string> expected = {
            Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8}),
            Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
            Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}),
            Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.mag}),
            Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.min}),
        };
        EXPECT_EQ(gl.CallsTo("glTexParameteri"), expected) << c.filter << " " << c.mips;
    }
}

namespace GLES30DeviceTests {

// The GL texture each call named `name` reached, from the recorded unit
// switches and binds before it (units start out empty, unit 0 active).
std::vector<long long> TexturesReachedBy(const std::vector<std::string>& calls, const std::string& name)
{
    // Reading a unit that was never bound inserts 0, which is GL's own meaning of "no texture".
    // One slot per unit is enough, because the target is not tracked and the caller binds 2D
    // textures alone.
    std::map<long long, long long> boundOnUnit;
    long long active = 0;
    std::vector<long long> reached;
    for (const std::string& call : calls) {
        // Splits a recorded line at its bracket: "glBindTexture(3553, 31)" becomes the callee and
        // "3553, 31)". For a bind, the text after the comma is " 31)"; stoll skips the space and
        // stops at the bracket, giving 31. For glActiveTexture, 33986 minus GL_TEXTURE0 (33984)
        // gives unit 2.
        const std::string callee = call.substr(0, call.find('('));
        const std::string args = call.substr(callee.size() + 1);
        if (callee == "glActiveTexture")
            active = std::stoll(args) - GL_TEXTURE0;
        else if (callee == "glBindTexture")
            boundOnUnit[active] = std::stoll(args.substr(args.find(',') + 1));
        else if (callee == name)
            reached.push_back(boundOnUnit[active]);
    }
    return reached;
}

}  // namespace GLES30DeviceTests

// Setting a texture's sampler state or uploading its pixels when unit 0
// already holds it but another unit was bound last: the calls still reach
// that texture, not the one on the other unit.
TEST_F(GLES30TextureTest, ParametersAndUploadsReachTheirTextureWhileAnotherUnitIsActive)
{
    // 64 zero bytes, a 4 by 4 image at 4 bytes per pixel. The contents do not matter, since the
    // test looks at which texture the call reaches.
    const uint8_t pixels[4 * 4 * 4] = {};
    struct Case {
        const char* what;
        const char* call;
        // A plain function pointer, which lambdas without captures convert to. That is why the
        // texture and the pixels are passed in as arguments.
        void (*run)(GfxDeviceGLES30& device, TextureID tex, const uint8_t* pixels);
    };
    const Case cases[] = {
        {"sampler state", "glTexParameteri",
         [](GfxDeviceGLES30& device, TextureID tex, const uint8_t*) {
             device.SetTextureParams(tex, 2, 1, 1, 1, false, 0);
         }},
        {"upload", "glTexImage2D",
         [](GfxDeviceGLES30& device, TextureID tex, const uint8_t* data) {
             device.UploadTexture2D(tex, 2, data, 4 * 4 * 4, 4, 4, 4, 1, 0, 0, 0, 0);
         }},
    };
    // Incremented twice per case, giving 31 and 32, then 33 and 34. After both increments name - 1
    // is the shadow map and name is the grass texture. Fresh names keep the second case from
    // finding its textures already bound.
    GLuint name = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextureID shadowMap = MakeTexture(++name);
        const TextureID grass = MakeTexture(++name);
        // The shadow map goes on unit 0 and the grass on unit 2, in that order, so unit 2 is left
        // active. A parameter or upload call sent without switching units or rebinding would then
        // hit the grass.
        device->SetTexture(2, 0, 0, shadowMap, 2, INFINITY);
        device->SetTexture(2, 2, 2, grass, 2, INFINITY);
        Calls().clear();
        c.run(*device, shadowMap, pixels);
        // Replayed from the state the binds above left: unit 2 active.
        std::vector<std::string> replay = {Call("glBindTexture", {GL_TEXTURE_2D, name - 1}),
                                           Call("glActiveTexture", {GL_TEXTURE2}),
                                           Call("glBindTexture", {GL_TEXTURE_2D, name})};
        replay.insert(replay.end(), Calls().begin(), Calls().end());
        const std::vector<long long> reached = GLES30DeviceTests::TexturesReachedBy(replay, c.call);
        // Needed because of the comparison below: if the call was never made, an empty list would
        // equal the empty expected vector and the test would pass without checking anything.
        ASSERT_FALSE(reached.empty());
        EXPECT_EQ(reached, std::vector<long long>(reached.size(), name - 1));
    }
}

// Deleting a texture in GL also unbinds it, so the units that held it, 0 and 2, must both go back
// to -1 and the id must lose its GL name.
TEST_F(GLES30TextureTest, DeletingResetsEveryUnitThatHeldTheTexture)
{
    const TextureID tex = MakeTexture(21);
    device->SetTexture(2, 0, 0, tex, 2, 0.0f);
    device->SetTexture(2, 2, 2, tex, 2, 0.0f);
    device->DeleteTexture(tex);
    EXPECT_EQ(gl.CallsTo("glDeleteTextures").size(), 1u);
    EXPECT_EQ(device->GetNativeTexturePointer(tex), 0);
    EXPECT_EQ(device->GetState().textureUnits[0].boundTexture, -1);
    EXPECT_EQ(device->GetState().textureUnits[2].boundTexture, -1);
    Calls().clear();
    // GL may hand out a deleted name again. If a unit still remembered 21, the bind of this new
    // texture would be taken for a repeat and skipped, leaving the unit empty in GL; hence two
    // binds are expected.
    const TextureID other = MakeTexture(21);  // the name comes back
    device->SetTexture(2, 0, 0, other, 2, 0.0f);
    device->SetTexture(2, 2, 2, other, 2, 0.0f);
    EXPECT_EQ(gl.CallsTo("glBindTexture").size(), 2u);
}

// ---- Fixed-function values ----

Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    // The check is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value. After a failed lookup the test is marked as failed but still runs on.
    int index = 0;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return device.GetBuiltinParamValues().GetVector(index);
}

// The given value is limited to the range 0 to 1 and stored times 128: 2 gives 128, -1 gives 0 and
// 0.5 gives 64.
TEST_F(GLES30DeviceTest, MaterialShininessIsClampedAndScaled)
{
    const float c[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (auto [given, stored] : {std::pair{2.0f, 128.0f}, std::pair{-1.0f, 0.0f}, std::pair{0.5f, 64.0f}}) {
        device->SetMaterial(c, c, c, c, given);
        EXPECT_EQ(device->GetShininess(), stored) << given;
    }
}

// Asking for 7 lights leaves a count of 4. Going down to 2 must also wipe the shader values of the
// lights that drop out: light 1 keeps its white colour, light 2 turns black, and the position of
// light 3 has 1 in z.
TEST_F(GLES30DeviceTest, DisableLightsClampsToFourAndClearsTheRest)
{
    device->DisableLights(7);
    EXPECT_EQ(device->GetState().lightCount, 4);
    GfxVertexLight light;
    light.color = Vector4f(1, 1, 1, 1);
    for (int i = 0; i < 4; ++i)
        device->SetLight(i, light);
    device->DisableLights(2);
    EXPECT_EQ(device->GetState().lightCount, 2);
    const BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    EXPECT_EQ(builtins.GetVector(kShaderVecLightColor0 + 1).x, 1.0f);
    EXPECT_EQ(builtins.GetVector(kShaderVecLightColor0 + 2).x, 0.0f);
    EXPECT_EQ(builtins.GetVector(kShaderVecLightPosition0 + 3).z, 1.0f);
}

// With density 1, x is 1 / sqrt(ln 2) = 1.2011224 and y is 1 / ln 2 = 1.442695, whatever the mode.
// In mode 1, z is -1 / (end - start) and w is end / (end - start), so 0 to 4 gives -0.25 and 1.
// Equal start and end would divide by zero and give 0 for both, as mode 2 does.
TEST_F(GLES30DeviceTest, FogParametersOfADraw)
{
    struct Case {
        int mode;
        float start;
        float end;
        Vector4f expected;
    };
    const Case cases[] = {
        {1, 10.0f, 10.0f, Vector4f(1.2011224f, 1.442695f, 0.0f, 0.0f)},
        {1, 0.0f, 4.0f, Vector4f(1.2011224f, 1.442695f, -0.25f, 1.0f)},
        {2, 0.0f, 4.0f, Vector4f(1.2011224f, 1.442695f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = 1.0f;
        device->EnableFog(fog);
        // The fog values are read after this call, which prepares the shader parameters for a
        // draw.
        device->BeforeDrawCall(false);
        const Vector4f params = BuiltinVector(*device, "_glesFogParams");
        EXPECT_FLOAT_EQ(params.x, c.expected.x);
        EXPECT_FLOAT_EQ(params.y, c.expected.y);
        EXPECT_FLOAT_EQ(params.z, c.expected.z) << c.mode << " " << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(params.w, c.expected.w);
    }
}

// Read by columns, as GL does, this matrix sets w to the incoming z, so it needs a perspective
// divide. The mark is set for dimension code 2 and not for 4. The third call passes the same
// matrix with the identity flag set, and the flag wins over the matrix contents.
TEST_F(GLES30DeviceTest, TextureTransformMarksProjectionOnly2DNonIdentity)
{
    float projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    device->SetTextureTransform(0, 2, 0, false, projective);
    EXPECT_TRUE(device->GetState().textureUnits[0].projected);
    device->SetTextureTransform(1, 4, 0, false, projective);
    EXPECT_FALSE(device->GetState().textureUnits[1].projected);
    device->SetTextureTransform(2, 2, 0, true, projective);
    EXPECT_FALSE(device->GetState().textureUnits[2].projected);
}

// Eye-linear coordinates are computed from the vertex position, so a draw must supply positions,
// but normals are not needed. Generation counts even though the texture matrix is the identity.
TEST_F(GLES30DeviceTest, EyeLinearGenerationNeedsPositionsOnly)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTextureTransform(0, 2, kTexGenEyeLinear, true, identity);
    EXPECT_TRUE(device->IsPositionRequiredForAnyTexGen());
    EXPECT_FALSE(device->IsNormalRequiredForAnyTexGen());
}

// Seven stages are accepted and eight refused; a negative count is refused too. Refusal shows as
// an invalid handle, so callers have to test IsValid. Deleting also makes the caller's own handle
// invalid.
TEST_F(GLES30DeviceTest, CombinersNeedRoomForThreeMoreAttributes)
{
    TexEnvDescription stages[8];
    TextureCombinersHandle fits = device->CreateTextureCombiners(7, stages, nullptr, false, false);
    EXPECT_TRUE(fits.IsValid());
    EXPECT_FALSE(device->CreateTextureCombiners(8, stages, nullptr, false, false).IsValid());
    EXPECT_FALSE(device->CreateTextureCombiners(-1, stages, nullptr, false, false).IsValid());
    device->DeleteTextureCombiners(fits);
    EXPECT_FALSE(fits.IsValid());
}

// Each stage's constant colour has to reach the vector of the same number, components 0 to 3
// landing in x, y, z and w. Stage 1 sets just its last component, so a mix-up between stages would
// show as 1 instead of 0.5 in w.
TEST_F(GLES30DeviceTest, AFixedFunctionDrawReadsTheStagesConstantColours)
{
    TexEnvDescription stages[2];
    stages[0].constantColor.components[0].value = 0.25f;
    stages[0].constantColor.components[1].value = 0.5f;
    stages[0].constantColor.components[2].value = 0.75f;
    stages[0].constantColor.components[3].value = 1.0f;
    stages[1].constantColor.components[3].value = 0.5f;
    TextureCombinersHandle handle = device->CreateTextureCombiners(2, stages, nullptr, false, false);
    device->SetTextureCombiners(handle, nullptr);
    // Selecting the combiners comes first and the draw preparation second; the vectors are looked
    // up after both.
    device->BeforeDrawCall(false);
    const Vector4f first = BuiltinVector(*device, "_glesTextureEnvColor0");
    EXPECT_FLOAT_EQ(first.x, 0.25f);
    EXPECT_FLOAT_EQ(first.y, 0.5f);
    EXPECT_FLOAT_EQ(first.z, 0.75f);
    EXPECT_FLOAT_EQ(first.w, 1.0f);
    EXPECT_FLOAT_EQ(BuiltinVector(*device, "_glesTextureEnvColor1").w, 0.5f);
    device->DeleteTextureCombiners(handle);
}

}  // namespace
