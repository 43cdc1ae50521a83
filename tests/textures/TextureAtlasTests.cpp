/*
 * Checks packing several textures into one atlas: the size and format chosen, the rectangles
 * returned, and the pixels or blocks copied. The rectangles are fractions of the atlas, so the
 * tests multiply them by its size to find where a source landed. Compressed sources are copied
 * block by block when they fit, and a source that has to shrink turns the atlas into an
 * uncompressed one. The last test works directly on the tree that hands out the places.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/textures/TextureAtlas.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// A DXT1 block of one colour (RGB565 colour 0, every index 0).
constexpr uint8_t kRedDXT1Block[8] = {0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

class TextureAtlasTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // Above the 2048 that the tests pass as a maximum, so that argument sets the limit and not
        // the device.
        GetGraphicsCaps().maxTextureSize = 4096;
    }

    // An ARGB32 texture of one colour (alpha, red, green, blue bytes).
    Texture2D* MakeSolid(int size, uint8_t red, bool mipMaps = false)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(size, size, TextureFormat::ARGB32, mipMaps ? kTextureOptionMipMaps : 0));
        uint8_t* pixels = texture->GetWritableImageData();
        // The complete size includes the mip levels, so a mip-mapped source has the colour in them
        // too.
        for (int i = 0; i < texture->GetCompleteImageSize(); i += 4) {
            pixels[i] = 255;
            pixels[i + 1] = red;
            pixels[i + 2] = 0;
            pixels[i + 3] = 0;
        }
        return texture;
    }
    // A block-compressed texture whose blocks all hold block (8 or 16 bytes).
    Texture2D* MakeBlocks(int size, int32_t format, const uint8_t* block)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(size, size, format, 0));
        // DXT1 stores a 4 x 4 block in 8 bytes; the other format used here takes 16.
        const int bytes = format == TextureFormat::DXT1 ? 8 : 16;
        for (int i = 0; i < texture->GetCompleteImageSize(); i += bytes)
            std::memcpy(texture->GetWritableImageData() + i, block, size_t(bytes));
        return texture;
    }
    // The red byte of an ARGB32 atlas pixel at level 0.
    static uint8_t RedAt(const Texture2D& atlas, int x, int y)
    {
        // The + 1 steps over the alpha byte, which comes first in ARGB32.
        return atlas.GetImageData()[(size_t(y) * size_t(atlas.GetDataWidth()) + size_t(x)) * 4 + 1];
    }
};

}  // namespace

TEST_F(TextureAtlasTest, FourTexturesFitTheFirstRoundAndCarryTheirPixels)
{
    Texture2D* atlas = Make();
    Texture2D* sources[4] = {MakeSolid(64, 10, true), MakeSolid(64, 20, true), MakeSolid(64, 30, true),
                             MakeSolid(64, 40, true)};
    Rectf rects[4];
    // Four squares of 64 have an area of 16384, exactly 128 x 128, so they fit without a gap. The
    // last argument drops the atlas pixels after the upload.
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 4, sources, rects, 0, true, true));

    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 128);
    EXPECT_EQ(atlas->GetTextureFormat(), TextureFormat::ARGB32);
    EXPECT_TRUE(atlas->HasMipMap());
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_TRUE(atlas->IsUploaded());

    // Readable again to look at the pixels: pack without making it unreadable.
    Texture2D* readable = Make();
    // The same rectangles are filled in again, so the checks below belong to this atlas and not to
    // the first one.
    ASSERT_TRUE(Texture2D::PackTextures(*readable, 2048, 4, sources, rects, 0, true, false));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(rects[i].width, 0.5f);
        EXPECT_FLOAT_EQ(rects[i].height, 0.5f);
        // The places have equal size, so comparing corners with the earlier ones is enough to
        // notice two sources put in the same place.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(rects[i].x == rects[j].x && rects[i].y == rects[j].y);
        const int x = int(rects[i].x * 128.0f);
        const int y = int(rects[i].y * 128.0f);
        EXPECT_EQ(RedAt(*readable, x, y), 10 * (i + 1));
        // The opposite corner of the 64 x 64 place; together with the first one it shows that the
        // source is neither cut nor shifted.
        EXPECT_EQ(RedAt(*readable, x + 63, y + 63), 10 * (i + 1));
        // The rebuilt mip level 1 holds the same colour at half the position.
        PixelImageRef level1;
        ASSERT_TRUE(readable->ExtractImage(level1, 0, 1));
        EXPECT_EQ(level1.GetRow(y / 2)[(x / 2) * 4 + 1], 10 * (i + 1));
    }
}

TEST_F(TextureAtlasTest, DuplicatesShareOnePlaceAndNullsGetAnEmptyRectangle)
{
    Texture2D* atlas = Make();
    Texture2D* a = MakeSolid(32, 50);
    Texture2D* b = MakeSolid(16, 60);
    Texture2D* sources[4] = {a, nullptr, b, a};
    Rectf rects[4];
    // Filled with a recognisable value, so that the zeros expected below must have been written by
    // the call.
    rects[1] = Rectf(9.0f, 9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 4, sources, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(rects[1], Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(rects[0] == rects[2]);
    // Area 1280: width 64 from floor(sqrt) 35, height 32 from 1280 / 64.
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    // 1280 / 64 is 20, which goes up to 32. The area is 32 * 32 + 16 * 16, with the duplicate
    // counted once: twice would give 2304, then 36 rows and a height of 64.
    EXPECT_EQ(atlas->GetDataHeight(), 32);
    // The next to last argument was false, so the atlas stays in memory without a surface.
    EXPECT_FALSE(atlas->IsUploaded());
}

TEST_F(TextureAtlasTest, ASourceAboveTheMaximumIsScaledIntoAnUncompressedAtlas)
{
    Texture2D* atlas = Make();
    Texture2D* sources[1] = {MakeBlocks(256, TextureFormat::DXT1, kRedDXT1Block)};
    Rectf rects[1];
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 64, 1, sources, rects, 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    // Shrinking 256 to 64 needs pixels and not blocks, so the atlas is uncompressed although its
    // one source is DXT1.
    EXPECT_EQ(atlas->GetTextureFormat(), TextureFormat::ARGB32);
    EXPECT_EQ(rects[0], Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(RedAt(*atlas, 0, 0), 255);
    EXPECT_EQ(RedAt(*atlas, 63, 63), 255);
}

TEST_F(TextureAtlasTest, DXT1AndDXT5SourcesGiveADXT5AtlasWithConvertedBlocks)
{
    uint8_t dxt5Block[16];
    // Sixteen different bytes, so a block copied in the wrong order would be noticed.
    for (int i = 0; i < 16; ++i)
        dxt5Block[i] = uint8_t(0x10 + i);
    Texture2D* atlas = Make();
    Texture2D* sources[2] = {MakeBlocks(8, TextureFormat::DXT1, kRedDXT1Block),
                             MakeBlocks(8, TextureFormat::DXT5, dxt5Block)};
    Rectf rects[2];
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 2, sources, rects, 0, false, false));
    // DXT5 can hold both: a DXT1 block becomes one by adding alpha, whereas the alpha of a DXT5
    // block would be lost the other way.
    ASSERT_EQ(atlas->GetTextureFormat(), TextureFormat::DXT5);
    // The atlas is addressed in blocks of 4 x 4 pixels from here on, with this many in a row.
    const int columns = atlas->GetDataWidth() / 4;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int bx = int(rects[i].x * float(atlas->GetDataWidth())) / 4;
        const int by = int(rects[i].y * float(atlas->GetDataHeight())) / 4;
        for (int block = 0; block < 4; ++block) {
            // An 8 x 8 source has 2 x 2 blocks: block / 2 is the row and block % 2 the column, so
            // block 3 lies one down and one right. A DXT5 block takes 16 bytes.
            const uint8_t* out = atlas->GetImageData() + (size_t(by + block / 2) * columns + bx + block % 2) * 16;
            if (i == 0) {
                // The first 8 bytes of a DXT5 block hold alpha, filled with 0xFF for opaque; the
                // colour half is the DXT1 block unchanged.
                EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0xFF));
                EXPECT_EQ(std::memcmp(out + 8, kRedDXT1Block, 8), 0);
            } else {
                EXPECT_EQ(std::memcmp(out, dxt5Block, 16), 0);
            }
        }
    }
}

TEST_F(TextureAtlasTest, AnUnreadableCompressedSourceIsReportedAndLeftZero)
{
    LogCapture log;
    Texture2D* atlas = Make();
    Texture2D* unreadable = MakeBlocks(8, TextureFormat::DXT1, kRedDXT1Block);
    unreadable->SetName("bark");
    // Uploads the source and drops its pixels, while its size and format stay known, so it still
    // gets a place in the atlas.
    unreadable->Apply(false, true);
    ASSERT_EQ(unreadable->GetImageData(), nullptr);
    Texture2D* sources[2] = {unreadable, MakeBlocks(8, TextureFormat::DXT1, kRedDXT1Block)};
    Rectf rects[2];
    // One unreadable source does not make the packing fail; the others are still copied.
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 2, sources, rects, 0, false, false));
    ASSERT_EQ(atlas->GetTextureFormat(), TextureFormat::DXT1);

    int reports = 0;
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        reports += entry.message ==
                   "Could not read texture data for texture 'bark'. Make sure that Read/Write access is enabled in "
                   "the texture importer advanced settings\n";
    // Exactly one report, even though the source has several blocks.
    EXPECT_EQ(reports, 1);
    const int bx = int(rects[0].x * float(atlas->GetDataWidth())) / 4;
    const int by = int(rects[0].y * float(atlas->GetDataHeight())) / 4;
    // Block row times blocks per row plus block column, at 8 bytes for a DXT1 block.
    const uint8_t* place = atlas->GetImageData() + (size_t(by) * size_t(atlas->GetDataWidth() / 4) + bx) * 8;
    EXPECT_EQ(std::vector<uint8_t>(place, place + 8), std::vector<uint8_t>(8, 0));
}

TEST_F(TextureAtlasTest, TexturesThatNeverFitLeaveTargetAndRectanglesUnchanged)
{
    // Sides of 4 are never shrunk, and five of them never fit an 8 x 8 atlas.
    Texture2D* atlas = MakeSolid(16, 70);
    // Five separate textures, because duplicates would share a place. An 8 x 8 atlas has room for
    // four squares of 4.
    Texture2D* sources[5] = {MakeSolid(4, 1), MakeSolid(4, 2), MakeSolid(4, 3), MakeSolid(4, 4), MakeSolid(4, 5)};
    Rectf rects[5];
    for (Rectf& rect : rects)
        rect = Rectf(7.0f, 7.0f, 7.0f, 7.0f);
    // Uploading and dropping the pixels are both requested, yet neither may happen on failure: the
    // old atlas has to stay readable with its size and colour.
    EXPECT_FALSE(Texture2D::PackTextures(*atlas, 8, 5, sources, rects, 0, true, true));
    for (const Rectf& rect : rects)
        EXPECT_EQ(rect, Rectf(7.0f, 7.0f, 7.0f, 7.0f));
    EXPECT_EQ(atlas->GetDataWidth(), 16);
    EXPECT_TRUE(atlas->IsReadable());
    EXPECT_EQ(RedAt(*atlas, 15, 15), 70);
}

TEST_F(TextureAtlasTest, TheTreeSplitsLeavesAndClosesThemWithinThePadding)
{
    struct Case {
        float size;
        bool align;
        int width;
        int height;
        int padding;
        AtlasNode expected;
    };
    const Case cases[] = {
        // Two pixels to spare on each side with padding 1: the root is taken whole.
        {10.0f, false, 8, 8, 1, {0.0f, 0.0f, 10.0f, 10.0f, true, -1, -1}},
        // Three to spare with the align flag: taken whole as well.
        {16.0f, true, 13, 13, 0, {0.0f, 0.0f, 16.0f, 16.0f, true, -1, -1}},
        // Otherwise split down to the rectangle plus its padding.
        {32.0f, false, 10, 6, 2, {0.0f, 0.0f, 12.0f, 8.0f, true, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        AtlasTree tree;
        tree.Reset(c.size, c.size);
        const int32_t leaf = tree.Insert(c.align, c.width, c.height, c.padding);
        // A negative index means that no place was found and must not be passed to Node.
        ASSERT_GE(leaf, 0);
        const AtlasNode& node = tree.Node(leaf);
        EXPECT_EQ(node.x, c.expected.x);
        EXPECT_EQ(node.y, c.expected.y);
        EXPECT_EQ(node.width, c.expected.width);
        EXPECT_EQ(node.height, c.expected.height);
        EXPECT_TRUE(node.used);
        // A place handed out has no children, which -1 stands for.
        EXPECT_EQ(node.first, -1);
    }
    // An aligned split of a 6-wide rectangle leaves the next one at x 8.
    AtlasTree tree;
    tree.Reset(16.0f, 8.0f);
    ASSERT_GE(tree.Insert(true, 6, 8, 0), 0);
    // The width of 6 was taken as 8, leaving exactly 8 x 8 for this one. Without alignment the
    // free part would begin at x 6.
    const int32_t next = tree.Insert(true, 8, 8, 0);
    ASSERT_GE(next, 0);
    EXPECT_EQ(tree.Node(next).x, 8.0f);
}
