// orvane-test: own-program
// The OpenGL ES 3.0 device on Mesa: capabilities of the real driver, pixels
// read back from a screen framebuffer, and fixed-function programs linked by
// the driver.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/DynamicBatcher.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/Screenshot.h"
#include "TemporaryFolder.h"
#include "devices/PositionVertexData.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/RecordingGL.h"
#include "player/ScreenshotTestSupport.h"

namespace {

// Draws through GfxDeviceGLES30 on Mesa and judges it by the pixels read back, the GL calls
// recorded and the frame statistics. A test usually builds a MesaScreen with this edge length,
// then a device, then the objects that draw, so that destruction runs in the opposite order while
// context and device still exist. RedTriangle is the common subject: its edge runs along x + y =
// 63, so comparisons skip that diagonal and are exact on both sides of it. The later tests cover
// batching, recovery after a context loss and the calls of a steady frame.
constexpr int kSize = 64;

TEST(GLES30DeviceMesaTest, PublishesTheDriversLimits)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLint combined = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
    // The driver must offer more than 32 units, otherwise the 32 expected below could be the
    // driver's own number and would not show the limit being applied.
    ASSERT_GT(combined, 32);
    EXPECT_EQ(caps.maxTexImageUnits, 32);
    EXPECT_EQ(caps.maxTexCoords, 32);
    EXPECT_EQ(caps.maxTexUnits, 32);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_EQ(caps.shaderLevel, 30);
    for (int format : {2, 9, 11, 12, 13, 14, 15})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
}

TEST(GLES30DeviceMesaTest, HiddenFloatExtensionsTakeTheirFormatsAway)
{
    // The override is an environment variable that Mesa reads while setting up a context, so each
    // combination gets a process of its own. Exit code 0 means the child's expectations held. A
    // list of just "," expects none of the formats.
    ASSERT_EQ(MesaGLES::RunInChildProcess(
                  "GLES30DeviceMesaTest.DISABLED_FormatsOfTheEnvironment",
                  {"MESA_EXTENSION_OVERRIDE=-GL_EXT_color_buffer_float -GL_EXT_color_buffer_half_float",
                   "ORVANE_EXPECT_RT_FORMATS=,"}),
              0);
    // With the half-float extension alone, formats 2, 13 and 15 stay and the other four go.
    ASSERT_EQ(MesaGLES::RunInChildProcess("GLES30DeviceMesaTest.DISABLED_FormatsOfTheEnvironment",
                                          {"MESA_EXTENSION_OVERRIDE=-GL_EXT_color_buffer_float "
                                           "+GL_EXT_color_buffer_half_float",
                                           "ORVANE_EXPECT_RT_FORMATS=,2,13,15,"}),
              0);
}

TEST(GLES30DeviceMesaTest, DISABLED_FormatsOfTheEnvironment)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The variable must be set, which the parent test does; the DISABLED prefix keeps this test
    // out of an ordinary run.
    const std::string expected = getenv("ORVANE_EXPECT_RT_FORMATS");
    for (int format : {2, 9, 11, 12, 13, 14, 15}) {
        // The commas on both sides make this a match of whole numbers. In ",2,13,15," format 13 is
        // found as ",13,", while 12 is not found although the digit 2 is there.
        const bool on = expected.find("," + std::to_string(format) + ",") != std::string::npos;
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], on) << format;
    }
}

TEST(GLES30DeviceMesaTest, ClearReadsBackEverywhere)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    device.SetViewport(0, 0, kSize, kSize);
    // As bytes these become 0.25 * 255 = 63.75, so 64; 127.5, so 128; 191.25, so 191; and 255.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device.Clear(kClearColor | kClearDepth | kClearStencil, color, 1.0f, 0);
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    // Mismatches are counted and checked once, so a bad clear gives one failure with a sample
    // pixel instead of up to 4096.
    int wrong = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        wrong += pixels[4 * i] != 64 || pixels[4 * i + 1] != 128 || pixels[4 * i + 2] != 191 ||
                 pixels[4 * i + 3] != 255;
    EXPECT_EQ(wrong, 0) << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " "
                        << int(pixels[3]);
}

TEST(GLES30DeviceMesaTest, ReadbackConvertsIntoRGB24)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    const float color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device.Clear(kClearColor, color, 1.0f, 0);
    constexpr int32_t kRGB24 = 3;
    std::vector<uint8_t> rows(8 * 3 * 4, 0);
    // Rows are 8 * 3 = 24 bytes apart with no padding, which the index arithmetic below relies on.
    ImageReference image(8, 4, 8 * 3, kRGB24, rows.data());
    // Copies 4 x 2 pixels from the screen's origin to (2, 1) in the image, filling x 2 to 5 and y
    // 1 to 2. The first pixel written starts at byte (1 * 8 + 2) * 3 = 30 and the last, (5, 2), at
    // byte 63.
    ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 4, 2, 2, 1));
    EXPECT_EQ(rows[(1 * 8 + 2) * 3 + 0], 255);
    EXPECT_EQ(rows[(1 * 8 + 2) * 3 + 1], 128);
    EXPECT_EQ(rows[(1 * 8 + 2) * 3 + 2], 0);
    EXPECT_EQ(rows[(2 * 8 + 5) * 3 + 0], 255);
    EXPECT_EQ(rows[(0 * 8 + 2) * 3 + 0], 0);  // outside the rectangle
    // One pixel right of the rectangle; with the pixel in the row above it, this shows that
    // neither the width nor the start row is overrun.
    EXPECT_EQ(rows[(1 * 8 + 6) * 3 + 0], 0);
}

TEST(GLES30DeviceMesaTest, FixedFunctionProgramsAreLinkedOncePerState)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    GfxDeviceGLES30 device;
    // Drops what start-up printed, so that the empty text expected later speaks for the draws
    // alone.
    ConsoleCapture::Text().clear();
    device.SetBlendState(device.CreateBlendState(BlendSetup{}), 0.5f);
    device.BeforeDrawCall(false);
    // The same state again must find the program already linked, so the count stays at 1.
    device.BeforeDrawCall(false);
    EXPECT_EQ(device.FixedFunctionProgramCount(), 1u);
    BlendSetup alphaTested;
    // Alpha testing changes the fragment stage alone: a second program and a second fragment
    // shader appear, while the vertex shader is shared.
    alphaTested.alphaTest = kFuncGreater;
    device.SetBlendState(device.CreateBlendState(alphaTested), 0.5f);
    device.BeforeDrawCall(false);
    EXPECT_EQ(device.FixedFunctionProgramCount(), 2u);
    EXPECT_EQ(device.FixedFunctionVertexShaderCount(), 1u);
    EXPECT_EQ(device.FixedFunctionFragmentShaderCount(), 2u);
    EXPECT_EQ(ConsoleCapture::Text(), "");
    // The draw published its program's built-in places for the vertex stage;
    // forgetting the state forgets them.
    const BuiltinShaderParamIndices* empty = &device.GetEmptyBuiltinParamIndices();
    EXPECT_NE(&device.GetBuiltinParamIndices(1), empty);
    EXPECT_GE(device.GetBuiltinParamIndices(1).matrices[0].gpuIndex, 0);  // the MVP
    device.InvalidateState();
    EXPECT_EQ(&device.GetBuiltinParamIndices(1), empty);
}

// A constant-colour GLSL program drawn through the device's commit.
GpuProgram* CreateRedProgram(GfxDevice& device, CreateGpuProgramOutput& output)
{
    // The only uniform is the built-in matrix, which the device fills from its own transforms.
    // That is why SetWorldMatrix moves what this program draws in the batching tests.
    const std::string text = glsl_program_cases::Text(
        3,
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n",
        "void main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n");
    return device.CreateGpuProgram(CoreString(("!!GLES3" + text).c_str()), output);
}

// Red pixels of the screen, as a count, and whether every pixel with
// x + y <= 62 is red and none with x + y >= 64.
int CountRedBelowDiagonal(GfxDevice& device, bool& exact)
{
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    int red = 0;
    exact = true;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The red channel is enough here because the background is cleared to black.
            const bool isRed = pixels[4 * (y * kSize + x)] == 255;
            red += isRed;
            // The centre of pixel (x, y) lies on the triangle's long edge when x + y + 1 = 64.
            // Pixels with x + y = 63 may therefore go either way and are not judged; below it lie
            // 63 * 64 / 2 = 2016 pixels that must be red.
            if ((x + y <= 62 && !isRed) || (x + y >= 64 && isRed))
                exact = false;
        }
    }
    return red;
}

// The device set up for the red program with identity matrices and no
// culling, and one vertex buffer holding the triangle (-1,-1), (1,-1), (-1,1).
class RedTriangle {
public:
    // Keeps a reference to the device, so the device must be declared before the triangle and
    // outlive it.
    explicit RedTriangle(GfxDeviceGLES30& device) : m_Device(device)
    {
        program = CreateRedProgram(device, m_Output);
        SetClipSpaceTransforms(device);
        vbo = device.CreateVBO();
        // In clip space, with identity matrices, these corners cover the lower left half of the
        // viewport.
        static const float kVertices[9] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
        VertexBufferData data = PositionVertexData(kVertices, 3);
        vbo->UpdateVertexData(data);
        static const uint16_t kIndices[3] = {0, 1, 2};
        vbo->UpdateIndexData(IndexBufferData{kIndices, 3});
        m_Assigns.Bind(kChannelVertex, 1);
    }
    ~RedTriangle()
    {
        // Both objects are released through the device that made them, which is the reason for the
        // lifetime rule of the constructor.
        m_Device.DeleteVBO(vbo);
        m_Device.DestroyGpuProgram(program);
    }

    void Draw()
    {
        // Only slot 1, the vertex stage, is filled; the array initializer leaves the remaining
        // slots null, and the same holds for the parameters and buffers.
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* params[6] = {nullptr, &m_Output.Params()};
        const uint8_t* buffers[6] = {};
        m_Device.SetShadersThreadable(nullptr, programs, params, buffers);
        DrawBuffer();
    }
    // The buffer alone, with the shaders already set.
    void DrawBuffer() { vbo->DrawVBO(m_Assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3); }

    GpuProgram* program = nullptr;
    VBO* vbo = nullptr;

private:
    // Not owned.
    GfxDeviceGLES30& m_Device;
    // Filled when the program is created and kept as a member because Draw passes the address of
    // its parameters to the device.
    CreateGpuProgramOutput m_Output;
    ChannelAssigns m_Assigns;
};

void ClearBlack(GfxDevice& device)
{
    // Set again on each call, since tests also use this after switching to another render target.
    device.SetViewport(0, 0, kSize, kSize);
    // Alpha is 1, so an untouched pixel reads back as 0, 0, 0, 255, the black that the batching
    // tests compare with.
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
}

TEST(GLES30DeviceMesaTest, ATriangleWithIdentityMatricesCoversTheLowerLeftHalf)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    ClearBlack(device);
    RedTriangle triangle(device);
    ASSERT_FALSE(triangle.program->notSupported);
    triangle.Draw();
    bool exact = false;
    EXPECT_GT(CountRedBelowDiagonal(device, exact), 0);
    EXPECT_TRUE(exact);
    // The clear is not counted: one draw, one triangle and three vertices are the triangle's
    // alone.
    EXPECT_EQ(device.GetFrameStats().drawCalls, 1);
    EXPECT_EQ(device.GetFrameStats().triangles, 1);
    EXPECT_EQ(device.GetFrameStats().vertices, 3);
}

TEST(GLES30DeviceMesaTest, AScreenshotRequestWritesThePixelsOfTheFrameAsPNG)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    // The screenshot functions take no device or size, so the allocator's thread state, the main
    // thread's ID, the screen manager and the current device are put in place before the request.
    GetAllocationManager().ThreadInitialize();
    SetMainThreadID();
    CreateScreenManager();
    PlayerApi::SurfaceSizeChanged(kSize, kSize, 0);
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);
    ClearBlack(device);
    RedTriangle triangle(device);
    triangle.Draw();
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    // The reference is read before the request and nothing is drawn in between, so both captures
    // see the same frame.
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));

    TemporaryFolder folder;
    const std::string path = folder.Path() + "/frame.png";
    RequestScreenshot(path.c_str(), 1);
    CaptureScreenshotIfRequested();
    // Waits for the writer to finish; decoding earlier could meet a missing or partly written
    // file.
    JoinScreenshotWriter();
    const DecodedPNG png = DecodePNGFile(path);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, kSize);
    ASSERT_EQ(png.height, kSize);
    int differing = 0;
    int red = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* read = &pixels[4 * (y * kSize + x)];
            // PNG stores its rows from the top and GL reads them from the bottom, so the row is
            // looked up from below. Three bytes are compared, leaving alpha out.
            differing += std::memcmp(png.PixelFromBottom(x, y), read, 3) != 0;
            red += png.PixelFromBottom(x, y)[0] == 255;
        }
    }
    EXPECT_EQ(differing, 0);
    // 2016 pixels lie fully below the diagonal, so two equal but empty images cannot pass.
    EXPECT_GE(red, 63 * 64 / 2);
    // The device is a local object, so the global pointer must not outlive this test.
    SetCurrentGfxDevice(nullptr);
    ReleaseScreenManager();
}

TEST(GLES30DeviceMesaTest, AMultisampledTargetReadsBackTheSamePixelsOffTheDiagonal)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    ClearBlack(device);
    RedTriangle triangle(device);
    triangle.Draw();
    std::vector<uint8_t> single(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, single.data()));

    // Colour and depth are both made with 4 samples, since attachments of one framebuffer must
    // agree on the count.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(0, kSize, kSize, 4, 0, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, kSize, kSize, 4, 2, 2, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->samples, 4);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(device.GetFrameStats().renderTargetChanges, 1);
    // The new target has its own contents, so it is cleared before the triangle is drawn a second
    // time.
    ClearBlack(device);
    triangle.Draw();
    std::vector<uint8_t> multi(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, multi.data()));
    int differing = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x + y != 63 && std::memcmp(&single[4 * (y * kSize + x)], &multi[4 * (y * kSize + x)], 4) != 0)
                ++differing;
    EXPECT_EQ(differing, 0);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    // Destroying a surface also resets the caller's handle, and once both attachments are gone the
    // device no longer reports a current framebuffer.
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
}

TEST(GLES30DeviceMesaTest, AHalfFloatTargetCannotBeCaptured)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(CreateTextureID(), 8, 8, 1, 0, 2, 2, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    std::vector<uint8_t> pixels(8 * 8 * 4);
    // Cleared after the targets are set, so the message found below comes from the capture.
    ConsoleCapture::Text().clear();
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    EXPECT_NE(ConsoleCapture::Text().find("Active FBO is not compatible with screenshots"), std::string::npos);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

// The pixels of a colour surface, read through the device.
std::vector<uint8_t> PixelsOf(GfxDeviceGLES30& device, RenderSurfaceHandle color, int width, int height)
{
    // The colour surface is paired with a temporary single-sampled depth surface of the same size.
    // This replaces the device's render targets, so tests call it after their last draw; the
    // colour surface stays with the caller.
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, width, height, 1, 2, 0, 0);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    std::vector<uint8_t> pixels(width * height * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, width, height, pixels.data()));
    device.DestroyRenderSurface(depth);
    return pixels;
}

TEST(GLES30DeviceMesaTest, GrabbingTheScreenIntoATextureCopies)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    ClearBlack(device);
    RedTriangle triangle(device);
    triangle.Draw();
    RenderSurfaceHandle target = device.CreateRenderColorSurface(CreateTextureID(), 16, 16, 1, 0, 2, 0, 0);
    // Created after the target, so that only the grab and what follows are recorded. The calls
    // still reach the driver, which the pixel check depends on.
    RecordingGL gl(true);
    device.GrabIntoRenderTexture(target, nullptr, 0, 40, 16, 16);
    // A single-sampled source can be copied straight into the texture, so no blit is expected.
    EXPECT_EQ(gl.CallsTo("glCopyTexSubImage2D").size(), 1u);
    EXPECT_TRUE(gl.CallsTo("glBlitFramebuffer").empty());
    const std::vector<uint8_t> pixels = PixelsOf(device, target, 16, 16);
    // Screen pixel (x, 40 + y) is red when x + 40 + y <= 62.
    int wrong = 0;
    // With the grab starting at (0, 40), target pixel (0, 0) gives 40 and is red, (15, 15) gives
    // 70 and is black, and the pixels with x + y = 23 lie on the diagonal and are skipped.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x + 40 + y != 63 && (pixels[4 * (y * 16 + x)] == 255) != (x + 40 + y <= 62))
                ++wrong;
    EXPECT_EQ(wrong, 0);
    device.DestroyRenderSurface(target);
}

TEST(GLES30DeviceMesaTest, GrabbingFromAMultisampledTargetAwayFromTheOriginResolvesFirst)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(0, kSize, kSize, 4, 0, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, kSize, kSize, 4, 2, 2, 0);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    ClearBlack(device);
    RedTriangle triangle(device);
    triangle.Draw();
    RenderSurfaceHandle target = device.CreateRenderColorSurface(CreateTextureID(), 16, 16, 1, 0, 2, 0, 0);
    RecordingGL gl(true);
    device.GrabIntoRenderTexture(target, nullptr, 8, 40, 16, 16);
    // GLES 3.0 allows a multisampled blit only between equal rectangles. A region moved from (8,
    // 40) to (0, 0) therefore takes two: one to resolve in place and one to move the result.
    EXPECT_EQ(gl.CallsTo("glBlitFramebuffer").size(), 2u);
    EXPECT_TRUE(gl.CallsTo("glCopyTexSubImage2D").empty());
    const std::vector<uint8_t> pixels = PixelsOf(device, target, 16, 16);
    int wrong = 0;
    // The offset is now 8 + 40 = 48, so target pixels are red up to x + y = 14, and 15 is the
    // skipped diagonal.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x + 48 + y != 63 && (pixels[4 * (y * 16 + x)] == 255) != (x + 48 + y <= 62))
                ++wrong;
    EXPECT_EQ(wrong, 0);
    device.DestroyRenderSurface(target);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST(GLES30DeviceMesaTest, GrabbingBetweenIntegerAndOtherFormatsIsRefused)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    // Format 19 is an integer format, while the screen is not.
    RenderSurfaceHandle target = device.CreateRenderColorSurface(CreateTextureID(), 16, 16, 1, 0, 2, 19, 0);
    RecordingGL gl(true);
    ConsoleCapture::Text().clear();
    device.GrabIntoRenderTexture(target, nullptr, 0, 0, 16, 16);
    EXPECT_NE(ConsoleCapture::Text().find("GrabIntoRenderTexture(): Conversion between integer and non-integer "
                                          "RenderSurfaces is not supported"),
              std::string::npos);
    // Refusal has to come before the copy: the message alone would not prove that the target was
    // left untouched.
    EXPECT_TRUE(gl.CallsTo("glBlitFramebuffer").empty());
    EXPECT_TRUE(gl.CallsTo("glCopyTexSubImage2D").empty());
    device.DestroyRenderSurface(target);
}

TEST(GLES30DeviceMesaTest, GrabbingFromADepthOnlyTargetDoesNothing)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, 2, 2, 0);
    // No colour surface is bound, so there is nothing to grab from.
    device.SetRenderTargets(0, nullptr, depth, 0, -1);
    RenderSurfaceHandle target = device.CreateRenderColorSurface(CreateTextureID(), 16, 16, 1, 0, 2, 0, 0);
    RecordingGL gl(true);
    device.GrabIntoRenderTexture(target, nullptr, 0, 0, 16, 16);
    // Stricter than in the test before: not even a bind or a state query may reach GL.
    EXPECT_TRUE(gl.Calls().empty());
    device.DestroyRenderSurface(target);
    device.DestroyRenderSurface(depth);
}

// The RGBA bytes of one level of a 2D texture, read through a framebuffer
// it is attached to; the screen's framebuffer is bound again after.
std::vector<uint8_t> TextureLevelPixels(GLuint texture, int level, int width, int height, GLuint screen)
{
    // Uses GL directly, past the device, which therefore does not know of the change; the binding
    // has to be put back before returning.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    // If the framebuffer is incomplete the zeros remain. The colours expected by the callers have
    // alpha 255, so such a result cannot pass for a match.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Bound before the deletion, because deleting a bound framebuffer would fall back to
    // framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// Pixels of an RGBA image that differ from the given colour.
int PixelsOtherThan(const std::vector<uint8_t>& pixels, const uint8_t rgba[4])
{
    int other = 0;
    // Stops before an incomplete last pixel. An empty image gives 0, the same as a full match, so
    // callers pass images of a known size.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        other += std::memcmp(&pixels[i], rgba, 4) != 0;
    return other;
}

GLuint GLNameOfTexture(TextureID tex)
{
    NativeTextureMap& map = GetNativeTextureMap();
    NativeTextureMap::iterator found = map.Find(tex);
    // 0 stands for no entry, which is unambiguous because GL never hands out 0 as a texture name.
    return found != map.end() ? static_cast<GLuint>(found->value) : 0;
}

TEST(GLES30DeviceMesaTest, TextureUploadsThroughTheDeviceFillTheLevelsTheyName)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    // A 5-level 256 x 256 chain of format 5 (bytes A, R, G, B), level i of
    // one colour; skipping 2 leaves levels of 64, 32 and 16 pixels.
    constexpr int32_t kARGB32 = 5;
    std::vector<uint8_t> chain;
    for (int level = 0; level < 5; ++level) {
        const int edge = 256 >> level;
        // Levels are appended largest first without gaps: 256, 128, 64, 32 and 16 pixels wide,
        // four bytes a pixel. Level 2, for example, is filled with A 255, R 80, G 140, B 2.
        for (int i = 0; i < edge * edge; ++i)
            chain.insert(chain.end(), {255, static_cast<uint8_t>(40 * level), static_cast<uint8_t>(200 - 30 * level),
                                       static_cast<uint8_t>(level)});
    }
    const TextureID tex = device.CreateTextureID();
    ConsoleCapture::Text().clear();
    device.UploadTexture2D(tex, 2, chain.data(), static_cast<int>(chain.size()), 256, 256, kARGB32, 5, 0, 2, 0, 0);
    EXPECT_NE(ConsoleCapture::Text().find("WARNING: no native support for texture format 5, converting to 4!\n"),
              std::string::npos);
    const GLuint name = GLNameOfTexture(tex);
    ASSERT_NE(name, 0u);
    // The device's record of unit 0 must agree with GL, or a later bind could be skipped wrongly.
    EXPECT_EQ(device.GetState().textureUnits[0].boundTexture, static_cast<int32_t>(name));
    for (int level = 0; level < 3; ++level) {
        const int edge = 64 >> level;
        // GL level 0 holds level 2 of the chain, hence the + 2. The bytes come back as R, G, B, A:
        // 80, 140, 2, 255 for level 0 and 120, 110, 3, 255 for level 1.
        const uint8_t expected[4] = {static_cast<uint8_t>(40 * (level + 2)), static_cast<uint8_t>(200 - 30 * (level + 2)),
                                     static_cast<uint8_t>(level + 2), 255};
        EXPECT_EQ(PixelsOtherThan(TextureLevelPixels(name, level, edge, edge, screen.framebuffer), expected), 0)
            << level;
    }

    // A rectangle of level 1 replaced; an id never uploaded gets nothing.
    const std::vector<uint8_t> white(8 * 4 * 4, 255);
    // Replaces 8 x 4 pixels at the origin of level 1, with data that is already in format 4.
    device.UploadTextureSubData2D(tex, white.data(), static_cast<int>(white.size()), 1, 0, 0, 8, 4, 4, 0);
    const std::vector<uint8_t> level1 = TextureLevelPixels(name, 1, 32, 32, screen.framebuffer);
    const uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    // Exactly 32 white pixels show that the rectangle was filled and the rest of the level kept
    // its colour.
    EXPECT_EQ(32 * 32 - PixelsOtherThan(level1, opaqueWhite), 8 * 4);
    EXPECT_EQ(std::memcmp(&level1[0], opaqueWhite, 4), 0);
    // Creating an id alone makes no GL texture, and a partial upload must not create one either.
    const TextureID never = device.CreateTextureID();
    device.UploadTextureSubData2D(never, white.data(), static_cast<int>(white.size()), 0, 0, 0, 8, 4, 4, 0);
    EXPECT_EQ(GLNameOfTexture(never), 0u);
    device.DeleteTexture(tex);
}

// The screen with a fixed-function pass: identity matrices, no culling,
// depth test off.
void SetUpFixedFunctionPass(GfxDeviceGLES30& device)
{
    SetClipSpaceTransforms(device);
    // Null programs in the six slots select the fixed-function path. The arrays are temporaries
    // that live until the end of this statement, so their pointers are valid during the call
    // alone.
    device.SetShadersThreadable(nullptr, std::array<GpuProgram*, 6>{}.data(),
                                std::array<const GpuProgramParameters*, 6>{}.data(),
                                std::array<const uint8_t*, 6>{}.data());
}

TEST(GLES30DeviceMesaTest, AnImmediateCubeUnderALitPassCoversItsSquareOnly)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    // The fixed-function programs report their uniform blocks to the
    // current device.
    SetCurrentGfxDevice(&device);
    ClearBlack(device);
    SetUpFixedFunctionPass(device);
    DrawLitImmediateShape(device, 0, 0.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(device.GetFrameStats().drawCalls, 1);
    // Four vertices for each of the six faces.
    EXPECT_EQ(device.GetFrameStats().vertices, 24);

    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    // The cube spans clip space -0.5 .. 0.5: pixels 16 to 47 on both axes.
    int wrong = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = &pixels[4 * (y * kSize + x)];
            const bool cleared = p[0] == 0 && p[1] == 0 && p[2] == 0;
            // Pixels 15, 16, 47 and 48 next to the cube's border are left unjudged, so rounding at
            // the edge cannot fail the test.
            const bool inside = x >= 17 && x <= 46 && y >= 17 && y <= 46;
            const bool outside = x <= 14 || x >= 49 || y <= 14 || y >= 49;
            wrong += (inside && cleared) || (outside && !cleared);
        }
    }
    EXPECT_EQ(wrong, 0);
    const uint8_t* centre = &pixels[4 * (32 * kSize + 32)];
    // The pass is lit, and the face towards the viewer must come out with more green than red.
    EXPECT_GT(centre[1], centre[0]) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
    SetCurrentGfxDevice(nullptr);
}

TEST(GLES30DeviceMesaTest, AStaticBatchDrawsTheSamePixelsAsItsMeshesOneByOne)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    RedTriangle red(device);
    // Two meshes in one buffer: a triangle low left (vertices 0-2) and one
    // high right (vertices 3-5).
    static const float kVertices[18] = {-0.9f, -0.9f, 0, 0.1f, -0.9f, 0, -0.9f, 0.2f, 0,
                                        0.9f,  0.9f,  0, 0.9f, -0.3f, 0, -0.2f, 0.9f, 0};
    VertexBufferData data = PositionVertexData(kVertices, 6);
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(data);
    static const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
    vbo->UpdateIndexData(IndexBufferData{kIndices, 6});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);

    auto capture = [&device] {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    };
    ClearBlack(device);
    red.Draw();  // sets the program; the triangle is drawn over below
    ClearBlack(device);
    vbo->DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    // The second mesh starts 3 indices, or 6 bytes, into the index buffer and uses vertices 3 to
    // 5.
    vbo->DrawVBO(assigns, 3 * sizeof(uint16_t), 3, GfxPrimitiveType::Triangles, 3, 3);
    const std::vector<uint8_t> oneByOne = capture();

    ClearBlack(device);
    // The statistics already include the draws above, so the batch is measured as a difference
    // from this copy.
    const GfxDeviceStats before = device.GetFrameStats();
    device.BeginStaticBatching(assigns, GfxPrimitiveType::Triangles);
    // The meshes are handed over by vertex range and index range, with the same numbers as in the
    // single draws; the vertex buffer itself is named when the batch ends.
    device.StaticBatchMesh(0, 3, IndexBufferData{kIndices, 6}, 0, 3);
    device.StaticBatchMesh(3, 3, IndexBufferData{kIndices, 6}, 3 * sizeof(uint16_t), 3);
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.EndStaticBatching(*vbo, identity, TransformType(0), ChannelBit(kChannelVertex));
    const std::vector<uint8_t> batched = capture();
    // Two meshes leave as one draw call, while the batched count still tells how many went in.
    EXPECT_EQ(device.GetFrameStats().drawCalls - before.drawCalls, 1);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls - before.batchedDrawCalls, 2);

    const uint8_t black[4] = {0, 0, 0, 255};
    // Guards against comparing two blank images; the triangles cover roughly 560 and 680 pixels
    // and do not overlap.
    EXPECT_GT(PixelsOtherThan(oneByOne, black), 400);
    EXPECT_TRUE(oneByOne == batched);
    device.DeleteVBO(vbo);
}

TEST(GLES30DeviceMesaTest, ADynamicBatchDrawsTheSamePixelsAsItsMeshesOneByOne)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    RedTriangle red(device);
    static const float kQuad[12] = {-0.3f, -0.2f, 0, 0.3f, -0.2f, 0, 0.3f, 0.2f, 0, -0.3f, 0.2f, 0};
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data = PositionVertexData(kQuad, 4);
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(IndexBufferData{kIndices, 6});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    Matrix4x4f worlds[2];
    for (int i = 0; i < 2; ++i) {
        worlds[i].MakeIdentity();
        // Column 3 holds the translation: the first quad moves by (-0.4, -0.5) and the second by
        // (0.5, 0.6), so they do not overlap.
        worlds[i].Get(0, 3) = i ? 0.5f : -0.4f;
        worlds[i].Get(1, 3) = i ? 0.6f : -0.5f;
    }
    auto capture = [&device] {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    };
    ClearBlack(device);
    red.Draw();  // sets the program
    ClearBlack(device);
    for (const Matrix4x4f& world : worlds) {
        // Drawn singly, the quads get their place from the device's world matrix, one change for
        // each draw.
        device.SetWorldMatrix(world);
        vbo->DrawVBO(assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
    }
    const std::vector<uint8_t> oneByOne = capture();

    ClearBlack(device);
    const int drawsBefore = device.GetFrameStats().drawCalls;
    // Room for 2 * 4 = 8 vertices and 2 * 6 = 12 indices, the full contents of the batch.
    device.BeginDynamicBatching(assigns, ChannelBit(kChannelVertex), 8, 12, GfxPrimitiveType::Triangles);
    for (const Matrix4x4f& world : worlds)
        device.DynamicBatchMesh(world, data, 0, 4, IndexBufferData{kIndices, 6}, 0, 6);
    // The device still holds the second quad's world matrix from the loop above. Equal pixels
    // therefore also show that it is not applied on top of vertices that have already been moved.
    device.EndDynamicBatching(TransformType(0));
    const std::vector<uint8_t> batched = capture();
    EXPECT_EQ(device.GetFrameStats().drawCalls - drawsBefore, 1);
    EXPECT_EQ(device.GetDynamicBatcher().GetVertexCount(), 8u);

    const uint8_t black[4] = {0, 0, 0, 255};
    // One quad covers about 19 x 13 pixels, some 246, so more than 300 means that both were drawn.
    EXPECT_GT(PixelsOtherThan(oneByOne, black), 300);
    int differing = 0;
    for (size_t i = 0; i < oneByOne.size(); i += 4)
        differing += std::memcmp(&oneByOne[i], &batched[i], 4) != 0;
    EXPECT_EQ(differing, 0);
    device.DeleteVBO(vbo);
}

TEST(GLES30DeviceMesaTest, AfterAContextLossBuffersAreUploadedAgainFromTheirCopies)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    ClearBlack(device);
    RedTriangle triangle(device);
    triangle.Draw();
    // The loss is only reported; Mesa's context lives on, which lets the test go on drawing after
    // the recovery.
    ReportGLESContextLost();
    {
        RecordingGL gl(true);
        ASSERT_TRUE(device.HandleInvalidState());
        // Buffer contents must be sent again, but the old names belong to the lost context.
        // Deleting them could hit buffers of the new one that were given the same names.
        EXPECT_FALSE(gl.CallsTo("glBufferData").empty());
        EXPECT_TRUE(gl.CallsTo("glDeleteBuffers").empty());
    }
    EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
    EXPECT_EQ(device.FixedFunctionProgramCount(), 0u);
    // The device has forgotten its framebuffer, so the screen's own is bound directly before
    // drawing resumes.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    ClearBlack(device);
    // The same triangle object is used, so its program and its buffers must both have come through
    // the loss.
    triangle.Draw();
    bool exact = false;
    EXPECT_GT(CountRedBelowDiagonal(device, exact), 0);
    EXPECT_TRUE(exact);
}

// Four immediate-mode quads of (1, 1, 1) covering the screen's quarters.
void DrawImmediateQuarters(GfxDeviceGLES30& device)
{
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    // Makes 4 quads of 16 vertices in total; for x = -1 and y = -1 the quad runs from (-1, -1) to
    // (0, 0). GLES has no quad primitive, so these depend on indices that the device supplies.
    for (float x : {-1.0f, 0.0f})
        for (float y : {-1.0f, 0.0f})
            for (const auto& corner : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
                device.ImmediateVertex(x + corner.first, y + corner.second, 0.0f);
    device.ImmediateEnd();
}

TEST(GLES30DeviceMesaTest, AfterAContextLossImmediateQuadsBuildTheirIndicesAgain)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);
    ClearBlack(device);
    SetUpFixedFunctionPass(device);
    // The first draw makes the device build its quad indices, so that there is something to lose.
    DrawImmediateQuarters(device);
    ReportGLESContextLost();
    ASSERT_TRUE(device.HandleInvalidState());
    // No buffer of the lost context waits in the pool to be handed out again.
    EXPECT_EQ(DataBufferPoolGLES30::Get()->InFlightCount() + DataBufferPoolGLES30::Get()->FreeCount(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    ClearBlack(device);
    // The recovery drops the programs and state as well, so the pass is set up again before
    // drawing.
    SetUpFixedFunctionPass(device);
    DrawImmediateQuarters(device);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    const uint8_t white[4] = {255, 255, 255, 255};
    // A single missing or wrong index would leave part of the screen black.
    EXPECT_EQ(PixelsOtherThan(pixels, white), 0);
    SetCurrentGfxDevice(nullptr);
}

TEST(GLES30DeviceMesaTest, ASteadyFrameSendsOnlyPerDrawWork)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    GfxDeviceGLES30 device;
    ClearBlack(device);
    RedTriangle first(device);
    RedTriangle second(device);
    // Both triangles are drawn once with their shaders before recording, so linking and first-time
    // state changes stay out of the measured frame. The second triangle's program remains set for
    // the loop.
    first.Draw();
    second.Draw();
    RecordingGL gl(true);
    Matrix4x4f world;
    world.MakeIdentity();
    for (int i = 0; i < 1000; ++i) {
        // Cycles through 0 to 0.006, so the matrix differs from one draw to the next and has to be
        // sent. Switching between the two triangles likewise makes the buffer bindings change.
        world.Get(0, 3) = 0.001f * static_cast<float>(i % 7);
        device.SetWorldMatrix(world);
        (i % 2 ? second : first).DrawBuffer();
    }
    for (const std::string& call : gl.Calls()) {
        // A recorded call is text with its arguments, so the part before the bracket is the
        // function's name.
        const std::string name = call.substr(0, call.find('('));
        // These four are the work that a new matrix and another buffer call for. Anything else,
        // such as setting the program again, counts as a redundant call.
        EXPECT_TRUE(name == "glUniformMatrix4fv" || name == "glBindBuffer" || name == "glVertexAttribPointer" ||
                    name == "glDrawElements")
            << call;
    }
    // Fewer calls would mean that draws were dropped, and the name check above would not notice
    // that.
    EXPECT_EQ(gl.CallsTo("glDrawElements").size(), 1000u);
}

}  // namespace
