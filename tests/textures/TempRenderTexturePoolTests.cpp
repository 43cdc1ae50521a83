/*
 * Checks a pool that lends out temporary render textures and takes them back for reuse. A request
 * is resolved to a final shape, matched against the free textures, and answered with a new texture
 * if none fits. Released textures age with each trim until they are destroyed. The fixture gives
 * the pool a fixed camera size and captures the log, so that refusals and errors can be told
 * apart.
 */
#include <gtest/gtest.h>

#include "Runtime/core/objects/Object.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// A global because the size source is a plain function, which has no access to the fixture. SetUp
// turns it back on after a test that cleared it.
bool g_HasCamera = true;

// Writes the size even when it reports no camera, so the pool has to go by the return value.
bool CameraOf1024x768(int& width, int& height)
{
    width = 1024;
    height = 768;
    return g_HasCamera;
}

class TempRenderTexturePoolTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        // The capabilities allow the sizes and formats requested here, so a null result comes from
        // the request itself.
        caps.maxRenderTextureSize = 2048;
        caps.npotRenderTextures = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        g_HasCamera = true;
        pool.SetCameraSizeSource(&CameraOf1024x768);
    }
    void TearDown() override
    {
        // The pool's textures are destroyed before the base fixture is taken down.
        pool.DestroyAll();
        TextureTest::TearDown();
    }
    // Two calls with the same arguments ask for the same shape. Tests that need another depth,
    // format or read/write mode call GetTemporary directly.
    RenderTexture* Get(int width, int height, uint32_t flags = 0, int antiAliasing = 1)
    {
        return pool.GetTemporary(width, height, 2, 0, flags, 1, antiAliasing);
    }
    // Looks the object up by id, since a pointer to a destroyed texture must not be used.
    static bool Alive(InstanceID id) { return Object::FindInstanceID(id) != nullptr; }

    // A new pool for each test, so the numbers in the buffer names start again at 1.
    TempRenderTexturePool pool;
    // Captures for the whole test, so the entry counts include every message logged since the
    // fixture was built.
    LogCapture log;
};

}  // namespace

TEST_F(TempRenderTexturePoolTest, SizesBelowOneComeFromTheCurrentCamera)
{
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // One side below one is enough to take both from the camera. A negative side divides its own
    // camera side, and otherwise the full side is used. So -4 by 300 gives 1024 / 4 = 256 wide and
    // 768 high, the 300 being ignored, and 256 by 0 gives the full 1024 by 768.
    for (const Case& c : {Case{0, 0, 1024, 768}, Case{-2, -2, 512, 384}, Case{256, 0, 1024, 768},
                          Case{-4, 300, 256, 768}, Case{300, 200, 300, 200}}) {
        RenderTexture* rt = Get(c.width, c.height);
        ASSERT_NE(rt, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetHideFlags(), 4u);
    }
    g_HasCamera = false;
    // A single zero already needs the camera, so the request fails without one. Two positive sides
    // never ask for it.
    EXPECT_EQ(Get(0, 256), nullptr);
    EXPECT_NE(Get(256, 256), nullptr);
}

TEST_F(TempRenderTexturePoolTest, ImpossibleRequestsGiveNullSilently)
{
    struct Case {
        int width, height;
        uint32_t flags;
        int antiAliasing;
    };
    // The cube requests fail because the camera's 1024 by 768 and 128 by 64 are not square, and
    // 100 is not a power of two. The last two fail on their sample counts, 3 and 0.
    for (const Case& c : {Case{0, 0, kTempRenderTextureCube, 1}, Case{128, 64, kTempRenderTextureCube, 1},
                          Case{100, 100, kTempRenderTextureCube, 1}, Case{64, 64, 0, 3}, Case{64, 64, 0, 0}})
        EXPECT_EQ(Get(c.width, c.height, c.flags, c.antiAliasing), nullptr) << c.width << "x" << c.height;
    EXPECT_TRUE(LogCapture::Entries().empty());
    // Refusal comes before a texture is made, so nothing is counted as created.
    EXPECT_EQ(pool.GetCreatedCount(), 0);

    RenderTexture* cube = Get(128, 128, kTempRenderTextureCube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), 4);
}

TEST_F(TempRenderTexturePoolTest, ReleasedTexturesComeBackOldestFirstWithTheirNames)
{
    RenderTexture* first = Get(64, 64);
    RenderTexture* second = Get(64, 64);
    ASSERT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");
    // Released in the opposite order to their creation, so that the oldest release and the oldest
    // texture are different objects.
    pool.Release(second);
    pool.Release(first);
    // A single trim ages the free textures without destroying them.
    pool.TrimUnused(15);

    RenderTexture* again = Get(64, 64);
    EXPECT_EQ(again, second);
    EXPECT_STREQ(again->GetName(), "TempBuffer 2");
    EXPECT_EQ(again->GetWrapMode(), 1);
    EXPECT_EQ(again->GetAnisoLevel(), 0);
    // A different shape does not take the remaining free texture.
    RenderTexture* other = pool.GetTemporary(64, 64, 0, 0, 0, 1, 1);
    EXPECT_NE(other, first);
    EXPECT_STREQ(other->GetName(), "TempBuffer 3");
    EXPECT_EQ(Get(64, 64), first);
}

TEST_F(TempRenderTexturePoolTest, RequestsResolvingToTheSameShapeShareTextures)
{
    // The device's default format (7) and default read/write in gamma space
    // resolve to the same shape as a request naming them; sRGB does not.
    RenderTexture* rt = Get(64, 64);
    // Changes the sampling settings to show that they are not part of the shape: the texture still
    // matches, and the pool sets them back when it lends it again.
    rt->SetFilterMode(0);
    rt->SetWrapMode(0);
    rt->SetMipMapBias(0.5f);
    pool.Release(rt);
    // Here the format is named as 7 and the read/write mode left at 0, while Get leaves the format
    // at 0 and names mode 1. Both resolve to the same pair.
    EXPECT_EQ(pool.GetTemporary(64, 64, 2, 7, 0, 0, 1), rt);
    EXPECT_EQ(rt->GetFilterMode(), 1);
    EXPECT_EQ(rt->GetWrapMode(), 1);
    EXPECT_EQ(rt->GetMipMapBias(), 0.0f);
    rt->SetAnisoLevel(3);
    pool.Release(rt);
    EXPECT_EQ(Get(64, 64), rt);
    EXPECT_EQ(rt->GetAnisoLevel(), 0);
    pool.Release(rt);
    // Mode 2 asks for sRGB, so the free texture is passed over and is still there for the next
    // plain request.
    RenderTexture* srgb = pool.GetTemporary(64, 64, 2, 0, 0, 2, 1);
    EXPECT_NE(srgb, rt);
    EXPECT_EQ(Get(64, 64), rt);
}

TEST_F(TempRenderTexturePoolTest, UnusedTexturesSurviveFifteenTrimsAndNotSixteen)
{
    RenderTexture* rt = Get(32, 32);
    const InstanceID id = rt->GetInstanceID();
    pool.Release(rt);
    for (int frame = 0; frame < 15; ++frame)
        pool.TrimUnused(15);
    EXPECT_TRUE(Alive(id));
    // The limit has to be exceeded: after 15 trims the texture is still within it, and the
    // sixteenth takes it over.
    pool.TrimUnused(15);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(pool.GetFreeCount(), 0);

    // A level load's clean-up destroys every free texture at once.
    RenderTexture* loaded = Get(32, 32);
    const InstanceID loadedID = loaded->GetInstanceID();
    pool.Release(loaded);
    // With a limit of 0 the first trim already exceeds it, so a texture released a moment ago goes
    // too.
    pool.TrimUnused(0);
    EXPECT_FALSE(Alive(loadedID));
}

TEST_F(TempRenderTexturePoolTest, ForeignAndRepeatedReleasesAreErrors)
{
    auto* own = Make<RenderTexture>(ClassIDs::RenderTexture);
    pool.Release(own);
    RenderTexture* rt = Get(16, 16);
    pool.Release(rt);
    pool.Release(rt);
    pool.Release(nullptr);
    // Four releases leave two errors: one for the texture the pool never lent and one for the
    // repeat. The null is ignored without a message.
    ASSERT_EQ(LogCapture::Entries().size(), 2u);
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        EXPECT_EQ(entry.message, "Attempting to release RenderTexture that were not gotten as a temp buffer");
    // The repeated release must not list the texture twice, or two later requests could be given
    // the same one.
    EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST_F(TempRenderTexturePoolTest, ScriptRequestsDiscardReusedContents)
{
    RenderTexture* rt = Get(16, 16);
    ASSERT_TRUE(rt->Create());
    pool.Release(rt);
    // Forgets the calls made while creating the texture, so only those made on reuse are counted.
    device.calls.clear();
    EXPECT_EQ(Get(16, 16), rt);
    EXPECT_EQ(CountCalls("DiscardContents"), 0);
    pool.Release(rt);
    // The flag matters on reuse: the old contents are discarded, but the texture itself stays
    // created.
    EXPECT_EQ(Get(16, 16, kTempRenderTextureFromScript), rt);
    EXPECT_EQ(CountCalls("DiscardContents"), 2);
    EXPECT_TRUE(rt->IsCreated());
}

TEST_F(TempRenderTexturePoolTest, DestroyAllTakesGivenOutAndFreeTextures)
{
    // Never released, so this one is still lent out when DestroyAll runs.
    const InstanceID given = Get(8, 8)->GetInstanceID();
    RenderTexture* free = Get(8, 8);
    const InstanceID freeID = free->GetInstanceID();
    pool.Release(free);
    pool.DestroyAll();
    EXPECT_FALSE(Alive(given));
    EXPECT_FALSE(Alive(freeID));
    EXPECT_EQ(pool.GetGivenOutCount() + pool.GetFreeCount(), 0);
    // A texture destroyed elsewhere simply stops matching.
    RenderTexture* gone = Get(8, 8);
    pool.Release(gone);
    // The pool's free texture is destroyed behind its back. The next request must skip it and
    // still get a usable one.
    DestroyObjectAndFree(gone);
    EXPECT_NE(Get(8, 8), nullptr);
}

TEST_F(TempRenderTexturePoolTest, TexturesOutlivingThePoolOrDestroyedWhileLentAreLetGo)
{
    RenderTexture* lent = Get(8, 8);
    RenderTexture* free = Get(8, 8);
    pool.Release(free);
    // Destroying a lent texture also removes it from the pool's count of lent ones, and the free
    // one is unaffected.
    DestroyObjectAndFree(lent);
    EXPECT_EQ(pool.GetGivenOutCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 1);

    RenderTexture* kept = nullptr;
    {
        // Leaving the block destroys the pool while its texture is lent. Unlike DestroyAll, this
        // leaves the texture alive and clears its link to the pool, so destroying it later does
        // not reach for a pool that is gone.
        TempRenderTexturePool shortLived;
        kept = shortLived.GetTemporary(8, 8, 2, 0, 0, 1, 1);
        ASSERT_NE(kept, nullptr);
    }
    EXPECT_EQ(kept->GetTempPool(), nullptr);
    pool.Release(kept);  // not this pool's
    DestroyObjectAndFree(kept);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Attempting to release RenderTexture that were not gotten as a temp buffer");
}
