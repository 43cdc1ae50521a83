// orvane-test: game-scripts
// Caret stops, glyph boxes, caret and selection quads, hit tests and the
// fitting tail, laid out by the toolkit's text printer over the bitmap test
// font (letters advance 8, the space 6, lines 16 apart).
#include <gtest/gtest.h>

#include <string>

#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTextCaretTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;
using Pelk::PelkText;

ScriptString* Text(const char* utf8) { return ScriptString::NewUtf8(utf8); }

class PelkTextCaret : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        PelkText::alignment = PelkText::Alignment::Left;
        PelkText::wrapWidth = PelkText::wrapHeight = 1000000;
        PelkText::boxWidth = PelkText::boxHeight = 1000000;
        PelkText::markupOn = false;
        PelkText::fontSize = 16;
        PelkText::fontScale = 1.0f;
        PelkText::spacingX = PelkText::spacingY = 0.0f;
        PelkText::bitmapFont = PelkTestFont::MaterialFont(Root("Font"));
        PelkText::RefreshDerived();
    }
    void TearDown() override
    {
        PelkText::bitmapFont = nullptr;
        DeviceScene::TearDown();
    }

    BufferList<OE::Vector3>* verts = BufferList<OE::Vector3>::New();
    BufferList<int32_t>* indices = BufferList<int32_t>::New();
    BufferList<OE::Vector3>* caret = BufferList<OE::Vector3>::New();
    BufferList<OE::Vector3>* highlight = BufferList<OE::Vector3>::New();
};

TEST_F(PelkTextCaret, HitTestFindsTheBoxUnderThePointAndZeroOutside)
{
    PelkText::BuildGlyphBoxes(Text("AB\nCD"), verts, indices);
    ASSERT_EQ(indices->size, 4);
    ASSERT_EQ(verts->size, 8);
    struct Case {
        OE::Vector2 pos;
        int32_t index;
    } cases[] = {
        {{4, -8}, 0}, {{12, -8}, 1}, {{12, -24}, 4}, {{4, -24}, 3}, {{40, -8}, 0}, {{4, 10}, 0}, {{4, -40}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PelkText::HitTestExact(verts, indices, c.pos), c.index) << c.pos.x << ", " << c.pos.y;
    EXPECT_EQ(PelkText::HitTestExact(nullptr, indices, {4, -8}), 0);
}

TEST_F(PelkTextCaret, NearestCaretStopPrefersTheRowThenTheColumn)
{
    PelkText::BuildCaretStops(Text("ABC\nAB"), verts, indices);
    // Stops at mid-line: y -8 on the first line, -24 on the second.
    EXPECT_EQ(PelkText::NearestCaretStop(verts, indices, {100, -9}), 3) << "far right on the first row";
    EXPECT_EQ(PelkText::NearestCaretStop(verts, indices, {9, -20}), 5) << "the second row, nearest column";
    EXPECT_EQ(PelkText::NearestCaretStop(verts, indices, {0, -30}), 4);
    BufferList<OE::Vector3>* none = BufferList<OE::Vector3>::New();
    EXPECT_EQ(PelkText::NearestCaretStop(none, indices, {0, 0}), 0) << "the first entry without vertices";
}

TEST_F(PelkTextCaret, CaretStopsComeTwoPerGlyphAndWrap)
{
    PelkText::wrapWidth = 20;
    PelkText::BuildCaretStops(Text("ABC"), verts, indices);
    ASSERT_EQ(verts->size, 6);
    EXPECT_EQ((*verts)[1].x, 8.0f);
    EXPECT_EQ((*indices)[5], 3);
    EXPECT_EQ((*verts)[5].x, 8.0f) << "C wraps onto the second line";
    EXPECT_EQ((*verts)[5].y, -16.0f - 8.0f);
    verts->Clear();
    indices->Clear();
    PelkText::BuildCaretStops(nullptr, verts, indices);
    EXPECT_EQ(verts->size, 2) << "an empty text lays out one space";
}

TEST_F(PelkTextCaret, FitTailStart)
{
    PelkText::wrapWidth = 20;
    EXPECT_EQ(PelkText::FitTailStart(Text("AB")), 0) << "narrower than the wrap width";
    EXPECT_EQ(PelkText::FitTailStart(nullptr), 0);
    EXPECT_EQ(PelkText::FitTailStart(Text("ABCDEFGH")), 6);
    EXPECT_EQ(ScriptString::ToUtf8(PelkText::FitTail(Text("ABCDEFGH"))), "GH");
    EXPECT_EQ(PelkText::FitTailStart(Text("ABCDE")), 3) << "20 = 8 + 8 + 4 left: the tail DE";
    EXPECT_EQ(PelkText::widthScratch->size, 0);
    PelkText::wrapWidth = 0;
    EXPECT_EQ(PelkText::FitTailStart(Text("ABCDEFGH")), 0);
}

TEST_F(PelkTextCaret, CaretPastTheEndSitsAfterTheLastGlyph)
{
    PelkText::BuildCaretAndSelection(Text("AB"), 9, 9, caret, nullptr);
    ASSERT_EQ(caret->size, 4);
    EXPECT_EQ((*caret)[0].x, 15.0f);
    EXPECT_EQ((*caret)[2].x, 17.0f);
    EXPECT_EQ((*caret)[0].y, -16.0f);
    EXPECT_EQ((*caret)[1].y, 0.0f);
    caret->Clear();
    PelkText::BuildCaretAndSelection(Text("AB\nCD"), 4, 4, caret, nullptr);
    ASSERT_EQ(caret->size, 4);
    EXPECT_EQ((*caret)[0].x, 7.0f) << "after C on the second line";
    EXPECT_EQ((*caret)[1].y, -16.0f);
}

TEST_F(PelkTextCaret, SelectionQuads)
{
    // One run over "BC" of "ABCD".
    PelkText::BuildCaretAndSelection(Text("ABCD"), 1, 3, caret, highlight);
    ASSERT_EQ(highlight->size, 4);
    EXPECT_EQ((*highlight)[0].x, 8.0f);
    EXPECT_EQ((*highlight)[2].x, 24.0f);
    EXPECT_EQ(caret->size, 4);
    EXPECT_EQ((*caret)[0].x, 23.0f) << "the caret at end";
}

TEST_F(PelkTextCaret, SelectedEmptyLinesAndLineFeedsShowATwoUnitQuad)
{
    // "A", an empty line, "B": the selection of everything closes the run on
    // the first line and marks the empty one.
    PelkText::BuildCaretAndSelection(Text("A\n\nB"), 0, 4, nullptr, highlight);
    ASSERT_EQ(highlight->size, 12);
    EXPECT_EQ((*highlight)[4].x, 0.0f);
    EXPECT_EQ((*highlight)[6].x, 2.0f);
    EXPECT_EQ((*highlight)[5].y, -16.0f) << "the empty line's top";
    highlight->Clear();
    // Starting at the line feed: a 2-unit quad at the end of the first line.
    PelkText::BuildCaretAndSelection(Text("A\nB"), 1, 3, nullptr, highlight);
    ASSERT_EQ(highlight->size, 8);
    EXPECT_EQ((*highlight)[0].x, 8.0f);
    EXPECT_EQ((*highlight)[2].x, 10.0f);
    EXPECT_EQ((*highlight)[1].y, 0.0f);
    highlight->Clear();
    // A selection (given end first) over a final line feed: the line feed's
    // quad, and the one at the text end on the empty last line.
    PelkText::BuildCaretAndSelection(Text("A\n"), 2, 1, nullptr, highlight);
    ASSERT_EQ(highlight->size, 8);
    EXPECT_EQ((*highlight)[0].x, 8.0f);
    EXPECT_EQ((*highlight)[4].x, 0.0f);
    EXPECT_EQ((*highlight)[5].y, -16.0f);
}

}  // namespace PelkTextCaretTests
