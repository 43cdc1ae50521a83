// orvane-test: game-scripts
// The toolkit's text printer over a bitmap font built in code: glyph
// advances and the thin space, measuring, wrapping into a region (spaces,
// long words, eastern text, kept character counts, line limits), quads with
// alignment, colours, gradients, underline and strike, and symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTextPrinterTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;
using Pelk::PelkText;

// The test font's metrics: letters advance 8 with 6-unit blocks placed 1
// right of the pen, the space 6.
constexpr float kAdvance = 8.0f;
constexpr float kSpaceAdvance = 6.0f;
constexpr float kOffsetX = 1.0f;
constexpr float kGlyphWidth = 6.0f;

// The length is passed explicitly in UTF-16 code units. Characters outside ASCII, such as the thin
// space U+2009, reach the printer through this overload; plain literals take the UTF-8 one below.
ScriptString* Text(const std::u16string& units)
{
    return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
}
ScriptString* Text(const char* utf8) { return ScriptString::NewUtf8(utf8); }
std::string Utf8(ScriptString* text) { return ScriptString::ToUtf8(text); }

// The printer's settings at their defaults.
void ResetPrinter()
{
    // The settings are static members of PelkText, so a value set by one test would carry over
    // into the next. The fixture therefore calls this both before and after each test.
    PelkText::bitmapFont = nullptr;
    PelkText::dynamicFont = nullptr;
    PelkText::fontSize = 16;
    PelkText::fontScale = 1.0f;
    PelkText::pixelDensity = 1.0f;
    PelkText::alignment = PelkText::Alignment::Left;
    PelkText::tint = OE::Color(1, 1, 1, 1);
    // With a region this large nothing wraps until a test narrows wrapWidth or wrapHeight.
    PelkText::boxWidth = PelkText::boxHeight = 1000000;
    PelkText::wrapWidth = PelkText::wrapHeight = 1000000;
    // Zero means no limit on the number of lines.
    PelkText::lineLimit = 0;
    PelkText::gradientOn = false;
    PelkText::gradientBottom = PelkText::gradientTop = OE::Color(1, 1, 1, 1);
    PelkText::markupOn = false;
    PelkText::spacingX = PelkText::spacingY = 0.0f;
    PelkText::premultiplyTags = false;
    PelkText::symbolMode = PelkText::SymbolMode::None;
}

// The printer over the test font in its atlas (image rectangle inside the
// atlas texture, two symbols).
class PrinterTest : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // The reset has to come before the font is assigned, because it sets bitmapFont to null.
        ResetPrinter();
        font = PelkTestFont::AtlasFont(Root("Font"), Root("Atlas"));
        PelkText::bitmapFont = font;
        // Values worked out from the settings, such as lineStep and symbolsOn, are brought up to
        // date here. Print and Wrap do the same on each call, but a test that reads such a value
        // or calls MeasureText itself must refresh after changing settings.
        PelkText::RefreshDerived();
    }
    void TearDown() override
    {
        // The statics let go of the font before the base class tears down the scene it was built
        // in.
        ResetPrinter();
        DeviceScene::TearDown();
    }
    // Texture coordinates of the top-left corner of c's block.
    OE::Vector2 TexCoordOf(int32_t c)
    {
        const OE::Rect r = font->get_imageRect();
        // The block starts one unit right of its cell's left edge and two units below its top, so
        // u and v are fractions of the font image, with v counted downwards.
        const float u = static_cast<float>(PelkTestFont::CellX(c) + 1) / PelkTestFont::kImageWidth;
        const float v = static_cast<float>(PelkTestFont::CellY(c) + 2) / PelkTestFont::kImageHeight;
        // Texture coordinates grow upwards while v grows downwards, so v is taken off the image
        // rectangle's upper edge: v = 0 gives r.y + r.height. Adding r.x and r.y moves the result
        // from the image into the atlas.
        return OE::Vector2(r.x + r.width * u, r.y + r.height - r.height * v);
    }

    Pelk::UIFont* font = nullptr;
};

class PelkTextPrinter : public PrinterTest {
protected:
    // The printer's output, four entries per quad in each list. Vertex 0 is the bottom left
    // corner, 1 the top left and 2 the top right; the tests index the lists on that basis, so quad
    // k starts at entry 4 * k.
    struct Quads {
        BufferList<OE::Vector3>* verts = BufferList<OE::Vector3>::New();
        BufferList<OE::Vector2>* uvs = BufferList<OE::Vector2>::New();
        BufferList<OE::Color32>* cols = BufferList<OE::Color32>::New();
        int32_t count() const { return verts->size / 4; }
        // Left x of quad k.
        float Left(int32_t k) const { return (*verts)[4 * k].x; }
        // Taken from the top right corner, whereas Left reads the bottom left. For an italic quad,
        // whose top and bottom are shifted apart, the difference of the two is therefore not the
        // plain glyph width.
        float Right(int32_t k) const { return (*verts)[4 * k + 2].x; }
    };

    Quads Print(const char* utf8) { return Print(Text(utf8)); }
    Quads Print(ScriptString* text)
    {
        // Refreshing here lets a test assign settings and print straight away.
        PelkText::RefreshDerived();
        Quads quads;
        PelkText::BuildQuads(text, quads.verts, quads.uvs, quads.cols);
        // The three lists run in parallel, one texture coordinate and one colour per vertex. These
        // are EXPECT checks because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(quads.verts->size, quads.uvs->size);
        EXPECT_EQ(quads.verts->size, quads.cols->size);
        return quads;
    }
    struct Wrapped {
        bool fits;
        std::string text;
    };
    // Refreshes, wraps, and returns the verdict together with the text. The text comes back even
    // when it does not fit, so the tests can check what was kept.
    Wrapped Wrap(ScriptString* text, bool keepCharCount = false)
    {
        PelkText::RefreshDerived();
        ScriptString* out = nullptr;
        const bool fits = PelkText::WrapToRegion(text, out, keepCharCount);
        return {fits, Utf8(out)};
    }
};

TEST_F(PelkTextPrinter, ThinSpaceAdvancesHalfOnlyAfterACharacter)
{
    // The second argument is the character before, 0 at the start of a line. U+2009 (8201) takes
    // the full space of 6 there, and 3 after an 'A'.
    EXPECT_EQ(PelkText::GlyphAdvance(8201, 0), kSpaceAdvance);
    EXPECT_EQ(PelkText::GlyphAdvance(8201, 'A'), kSpaceAdvance / 2);
    EXPECT_EQ(PelkText::GlyphAdvance(' ', 'A'), kSpaceAdvance);
    EXPECT_EQ(PelkText::GlyphAdvance(0x4E00, 0), 0.0f) << "no such glyph";
    // GlyphAdvance picks up the new scale without a refresh: 8 becomes 16.
    PelkText::fontScale = 2.0f;
    EXPECT_EQ(PelkText::GlyphAdvance('A', 0), 2 * kAdvance);
}

TEST_F(PelkTextPrinter, ThinSpacePrintsTheSpaceGlyphAtHalfAdvance)
{
    const Quads quads = Print(Text(u"A\u2009B"));
    ASSERT_EQ(quads.count(), 2) << "spaces draw nothing";
    // The A advances 8 and the thin space 3, so the two blocks lie 11 apart; the shared offset of
    // 1 cancels out.
    EXPECT_EQ(quads.Left(1) - quads.Left(0), kAdvance + kSpaceAdvance / 2);
    PelkText::GlyphQuad* thin = PelkText::FetchGlyph(8201, 'A');
    ASSERT_NE(thin, nullptr);
    EXPECT_EQ(thin->advance, kSpaceAdvance / 2);
}

TEST_F(PelkTextPrinter, KerningMovesTheGlyphAndItsAdvance)
{
    // The fixture kerns 'V' after 'A' by -2.
    EXPECT_EQ(PelkText::GlyphAdvance('V', 'A'), kAdvance - 2);
    const Quads quads = Print("AV");
    // The A's block starts at 1 and the V's at 8 - 2 + 1 = 7, so the distance is 6.
    EXPECT_EQ(quads.Left(1) - quads.Left(0), kAdvance - 2);
}

TEST_F(PelkTextPrinter, MeasureTextCountsLinesAndWidestLine)
{
    PelkText::RefreshDerived();
    EXPECT_EQ(PelkText::MeasureText(nullptr).x, 0.0f);
    const OE::Vector2 size = PelkText::MeasureText(Text("AB\nABC"));
    // The lines are 16 and 24 wide; the widest one counts, not the sum or the last.
    EXPECT_EQ(size.x, 3 * kAdvance);
    EXPECT_EQ(size.y, 2 * PelkText::lineStep);
    PelkText::markupOn = true;
    EXPECT_EQ(PelkText::MeasureText(Text("[ff0000]AB[-]")).x, 2 * kAdvance) << "tags take no width";
}

TEST_F(PelkTextPrinter, MeasureTextKernsAndHalvesAfterTheCharacterBefore)
{
    // The fixture kerns 'V' after 'A' by -2 and 'A' after 'V' by -1; it has
    // no glyph for U+4E00.
    const struct Case {
        std::u16string text;
        // The width expected with no extra spacing. For AVAV the pairs kern by -2, -1 and -2, so
        // 32 becomes 27.
        float width;
    } cases[] = {
        {u"AVAV", 4 * kAdvance - 5},
        {u"AVV", 3 * kAdvance - 2},  // the second V follows a V: not kerned
        {u"VA", 2 * kAdvance - 1},
        {u"A\u2009A", 2 * kAdvance + kSpaceAdvance / 2},
        {u"\u2009A", kSpaceAdvance + kAdvance},
        {u"A\u4E00V", 2 * kAdvance - 2},  // no glyph: skipped, the A stays the one before
        {u"A\tV", 2 * kAdvance - 2},
    };
    for (const Case& c : cases) {
        PelkText::spacingX = 0.0f;
        PelkText::RefreshDerived();
        EXPECT_EQ(PelkText::MeasureText(Text(c.text)).x, c.width) << Utf8(Text(c.text));
        // The same text again with one unit of spacing: AVAV has three gaps, so 27 becomes 30.
        PelkText::spacingX = 1.0f;
        PelkText::RefreshDerived();
        // A gap after each glyph but the last of the line.
        int32_t glyphs = 0;
        // Counts the characters that have a glyph. The tab and U+4E00 are left out and so get no
        // gap, but the thin space counts: A, thin space, A is 19 wide and 21 with spacing.
        for (char16_t ch : c.text)
            glyphs += ch >= u' ' && ch != u'\u4E00' ? 1 : 0;
        EXPECT_EQ(PelkText::MeasureText(Text(c.text)).x, c.width + static_cast<float>(glyphs - 1))
            << Utf8(Text(c.text));
    }
}

struct WrapCase {
    const char* name;
    std::u16string text;
    int32_t wrapWidth;
    int32_t lineLimit;
    // False when a word had to be split or when text was left over at the line limit.
    bool fits;
    // The expected text, given even where fits is false. Width is inclusive: in a region of 30,
    // "AB C" takes 8 + 8 + 6 + 8 = 30 and stays on one line. On the last permitted line a word
    // cannot move down, so it is cut: in 40 units "ABC A" takes 38 and the next B would reach 46.
    std::u16string wrapped;
};

TEST_F(PelkTextPrinter, WrapToRegionCases)
{
    // Letters advance 8, spaces 6.
    const WrapCase cases[] = {
        {"fits on one line", u"AB CD", 100, 0, true, u"AB CD"},
        {"breaks at spaces only", u"AB CD EF", 50, 0, true, u"AB CD\nEF"},
        {"a too-long word splits", u"ABCDEFGH", 50, 0, false, u"ABCDEF\nGH"},
        {"eastern text breaks anywhere and fits", u"\u3042ABCDEFGH", 50, 0, true, u"\u3042ABCDEF\nGH"},
        {"eastern text ignores spaces as breaks", u"\u3042AB CD EF", 30, 0, true, u"\u3042AB C\nD EF"},
        {"line limit of two with three lines", u"AB CD EF", 20, 2, false, u"AB\nCD"},
        {"the last line keeps the part that fits", u"ABC ABC ABC", 40, 2, false, u"ABC\nABC A"},
        {"line feeds past the limit do not fit", u"A\nB\nC", 100, 2, false, u"A\nB"},
        {"line feeds within the limit", u"A\nB", 100, 2, true, u"A\nB"},
    };
    for (const WrapCase& c : cases) {
        PelkText::wrapWidth = c.wrapWidth;
        PelkText::lineLimit = c.lineLimit;
        const Wrapped w = Wrap(Text(c.text));
        EXPECT_EQ(w.fits, c.fits) << c.name;
        // The expected text goes through the same conversion to UTF-8 as the result, so both sides
        // compare as bytes.
        EXPECT_EQ(w.text, Utf8(Text(c.wrapped))) << c.name;
    }
}

TEST_F(PelkTextPrinter, WrapToRegionEdges)
{
    // A region without width holds nothing: the result is an empty text, not the input.
    PelkText::wrapWidth = 0;
    Wrapped w = Wrap(Text("AB"));
    EXPECT_FALSE(w.fits);
    EXPECT_EQ(w.text, "");
    // The width is made ample again, so that the next failure can come from the height alone.
    PelkText::wrapWidth = 100;
    PelkText::wrapHeight = 10;  // under one line step
    EXPECT_FALSE(Wrap(Text("AB")).fits);
    PelkText::wrapHeight = 1000;
    w = Wrap(nullptr);
    EXPECT_TRUE(w.fits);
    // Null text counts as fitting and comes back as a single space, not as null or empty.
    EXPECT_EQ(w.text, " ");
    PelkText::markupOn = true;
    PelkText::wrapWidth = 30;
    w = Wrap(Text("[ff0000]ABC[-] AB"));
    EXPECT_TRUE(w.fits);
    // ABC and the space reach 30 and the next A would reach 38, so the break falls at the space.
    // If the tags had width, the first line would overflow much earlier.
    EXPECT_EQ(w.text, "[ff0000]ABC[-]\nAB") << "tags stay and take no width";
}

TEST_F(PelkTextPrinter, KeepCharCountKeepsTheLength)
{
    const std::u16string texts[] = {u"AB CD EF GH", u"ABCDEFGH IJ", u"AB  CD   EF", u"A\nBC DE FGHIJKL"};
    PelkText::wrapWidth = 40;
    for (const std::u16string& text : texts) {
        // With the flag set, wrapping must return as many characters as it was given, whether the
        // break falls at one space, in a run of spaces or near a word wider than the region, such
        // as ABCDEFGH with 64 units against 40.
        const Wrapped w = Wrap(Text(text), true);
        // The texts are ASCII, so the round trip through UTF-8 leaves the character count
        // unchanged.
        EXPECT_EQ(Text(w.text.c_str())->Length(), static_cast<int32_t>(text.size())) << Utf8(Text(text));
    }
    // "AB CD" takes 38 of 40. The line feed takes the place of the space after it, so eight
    // characters stay eight.
    EXPECT_EQ(Wrap(Text("AB CD EF"), true).text, "AB CD\nEF");
}

TEST_F(PelkTextPrinter, AlignmentOfLines)
{
    PelkText::boxWidth = 100;
    PelkText::alignment = PelkText::Alignment::Right;
    // The line is 16 wide, so the pen starts at 84 and the block at 85.
    EXPECT_EQ(Print("AB").Left(0), 100 - 2 * kAdvance + kOffsetX);

    // Centred: remainders of the box's parity centre exactly, an odd
    // remainder in an even box adds half a unit.
    PelkText::alignment = PelkText::Alignment::Center;
    PelkText::boxWidth = 100;
    // 100 - 24 leaves 76, and half of that is 38.
    EXPECT_EQ(Print("ABC").Left(0), 38 + kOffsetX);
    PelkText::boxWidth = 97;
    // 97 - 24 leaves 73, which is odd like the box, so the half of 36.5 is kept as it is.
    EXPECT_EQ(Print("ABC").Left(0), 36.5f + kOffsetX);
    PelkText::boxWidth = 100;
    // 100 - 19 leaves 81, odd in an even box: 40.5 plus the extra half puts the pen at 41 and the
    // block at 42.
    EXPECT_EQ(Print(Text(u"A\u2009B")).Left(0), 40.5f + 0.5f + kOffsetX) << "printed 19 of 100";
    PelkText::fontScale = 2.0f;
    PelkText::RefreshDerived();
    // Scaling doubles the advance to 16 and the block's offset to 2, so the pen starts at 42 and
    // the block at 44.
    EXPECT_EQ(Print(Text(u"A")).Left(0), (100 - 16) * 0.5f + 2 * kOffsetX) << "84 even";
    PelkText::fontScale = 1.0f;

    // A second line aligns on its own.
    const Quads two = Print("ABCD\nA");
    // Quad 4 is the A on the second line, since the line feed draws nothing. Its own width of 8 is
    // centred, not the 32 of the line above.
    EXPECT_EQ(two.Left(4), (100 - kAdvance) * 0.5f + kOffsetX);
}

TEST_F(PelkTextPrinter, JustifiedSpreadsOnlyLongLines)
{
    PelkText::alignment = PelkText::Alignment::Justified;
    PelkText::boxWidth = 100;
    // 8 glyphs: 64 of 100, under 65 %: left alone.
    const Quads shortLine = Print("ABCDEFGH");
    EXPECT_EQ(shortLine.Left(7), 7 * kAdvance + kOffsetX);
    // 9 glyphs: 72 of 100: spread so the last quad ends near the right edge.
    const Quads longLine = Print("ABCDEFGHJ");
    EXPECT_EQ(longLine.Left(0), kOffsetX) << "the first quad stays";
    // The right edge of the ninth block before spreading: 64 + 1 + 6 = 71.
    const float x1 = 8 * kAdvance + kOffsetX + kGlyphWidth;
    // The edge is scaled by box width over line width and rounded to a whole unit: 71 * 100 / 72
    // is about 98.6, so 99.
    EXPECT_EQ(longLine.Right(8), std::nearbyint(x1 * 100 / 72));
    EXPECT_EQ(longLine.Right(8) - longLine.Left(8), kGlyphWidth) << "quads keep their width";
}

TEST_F(PelkTextPrinter, UnderlineAndStrikeDrawTheDash)
{
    PelkText::markupOn = true;
    EXPECT_EQ(Print("A B").count(), 2);
    // Underlined: the space is drawn (as the space glyph's quad) with a dash,
    // and each letter gets a dash.
    const Quads underlined = Print("[u]A B[/u]");
    // The quads alternate between character and dash: A, dash, space, dash, B, dash. The dashes
    // are therefore quads 1, 3 and 5.
    ASSERT_EQ(underlined.count(), 6);
    const OE::Vector2 underscore = TexCoordOf('_');
    EXPECT_NEAR((*underlined.uvs)[4 * 3 + 1].y, underscore.y, 1e-5f) << "the space's dash";
    // Neither tag is closed, so both styles run to the end of the text. There is still one dash
    // per character, not two.
    const Quads both = Print("[u][s]A B");
    ASSERT_EQ(both.count(), 6);
    const OE::Vector2 dash = TexCoordOf('-');
    for (int32_t k : {1, 3, 5})
        EXPECT_NEAR((*both.uvs)[4 * k + 1].y, dash.y, 1e-5f) << "strike wins, quad " << k;
    // The dash runs from the pen before the character to the pen after it.
    EXPECT_EQ(underlined.Left(1), 0.0f);
    // The dash spans the full advance from 0 to 8, wider than the letter's block from 1 to 7, so
    // dashes of neighbouring characters meet.
    EXPECT_EQ(underlined.Right(1), kAdvance);
}

TEST_F(PelkTextPrinter, ColoursTagsAndGradient)
{
    PelkText::markupOn = true;
    PelkText::tint = OE::Color(1, 1, 1, 0.5f);
    const Quads quads = Print("A[ff0000]B[-]C");
    ASSERT_EQ(quads.count(), 3);
    // Entries 0, 4 and 8 are the first vertices of the three letters.
    const OE::Color32 a = (*quads.cols)[0], b = (*quads.cols)[4], c = (*quads.cols)[8];
    // The expected alpha goes through the engine's own conversion, so the test does not depend on
    // how 0.5 is rounded to a byte.
    const uint8_t half = OE::Color32::op_Implicit(OE::Color(1, 1, 1, 0.5f)).a;
    EXPECT_EQ(a.r, 255);
    EXPECT_EQ(a.a, half);
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 0);
    // The six-digit tag replaces the colour but keeps the tint's alpha.
    EXPECT_EQ(b.a, half);
    EXPECT_EQ(c.g, 255) << "popped back to the base colour";

    PelkText::tint = OE::Color(1, 1, 1, 1);
    PelkText::gradientOn = true;
    PelkText::gradientBottom = OE::Color(0, 0, 0, 1);
    PelkText::gradientTop = OE::Color(1, 1, 1, 1);
    const Quads graded = Print("A");
    EXPECT_LT((*graded.cols)[0].r, (*graded.cols)[1].r) << "darker at the bottom";
    // Vertices 1 and 2 are the two top corners, so both take the top colour.
    EXPECT_EQ((*graded.cols)[1].r, (*graded.cols)[2].r);
}

TEST_F(PelkTextPrinter, BoldAndWrapInQuads)
{
    PelkText::markupOn = true;
    EXPECT_EQ(Print("[b]A[/b]B").count(), 5) << "bold repeats the quad four times";
    PelkText::wrapWidth = 20;
    const Quads wrapped = Print("ABC");
    ASSERT_EQ(wrapped.count(), 3);
    // Two letters take 16 of 20 and the third would reach 24, so C moves down. Vertex 8 is the
    // first of quad 2, and y falls by one line step per line.
    EXPECT_EQ((*wrapped.verts)[8].y, (*wrapped.verts)[0].y - PelkText::lineStep);
    EXPECT_EQ(wrapped.Left(2), kOffsetX);
    PelkText::wrapWidth = 5;
    EXPECT_EQ(Print("ABC").count(), 0) << "a glyph wider than the region stops printing";
}

TEST_F(PelkTextPrinter, SubscriptSuperscriptAndItalic)
{
    PelkText::markupOn = true;
    // The test glyph spans y -14 .. -2 below the line top.
    const Quads sub = Print("[sub]A[/sub]B");
    ASSERT_EQ(sub.count(), 2);
    // The bottom edge is scaled to three quarters and then lowered by 0.4 of the font size of 16:
    // -10.5 - 6.4 = -16.9.
    EXPECT_FLOAT_EQ((*sub.verts)[0].y, -14 * 0.75f - 16 * 0.4f);
    EXPECT_FLOAT_EQ((*sub.verts)[1].y, -2 * 0.75f - 16 * 0.4f);
    // The A moves the pen by 6, and the B after the closing tag has its normal offset again, so it
    // starts at 7.
    EXPECT_FLOAT_EQ(sub.Left(1), kAdvance * 0.75f + kOffsetX) << "the pen moves three quarters";
    const Quads sup = Print("[sup]A");
    EXPECT_FLOAT_EQ((*sup.verts)[1].y, -2 * 0.75f + 16 * 0.05f);
    const Quads italic = Print("[i]A");
    // The block is 12 high, so the bottom moves left by 1.2 and the top right by 1.2: x is -0.2
    // below and 2.2 above.
    EXPECT_FLOAT_EQ((*italic.verts)[0].x, kOffsetX - 1.2f) << "slant of a tenth of the glyph's height";
    EXPECT_FLOAT_EQ((*italic.verts)[1].x, kOffsetX + 1.2f);
}

TEST_F(PelkTextPrinter, PackedChannelsTakeTheirColour)
{
    const struct {
        // 1, 2, 4 and 8 keep blue, green, red and alpha at full strength and bring the other
        // components to 0.49. 0 and 15 leave the colour alone. A mix such as 3 matches no single
        // channel, so all four components drop to 0.49.
        int32_t channel;
        OE::Color expected;
    } cases[] = {{0, {1, 1, 1, 1}},
                 {15, {1, 1, 1, 1}},
                 {1, {0.49f, 0.49f, 1.0f, 0.49f}},
                 {2, {0.49f, 1.0f, 0.49f, 0.49f}},
                 {4, {1.0f, 0.49f, 0.49f, 0.49f}},
                 {8, {0.49f, 0.49f, 0.49f, 1.0f}},
                 {3, {0.49f, 0.49f, 0.49f, 0.49f}}};
    // This is the font's own glyph, so changing its channel reaches the next Print. SetUp builds a
    // font for each test, so the change does not spread.
    Pelk::BitmapGlyph* a = font->get_glyphTable()->LookupGlyph('A');
    for (const auto& c : cases) {
        a->channel = c.channel;
        const Quads quads = Print("A");
        ASSERT_EQ(quads.count(), 1);
        const OE::Color32 want = OE::Color32::op_Implicit(c.expected);
        const OE::Color32 got = (*quads.cols)[0];
        EXPECT_EQ(got.r, want.r) << "channel " << c.channel;
        EXPECT_EQ(got.g, want.g) << "channel " << c.channel;
        EXPECT_EQ(got.b, want.b) << "channel " << c.channel;
        EXPECT_EQ(got.a, want.a) << "channel " << c.channel;
    }
}

TEST_F(PelkTextPrinter, TextureCoordinatesAreWithinTheImage)
{
    const Quads quads = Print("A");
    const OE::Vector2 a = TexCoordOf('A');
    // Entry 1 is the top left vertex, the corner that TexCoordOf computes.
    EXPECT_NEAR((*quads.uvs)[1].x, a.x, 1e-5f);
    EXPECT_NEAR((*quads.uvs)[1].y, a.y, 1e-5f) << "top-left corner";
}

TEST_F(PelkTextPrinter, SymbolsReplaceTheirSequences)
{
    PelkText::markupOn = true;
    PelkText::symbolMode = PelkText::SymbolMode::Plain;
    PelkText::tint = OE::Color(1, 0, 0, 1);
    // symbolsOn is a derived value, so it has to be refreshed before the check below reads it.
    PelkText::RefreshDerived();
    ASSERT_TRUE(PelkText::symbolsOn);
    const float advance = PelkTestFont::kSymbolAdvance;
    const Quads quads = Print("A:)B");
    ASSERT_EQ(quads.count(), 3);
    // The A moves the pen to 8 and the symbol's trim adds 2, so its quad starts at 10.
    EXPECT_EQ(quads.Left(1), kAdvance + 2) << "the smile's trim places it";
    EXPECT_EQ(quads.Right(1) - quads.Left(1), 8.0f);
    EXPECT_EQ(quads.Left(2), kAdvance + advance + kOffsetX);
    // The tint is red, with no green, so a green of 255 shows that a plain symbol ignores the
    // tint.
    const OE::Color32 plain = (*quads.cols)[4];
    EXPECT_EQ(plain.g, 255) << "plain symbols are white";
    // The sequence is measured as one symbol, not as a colon and a bracket.
    EXPECT_EQ(PelkText::MeasureText(Text("A:)")).x, kAdvance + advance);
    PelkText::wrapWidth = 20;
    const Wrapped w = Wrap(Text("A:)<3"));
    EXPECT_EQ(w.text, "A:)\n<3");
    EXPECT_FALSE(w.fits) << "the break falls inside no space";

    PelkText::symbolMode = PelkText::SymbolMode::Tinted;
    // Back to a wide region, so that the remaining prints are not wrapped.
    PelkText::wrapWidth = 1000000;
    const Quads tinted = Print("<3");
    ASSERT_EQ(tinted.count(), 1);
    EXPECT_EQ((*tinted.cols)[0].g, 0) << "tinted symbols take the colour";

    PelkText::symbolMode = PelkText::SymbolMode::None;
    PelkText::RefreshDerived();
    EXPECT_EQ(Print("<3").count(), 2) << "without symbols the characters print";
}

TEST_F(PelkTextPrinter, BreakHelpers)
{
    std::u16string s = u"AB ";
    PelkText::BreakLine(s);
    // The trailing space is replaced by the line feed, so the length stays the same.
    EXPECT_EQ(s, u"AB\n");
    s = u" ";
    PelkText::BreakLine(s);
    // A space that is the whole text is kept and the line feed is added after it.
    EXPECT_EQ(s, u" \n");
    s = u"AB";
    PelkText::TrailingSpaceToBreak(s);
    // Unlike BreakLine, this one adds nothing when the text does not end in a space.
    EXPECT_EQ(s, u"AB");
    for (int32_t ch : {32, 8201, 8202, 8203})
        EXPECT_TRUE(PelkText::IsBreakSpace(ch));
    // 160 is the no-break space, which must not offer a place to wrap.
    EXPECT_FALSE(PelkText::IsBreakSpace(160));
}

}  // namespace PelkTextPrinterTests
