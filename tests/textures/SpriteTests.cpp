/*
 * Tests a sprite's geometry, texture coordinates, serialization and outlines. The rect, offset,
 * border and units give bounds and padding, while the render data holds the texture, vertices and
 * indices, with a dirty flag for the texture coordinates. GenerateOutline reads the texture's
 * pixels, which must therefore still be held in memory, and Polygon2D builds its paths from the
 * same outline. The two calculation helpers for outlines are also tested on their own with plain
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/2d/Polygon2D.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// Builds sprites and small textures whose pixels are written straight into memory; outlines are
// traced from that copy, so the tests need no upload for them.
class SpriteTest : public TextureTest {
protected:
    Sprite* MakeSprite() { return Make<Sprite>(ClassIDs::Sprite); }

    // A readable RGBA32 texture, transparent but for the opaque block
    // [bx, bx + bw) x [by, by + bh).
    Texture2D* MakeBlockTexture(int width, int height, int bx, int by, int bw, int bh)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::RGBA32, 0));
        uint8_t* pixels = texture->GetWritableImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = pixels + (y * width + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = (x >= bx && x < bx + bw && y >= by && y < by + bh) ? 255 : 0;
            }
        return texture;
    }

    static void ExpectVector(const Vector3f& actual, const Vector3f& expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
    }
};

}  // namespace

TEST_F(SpriteTest, ANewSpriteHasItsDefaultsAndBoundsFollowRectOffsetAndScale)
{
    Sprite* sprite = MakeSprite();
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    EXPECT_EQ(sprite->GetRenderData().uvTransform, Vector4f(1, 0, 1, 0));
    EXPECT_TRUE(sprite->GetRenderData().uvDirty);

    struct Case {
        Rectf rect;
        Vector2f offset;
        float units;
        Vector3f centre;
        Vector3f extent;
    };
    // The extent is half the size in units: 200 / 100 / 2 = 1. The offset moves the centre the
    // opposite way, 100 pixels to -1. In the last case 200 / 50 / 2 = 2. The depth is 0.1
    // throughout.
    const Case cases[] = {
        {Rectf(0, 0, 200, 100), Vector2f(0, 0), 100, Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(0, 0, 200, 100), Vector2f(100, 50), 100, Vector3f(-1, -0.5f, 0), Vector3f(1, 0.5f, 0.1f)},
        // Negative sizes still give a positive extent.
        {Rectf(0, 0, -200, -100), Vector2f(0, 0), 50, Vector3f(0, 0, 0), Vector3f(2, 1, 0.1f)},
    };
    for (const Case& c : cases) {
        sprite->SetRect(c.rect);
        sprite->SetOffset(c.offset);
        sprite->SetPixelsToUnits(c.units);
        const AABB bounds = sprite->GetBounds();
        ExpectVector(bounds.m_Center, c.centre);
        ExpectVector(bounds.m_Extent, c.extent);
    }
}

TEST_F(SpriteTest, LoadingKeepsItsUVsUnlessAskedToGenerateThem)
{
    Sprite* source = MakeSprite();
    source->SetRect(Rectf(1, 2, 30, 40));
    SpriteRenderData& rd = source->GetRenderData();
    rd.vertices.resize(3);
    rd.vertices[1].pos = Vector3f(50, 30, 0);
    rd.indices = {0, 1, 2};
    rd.uvTransform = Vector4f(1, 0, 1, 0);

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*source, bytes, 0);
    Sprite* copy = MakeSprite();
    ReadObjectFromBytes(*copy, bytes, 0);
    copy->OnAwake(0);
    EXPECT_EQ(copy->GetRect().width, 30.0f);
    ASSERT_EQ(copy->GetRenderData().vertices.size(), 3u);
    EXPECT_EQ(copy->GetRenderData().vertices[1].pos, Vector3f(50, 30, 0));
    // The stored vertices carry no UVs, so they read back as 0, and awakening clears the dirty
    // flag without generating them.
    EXPECT_EQ(copy->GetRenderData().vertices[1].uv[0], 0.0f);
    EXPECT_EQ(copy->GetRenderData().indices.size(), 3u);
    EXPECT_FALSE(copy->GetRenderData().uvDirty);

    // Asked to generate UVs: a 100 x 60 texture the device cannot take at its
    // own size gives UVs over the device size; without a texture nothing is
    // generated and the UVs stay dirty.
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 60, TextureFormat::RGBA32, 0));
    ASSERT_NE(texture->GetGLWidth(), 100);
    SpriteRenderData& generated = copy->GetRenderData();
    generated.settingsRaw = SpriteRenderData::kGenerateUVs;
    generated.uvDirty = true;
    copy->GenerateUVs();
    EXPECT_TRUE(generated.uvDirty);
    generated.texture = PPtr<Texture2D>(texture);
    copy->GenerateUVs();
    EXPECT_FALSE(generated.uvDirty);
    // Vertex positions count as pixels here: x = 50 is divided by the device width and y = 30 by
    // the device height, not by 100 and 60.
    EXPECT_FLOAT_EQ(generated.vertices[1].uv[0], 50.0f / texture->GetGLWidth());
    EXPECT_FLOAT_EQ(generated.vertices[1].uv[1], 30.0f / texture->GetGLHeight());
}

TEST_F(SpriteTest, TextureReloadsMarkSpriteUVsDirty)
{
    Sprite* sprite = MakeSprite();
    struct Case {
        const char* what;
        std::function<void()> reload;
    };
    const Case cases[] = {
        {"master texture limit", [] { SetMasterTextureLimit(1, true); }},
        {"reload of all textures", [] { ReloadAllTextures(true, true, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts clean, because the one before left the flag set. The sprite has no
        // texture, so the mark does not depend on the sprite using a reloaded one.
        sprite->GenerateUVs();
        ASSERT_FALSE(sprite->GetRenderData().uvDirty);
        c.reload();
        EXPECT_TRUE(sprite->GetRenderData().uvDirty);
    }
}

TEST_F(SpriteTest, TheTypeTreeNamesTheSerializedFields)
{
    TypeTree tree;
    BuildTypeTree(*MakeSprite(), tree, 0);
    EXPECT_EQ(tree.m_Type, "Sprite");
    struct Field {
        const char* path;
        const char* type;
    };
    const Field fields[] = {
        {"m_Rect", "Rectf"},
        {"m_Offset", "Vector2f"},
        {"m_Border", "Vector4f"},
        {"m_PixelsToUnits", "float"},
        {"m_Extrude", "unsigned int"},
        {"m_RD", "SpriteRenderData"},
        {"m_RD.texture", "PPtr<Texture2D>"},
        {"m_RD.vertices.Array.data", "SpriteVertex"},
        {"m_RD.vertices.Array.data.pos", "Vector3f"},
        {"m_RD.indices.Array.data", "UInt16"},
        {"m_RD.textureRect", "Rectf"},
        {"m_RD.settingsRaw", "unsigned int"},
        {"m_RD.uvTransform", "Vector4f"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.path);
        const TypeTree* node = FindTypeTreeChild(tree, f.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, f.type);
    }
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Rect")->m_Version, 2);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_RD.vertices.Array.data")->m_Version, 2);
    EXPECT_NE(FindTypeTreeChild(tree, "m_Offset")->m_MetaFlag & kMetaVectorValue, 0);
    // UVs are not stored, which fits their coming back as 0 after loading.
    EXPECT_EQ(FindTypeTreeChild(tree, "m_RD.vertices.Array.data.uv"), nullptr);
}

TEST_F(SpriteTest, PaddingMinimumSizeAndTextureCoordinates)
{
    Sprite* sprite = MakeSprite();
    sprite->SetRect(Rectf(0, 0, 40, 20));
    sprite->SetBorder(Vector4f(2, 3, 4, 5));
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.textureRect = Rectf(16, 8, 32, 16);
    rd.textureRectOffset = Vector2f(4, 2);
    // Left and bottom are the offset, 4 and 2. Right is 40 - 4 - 32 = 4 and top is 20 - 2 - 16 =
    // 2.
    EXPECT_EQ(sprite->GetPadding(), Vector4f(4, 2, 4, 2));
    // Opposite borders are added: 2 + 4 = 6 across and 3 + 5 = 8 up.
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(6, 8));
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(0, 0, 1, 1));

    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(64, 32, TextureFormat::RGBA32, 0));
    rd.texture = PPtr<Texture2D>(texture);
    // The corners of the texture rect over the texture size: 16 + 32 = 48 and 8 + 16 = 24.
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(16.0f / 64, 8.0f / 32, 48.0f / 64, 24.0f / 32));
    // Inner: the border less the padding on each side.
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(14.0f / 64, 9.0f / 32, 48.0f / 64, 21.0f / 32));

    rd.textureRect = Rectf(0, 0, 40, 20);
    rd.textureRectOffset = Vector2f(0, 0);
    EXPECT_EQ(sprite->GetPadding(), Vector4f(0, 0, 0, 0));
}

TEST_F(SpriteTest, OutlineSettingsAndPixelRegion)
{
    struct SettingsCase {
        int extrude;
        float detail;
        uint32_t expectedExtrude;
        float expectedSimplification;
    };
    // Extrusion is held to 1..32. Simplification is 1 less the detail, so 0.25 gives 0.75, and a
    // detail of 2 gives 0, not -1. A detail of -1 comes out as -1.
    const SettingsCase settings[] = {
        {40, 0.25f, 32, 0.75f}, {0, 1.0f, 1, 0.0f}, {5, 2.0f, 5, 0.0f}, {-3, -1.0f, 1, -1.0f},
    };
    for (const SettingsCase& c : settings) {
        const SpriteOutlineSettings s = CalculateSpriteOutlineSettings(c.extrude, c.detail);
        EXPECT_EQ(s.extrude, c.expectedExtrude);
        EXPECT_FLOAT_EQ(s.simplification, c.expectedSimplification);
    }

    struct RectCase {
        Rectf rect;
        int x0, y0, x1, y1;
    };
    // The region runs from the floor of the low edge to the ceiling of the high edge, with x1 and
    // y1 excluded: 10.5 to 15.5 becomes 10 to 16. The low edge is held at 0 and the high edge at
    // the texture size. A rect wholly to the left keeps its negative high edge, -20 + 8 = -12, and
    // NaN gives 0.
    const RectCase rects[] = {
        {Rectf(10.5f, 0, 5, 4), 10, 0, 16, 4},
        {Rectf(0, 0, 100, 100), 0, 0, 32, 16},
        // Left of and below the texture: clamped to its edge.
        {Rectf(-4, -2, 8, 8), 0, 0, 4, 6},
        {Rectf(-20, 0, 8, 8), 0, 0, -12, 8},
        // Damaged rects stay within what converts safely.
        {Rectf(NAN, 0, 8, 8), 0, 0, 0, 8},
        {Rectf(0, -1e30f, 4, 2e30f), 0, 0, 4, 16},
    };
    for (const RectCase& c : rects) {
        const SpritePixelRect r = CalculateSpritePixelRect(c.rect, 32, 16);
        EXPECT_EQ(r.x0, c.x0);
        EXPECT_EQ(r.y0, c.y0);
        EXPECT_EQ(r.x1, c.x1);
        EXPECT_EQ(r.y1, c.y1);
    }
    // Here x0 is 0 and x1 is -12, so emptiness has to cover a reversed range, not just equal
    // edges.
    EXPECT_TRUE(CalculateSpritePixelRect(Rectf(-20, 0, 8, 8), 32, 16).IsEmpty());
}

TEST_F(SpriteTest, OutlinesTraceTheOpaquePixelsInUnitsAroundThePivot)
{
    Sprite* sprite = MakeSprite();
    sprite->SetPixelsToUnits(1.0f);
    // Starts with a path in it, to show that the call clears old results even when it makes none.
    std::vector<std::vector<Vector2f>> outlines{{Vector2f()}};
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    EXPECT_TRUE(outlines.empty()) << "no texture, no outline";

    // A 4 x 4 block at (8, 4) of a 16 x 16 texture, extruded by one pixel.
    sprite->GetRenderData().texture = PPtr<Texture2D>(MakeBlockTexture(16, 16, 8, 4, 4, 4));
    sprite->SetRect(Rectf(0, 0, 16, 16));
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    ASSERT_EQ(outlines.size(), 1u);
    // The extremes are compared, not the points, so the test does not depend on where the outline
    // starts or on extra points along straight edges.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vector2f& p : outlines[0]) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Pixels 7..12 x 3..8 after the extrusion, the outline pushed out one
    // more pixel, around the rect's centre (8, 8).
    EXPECT_EQ(minX, -2.0f);
    EXPECT_EQ(maxX, 6.0f);
    EXPECT_EQ(minY, -6.0f);
    EXPECT_EQ(maxY, 2.0f);

    // A fractional rect starts at the whole pixel below it and shifts the
    // origin by the fraction.
    sprite->SetRect(Rectf(0.5f, 0, 15.5f, 16));
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    ASSERT_EQ(outlines.size(), 1u);
    float shiftedMinX = 1e9f;
    for (const Vector2f& p : outlines[0])
        shiftedMinX = std::min(shiftedMinX, p.x);
    // The left edge was at -2 with the whole rect; the fraction of 0.5 moves it to -1.5.
    EXPECT_FLOAT_EQ(shiftedMinX, -1.5f);

    // A rect reaching left of and below the texture reads only its pixels.
    sprite->SetRect(Rectf(-8, -8, 32, 32));
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    EXPECT_EQ(outlines.size(), 1u);
    // Covers x from -40 to -24, with no pixel of the texture in it.
    sprite->SetRect(Rectf(-40, 0, 16, 16));
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    EXPECT_TRUE(outlines.empty());
}

TEST_F(SpriteTest, AnUnreadableTextureReportsAndGivesNoOutline)
{
    Sprite* sprite = MakeSprite();
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, TextureFormat::RGBA32, 0));
    texture->SetIsReadable(false);
    // Uploading after the readable flag is cleared drops the copy in memory; the assertion below
    // makes sure that it is gone.
    texture->UploadTexture(false);
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    sprite->SetRect(Rectf(0, 0, 8, 8));
    ASSERT_EQ(texture->GetImageData(), nullptr);
    LogCapture log;
    std::vector<std::vector<Vector2f>> outlines;
    sprite->GenerateOutline(0, false, outlines);
    EXPECT_TRUE(outlines.empty());
    ASSERT_FALSE(LogCapture::Entries().empty());
    EXPECT_EQ(LogCapture::Entries().back().message,
              "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
              "texture readable?");
}

TEST_F(SpriteTest, PolygonPathsComeFromTheSpriteOutline)
{
    Sprite* sprite = MakeSprite();
    sprite->GetRenderData().texture = PPtr<Texture2D>(MakeBlockTexture(8, 8, 2, 2, 4, 4));
    sprite->SetRect(Rectf(0, 0, 8, 8));
    sprite->SetPixelsToUnits(4.0f);
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(10, 0), 1.0f, 0, 0.0f);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    std::vector<std::vector<Vector2f>> outlines;
    sprite->GenerateOutline(0, false, outlines, 0, 1.0f);
    ASSERT_EQ(outlines.size(), 1u);
    const Polygon2D::Path& path = polygon.GetPaths()[0];
    ASSERT_EQ(path.size(), outlines[0].size());
    // The points are the sprite's, in the same order and already in units; the offset of 10 is
    // added after the scaling by 4 pixels per unit.
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(path[i], outlines[0][i] + Vector2f(10, 0));
}

TEST_F(SpriteTest, DestructionWaitsForAPendingFenceAndTellsItsUsers)
{
    // Registered in the sprite's user list below; the count shows that it is told exactly once,
    // and destruction also has to disconnect it.
    struct User : ObjectUser {
        void OnUsedObjectDeleted() override { ++deleted; }
        int deleted = 0;
    } user;
    Sprite* sprite = CreateSceneObject<Sprite>(ClassIDs::Sprite);
    sprite->GetUsers().Add(user);
    sprite->SetPendingFence(42);
    DestroyObjectAndFree(sprite);
    EXPECT_EQ(device.fenceWaits, std::vector<uint32_t>{42});
    EXPECT_EQ(user.deleted, 1);
    EXPECT_FALSE(user.IsConnected());
}
