/*
 * Checks the engine calls behind the script Display class through small wrappers that look them up
 * by name. Display handles are plain addresses: the fixture's host supplies a main and an external
 * display, and a null handle means the main one. The host also records the resolution requests
 * that reach it. One test runs without the fixture and calls the native display functions
 * directly, to show what they answer when no host is installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ConsoleCapture.h"
#include "DisplayHostTestSupport.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// The script-side render buffer record: an int, then the native buffer pointer.
struct RenderBuffer {
    // Belongs to the script side. The binding must leave it as it is and fill in the pointer
    // alone.
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

// Starts at zero, so a call that writes nothing is not mistaken for a real size.
struct Extent {
    int32_t width = 0;
    int32_t height = 0;
};

// The Display bindings as scripts reach them, by lookup name.
Extent SystemExtent(void* display)
{
    // The call object is static and shared by every use of this wrapper; the name must match the
    // registered signature exactly.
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

// Either record may be left out by passing null, as one of the tests does with the depth.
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
    // The calls have to be registered before the wrappers above look them up by name.
    void SetUp() override
    {
        StartObjectRuntime();
        RegisterScriptCallablesWithModules();
    }

    // The addresses of its displays serve as handles, so they are valid only as long as the
    // fixture.
    DisplayHostTestSupport host;
};

}  // namespace

TEST_F(DisplayBindings, RenderingExtentIsTheSystemExtentOfEveryDisplay)
{
    struct Case {
        void* handle;
        Extent expected;
    };
    // The null handle must give the same size as the main display's own address.
    const Case cases[] = {
        {nullptr, {1136, 640}},
        {&host.main, {1136, 640}},
        {&host.external, {1920, 1080}},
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
}

TEST_F(DisplayBindings, BuffersFillOnlyThePointerOfEachRecord)
{
    for (void* display : {static_cast<void*>(&host.main), static_cast<void*>(&host.external)})
    {
        // 41 and 42 are marks: finding them unchanged shows that the call did not write to the
        // IDs.
        RenderBuffer color{41, nullptr};
        RenderBuffer depth{42, nullptr};
        RenderingBuffers(display, &color, &depth);
        EXPECT_EQ(color.renderTextureInstanceID, 41);
        EXPECT_EQ(depth.renderTextureInstanceID, 42);
        EXPECT_EQ(color.bufferPtr, &host.Of(display).color);
        EXPECT_EQ(depth.bufferPtr, &host.Of(display).depth);
    }
    // A null display is the main one, and the missing depth record is skipped.
    RenderBuffer color{0, nullptr};
    RenderingBuffers(nullptr, &color, nullptr);
    EXPECT_EQ(color.bufferPtr, &host.main.color);
}

TEST_F(DisplayBindings, ResolutionRequestsReachTheDisplayFunctionsAndActivationDoesNothing)
{
    SetRenderingResolution(nullptr, 800, 600);
    SetRenderingResolution(&host.external, 1280, 720);
    ActivateDisplay(&host.external);  // nothing to do on this platform
    // Comparing the whole list also proves that the activation reached the host as no call at all.
    // The null handle arrives there as the main display.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"SetDisplayRenderingResolution main 800x600",
                                                    "SetDisplayRenderingResolution external 1280x720"}));
    // After a request the rendering size departs from the system size, which was 1920 wide for
    // this display.
    EXPECT_EQ(RenderingExtent(&host.external).width, 1280);
}

TEST(DisplayFunctions, WithoutAHostTheMainScreenIsTheOnlyDisplay)
{
    GetHeadlessScreen().SetSurfaceSize(1136, 640);
    int width = 0;
    int height = 0;
    GetDisplaySystemSize(nullptr, &width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    // Starts as a non-null address, so the null found afterwards must have been written by the
    // call.
    void* color = &width;
    GetDisplayRenderingBuffers(nullptr, &color, nullptr);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(DisplayCount(), 1);
    EXPECT_TRUE(DisplayAvailable(nullptr));
    SetDisplayRenderingResolution(nullptr, 10, 10);  // ignored
    EXPECT_TRUE(CanUseTextureCache());
}
