// orvane-test: game-scripts
// Bitmap font data: kerning pairs, glyph trimming, the glyph lookup and its
// index, and symbol validation against an atlas.

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "PelkTestFont.h"
#include "PelkTestScene.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"
#include "Scripts/UIToolkit/UI/BitmapSymbol.h"

namespace BitmapFontTests {

using Pelk::BitmapFont;
using Pelk::BitmapGlyph;
using Pelk::BitmapSymbol;
namespace OE = OrvaneEngine;

ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }

// Copies the kerning list into a plain vector so whole lists can be compared at once. A glyph
// without a list gives an empty vector, because the loop condition tests the pointer before it
// asks for the count.
std::vector<int32_t> Pairs(BitmapGlyph* glyph)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; glyph->kerningPairs != nullptr && i < glyph->kerningPairs->get_Count(); ++i)
        out.push_back((*glyph->kerningPairs)[i]);
    return out;
}

class BitmapFontTable : public PelkTestScene::DeviceScene {};

// The list is flat: a previous character followed by its amount, pair after pair. Setting an
// amount for a listed character overwrites it, and an unlisted character gets a new pair at the
// end.
TEST_F(BitmapFontTable, KerningReadsTheFirstPairOfThePreviousCharacterAndChangesInPlace)
{
    BitmapGlyph* glyph = BitmapGlyph::New();
    EXPECT_EQ(glyph->GetKerning(65), 0) << "no list";
    glyph->SetKerning(65, -2);
    glyph->SetKerning(86, -3);
    EXPECT_EQ(Pairs(glyph), (std::vector<int32_t>{65, -2, 86, -3}));
    EXPECT_EQ(glyph->GetKerning(86), -3);
    EXPECT_EQ(glyph->GetKerning(65), -2);
    EXPECT_EQ(glyph->GetKerning(87), 0);
    // Zero is neither a listed character nor a marker for one, so it reads as no kerning.
    EXPECT_EQ(glyph->GetKerning(0), 0);
    glyph->SetKerning(86, 1);
    EXPECT_EQ(Pairs(glyph), (std::vector<int32_t>{65, -2, 86, 1})) << "in place";
    glyph->SetKerning(87, 4);
    EXPECT_EQ(Pairs(glyph), (std::vector<int32_t>{65, -2, 86, 1, 87, 4}));
}

TEST_F(BitmapFontTable, KerningOfAStrayOddElementNeverReadsPastTheList)
{
    BitmapGlyph* glyph = BitmapGlyph::New();
    glyph->kerningPairs = NewScriptObject<BitmapGlyph::KerningList>();
    glyph->kerningPairs->Add(65);
    EXPECT_EQ(glyph->GetKerning(65), 0);
    // Appending straight after the stray 65 would give 65, 66, 5, which read in pairs makes 66 the
    // amount for 65. The zero expected for 65 below rules that out, while the new pair must still
    // be found.
    glyph->SetKerning(66, 5);
    EXPECT_EQ(glyph->GetKerning(66), 5);
    EXPECT_EQ(glyph->GetKerning(65), 0);
}

// Cutting the left or top edge moves the origin and adds the cut to the offset, while cutting the
// right or bottom only shrinks the size. In the fourth case x goes from 0 to 2, so width 4 becomes
// 2 and offset -1 becomes 1. In the third the right edge 14 passes 10 by 4, so width 6 becomes 2
// and the offset stays.
TEST_F(BitmapFontTable, TrimClipsTheRectangleAndMovesThePlacement)
{
    struct Case {
        int32_t x, y, width, height, offsetX, offsetY;
    };
    const struct {
        Case before;
        int32_t xMin, yMin, xMax, yMax;
        Case after;
    } cases[] = {
        {{0, 0, 12, 12, 0, 0}, 2, 2, 10, 10, {2, 2, 8, 8, 2, 2}},
        {{3, 4, 5, 5, 1, 1}, 2, 2, 10, 10, {3, 4, 5, 5, 1, 1}},
        {{8, 8, 6, 6, 0, 0}, 0, 0, 10, 10, {8, 8, 2, 2, 0, 0}},
        {{0, 5, 4, 4, -1, 3}, 2, 0, 20, 20, {2, 5, 2, 4, 1, 3}},
        // Numbers near the limits are worked without overflow, the offset clamped.
        {{INT32_MAX - 1, 0, INT32_MAX, 1, 0, 0}, 0, 0, 10, 10, {INT32_MAX - 1, 0, INT32_MIN + 12, 1, 0, 0}},
        {{INT32_MIN, 0, 4, 4, INT32_MAX, 0}, 0, 0, 10, 10, {0, 0, INT32_MIN + 4, 4, INT32_MAX, 0}},
    };
    // The fifth case has its right edge at 2^32 - 3, which is 2^32 - 13 past the bound of 10.
    // Taking that from the width 2^31 - 1 leaves INT32_MIN + 12, so a glyph wholly outside keeps a
    // negative size and is not cut to zero.
    for (const auto& c : cases)
    {
        BitmapGlyph* g = BitmapGlyph::New();
        g->x = c.before.x, g->y = c.before.y, g->width = c.before.width, g->height = c.before.height;
        g->offsetX = c.before.offsetX, g->offsetY = c.before.offsetY;
        g->Trim(c.xMin, c.yMin, c.xMax, c.yMax);
        EXPECT_EQ((std::vector<int32_t>{g->x, g->y, g->width, g->height, g->offsetX, g->offsetY}),
                  (std::vector<int32_t>{c.after.x, c.after.y, c.after.width, c.after.height, c.after.offsetX,
                                        c.after.offsetY}))
            << "glyph at " << c.before.x << ", " << c.before.y;
    }
}

TEST_F(BitmapFontTable, LookupOfAnEmptyFontIsNoneAndCreatesOnRequest)
{
    BitmapFont* font = BitmapFont::New();
    EXPECT_EQ(font->nominalSize, 16);
    EXPECT_FALSE(font->get_hasGlyphs());
    EXPECT_EQ(font->get_glyphCount(), 0);
    EXPECT_EQ(font->LookupGlyph(65), nullptr);
    // The second argument asks for a missing glyph to be made, stored in the font and given the
    // requested code.
    BitmapGlyph* created = font->LookupGlyph(65, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->code, 65);
    EXPECT_TRUE(font->get_isValid());
    EXPECT_EQ(font->get_glyphCount(), 1);
    // The miss for 65 above must not be remembered, or the glyph added since would stay hidden.
    EXPECT_EQ(font->LookupGlyph(65), created);
    EXPECT_EQ(font->LookupGlyph(65, true), created) << "not added twice";
    font->Clear();
    // Clear has to empty the index along with the list, otherwise the old glyph would still be
    // found here.
    EXPECT_EQ(font->LookupGlyph(65), nullptr);
    EXPECT_EQ(font->get_glyphCount(), 0);
}

TEST_F(BitmapFontTable, TheIndexIsBuiltFromStoredGlyphsAndFindsEveryCode)
{
    BitmapFont* font = BitmapFont::New();
    std::vector<BitmapGlyph*> stored;
    // Codes that collide in a small table, and far more than its first size.
    for (int32_t i = 0; i < 300; ++i)
    {
        BitmapGlyph* glyph = BitmapGlyph::New();
        // All codes are multiples of 64, as 0x4E00 is 312 * 64, so their low six bits are equal.
        // They stay distinct too: the plain ones end below 299 * 64, under the smallest shifted
        // one.
        glyph->code = i * 64 + (i % 3 == 0 ? 0x4E00 : 0);
        // The glyphs go straight into the list, not through LookupGlyph, so the first lookup has
        // to build the index from what is stored.
        font->get_glyphs()->Add(glyph);
        stored.push_back(glyph);
    }
    for (BitmapGlyph* glyph : stored)
        EXPECT_EQ(font->LookupGlyph(glyph->code), glyph);
    // Neither 1 nor -1 is a multiple of 64, so a miss must end the search even in a crowded table.
    EXPECT_EQ(font->LookupGlyph(1), nullptr);
    EXPECT_EQ(font->LookupGlyph(-1), nullptr);
    font->set_glyphs(NewScriptObject<BitmapFont::GlyphList>());
    EXPECT_EQ(font->LookupGlyph(stored[0]->code), nullptr) << "a new list is indexed afresh";
}

TEST_F(BitmapFontTable, FontTrimReachesEveryGlyphOnlyWhenValid)
{
    BitmapFont* font = BitmapFont::New();
    // The font has no glyphs yet, so this call must pass without effect.
    font->Trim(2, 2, 10, 10);
    BitmapGlyph* a = font->LookupGlyph(65, true);
    BitmapGlyph* b = font->LookupGlyph(66, true);
    a->width = a->height = b->width = b->height = 12;
    font->Trim(2, 2, 10, 10);
    // Both glyphs span 0 to 12 and are cut to 2 to 10, giving x 2 and width 8. Checking a
    // different glyph for each value shows that the trim went past the first.
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(b->width, 8);
}

class BitmapSymbols : public PelkTestScene::DeviceScene {
protected:
    // A null argument leaves the field null, which the tests tell apart from an empty string.
    BitmapSymbol* Symbol(const char* sequence, const char* sprite)
    {
        BitmapSymbol* symbol = BitmapSymbol::New();
        symbol->sequence = sequence ? S(sequence) : nullptr;
        symbol->spriteName = sprite ? S(sprite) : nullptr;
        return symbol;
    }
};

TEST_F(BitmapSymbols, ValidateTakesTheSpritePlacementAndTextureRectangle)
{
    Pelk::PelkAtlas* atlas = PelkTestFont::FontAtlas(Root("Atlas"));
    BitmapSymbol* smile = Symbol(":)", PelkTestFont::kSmileSprite);
    EXPECT_EQ(smile->get_length(), 2);
    ASSERT_TRUE(smile->Validate(atlas));
    EXPECT_EQ(smile->get_offsetX(), 2);
    EXPECT_EQ(smile->get_offsetY(), 2);
    EXPECT_EQ(smile->get_width(), 8);
    EXPECT_EQ(smile->get_height(), 8);
    EXPECT_EQ(smile->get_advance(), PelkTestFont::kSymbolAdvance);
    const OE::Rect uv = smile->get_imageRect();
    EXPECT_NEAR(uv.x, 2.0f / 128.0f, 1e-6f);
    // The rectangle is in fractions of a 128 by 192 texture with y counted from the bottom. The
    // sprite's lower edge lies 170 pixels from the top, so y is 22 / 192.
    EXPECT_NEAR(uv.y, 1.0f - 170.0f / 192.0f, 1e-6f);
    EXPECT_NEAR(uv.width, 8.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(uv.height, 8.0f / 192.0f, 1e-6f);
    EXPECT_TRUE(smile->Validate(atlas)) << "kept";
}

// Covers a missing atlas, an empty sprite name, a null one and a name the atlas does not hold. A
// null sequence measures as zero.
TEST_F(BitmapSymbols, SymbolsThatCannotResolveNeverValidate)
{
    Pelk::PelkAtlas* atlas = PelkTestFont::FontAtlas(Root("Atlas"));
    EXPECT_FALSE(Symbol(":)", PelkTestFont::kSmileSprite)->Validate(nullptr));
    EXPECT_FALSE(Symbol(":)", "")->Validate(atlas));
    EXPECT_FALSE(Symbol(":)", nullptr)->Validate(atlas));
    EXPECT_FALSE(Symbol(":)", "absent")->Validate(atlas));
    EXPECT_EQ(Symbol(nullptr, "x")->get_length(), 0);
}

TEST_F(BitmapSymbols, AnAtlasThatLosesItsTextureInvalidatesOnTheNextValidation)
{
    Pelk::PelkAtlas* atlas = PelkTestFont::FontAtlas(Root("Atlas"));
    BitmapSymbol* heart = Symbol("<3", PelkTestFont::kHeartSprite);
    ASSERT_TRUE(heart->Validate(atlas));
    // Only the texture goes; the atlas and its sprite remain, so a fresh validation has to look at
    // the texture as well as the sprite name.
    atlas->get_atlasMaterial()->set_mainTex(nullptr);
    EXPECT_TRUE(heart->Validate(atlas)) << "cached until marked";
    heart->MarkAsChanged();
    EXPECT_FALSE(heart->Validate(atlas));
    // A failed validation also drops the sprite record it had kept, so nothing stale can be read
    // from the symbol.
    EXPECT_EQ(heart->record, nullptr);
}

TEST_F(BitmapSymbols, ARenamedSequenceIsMeasuredAfresh)
{
    BitmapSymbol* symbol = Symbol(":)", "x");
    EXPECT_EQ(symbol->get_length(), 2);
    symbol->sequence = S(":-)");
    // The length is kept after the first request, so code that assigns the sequence field directly
    // has to mark the symbol before measuring again.
    symbol->MarkAsChanged();
    EXPECT_EQ(symbol->get_length(), 3);
}

}  // namespace BitmapFontTests
