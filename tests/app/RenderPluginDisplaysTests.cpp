// orvane-test: own-program
#include <gtest/gtest.h>

#include <memory>

#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/UIKit/DisplayFunctions.h"
#include "Platform/UIKit/DisplayScreen.h"
#include "Platform/UIKit/DisplayView.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerPresentRecord.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// A plug-in that implements onFrameResolved and mainDisplayInited, and
// looks at the main display's record when it is told of it.
class FramePlugin : public RenderPluginDelegate {
public:
    // Everything except the orientation call is let through, so the calls before and after a
    // recreation are delivered as well.
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        return selector != RenderDelegateSelector::onOrientationChange;
    }
    void MainDisplayInited(OrvaneDisplaySurfaceBase* surface) override
    {
        // Must come first: Framebuffer() reads m_MainDisplaySurface, which nothing in this class
        // assigns. Without the base call framebufferAtInit would stay -1 instead of becoming 0.
        RenderPluginDelegate::MainDisplayInited(surface);
        ++inited;
        framebufferAtInit = Framebuffer();
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        ++before;
        // -1 marks missing parameters, so it cannot be confused with a real sample count of 0.
        samplesBefore = params != nullptr ? params->msaaSampleCount : -1;
        framebufferBefore = Framebuffer();
    }
    void OnAfterMainDisplaySurfaceRecreate() override
    {
        ++after;
        framebufferAfter = Framebuffer();
        widthAfter = m_MainDisplaySurface != nullptr ? static_cast<int>(m_MainDisplaySurface->systemW) : -1;
    }
    void OnFrameResolved() override { ++frames; }

    int Framebuffer() const
    {
        // The cast is unchecked and holds only because the fixture runs on OpenGL ES displays. The
        // result -1 means no surface is known, while 0 means a surface whose framebuffer has not
        // been made, since OpenGL ES never generates the name 0.
        const auto* gles = static_cast<const OrvaneDisplaySurfaceGLES*>(m_MainDisplaySurface);
        return gles != nullptr ? static_cast<int>(gles->systemFB) : -1;
    }

    // The counters are running totals that include the calls made during SetUp. The other fields
    // keep only the latest value seen, with -1 until the matching call arrives.
    int inited = 0;
    int framebufferAtInit = -1;
    int samplesBefore = -1;
    int framebufferBefore = -1;
    int framebufferAfter = -1;
    int widthAfter = -1;
    int before = 0;
    int after = 0;
    int frames = 0;
};

// A player whose frames present, as the engine's do.
class PresentingPlayer : public OneApiPlayer {
public:
    using OneApiPlayer::OneApiPlayer;
    // Counts each pass of the loop, shown or not, and then presents through the current
    // application delegate. A controller must exist whenever this runs.
    void RunLoop(bool) override
    {
        ++frames;
        OrvaneAppController::ApplicationDelegate()->Present(PlayerPresentRecord{});
    }
    int frames = 0;
};

class PluginController : public OrvaneAppController {
public:
    using OrvaneAppController::OrvaneAppController;
    // Read by the hook during GfxInited, so it has to be assigned before that call.
    std::shared_ptr<RenderPluginDelegate> plugin;

protected:
    void ShouldAttachRenderDelegate() override { SetRenderDelegate(plugin); }
};

// The controller on the OpenGL ES 3.0 displays over Mesa, with the plug-in
// attached and graphics inited.
class RenderPluginOnDisplays : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartDisplayRuntime();
        displays = std::make_unique<MesaDisplays>(kApiOpenGLES3);
        // A failed assertion returns from SetUp with controller still null, but gtest runs
        // TearDown all the same, which is why TearDown tests the pointer.
        ASSERT_TRUE(displays->started);
        controller = std::make_unique<PluginController>(player, rendering, application, notifications);
        controller->plugin = plugin;
        // The API is chosen before graphics start. GfxInited then attaches the plug-in and makes
        // the first surfaces, so each test begins with one recreation already counted.
        controller->SelectRenderingAPI();
        controller->GfxInited();
    }
    void TearDown() override
    {
        // The plug-in is detached before the displays are destroyed, because it keeps a plain
        // pointer to the main display's surface.
        if (controller != nullptr)
            controller->SetRenderDelegate(nullptr);
        DisplayManager::Destroy();
        ReleaseScreenManager();
        // The headless screen is shared beyond this fixture, so its size is put back for whatever
        // runs next.
        GetHeadlessScreen().SetSurfaceSize(screenWidth, screenHeight);
    }

    // The main view over the main display's screen, in the orientation
    // requested (landscape left, as the screen is wider than tall).
    OrvaneView& MainView()
    {
        // The orientation is requested before the views are created, and the view is then turned
        // to the same one, so the tests start from a settled landscape state.
        ScreenManagerInstance().RequestOrientation(ScreenManager::kLandscapeLeft);
        const DisplaySize size = DisplayManager::Instance().MainDisplay()->ScreenSize();
        controller->CreateViewHierarchy(static_cast<float>(size.width), static_cast<float>(size.height), 1);
        OrvaneView& view = *controller->GetOrvaneView();
        view.WillRotateTo(ScreenManager::kLandscapeLeft);
        return view;
    }

    ConsoleCapture console;
    std::unique_ptr<MesaDisplays> displays;
    // Both sizes are read while the fixture is being constructed, before SetUp starts the
    // displays, so they hold the values from before the test.
    const int screenWidth = GetHeadlessScreen().GetSurfaceWidth();
    const int screenHeight = GetHeadlessScreen().GetSurfaceHeight();
    PresentingPlayer player{kApiOpenGLES3};
    FrameRendering rendering;
    Application application;
    NotificationCenter notifications;
    std::unique_ptr<PluginController> controller;
    // Created with the fixture so that SetUp can hand it to the controller. The test and the
    // controller share it, and its counts stay readable throughout.
    std::shared_ptr<FramePlugin> plugin = std::make_shared<FramePlugin>();
};

} // namespace

TEST_F(RenderPluginOnDisplays, TheMainRecordComesBeforeItsSurfacesAndEachPresentedDisplayResolvesOnce)
{
    // Nothing has been called in this test yet: these checks read what SetUp alone produced.
    EXPECT_EQ(plugin->inited, 1);
    EXPECT_EQ(plugin->MainDisplaySurface(), DisplayManager::Instance().MainDisplay()->Surface());
    EXPECT_EQ(plugin->framebufferAtInit, 0) << "told of the record before its first surfaces";
    EXPECT_EQ(plugin->samplesBefore, 0) << "the parameters about to be applied";
    EXPECT_EQ(plugin->framebufferBefore, 0);
    EXPECT_NE(plugin->framebufferAfter, 0);
    // The framebuffer seen in the call after the recreation is the one the display goes on using,
    // not a passing one.
    EXPECT_EQ(plugin->framebufferAfter,
              static_cast<int>(DisplayManager::Instance().MainDisplay()->SurfaceGLES()->systemFB));

    DisplayScreen& screen = ConnectExternalScreen(800, 600, 1, DefaultNotificationCenter());
    int width = 0;
    int height = 0;
    GetDisplaySystemSize(&screen, &width, &height);
    // Three presents over two displays give 3 x 2 = 6 resolved frames. The exact total also shows
    // that SetUp resolved none.
    for (int frame = 0; frame < 3; ++frame)
        DisplayManager::Instance().Present();
    EXPECT_EQ(plugin->frames, 6) << "one call per presented frame of each of the two displays";
    // Connecting a second display does not repeat the announcement, which belongs to the main
    // display alone.
    EXPECT_EQ(plugin->inited, 1);

}

TEST_F(RenderPluginOnDisplays, EveryRecreationOfTheMainSurfaceIsToldBeforeAndAfter)
{
    ASSERT_EQ(plugin->before, 1);
    ASSERT_EQ(plugin->after, 1);
    DisplayConnection& main = *DisplayManager::Instance().MainDisplay();
    // Copied now, because the plug-in's field is overwritten at each recreation and the later
    // checks need the first value.
    const int firstFramebuffer = plugin->framebufferAfter;

    // Unchanged: nothing is rebuilt, and the plug-in still hears of it.
    controller->RecreateMainSurface();
    EXPECT_EQ(plugin->before, 2);
    EXPECT_EQ(plugin->after, 2);
    EXPECT_EQ(plugin->framebufferBefore, firstFramebuffer);
    EXPECT_EQ(plugin->framebufferAfter, firstFramebuffer);

    // A rotated view: the plug-in sees the old buffers before and the new ones after.
    const DisplaySize bounds = main.View()->Bounds();
    // Swapping the sides changes the wanted surface size, so this time the request leads to a real
    // rebuild.
    main.View()->SetBounds({bounds.height, bounds.width});
    controller->RecreateMainSurface();
    EXPECT_EQ(plugin->before, 3);
    EXPECT_EQ(plugin->after, 3);
    // The call before the rebuild still finds the first framebuffer, so a plug-in can release what
    // it tied to the old buffers at that point.
    EXPECT_EQ(plugin->framebufferBefore, firstFramebuffer);
    EXPECT_EQ(plugin->widthAfter, static_cast<int>(main.SurfaceGLES()->systemW));
    EXPECT_EQ(main.SurfaceGLES()->systemW, static_cast<uint32_t>(main.ScreenSize().width));
    // Unequal sides prove that the swap was a real change; on a square surface the width checks
    // would pass without any rebuild.
    EXPECT_NE(main.SurfaceGLES()->systemW, main.SurfaceGLES()->systemH);
    EXPECT_EQ(plugin->inited, 1);

}

TEST_F(RenderPluginOnDisplays, ARequestedRenderingSizeBecomesTheMainTargetAtTheNextRepaintAndNothingElseRebuilds)
{
    OrvaneView& view = MainView();
    // The reference stays valid across recreations, because the record is kept and its fields are
    // updated in place. The starting sizes are therefore copied into locals for comparison.
    const OrvaneDisplaySurfaceGLES& surface = *DisplayManager::Instance().MainDisplay()->SurfaceGLES();
    const uint32_t screenW = surface.systemW;
    const uint32_t screenH = surface.systemH;
    {
        // Each counter covers its own scope, so it sees only the objects made by the one repaint
        // inside it.
        GLObjectCounter gl;
        controller->Repaint();
        EXPECT_EQ(gl.Made(), 0) << "nothing changed";
    }
    EXPECT_EQ(plugin->before, 1);

    // Passing null as the screen addresses the main display. The request is only noted here, and
    // the target size stays equal to the on-screen size until the repaint.
    SetDisplayRenderingResolution(nullptr, 320, 180);
    EXPECT_NE(console.Text().find("Requesting Resolution: 320x180\n"), std::string::npos) << console.Text();
    EXPECT_EQ(surface.targetW, screenW) << "applied at the next repaint";
    controller->Repaint();
    EXPECT_EQ(plugin->before, 2);
    EXPECT_EQ(plugin->after, 2);
    EXPECT_EQ(surface.targetW, 320u);
    EXPECT_EQ(surface.targetH, 180u);
    // Only the rendering target took the requested size; the on-screen buffer keeps the screen's.
    EXPECT_EQ(surface.systemW, screenW);
    EXPECT_EQ(surface.systemH, screenH);
    EXPECT_EQ(ScreenManagerInstance().GetWidth(), 320) << "the colour surface's size is the current size";
    EXPECT_EQ(ScreenManagerInstance().GetHeight(), 180);

    {
        // The request is already met, so a second repaint neither makes objects nor calls the
        // plug-in. This differs from RecreateMainSurface, which notifies even when nothing
        // changes.
        GLObjectCounter gl;
        controller->Repaint();
        EXPECT_EQ(gl.Made(), 0);
        EXPECT_EQ(plugin->before, 2);
    }

    // A narrower view (no rotation): the on-screen buffer follows, the rendering size stays.
    DisplayView& displayView = *DisplayManager::Instance().MainDisplay()->View();
    displayView.SetBounds({displayView.Bounds().width - 256, displayView.Bounds().height});
    // The display's view and the controller's view each hold a size, so both are narrowed by the
    // same 256 before the repaint.
    view.OnUpdateSurfaceSize(view.SurfaceWidth() - 256, view.SurfaceHeight());
    controller->Repaint();
    EXPECT_EQ(plugin->before, 3);
    EXPECT_EQ(surface.systemW, screenW - 256);
    EXPECT_EQ(surface.targetW, 320u);
}

TEST_F(RenderPluginOnDisplays, ARotationThatChangesTheSizeRecreatesOnceWithAnUnshownFrameBeforeTheShownOne)
{
    OrvaneView& view = MainView();
    controller->ShowGameUI();
    EXPECT_EQ(plugin->before, 2) << "at the start of graphics and when the game's UI is shown";
    // Two loop passes but one presented frame: the first pass fills the new surfaces without being
    // shown.
    EXPECT_EQ(player.frames, 2);
    EXPECT_EQ(controller->FramesPresented(), 1);

    DisplayConnection& main = *DisplayManager::Instance().MainDisplay();
    // Bounds are copied before the swap, so bounds.height below is the width after the turn.
    const DisplaySize bounds = main.View()->Bounds();
    main.View()->SetBounds({bounds.height, bounds.width});
    ScreenManagerInstance().RequestOrientation(ScreenManager::kPortrait);
    view.WillRotateTo(ScreenManager::kPortrait);
    // The layout gets the swapped size between the start and the end of the rotation. All three
    // steps together must cause one recreation, taking the count from 2 to 3.
    view.LayoutSubviews(view.SurfaceHeight(), view.SurfaceWidth());
    view.DidRotate();
    EXPECT_EQ(plugin->before, 3);
    EXPECT_EQ(plugin->after, 3);
    EXPECT_EQ(main.SurfaceGLES()->systemW, static_cast<uint32_t>(bounds.height));
    // No rendering size was requested in this test, so the target follows the on-screen width.
    EXPECT_EQ(main.SurfaceGLES()->targetW, static_cast<uint32_t>(bounds.height));
    EXPECT_EQ(player.frames, 4) << "the new surfaces' unshown frame, then the shown one";
    EXPECT_EQ(controller->FramesPresented(), 2);
    // The plug-in's count matches the 2 presented frames and not the 4 loop passes, so an unshown
    // frame does not reach OnFrameResolved.
    EXPECT_EQ(plugin->frames, 2);

    // Created after the rotation, so it counts only what the next repaint makes. That repaint
    // still presents a frame, raising the total from 2 to 3.
    GLObjectCounter gl;
    controller->Repaint();
    EXPECT_EQ(gl.Made(), 0) << "the rotated surface is the wanted one";
    EXPECT_EQ(plugin->before, 3);
    EXPECT_EQ(controller->FramesPresented(), 3);
}
