// orvane-test: own-program
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DisplayView.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// The application's displays on Mesa with a scene and a screen manager; no GL error is printed.
class DisplayManagerTest : public ::testing::Test {
protected:
    // The displays member has already started Mesa when this runs; without it the test stops here.
    // Recreating the surface gives the main display the framebuffer and sizes that the tests
    // compare with.
    void SetUp() override
    {
        StartDisplayRuntime();
        ASSERT_TRUE(displays.started);
        MesaDisplays::Main().RecreateSurface(ScreenSizeParams());
    }
    // Checks the console first, so that GL errors printed during the test fail it. The manager is
    // then destroyed, so the next test begins with no external screens.
    void TearDown() override
    {
        EXPECT_EQ(console.Text().find("OpenGLES error"), std::string::npos) << console.Text();
        DisplayManager::Destroy();
        ReleaseScreenManager();
    }

    static DisplayManager& Manager() { return DisplayManager::Instance(); }

    ConsoleCapture console;
    MesaDisplays displays{kApiOpenGLES3};
};

Camera* MakeCamera(const char* name)
{
    GameObject* go = MakeGameObject(name, false, true);
    return static_cast<Camera*>(AddComponentByName(*go, "Camera"));
}

}  // namespace

TEST_F(DisplayManagerTest, AConnectedScreenIsListedAndGetsItsWindowAndSurfaceOnFirstUse)
{
    EXPECT_EQ(DisplayCount(), 1);
    EXPECT_EQ(Manager().DisplayCount(), 1);
    EXPECT_TRUE(DisplayAvailable(nullptr));

    DisplayScreen& screen = ConnectExternalScreen(800, 600, 1, DefaultNotificationCenter());
    EXPECT_EQ(DisplayCount(), 2);
    EXPECT_TRUE(DisplayAvailable(&screen));
    EXPECT_TRUE(IsAppEventPending(PendingAppEvent::DisplaysUpdated));
    DisplayConnection* external = Manager().Display(&screen);
    ASSERT_NE(external, nullptr);
    // Connecting only lists the screen. The window and the surface wait for the first call that
    // needs them, which is GetDisplaySystemSize below.
    EXPECT_EQ(external->Window(), nullptr);
    EXPECT_EQ(external->Surface(), nullptr);

    // The main display's framebuffer, as the engine's device left it bound, stays bound.
    const uint32_t mainFramebuffer = Manager().MainDisplay()->SurfaceGLES()->systemFB;
    glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
    int width = 0;
    int height = 0;
    // Creating the external surface binds other framebuffers on the way, so the old binding has to
    // be restored before this returns. Otherwise the main display's drawing would land in the
    // wrong one.
    GetDisplaySystemSize(&screen, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(mainFramebuffer));
    ASSERT_NE(external->Window(), nullptr);
    EXPECT_TRUE(external->Window()->IsShown());
    EXPECT_EQ(external->Window()->RootView(), external->View());
    EXPECT_EQ(external->View()->GetKind(), DisplayView::Kind::Rendering);
    const OrvaneDisplaySurfaceGLES& surface = *external->SurfaceGLES();
    EXPECT_EQ(surface.systemW, 800u);
    EXPECT_EQ(surface.targetH, 600u);
    EXPECT_NE(surface.systemFB, 0u);
    EXPECT_EQ(surface.screenshotSource, 0);

    void* color = nullptr;
    void* depth = nullptr;
    GetDisplayRenderingBuffers(&screen, &color, &depth);
    EXPECT_EQ(color, surface.renderColorBuffer);
    EXPECT_EQ(depth, surface.renderDepthBuffer);
    // The surface exists: asking again rebuilds nothing.
    GLObjectCounter counter;
    // The counter starts after the first use, so any GL object made from here on would mean a
    // rebuild.
    GetDisplaySystemSize(&screen, &width, &height);
    EXPECT_EQ(counter.Made(), 0);
}

TEST_F(DisplayManagerTest, AScaledScreenMeasuresItsSurfaceInPixels)
{
    DisplayScreen& screen = ConnectExternalScreen(1600, 1200, 2, DefaultNotificationCenter());
    int width = 0;
    int height = 0;
    GetDisplaySystemSize(&screen, &width, &height);
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 1200);
    // The connection is given pixels and the view measures in points: 1600 / 2 = 800.
    EXPECT_EQ(Manager().Display(&screen)->View()->Bounds().width, 800.0);
}

TEST_F(DisplayManagerTest, ARenderingResolutionAppliesAfterTheNextPresent)
{
    DisplayScreen& screen = ConnectExternalScreen(800, 600, 1, DefaultNotificationCenter());
    SetDisplayRenderingResolution(&screen, 400, 300);
    // The reference is held across Present, so the new resolution must show up in this same
    // surface and not in a replacement.
    const OrvaneDisplaySurfaceGLES& surface = *Manager().Display(&screen)->SurfaceGLES();
    // The request is only stored at this point, so the surface keeps its full size until a present
    // has gone by.
    EXPECT_EQ(surface.targetW, 800u);
    EXPECT_EQ(console.Text().find("Requesting Resolution"), std::string::npos);

    Manager().Present();
    EXPECT_EQ(surface.targetW, 400u);
    EXPECT_EQ(surface.targetH, 300u);
    // Only the render target shrinks; the system size stays that of the screen, and a separate
    // target framebuffer appears to hold the smaller picture.
    EXPECT_EQ(surface.systemW, 800u);
    EXPECT_NE(surface.targetFB, 0u);
    const DisplaySize requested = Manager().Display(&screen)->RequestedRenderingSize();
    EXPECT_EQ(requested.width, 400.0);
    EXPECT_EQ(requested.height, 300.0);
    // A later present keeps it.
    Manager().Present();
    EXPECT_EQ(surface.targetW, 400u);
}

TEST_F(DisplayManagerTest, TheMainScreensResolutionIsTheEnginesRequest)
{
    // For the main screen the request goes to the screen manager instead of the display's surface,
    // so the target width is still 1280 at the end.
    SetDisplayRenderingResolution(nullptr, 640, 360);
    EXPECT_NE(console.Text().find("Requesting Resolution: 640x360\n"), std::string::npos) << console.Text();
    EXPECT_EQ(ScreenManagerInstance().GetRequestedResolution().width, 640);
    EXPECT_EQ(Manager().MainDisplay()->Surface()->targetW, 1280u);
}

TEST_F(DisplayManagerTest, ADisconnectedScreensCamerasGoBackToTheDefaultTargetAndItsConnectionIsReleased)
{
    DisplayScreen& screen = ConnectExternalScreen(800, 600, 1, DefaultNotificationCenter());
    void* color = nullptr;
    void* depth = nullptr;
    GetDisplayRenderingBuffers(&screen, &color, &depth);
    ASSERT_NE(color, nullptr);
    Camera* onScreen = MakeCamera("external");
    // Cameras are tied to a screen only by the buffers they render into, and that is how the ones
    // to reset are found when it disconnects.
    onScreen->SetTargetBuffers(static_cast<RenderSurfaceHandle>(color), static_cast<RenderSurfaceHandle>(depth));
    Camera* main = MakeCamera("main");
    const OrvaneDisplaySurfaceBase& mainSurface = *Manager().MainDisplay()->Surface();
    main->SetTargetBuffers(mainSurface.renderColorBuffer, mainSurface.renderDepthBuffer);
    // Clears the event left by connecting, so that the pending event checked below can come only
    // from the disconnection.
    DispatchPendingAppEvents();

    EXPECT_TRUE(DisconnectLastExternalScreen(DefaultNotificationCenter()));
    EXPECT_EQ(onScreen->GetTargetColorBuffer(), nullptr);
    EXPECT_EQ(onScreen->GetTargetDepthBuffer(), nullptr);
    // A camera that renders into another display's buffers must be left as it was.
    EXPECT_EQ(main->GetTargetColorBuffer(), mainSurface.renderColorBuffer);
    EXPECT_EQ(DisplayCount(), 1);
    EXPECT_FALSE(DisplayAvailable(&screen));
    EXPECT_TRUE(IsAppEventPending(PendingAppEvent::DisplaysUpdated));
    // The only external screen is gone, and the main one is never taken in its place.
    EXPECT_FALSE(DisconnectLastExternalScreen(DefaultNotificationCenter()));
}

TEST_F(DisplayManagerTest, PreconditionFailuresAreAssertions)
{
    struct Case {
        void (*call)();
        const char* message;
    };
    // Lambdas without captures convert to plain function pointers, so each broken precondition
    // fits in the table next to its message.
    const Case cases[] = {
        {[] { DisplayManager::Initialize(); }, "[DisplayManager Initialize] called after creating handler"},
        {[] { DisplayManager::Instance().MainDisplay()->SurfaceMTL(); }, "_surface->api == apiMetal"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned normally, which means the precondition was not
            // enforced.
            ADD_FAILURE() << c.message;
        } catch (const PlatformException& exception) {
            EXPECT_EQ(exception.Reason(), c.message);
        }
        EXPECT_NE(console.Text().find(std::string("Classes/Orvane/DisplayManager:")), std::string::npos);
    }
    // The refused second initialization must leave the existing manager and its main display in
    // place.
    EXPECT_EQ(Manager().DisplayCount(), 1);
}
