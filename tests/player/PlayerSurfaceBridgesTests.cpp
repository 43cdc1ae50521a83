/*
 * Checks the PlayerApi functions that a platform host calls to create, bind, present and release
 * render surfaces, for both OpenGL ES and Metal. Many of the tests put a recording device in place
 * as the current one, call a bridge and compare the device's log, line by line and in order, with
 * the expected text. Pointers are logged under short names kept in a map that the host objects
 * refill when they are constructed. The scene tests add the scene runtime and the screen manager,
 * for bridges that also change cameras, the screen size or the blit texture. The current device
 * and the player host are global pointers to objects the tests own, so a test clears them before
 * those objects end.
 */
#include "Runtime/player/PlayerSurfaceBridges.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/player/LowerResBlitTexture.h"
#include "Runtime/player/PlayerFrameCosts.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerPresentRecord.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Names for the opaque values the host passes, so that the log shows which
// of them reached the device.
std::map<const void*, std::string>& Names()
{
    // Shared by the whole program and built on first use. Entries outlive the test that made them,
    // until the next HostObjects replaces the whole map.
    static std::map<const void*, std::string> names;
    return names;
}

// Gives "null" for a null pointer, the registered name for a known one and "?" for any other, so a
// wrong pointer shows up as a readable mismatch in the log instead of an address that changes from
// run to run.
std::string NameOf(const void* pointer)
{
    if (pointer == nullptr)
        return "null";
    // A lookup with find leaves the map as it is; operator[] would add an empty name for an
    // unknown pointer.
    const auto found = Names().find(pointer);
    return found != Names().end() ? found->second : "?";
}

// Tests for the ES2 layer alone, so any other enumerator reads as ES3. A further layer would need
// its own name here before the log could tell it apart.
const char* LayerName(GLESDeviceLayer layer)
{
    return layer == GLESDeviceLayer::OpenGLES20 ? "ES2" : "ES3";
}

// The order and labels are part of the expected strings below. The two flags print as 1 or 0:
// SomeGLESParams() gives "640x480x4 tex 7 rb 0 hp 1 bb 1".
std::string Describe(const GLESSurfaceParams& p)
{
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "x" + std::to_string(p.samples) + " tex " +
           std::to_string(p.textureName) + " rb " + std::to_string(p.renderbufferName) + " hp " +
           std::to_string(p.highPrecision) + " bb " + std::to_string(p.isBackBuffer);
}

std::string Describe(const MTLSurfaceDesc& d)
{
    return std::to_string(d.width) + "x" + std::to_string(d.height) + "x" + std::to_string(d.samples);
}

// A device that records every surface operation with its arguments and
// answers create calls with the surface it is told to.
class SurfaceRecordingDevice : public GfxDeviceNull {
public:
    // The renderer matters to the bridges that ask the device which API it has, RenderingApi and
    // SetBackBuffer. The MTL bridges are tested with this OpenGL ES default too, so they have to
    // forward without looking at the renderer.
    explicit SurfaceRecordingDevice(GfxRenderer renderer = GfxRenderer::OpenGLES30) : GfxDeviceNull(renderer) {}

    // Like the other create overrides, this returns `answer` whatever surface comes in, so a test
    // can tell the device's result from an argument that was merely passed back.
    RenderSurfaceHandle CreateColorSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override
    {
        Record(std::string("CreateColorSurfaceGLES ") + LayerName(layer) + " " + NameOf(surface) + " " +
               Describe(params));
        return answer;
    }
    RenderSurfaceHandle CreateDepthSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override
    {
        Record(std::string("CreateDepthSurfaceGLES ") + LayerName(layer) + " " + NameOf(surface) + " " +
               Describe(params));
        return answer;
    }
    // Nothing is freed here, which lets the tests pass members of HostObjects that were never
    // allocated on their own.
    void DestroyRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface) override
    {
        Record(std::string("DestroyRenderSurfaceGLES ") + LayerName(layer) + " " + NameOf(surface));
    }
    void SetRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                              int framebuffer) override
    {
        Record(std::string("SetRenderSurfaceGLES ") + LayerName(layer) + " " + NameOf(color) + " " + NameOf(depth) +
               " " + std::to_string(framebuffer));
    }
    void SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Record(std::string("SetBackBufferGLES ") + LayerName(layer) + " " + NameOf(color) + " " + NameOf(depth));
    }
    RenderSurfaceHandle CreateSurfaceRecordMTL() override
    {
        Record("CreateSurfaceRecordMTL");
        return answer;
    }
    RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                              const MTLSurfaceDesc& desc) override
    {
        Record("CreateColorSurfaceMTL " + NameOf(surface) + " " + NameOf(texture) + " " + NameOf(userData) + " " +
               Describe(desc));
        return answer;
    }
    RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                              const MTLSurfaceDesc& desc) override
    {
        Record("CreateDepthSurfaceMTL " + NameOf(surface) + " " + NameOf(texture) + " " + NameOf(userData) + " " +
               Describe(desc));
        return answer;
    }
    void DestroyRenderSurfaceMTL(RenderSurfaceHandle surface) override
    {
        Record("DestroyRenderSurfaceMTL " + NameOf(surface));
    }
    void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Record("SetBackBufferMTL " + NameOf(color) + " " + NameOf(depth));
    }
    void BeginFrameMTL(void* commandBuffer) override { Record("BeginFrameMTL " + NameOf(commandBuffer)); }
    void EndFrameMTL(void* drawable) override { Record("EndFrameMTL " + NameOf(drawable)); }
    void SetPresentSurfacesMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Record("SetPresentSurfacesMTL " + NameOf(color) + " " + NameOf(depth));
    }
    using GfxDeviceNull::SetRenderTargets;
    // Logged without calling the base class, so this override does not update the base's active
    // surfaces; the test that checks those runs on another device. The using declaration above
    // keeps any other overloads of the name visible, which this override would otherwise hide.
    void SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Record("SetRenderTargets " + NameOf(color) + " " + NameOf(depth));
    }
    // The texture ID is logged as a number, because the test reads the same ID from the screen
    // manager's blit texture. The drawable's texture is an opaque pointer and goes through the
    // name map. The rendered size comes before the screen size.
    void BlitLowerResolutionMTL(TextureID textureID, void* drawableTexture, int renderedWidth, int renderedHeight,
                                int screenWidth, int screenHeight) override
    {
        Record("BlitLowerResolutionMTL " + std::to_string(textureID) + " " + NameOf(drawableTexture) + " " +
               Size(renderedWidth, renderedHeight) + " " + Size(screenWidth, screenHeight));
    }
    void BlitLowerResolutionGLES(TextureID textureID, uint32_t glTextureName, int renderedWidth, int renderedHeight,
                                 int screenWidth, int screenHeight) override
    {
        Record("BlitLowerResolutionGLES " + std::to_string(textureID) + " " + std::to_string(glTextureName) + " " +
               Size(renderedWidth, renderedHeight) + " " + Size(screenWidth, screenHeight));
    }
    void FinishRendering() override { Record("FinishRendering"); }

    // Compared as a whole, so a missing, extra or reordered call fails a test. Loops that reuse
    // one device clear it before each case.
    std::vector<std::string> calls;
    // Not owned. It stays null until a test sets it, and the create calls then return null.
    RenderSurfaceHandle answer = nullptr;

private:
    static std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
    void Record(const std::string& call) { calls.push_back(call); }
};

// A host that keeps the records it was handed.
class RecordingHost : public PlayerHost {
public:
    // Stores a copy, so a record kept here does not change when the frame costs are cleared or a
    // later frame is presented.
    void Present(const PlayerPresentRecord& record) override { presented.push_back(record); }
    std::vector<PlayerPresentRecord> presented;
};

// Surfaces and opaque platform objects the host would own, with names.
struct HostObjects {
    // Two separate pairs: the first is what the bridges are usually given, the second stands for
    // another display or for the surface the device answers with.
    RenderSurfaceBase color;
    RenderSurfaceBase depth;
    RenderSurfaceBase otherColor;
    RenderSurfaceBase otherDepth;
    // For these four only the address matters, as a distinct opaque pointer; the value is never
    // read.
    int texture = 0;
    int userData = 0;
    int commandBuffer = 0;
    int drawable = 0;

    // Assigns the whole map, so names from an earlier instance are gone and one instance at a time
    // is known to the log. The names belong to the addresses of this object's members, so a copy
    // of it would log as "?".
    HostObjects()
    {
        Names() = {{&color, "C"},           {&depth, "D"},       {&otherColor, "C2"},
                   {&otherDepth, "D2"},     {&texture, "T"},     {&userData, "U"},
                   {&commandBuffer, "B"},   {&drawable, "W"}};
    }
};

// GoogleTest builds a new fixture for each test, so the log, the answer and the surface fields
// start fresh.
class SurfaceBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentGfxDevice(&device); }
    // The members are destroyed after TearDown, so clearing the pointer here keeps the global from
    // naming a device that has ended.
    void TearDown() override { SetCurrentGfxDevice(nullptr); }

    SurfaceRecordingDevice device;
    HostObjects host;
};

struct ForwardingCase {
    const char* bridge;
    // Bridges that return nothing are wrapped as `return Bridge(...), nullptr`: the comma operator
    // runs the call and then yields a null handle, so one signature fits all the cases.
    std::function<RenderSurfaceHandle(HostObjects&)> call;
    // Holds several lines when one bridge makes several device calls.
    std::vector<std::string> expected;
};

// Width, height, sample count and the two names all differ, so a bridge that swapped two of them
// would change the logged text.
GLESSurfaceParams SomeGLESParams()
{
    GLESSurfaceParams params;
    params.textureName = 7;
    params.renderbufferName = 0;
    params.width = 640;
    params.height = 480;
    params.samples = 4;
    params.highPrecision = true;
    params.isBackBuffer = true;
    return params;
}

MTLSurfaceDesc SomeMTLDesc()
{
    return MTLSurfaceDesc{320, 200, 2};
}

TEST_F(SurfaceBridgeTest, EachBridgeForwardsItsArgumentsUnchanged)
{
    using namespace PlayerApi;
    // The leading 2 or 3 of the GLES calls is the API code, logged as ES2 or ES3. StartFrameMTL is
    // the case with more than one device call: it sets the back buffer, makes the same pair the
    // render targets and then begins the frame with the command buffer, and the test holds it to
    // that order.
    const std::vector<ForwardingCase> cases = {
        {"CreateColorSurfaceGLES", [](HostObjects& h) { return CreateColorSurfaceGLES(2, &h.color, SomeGLESParams()); },
         {"CreateColorSurfaceGLES ES2 C 640x480x4 tex 7 rb 0 hp 1 bb 1"}},
        {"CreateDepthSurfaceGLES", [](HostObjects& h) { return CreateDepthSurfaceGLES(3, &h.depth, SomeGLESParams()); },
         {"CreateDepthSurfaceGLES ES3 D 640x480x4 tex 7 rb 0 hp 1 bb 1"}},
        {"CreateColorSurfaceGLES (no record)",
         [](HostObjects&) { return CreateColorSurfaceGLES(3, nullptr, GLESSurfaceParams{}); },
         {"CreateColorSurfaceGLES ES3 null 0x0x0 tex 0 rb 0 hp 0 bb 0"}},
        {"DestroyColorSurfaceGLES",
         [](HostObjects& h) { return DestroyColorSurfaceGLES(2, &h.color), nullptr; },
         {"DestroyRenderSurfaceGLES ES2 C"}},
        {"DestroyDepthSurfaceGLES",
         [](HostObjects& h) { return DestroyDepthSurfaceGLES(3, &h.depth), nullptr; },
         {"DestroyRenderSurfaceGLES ES3 D"}},
        {"SetRenderSurfaceGLES",
         [](HostObjects& h) { return SetRenderSurfaceGLES(2, &h.color, &h.depth, 9), nullptr; },
         {"SetRenderSurfaceGLES ES2 C D 9"}},
        {"SetBackBufferGLES", [](HostObjects& h) { return SetBackBufferGLES(3, &h.color, &h.depth), nullptr; },
         {"SetBackBufferGLES ES3 C D"}},
        {"CreateColorSurfaceMTL",
         [](HostObjects& h) { return CreateColorSurfaceMTL(&h.color, &h.texture, &h.userData, SomeMTLDesc()); },
         {"CreateColorSurfaceMTL C T U 320x200x2"}},
        {"CreateDepthSurfaceMTL",
         [](HostObjects& h) { return CreateDepthSurfaceMTL(&h.depth, &h.texture, &h.userData, SomeMTLDesc()); },
         {"CreateDepthSurfaceMTL D T U 320x200x2"}},
        {"DestroySurfaceMTL", [](HostObjects& h) { return DestroySurfaceMTL(&h.color), nullptr; },
         {"DestroyRenderSurfaceMTL C"}},
        {"SetBackBufferMTL", [](HostObjects& h) { return SetBackBufferMTL(&h.color, &h.depth), nullptr; },
         {"SetBackBufferMTL C D"}},
        {"StartFrameMTL", [](HostObjects& h) { return StartFrameMTL(&h.color, &h.depth, &h.commandBuffer), nullptr; },
         {"SetBackBufferMTL C D", "SetRenderTargets C D", "BeginFrameMTL B"}},
        {"EndFrameMTL", [](HostObjects& h) { return EndFrameMTL(&h.drawable), nullptr; }, {"EndFrameMTL W"}},
        {"EndFrameMTL (no drawable)", [](HostObjects&) { return EndFrameMTL(nullptr), nullptr; },
         {"EndFrameMTL null"}},
        {"PreparePresentMTL", [](HostObjects& h) { return PreparePresentMTL(&h.color, &h.depth), nullptr; },
         {"SetPresentSurfacesMTL C D"}},
    };
    for (const ForwardingCase& c : cases) {
        SCOPED_TRACE(c.bridge);
        device.calls.clear();
        // No case passes otherColor as an argument, so a create bridge that returned its own input
        // instead of the device's result would fail below.
        device.answer = &host.otherColor;
        const RenderSurfaceHandle result = c.call(host);
        EXPECT_EQ(device.calls, c.expected);
        // The wrapped bridges without a result give null and have nothing to compare.
        if (result != nullptr) {
            EXPECT_EQ(result, &host.otherColor) << "the device's surface is handed back";
        }
    }
}

TEST_F(SurfaceBridgeTest, ApiCodesOneAndTwoChooseTheOpenGLES2LayerAndEveryOtherCodeTheOpenGLES3Layer)
{
    // Codes outside the known range are not refused. 0, -1 and 7 fall through to the ES3 layer,
    // and so does 4, the code RenderingApi gives for Metal.
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "ES2"}, {2, "ES2"}, {3, "ES3"}, {4, "ES3"}, {0, "ES3"}, {-1, "ES3"}, {7, "ES3"}};
    for (const auto& [code, layer] : cases) {
        SCOPED_TRACE(code);
        device.calls.clear();
        PlayerApi::SetBackBufferGLES(code, &host.color, &host.depth);
        PlayerApi::DestroyColorSurfaceGLES(code, &host.color);
        // The outer parentheses are needed: without them the commas in the braced list would split
        // the macro's arguments.
        EXPECT_EQ(device.calls, (std::vector<std::string>{std::string("SetBackBufferGLES ") + layer + " C D",
                                                          std::string("DestroyRenderSurfaceGLES ") + layer + " C"}));
    }
}

TEST(SurfaceBridgeRendererTest, RenderingApiIsTheCodeOfTheDeviceInUse)
{
    const std::vector<std::pair<GfxRenderer, int>> cases = {
        {GfxRenderer::OpenGLES20, 2}, {GfxRenderer::OpenGLES30, 3}, {GfxRenderer::Metal, 4}, {GfxRenderer::None, 0}};
    for (const auto& [renderer, code] : cases) {
        // The renderer is fixed at construction, so each case needs its own device, which is taken
        // out of use again before the loop body ends and destroys it.
        SurfaceRecordingDevice device(renderer);
        SetCurrentGfxDevice(&device);
        EXPECT_EQ(PlayerApi::RenderingApi(), code);
        SetCurrentGfxDevice(nullptr);
    }
}

// The list is one string with names separated by spaces, and a name that is not in it has to read
// as absent.
TEST(SurfaceBridgeRendererTest, InitRenderingGLESHandsTheExtensionListToTheDeviceLayer)
{
    PlayerApi::InitRenderingGLES("GL_OES_packed_depth_stencil GL_EXT_discard_framebuffer");
    EXPECT_TRUE(HasGLExtension("GL_EXT_discard_framebuffer"));
    EXPECT_FALSE(HasGLExtension("GL_APPLE_framebuffer_multisample"));
    // A second call replaces the list rather than adding to it, and null counts as an empty list.
    // This also leaves no extensions behind for tests that run later in the same process.
    PlayerApi::InitRenderingGLES(nullptr);
    EXPECT_FALSE(HasGLExtension("GL_EXT_discard_framebuffer"));
}

// One null of the pair is enough for a refusal. Releasing null is a silent no-op, while binding or
// presenting it reports an error.
TEST_F(SurfaceBridgeTest, NullSurfacesAreRefusedBeforeTheyReachTheDevice)
{
    struct Case {
        const char* bridge;
        std::function<void(HostObjects&)> call;
        bool reportsError;
    };
    const std::vector<Case> cases = {
        {"DestroyColorSurfaceGLES", [](HostObjects&) { PlayerApi::DestroyColorSurfaceGLES(2, nullptr); }, false},
        {"DestroyDepthSurfaceGLES", [](HostObjects&) { PlayerApi::DestroyDepthSurfaceGLES(3, nullptr); }, false},
        {"DestroySurfaceMTL", [](HostObjects&) { PlayerApi::DestroySurfaceMTL(nullptr); }, false},
        {"SetRenderSurfaceGLES", [](HostObjects& h) { PlayerApi::SetRenderSurfaceGLES(2, nullptr, &h.depth, 1); },
         true},
        {"SetBackBufferGLES", [](HostObjects& h) { PlayerApi::SetBackBufferGLES(3, &h.color, nullptr); }, true},
        {"SetBackBuffer", [](HostObjects& h) { PlayerApi::SetBackBuffer(nullptr, &h.depth); }, true},
        {"SetBackBufferMTL", [](HostObjects&) { PlayerApi::SetBackBufferMTL(nullptr, nullptr); }, true},
        {"StartFrameMTL", [](HostObjects& h) { PlayerApi::StartFrameMTL(&h.color, nullptr, &h.commandBuffer); }, true},
        {"PreparePresentMTL", [](HostObjects& h) { PlayerApi::PreparePresentMTL(nullptr, &h.depth); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bridge);
        device.calls.clear();
        ConsoleCapture console;
        c.call(host);
        // front() would be undefined on an empty vector, but GoogleTest evaluates the streamed
        // message only when the check fails, and then there is at least one call.
        EXPECT_TRUE(device.calls.empty()) << device.calls.front();
        // The message starts with the name of the bridge that was called. StartFrameMTL and
        // SetBackBuffer therefore have to check the pair themselves, before any work is passed on:
        // an error under another bridge's name would not count.
        const std::string message = std::string(c.bridge) + ": the colour and depth surfaces must not be null";
        EXPECT_EQ(ConsoleCapture::Count(message), c.reportsError ? 1u : 0u) << ConsoleCapture::Text();
    }
}

TEST_F(SurfaceBridgeTest, InitSurfaceDescMTLFillsTheRecordWithOneSampleAndHasTheDeviceMakeOneWhenNull)
{
    // Stale values set on purpose: the bridge has to reset the texture ID to 0 and the back buffer
    // flag to false, not just write the new size.
    host.color.textureID = 5;
    host.color.isBackBuffer = true;
    const MTLSurfaceDesc desc{1136, 640, 4};

    EXPECT_EQ(PlayerApi::InitSurfaceDescMTL(&host.color, false, desc), &host.color);
    EXPECT_TRUE(device.calls.empty()) << "a given record is filled in place";
    EXPECT_EQ(host.color.width, 1136);
    EXPECT_EQ(host.color.height, 640);
    // The description asks for 4 samples, but the record starts with 1.
    EXPECT_EQ(host.color.samples, 1);
    EXPECT_FALSE(host.color.isColor);
    EXPECT_EQ(host.color.textureID, 0u);
    EXPECT_FALSE(host.color.isBackBuffer);

    // With a null record the device is asked for one, and the bridge then fills that record and
    // returns it.
    device.answer = &host.otherColor;
    EXPECT_EQ(PlayerApi::InitSurfaceDescMTL(nullptr, true, desc), &host.otherColor);
    EXPECT_EQ(device.calls, std::vector<std::string>{"CreateSurfaceRecordMTL"});
    EXPECT_EQ(host.otherColor.width, 1136);
    EXPECT_EQ(host.otherColor.samples, 1);
    EXPECT_TRUE(host.otherColor.isColor);
}

// Follows one record through its life: the device makes it, a drawable is attached, it becomes the
// back buffer and it is destroyed.
TEST(SurfaceBridgeNullDeviceTest, InitSurfaceDescMTLRecordsMadeByTheDeviceAreFreedByDestroySurfaceMTL)
{
    GfxDeviceNull device(GfxRenderer::Metal);
    SetCurrentGfxDevice(&device);
    RenderSurfaceHandle color = PlayerApi::InitSurfaceDescMTL(nullptr, true, MTLSurfaceDesc{64, 32, 1});
    ASSERT_NE(color, nullptr);
    int drawable = 0;
    EXPECT_EQ(PlayerApi::CreateColorSurfaceMTL(color, &drawable, nullptr, MTLSurfaceDesc{64, 32, 8}), color);
    // 8 samples were asked for above and the record holds 4, so the device's limit is written back
    // to the record rather than the requested number.
    EXPECT_EQ(color->samples, 4);
    // Using the record as the back buffer gives the device a reference to it, which the destroy
    // call has to drop, as the check after it shows. `color` dangles from then on and must not be
    // used.
    PlayerApi::SetBackBufferMTL(color, color);
    PlayerApi::DestroySurfaceMTL(color);  // ASan reports a leak or a double free
    EXPECT_EQ(device.GetBackBufferColorSurface(), nullptr);
    SetCurrentGfxDevice(nullptr);
}

// For bridges that reach past the device: cameras need the scene runtime, and the screen size and
// the blit texture live in the screen manager.
class SurfaceBridgeSceneTest : public SurfaceBridgeTest {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        CreateScreenManager();
        // This override replaces the base fixture's SetUp, so the base has to be called by hand or
        // no device would be current. TearDown goes the other way round, taking the device out of
        // use before the screen manager is released.
        SurfaceBridgeTest::SetUp();
    }
    void TearDown() override
    {
        SurfaceBridgeTest::TearDown();
        ReleaseScreenManager();
    }

    static Camera* MakeCamera(const char* name, bool active = true)
    {
        GameObject* go = MakeGameObject(name, false, active);
        // The cast is unchecked and relies on the component name "Camera" producing a Camera.
        return static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    }
};

TEST_F(SurfaceBridgeSceneTest, SetBackBufferGoesToTheDeviceInUseThenSetsTheScreenSizeFromTheColourSurface)
{
    struct Case {
        GfxRenderer renderer;
        const char* expected;
    };
    const std::vector<Case> cases = {{GfxRenderer::Metal, "SetBackBufferMTL C D"},
                                     {GfxRenderer::OpenGLES20, "SetBackBufferGLES ES2 C D"},
                                     {GfxRenderer::OpenGLES30, "SetBackBufferGLES ES3 C D"}};
    // Incremented before use, so the cases run with widths 1335, 1336 and 1337. A screen size left
    // over from the previous case would not match.
    int width = 1334;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SurfaceRecordingDevice rendererDevice(c.renderer);
        SetCurrentGfxDevice(&rendererDevice);
        host.color.width = ++width;
        host.color.height = 750;
        // A 1x1 depth surface shows at once if the screen size were taken from depth instead of
        // colour.
        host.depth.width = 1;
        host.depth.height = 1;
        PlayerApi::SetBackBuffer(&host.color, &host.depth);
        EXPECT_EQ(rendererDevice.calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(ScreenManagerInstance().GetWidth(), width);
        EXPECT_EQ(ScreenManagerInstance().GetHeight(), 750);
    }
}

TEST_F(SurfaceBridgeSceneTest, LowerResolutionBlitSizesTheBlitTextureAndDrawsItThroughTheDevice)
{
    struct Case {
        const char* api;
        std::function<void(HostObjects&)> call;
        std::string expectedPrefix;
        // The sign differs between the APIs: for 400 rows it is 0.0025 with GLES and -0.0025 with
        // Metal, while the horizontal texel size is positive for both.
        float texelY;
    };
    const std::vector<Case> cases = {
        {"GLES", [](HostObjects&) { PlayerApi::BlitLowerResolutionGLES(77, 640, 400, 1280, 800); },
         "BlitLowerResolutionGLES ", 1.0f / 400.0f},
        {"MTL", [](HostObjects& h) { PlayerApi::BlitLowerResolutionMTL(&h.texture, 640, 400, 1280, 800); },
         "BlitLowerResolutionMTL ", -1.0f / 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api);
        device.calls.clear();
        c.call(host);
        const LowerResBlitTexture& texture = ScreenManagerInstance().GetLowerResBlitTexture();
        const std::string id = std::to_string(texture.GetTextureID());
        // Metal passes the drawable's texture as a pointer, logged as "T"; GLES passes the texture
        // name 77 as a number.
        const std::string native = c.expectedPrefix.find("MTL") != std::string::npos ? "T" : "77";
        EXPECT_EQ(device.calls, std::vector<std::string>{c.expectedPrefix + id + " " + native + " 640x400 1280x800"});
        // The blit texture takes the rendered size, 640x400, not the 1280x800 of the screen.
        EXPECT_EQ(texture.GetWidth(), 640);
        EXPECT_EQ(texture.GetHeight(), 400);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0f / 640.0f);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), c.texelY);
    }
}

// Each call has one bad dimension, a zero width and then a negative height, so either one alone
// must stop the blit before it reaches the device. The message names the bridge and the size it
// was given.
TEST_F(SurfaceBridgeSceneTest, LowerResolutionBlitRefusesAnEmptyRenderedSize)
{
    ConsoleCapture console;
    PlayerApi::BlitLowerResolutionGLES(77, 0, 400, 1280, 800);
    PlayerApi::BlitLowerResolutionMTL(&host.texture, 640, -1, 1280, 800);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(ConsoleCapture::Count("BlitLowerResolutionGLES: the rendered size 0x400 is not positive"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("BlitLowerResolutionMTL: the rendered size 640x-1 is not positive"), 1u);
}

TEST_F(SurfaceBridgeSceneTest, DisconnectedDisplayFinishesRenderingAndSendsItsCamerasBackToTheBackBuffer)
{
    Camera* onDisplay = MakeCamera("on display");
    Camera* depthOnly = MakeCamera("depth only");
    Camera* inactive = MakeCamera("inactive", false);
    Camera* otherDisplay = MakeCamera("other display");
    Camera* backBuffer = MakeCamera("back buffer");
    onDisplay->SetTargetBuffers(&host.color, &host.depth);
    // Shares just its depth buffer with the display that goes away. One matching surface is enough
    // to send the camera back to the back buffer.
    depthOnly->SetTargetBuffers(&host.otherColor, &host.depth);
    // An inactive camera has to be reset as well, since it could be activated later and would
    // still point at released surfaces.
    inactive->SetTargetBuffers(&host.color, &host.depth);
    otherDisplay->SetTargetBuffers(&host.otherColor, &host.otherDepth);

    PlayerApi::DisplayDisconnected(&host.color, &host.depth);

    EXPECT_EQ(device.calls, std::vector<std::string>{"FinishRendering"});
    for (Camera* camera : {onDisplay, depthOnly, inactive}) {
        SCOPED_TRACE(camera->GetName());
        EXPECT_EQ(camera->GetTargetColorBuffer(), nullptr);
        EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    }
    // Neither of this camera's surfaces belongs to the lost display, so both targets stay.
    EXPECT_EQ(otherDisplay->GetTargetColorBuffer(), &host.otherColor);
    EXPECT_EQ(otherDisplay->GetTargetDepthBuffer(), &host.otherDepth);
    EXPECT_EQ(backBuffer->GetTargetColorBuffer(), nullptr);
}

TEST_F(SurfaceBridgeSceneTest, DisconnectingANullPairOnlyFinishesRendering)
{
    Camera* otherDisplay = MakeCamera("other display");
    otherDisplay->SetTargetBuffers(&host.otherColor, &host.otherDepth);
    // A null pair names no display, so no camera is changed, yet the device still finishes its
    // rendering.
    PlayerApi::DisplayDisconnected(nullptr, nullptr);
    EXPECT_EQ(device.calls, std::vector<std::string>{"FinishRendering"});
    EXPECT_EQ(otherDisplay->GetTargetColorBuffer(), &host.otherColor);
}

// The host's whole sequence on the null device: an external display's
// surfaces are made, a camera renders into them, the display goes away and
// its surfaces are released. Nothing keeps a released surface.
TEST_F(SurfaceBridgeSceneTest, NoCameraOrDeviceStateKeepsTheReleasedSurfacesOfADisconnectedDisplay)
{
    // Replaces the recording device for this test, because the check needs a device that makes
    // real surface records and tracks the active ones. 3 is the code for OpenGL ES 3.0.
    ASSERT_TRUE(CreateGfxDeviceForRenderer(3));
    GLESSurfaceParams params;
    params.width = 1920;
    params.height = 1080;
    RenderSurfaceHandle color = PlayerApi::CreateColorSurfaceGLES(3, nullptr, params);
    RenderSurfaceHandle depth = PlayerApi::CreateDepthSurfaceGLES(3, nullptr, params);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    PlayerApi::SetRenderSurfaceGLES(3, color, depth, 4);
    // Makes the pair the active targets, so that the device as well as the camera refers to them
    // when the display goes.
    CurrentGfxDevice()->SetRenderTargets(color, depth);
    Camera* camera = MakeCamera("external");
    camera->SetTargetBuffers(color, depth);

    // The order matters: the cameras let go of the surfaces while these still exist, and the
    // surfaces are released afterwards.
    PlayerApi::DisplayDisconnected(color, depth);
    PlayerApi::DestroyColorSurfaceGLES(3, color);
    PlayerApi::DestroyDepthSurfaceGLES(3, depth);

    EXPECT_EQ(camera->GetTargetColorBuffer(), nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    EXPECT_EQ(CurrentGfxDevice()->GetActiveColorSurface(), nullptr);
    EXPECT_EQ(CurrentGfxDevice()->GetActiveDepthSurface(), nullptr);
}

TEST(SurfaceBridgePresentTest, PresentHandsTheFrameCostsAndDeviceStatisticsToTheHost)
{
    RecordingHost host;
    SetPlayerHost(&host);
    // A reference to the shared record, so the values written here are what the next present picks
    // up. The seven costs are 1 to 7, which makes swapped fields visible.
    PlayerFrameCosts& costs = GetPlayerFrameCosts();
    costs.fixedBehaviourUpdate = 1;
    costs.fixedPhysics = 2;
    costs.behaviourUpdate = 3;
    costs.delayedCalls = 4;
    costs.skinning = 5;
    costs.animation = 6;
    costs.rendering = 7;
    costs.fixedStepCount = 2;
    GfxDeviceNull device;  // presents the way every device does
    device.GetFrameStats().drawCalls = 12;
    device.GetFrameStats().triangles = 340;
    SetCurrentGfxDevice(&device);

    device.PresentFrame();

    ASSERT_EQ(host.presented.size(), 1u);
    // Points into the host's vector. The second present appends to that vector and may move its
    // elements, so this reference must not be used after it.
    const PlayerPresentRecord& record = host.presented.front();
    EXPECT_EQ(record.frameCosts.fixedBehaviourUpdate, 1u);
    EXPECT_EQ(record.frameCosts.fixedPhysics, 2u);
    EXPECT_EQ(record.frameCosts.behaviourUpdate, 3u);
    EXPECT_EQ(record.frameCosts.delayedCalls, 4u);
    EXPECT_EQ(record.frameCosts.skinning, 5u);
    EXPECT_EQ(record.frameCosts.animation, 6u);
    EXPECT_EQ(record.frameCosts.rendering, 7u);
    EXPECT_EQ(record.frameCosts.fixedStepCount, 2);
    EXPECT_EQ(record.deviceStats.drawCalls, 12);
    EXPECT_EQ(record.deviceStats.triangles, 340);

    // Clears the shared record between the two presents; the second one has to show the zero. It
    // also leaves no costs behind for later tests.
    costs.Clear();
    device.PresentFrame();
    ASSERT_EQ(host.presented.size(), 2u);
    EXPECT_EQ(host.presented.back().frameCosts.rendering, 0u) << "each present copies the record anew";

    // Both globals point at locals of this test, so they are cleared before those go out of scope.
    SetCurrentGfxDevice(nullptr);
    SetPlayerHost(nullptr);
}

// Presents through the bridge and through the device. There is nothing to compare: the test passes
// when neither path fails on the null host.
TEST(SurfaceBridgePresentTest, PresentWithoutAHostDoesNothing)
{
    SetPlayerHost(nullptr);
    PlayerApi::PresentFrame();
    GfxDeviceNull device;
    SetCurrentGfxDevice(&device);
    device.PresentFrame();
    SetCurrentGfxDevice(nullptr);
}

}  // namespace
