// orvane-test: engine-api
// The text graphic: its vertices in units from generator pixels, the corner
// it snaps at, its setters' dirty marking and the sizes it reports to layout.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/text/Font.h"
#include "Scripts/EngineApi/CanvasUI/LayoutElement.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "EngineApi/CanvasUI/graphics/CanvasGraphicsTestSupport.h"
#include "tests/text/BitmapTextFont.h"

namespace TextTests {

using namespace OrvaneEngine::CanvasUI;
using namespace CanvasGraphicsTestSupport;
using ScriptFont = OrvaneEngine::Font;
using OrvaneEngine::TextAnchor;

// The layout handler is a plain function without an object to count in, so the counter lives in a
// function static. It outlasts a test, which is why SetUp sets it back to 0.
int& LayoutMarks()
{
    static int marks = 0;
    return marks;
}
void CountLayoutMark() { ++LayoutMarks(); }

class TextGraphic : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        LayoutMarks() = 0;
        root = CanvasRoot("canvas");
        ::Font* native = CreateSceneObject<::Font>(ClassIDs::Font);
        native->Reset();
        BitmapTextFont::Fill(*native);
        // 32 is twice the text size of 16 that NewText sets, so the generator works at 2 pixels a
        // unit unless a test changes the size.
        native->SetFontSize(32);
        font = Script<ScriptFont>(native);
    }
    void TearDown() override
    {
        // The tracker is shared between tests, so the texts are taken out of it here; otherwise it
        // would still list them when the next test runs.
        for (Text* text : made)
            FontRebuildTracker::RemoveText(text);
    }
    Text* NewText(const char* content, Vector2f size)
    {
        // Overwrites rect, so DrawnPositions reads the text made last.
        rect = Rect("text", root, size);
        auto* text = Add<Text>(rect);
        made.push_back(text);
        text->set_font(font);
        text->set_fontSize(16);
        text->set_text(ScriptString::NewUtf8(content));
        return text;
    }
    // Runs the pending rebuilds and then copies the positions out, so that a list taken earlier
    // can be compared with the renderer after a later rebuild.
    std::vector<Vector3f> DrawnPositions()
    {
        RunUpdate();
        std::vector<Vector3f> positions;
        ::CanvasRenderer* renderer = NativeRenderer(rect);
        for (int i = 0; i < renderer->GetVertexCount(); ++i)
            positions.push_back(renderer->GetVertices()[i].position);
        return positions;
    }
    ::Canvas* NativeCanvas() const
    {
        return static_cast<::Canvas*>(root->GetGameObjectPtr()->QueryComponentExact(ClassIDs::Canvas));
    }

    RectTransform* root = nullptr;
    RectTransform* rect = nullptr;
    ScriptFont* font = nullptr;
    std::vector<Text*> made;
};

TEST_F(TextGraphic, ABitmapFontOfTwiceTheTextSizeHalvesTheGeneratedVertices)
{
    Text* text = NewText("AB", Vector2f(200, 50));
    // The font's size over the text's size: 32 / 16 = 2.
    EXPECT_FLOAT_EQ(text->get_generatorPixelsPerUnit(), 2.0f);
    // The extents equal the rect's size, so the reference generator below lays out the same text
    // in the same space as the graphic. The settings are taken before best fit is turned on.
    const OrvaneEngine::TextLayoutSettings settings = text->GetGenerationSettings(OrvaneEngine::Vector2(200, 50));
    text->set_bestFit(true);
    // A bitmap font has one fixed size, so no font size is requested and the scale factor of 2
    // carries the difference. For the same reason the best fit limit stays 0 even with best fit
    // on.
    EXPECT_EQ(settings.fontSize, 0);
    EXPECT_EQ(text->GetGenerationSettings(OrvaneEngine::Vector2(200, 50)).bestFitMaxSize, 0);
    EXPECT_FLOAT_EQ(settings.scaleFactor, 2.0f);

    const std::vector<Vector3f> drawn = DrawnPositions();
    // A separate generator gives the vertices in its own pixels, which the graphic must have
    // divided by 2 to get units.
    auto* reference = OrvaneEngine::TextGenerator::New();
    reference->Generate(text->get_text(), settings);
    auto* generated = reference->get_vertices();
    ASSERT_EQ(static_cast<int>(drawn.size()), generated->get_Count());
    // Two letters of four vertices each make 8. Without this check, two empty lists would also
    // count as equal.
    ASSERT_GE(drawn.size(), 8u);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_FLOAT_EQ(drawn[i].x, (*generated)[int(i)].position.x / 2.0f) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, (*generated)[int(i)].position.y / 2.0f) << i;
    }
    reference->Dispose();
}

TEST_F(TextGraphic, MiddleRightAlignmentSnapsAtTheUpperRightCorner)
{
    // The fractional size puts the corners off whole pixels, at x = 100.5 / 2 = 50.25 and y = 20.3
    // / 2 = 10.15, so snapping has something to move.
    Text* text = NewText("AB", Vector2f(100.5f, 20.3f));
    text->set_alignment(TextAnchor::MiddleRight);
    NativeCanvas()->SetRenderMode(::Canvas::kScreenSpaceOverlay);
    // Taken before pixel perfect is turned on, as the unsnapped positions to compare with.
    const std::vector<Vector3f> loose = DrawnPositions();
    NativeCanvas()->SetPixelPerfect(true);
    // The text itself has not changed, so it is marked by hand to make sure the next update
    // generates its vertices again.
    text->MarkVerticesDirty();
    const std::vector<Vector3f> snapped = DrawnPositions();

    const OrvaneEngine::Vector2 upperRight(50.25f, 10.15f);
    const OrvaneEngine::Vector2 lowerRight(50.25f, -10.15f);
    const OrvaneEngine::Vector2 toUpper = text->SnapPointToPixel(upperRight);
    const OrvaneEngine::Vector2 toLower = text->SnapPointToPixel(lowerRight);
    const float upperShift = toUpper.y - upperRight.y;
    // The two right-hand corners must snap by different amounts, or the test could not tell which
    // of them was used.
    ASSERT_NE(upperShift, toLower.y - lowerRight.y);
    ASSERT_EQ(loose.size(), snapped.size());
    ASSERT_FALSE(loose.empty());
    for (size_t i = 0; i < loose.size(); ++i)
    {
        // Snapping moves the whole text by the one offset of that corner, so each vertex shifts
        // equally and the spacing of the letters is kept.
        EXPECT_NEAR(snapped[i].x - loose[i].x, toUpper.x - upperRight.x, 1e-4f) << i;
        EXPECT_NEAR(snapped[i].y - loose[i].y, upperShift, 1e-4f) << i;
    }
}

TEST_F(TextGraphic, WithoutAFontNothingIsGeneratedAndTheGeometryStays)
{
    Text* text = NewText("AB", Vector2f(200, 50));
    const size_t drawn = DrawnPositions().size();
    ASSERT_GT(drawn, 0u);
    text->set_font(nullptr);
    // The rebuild ends early without a font and leaves the renderer's earlier vertices in place,
    // so the count does not fall to 0.
    EXPECT_EQ(DrawnPositions().size(), drawn);

    // Filling is also called directly with a list from the shared pool, as the renderer's count
    // cannot show that nothing was added. The list has to go back to the pool afterwards.
    CanvasGraphic::VertexList* vertices = CanvasGraphic::VertexListPool()->Take();
    text->FillVertices(vertices);
    EXPECT_EQ(vertices->get_Count(), 0);
    CanvasGraphic::VertexListPool()->Return(vertices);
}

TEST_F(TextGraphic, SettersMarkOnlyWhatAChangeNeeds)
{
    Text* text = NewText("", Vector2f(200, 50));
    RunUpdate();
    // Registered after the first update, so the marks made while setting the text up are not
    // counted.
    text->RegisterLayoutDirtyHandler(OrvaneEngine::EventAction<>::New(&CountLayoutMark));
    const auto& queue = CanvasRebuildRegistry::Instance().GraphicQueue();

    // Null counts as empty. The text is already empty, so nothing changes and nothing is queued.
    text->set_text(nullptr);
    EXPECT_FALSE(queue.Contains(text));
    text->set_text(ScriptString::NewUtf8("A"));
    EXPECT_TRUE(queue.Contains(text));
    EXPECT_EQ(LayoutMarks(), 1);
    // Each update empties the queue, so that the next check sees the effect of the setters after
    // it.
    RunUpdate();
    text->set_text(ScriptString::NewUtf8("A"));
    EXPECT_FALSE(queue.Contains(text));
    // Clearing the text has to redraw it, but it does not mark the layout: the count stays at 1.
    text->set_text(ScriptString::NewUtf8(""));
    EXPECT_TRUE(queue.Contains(text));
    EXPECT_EQ(LayoutMarks(), 1);
    EXPECT_EQ(text->get_text()->Length(), 0);
    RunUpdate();

    // These are the values the text already has, 16 from NewText and the other two from its start,
    // so no setter may queue it.
    text->set_fontSize(16);
    text->set_lineGap(1.0f);
    text->set_alignment(TextAnchor::UpperLeft);
    EXPECT_FALSE(queue.Contains(text));
    text->set_lineGap(1.5f);
    EXPECT_TRUE(queue.Contains(text));
    // A new line gap changes the text's height, so it marks the layout as well as the vertices.
    EXPECT_EQ(LayoutMarks(), 2);
}

TEST_F(TextGraphic, PreferredWidthIsUnwrappedAndPreferredHeightWrapsAtTheRectWidth)
{
    // The rect is 20 wide and the unwrapped text 30. The desired width ignores the rect, while the
    // desired height has to wrap at it.
    Text* text = NewText("AB AB AB AB", Vector2f(20, 50));
    // 8 letters of 6 px and 3 spaces of 4, at 2 px a unit.
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 30.0f);
    const float narrow = text->get_desiredHeight();
    // At 400 the whole text fits on one line, so the height must fall.
    rect->SetSizeDelta(Vector2f(400, 50));
    const float wide = text->get_desiredHeight();
    EXPECT_GT(narrow, wide);
    EXPECT_GT(wide, 0.0f);
    EXPECT_FLOAT_EQ(text->get_smallestWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text->get_stretchHeight(), -1.0f);
    EXPECT_EQ(text->get_sizePriority(), 0);
}

TEST_F(TextGraphic, LayoutSizesAskedAgainFollowEveryChangeOfTheirInputs)
{
    // A size asked again with the same inputs is the one measured before;
    // a change of any input, through a setter or written directly, is
    // measured again.
    Text* text = NewText("AB AB AB AB", Vector2f(20, 50));
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 30.0f);
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 30.0f);
    text->set_text(ScriptString::NewUtf8("AB"));
    // Two letters of 6 pixels at 2 pixels a unit: 12 / 2 = 6.
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 6.0f);
    // The text size written into the settings: the font's 32 over 32 is
    // 1 generator pixel a unit.
    text->m_FontSettings.m_FontSize = 32;
    // The field was written past its setter, so no mark was made. The size has to be found stale
    // by comparing the inputs: 12 pixels at 1 a unit are 12.
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 12.0f);
    text->m_String = ScriptString::NewUtf8("ABAB");
    // Four letters of 6 pixels at 1 pixel a unit make 24.
    EXPECT_FLOAT_EQ(text->get_desiredWidth(), 24.0f);

    // At 1 pixel a unit "AB AB" is 28 wide.
    text->set_text(ScriptString::NewUtf8("AB AB"));
    rect->SetSizeDelta(Vector2f(40, 50));
    const float oneLine = text->get_desiredHeight();
    // 13 holds one "AB" of 12 but not the full 28, so the text breaks into two lines; at 40 it
    // stayed on one.
    rect->SetSizeDelta(Vector2f(13, 50));
    const float twoLines = text->get_desiredHeight();
    EXPECT_GT(twoLines, oneLine);
    // The scale acts on the distance between lines, so it is tried while the rect is still narrow
    // enough for two.
    text->m_FontSettings.m_LineSpacingScale = 2.0f;
    EXPECT_GT(text->get_desiredHeight(), twoLines);
}

TEST_F(TextGraphic, LayoutQueriesReadTheTextAsASizeSourceBesideALayoutElement)
{
    Text* text = NewText("AB AB AB AB", Vector2f(400, 50));
    OrvaneEngine::RectTransform* scriptRect = Script<OrvaneEngine::RectTransform>(rect);
    EXPECT_FLOAT_EQ(LayoutSizeQuery::DesiredWidth(scriptRect), 30.0f);
    EXPECT_FLOAT_EQ(LayoutSizeQuery::DesiredHeight(scriptRect), text->get_desiredHeight());
    EXPECT_FLOAT_EQ(LayoutSizeQuery::StretchWidth(scriptRect), 0.0f) << "the text's -1 counts as unset";

    // The element's minimum at priority 1 wins, and lifts the preferred
    // width above the text's.
    auto* element = Add<LayoutElement>(rect);
    element->set_smallestWidth(20);
    EXPECT_FLOAT_EQ(LayoutSizeQuery::SmallestWidth(scriptRect), 20.0f);
    // The query gives the larger of the minimum and the desired width. A minimum of 20 leaves the
    // text's 30 alone, while 50 lifts it to 50.
    EXPECT_FLOAT_EQ(LayoutSizeQuery::DesiredWidth(scriptRect), 30.0f);
    element->set_smallestWidth(50);
    EXPECT_FLOAT_EQ(LayoutSizeQuery::DesiredWidth(scriptRect), 50.0f);
    // A disabled text counts nothing.
    element->set_smallestWidth(-1);
    text->set_enabled(false);
    // The element's minimum is back at -1, which counts as unset, and the text is disabled, so no
    // source is left and the answer is 0.
    EXPECT_FLOAT_EQ(LayoutSizeQuery::DesiredWidth(scriptRect), 0.0f);
}

TEST_F(TextGraphic, AlignmentPivotsFollowTheGridAndAnUnknownOneIsTheOrigin)
{
    // The anchors 0 to 8 run row by row from the upper left. The column, anchor % 3, gives x as 0,
    // 0.5 or 1, and the row, anchor / 3, gives y as 1, 0.5 or 0. Anchor 5 is column 2 in row 1, so
    // (1, 0.5). The values 9 and -1 lie off the grid and give (0, 0).
    const struct {
        int anchor;
        float x, y;
    } cases[] = {{0, 0, 1}, {2, 1, 1}, {4, 0.5f, 0.5f}, {5, 1, 0.5f}, {7, 0.5f, 0}, {8, 1, 0}, {9, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        const OrvaneEngine::Vector2 pivot = Text::AlignmentPivot(static_cast<TextAnchor>(c.anchor));
        EXPECT_FLOAT_EQ(pivot.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(pivot.y, c.y) << c.anchor;
    }
}

}  // namespace TextTests
