#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ConsoleCapture.h"
#include "Platform/UIKit/HeadlessDisplay.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// The script-side render buffer record: an int, then the native buffer pointer.
struct RenderBuffer {
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

struct Extent {
    int32_t width = 0;
    int32_t height = 0;
};

// The Display bindings as scripts reach them, by lookup name.
Extent SystemExtent(void* display)
{
    static ScriptCallable<void(void*, int32_t*, int32_t*)> call(
        "OrvaneEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    Extent extent;
    call(display, &extent.width, &extent.height);
    return extent;
}

Extent RenderingExtent(void* display)
{
    static ScriptCallable<void(void*, int32_t*, int32_t*)> call(
        "OrvaneEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    Extent extent;
    call(display, &extent.width, &extent.height);
    return extent;
}

void RenderingBuffers(void* display, RenderBuffer* color, RenderBuffer* depth)
{
    static ScriptCallable<void(void*, RenderBuffer*, RenderBuffer*)> call(
        "OrvaneEngine.Display::GetRenderingBuffersImpl(System.IntPtr,OrvaneEngine.RenderBuffer&,OrvaneEngine.RenderBuffer&)");
    call(display, color, depth);
}

void SetRenderingResolution(void* display, int32_t width, int32_t height)
{
    static ScriptCallable<void(void*, int32_t, int32_t)> call(
        "OrvaneEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)");
    call(display, width, height);
}

void ActivateDisplay(void* display)
{
    static ScriptCallable<void(void*)> call("OrvaneEngine.Display::ActivateDisplayImpl(System.IntPtr)");
    call(display);
}

// The main display (handle 0 and its own address) and an external one.
class DisplayBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        RegisterScriptCallablesWithModules();
        CreateScreenManager();
        GetHeadlessScreen().SetSurfaceSize(1136, 640);
    }
    void TearDown() override { ReleaseScreenManager(); }

    HeadlessDisplay external = HeadlessDisplay::MakeExternal(1920, 1080);
};

}  // namespace

TEST_F(DisplayBindings, RenderingExtentIsTheSystemExtentOfEveryDisplay)
{
    struct Case {
        void* handle;
        Extent expected;
    };
    const Case cases[] = {
        {nullptr, {1136, 640}},
        {&GetMainDisplay(), {1136, 640}},
        {&external, {1920, 1080}},
    };
    for (const Case& c : cases)
    {
        const Extent system = SystemExtent(c.handle);
        const Extent rendering = RenderingExtent(c.handle);
        EXPECT_EQ(system.width, c.expected.width);
        EXPECT_EQ(system.height, c.expected.height);
        EXPECT_EQ(rendering.width, system.width);
        EXPECT_EQ(rendering.height, system.height);
    }
    EXPECT_TRUE(GetMainDisplay().IsConnected());
    EXPECT_TRUE(external.IsConnected());
}

TEST_F(DisplayBindings, BuffersFillOnlyThePointerOfEachRecord)
{
    for (HeadlessDisplay* display : {&GetMainDisplay(), &external})
    {
        RenderBuffer color{41, nullptr};
        RenderBuffer depth{42, nullptr};
        RenderingBuffers(display, &color, &depth);
        EXPECT_EQ(color.renderTextureInstanceID, 41);
        EXPECT_EQ(depth.renderTextureInstanceID, 42);
        EXPECT_EQ(color.bufferPtr, display->GetColorBuffer());
        EXPECT_EQ(depth.bufferPtr, display->GetDepthBuffer());
        EXPECT_NE(color.bufferPtr, depth.bufferPtr);
    }
    RenderBuffer color{0, nullptr};
    RenderBuffer depth{0, nullptr};
    RenderingBuffers(nullptr, &color, &depth);
    EXPECT_EQ(color.bufferPtr, GetMainDisplay().GetColorBuffer());
    EXPECT_NE(color.bufferPtr, external.GetColorBuffer());
}

TEST_F(DisplayBindings, ResolutionRequestsGoToTheScreenManagerForTheMainScreenOnly)
{
    ConsoleCapture console;
    SetRenderingResolution(nullptr, 800, 600);
    EXPECT_EQ(console.Text(), "Requesting Resolution: 800x600\n");
    const ScreenManager::Resolution requested = ScreenManagerInstance().GetRequestedResolution();
    EXPECT_EQ(requested.width, 800);
    EXPECT_EQ(requested.height, 600);
    EXPECT_EQ(requested.refreshRate, -1);
    EXPECT_EQ(ScreenManagerInstance().GetRequestedFullscreen(), 1);
    // The main screen's surface changes only when the frame applies the request.
    EXPECT_EQ(SystemExtent(nullptr).width, 1136);

    console.Text().clear();
    SetRenderingResolution(&external, 1280, 720);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(SystemExtent(&external).width, 1280);
    EXPECT_EQ(RenderingExtent(&external).height, 720);
    EXPECT_EQ(ScreenManagerInstance().GetRequestedResolution().width, 800);

    ActivateDisplay(&external);  // nothing to do on this platform
    EXPECT_EQ(SystemExtent(&external).width, 1280);
}
