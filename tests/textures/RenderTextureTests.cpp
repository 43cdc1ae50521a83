/*
 * Exercises render textures on a recording device: size checks, creation and release, binding,
 * serialization, reloading and the list of awakened textures. A test sets the size first, because
 * a created texture refuses changes, and then gets surfaces from Create or by binding. MakeActive
 * and SetRenderTargets return true when the target changed, and they set the viewport as well.
 * Errors are read from a log capture that runs for the whole test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/textures/BackBufferViewport.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// Gives each test a device that can do render textures up to 2048 a side. The capabilities are
// global and are written after the base SetUp, so these values win over what it leaves there.
class RenderTextureTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 2048;
        caps.hasRenderTextureMips = true;
        caps.npotRenderTextures = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
    // Sets the size alone; surfaces come later from Create or from the first bind.
    RenderTexture* MakeTarget(int width, int height)
    {
        auto* rt = Make<RenderTexture>(ClassIDs::RenderTexture);
        rt->SetWidth(width);
        rt->SetHeight(height);
        return rt;
    }
    // Expects exactly one log entry, returns its text and clears the log, so each call sees just
    // what was logged since the last one. With no entry it returns an empty string, which then
    // fails the comparison with the expected message.
    std::string OnlyError()
    {
        EXPECT_EQ(LogCapture::Entries().size(), 1u);
        std::string message = LogCapture::Entries().empty() ? "" : LogCapture::Entries()[0].message;
        LogCapture::Entries().clear();
        return message;
    }
    LogCapture log;
};

}  // namespace

TEST_F(RenderTextureTest, SizesAreCheckedAndFittedToTheDevice)
{
    RenderTexture* empty = MakeTarget(0, 16);
    EXPECT_FALSE(empty->Create());
    EXPECT_EQ(OnlyError(), "RenderTexture.Create failed: width & height must be larger than 0");

    // A power of two above the limit is fitted: 4096 becomes 2048 on both sides, and the getters
    // report the new size. 3000 is not a power of two; it is refused, and that texture stays
    // uncreated.
    RenderTexture* large = MakeTarget(4096, 4096);
    ASSERT_TRUE(large->Create());
    EXPECT_EQ(large->GetWidth(), 2048);
    EXPECT_EQ(large->GetHeight(), 2048);

    RenderTexture* odd = MakeTarget(3000, 3000);
    EXPECT_FALSE(odd->Create());
    EXPECT_EQ(OnlyError(), "RenderTexture.Create failed: requested size is too large.");
    EXPECT_FALSE(odd->IsCreated());
}

TEST_F(RenderTextureTest, CreationAndReleaseKeepTheDeviceMemoryCounter)
{
    // The counter covers the whole device, so the test compares against its value before creation.
    // Create has to add the very amount GetMemorySize reports, and Release has to take the same
    // amount off.
    const int64_t before = device.GetFrameStats().renderTextureBytes;
    RenderTexture* rt = MakeTarget(256, 256);
    rt->SetMipMap(true);
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(rt->GetMemorySize(), 611669);
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes - before, 611669);
    rt->Release();
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, before);
    EXPECT_EQ(rt->GetMemorySize(), 0);
}

TEST_F(RenderTextureTest, LargeMultisampledTargetsAreCountedIn64Bits)
{
    // The product is 5,368,709,120, more than 32 bits hold. The cast on the first factor makes the
    // expected value itself be computed in 64 bits.
    EXPECT_EQ(RenderTextureMemorySize(16384, 16384, 1, 11, 2, 2, false), int64_t(16384) * 16384 * 20);
}

TEST_F(RenderTextureTest, BindingTheSameTextureTwiceChangesNothing)
{
    RenderTexture* rt = MakeTarget(64, 32);
    EXPECT_TRUE(RenderTexture::MakeActive(rt));
    EXPECT_EQ(ActiveRenderTexture(), rt);
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    // A marker viewport: had the second bind done its work again, it would have put 64 x 32 back.
    device.SetViewport(1, 2, 3, 4);
    EXPECT_FALSE(RenderTexture::MakeActive(rt));
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(ActiveRenderTexture(), rt);
}

TEST_F(RenderTextureTest, DestroyingTheActiveTextureFallsBackToTheBackBuffer)
{
    auto* rt = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    ASSERT_TRUE(RenderTexture::MakeActive(rt));
    DestroyObjectAndFree(rt);
    EXPECT_EQ(OnlyError(), "Releasing render texture that is set to be RenderTexture.active!");
    EXPECT_EQ(ActiveRenderTexture(), nullptr);
}

TEST_F(RenderTextureTest, CreatedTexturesRefuseChangesToTheirSurfaces)
{
    RenderTexture* rt = MakeTarget(32, 32);
    // An invalid count is refused even before creation, and the old value stays. After Create a
    // valid count such as 4 is refused too, as is a new width.
    rt->SetAntiAliasing(3);
    EXPECT_EQ(OnlyError(), "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    EXPECT_EQ(rt->GetAntiAliasing(), 1);
    ASSERT_TRUE(rt->Create());
    rt->SetWidth(64);
    EXPECT_EQ(OnlyError(), "Resizing of render texture that is loaded not supported!");
    EXPECT_EQ(rt->GetWidth(), 32);
    rt->SetAntiAliasing(4);
    EXPECT_EQ(OnlyError(), "Setting anti-aliasing of already created render texture is not supported!");
}

TEST_F(RenderTextureTest, GrabbingAnEmptyRegionDoesNothing)
{
    RenderTexture* rt = MakeTarget(32, 32);
    ASSERT_TRUE(rt->Create());
    device.calls.clear();
    // The first region covers x from -40 to -24, wholly off the left edge; the second has no
    // width. Both count as ordinary input and log no error.
    rt->GrabScreenRegion(-40, 0, 16, 16);
    rt->GrabScreenRegion(0, 0, 0, 16);
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST_F(RenderTextureTest, ARenderTextureRoundTripsInFieldOrder)
{
    RenderTexture* rt = MakeTarget(128, 64);
    rt->SetAntiAliasing(4);
    rt->SetColorFormat(2);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*rt, bytes, 0);
    // Name, five ints, three bools and padding, four settings words.
    EXPECT_EQ(bytes.size(), 4u + 20u + 4u + 16u);
    auto* copy = Make<RenderTexture>(ClassIDs::RenderTexture);
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetWidth(), 128);
    EXPECT_EQ(copy->GetAntiAliasing(), 4);
    EXPECT_EQ(copy->GetColorFormat(), 2);
    LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*copy, again, 0);
    EXPECT_EQ(again, bytes);
    TypeTree tree;
    BuildTypeTree(*rt, tree, 0);
    EXPECT_EQ(tree.m_Type, "RenderTexture");
    // Three bools take 3 bytes; the alignment after m_SRGB adds the fourth one counted above.
    EXPECT_EQ(FindTypeTreeChild(tree, "m_SRGB")->m_MetaFlag, kMetaAlignAfter);
}

TEST_F(RenderTextureTest, ReloadingGraphicsResourcesUploadsTexturesAgainAndReleasesTargets)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32));
    texture->Apply(false, false);
    RenderTexture* rt = MakeTarget(64, 64);
    ASSERT_TRUE(RenderTexture::MakeActive(rt));
    const std::string upload = "UploadTexture2D " + Id(texture->GetTextureID());

    device.calls.clear();
    ReloadGraphicsResources(kReloadShaders);
    EXPECT_EQ(CountCalls(upload), 0) << "no texture work without its bit";
    EXPECT_TRUE(rt->IsCreated());

    ReloadGraphicsResources(kReloadTextures | kReleaseRenderTextures);
    EXPECT_EQ(CountCalls(upload), 1) << "uploaded anew";
    EXPECT_FALSE(rt->IsCreated()) << "released, to be created on next use";
    EXPECT_TRUE(LogCapture::Entries().empty()) << "the back buffer was bound first, so no release error";
}

TEST_F(RenderTextureTest, SeveralTargetsAreBoundTogetherAndLeavingMultisampledOnesResolved)
{
    GetGraphicsCaps().hasMultiSample = true;
    RenderTexture* samples = MakeTarget(32, 32);
    samples->SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::MakeActive(samples));
    RenderTexture* a = MakeTarget(64, 32);
    RenderTexture* b = MakeTarget(64, 32);
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    device.calls.clear();

    const RenderSurfaceHandle colors[] = {a->GetColorSurface(), b->GetColorSurface()};
    RenderTexture* const targets[] = {a, b};
    // The mip level is limited to the chain of the first surface's size (64 x 32: 7 levels).
    EXPECT_TRUE(SetRenderTargets(2, colors, a->GetDepthSurface(), targets, 9, -1, 0));
    // Order matters: the multisampled target is resolved on leaving it, before the new surfaces
    // are set. Level 9 arrives as 6, the last of levels 0 to 6.
    EXPECT_EQ(device.calls, (std::vector<std::string>{
                                PrintfToString("ResolveColorSurface %p %p", static_cast<void*>(samples->GetColorSurface()),
                                               static_cast<void*>(samples->GetResolveSurface()))
                                    .c_str(),
                                PrintfToString("SetRenderTargets 2 %p %p 6 -1", static_cast<void*>(colors[0]),
                                               static_cast<void*>(a->GetDepthSurface()))
                                    .c_str()}));
    EXPECT_EQ(device.GetActiveRenderTextureCount(), 2);
    EXPECT_EQ(device.GetActiveRenderTextures()[0], a);
    EXPECT_EQ(device.GetActiveRenderTextures()[1], b);
    int viewport[4];
    device.GetViewport(viewport);
    // The viewport follows the mip level: at level 6 the width is 64 >> 6 = 1 and the height is 32
    // >> 6 = 0.
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 1, 0}));

    // The same surfaces again: nothing resolved or recorded as changed.
    device.calls.clear();
    device.SetViewport(1, 2, 3, 4);
    // The level passed is 0 this time, not 9, and the call still reports no change, since the
    // surfaces are the same.
    EXPECT_FALSE(SetRenderTargets(2, colors, a->GetDepthSurface(), targets, 0, -1, 0));
    EXPECT_EQ(CountCalls("ResolveColorSurface"), 0);
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(device.GetActiveRenderTextureCount(), 2);
}

TEST_F(RenderTextureTest, TheBackBufferTakesTheWindowViewport)
{
    RenderTexture* rt = MakeTarget(64, 32);
    ASSERT_TRUE(RenderTexture::MakeActive(rt));
    int viewport[4];
    // No window source and no sized back buffer: the initial window.
    ASSERT_TRUE(RenderTexture::MakeActive(nullptr));
    device.GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 128, 128}));
    EXPECT_EQ(ActiveRenderTexture(), nullptr);

    struct Window : BackBufferViewportSource {
        ViewportRect GetBackBufferViewport() const override { return {5, 6, 320, 200}; }
    } window;
    SetBackBufferViewportSource(&window);
    // The back buffer is already bound; going to rt first makes the next bind a real change, which
    // is what sets the viewport.
    ASSERT_TRUE(RenderTexture::MakeActive(rt));
    ASSERT_TRUE(RenderTexture::MakeActive(nullptr));
    device.GetViewport(viewport);
    // The source is a local object, so it is unregistered before the test ends.
    SetBackBufferViewportSource(nullptr);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{5, 6, 320, 200}));

    // Flags bit 0 keeps the viewport.
    ASSERT_TRUE(RenderTexture::MakeActive(rt, 0, -1, 1));
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[2], 320);
}

TEST_F(RenderTextureTest, AwakenedTexturesAreListedMostRecentFirstUntilDestroyed)
{
    RenderTexture* a = MakeTarget(16, 16);
    RenderTexture* b = MakeTarget(16, 16);
    // Walks the linked list from its head, so the order of the result is the order of the list.
    auto listed = [] {
        std::vector<RenderTexture*> list;
        for (RenderTexture* rt = RenderTextureList::First(); rt != nullptr; rt = RenderTextureList::Next(*rt))
            list.push_back(rt);
        return list;
    };
    a->OnAwake(0);
    b->OnAwake(0);
    EXPECT_EQ(listed(), (std::vector<RenderTexture*>{b, a}));
    // Awakening again moves a texture to the head.
    a->OnAwake(0);
    EXPECT_EQ(listed(), (std::vector<RenderTexture*>{a, b}));

    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    // Releases the surfaces of the listed textures but leaves the textures in the list; b is still
    // found there below.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());

    // Taken off the fixture's list first, or it would be destroyed a second time at the end.
    made.erase(std::find(made.begin(), made.end(), a));
    DestroyObjectAndFree(a);
    EXPECT_EQ(listed(), (std::vector<RenderTexture*>{b}));
    // Empties the list without destroying b, which is why b can still be asked about.
    RenderTextureList::UnlinkAll();
    EXPECT_EQ(RenderTextureList::First(), nullptr);
    EXPECT_FALSE(RenderTextureList::Contains(*b));
}

TEST_F(RenderTextureTest, FlipsSRGBWritesAndRestoreMarksFollowTheTarget)
{
    RenderTexture* rt = MakeTarget(32, 32);
    ASSERT_TRUE(rt->Create());
    // The sign of the vertical texel size records the flip, so applying the same flip twice must
    // not negate it back.
    const float height = rt->GetTexelSizeY();
    ASSERT_GT(height, 0.0f);
    // This device does not render targets upright: the sign follows the flip, once.
    ApplyRenderTargetYFlip(rt, true);
    EXPECT_EQ(rt->GetTexelSizeY(), -height);
    ApplyRenderTargetYFlip(rt, true);
    EXPECT_EQ(rt->GetTexelSizeY(), -height);
    ApplyRenderTargetYFlip(rt, false);
    EXPECT_EQ(rt->GetTexelSizeY(), height);

    // Gamma colour space: sRGB writes stay off for any target.
    device.calls.clear();
    UpdateSRGBWriteForTarget(nullptr);
    UpdateSRGBWriteForTarget(rt);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetSRGBWrite 0", "SetSRGBWrite 0"}));

    device.calls.clear();
    rt->MarkRestoreExpected();
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{
                  PrintfToString("NotifyRestoreExpected %p", static_cast<void*>(rt->GetColorSurface())).c_str(),
                  PrintfToString("NotifyRestoreExpected %p", static_cast<void*>(rt->GetDepthSurface())).c_str()}));
}
