// orvane-test: own-program (its device fonts are a regular-only DejaVu Sans and the CJK collection)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/FontFaces.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/text/FontTestSupport.h"

namespace {

// Built during static initialisation, before any test can look up a device font. With no bold or
// italic DejaVu Sans here, those styles have to be synthesised from the regular face, and the
// collection serves characters that DejaVu Sans lacks.
const FontFixtureFolder kFixture({
    {"DejaVuSans.ttf", "sans.ttf"},
    {"wqy-zenhei.ttc", "zh.ttc"},
});

// The 94 characters from '!' to '~'. Space is left out, and the record counts below depend on that
// number.
std::u16string Printable()
{
    std::u16string text;
    for (char16_t c = 33; c < 127; ++c)
        text += c;
    return text;
}

// Gives each test a recording device and a way to make dynamic fonts, so that a request can be
// checked from three sides: the font's character records, the texture's size or bytes, and the
// uploads the device saw. Uploads pile up over a test; one that cares only about later uploads
// clears the list first.
class GlyphTextureTest : public FontRuntimeTest {
protected:
    GlyphTextureTest() { GetGraphicsCaps().maxTextureSize = 4096; }
    // The caps are global. Putting the defaults back keeps a lowered size limit or the main-memory
    // flag from reaching the next test.
    ~GlyphTextureTest() override { GetGraphicsCaps() = GraphicsCaps(); }

    // A dynamic font over a packaged file with its glyph texture, awakened.
    Font* MakeGlyphFont(const char* file = "DejaVuSans.ttf", int32_t fontSize = 16)
    {
        // Each call replaces the member, so after a second font is made `texture` means that
        // font's texture and no longer the first one's.
        texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        made.push_back(texture);
        Font* font = MakeFont();
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->GetFontData() = ReadPackagedFont(file);
        font->GetFontNames().emplace_back("DejaVu Sans");
        font->SetFontSize(fontSize);
        font->SetTexture(texture);
        font->OnAwake(0);
        return font;
    }
    static bool Request(Font& font, const std::u16string& text, int32_t size = 0, FontStyle style = 0)
    {
        return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                               static_cast<int32_t>(text.size()), size, style);
    }
    // The sub-uploads of whole-texture zero fills, as "w x h".
    std::vector<std::string> Clears() const
    {
        // Fills and glyphs are told apart by width alone, with 256, the starting texture width, as
        // the border. This holds as long as no test requests a glyph 256 texels wide or wider.
        std::vector<std::string> sizes;
        for (const auto& upload : device.subUploads)
            if (upload.x == 0 && upload.y == 0 && upload.width >= 256)
                sizes.push_back(std::to_string(upload.width) + "x" + std::to_string(upload.height));
        return sizes;
    }
    // The glyph sub-uploads (not the zero fills).
    std::vector<RecordingGfxDevice::SubUpload> Glyphs() const
    {
        std::vector<RecordingGfxDevice::SubUpload> glyphs;
        for (const auto& upload : device.subUploads)
            if (upload.width < 256)
                glyphs.push_back(upload);
        return glyphs;
    }

    RecordingGfxDevice device;
    Texture2D* texture = nullptr;
};

TEST_F(GlyphTextureTest, ABitmapFontsRequestChangesNothingAndControlCodesAddNothing)
{
    Font* bitmap = MakeFont();
    // A font not set to the dynamic convert case reports success without making a record or
    // touching the device, whatever size and style are asked for.
    EXPECT_TRUE(Request(*bitmap, u"abc", 40, kFontStyleBold));
    EXPECT_TRUE(bitmap->GetCharacterRects().empty());
    EXPECT_TRUE(device.subUploads.empty());

    Font* font = MakeGlyphFont();
    EXPECT_EQ(Clears(), (std::vector<std::string>{"256x256"}));
    EXPECT_TRUE(Request(*font, u"\t\n\x1f"));
    EXPECT_TRUE(font->GetCharacterRects().empty());

    // Size 0 is the own size: stored as 0, found at 16.
    EXPECT_TRUE(Request(*font, u"Ag", 0));
    ASSERT_EQ(font->GetCharacterRects().size(), 2u);
    EXPECT_EQ(font->GetCharacterRects()[0].size, 0);
    EXPECT_TRUE(font->HasCharacterInTexture('A', 16, 0));
    EXPECT_GT(font->GetCharacterWidth('A', 16, 0), 5.0f);
    EXPECT_EQ(Glyphs().size(), 2u);
    EXPECT_TRUE(Request(*font, u"A", 16));
    // Asking for 16 finds the record stored under size 0, because the font's own size is 16; a
    // second 'A' would make three records.
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
}

TEST_F(GlyphTextureTest, SynthesisedStylesWidenAndShearARealBoldFaceIsUntouched)
{
    Font* font = MakeGlyphFont();
    ASSERT_TRUE(Request(*font, u"Hl", 64));
    ASSERT_TRUE(Request(*font, u"H", 64, kFontStyleBold));
    ASSERT_TRUE(Request(*font, u"l", 64, kFontStyleItalic));
    const float regular = font->GetCharacterRenderInfo('H', 64, 0).vert.width;
    const float bold = font->GetCharacterRenderInfo('H', 64, kFontStyleBold).vert.width;
    // Synthetic bold widens the glyph by about a quarter: a regular 'H' 40 wide would become about
    // 50.
    EXPECT_NEAR(bold / regular, 1.25f, 0.05f);
    const Rectf upright = font->GetCharacterRenderInfo('l', 64, 0).vert;
    const Rectf italic = font->GetCharacterRenderInfo('l', 64, kFontStyleItalic).vert;
    // Vertex heights are negative, hence the minus sign. The shear adds about a quarter of the
    // height: an 'l' 48 high would grow about 12 wider, give or take 3.
    EXPECT_NEAR(italic.width - upright.width, 0.25f * -upright.height, 3.0f);

    // The embedded file is itself bold and answers for both styles. Equal widths show that no
    // synthetic widening is added on top of it.
    Font* boldFont = MakeGlyphFont("DejaVuSans-Bold.ttf");
    ASSERT_TRUE(Request(*boldFont, u"H", 64, kFontStyleBold));
    ASSERT_TRUE(Request(*boldFont, u"H", 64, 0));
    EXPECT_EQ(boldFont->GetCharacterRenderInfo('H', 64, kFontStyleBold).vert.width,
              boldFont->GetCharacterRenderInfo('H', 64, 0).vert.width);
}

TEST_F(GlyphTextureTest, AWideGlyphIsStoredRotatedWithItsVertexRectangleUpright)
{
    Font* font = MakeGlyphFont();
    const Font::GlyphBitmap source = font->RenderGlyphBitmap(0x2014, 40, 0);  // em dash
    ASSERT_NE(source.buffer, nullptr);
    ASSERT_GT(source.width, source.height);
    // Copied without the row padding that pitch may include, and before the request below renders
    // again, so the comparison does not depend on the renderer's buffer staying as it was.
    std::vector<uint8_t> original;
    for (int32_t r = 0; r < source.height; ++r)
        original.insert(original.end(), source.buffer + r * source.pitch, source.buffer + r * source.pitch + source.width);
    const int32_t w = source.width, h = source.height;

    ASSERT_TRUE(Request(*font, u"\u2014", 40));
    const CharacterInfo& record = font->GetCharacterRects().back();
    EXPECT_TRUE(record.flipped);
    EXPECT_EQ(record.vert.width, static_cast<float>(w));
    EXPECT_EQ(record.vert.height, -static_cast<float>(h));
    const auto glyph = Glyphs().back();
    ASSERT_EQ(glyph.width, h);
    ASSERT_EQ(glyph.height, w);
    // The stored box is h wide and w high. For a 3 x 2 source, stored texel (0, 0) comes from
    // index (2 - 1 - 0) * 3 + (3 - 1 - 0) = 5, the last source texel, and stored row 2, column 1
    // comes from index 0.
    for (int32_t r = 0; r < w; ++r)
        for (int32_t c = 0; c < h; ++c)
            ASSERT_EQ(glyph.bytes[r * h + c], original[(h - 1 - c) * w + (w - 1 - r)]) << r << "," << c;
    EXPECT_FLOAT_EQ(record.uv.width * 256.0f, static_cast<float>(h));
    EXPECT_FLOAT_EQ(record.uv.height * 256.0f, -static_cast<float>(w));
}

TEST_F(GlyphTextureTest, PaddedGlyphsStartInsideTheirBoxOnBothUpdatePaths)
{
    for (const bool mainMemory : {false, true}) {
        SCOPED_TRACE(mainMemory);
        GetGraphicsCaps().glyphTexturesInMainMemory = mainMemory;
        // Drops the previous round's uploads before the new font awakens, so the emptiness check
        // on the main-memory path covers the awakening as well as the request.
        device.subUploads.clear();
        Font* font = MakeGlyphFont();
        font->SetCharacterPadding(3);
        const size_t fullUploads = device.uploads.size();
        ASSERT_TRUE(Request(*font, u"AB", 24));
        const CharacterInfo& record = font->GetCharacterRects().back();
        // Adding 0.5 before the cast rounds to the nearest texel. The uv starts at the box's last
        // row edge and has a negative height: y = 40/256 with height -30/256 gives bottom 40,
        // height 30 and a top row of 10.
        const int32_t boxX = static_cast<int32_t>(record.uv.x * 256.0f + 0.5f);
        const int32_t boxBottom = static_cast<int32_t>(record.uv.y * 256.0f + 0.5f);
        const int32_t boxHeight = static_cast<int32_t>(-record.uv.height * 256.0f + 0.5f);
        const int32_t boxY = boxBottom - boxHeight;
        const Font::GlyphBitmap bitmap = font->RenderGlyphBitmap('B', 24, 0);
        // Padding counts on both sides: 3 + 3 = 6 texels more than the bare bitmap.
        EXPECT_EQ(record.vert.width, static_cast<float>(bitmap.width + 6));
        if (!mainMemory) {
            // On this path the glyph goes to the device as its own small upload, and the count of
            // whole-texture uploads must not move.
            EXPECT_EQ(device.uploads.size(), fullUploads);
            const auto glyph = Glyphs().back();
            EXPECT_EQ(glyph.x, boxX + 3);
            EXPECT_EQ(glyph.y, boxY + 3);
            EXPECT_EQ(glyph.format, TextureFormat::Alpha8);
            EXPECT_EQ(glyph.mipLevel, 0);
        } else {
            EXPECT_TRUE(device.subUploads.empty());
            EXPECT_EQ(device.uploads.size(), fullUploads + 1);  // one apply for the request
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(pixels, nullptr);
            // The glyph's rows start 3 texels inside the box; the padding above is empty.
            for (int32_t r = 0; r < bitmap.height; ++r)
                ASSERT_TRUE(std::equal(bitmap.buffer + r * bitmap.pitch, bitmap.buffer + r * bitmap.pitch + bitmap.width,
                                       pixels + (boxY + 3 + r) * 256 + boxX + 3))
                    << r;
            // Row boxY + 2 is the last padding row above the glyph, checked over the full padded
            // width.
            for (int32_t x = boxX; x < boxX + bitmap.width + 6; ++x)
                EXPECT_EQ(pixels[(boxY + 2) * 256 + x], 0);
        }
    }
}

TEST_F(GlyphTextureTest, AFullTextureResetsFirstThenGrowsAndRefusesPastTheLimit)
{
    Font* font = MakeGlyphFont();
    ASSERT_TRUE(Request(*font, Printable(), 64));
    const std::vector<std::string> clears = Clears();
    ASSERT_GE(clears.size(), 3u);
    EXPECT_EQ(clears[0], "256x256");  // awake
    EXPECT_EQ(clears[1], "256x256");  // first failure: this frame's characters again
    EXPECT_EQ(clears[2], "256x512");  // then growth
    // Resetting and growing must not lose characters placed earlier in the same request.
    for (char16_t c : Printable())
        EXPECT_TRUE(font->HasCharacterInTexture(c, 64, 0)) << static_cast<char>(c);
    EXPECT_EQ(texture->GetDataHeight(), static_cast<int>(font->GetGlyphTextureHeight()));

    // Lowered before the second font is made, so that font has no room to grow past its starting
    // 256 x 256.
    GetGraphicsCaps().maxTextureSize = 256;
    Font* small = MakeGlyphFont();
    const char* kTooLarge = "Failed to generate dynamic font texture, because all the needed characters do not fit "
                            "onto a single texture. Try using less text or a smaller font size.";
    {
        ConsoleCapture console;
        EXPECT_FALSE(Request(*small, Printable(), 64));
        EXPECT_EQ(console.Count(kTooLarge), 1u);
    }
    // The next request starts over at the clamped size, inside the texture.
    device.subUploads.clear();
    EXPECT_TRUE(Request(*small, u"Hi", 64));
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 256);
    // Exactly one fill: the request after the failure clears the texture once and then fits, with
    // no second reset and no growth.
    EXPECT_EQ(Clears(), (std::vector<std::string>{"256x256"}));
    for (const auto& glyph : Glyphs()) {
        EXPECT_LE(glyph.x + glyph.width, 256);
        EXPECT_LE(glyph.y + glyph.height, 256);
    }

    // A size no texture holds is refused before anything is rendered.
    ConsoleCapture console;
    // The refusal must leave the existing records alone, so the count is compared across the call.
    const size_t records = small->GetCharacterRects().size();
    EXPECT_FALSE(Request(*small, u"A", 5000));
    EXPECT_EQ(console.Count(kTooLarge), 1u);
    EXPECT_EQ(small->GetCharacterRects().size(), records);
    EXPECT_TRUE(Request(*small, u"A", -5));  // nothing to render
}

TEST_F(GlyphTextureTest, AFillPlacesEveryGlyphWhereItAlwaysHas)
{
    // Small glyphs slide into the gaps, a wide one is stored rotated, a
    // second request continues the cell, and the 64 px one resets, grows
    // and spreads over several cells. Every box is pinned: its corner and
    // size in texels, in record order, folded into one FNV-1a digest.
    Font* font = MakeGlyphFont();
    font->SetCharacterPadding(1);
    ASSERT_TRUE(Request(*font, Printable() + u"\u2014", 20));
    ASSERT_TRUE(Request(*font, Printable(), 13, kFontStyleBold));
    // All three requests fall within one frame, so the reset has to place the earlier two sets
    // again along with this one.
    ASSERT_TRUE(Request(*font, Printable(), 64));
    const auto width = static_cast<float>(font->GetGlyphTextureWidth());
    const auto height = static_cast<float>(font->GetGlyphTextureHeight());
    EXPECT_EQ(font->GetGlyphTextureWidth(), 512u);
    EXPECT_EQ(font->GetGlyphTextureHeight(), 512u);
    uint64_t digest = 14695981039346656037ull;
    for (const CharacterInfo& record : font->GetCharacterRects()) {
        // Rounding to whole texels keeps float noise out of the digest. Heights can be negative;
        // the cast to uint32_t wraps them in a defined way. The digest depends on record order as
        // well as on the boxes.
        const int32_t box[4] = {static_cast<int32_t>(std::lround(record.uv.x * width)),
                                static_cast<int32_t>(std::lround(record.uv.y * height)),
                                static_cast<int32_t>(std::lround(record.uv.width * width)),
                                static_cast<int32_t>(std::lround(record.uv.height * height))};
        for (int32_t value : box)
            digest = (digest ^ static_cast<uint32_t>(value)) * 1099511628211ull;
    }
    // 95 records from the first request, which alone has the em dash, and 94 from each of the
    // others: 283.
    EXPECT_EQ(font->GetCharacterRects().size(), 3u * 94u + 1u);
    EXPECT_EQ(digest, 17653720342066546281ull);
}

TEST_F(GlyphTextureTest, RenderingModesAndMissingCharacters)
{
    Font* font = MakeGlyphFont();
    font->SetFontRenderingMode(2);
    ASSERT_TRUE(Request(*font, u"Sw", 30));
    // In this mode glyphs have hard edges: every texel is either empty or full, with no grey
    // between.
    for (const auto& glyph : Glyphs())
        for (uint8_t texel : glyph.bytes)
            ASSERT_TRUE(texel == 0 || texel == 255) << int(texel);

    font->SetFontRenderingMode(7);
    ConsoleCapture console;
    ASSERT_TRUE(Request(*font, u"xyz", 30));
    // An unknown mode is reported once per rendered character, three for "xyz", yet the request
    // still succeeds.
    EXPECT_EQ(console.Count("Unknown font rendering mode."), 3u);

    // A character no face holds gets one empty record, however often asked.
    const size_t before = font->GetCharacterRects().size();
    // The empty record is what stops the second request from adding another one; its zero width
    // means the character takes no room.
    ASSERT_TRUE(Request(*font, u"\u0085"));
    ASSERT_TRUE(Request(*font, u"\u0085"));
    ASSERT_EQ(font->GetCharacterRects().size(), before + 1);
    EXPECT_EQ(font->GetCharacterRects().back().width, 0.0f);

    // A CJK character comes from the fallback names' face.
    ASSERT_TRUE(Request(*font, u"\u8a9e", 30));
    EXPECT_GT(font->GetCharacterWidth(0x8A9E, 30, 0), 20.0f);
}

}  // namespace
