// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BindingTestSupport.h"
#include "ConsoleCapture.h"
#include "DisplayHostTestSupport.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Display.h"
#include "scene/GameObjectTestSupport.h"

namespace {

using OrvaneEngine::Display;

// Being a function-local static, the log is built on first use and then shared by the tests of
// this program, so SetUp empties it. The handlers are bare function pointers that capture nothing,
// which is why the log has to be reachable without a fixture.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void First() { Calls().push_back("first"); }
void Second() { Calls().push_back("second"); }

// Makes a new delegate object at each call. A removal through a second Handler(&First) therefore
// works only because handlers are matched by the function they call, not by object identity.
Display::DisplaysUpdatedDelegate* Handler(void (*function)()) { return Display::DisplaysUpdatedDelegate::New(function); }

// The engine's side of the display list: a script manager over the engine
// assembly (which finds Display's two engine-called methods), the screen
// manager and a 1136x640 device screen.
class DisplayList : public ::testing::Test {
protected:
    // The host is a member, so it already serves the display functions when the screen manager is
    // created here.
    void SetUp() override
    {
        StartSceneRuntime();
        ScriptApi::CurrentDomain();
        auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        manager->SetAssemblyNames(names);
        {
            ConsoleCapture awake;  // classes later libraries add are reported missing
            manager->OnAwake(1);
            // Kept for the first test, which looks in it for a complaint about Display.
            awakeReport = ConsoleCapture::Text();
        }
        RegisterScriptCallablesWithModules();
        CreateScreenManager();
        // The same size as the host's main display, so the two sources of the main size agree.
        GetHeadlessScreen().SetSurfaceSize(1136, 640);
        Calls().clear();
    }
    // Runs before the fixture's members are destroyed, so the host still answers while the screen
    // manager goes away.
    void TearDown() override { ReleaseScreenManager(); }

    std::string awakeReport;
    DisplayHostTestSupport host;
};

}  // namespace

TEST_F(DisplayList, BeforeAnyReportTheDeviceDisplayIsTheOnlyAndPrimaryOne)
{
    // A method of Display that OnAwake failed to find would be named in this report.
    EXPECT_EQ(awakeReport.find("Display"), std::string::npos) << awakeReport;
    Array<Display*>* displays = Display::get_displays();
    ASSERT_EQ(displays->Count(), 1);
    Display* primary = Display::get_primary();
    // The very same object, not merely an equal one.
    EXPECT_EQ((*displays)[0], primary);
    EXPECT_EQ(primary->get_renderWidth(), 1136);
    EXPECT_EQ(primary->get_renderHeight(), 640);
    EXPECT_EQ(primary->get_nativeWidth(), 1136);
    EXPECT_EQ(primary->get_nativeHeight(), 640);
    EXPECT_EQ(primary->get_colorSurface().GetNativeRenderBufferPtr(), &host.main.color);
    EXPECT_EQ(primary->get_depthSurface().GetNativeRenderBufferPtr(), &host.main.depth);
}

TEST_F(DisplayList, TheHostsDisplayUpdateReachesScriptHandlersWithTheNextFrame)
{
    Display::add_listChanged(Handler(&First));
    // The handles are the addresses of the host's own records, because the host tells its displays
    // apart by address.
    void* screens[] = {&host.main, &host.external};
    PlayerApi::UpdateDisplayList(screens, 2);

    // The list is replaced at once, and survives a collection.
    ScriptRuntime::Get().Collect();
    Array<Display*>* displays = Display::get_displays();
    ASSERT_EQ(displays->Count(), 2);
    EXPECT_EQ(Display::get_primary(), (*displays)[0]);
    Display* second = (*displays)[1];
    EXPECT_EQ(second->get_nativeWidth(), 1920);
    EXPECT_EQ(second->get_renderHeight(), 1080);
    EXPECT_EQ(second->get_colorSurface().GetNativeRenderBufferPtr(), &host.external.color);
    second->SetRenderResolution(1280, 720);
    EXPECT_EQ(second->get_renderWidth(), 1280);
    // The host keeps one size per display, so a resolution request for the external one also
    // changes its native size: 1920x1080 becomes 1280x720.
    EXPECT_EQ(second->get_nativeHeight(), 720);
    second->ActivateDisplay();

    // The handlers hear of it once, when the frame delivers the pending event.
    EXPECT_TRUE(Calls().empty());
    ConsoleCapture console;
    DispatchPendingAppEvents();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first"}));
    // The first dispatch consumed the pending event, so a second one must add no call.
    DispatchPendingAppEvents();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(DisplayList, HandlersRunInTheOrderAddedAndRemovalTakesTheLastOccurrence)
{
    Display::add_listChanged(Handler(&First));
    Display::add_listChanged(Handler(&Second));
    Display::add_listChanged(Handler(&First));
    // The list first, second, first loses its last entry. Removing the earliest match instead
    // would leave second, first.
    Display::remove_listChanged(Handler(&First));
    // Removing null leaves the list as it is.
    Display::remove_listChanged(nullptr);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "second"}));

    Calls().clear();
    Display::remove_listChanged(Handler(&First));
    Display::remove_listChanged(Handler(&Second));
    // No second handler is left by now, so this removal finds nothing, and firing the empty list
    // below raises nothing.
    Display::remove_listChanged(Handler(&Second));
    Display::FireDisplaysUpdated();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DisplayList, ANullListRaisesAndAnEmptyOneKeepsThePrimaryDisplay)
{
    Display* primary = Display::get_primary();
    // Raised before the list is replaced, so the one display from before is still there.
    EXPECT_EQ(RaisedBy([] { Display::RecreateDisplayList(nullptr); }), "System.NullReferenceException:");
    EXPECT_EQ(Display::get_displays()->Count(), 1);

    // Here the empty list is stored first and the exception comes from taking its element 0 as
    // primary. That leaves a count of 0 beside the old primary display.
    EXPECT_EQ(RaisedBy([] { Display::RecreateDisplayList(Array<void*>::New(0)); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
    EXPECT_EQ(Display::get_displays()->Count(), 0);
    EXPECT_EQ(Display::get_primary(), primary);

    // The host reporting no display: the exception is logged, the frame goes on.
    ConsoleCapture console;
    // Unlike the direct calls above, the host's entry point returns normally and leaves the
    // exception in the console.
    PlayerApi::UpdateDisplayList(nullptr, 0);
    EXPECT_FALSE(ConsoleCapture::Text().empty());
    EXPECT_EQ(Display::get_primary(), primary);
}
