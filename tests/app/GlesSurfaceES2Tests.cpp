// orvane-test: own-program
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/NoLeakCheckAtExit.h"

// Checks the display surfaces on an OpenGL ES 2.0 context from Mesa, where features depend on the
// extensions listed. MesaDisplays brings up the context and device, RecreateSurface builds the GL
// objects, and the tests then compare the surface record with what the driver reports for its
// framebuffers. The last test also runs a whole frame and reads the screen's pixels back. Its
// displays have to go before the script mapper's slot is cleared and the screen manager is
// released.
TEST(GlesSurfaceES2, MultisamplingWithoutTheExtensionMakesNoMultisampleObjects)
{
    ConsoleCapture console;
    MesaDisplays displays(kApiOpenGLES2);
    ASSERT_TRUE(displays.started);
    ASSERT_FALSE(SurfaceFeatureFlags().msaaSupported);
    DisplayConnection& main = MesaDisplays::Main();
    main.RecreateSurface(ScreenSizeParams(4));
    const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    EXPECT_EQ(surface.msaaSamples, 0);
    EXPECT_EQ(surface.msaaFB, 0u);
    EXPECT_EQ(surface.msaaColorRB, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    // Asking for it again changes nothing: the count is not compared without the feature.
    GLObjectCounter counter;
    main.RecreateSurface(ScreenSizeParams(4));
    EXPECT_EQ(counter.Made(), 0);
    EXPECT_EQ(console.Text().find("OpenGLES error"), std::string::npos) << console.Text();
}

// The depth buffer's format and attachments as the driver lists packed
// depth-stencil buffers or not.
TEST(GlesSurfaceES2, TheDepthFormatFollowsThePackedDepthStencilExtension)
{
    struct Case {
        const char* extensions;
        bool depth24;
        uint32_t format;
        bool stencil;
    };
    const Case cases[] = {
        {"GL_OES_depth24 GL_EXT_discard_framebuffer", true, 0x81A6, false},
        {"GL_OES_depth24 GL_OES_packed_depth_stencil", true, 0x88F0, true},
        {"GL_OES_depth24 GL_OES_packed_depth_stencil", false, 0x81A5, false},
    };
    ConsoleCapture console;
    MesaDisplays displays(kApiOpenGLES2);
    ASSERT_TRUE(displays.started);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extensions) + (c.depth24 ? " 24" : " 16"));
        // The list has to be in place before InitRenderingGLES runs again, since the surface
        // features are worked out there; MesaDisplays already ran it once with the earlier list.
        SetGLESExtensionString(c.extensions);
        InitRenderingGLES(kApiOpenGLES2);
        DisplayConnection& main = MesaDisplays::Main();
        main.RecreateSurface(ScreenSizeParams(0, c.depth24));
        const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
        EXPECT_EQ(surface.depthFormat, c.format);
        EXPECT_EQ(AttachedName(surface.systemFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
        // A packed buffer is one renderbuffer on both attachment points, so the stencil name
        // equals depthRB. The third row lists the packed extension but asks for 16 bits, and then
        // no stencil is attached.
        EXPECT_EQ(AttachedName(surface.systemFB, GL_STENCIL_ATTACHMENT),
                  c.stencil ? static_cast<GLint>(surface.depthRB) : 0);
        glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Ends this row's surface so that the next row builds a new one. The first two rows ask
        // for equal parameters, which would otherwise count as no change.
        DisplayManager::Destroy();
    }
    EXPECT_EQ(console.Text().find("OpenGLES error"), std::string::npos) << console.Text();
}

TEST(GlesSurfaceES2, AnyOtherApiIsRefused)
{
    EXPECT_THROW(InitRenderingGLES(kApiMetal), PlatformException);
}

// 2.0 contexts have no framebuffer blit: the engine draws the off-screen
// target over the whole screen through "Hidden/BlitCopy".
TEST(GlesSurfaceES2, ALowerRenderingSizeIsDrawnOverTheWholeScreen)
{
    ConsoleCapture console;
    MesaDisplays displays(kApiOpenGLES2);
    ASSERT_TRUE(displays.started);
    StartDisplayRuntime();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(shader->SetScriptText(BlitCopyShaderText().c_str())) << console.Text();
    // The present finds the shader by this name; the console check at the end fails if it reports
    // the shader missing.
    mapper->AddShader(shader, "Hidden/BlitCopy");

    DisplayConnection& main = MesaDisplays::Main();
    RenderingSurfaceParams params = ScreenSizeParams();
    params.renderW = 320;
    params.renderH = 180;
    main.RecreateSurface(params);
    const OrvaneDisplaySurfaceGLES& surface = *main.SurfaceGLES();
    ASSERT_NE(surface.targetFB, 0u);
    // Makes sure the present really has to enlarge the picture.
    ASSERT_GT(surface.systemW, surface.targetW);

    // The engine clears its back buffer red; the present scales it onto the screen.
    PresentRedFrame(*displays.device, 320, 180);

    const int right = static_cast<int>(surface.systemW) - 1;
    const int top = static_cast<int>(surface.systemH) - 1;
    // Pixel positions count from 0, so the last column is the width less one. A 320 x 180 copy
    // without scaling would leave at least three of these corners untouched.
    const int corners[][2] = {{0, 0}, {right, 0}, {0, top}, {right, top}};
    for (const auto& corner : corners) {
        const std::vector<uint8_t> pixel = ReadPixels(surface.systemFB, corner[0], corner[1], 1, 1);
        EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 255})) << corner[0] << "," << corner[1];
    }
    EXPECT_EQ(console.Text().find("OpenGLES error"), std::string::npos) << console.Text();
    EXPECT_EQ(console.Text().find("BlitCopy shader is missing"), std::string::npos) << console.Text();
    // The destructor of MesaDisplays would do this too, but only after the screen manager is gone.
    DisplayManager::Destroy();
    SetManagerSlot(kScriptMapperSlot, nullptr);
    ReleaseScreenManager();
}
