// orvane-test: own-program
// The OpenGL ES 2.0 device: capabilities on Mesa's OpenGL ES 2.0 context and
// on a recording table with a made-up driver, extension entry points found
// through a made-up resolver, creation and context loss.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "ConsoleCapture.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles20/EntryPointsGLES20.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"
#include "Runtime/devices/gles20/TextureUploadGLES20.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/textures/TextureFormat.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

// A driver that has exactly the functions named in Present(): each answers
// with an address of its own.
class FakeResolver {
public:
    explicit FakeResolver(std::set<std::string> names)
    {
        Present() = std::move(names);
        m_Previous = SetGLProcAddressResolver(&Resolve);
    }
    ~FakeResolver() { SetGLProcAddressResolver(m_Previous); }

    static std::set<std::string>& Present()
    {
        static std::set<std::string> names;
        return names;
    }
    static void* AddressOf(const std::string& name)
    {
        auto found = Present().find(name);
        return found != Present().end() ? const_cast<std::string*>(&*found) : nullptr;
    }

private:
    static void* Resolve(const char* name) { return AddressOf(name); }
    GLProcAddressResolver m_Previous = nullptr;
};

// A made-up driver on the recording table: its extension list, its
// functions and its limits; the capabilities start from their defaults.
class FakeDriver {
public:
    FakeDriver(const char* extensions, std::set<std::string> functions) : resolver(std::move(functions))
    {
        GetGraphicsCaps() = GraphicsCaps();
        SetGLESExtensionString(extensions);
        gl.SetString(GL_EXTENSIONS, extensions);
        gl.SetString(GL_VERSION, "OpenGL ES 2.0 Fake");
        gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
        gl.SetFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    }
    ~FakeDriver()
    {
        SetGLESExtensionString(nullptr);
        GetGraphicsCaps() = GraphicsCaps();
        ResetDeviceIdentityOverride();
    }

    ConsoleCapture console;
    RecordingGL gl;
    FakeResolver resolver;
};

template <typename Function>
void* Address(Function entry)
{
    return reinterpret_cast<void*>(entry);
}

}  // namespace

TEST(GLES20EntryPointsTest, SuffixedNamesFillTheEntries)
{
    FakeDriver driver("", {"glMapBufferRangeEXT", "glGenQueriesEXT", "glDiscardFramebufferEXT",
                           "glDrawBuffersNVNV", "glGetProgramBinary", "glUnmapBufferOES"});
    LoadGLES20ExtensionEntryPoints();
    const GlesEntryPointTable& table = GlesEntryPoints20();
    const GLES20ExtensionEntryPoints& extra = GlesExtensionEntryPoints20();
    EXPECT_EQ(CurrentGlesEntryPoints, &table);
    EXPECT_EQ(Address(table.mapBufferRange), FakeResolver::AddressOf("glMapBufferRangeEXT"));
    EXPECT_EQ(Address(table.genQueries), FakeResolver::AddressOf("glGenQueriesEXT"));
    EXPECT_EQ(Address(table.unmapBuffer), FakeResolver::AddressOf("glUnmapBufferOES"));
    EXPECT_EQ(Address(table.flushMappedBufferRange), nullptr);
    // Program binaries are taken under their OES names only.
    EXPECT_EQ(Address(table.getProgramBinary), nullptr);
    // Suffixes go after the already suffixed names.
    EXPECT_EQ(Address(extra.discardFramebuffer), FakeResolver::AddressOf("glDiscardFramebufferEXT"));
    EXPECT_EQ(Address(extra.drawBuffers), FakeResolver::AddressOf("glDrawBuffersNVNV"));
    EXPECT_EQ(Address(extra.mapBuffer), nullptr);
    EXPECT_EQ(Address(table.bindBufferBase), nullptr);
}

TEST(GLES20EntryPointsTest, MultisampleKindsNeedTheirExtensionAndFunctions)
{
    const std::set<std::string> allFunctions = {
        "glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
        "glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT",
        "glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG"};
    struct Case {
        const char* extensions;
        std::set<std::string> functions;
        bool apple;
        bool renderToTexture;
        GLenum query;  // 1: left as it was
        const char* storage;
        const char* attach;
    };
    const Case cases[] = {
        {"GL_APPLE_framebuffer_multisample GL_EXT_multisampled_render_to_texture", allFunctions, true, true,
         GL_MAX_SAMPLES_EXT, "glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT"},
        {"GL_IMG_multisampled_render_to_texture GL_EXT_multisampled_render_to_texture", allFunctions, false, true,
         GL_MAX_SAMPLES_IMG, "glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG"},
        {"GL_APPLE_framebuffer_multisample", allFunctions, true, false, GL_MAX_SAMPLES_APPLE,
         "glRenderbufferStorageMultisampleAPPLE", nullptr},
        // Listed without its functions: nothing, and the shared storage entry
        // of the Apple kind is gone too while its flag stays.
        {"GL_IMG_multisampled_render_to_texture", {}, false, false, 1, nullptr, nullptr},
        {"GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture",
         {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE"}, true, false,
         GL_MAX_SAMPLES_APPLE, nullptr, nullptr},
        {"GL_APPLE_framebuffer_multisample", {"glRenderbufferStorageMultisampleAPPLE"}, false, false, 1, nullptr,
         nullptr},
        {"", allFunctions, false, false, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FakeDriver driver(c.extensions, c.functions);
        LoadGLES20ExtensionEntryPoints();
        bool apple = false;
        bool renderToTexture = false;
        GLenum query = 1;
        InitMultisampleExtensionsGLES20(&apple, &renderToTexture, &query);
        const GlesEntryPointTable& table = GlesEntryPoints20();
        EXPECT_EQ(apple, c.apple) << c.extensions;
        EXPECT_EQ(renderToTexture, c.renderToTexture) << c.extensions;
        EXPECT_EQ(query, c.query) << c.extensions;
        EXPECT_EQ(Address(table.renderbufferStorageMultisample),
                  c.storage ? FakeResolver::AddressOf(c.storage) : nullptr)
            << c.extensions;
        EXPECT_EQ(Address(table.framebufferTexture2DMultisample),
                  c.attach ? FakeResolver::AddressOf(c.attach) : nullptr)
            << c.extensions;
        EXPECT_EQ(GlesExtensionEntryPoints20().resolveMultisampleFramebuffer != nullptr, c.apple) << c.extensions;
    }
}

TEST(GLES20CapsTest, TheCapsOfAMadeUpDriver)
{
    FakeDriver driver("GL_APPLE_framebuffer_multisample GL_EXT_multisampled_render_to_texture "
                      "GL_NV_draw_buffers GL_NV_fbo_color_attachments GL_EXT_discard_framebuffer "
                      "GL_OES_mapbuffer GL_OES_packed_depth_stencil GL_OES_depth_texture GL_EXT_blend_minmax",
                      {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
                       "glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT",
                       "glDrawBuffersNV", "glDiscardFramebufferEXT", "glMapBufferOES", "glUnmapBufferOES"});
    driver.gl.SetInteger(GL_MAX_DRAW_BUFFERS_NV, 8);
    driver.gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0);
    driver.gl.SetInteger(GL_MAX_SAMPLES_EXT, 4);
    GraphicsCaps& caps = GetGraphicsCaps();
    InitCapsGLES20Device(caps);
    EXPECT_EQ(caps.maxTexUnits, 1);
    EXPECT_EQ(caps.maxTexImageUnits, 1);
    EXPECT_EQ(caps.maxTexCoords, 1);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_TRUE(caps.hasMultiSampleAutoResolve);
    EXPECT_EQ(caps.maxSamplesQuery, static_cast<uint32_t>(GL_MAX_SAMPLES_EXT));
    EXPECT_EQ(caps.maxSamples, 4);
    EXPECT_EQ(caps.halfFloatType, static_cast<uint32_t>(GL_HALF_FLOAT_OES));
    EXPECT_TRUE(caps.hasDiscardFramebuffer);
    EXPECT_TRUE(caps.hasMapBuffer);
    EXPECT_FALSE(caps.hasMapBufferRange);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_TRUE(caps.hasStencilInDepthTexture);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[1]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[3]);
    // The PowerVR flag is always set: both client-array flags and the
    // near-zero alpha-test flag follow it.
    EXPECT_TRUE(caps.skipNearZeroAlphaTest);
    EXPECT_TRUE(caps.clientArraysForDynamicVertices);
    EXPECT_TRUE(caps.clientArraysForDynamicIndices);
    EXPECT_TRUE(caps.shadowsUnavailable);
    EXPECT_FALSE(caps.hasNonFullscreenClear);
    EXPECT_FALSE(caps.has3DTextures);
}

TEST(GLES20CapsTest, DrawBuffersNeedBothExtensionsAndTheFunction)
{
    const struct {
        const char* extensions;
        bool function;
    } cases[] = {
        {"GL_NV_draw_buffers", true},
        {"GL_NV_fbo_color_attachments", true},
        {"GL_NV_draw_buffers GL_NV_fbo_color_attachments", false},
    };
    for (const auto& c : cases) {
        FakeDriver driver(c.extensions, c.function ? std::set<std::string>{"glDrawBuffersNV"}
                                                   : std::set<std::string>{});
        driver.gl.SetInteger(GL_MAX_DRAW_BUFFERS_NV, 4);
        InitCapsGLES20Device(GetGraphicsCaps());
        EXPECT_EQ(GetGraphicsCaps().maxMRTs, 1) << c.extensions;
        EXPECT_FALSE(GetGraphicsCaps().hasNVDrawBuffers) << c.extensions;
    }
}

// The small render formats come from the framebuffer probe; float targets
// are probed only with both float extensions, half-float ones with the OES
// half-float type.
TEST(GLES20CapsTest, RenderTextureFormatsFollowTheProbe)
{
    for (GLenum status : {GLenum(GL_FRAMEBUFFER_COMPLETE), GLenum(GL_FRAMEBUFFER_UNSUPPORTED)}) {
        FakeDriver driver("GL_OES_texture_float GL_OES_texture_half_float GL_EXT_color_buffer_half_float", {});
        driver.gl.SetFramebufferStatus(status);
        driver.gl.SetInteger(GL_FRAMEBUFFER_BINDING, 7);
        driver.gl.SetInteger(GL_RENDERBUFFER_BINDING, 9);
        InitCapsGLES20Device(GetGraphicsCaps());
        const bool complete = status == GL_FRAMEBUFFER_COMPLETE;
        const bool* formats = GetGraphicsCaps().supportsRenderTextureFormat;
        for (int format : {4, 5, 6, 2})
            EXPECT_EQ(formats[format], complete) << format;
        EXPECT_FALSE(formats[11]);
        const std::string halfType = std::to_string(GL_HALF_FLOAT_OES) + ", p)";
        int floatImages = 0;
        int halfImages = 0;
        for (const std::string& call : driver.gl.CallsTo("glTexImage2D")) {
            floatImages += call.find(", " + std::to_string(GL_FLOAT) + ", p)") != std::string::npos;
            halfImages += call.find(halfType) != std::string::npos;
        }
        EXPECT_EQ(floatImages, 0);
        EXPECT_EQ(halfImages, 1);
        // The bindings found are put back and every probe object deleted.
        EXPECT_EQ(driver.gl.CallsTo("glBindFramebuffer").back(), "glBindFramebuffer(36160, 7)");
        EXPECT_EQ(driver.gl.CallsTo("glBindRenderbuffer").back(), "glBindRenderbuffer(36161, 9)");
        EXPECT_EQ(driver.gl.CallsTo("glDeleteTextures").size(), driver.gl.CallsTo("glGenTextures").size());
        EXPECT_EQ(driver.gl.CallsTo("glDeleteFramebuffers").size(), driver.gl.CallsTo("glGenFramebuffers").size());
    }
}

TEST(GLES20CapsTest, PartialColorMaskQuirkBySystemVersion)
{
    const struct {
        int generation;
        const char* version;
        bool quirk;
    } cases[] = {
        {10, "4.3.1", true}, {10, "4.3", true}, {10, "5.0", false}, {10, "4.2.9", false},
        {9, "4.3.1", false}, {10, "", false},
    };
    for (const auto& c : cases) {
        FakeDriver driver("", {});
        SetDeviceIdentityOverride(c.generation, c.version);
        InitCapsGLES20Device(GetGraphicsCaps());
        EXPECT_EQ(GetGraphicsCaps().partialColorMaskQuirk, c.quirk) << c.generation << " " << c.version;
    }
}

TEST(GLES20DeviceMesaTest, ApiCode2MakesTheDeviceOnMesa)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    ConsoleCapture console;
    ASSERT_TRUE(CreateGfxDeviceForRenderer(2));
    auto* device = dynamic_cast<GfxDeviceGLES20*>(CurrentGfxDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_NE(console.Text().find("Creating OpenGLES2.0 graphics device\n"), std::string::npos);
    EXPECT_EQ(static_cast<int>(device->GetRenderer()), 8);
    EXPECT_TRUE(device->IsThreadable());
    EXPECT_TRUE(device->UsesOpenGLTextureCoords());

    const GraphicsCaps& caps = GetGraphicsCaps();
    GLint combined = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
    ASSERT_GT(combined, 32);
    EXPECT_EQ(caps.maxTexUnits, 32);
    EXPECT_EQ(caps.maxTexImageUnits, 32);
    EXPECT_EQ(caps.maxTexCoords, 32);
    EXPECT_EQ(caps.maxMRTs, 4);
    for (int format : {0, 4, 5, 6})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_FALSE(HasGLExtension("GL_EXT_color_buffer_float"));
    EXPECT_FALSE(caps.supportsRenderTextureFormat[11]);
    EXPECT_FALSE(caps.hasMultiSample);
    EXPECT_FALSE(caps.has3DTextures);
    EXPECT_TRUE(caps.shadowsUnavailable);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.versionString.rfind("OpenGL ES 2.0 Mesa", 0), 0u) << caps.versionString;

    // Uploads the driver takes: BGRA as it is, PVRTC decoded.
    const std::vector<uint8_t> pixels(8 * 8 * 4, 0x40);
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int32_t format : {14, 32}) {
        device->UploadTexture2D(90 + format, 2, pixels.data(), static_cast<int>(pixels.size()), 8, 8, format, 1, 0, 0,
                                0, 0);
        EXPECT_NE(device->GetNativeTexturePointer(90 + format), 0) << format;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << format;
        device->DeleteTexture(90 + format);
    }
    EXPECT_EQ(console.Count("WARNING: PVRTC texture format is not supported, decompressing texture\n"), 1u);

    // A lost context is survived: the reload runs and the device stays valid.
    ReportGLESContextLost();
    EXPECT_TRUE(device->HandleInvalidState());
    bool reload = true;
    EXPECT_TRUE(GLESDeviceCheckLost(reload));
    EXPECT_FALSE(reload);
    CreateGfxDeviceForRenderer(0);
    GetGraphicsCaps() = GraphicsCaps();
}

TEST(GLES20DeviceMesaTest, HidingColorAttachmentsKeepsOneTarget)
{
    ASSERT_EQ(MesaGLES::RunInChildProcess("GLES20DeviceMesaTest.DISABLED_TargetsOfTheEnvironment",
                                          {"MESA_EXTENSION_OVERRIDE=-GL_NV_fbo_color_attachments",
                                           "ORVANE_EXPECT_MRTS=1"}),
              0);
}

TEST(GLES20DeviceMesaTest, DISABLED_TargetsOfTheEnvironment)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    ConsoleCapture console;
    InitCapsGLES20Device(GetGraphicsCaps());
    EXPECT_EQ(GetGraphicsCaps().maxMRTs, std::atoi(getenv("ORVANE_EXPECT_MRTS")));
}

namespace {

// The device over the recording table, with the capabilities a test sets.
class RecordedDevice {
public:
    RecordedDevice()
    {
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().skipNearZeroAlphaTest = true;
    }
    ~RecordedDevice() { GetGraphicsCaps() = GraphicsCaps(); }

    // The calls made by `action`, the log emptied first.
    template <typename Action>
    std::vector<std::string> CallsOf(Action action)
    {
        gl.Calls().clear();
        action();
        return gl.Calls();
    }

    ConsoleCapture console;
    RecordingGL gl;
    GfxDeviceGLES20 device;
};

BlendSetup AlphaBlend()
{
    BlendSetup desc;
    desc.srcBlend = kBlendSrcAlpha;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    return desc;
}

}  // namespace

TEST(GLES20RenderStateTest, BlendStateIsSentOnlyWhenItChanges)
{
    RecordedDevice r;
    const DeviceBlendState* blend = r.device.CreateBlendState(AlphaBlend());
    EXPECT_EQ(r.device.CreateBlendState(AlphaBlend()), blend);
    const std::vector<std::string> first = r.CallsOf([&] { r.device.SetBlendState(blend, 0.5f); });
    EXPECT_EQ(first, (std::vector<std::string>{"glColorMask(1, 1, 1, 1)", "glBlendFuncSeparate(770, 771, 1, 0)",
                                               "glBlendEquationSeparate(32774, 32774)", "glEnable(3042)"}));
    EXPECT_TRUE(r.CallsOf([&] { r.device.SetBlendState(blend, 0.5f); }).empty());

    // Forgotten by the reset: the cached reference is -1.0, so the same
    // object and reference go to GL again.
    r.device.InvalidateState();
    EXPECT_FLOAT_EQ(r.device.GetAlphaReference(), -1.0f);
    EXPECT_EQ(r.CallsOf([&] { r.device.SetBlendState(blend, 0.5f); }), first);

    // No blending after the reset: the unknown cache counts as enabled.
    r.device.InvalidateState();
    const DeviceBlendState* opaque = r.device.CreateBlendState(BlendSetup());
    EXPECT_EQ(r.CallsOf([&] { r.device.SetBlendState(opaque, 0.0f); }),
              (std::vector<std::string>{"glColorMask(1, 1, 1, 1)", "glDisable(3042)"}));
}

TEST(GLES20RenderStateTest, BlendOperationsWithoutTheirExtension)
{
    const struct {
        int op;
        bool minMax;
        const char* equation;  // null: none issued
    } cases[] = {
        {kBlendOpAdd, false, "glBlendEquationSeparate(32774, 32774)"},
        {3, false, nullptr},
        {3, true, "glBlendEquationSeparate(32775, 32774)"},
        {4, true, "glBlendEquationSeparate(32776, 32774)"},
        {5, false, "glBlendEquationSeparate(32774, 32774)"},
        {20, false, "glBlendEquationSeparate(32774, 32774)"},
    };
    for (const auto& c : cases) {
        RecordedDevice r;
        GetGraphicsCaps().hasBlendMinMax = c.minMax;
        BlendSetup desc = AlphaBlend();
        desc.blendOp = c.op;
        r.device.SetBlendState(r.device.CreateBlendState(desc), 1.0f);
        const std::vector<std::string> equations = r.gl.CallsTo("glBlendEquationSeparate");
        if (c.equation == nullptr)
            EXPECT_TRUE(equations.empty()) << c.op;
        else
            EXPECT_EQ(equations, std::vector<std::string>{c.equation}) << c.op;
        EXPECT_EQ(r.console.Count("blending with add"), c.op >= 5 ? 1u : 0u) << c.op;
    }
    // The warning is given once per device.
    RecordedDevice r;
    for (int op : {5, 6}) {
        BlendSetup desc = AlphaBlend();
        desc.blendOp = op;
        r.device.SetBlendState(r.device.CreateBlendState(desc), 1.0f);
    }
    EXPECT_EQ(r.console.Count("blending with add"), 1u);
}

TEST(GLES20RenderStateTest, NearZeroGreaterAlphaTestIsDropped)
{
    const struct {
        int code;
        float reference;
        int kept;
    } cases[] = {{5, 0.005f, 0}, {5, 0.01f, 0}, {5, 0.5f, 5}, {4, 0.005f, 4}, {0, 0.5f, 0}};
    for (const auto& c : cases) {
        RecordedDevice r;
        BlendSetup desc;
        desc.alphaTest = c.code;
        r.device.SetBlendState(r.device.CreateBlendState(desc), c.reference);
        EXPECT_EQ(r.device.GetState().alphaTest, c.kept) << c.code << " " << c.reference;
    }
}

TEST(GLES20RenderStateTest, DepthFormatColorTargetWritesNoColor)
{
    RecordedDevice r;
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().supportsRenderTextureFormat[1] = true;
    RenderSurfaceHandle depthColor = r.device.CreateRenderColorSurface(1, 16, 16, 1, 0, 2, 1, 0);
    ASSERT_NE(depthColor, nullptr);
    r.device.SetRenderTargets(depthColor, nullptr);
    r.device.BindPendingRenderTargets();
    r.gl.Calls().clear();
    r.device.SetBlendState(r.device.CreateBlendState(BlendSetup()), 0.0f);
    EXPECT_EQ(r.gl.CallsTo("glColorMask"), std::vector<std::string>{"glColorMask(0, 0, 0, 0)"});
    const float black[4] = {0, 0, 0, 1};
    EXPECT_EQ(r.CallsOf([&] { r.device.Clear(kClearColor | kClearDepth, black, 1.0f, 0); }),
              (std::vector<std::string>{"glDepthFunc(512)", "glDisable(2929)", "glDepthMask(1)", "glClearDepthf(1)",
                                        "glClear(256)"}));
    r.device.DestroyRenderSurface(depthColor);
}

TEST(GLES20RenderStateTest, ColorClearRestoresTheMaskAndForgetsTheBlendState)
{
    RecordedDevice r;
    BlendSetup desc;
    desc.renderTargetWriteMask = 0;
    const DeviceBlendState* masked = r.device.CreateBlendState(desc);
    r.device.SetBlendState(masked, 0.0f);
    const float black[4] = {0, 0, 0, 1};
    r.device.Clear(kClearColor, black, 1.0f, 0);
    EXPECT_EQ(r.CallsOf([&] { r.device.SetBlendState(masked, 0.0f); }),
              std::vector<std::string>{"glColorMask(0, 0, 0, 0)"});
}

TEST(GLES20RenderStateTest, DepthStencilRasterAndWinding)
{
    RecordedDevice r;
    const DeviceDepthState* less = r.device.CreateDepthState(DepthSetup{1, kFuncLEqual});
    EXPECT_EQ(r.CallsOf([&] { r.device.SetDepthState(less); }),
              (std::vector<std::string>{"glEnable(2929)", "glDepthFunc(515)", "glDepthMask(1)"}));
    EXPECT_TRUE(r.CallsOf([&] { r.device.SetDepthState(less); }).empty());

    RasterSetup bias;
    bias.depthBias = 2;
    EXPECT_EQ(r.CallsOf([&] { r.device.SetRasterState(r.device.CreateRasterState(bias)); }),
              (std::vector<std::string>{"glCullFace(1029)", "glEnable(2884)", "glPolygonOffset(0, 2)",
                                        "glEnable(32823)"}));

    GetGraphicsCaps().hasTwoSidedStencil = false;
    StencilSetup stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    const DeviceStencilState* equal = r.device.CreateStencilState(stencil);
    EXPECT_EQ(r.CallsOf([&] { r.device.SetStencilState(equal, 3); }),
              (std::vector<std::string>{"glEnable(2960)", "glStencilFunc(514, 3, 255)",
                                        "glStencilOp(7680, 7680, 7681)", "glStencilMask(255)"}));
    EXPECT_TRUE(r.CallsOf([&] { r.device.SetStencilState(equal, 3); }).empty());

    EXPECT_EQ(r.CallsOf([&] {
        r.device.SetNormalizationBackface(1, true);
        r.device.SetUserBackfaceMode(true);
        r.device.SetUserBackfaceMode(true);
    }),
              (std::vector<std::string>{"glFrontFace(2305)", "glFrontFace(2304)"}));
}

TEST(GLES20RenderStateTest, TextureBindingAndSamplerState)
{
    RecordedDevice r;
    GetGraphicsCaps().maxTexCoords = 8;
    const TextureID tex = 41;
    // Trilinear without mips filters linearly both ways; the texture gets a
    // name and is unbound from unit 0 afterwards.
    const std::vector<std::string> params =
        r.CallsOf([&] { r.device.SetTextureParams(tex, 2, 2, 1, 1, false, 0); });
    const GLuint name = static_cast<GLuint>(r.device.GetNativeTexturePointer(tex));
    ASSERT_NE(name, 0u);
    EXPECT_EQ(params, (std::vector<std::string>{
                          "glGenTextures(1, p)", "glActiveTexture(33984)",
                          "glBindTexture(3553, " + std::to_string(name) + ")", "glTexParameteri(3553, 10242, 33071)",
                          "glTexParameteri(3553, 10243, 33071)", "glTexParameteri(3553, 10240, 9729)",
                          "glTexParameteri(3553, 10241, 9729)", "glBindTexture(3553, 0)"}));

    // An id without a GL texture binds name 0; the same name on a unit in
    // use is not bound again.
    EXPECT_EQ(r.CallsOf([&] { r.device.SetTexture(0, 3, 3, 999, 2, 0.0f); }),
              (std::vector<std::string>{"glActiveTexture(33987)", "glBindTexture(3553, 0)"}));
    r.device.SetTexture(0, 3, 3, tex, 2, 0.0f);
    EXPECT_TRUE(r.CallsOf([&] { r.device.SetTexture(0, 3, 3, tex, 2, 0.0f); }).empty());
    // Deleting it frees the unit: the next bind there reaches GL.
    r.device.DeleteTexture(tex);
    EXPECT_EQ(r.device.GetNativeTexturePointer(tex), 0);
    GetNativeTextureMap().Insert(tex, name);
    EXPECT_EQ(r.CallsOf([&] { r.device.SetTexture(0, 3, 3, tex, 2, 0.0f); }),
              std::vector<std::string>{"glBindTexture(3553, " + std::to_string(name) + ")"});
    GetNativeTextureMap().Erase(tex);
}

namespace {

// GL formats and types as the recording table prints them.
const std::string kRGBA = std::to_string(GL_RGBA);
const std::string kUByte = std::to_string(GL_UNSIGNED_BYTE);

std::string TexImage(int level, int internal, int width, int height, int format, int type)
{
    return "glTexImage2D(3553, " + std::to_string(level) + ", " + std::to_string(internal) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ", 0, " + std::to_string(format) + ", " +
           std::to_string(type) + ", p)";
}

// The bytes of a chain of `levels` levels, each halving.
int64_t ChainSize(int32_t format, int width, int height, int levels)
{
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        total += ImageByteSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return total;
}

// An upload of a texture id of its own, forgotten afterwards.
struct UploadCase {
    explicit UploadCase(RecordedDevice& r) : recorded(r) {}
    ~UploadCase() { recorded.device.DeleteTexture(tex); }

    int64_t Upload2D(int32_t format, int width, int height, int levels, int skip = 0)
    {
        data.assign(static_cast<size_t>(ChainSize(format, width, height, levels)), 0x5A);
        recorded.gl.Calls().clear();
        return UploadTexture2DGLES20(recorded.device, tex, 2, data.data(), static_cast<int64_t>(data.size()), width,
                                     height, format, levels, skip, 0);
    }

    RecordedDevice& recorded;
    TextureID tex = 77;
    std::vector<uint8_t> data;
};

}  // namespace

TEST(GLES20TextureUploadTest, CompressedFormatsWithoutSupportAreDecoded)
{
    const struct {
        int32_t format;
        const char* warning;
        size_t swaps;
        size_t failures;
    } cases[] = {
        {32, "WARNING: PVRTC texture format is not supported, decompressing texture\n", 0, 0},
        {30, "WARNING: PVRTC texture format is not supported, decompressing texture\n", 0, 0},
        {12, "WARNING: DXT texture format is not supported, decompressing texture\n", 2, 2},
        {10, "WARNING: DXT texture format is not supported, decompressing texture\n", 0, 2},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n", 0, 2},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n", 0, 2},
    };
    for (const auto& c : cases) {
        RecordedDevice r;
        GetGraphicsCaps().supportsTextureFormat[c.format] = false;
        UploadCase upload(r);
        EXPECT_EQ(upload.Upload2D(c.format, 8, 8, 2), ChainSize(c.format, 8, 8, 2)) << c.format;
        EXPECT_EQ(r.console.Count(c.warning), 1u) << c.format;
        EXPECT_EQ(r.console.Count("swapping DXT channels\n"), c.swaps) << c.format;
        // The decoder takes PVRTC only: other levels go up zero-filled.
        EXPECT_EQ(r.console.Count("Decompressing level 0 failed!") + r.console.Count("Decompressing level 1 failed!"),
                  c.failures)
            << c.format;
        EXPECT_EQ(r.gl.CallsTo("glTexImage2D"),
                  (std::vector<std::string>{TexImage(0, GL_RGBA, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE),
                                            TexImage(1, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)}))
            << c.format;
        EXPECT_TRUE(r.gl.CallsTo("glCompressedTexImage2D").empty()) << c.format;
    }
}

TEST(GLES20TextureUploadTest, LevelsSkippedOrTooLargeAreNotUploaded)
{
    {
        RecordedDevice r;
        GetGraphicsCaps().maxTextureSize = 4096;
        UploadCase upload(r);
        EXPECT_EQ(upload.Upload2D(4, 16, 16, 5, 2), ChainSize(4, 16, 16, 5));
        EXPECT_EQ(r.gl.CallsTo("glTexImage2D"),
                  (std::vector<std::string>{TexImage(0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE),
                                            TexImage(1, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE),
                                            TexImage(2, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE)}));
    }
    RecordedDevice r;
    GetGraphicsCaps().maxTextureSize = 2048;
    GetGraphicsCaps().supportsTextureFormat[1] = true;
    UploadCase upload(r);
    EXPECT_EQ(upload.Upload2D(1, 4096, 4, 3), ChainSize(1, 4096, 4, 3));
    EXPECT_EQ(r.gl.CallsTo("glTexImage2D"),
              (std::vector<std::string>{TexImage(0, GL_ALPHA, 2048, 2, GL_ALPHA, GL_UNSIGNED_BYTE),
                                        TexImage(1, GL_ALPHA, 1024, 1, GL_ALPHA, GL_UNSIGNED_BYTE)}));
}

TEST(GLES20TextureUploadTest, PlainFormatsUploadAsTheirRowSays)
{
    const struct {
        int32_t format;
        bool supported;
        std::string call;
    } cases[] = {
        {14, true, TexImage(0, GL_RGBA, 4, 4, GL_BGRA_EXT, GL_UNSIGNED_BYTE)},
        {2, false, TexImage(0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)},
        {5, false, TexImage(0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)},
        {7, true, TexImage(0, GL_RGB, 4, 4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5)},
        {3, true, TexImage(0, GL_RGB, 4, 4, GL_RGB, GL_UNSIGNED_BYTE)},
    };
    for (const auto& c : cases) {
        RecordedDevice r;
        GetGraphicsCaps().maxTextureSize = 64;
        GetGraphicsCaps().supportsTextureFormat[c.format] = c.supported;
        UploadCase upload(r);
        upload.Upload2D(c.format, 4, 4, 1);
        EXPECT_EQ(r.gl.CallsTo("glTexImage2D"), std::vector<std::string>{c.call}) << c.format;
        EXPECT_EQ(r.console.Count("WARNING"), 0u) << c.format;
    }
}

TEST(GLES20TextureUploadTest, RefusedUploadsChangeNothing)
{
    RecordedDevice r;
    GetGraphicsCaps().maxTextureSize = 64;
    const std::vector<uint8_t> data(64 * 6, 1);
    const TextureID tex = 78;
    r.gl.Calls().clear();
    const int64_t results[] = {
        UploadTexture2DGLES20(r.device, tex, 3, data.data(), 64, 4, 4, 4, 1, 0, 0),
        UploadTexture2DGLES20(r.device, tex, 2, data.data(), 63, 4, 4, 4, 1, 0, 0),
        UploadTexture2DGLES20(r.device, tex, 2, nullptr, 0, 4, 4, 4, 1, 0, 0),
        UploadTextureCubeGLES20(r.device, tex, data.data(), 64 * 6 - 1, 64, 4, 4, 1, 0),
    };
    for (int64_t result : results)
        EXPECT_EQ(result, -1);
    r.device.UploadTexture3D(tex, data.data(), 64, 2, 2, 2, 4, 1, 0);
    UploadTextureSubData2DGLES20(r.device, tex, data.data(), 64, 0, 0, 0, 4, 4, 4, 0);
    EXPECT_EQ(r.gl.Calls(), std::vector<std::string>{});
    EXPECT_EQ(r.device.GetNativeTexturePointer(tex), 0);
    EXPECT_EQ(r.console.Count("Incorrect texture dimension! (dimension = 3)"), 1u);
    EXPECT_EQ(r.console.Count("3D textures are not supported by OpenGLES!"), 1u);
    EXPECT_EQ(r.console.Count("Texture upload refused"), 3u);
}

TEST(GLES20TextureUploadTest, CubeFacesAndRectangles)
{
    RecordedDevice r;
    const TextureID tex = 79;
    const int64_t face = ChainSize(4, 4, 4, 3);
    const std::vector<uint8_t> data(static_cast<size_t>(face * 6), 3);
    EXPECT_EQ(UploadTextureCubeGLES20(r.device, tex, data.data(), face * 6, static_cast<int>(face), 4, 4, 3, 0),
              face * 6);
    const std::vector<std::string> images = r.gl.CallsTo("glTexImage2D");
    ASSERT_EQ(images.size(), 18u);
    EXPECT_EQ(images[0], "glTexImage2D(34069, 0, 6408, 4, 4, 0, 6408, 5121, p)");
    EXPECT_EQ(images[17], "glTexImage2D(34074, 2, 6408, 1, 1, 0, 6408, 5121, p)");

    r.device.InvalidateState();
    r.gl.Calls().clear();
    UploadTextureSubData2DGLES20(r.device, tex, data.data(), 16, 1, 1, 1, 2, 2, 4, 0);
    const std::string name = std::to_string(r.device.GetNativeTexturePointer(tex));
    EXPECT_EQ(r.gl.Calls(), (std::vector<std::string>{"glActiveTexture(33984)", "glBindTexture(3553, " + name + ")",
                                                      "glActiveTexture(33984)", "glPixelStorei(3317, 1)",
                                                      "glTexSubImage2D(3553, 1, 1, 1, 2, 2, 6408, 5121, p)"}));
    r.device.DeleteTexture(tex);
}

TEST(GLES20TextureUploadTest, CompressedSizes)
{
    const struct {
        int32_t format;
        int width, height;
        int bytes;
    } cases[] = {{30, 8, 8, 32}, {32, 4, 4, 32}, {11, 4, 4, 16}, {10, 5, 5, 32}, {34, 8, 4, 16}, {4, 4, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CompressedImageSizeGLES20(c.format, false, c.width, c.height).bytes, c.bytes) << c.format;
}

namespace {

// A device over the recording table with render textures available.
class RecordedTargets : public RecordedDevice {
public:
    RecordedTargets()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.supportsRenderTextureFormat[0] = true;
        caps.supportsRenderTextureFormat[1] = true;
        gl.SetFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    }

    RenderSurfaceHandle Color(TextureID tex) { return device.CreateRenderColorSurface(tex, 16, 16, 1, 0, 2, 0, 0); }
};

}  // namespace

TEST(GLES20TargetsTest, BindingWaitsForTheNextClear)
{
    RecordedTargets r;
    RenderSurfaceHandle color = r.Color(201);
    RenderSurfaceHandle depth = r.device.CreateRenderDepthSurface(kNoTextureID, 16, 16, 1, 2, 1, 0);
    EXPECT_TRUE(r.device.SetRenderTargetsGLES20(1, &color, depth, 0, -1));
    // The same targets again change nothing.
    EXPECT_TRUE(r.CallsOf([&] { EXPECT_FALSE(r.device.SetRenderTargetsGLES20(1, &color, depth, 0, -1)); }).empty());
    EXPECT_TRUE(r.CallsOf([&] { r.device.SetViewport(1, 2, 3, 4); }).empty());
    const float black[4] = {0, 0, 0, 1};
    const std::vector<std::string> calls = r.CallsOf([&] { r.device.Clear(kClearColor, black, 1.0f, 0); });
    // The framebuffer is made (bound while attaching), then bound with the viewport.
    const auto bind = std::find(calls.rbegin(), calls.rend(), "glBindFramebuffer(36160, 3)");
    ASSERT_NE(bind, calls.rend());
    ASSERT_NE(bind, calls.rbegin());
    EXPECT_EQ(*(bind - 1), "glViewport(1, 2, 3, 4)");
    EXPECT_EQ(r.gl.CallsTo("glViewport").size(), 1u);
    // Bound now: the viewport goes to GL at once.
    EXPECT_EQ(r.CallsOf([&] { r.device.SetViewport(0, 0, 8, 8); }),
              std::vector<std::string>{"glViewport(0, 0, 8, 8)"});
    r.device.DestroyRenderSurface(depth);
    r.device.DestroyRenderSurface(color);
}

TEST(GLES20TargetsTest, TheScreenIsClearedOnceAfterBeginFrame)
{
    RecordedTargets r;
    r.device.BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    const std::vector<std::string> calls = r.CallsOf([&] {
        r.device.BindPendingRenderTargets();
        r.device.BindPendingRenderTargets();
        r.device.Clear(kClearDepth, black, 1.0f, 0);
    });
    const std::string all = std::to_string(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "glClear(" + all + ")"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "glBindFramebuffer(36160, 0)"), 1);
    r.device.EndFrame();
}

TEST(GLES20TargetsTest, DestroyingTheActiveTargetSwitchesToTheScreen)
{
    RecordedTargets r;
    RenderSurfaceHandle color = r.Color(202);
    r.device.SetRenderTargets(color, nullptr);
    r.device.BindPendingRenderTargets();
    const std::vector<std::string> calls = r.CallsOf([&] { r.device.DestroyRenderSurface(color); });
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(r.console.Count("RenderTexture warning: Destroying active render texture. Switching to main context."),
              1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glFrontFace(2304)"), calls.end()) << "the reset follows";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glBindFramebuffer(36160, 0)"), calls.end());
    EXPECT_EQ(r.device.GetActiveRenderColorSurface(0), r.device.GetBackBufferColorSurface());
    EXPECT_EQ(r.device.FramebufferCount(), 1u);
}

TEST(GLES20TargetsTest, DepthStorageAttachmentsAndResolveWarnings)
{
    RecordedTargets r;
    GetGraphicsCaps().hasStencil = true;
    RenderSurfaceHandle color = r.Color(203);
    RenderSurfaceHandle depth = r.device.CreateRenderDepthSurface(kNoTextureID, 16, 16, 1, 2, 2, 0);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(RenderSurfaceGLES20::FromHandle(depth)->stencilPacked, 1);
    const GLuint renderbuffer = RenderSurfaceGLES20::FromHandle(depth)->renderbuffer;
    EXPECT_EQ(r.gl.CallsTo("glRenderbufferStorage").back(),
              "glRenderbufferStorage(36161, " + std::to_string(GL_DEPTH24_STENCIL8_OES) + ", 16, 16)");
    r.device.SetRenderTargets(color, depth);
    r.device.BindPendingRenderTargets();
    const std::vector<std::string> attached = r.gl.CallsTo("glFramebufferRenderbuffer");
    const std::string name = std::to_string(renderbuffer);
    EXPECT_EQ(attached, (std::vector<std::string>{"glFramebufferRenderbuffer(36160, 36096, 36161, " + name + ")",
                                                  "glFramebufferRenderbuffer(36160, 36128, 36161, " + name + ")"}));

    r.device.ResolveColorSurface(color, depth);
    EXPECT_EQ(r.console.Count("RenderTexture: Resolving non-color surfaces."), 1u);
    r.device.ResolveColorSurface(color, color);
    EXPECT_EQ(r.console.Count("RenderTexture: Resolving NULL buffers."), 1u);
    r.device.SetRenderTargets(r.device.GetBackBufferColorSurface(), r.device.GetBackBufferDepthSurface());
    r.device.DestroyRenderSurface(depth);
    r.device.DestroyRenderSurface(color);
}

TEST(GLES20TargetsTest, AnIncompleteFramebufferIsReportedWhenMade)
{
    RecordedTargets r;
    r.gl.SetFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    RenderSurfaceHandle color = r.Color(204);
    r.device.SetRenderTargets(color, nullptr);
    r.device.BindPendingRenderTargets();
    r.device.SetRenderTargets(r.device.GetBackBufferColorSurface(), r.device.GetBackBufferDepthSurface());
    r.device.SetRenderTargets(color, nullptr);
    r.device.BindPendingRenderTargets();
    EXPECT_EQ(r.console.Count("Framebuffer is not complete: INCOMPLETE_ATTACHMENT"), 1u);
    r.device.SetRenderTargets(r.device.GetBackBufferColorSurface(), r.device.GetBackBufferDepthSurface());
    r.device.DestroyRenderSurface(color);
}

TEST(GLES20DeviceMesaTest, ScreenClearsAndReadsBack)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    ConsoleCapture console;
    InitCapsGLES20Device(GetGraphicsCaps());
    GfxDeviceGLES20 device;
    constexpr int kSize = 64;
    GLuint renderbuffers[2] = {};
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kSize, kSize);
    GLESSurfaceParams params;
    params.width = kSize;
    params.height = kSize;
    params.highPrecision = true;
    params.isBackBuffer = true;
    params.renderbufferName = renderbuffers[0];
    RenderSurfaceHandle color = device.CreateColorSurfaceGLES(GLESDeviceLayer::OpenGLES20, nullptr, params);
    params.renderbufferName = renderbuffers[1];
    RenderSurfaceHandle depth = device.CreateDepthSurfaceGLES(GLESDeviceLayer::OpenGLES20, nullptr, params);
    device.SetBackBufferGLES(GLESDeviceLayer::OpenGLES20, color, depth);

    device.BeginFrame();
    device.SetViewport(0, 0, kSize, kSize);
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device.Clear(kClearColor | kClearDepth | kClearStencil, tint, 1.0f, 0);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(10, 10, 4, 4, pixels.data()));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(pixels[i * 4 + 0], 64, 1) << i;
        EXPECT_EQ(pixels[i * 4 + 1], 128) << i;
        EXPECT_NEAR(pixels[i * 4 + 2], 191, 1) << i;
        EXPECT_EQ(pixels[i * 4 + 3], 255) << i;
    }
    // A 24-bit image goes through the RGBA read and a blit.
    std::vector<uint8_t> rgb(8 * 8 * 3 + 16, 0);
    ImageReference image(8, 8, 8 * 3, 3, rgb.data());
    ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 4, 4, 2, 2));
    EXPECT_EQ(rgb[(2 * 8 + 2) * 3 + 1], 128);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(console.Count("not complete"), 0u);
    device.EndFrame();

    // A replaced context: the framebuffers are forgotten and every cached
    // state is sent again.
    const DeviceBlendState* opaque = device.CreateBlendState(BlendSetup());
    device.SetBlendState(opaque, 0.0f);
    ASSERT_GT(device.FramebufferCount(), 1u);
    ReportGLESContextLost();
    ASSERT_TRUE(device.HandleInvalidState());
    EXPECT_EQ(device.FramebufferCount(), 1u);
    {
        RecordingGL gl(true);
        device.SetBlendState(opaque, 0.0f);
        EXPECT_EQ(gl.CallsTo("glDisable"), std::vector<std::string>{"glDisable(3042)"});
    }

    device.DestroyRenderSurfaceGLES(GLESDeviceLayer::OpenGLES20, depth);
    device.DestroyRenderSurfaceGLES(GLESDeviceLayer::OpenGLES20, color);
    // The host's renderbuffers stay the host's.
    EXPECT_TRUE(glIsRenderbuffer(renderbuffers[0]));
    EXPECT_TRUE(glIsRenderbuffer(renderbuffers[1]));
    glDeleteRenderbuffers(2, renderbuffers);
    GetGraphicsCaps() = GraphicsCaps();
}

TEST(GLES20TargetsTest, DefaultFormatsFollowTheScreenAndTheCapabilities)
{
    const struct {
        int bits[4];
        bool supported;
        bool half;
        int expected;
        int expectedHDR;
    } cases[] = {
        {{5, 6, 5, 0}, true, false, 4, 4},
        {{5, 6, 5, 0}, false, false, 0, 0},
        {{4, 4, 4, 4}, true, true, 5, 2},
        {{8, 8, 8, 8}, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        RecordedTargets r;
        const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
        for (int i = 0; i < 4; ++i)
            r.gl.SetInteger(names[i], c.bits[i]);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextureFormat[c.expected == 0 ? 4 : c.expected] = c.supported;
        caps.supportsRenderTextureFormat[2] = c.half;
        EXPECT_EQ(r.device.GetDefaultRTFormat(), c.expected) << c.bits[0] << c.bits[1];
        EXPECT_EQ(r.device.GetDefaultHDRRTFormat(), c.expectedHDR) << c.bits[0] << c.bits[1];
    }
}

namespace {

Vector4f BuiltinVectorOf(GfxDevice& device, const char* name)
{
    int index = 0;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return device.GetBuiltinParamValues().GetVector(index);
}

// The index counts of the draws logged as glDrawElements(mode, count, ...).
std::vector<int> DrawnIndexCounts(RecordingGL& gl)
{
    std::vector<int> counts;
    for (const std::string& call : gl.CallsTo("glDrawElements"))
        counts.push_back(std::stoi(call.substr(call.find(", ") + 2)));
    return counts;
}

}  // namespace

TEST(GLES20CommitTest, ImmediateQuadsDrawInBatchesOfWholeQuads)
{
    RecordedDevice r;
    GetGraphicsCaps().maxVertexAttribs = 11;
    GetGraphicsCaps().maxTexCoords = 8;
    r.device.ImmediateBegin(GfxPrimitiveType::Quads);
    for (int quad = 0; quad < 4000; ++quad)
        for (int corner = 0; corner < 4; ++corner)
            r.device.ImmediateVertex(static_cast<float>(corner & 1), static_cast<float>(corner >> 1), 0.0f);
    r.device.ImmediateEnd();
    const std::vector<int> counts = DrawnIndexCounts(r.gl);
    int total = 0;
    for (int count : counts) {
        EXPECT_LE(count / 6 * 4, 2044);
        EXPECT_EQ(count % 6, 0);
        total += count;
    }
    EXPECT_EQ(total, 4000 * 6);
    EXPECT_EQ(counts.size(), 8u);
    EXPECT_EQ(r.device.GetFrameStats().vertices, 16000);
    EXPECT_EQ(r.gl.CallsTo("glBufferData").size(), 1u) << "one quad index buffer";
    // Texture coordinates: units 0-7 only.
    r.device.ImmediateTexCoord(8, 1, 2, 3);
    EXPECT_EQ(r.console.Count("Invalid unit for texcoord"), 1u);
}

TEST(GLES20CommitTest, ShortImmediateBatchesCountAndDrawOnlyWholePrimitives)
{
    const struct {
        GfxPrimitiveType type;
        int vertices;
        const char* draw;
        int primitives;
    } cases[] = {
        {GfxPrimitiveType::TriangleStrip, 1, "glDrawArrays(5, 0, 1)", 0},
        {GfxPrimitiveType::TriangleStrip, 2, "glDrawArrays(5, 0, 2)", 0},
        {GfxPrimitiveType::TriangleStrip, 3, "glDrawArrays(5, 0, 3)", 1},
        {GfxPrimitiveType::Quads, 6, "glDrawElements(4, 6, 5123, p)", 2},
        {GfxPrimitiveType::Quads, 3, "glDrawElements(4, 0, 5123, p)", 0},
    };
    for (const auto& c : cases) {
        RecordedDevice r;
        GetGraphicsCaps().maxVertexAttribs = 11;
        r.device.ImmediateBegin(c.type);
        for (int v = 0; v < c.vertices; ++v)
            r.device.ImmediateVertex(static_cast<float>(v & 1), static_cast<float>(v >> 1), 0.0f);
        r.device.ImmediateEnd();
        std::vector<std::string> draws = r.gl.CallsTo("glDrawElements");
        for (const std::string& call : r.gl.CallsTo("glDrawArrays"))
            draws.push_back(call);
        EXPECT_EQ(draws, std::vector<std::string>{c.draw}) << c.vertices;
        EXPECT_EQ(r.device.GetFrameStats().primitives, c.primitives) << c.vertices;
        EXPECT_EQ(r.device.GetFrameStats().vertices, c.vertices);
    }
}

TEST(GLES20CommitTest, CombinersNeedRoomForThreeMoreAttributes)
{
    RecordedDevice r;
    GetGraphicsCaps().maxVertexAttribs = 11;
    TexEnvDescription stages[8];
    TextureCombinersHandle fits = r.device.CreateTextureCombiners(7, stages, nullptr, false, false);
    EXPECT_TRUE(fits.IsValid());
    EXPECT_FALSE(r.device.CreateTextureCombiners(8, stages, nullptr, false, false).IsValid());
    r.device.DeleteTextureCombiners(fits);
    EXPECT_FALSE(fits.IsValid());
}

TEST(GLES20CommitTest, FogParametersOfTheDraw)
{
    const struct {
        int mode;
        float start, end;
        Vector4f expected;
    } cases[] = {
        {1, 10.0f, 10.00001f, Vector4f(1.2011224f, 1.442695f, -0.0f, 0.0f)},
        {1, 0.0f, 4.0f, Vector4f(1.2011224f, 1.442695f, -0.25f, 1.0f)},
        {3, 0.0f, 4.0f, Vector4f(1.2011224f, 1.442695f, -0.0f, 0.0f)},
    };
    RecordedDevice r;
    for (const auto& c : cases) {
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = 1.0f;
        r.device.EnableFog(fog);
        r.device.BeforeDrawCall(false);
        const Vector4f params = BuiltinVectorOf(r.device, "_glesFogParams");
        EXPECT_FLOAT_EQ(params.x, c.expected.x);
        EXPECT_FLOAT_EQ(params.y, c.expected.y);
        EXPECT_FLOAT_EQ(params.z, c.expected.z) << c.mode << " " << c.end;
        EXPECT_EQ(std::signbit(params.z), std::signbit(c.expected.z)) << c.mode << " " << c.end;
        EXPECT_FLOAT_EQ(params.w, c.expected.w);
    }
}

// The ambient light lands where shaders read it ("glstate_lightmodel_ambient",
// the fixed-function programs' "_glesLightModel.ambient" bound to it too),
// and no other built-in value (the first light's colour) is overwritten.
TEST(GLES20CommitTest, TheAmbientLightIsTheShadersAmbient)
{
    RecordedDevice r;
    const Vector4f lightColor = BuiltinVectorOf(r.device, "orvane_LightColor0");
    const float ambient[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    r.device.SetAmbient(ambient);
    const Vector4f seen = BuiltinVectorOf(r.device, "glstate_lightmodel_ambient");
    EXPECT_FLOAT_EQ(seen.x, 0.25f);
    EXPECT_FLOAT_EQ(seen.y, 0.5f);
    EXPECT_FLOAT_EQ(seen.z, 0.75f);
    const Vector4f after = BuiltinVectorOf(r.device, "orvane_LightColor0");
    EXPECT_EQ(after.x, lightColor.x);
    EXPECT_EQ(after.y, lightColor.y);
    EXPECT_EQ(after.z, lightColor.z);
}

TEST(GLES20DeviceMesaTest, FixedFunctionDrawsAreCachedAndRender)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    ConsoleCapture console;
    InitCapsGLES20Device(GetGraphicsCaps());
    GfxDeviceGLES20 device;
    constexpr int kSize = 64;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    device.BeginFrame();
    device.SetViewport(0, 0, kSize, kSize);
    device.SetBlendState(device.CreateBlendState(BlendSetup()), 0.0f);
    RasterSetup noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    // A lit cube whose material glows red, over a quarter of the screen.
    const float black[4] = {0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    device.SetMaterial(black, black, black, red, 0.0f);
    device.SetAmbient(black);
    device.DisableLights(0);
    device.SetFFLighting(true, false, 0);
    device.ImmediateShape(0, 0.0f, 0.0f, 0.0f, 0.5f);
    device.ImmediateShape(0, 0.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(device.FixedFunctionProgramCount(), 1u);
    EXPECT_EQ(device.FixedFunctionVertexShaderCount(), 1u);
    EXPECT_EQ(device.FixedFunctionFragmentShaderCount(), 1u);

    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    const uint8_t* centre = &pixels[(32 * kSize + 32) * 4];
    const uint8_t* corner = &pixels[(2 * kSize + 2) * 4];
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[3], 255);

    // Normalisation mode 1: the inverse-transposed model-view comes from the
    // upper 3x3 scaled by the inverse scale.
    CreateGpuProgramOutput output;
    const std::string text = glsl_program_cases::Text(
        2,
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_invtrans_modelview0;\n"
        "void main() {\n  gl_Position = glstate_matrix_invtrans_modelview0 * _glesVertex;\n}\n",
        "void main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n");
    GpuProgram* program = device.CreateGpuProgram(CoreString(("!!GLES" + text).c_str()), output);
    ASSERT_NE(program, nullptr);
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* params[6] = {nullptr, &output.Params()};
    const uint8_t* buffers[6] = {};
    device.SetShadersThreadable(nullptr, programs, params, buffers);
    EXPECT_TRUE(device.IsShaderActive(1));
    device.GetBuiltinParamValues().SetInverseScale(Vector4f(0, 0, 0, 0.5f));
    device.SetNormalizationBackface(1, false);
    {
        RecordingGL gl(true);
        device.BeforeDrawCall(false);
        EXPECT_EQ(gl.CallsTo("glUniformMatrix4fv").size(), 1u);
        EXPECT_NE(gl.CallsTo("glUniformMatrix4fv").front().find("[2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1]"),
                  std::string::npos)
            << gl.CallsTo("glUniformMatrix4fv").front();
        // The draw published the program's built-in places for the vertex stage.
        EXPECT_NE(&device.GetBuiltinParamIndices(1), &device.GetEmptyBuiltinParamIndices());
    }
    GpuProgram* none[6] = {};
    device.SetShadersThreadable(nullptr, none, params, buffers);
    EXPECT_FALSE(device.IsShaderActive(1));
    device.DestroyGpuProgram(program);
    device.EndFrame();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    GetGraphicsCaps() = GraphicsCaps();
}

namespace {

// A vertex buffer of `vertices` float positions (12 bytes each) in one
// stream of the mode given.
VertexBufferData Positions(const std::vector<float>& positions)
{
    VertexBufferData data;
    data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = ChannelBit(kChannelVertex);
    data.streams[0].stride = 12;
    data.data = reinterpret_cast<const uint8_t*>(positions.data());
    data.vertexCount = static_cast<uint32_t>(positions.size() / 3);
    data.dataSize = positions.size() * sizeof(float);
    return data;
}

uint8_t s_MappedBytes[1 << 16];

void* GL_APIENTRY FakeMapRange(GLenum, GLintptr, GLsizeiptr, GLbitfield)
{
    return s_MappedBytes;
}

GLboolean GL_APIENTRY FakeUnmap(GLenum)
{
    return GL_TRUE;
}

}  // namespace

TEST(GLES20VertexBufferTest, StaticAndDynamicStreams)
{
    RecordedDevice r;
    GetGraphicsCaps().clientArraysForDynamicVertices = true;
    const std::vector<float> positions(2048 / 4, 0.5f);
    VBO* vbo = r.device.CreateVBO();
    auto* buffer = static_cast<GLES2VBO*>(vbo);
    vbo->UpdateVertexData(Positions(positions));
    EXPECT_EQ(r.gl.CallsTo("glGenBuffers").size(), 1u);
    EXPECT_EQ(r.gl.CallsTo("glBufferData"),
              std::vector<std::string>{"glBufferData(34962, 2048, p, " + std::to_string(GL_STATIC_DRAW) + ")"});
    EXPECT_EQ(buffer->GetVertexCopy(), nullptr) << "a static buffer drops its copy";

    // Rewritten every frame: three buffers in rotation; static again: one.
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    vbo->UpdateVertexData(Positions(positions));
    EXPECT_NE(buffer->GetVertexBuffer(2), 0u);
    EXPECT_EQ(buffer->GetVertexUsage(), static_cast<GLenum>(GL_STREAM_DRAW));
    GlesEntryPointTable& table = GlesEntryPoints20();
    const auto savedMap = table.mapBufferRange;
    const auto savedUnmap = table.unmapBuffer;
    table.mapBufferRange = &FakeMapRange;
    table.unmapBuffer = &FakeUnmap;
    GetGraphicsCaps().hasMapBufferRange = true;
    std::vector<int> used;
    for (int i = 0; i < 4; ++i) {
        VertexStreamData stream;
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_EQ(stream.buffer, s_MappedBytes);
        used.push_back(buffer->GetCurrentVertexBuffer());
        vbo->UnmapVertexStream(0);
    }
    EXPECT_EQ(used, (std::vector<int>{1, 2, 0, 1}));
    table.mapBufferRange = savedMap;
    table.unmapBuffer = savedUnmap;
    vbo->SetVertexStreamMode(0, kStreamModeStatic);
    vbo->UpdateVertexData(Positions(positions));
    EXPECT_EQ(buffer->GetVertexBuffer(1), 0u);
    EXPECT_EQ(r.gl.CallsTo("glDeleteBuffers").size(), 2u);
    r.device.DeleteVBO(vbo);
}

TEST(GLES20VertexBufferTest, SmallDynamicDataDrawsFromClientMemory)
{
    RecordedDevice r;
    GetGraphicsCaps().clientArraysForDynamicVertices = true;
    GetGraphicsCaps().maxVertexAttribs = 11;
    const std::vector<float> positions(1024 / 4, 0.25f);
    const std::vector<uint16_t> indices(512, 0);
    VBO* vbo = r.device.CreateVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    vbo->SetIndicesDynamic(true);
    r.gl.Calls().clear();
    vbo->UpdateVertexData(Positions(positions));
    vbo->UpdateIndexData(IndexBufferData{indices.data(), 512});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    vbo->DrawVBO(assigns, 0, 512, GfxPrimitiveType::Triangles, 0, 85);
    EXPECT_TRUE(r.gl.CallsTo("glBufferData").empty());
    EXPECT_TRUE(r.gl.CallsTo("glBufferSubData").empty());
    EXPECT_EQ(r.gl.CallsTo("glBindBuffer"), (std::vector<std::string>{"glBindBuffer(34962, 0)", "glBindBuffer(34963, 0)",
                                                                      "glBindBuffer(34962, 0)"}));
    EXPECT_EQ(r.gl.CallsTo("glDrawElements"), std::vector<std::string>{"glDrawElements(4, 512, 5123, p)"});
    r.device.DeleteVBO(vbo);
}

TEST(GLES20VertexBufferTest, QuadsAreDrawnAsTrianglesTwoPerQuad)
{
    RecordedDevice r;
    GetGraphicsCaps().maxVertexAttribs = 11;
    const std::vector<float> positions(12 * 3, 0.0f);
    const std::vector<uint16_t> quads = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    VBO* vbo = r.device.CreateVBO();
    vbo->UpdateVertexData(Positions(positions));
    vbo->UpdateIndexData(IndexBufferData{quads.data(), 12});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    r.gl.Calls().clear();
    vbo->DrawVBO(assigns, 0, 12, GfxPrimitiveType::Quads, 0, 12);
    vbo->DrawCustomIndexed(assigns, quads.data(), 12, GfxPrimitiveType::Quads, 0, 12, 12);
    EXPECT_EQ(r.gl.CallsTo("glDrawElements"),
              (std::vector<std::string>{"glDrawElements(4, 18, 5123, p)", "glDrawElements(4, 18, 5123, p)"}));
    EXPECT_EQ(r.device.GetFrameStats().primitives, 12);
    r.device.DeleteVBO(vbo);
}

TEST(GLES20VertexBufferTest, StreamingChunks)
{
    const struct {
        int mode;
        uint32_t vertices;
        uint32_t indices;
        const char* draw;  // null: nothing drawn
        int primitives;
        bool indicesLent;
    } cases[] = {
        {0, 0, 0, nullptr, 0, true},
        {0, 6, 0, nullptr, 0, true},
        {2, 6, 0, "glDrawElements(4, 6, 5123, p)", 3, false},
        {1, 10, 0, "glDrawArrays(5, 0, 10)", 8, false},
        {0, 6, 6, "glDrawElements(4, 6, 5123, p)", 2, true},
    };
    for (const auto& c : cases) {
        RecordedDevice r;
        GetGraphicsCaps().clientArraysForDynamicVertices = true;
        GetGraphicsCaps().maxVertexAttribs = 11;
        DynamicVBO& chunks = r.device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 16, 16, c.mode, &vertices, &indices));
        EXPECT_EQ(indices != nullptr, c.indicesLent) << c.mode;
        chunks.ReleaseChunk(c.vertices, c.indices);
        ChannelAssigns assigns;
        assigns.Bind(kChannelVertex, 1);
        r.gl.Calls().clear();
        chunks.DrawChunk(assigns);
        std::vector<std::string> draws = r.gl.CallsTo("glDrawElements");
        for (const std::string& call : r.gl.CallsTo("glDrawArrays"))
            draws.push_back(call);
        if (c.draw == nullptr)
            EXPECT_TRUE(draws.empty()) << c.mode << " " << c.vertices;
        else
            EXPECT_EQ(draws, std::vector<std::string>{c.draw}) << c.mode;
        EXPECT_EQ(r.device.GetFrameStats().primitives, c.primitives) << c.mode;
        EXPECT_TRUE(r.gl.CallsTo("glBufferData").size() <= 1u) << "only the quad index buffer";
    }
}

TEST(GLES20VertexBufferTest, LongQuadChunksAreDrawnInParts)
{
    RecordedDevice r;
    GetGraphicsCaps().clientArraysForDynamicVertices = true;
    GetGraphicsCaps().maxVertexAttribs = 11;
    DynamicVBO& chunks = r.device.GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 70000, 0, 2, &vertices, nullptr));
    chunks.ReleaseChunk(70000, 0);
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    chunks.DrawChunk(assigns);
    EXPECT_EQ(r.gl.CallsTo("glDrawElements"),
              (std::vector<std::string>{"glDrawElements(4, 98280, 5123, p)", "glDrawElements(4, 6720, 5123, p)"}));
    EXPECT_EQ(r.device.GetFrameStats().vertices, 70000);
}

TEST(GLES20DeviceMesaTest, TriangleFromAVertexBufferSurvivesAContextLoss)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    ConsoleCapture console;
    InitCapsGLES20Device(GetGraphicsCaps());
    GfxDeviceGLES20 device;
    SetCurrentGfxDevice(&device);
    constexpr int kSize = 64;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

    CreateGpuProgramOutput output;
    const std::string text = glsl_program_cases::Text(
        2,
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n",
        "void main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n");
    GpuProgram* program = device.CreateGpuProgram(CoreString(("!!GLES" + text).c_str()), output);
    ASSERT_NE(program, nullptr);
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    RasterSetup noCull;
    noCull.cullMode = kCullOff;
    VBO* vbo = device.CreateVBO();
    // A writable stream keeps its CPU copy, so a new context gets it again.
    vbo->SetVertexStreamMode(0, kStreamModeWritable);
    const std::vector<float> triangle = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
    vbo->UpdateVertexData(Positions(triangle));
    const uint16_t indices[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{indices, 3});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);

    auto draw = [&] {
        device.BeginFrame();
        device.SetViewport(0, 0, kSize, kSize);
        const float grey[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        device.Clear(kClearColor, grey, 1.0f, 0);
        device.SetBlendState(device.CreateBlendState(BlendSetup()), 0.0f);
        device.SetRasterState(device.CreateRasterState(noCull));
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* params[6] = {nullptr, &output.Params()};
        const uint8_t* buffers[6] = {};
        device.SetShadersThreadable(nullptr, programs, params, buffers);
        vbo->DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        bool exact = true;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = &pixels[4 * (y * kSize + x)];
                const bool red = p[0] == 255 && p[1] == 0;
                const bool background = std::abs(p[0] - 64) <= 1 && p[1] == 128 && std::abs(p[2] - 191) <= 1;
                if ((x + y <= 62 && !red) || (x + y >= 64 && !background))
                    exact = false;
            }
        }
        device.EndFrame();
        return exact;
    };
    EXPECT_TRUE(draw());
    ReportGLESContextLost();
    {
        RecordingGL gl(true);
        ASSERT_TRUE(device.HandleInvalidState());
        EXPECT_FALSE(gl.CallsTo("glBufferData").empty()) << "the buffer is made again";
    }
    EXPECT_EQ(device.FramebufferCount(), 1u);
    EXPECT_EQ(device.FixedFunctionProgramCount(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    EXPECT_TRUE(draw());

    GpuProgram* none[6] = {};
    const GpuProgramParameters* noParams[6] = {};
    const uint8_t* noBuffers[6] = {};
    device.SetShadersThreadable(nullptr, none, noParams, noBuffers);
    device.DeleteVBO(vbo);
    device.DestroyGpuProgram(program);
    SetCurrentGfxDevice(nullptr);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    GetGraphicsCaps() = GraphicsCaps();
}

TEST(GLES20CommitTest, CombinerStagesTakeTheirConstantColors)
{
    RecordedDevice r;
    GetGraphicsCaps().maxVertexAttribs = 11;
    GetGraphicsCaps().maxTexCoords = 2;
    TexEnvDescription stages[2];
    stages[0].constantColor.components[0].value = 0.25f;
    stages[0].constantColor.components[1].value = 0.5f;
    stages[0].constantColor.components[2].value = 0.75f;
    stages[0].constantColor.components[3].value = 1.0f;
    stages[1].colorCombiner = 7;
    TextureCombinersHandle handle = r.device.CreateTextureCombiners(2, stages, nullptr, false, false);
    r.device.SetTextureCombiners(handle, nullptr);
    const TextureUnitStateGLES* units = r.device.GetState().textureUnits;
    EXPECT_EQ(r.device.GetState().textureStageCount, 2);
    EXPECT_FLOAT_EQ(units[0].environmentColor[0], 0.25f);
    EXPECT_FLOAT_EQ(units[0].environmentColor[2], 0.75f);
    EXPECT_FLOAT_EQ(units[1].environmentColor[3], 0.0f);
    EXPECT_EQ(units[1].colorCombiner, 7u);
    r.device.DeleteTextureCombiners(handle);
}

TEST(GLES20VertexBufferTest, ChunksThroughBufferRingsAndOversizedReleases)
{
    RecordedDevice r;
    GetGraphicsCaps().clientArraysForDynamicVertices = false;
    GetGraphicsCaps().maxVertexAttribs = 11;
    DynamicGLES2VBO chunks(r.device);
    EXPECT_FALSE(chunks.UsesClientMemory());
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    std::vector<std::string> vertexBinds;
    for (int i = 0; i < 2; ++i) {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 4, 6, 0, &vertices, &indices));
        ASSERT_NE(indices, nullptr);
        r.gl.Calls().clear();
        chunks.ReleaseChunk(4, 6);
        EXPECT_EQ(r.gl.CallsTo("glBufferSubData").size(), 2u) << "vertices and indices into their rings";
        chunks.DrawChunk(assigns);
        vertexBinds.push_back(r.gl.CallsTo("glBindBuffer")[0]);
        EXPECT_EQ(r.gl.CallsTo("glDrawElements"), std::vector<std::string>{"glDrawElements(4, 6, 5123, p)"});
    }
    EXPECT_NE(vertexBinds[0], vertexBinds[1]) << "the ring turns";
    // Releasing more than was lent draws nothing.
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 4, 6, 0, &vertices, &indices));
    chunks.ReleaseChunk(4, 7);
    r.gl.Calls().clear();
    chunks.DrawChunk(assigns);
    EXPECT_TRUE(r.gl.CallsTo("glDrawElements").empty());
}
