// orvane-test: own-program
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "Classes/Orvane/CVTextureCache.h"
#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/Video/PixelBuffer.h"
#include "Runtime/player/PlayerSurfaceBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "devices/gles/NoLeakCheckAtExit.h"

namespace {

// A triangle over the lower left half of the framebuffer, drawn in white on black.
void DrawWhiteTriangle(GLuint framebuffer, int width, int height)
{
    const GLuint program = MesaGLES::Link(
        "#version 300 es\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n",
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    // A fatal assertion in a helper returns from the helper only; the calling test goes on.
    ASSERT_NE(program, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    // The long edge runs from the lower right corner to the upper left one, so it cuts through
    // pixels in every column and gives multisampling something to smooth.
    const float corners[] = {-1, -1, 1, -1, -1, 1};
    // With no buffer bound, glVertexAttribPointer takes its last argument as an address in client
    // memory. A buffer left bound would turn it into an offset. The array must stay alive until
    // the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    glDeleteProgram(program);
}

// Index of the first recorded call at or after from that starts with prefix, or -1. Matching a
// prefix lets a caller leave out trailing arguments it doesn't care about.
int IndexOfFirst(const std::vector<std::string>& calls, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    return -1;
}

// The application's OpenGL ES 3.0 displays on Mesa; no GL error is printed.
class GlesSurfaceES3 : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test's body, so the tests can
    // rely on a working context.
    void SetUp() override { ASSERT_TRUE(displays.started); }
    // Runs before the members are destroyed, so it covers the set-up and the test's body, but not
    // what the destructor of displays prints.
    void TearDown() override { EXPECT_EQ(console.Text().find("OpenGLES error"), std::string::npos) << console.Text(); }

    // Declared before displays, so it already captures while the context is made and outlives it.
    ConsoleCapture console;
    MesaDisplays displays{kApiOpenGLES3};
};

}  // namespace

TEST_F(GlesSurfaceES3, AtScreenSizeOnlyTheSystemBuffersAndDepthExistAndTheSameParametersMakeNothing)
{
    DisplayConnection& main = MesaDisplays::Main();
    main.RecreateSurface(ScreenSizeParams());
    const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    EXPECT_EQ(surface.systemW, 1280u);
    EXPECT_EQ(surface.systemH, 720u);
    EXPECT_EQ(surface.targetW, 1280u);
    EXPECT_EQ(surface.targetH, 720u);
    EXPECT_NE(surface.systemFB, 0u);
    EXPECT_NE(surface.systemColorRB, 0u);
    EXPECT_NE(surface.depthRB, 0u);
    // Zero means the object was not made. With neither a smaller size nor multisampling, the
    // engine renders straight into the system framebuffer.
    EXPECT_EQ(surface.targetFB, 0u);
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(surface.msaaFB, 0u);
    EXPECT_EQ(surface.msaaColorRB, 0u);
    EXPECT_EQ(surface.colorFormat, 0x8058u);
    EXPECT_EQ(surface.depthFormat, 0x88F0u);
    EXPECT_NE(surface.renderColorBuffer, nullptr);
    EXPECT_NE(surface.renderDepthBuffer, nullptr);
    // The system pair describes the screen separately from the rendering buffers; it stays null
    // while the two are the same.
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(surface.systemDepthBuffer, nullptr);
    // The same renderbuffer is expected at both points, as depth and stencil share one packed
    // buffer here.
    EXPECT_EQ(AttachedName(surface.systemFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    EXPECT_EQ(AttachedName(surface.systemFB, GL_STENCIL_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Made after the first build, so it records only what the second call does. The empty call
    // list is the stronger check: unchanged parameters must not even bind anything.
    GLObjectCounter counter;
    main.RecreateSurface(ScreenSizeParams());
    EXPECT_EQ(counter.Made(), 0);
    EXPECT_TRUE(counter.Calls().empty());
}

// Every change of the parameters leaves a complete framebuffer with the
// depth buffer on the one rendered into, and nothing of the old set behind.
TEST_F(GlesSurfaceES3, EachChangeRebuildsACompleteSetAndNoOldObjectSurvives)
{
    DisplayConnection& main = MesaDisplays::Main();
    RenderingSurfaceParams lowRes = ScreenSizeParams();
    lowRes.renderW = 320;
    lowRes.renderH = 180;
    // The order makes each step undo what the one before set up: multisampling comes and goes,
    // then the smaller target, then the 16-bit depth buffer. The last step returns to the first
    // set.
    const RenderingSurfaceParams steps[] = {ScreenSizeParams(), ScreenSizeParams(4), lowRes, ScreenSizeParams(0, false),
                                            ScreenSizeParams()};
    for (const RenderingSurfaceParams& params : steps) {
        main.RecreateSurface(params);
        const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
        // The depth buffer belongs to the framebuffer the engine draws into: the multisample one
        // if there is one, else the off-screen target, else the system one. With 4 samples that is
        // msaaFB, with renderW 320 it is targetFB.
        const GLuint renderedInto = surface.msaaFB != 0 ? surface.msaaFB : surface.targetFB != 0 ? surface.targetFB
                                                                                                  : surface.systemFB;
        SCOPED_TRACE(std::to_string(params.msaaSampleCount) + " " + std::to_string(params.renderW));
        for (GLuint framebuffer : {surface.systemFB, surface.targetFB, surface.msaaFB}) {
            // A zero name was not made, and binding it would query the context's default
            // framebuffer instead.
            if (framebuffer == 0)
                continue;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        EXPECT_EQ(AttachedName(renderedInto, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
        EXPECT_EQ(glIsRenderbuffer(surface.systemColorRB), GL_TRUE);
        EXPECT_EQ(glIsRenderbuffer(surface.depthRB), GL_TRUE);
        // The record must follow the parameters of this step alone. A renderW of -1 means the
        // screen's size and leaves targetFB at 0, while 320 asks for a target; a framebuffer left
        // from an earlier step would fail here.
        EXPECT_EQ(surface.msaaFB != 0, params.msaaSampleCount > 1);
        EXPECT_EQ(surface.targetFB != 0, params.renderW > 0);
        // Either kind of extra framebuffer needs a later copy to the screen, and so the separate
        // system pair.
        EXPECT_EQ(surface.systemColorBuffer != nullptr, surface.msaaFB != 0 || surface.targetFB != 0);
    }
}

TEST_F(GlesSurfaceES3, MultisamplingResolvesByBlitAndDiscardsDepthAndStencilAfterIt)
{
    DisplayConnection& main = MesaDisplays::Main();
    main.RecreateSurface(ScreenSizeParams(4));
    OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    ASSERT_EQ(surface.msaaSamples, 4);
    ASSERT_NE(surface.msaaFB, 0u);
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    ASSERT_NE(surface.systemDepthBuffer, nullptr);
    DrawWhiteTriangle(surface.msaaFB, 1280, 720);

    // Starts after the drawing, so the recorded calls are those of the present alone.
    GLObjectCounter counter;
    PreparePresentGLES(&surface);
    const std::vector<std::string>& calls = counter.Calls();
    // Source and destination rectangles are equal because OpenGL ES 3.0 does not scale while
    // resolving a multisampled framebuffer.
    const int blit = IndexOfFirst(calls, "glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, 16384, 9728)");
    ASSERT_GE(blit, 0);
    // Depth (0x8D00) and stencil (0x8D20) of the multisample buffer go after the resolve.
    EXPECT_GE(IndexOfFirst(calls, "glInvalidateFramebuffer(36008, 3", static_cast<size_t>(blit)), blit);
    // The resolve works with the framebuffers already there; making objects here would repeat the
    // cost with each present.
    EXPECT_EQ(counter.Made(), 0);

    // The diagonal edge holds coverage between none and all.
    const std::vector<uint8_t> pixels = ReadPixels(surface.systemFB, 0, 0, 1280, 720);
    // Looks at the red byte of each RGBA pixel, which is enough as the picture holds only black,
    // white and greys between them.
    int partial = 0;
    int white = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        partial += pixels[i] > 0 && pixels[i] < 255;
        white += pixels[i] == 255;
    }
    // The edge crosses all 1280 columns, so 100 partly covered pixels is a low bar, yet a resolve
    // that lost the coverage would give none. The triangle covers about half of the 921600 pixels;
    // the limit of a third, 307200, leaves room for the edge.
    EXPECT_GT(partial, 100);
    EXPECT_GT(white, 1280 * 720 / 3);
}

TEST_F(GlesSurfaceES3, ALowerRenderingSizeGoesThroughTheTargetAndFillsTheWholeScreen)
{
    CreateScreenManager();
    DisplayConnection& main = MesaDisplays::Main();
    RenderingSurfaceParams params = ScreenSizeParams();
    params.renderW = 320;
    params.renderH = 180;
    main.RecreateSurface(params);
    OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    ASSERT_NE(surface.targetFB, 0u);
    ASSERT_NE(surface.targetColorRT, 0u);
    // The target has the rendering size, and the depth buffer hangs on it and not on the system
    // framebuffer.
    EXPECT_EQ(surface.targetW, 320u);
    EXPECT_EQ(AttachedName(surface.targetFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));

    // The engine clears its back buffer red; the present scales it onto the screen.
    PresentRedFrame(*displays.device, 320, 180);

    // The last column and row of a 1280 x 720 screen are 1279 and 719. Red in all four corners
    // shows that the 320 x 180 picture was stretched and not copied into one corner.
    const int corners[][2] = {{0, 0}, {1279, 0}, {0, 719}, {1279, 719}};
    for (const auto& corner : corners) {
        const std::vector<uint8_t> pixel = ReadPixels(surface.systemFB, corner[0], corner[1], 1, 1);
        EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 255})) << corner[0] << "," << corner[1];
    }
    // Done here because the fixture's own clean-up would come after the screen manager has been
    // released.
    DisplayManager::Destroy();
    ReleaseScreenManager();
}

TEST_F(GlesSurfaceES3, AVideoTextureTargetComesFromTheCacheAndGoesWithIt)
{
    DisplayConnection& main = MesaDisplays::Main();
    RenderingSurfaceParams params = ScreenSizeParams();
    // The size stays the screen's, so this flag alone is what brings in an off-screen target.
    params.useCVTextureCache = true;
    main.RecreateSurface(params);
    const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    ASSERT_NE(surface.cvTextureCache, nullptr);
    ASSERT_NE(surface.cvTextureCacheTexture, nullptr);
    ASSERT_NE(surface.cvPixelBuffer, nullptr);
    EXPECT_EQ(surface.cvPixelBuffer->Width(), 1280);
    EXPECT_EQ(surface.cvPixelBuffer->Height(), 720);
    ASSERT_NE(surface.targetColorRT, 0u);
    // The colour texture is the one the cache handed out; the surface only keeps its GL name.
    EXPECT_EQ(surface.targetColorRT, GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture));
    EXPECT_NE(surface.targetFB, 0u);
    EXPECT_EQ(AttachedName(surface.targetFB, GL_COLOR_ATTACHMENT0), static_cast<GLint>(surface.targetColorRT));
    EXPECT_NE(surface.systemColorBuffer, nullptr);

    // The engine renders into the cache's texture, and the present shows it.
    DisplayManager::Instance().PrepareFrameRendering();
    GfxDevice& device = *displays.device;
    device.SetViewport(0, 0, 1280, 720);
    const float red[4] = {1, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
    // Read before the present, so it shows that the engine's clear landed in the cache's texture.
    // The same pixel of the system framebuffer is read after the present to show the copy.
    EXPECT_EQ(ReadPixels(surface.targetFB, 640, 360, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    DisplayManager::Instance().Present();
    EXPECT_EQ(ReadPixels(surface.systemFB, 640, 360, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));

    // Back to the screen: the cache and its texture go (the cache deletes it).
    const uint32_t texture = surface.targetColorRT;
    main.RecreateSurface(ScreenSizeParams());
    EXPECT_EQ(surface.targetFB, 0u);
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(surface.cvTextureCache, nullptr);
    EXPECT_EQ(surface.cvTextureCacheTexture, nullptr);
    EXPECT_EQ(surface.cvPixelBuffer, nullptr);
    // The name was saved beforehand because the record is reset. A zero field alone would not show
    // that the texture itself was deleted.
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    DisplayManager::Destroy();
    ReleaseScreenManager();
}

TEST_F(GlesSurfaceES3, AVideoTextureTargetThatNoCacheCanMakeIsAPlainTexture)
{
    // Without a main display there is no context to make a cache for.
    OrvaneDisplaySurfaceGLES surface;
    // The record is filled in by hand, as going through the display manager would create the main
    // display this case has to do without.
    surface.api = kApiOpenGLES3;
    surface.context = CreateSurfaceContext(nullptr);
    ASSERT_NE(surface.context, nullptr);
    // Target and system sizes are equal, so only the texture cache flag can lead to a target here.
    surface.targetW = surface.systemW = 64;
    surface.targetH = surface.systemH = 32;
    surface.use32bitColor = 1;
    surface.useCVTextureCache = 1;
    CreateRenderingSurfaceGLES(&surface);
    // The failure is reported once and is not fatal: creation carries on with a texture of its
    // own, and the framebuffer must still be complete.
    EXPECT_EQ(ConsoleCapture::Count("Error at CVOpenGLESTextureCacheCreate: -6660"), 1u);
    EXPECT_EQ(surface.cvTextureCache, nullptr);
    EXPECT_EQ(surface.cvTextureCacheTexture, nullptr);
    EXPECT_NE(surface.targetFB, 0u);
    ASSERT_NE(surface.targetColorRT, 0u);
    EXPECT_EQ(glIsTexture(surface.targetColorRT), GL_TRUE);
    EXPECT_EQ(AttachedName(surface.targetFB, GL_COLOR_ATTACHMENT0), static_cast<GLint>(surface.targetColorRT));
    glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The plain texture is the surface's own to delete.
    const uint32_t texture = surface.targetColorRT;
    // No cache stands behind this texture, so destroying the surface has to delete it, or it would
    // leak.
    DestroyRenderingSurfaceGLES(&surface);
    EXPECT_EQ(surface.targetFB, 0u);
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

TEST_F(GlesSurfaceES3, DestroyingTheSystemSurfaceUnderAnOffScreenTargetKeepsTheDepthBuffer)
{
    DisplayConnection& main = MesaDisplays::Main();
    RenderingSurfaceParams params = ScreenSizeParams();
    params.renderW = 640;
    params.renderH = 360;
    main.RecreateSurface(params);
    OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    // Remembered so that the checks can tell the very same buffer from a newly made one.
    const uint32_t depth = surface.depthRB;
    DestroySystemRenderingSurfaceGLES(&surface);
    EXPECT_EQ(surface.systemFB, 0u);
    EXPECT_EQ(surface.systemColorRB, 0u);
    // With a 640 x 360 target the depth buffer is attached to targetFB, which is still in use, so
    // taking down the system side must leave it alone.
    EXPECT_EQ(surface.depthRB, depth);
    EXPECT_EQ(glIsRenderbuffer(depth), GL_TRUE);

    // Without one the depth buffer goes with the system framebuffer.
    main.RecreateSurface(ScreenSizeParams());
    ASSERT_EQ(surface.targetFB, 0u);
    // Saved because the field is zeroed along with the buffer, and the driver has to be asked
    // about the old name.
    const uint32_t onSystem = surface.depthRB;
    DestroySystemRenderingSurfaceGLES(&surface);
    EXPECT_EQ(surface.depthRB, 0u);
    EXPECT_EQ(glIsRenderbuffer(onSystem), GL_FALSE);
}

TEST_F(GlesSurfaceES3, GLErrorsArePrintedWithTheirPlace)
{
    // The invalid target raises a GL error, which the context keeps until someone reads it.
    glBindFramebuffer(0x1234, 0);  // GL_INVALID_ENUM
    CheckGLESError("Classes/Orvane/GlesHelper.cpp", 42);
    // Reading the error clears it, so this second check finds nothing. The count of 1 and the line
    // number 42 in the message show that only the first call reported.
    CheckGLESError("Classes/Orvane/GlesHelper.cpp", 43);
    EXPECT_EQ(ConsoleCapture::Count("OpenGLES error"), 1u);
    EXPECT_NE(console.Text().find("OpenGLES error 0x0500 in Classes/Orvane/GlesHelper.cpp:42\n"), std::string::npos);
    // The error was intended; left in the text, it would fail the check in TearDown.
    console.Text().clear();
}

TEST_F(GlesSurfaceES3, TheContextGuardPutsBackTheContextThatWasCurrent)
{
    void* main = GLESMainContext();
    // Starts with no current context, so the guard has to put back null and not simply leave the
    // main context in place.
    GLESClearCurrentContext();
    {
        ScopedContextGuard guard(main);
        EXPECT_EQ(GLESCurrentContext(), main);
    }
    EXPECT_EQ(GLESCurrentContext(), nullptr);
    GLESMakeMainContextCurrent();
    ContextGuard guard;
    // The same guard entered and left by hand, this time with the main context current beforehand,
    // so that is what has to be current afterwards.
    ContextGuardEnter(guard, main);
    ContextGuardLeave(guard);
    EXPECT_EQ(GLESCurrentContext(), main);
}
