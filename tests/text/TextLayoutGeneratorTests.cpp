#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/text/TextLayoutGenerator.h"
#include "tests/text/TextLayoutTestSupport.h"

namespace {

// One run of the layout over the bitmap font, with what the tests read.
struct LaidOut {
    // False when preparing fails or when the text passes the height limit; the other fields are
    // filled in either way.
    bool fits = false;
    Rectf bounds;
    // Four per character, newlines and tabs included, so character i starts at vertex 4 * i. A
    // layout that runs to its end adds one collapsed quad for the end of the text.
    std::vector<TextVertex> vertices;
    std::vector<Vector2f> pens;
    // Index of the first character of each line. Two equal entries mean an empty line.
    std::vector<int32_t> lineStarts;
    std::vector<float> lineHeights;
    // Counts only the first index list, the one for material 0: six per visible glyph.
    size_t indices = 0;

    // The top-left corner of character i's quad (its vertex 0).
    Vector3f Corner(size_t i) const { return vertices[4 * i].position; }
};

// Everything is copied out because the generator and its temporary vertex store are gone when this
// returns.
LaidOut RunLayout(Font& font, const std::u16string& text, TextLayoutSettings settings)
{
    const TextBuffer buffer(text.data(), static_cast<int32_t>(text.size()));
    LabeledArray<TextVertex> store{LabelAllocator<TextVertex>(MemoryLabel::TempAlloc)};
    TextLayoutGenerator layout(buffer, font, settings, store);
    LaidOut result;
    // Layout depends on Prepare, and the && skips it if Prepare fails.
    result.fits = layout.Prepare() && layout.Layout();
    result.bounds = layout.GetBounds();
    // Takes only the vertices the layout reports as used, not whatever else the store may hold.
    result.vertices.assign(store.begin(), store.begin() + layout.VertexCount());
    result.pens.assign(layout.CursorPositions().begin(), layout.CursorPositions().end());
    result.lineStarts.assign(layout.LineStarts().begin(), layout.LineStarts().end());
    result.lineHeights.assign(layout.LineHeights().begin(), layout.LineHeights().end());
    result.indices = layout.Indices(0).size();
    return result;
}

// Alignment is 0 for left, 1 for centre and 2 for right. A wrap width of 0 turns wrapping off.
TextLayoutSettings Aligned(int32_t alignment, float wrapWidth = 0.0f)
{
    TextLayoutSettings settings;
    settings.alignment = alignment;
    settings.wrapWidth = wrapWidth;
    return settings;
}

}  // namespace

using TextLayoutGeneratorTest = TextLayoutTest;

TEST_F(TextLayoutGeneratorTest, AnEmptyTextIsOneCollapsedLineEnd)
{
    Font* font = MakeBitmapFont();
    const LaidOut laid = RunLayout(*font, u"", Aligned(0));
    EXPECT_TRUE(laid.fits);
    ASSERT_EQ(laid.vertices.size(), 4u);
    for (const TextVertex& vertex : laid.vertices)
        EXPECT_EQ(vertex.position, Vector3f(0, 0, 0));
    // Even an empty text is one line high, though it has no width.
    EXPECT_EQ(laid.bounds, Rectf(0, 0, 0, BitmapTextFont::kLineSpacing));
    EXPECT_EQ(laid.indices, 0u);

    // The same holds through the cache: the mesh keeps the four vertices of the end but has
    // nothing to draw.
    CachedTextMesh* entry = GetCachedTextMesh(TextBuffer(""), font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255),
                                              0, 0.0f, 4.0f, 1.0f, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(entry->GetMesh()->IndexCount(), 0u);
    EXPECT_EQ(entry->GetBounds(), Rectf(0, 0, 0, BitmapTextFont::kLineSpacing));
}

TEST_F(TextLayoutGeneratorTest, LinesArePlacedByAlignmentAboutZero)
{
    Font* font = MakeBitmapFont();
    // "AB" is 12 wide, "WWW" 30.
    struct Case {
        int32_t alignment;
        float firstX, secondX, boundsX;
    };
    // A line shifts left by half its width when centred (12 / 2 = 6, 30 / 2 = 15) and by all of it
    // when right-aligned. The bounds start where the widest line starts.
    const Case cases[] = {{0, 0, 0, 0}, {1, -6, -15, -15}, {2, -12, -30, -30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        const LaidOut laid = RunLayout(*font, u"AB\nWWW", Aligned(c.alignment));
        EXPECT_EQ(laid.Corner(0), Vector3f(c.firstX, 0, 0));
        // Character 2 is the newline, so the second line begins with character 3.
        EXPECT_EQ(laid.Corner(3), Vector3f(c.secondX, BitmapTextFont::kLineSpacing, 0));
        EXPECT_EQ(laid.pens[3], Vector2f(c.secondX, BitmapTextFont::kLineSpacing));
        EXPECT_EQ(laid.bounds, Rectf(c.boundsX, 0, 30, 2 * BitmapTextFont::kLineSpacing));
        EXPECT_EQ(laid.lineStarts, (std::vector<int32_t>{0, 3}));
    }
}

TEST_F(TextLayoutGeneratorTest, TabsMoveToTheNextStop)
{
    Font* font = MakeBitmapFont();
    // A stop every 4 spaces: 16 units.
    struct Case {
        const char16_t* text;
        size_t character;
        float x;
    };
    // In the second case the pen goes from 12 to 16. In the last, the first tab goes from 6 to 16
    // and the second from 16 to 32.
    const Case cases[] = {
        {u"\tA", 1, 16},
        {u"AB\tC", 3, 16},
        {u"AW\tC", 3, 32},  // exactly on a stop: a full step on
        {u"A\t\tC", 3, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        const LaidOut laid = RunLayout(*font, c.text, Aligned(0));
        EXPECT_EQ(laid.Corner(c.character).x, c.x);
    }
    // With a tab size of 0 there are no stops to step to, so the tab adds no width and B lands
    // right after A, at 6.
    TextLayoutSettings noSteps = Aligned(0);
    noSteps.tabSize = 0;
    EXPECT_EQ(RunLayout(*font, u"A\tB", noSteps).Corner(2).x, 6.0f);
}

TEST_F(TextLayoutGeneratorTest, WrappingCarriesWordsAndBreaksLongOnes)
{
    Font* font = MakeBitmapFont();
    const float line = BitmapTextFont::kLineSpacing;
    // Two words: "CD" passes 20 and starts the next line; the first line is
    // aligned with the x where its space began (12).
    for (int32_t alignment : {0, 1, 2}) {
        SCOPED_TRACE(alignment);
        // A, B and the space reach 16, and C would end at 22, past 20, so the break falls before C
        // and the line starts at character 3.
        const LaidOut laid = RunLayout(*font, u"AB CD", Aligned(alignment, 20.0f));
        // The first line counts as 12 wide, without its trailing space: centred it starts at -6,
        // right-aligned at -12. "CD" is also 12 wide and gets the same shift.
        const float firstShift = alignment == 0 ? 0.0f : alignment == 1 ? -6.0f : -12.0f;
        EXPECT_EQ(laid.Corner(0), Vector3f(firstShift, 0, 0));
        EXPECT_EQ(laid.Corner(3), Vector3f(firstShift, line, 0));
        EXPECT_EQ(laid.Corner(4), Vector3f(firstShift + 6, line, 0));
        EXPECT_EQ(laid.lineStarts, (std::vector<int32_t>{0, 3}));
    }
    // One long word breaks before the character that passes the width.
    const LaidOut word = RunLayout(*font, u"ABCDEFGH", Aligned(0, 20.0f));
    // Three letters take 18 of the 20 units and a fourth would reach 24, hence a break every three
    // characters.
    EXPECT_EQ(word.lineStarts, (std::vector<int32_t>{0, 3, 6}));
    EXPECT_EQ(word.Corner(3), Vector3f(0, line, 0));
    EXPECT_EQ(word.Corner(7), Vector3f(6, 2 * line, 0));
    EXPECT_EQ(word.bounds, Rectf(0, 0, 18, 3 * line));
    // A first character wider than the width leaves an empty line before it.
    const LaidOut wide = RunLayout(*font, u"W", Aligned(0, 8.0f));
    EXPECT_EQ(wide.lineStarts, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(wide.lineHeights, (std::vector<float>{line, line}));
    EXPECT_EQ(wide.Corner(0), Vector3f(0, line, 0));
}

TEST_F(TextLayoutGeneratorTest, TheHeightLimitStopsOrOnlyReports)
{
    Font* font = MakeBitmapFont();
    TextLayoutSettings settings = Aligned(0, 20.0f);
    // A third line would need 36.
    settings.heightLimit = 30.0f;  // two lines of 12
    const LaidOut stopped = RunLayout(*font, u"ABCDEFGHIJ", settings);
    EXPECT_FALSE(stopped.fits);
    EXPECT_EQ(stopped.lineStarts, (std::vector<int32_t>{0, 3}));
    // Only A to F keep their quads. G, which opened the third line, is gone, and a stopped layout
    // has no quad for the end of the text either.
    EXPECT_EQ(stopped.vertices.size(), 4u * 6);  // the character that did not fit is dropped
    // Now all ten characters are laid out on four lines, but the result still reports that they
    // don't fit.
    settings.keepGoing = true;
    const LaidOut kept = RunLayout(*font, u"ABCDEFGHIJ", settings);
    EXPECT_FALSE(kept.fits);
    EXPECT_EQ(kept.lineStarts, (std::vector<int32_t>{0, 3, 6, 9}));
    settings.heightLimit = 10.0f;  // not one line
    EXPECT_FALSE(RunLayout(*font, u"A", settings).fits);
}

TEST_F(TextLayoutGeneratorTest, KerningMatchesFullCodesAndSpansSpaces)
{
    Font* font = MakeBitmapFont();
    struct Case {
        const char16_t* text;
        size_t character;
        float x;
    };
    // A pair moves its second glyph: A advances 6 and "AV" pulls V back by 2, to 4. Across a space
    // it is 6 + 4 - 2 = 8. "BV" has no pair and stays at 6.
    const Case cases[] = {
        {u"AV", 1, 4},
        {u"VA", 1, 4.5f},
        {u"A V", 2, 8},           // the pair spans the space
        {u"\u0141V", 1, 5},       // its own pair, not ('A', 'V') of the same low bytes
        {u"BV", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(RunLayout(*font, c.text, Aligned(0)).Corner(c.character).x, c.x);
    }
}

TEST_F(TextLayoutGeneratorTest, GlyphQuadsTakeTheFontsRectanglesAndColour)
{
    Font* font = MakeBitmapFont();
    TextLayoutSettings settings = Aligned(0);
    settings.color = ColorRGBA32(10, 20, 30, 40);
    const LaidOut laid = RunLayout(*font, u"AW", settings);
    // Texture v runs upward while layout y runs downward, so the quad's top vertices take uv.y +
    // uv.height and its bottom ones uv.y.
    const Rectf uv = BitmapTextFont::Uv(u'W');
    const TextVertex* w = &laid.vertices[4];
    // Vertices go top left, top right, bottom right, bottom left. The quad is 9 wide although W
    // advances 10: the glyph rectangle and the advance are separate values.
    EXPECT_EQ(w[0].position, Vector3f(6, 0, 0));
    EXPECT_EQ(w[1].position, Vector3f(15, 0, 0));
    EXPECT_EQ(w[2].position, Vector3f(15, 10, 0));
    EXPECT_EQ(w[3].position, Vector3f(6, 10, 0));
    EXPECT_EQ(w[0].uv0, Vector2f(uv.x, uv.y + uv.height));
    EXPECT_EQ(w[2].uv0, Vector2f(uv.x + uv.width, uv.y));
    EXPECT_EQ(w[3].color, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(laid.indices, 12u);
}

TEST_F(TextLayoutGeneratorTest, PixelCorrectLayoutRoundsToWholeUnits)
{
    Font* font = MakeBitmapFont();
    // "AiA" is 15 wide: centred, it starts at -7.5, or -8 rounded.
    struct Case {
        bool pixelCorrect;
        float start;
    };
    // The half goes to -8, not -7. Only the start moves; the width of 15 is whole already and
    // stays the same.
    for (const Case& c : {Case{false, -7.5f}, Case{true, -8.0f}}) {
        TextLayoutSettings settings = Aligned(1);
        settings.pixelCorrect = c.pixelCorrect;
        const LaidOut laid = RunLayout(*font, u"AiA", settings);
        EXPECT_EQ(laid.Corner(0).x, c.start);
        EXPECT_EQ(laid.bounds, Rectf(c.start, 0, 15, BitmapTextFont::kLineSpacing));
    }
}
