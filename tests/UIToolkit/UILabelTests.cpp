// orvane-test: game-scripts
// The label: processing once per change, the overflow methods, effect
// copies, premultiplied colours, packed fonts, caret keys, dynamic-font
// texture rebuilds, and labels whose font, atlas or material is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/GUI/CharacterInfo.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkFilledQuads.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"
#include "text/FontTestSupport.h"

namespace UILabelTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Color;
using OE::Color32;
using OE::Vector2;
using OE::Vector3;
using Pelk::UIFont;
using Pelk::UILabel;
using PelkFilledQuads::Filled;

// Null gets a text of its own, so a comparison can tell a null string from an empty one.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }
ScriptString* Text(const char* s) { return ScriptString::NewUtf8(s); }

// The handler is a plain function with nowhere else to keep its count. A test that reads the
// counter zeroes it first.
int s_AfterFillCalls = 0;
void CountAfterFill(Pelk::PelkWidget*, int32_t, Pelk::BufferList<Vector3>*, Pelk::BufferList<Vector2>*,
                    Pelk::BufferList<Color32>*)
{
    ++s_AfterFillCalls;
}

class LabelScene : public PelkTestScene::DeviceScene {
protected:
    void TearDown() override
    {
        // The base takes its scene down first, so whatever runs during that can still find the
        // manager in the slot, which is emptied afterwards.
        DeviceScene::TearDown();
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }
    UIFont* TestFont(const char* shaderName = PelkTestFont::kShaderName)
    {
        return PelkTestFont::MaterialFont(Root("Font"), shaderName);
    }
    // A label of the size over the font, its pivot top-left.
    UILabel* NewLabel(UIFont* font, const char* text, int32_t w = 200, int32_t h = 100, OE::GameObject* parent = nullptr)
    {
        // Without a parent the label is a root object and has no panel above it. The overflow
        // method is left as the label starts out, which is ShrinkContent; tests that need another
        // set it themselves.
        OE::GameObject* go = parent == nullptr ? Root("Label") : NewObject("Label", parent);
        auto* label = Add<UILabel>(go);
        label->SetPivotRaw(Pelk::PivotPoint::TopLeft);
        label->SetSize(w, h);
        label->set_bitmapFont(font);
        label->set_text(Text(text));
        return label;
    }
};

TEST_F(LabelScene, TheSameTextTwiceProcessesOnce)
{
    UILabel* label = NewLabel(TestFont(), "AB CD");
    // Reading the layout text is what runs the pending layout, which is why needsLayout is already
    // false on the next line.
    EXPECT_EQ(Utf8(label->get_layoutText()), "AB CD");
    EXPECT_FALSE(label->needsLayout);
    // Cleared by hand, so that a true found later could come from nothing but the second set_text.
    label->changed = false;
    label->set_text(Text("AB CD"));
    EXPECT_FALSE(label->needsLayout);
    EXPECT_FALSE(label->changed);

    // Null on an empty text changes nothing either.
    label->set_text(Text(""));
    label->get_layoutText();
    label->changed = false;
    // Null is treated as equal to the empty text, and the stored text stays an empty string
    // instead of turning null.
    label->set_text(nullptr);
    EXPECT_FALSE(label->changed);
    EXPECT_EQ(Utf8(label->text), "");
}

TEST_F(LabelScene, ShrinkContentOfTextThatNeverFitsEndsAtTheSmallestSizeWithItsWrap)
{
    // One pixel of height holds no line at any size.
    UILabel* label = NewLabel(TestFont(), "WWWW WWWW WWWW", 40, 1);
    ScriptString* wrapped = label->get_layoutText();
    // shrinkScale is the size reached divided by the full size. The font is 16 pixels and the
    // tries go down in steps of 2, so the smallest size, 2, gives 2 / 16 = 0.125.
    EXPECT_FLOAT_EQ(label->shrinkScale, 2.0f / 16.0f);
    ASSERT_NE(wrapped, nullptr);
    // What the last try wrapped at 2 pixels is kept.
    Pelk::PelkText::fontScale = 1.0f;
    // PelkText keeps its settings in statics, so the label's own are loaded before the text is
    // wrapped a second time for comparison.
    label->ApplyToPrinter();
    ScriptString* again = nullptr;
    Pelk::PelkText::WrapToRegion(label->text, again);
    // Drops the static reference to this test's font, which would otherwise stay set after the
    // scene is gone.
    Pelk::PelkText::bitmapFont = nullptr;
    EXPECT_EQ(Utf8(wrapped), Utf8(again));
}

TEST_F(LabelScene, AHugeSizeFromOldDataShrinksThroughABoundedNumberOfTries)
{
    UILabel* label = NewLabel(TestFont(), "WWWW WWWW WWWW", 40, 1);
    label->GetTransformCached()->set_localScale(Vector3(1.0e9f, 1.0e9f, 1.0f));
    // The scale was changed after the label was set up, so the layout is asked for explicitly. The
    // first try is at the full size, which leaves 127 steps of 2 and so the 254 in the expected
    // value.
    label->Relayout(true, true);
    // 128 sizes down from 10^9 in steps of 2, then the last wrap stays.
    EXPECT_FLOAT_EQ(label->shrinkScale, (1.0e9f - 254.0f) / 1.0e9f);
    EXPECT_NE(label->layoutText, nullptr);
}

TEST_F(LabelScene, GrowBothSizesAreEvenAndAtLeastTheMinimum)
{
    // The test font's advances at 16 pixels are 8 for A and B, 6 for a space and 4 for i, and they
    // scale with fontSize / 16. "AB" at 16 is 8 + 8 = 16 wide, and "i" at 2 is 4 × 2 / 16 = 0.5.
    // The height is one line of the font size.
    const struct {
        const char* text;
        int32_t fontSize;
        int32_t width, height;
    } rows[] = {
        {"A i", 24, 28, 24},  // (8 + 6 + 4) × 1.5 = 27 made even
        {"AB", 16, 16, 16},
        {"i", 2, 2, 2},   // 0.5 rounds to 0: the widget minimum
        {"", 16, 6, 16},  // an empty text measures as one space
    };
    UIFont* font = TestFont();
    for (const auto& row : rows)
    {
        UILabel* label = NewLabel(font, row.text, 10, 10);
        label->fontSize = row.fontSize;
        label->set_overflowMethod(UILabel::Overflow::GrowBoth);
        // Called for its effect, since the layout it runs is what writes the new width and height.
        // The starting 10 x 10 must not survive in any row.
        label->get_layoutText();
        EXPECT_EQ(label->width, row.width) << row.text;
        EXPECT_EQ(label->height, row.height) << row.text;
        EXPECT_EQ(label->width % 2, 0);
        EXPECT_EQ(label->height % 2, 0);
    }
}

TEST_F(LabelScene, GrowHeightAnchoredTopAndBottomBecomesShrinkContentAtTheNextAnchorUpdate)
{
    OE::GameObject* frame = Root("Frame");
    UILabel* label = NewLabel(TestFont(), "AB", 100, 20, frame);
    label->set_overflowMethod(UILabel::Overflow::GrowHeight);
    label->topSide->target = frame->get_transform();
    // With just the top anchored, the height is still free to grow and the method stays.
    EXPECT_EQ(label->overflowMethod, UILabel::Overflow::GrowHeight);
    label->bottomSide->target = frame->get_transform();
    // Anchors on both edges now decide the height, so growing it would work against them. The
    // switch happens in this call, which the test makes itself instead of running a frame.
    Pelk::PelkRect::CallApplyAnchors(label);
    EXPECT_EQ(label->overflowMethod, UILabel::Overflow::ShrinkContent);
}

TEST_F(LabelScene, OutlineEightDrawsNineCopiesWithTheTextLast)
{
    UIFont* font = TestFont();
    UILabel* plain = NewLabel(font, "AB");
    // The plain label is the reference: the outlined one must end with these same two quads in the
    // same places.
    const Filled text = Filled::Of(plain);
    ASSERT_EQ(text.Quads(), 2);

    UILabel* outlined = NewLabel(font, "AB");
    outlined->set_effect(UILabel::Effect::OutlineEight);
    outlined->set_effectColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    const Filled all = Filled::Of(outlined);
    // Nine copies of two glyphs make 18 quads. Quads 0 to 15 are the eight outline copies, and 16
    // and 17 are the text, which comes last so that it is drawn over them.
    ASSERT_EQ(all.Quads(), 18);
    const Color32 red(255, 0, 0, 255);
    // A quad has four vertices, so q * 4 is the first vertex of quad q.
    for (int q = 0; q < 16; ++q)
        EXPECT_EQ((*all.colors)[q * 4].r, red.r) << q;
    for (int q = 0; q < 2; ++q)
    {
        EXPECT_TRUE(PelkFilledQuads::SameRect(all.QuadRect(16 + q), text.QuadRect(q))) << q;
        // Green tells text from outline: both have 255 in red, but the white text has 255 in green
        // where the outline has 0.
        EXPECT_EQ((*all.colors)[(16 + q) * 4].g, 255) << q;
    }
    // The first copy is the drop shadow's place: right and down.
    EXPECT_FLOAT_EQ(all.QuadRect(0).x, text.QuadRect(0).x + 1.0f);
    EXPECT_FLOAT_EQ(all.QuadRect(0).y, text.QuadRect(0).y - 1.0f);
}

TEST_F(LabelScene, APremultiplyingShaderAtHalfAlphaHalvesTheColour)
{
    UILabel* label = NewLabel(TestFont(PelkShaderNames::kPremultiplied), "A");
    label->set_color(Color(1.0f, 0.5f, 1.0f, 0.5f));
    // No frame runs in this test, so the alpha that the fill uses is set by hand.
    label->effectiveAlpha = 0.5f;
    const Filled f = Filled::Of(label);
    ASSERT_EQ(f.Quads(), 1);
    // Each colour channel is multiplied by the alpha of 0.5 while the alpha itself stays: (1, 0.5,
    // 1) becomes (0.5, 0.25, 0.5). The expected value goes through the same Color32 conversion as
    // a colour would, so that 127.5 rounds alike on both sides.
    const Color32 want = Color32::op_Implicit(Color(0.5f, 0.25f, 0.5f, 0.5f));
    const Color32 got = (*f.colors)[0];
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

TEST_F(LabelScene, APackedFontLabelGetsNoEffectsAndNoAfterFill)
{
    UILabel* label = NewLabel(TestFont("Pelk/Packed Text"), "AB");
    label->set_effect(UILabel::Effect::OutlineFour);
    label->afterFill = Pelk::PelkWidget::PostFillHandler::New(&CountAfterFill);
    s_AfterFillCalls = 0;
    // The outline is set but ignored, so the two glyphs give two quads and not ten.
    EXPECT_EQ(Filled::Of(label).Quads(), 2);
    EXPECT_EQ(s_AfterFillCalls, 0);

    // The same over an ordinary shader: five copies, one call.
    UILabel* other = NewLabel(TestFont(), "AB");
    other->set_effect(UILabel::Effect::OutlineFour);
    other->afterFill = Pelk::PelkWidget::PostFillHandler::New(&CountAfterFill);
    // The text and its four outline copies make 5 × 2 = 10 quads. The counter isn't zeroed in
    // between, so the single call below also depends on the packed label having made none.
    EXPECT_EQ(Filled::Of(other).Quads(), 10);
    EXPECT_EQ(s_AfterFillCalls, 1);
}

TEST_F(LabelScene, CaretKeysFallBackToTheTextEnds)
{
    UILabel* label = NewLabel(TestFont(), "AB\nCD");
    // Caret indices run over the string with its line break: A is 0, B 1, the break 2, C 3, D 4,
    // and 5 is the end of the text. A key the label doesn't handle returns the index it was given.
    const struct {
        int32_t from, key, to;
    } rows[] = {
        {1, UILabel::kKeyUp, 0},    // up on the first line
        {4, UILabel::kKeyEnd, 5},   // end on the last line
        {1, UILabel::kKeyHome, 0},
        {4, UILabel::kKeyDown, 5},  // down on the last line
        {3, 65, 3},                 // another key
    };
    for (const auto& row : rows)
        EXPECT_EQ(label->MoveCaret(row.from, row.key), row.to) << row.from << " key " << row.key;
}

TEST_F(LabelScene, HitTestsAndTheCaretOverlayAreInTheLabelsSpace)
{
    // Top-left pivot: the text starts at the widget's origin, y downwards.
    UILabel* label = NewLabel(TestFont(), "AB");
    // A covers x from 0 to 8 and B from 8 to 16. A precise hit looks for the box that holds the
    // point and falls back to 0, so a miss looks the same as a hit on the first character. The
    // other mode picks the closest of the stops at 0, 8 and 16: x = 15 is nearest to 16, which is
    // index 2.
    const struct {
        float x, y;
        bool precise;
        int32_t index;
    } rows[] = {
        {3.0f, -6.0f, true, 0},    // inside A's box
        {11.0f, -6.0f, true, 1},   // inside B's box
        {500.0f, -6.0f, true, 0},  // outside every box
        {15.0f, -6.0f, false, 2},  // nearest caret stop: after B
    };
    for (const auto& row : rows)
        EXPECT_EQ(label->GetCharacterAtPosition(Vector2(row.x, row.y), row.precise), row.index) << row.x;
    // hitVerts is a static buffer shared by all labels, so a query has to leave it empty for the
    // next one.
    EXPECT_EQ(UILabel::hitVerts->size, 0);

    Pelk::WidgetGeometry* caret = Pelk::WidgetGeometry::New();
    Pelk::WidgetGeometry* highlight = Pelk::WidgetGeometry::New();
    // The overlay's alpha is the given colour's alpha times this value: 1 × 0.5, as the caret's
    // colour shows below.
    label->effectiveAlpha = 0.5f;
    label->BuildCaretOverlay(0, 2, caret, highlight, Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_GT(caret->positions->size, 0);
    ASSERT_GT(highlight->positions->size, 0);
    EXPECT_EQ(caret->texCoords->size, caret->positions->size);
    // Every vertex needs a texture coordinate even though the caret is a plain shape; the first
    // one points at the middle of the texture.
    EXPECT_EQ((*caret->texCoords)[0], Vector2(0.5f, 0.5f));
    EXPECT_EQ((*caret->colors)[0].r, 255);
    EXPECT_EQ((*caret->colors)[0].a, Color32::op_Implicit(Color(0, 0, 0, 0.5f)).a);
    EXPECT_EQ((*highlight->colors)[0].b, 255);
    // A caret alone clears the highlight.
    label->BuildCaretOverlay(1, 1, caret, highlight, Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_GT(caret->positions->size, 0);
    // Equal start and end mean there is no selection. The geometry still held the quads of the
    // call before, so an empty buffer shows that they were cleared and not merely left without
    // additions.
    EXPECT_EQ(highlight->positions->size, 0);
}

TEST_F(LabelScene, ProgressAndSelectionTargetsShowTheNotifyingControl)
{
    UILabel* label = NewLabel(TestFont(), "x");
    // With no control notifying, current is null and the text must stay as it was.
    label->ShowNotifyingProgress();
    EXPECT_EQ(Utf8(label->text), "x");
    auto* bar = Add<Pelk::PelkProgressBar>(Root("Bar"));
    // One value serves both formats: 0.375 shows as 0.38 with two decimals, and as 37.5 rounded up
    // to 38%.
    bar->set_value(0.375f);
    Pelk::PelkProgressBar::current = bar;
    label->ShowNotifyingProgress();
    EXPECT_EQ(Utf8(label->text), "0.38");
    label->ShowNotifyingPercent();
    EXPECT_EQ(Utf8(label->text), "38%");
    // current is static, so it is put back to null before the bar goes away with the scene.
    Pelk::PelkProgressBar::current = nullptr;

    // A localised list shows its value through the table (a key the table
    // lacks reads as itself).
    const std::string table = "KEY,English\nLEVEL,Level\n";
    // LoadCSV takes a script byte array, so the table is copied into one of exactly its length,
    // with no terminating zero.
    auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(table.size()));
    std::copy(table.begin(), table.end(), bytes->Elements());
    ASSERT_TRUE(Pelk::Localization::LoadCSV(bytes, false));
    auto* list = Add<Pelk::UIPopupList>(Root("List"));
    list->set_value(Text("Easy"));
    list->isLocalized = true;
    Pelk::UIPopupList::current = list;
    label->ShowNotifyingSelection();
    EXPECT_EQ(Utf8(label->text), "Easy");
    Pelk::UIPopupList::current = nullptr;
}

TEST_F(LabelScene, WordsAndLinksAroundAnIndex)
{
    // Indices count the raw text, markup included: "go" is at 0 and 1, the link's opening bracket
    // at 3, and "box" at 12 to 14. Index 13 is therefore inside the link's words and 3 on its tag,
    // and both give "pit", while 1 lies before the link. The text is 25 characters long, so 100 is
    // past its end and gives null, as -1 does.
    UILabel* label = NewLabel(TestFont(), "go [url=pit]box[/url] now");
    EXPECT_EQ(Utf8(label->WordAround(0)), "go");
    EXPECT_EQ(label->WordAround(-1), nullptr);
    EXPECT_EQ(label->WordAround(100), nullptr);
    EXPECT_EQ(Utf8(label->LinkAround(13)), "pit");
    EXPECT_EQ(Utf8(label->LinkAround(3)), "pit");
    EXPECT_EQ(label->LinkAround(1), nullptr);
}

TEST_F(LabelScene, PixelSnappingSizesToTheTextButNeverBelowTheWidget)
{
    // "AB" measures 16 x 16. ShrinkContent takes the larger of widget and text on both axes, so 4
    // becomes 16 while 40 x 30 stays. GrowHeight keeps its width of 40 and raises the height from
    // 4 to 16. GrowBoth takes the text's size even where that is smaller.
    const struct {
        UILabel::Overflow overflow;
        int32_t width, height;
        int32_t snappedWidth, snappedHeight;
    } rows[] = {
        {UILabel::Overflow::ShrinkContent, 4, 4, 16, 16},      // grows to the text
        {UILabel::Overflow::ShrinkContent, 40, 30, 40, 30},    // keeps a larger size
        {UILabel::Overflow::GrowHeight, 40, 4, 40, 16},
        {UILabel::Overflow::GrowBoth, 40, 30, 16, 16},         // fits the text exactly
    };
    UIFont* font = TestFont();
    for (const auto& row : rows)
    {
        UILabel* label = NewLabel(font, "AB", row.width, row.height);
        label->set_overflowMethod(row.overflow);
        // Both coordinates end in a half, one above an even number and one below: 2.5 goes down to
        // 2 and 3.5 goes up to 4.
        label->GetTransformCached()->set_localPosition(Vector3(2.5f, 3.5f, 0.0f));
        Pelk::PelkWidget::CallSnapToPixels(label);
        EXPECT_EQ(label->width, row.snappedWidth) << static_cast<int>(row.overflow);
        EXPECT_EQ(label->height, row.snappedHeight) << static_cast<int>(row.overflow);
        // Snapping must leave the label with the overflow method it had, whatever it does to
        // measure the text.
        EXPECT_EQ(label->overflowMethod, row.overflow);
        // Halves round to even.
        EXPECT_EQ(label->GetTransformCached()->get_localPosition().x, 2.0f);
        EXPECT_EQ(label->GetTransformCached()->get_localPosition().y, 4.0f);
    }
}

// ---- Missing or destroyed fonts, atlases and materials ----

class LabelWithoutDrawing : public LabelScene {};

TEST_F(LabelWithoutDrawing, NothingIsDrawnAndOneErrorIsLogged)
{
    // Each row breaks one thing the label needs for drawing. The lambdas capture nothing, so they
    // convert to the plain function pointer.
    const struct {
        const char* name;
        void (*spoil)(UILabel*);
    } rows[] = {
        {"destroyed font", [](UILabel* l) { OE::Object::DestroyImmediate(l->bitmapFont); }},
        {"destroyed atlas", [](UILabel* l) { OE::Object::DestroyImmediate(l->bitmapFont->ChainEnd()->atlas); }},
        {"destroyed material",
         [](UILabel* l) {
             // The label first gets a material of its own, so the one destroyed here isn't the
             // font's.
             l->set_material(PelkTestScene::Scene::NewMaterial("Own"));
             OE::Object::DestroyImmediate(l->material);
         }},
        {"font without material", [](UILabel* l) { l->bitmapFont->set_material(nullptr); }},
    };
    for (const auto& row : rows)
    {
        // The font over an atlas serves the destroy rows. The last row clears the font's own
        // material, so it takes the font that carries its material directly.
        UIFont* font = PelkTestFont::AtlasFont(Root("Font"), Root("Atlas"));
        if (std::string(row.name) == "font without material")
            font = TestFont();
        UILabel* label = NewLabel(font, "AB");
        // Shows that the label did draw before it was spoiled; without this, the zero quads below
        // could have another cause.
        ASSERT_EQ(Filled::Of(label).Quads(), 2) << row.name;
        row.spoil(label);
        // Capturing starts after the spoiling, so messages from the destruction itself stay out of
        // the count.
        ConsoleCapture console;
        label->set_text(Text("ABC"));
        EXPECT_EQ(Filled::Of(label).Quads(), 0) << row.name;
        // The second fill and the caret and hit queries after it meet the same missing part again.
        // Together with the first fill they may log one error, not one each.
        EXPECT_EQ(Filled::Of(label).Quads(), 0) << row.name;
        label->MoveCaret(0, UILabel::kKeyEnd);
        label->GetCharacterAtPosition(Vector2(1.0f, -1.0f), true);
        EXPECT_EQ(ConsoleCapture::Count(UILabel::kNothingToDrawWith), 1u) << row.name << console.Text();
    }
}

// ---- Dynamic fonts ----

FontFixtureFolder s_Fonts({{"DejaVuSans.ttf", "DejaVuSans.ttf"}});

class DynamicLabels : public LabelScene {
protected:
    void TearDown() override
    {
        // The scene goes first, so the labels are gone before the fonts they use are freed.
        LabelScene::TearDown();
        GetGraphicsCaps().glyphTexturesInMainMemory = false;
        for (::Font* font : made)
            DestroyObjectAndFree(font);
    }
    OE::Font* DynamicFont()
    {
        // The flag has to be on before the font and its texture are made; TearDown turns it off
        // again.
        GetGraphicsCaps().glyphTexturesInMainMemory = true;
        ::Font* font = MakeDejaVuSans16();
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(
            R"(Shader "Glyphs" { Properties { _MainTex ("t", 2D) = "white" {} } SubShader { Pass { } } })");
        ::Material* material = ::Material::NewFromShader(shader, 0);
        // The material reads the font's own texture, so the label's quads and the glyphs refer to
        // the same picture.
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), font->GetTexture());
        font->SetMaterial(material);
        // Recorded so that TearDown frees the runtime font; the script object returned below
        // stands for that same font.
        made.push_back(font);
        return Script<OE::Font>(font);
    }
    UILabel* NewDynamicLabel(OE::Font* font, const char* text, OE::GameObject* parent)
    {
        auto* label = Add<UILabel>(NewObject("Label", parent));
        label->SetSize(200, 40);
        label->set_vectorFont(font);
        label->set_text(Text(text));
        return label;
    }
    // The runtime fonts this fixture must free. A test that destroys one itself has to take it out
    // of the list first.
    std::vector<::Font*> made;
};

TEST_F(DynamicLabels, ATextureRebuildMakesEveryDynamicFontLabelAskAgainAndRebuild)
{
    OE::Font* font = DynamicFont();
    OE::GameObject* panelObject = Root("Panel");
    Add<Pelk::UIPanel>(panelObject);
    UILabel* first = NewDynamicLabel(font, "LAP", panelObject);
    UILabel* second = NewDynamicLabel(font, "Qz", panelObject);
    // The labels get their panel and draw call while frames run, and the checks below need both.
    Frame();
    Frame();
    // fontUsers counts the labels on each dynamic font, and both labels here share one.
    EXPECT_EQ(UILabel::fontUsers[font], 2);
    ASSERT_NE(first->panel, nullptr);
    ASSERT_NE(second->drawCall, nullptr);

    // The draw call is kept in a local because the rebuild takes the label out of it, after which
    // the label's own pointer may no longer lead there. Its dirty flag is then cleared by hand, so
    // that the rebuild must be what sets it again.
    Pelk::UIDrawCall* batch = second->drawCall;
    batch->geometryDirty = false;
    // Raises the font's rebuild callback directly, with no need to overfill the glyph texture.
    OE::Font::InvokeTextureRebuilt_Internal(font);
    // Both were taken out of their draw call, which rebuilds, and put back
    // in their panel.
    EXPECT_TRUE(batch->geometryDirty);
    EXPECT_NE(first->panel, nullptr);
    EXPECT_NE(second->panel, nullptr);
    OE::CharacterInfo info;
    // Asks for z at the second label's own layout size and style, since a glyph belongs to one
    // size and style of the font.
    EXPECT_TRUE(font->GetCharacterInfo(u'z', &info, second->layoutFontSize, second->fontStyle));

    // The last label to let go of the font removes its callback.
    first->set_vectorFont(nullptr);
    EXPECT_EQ(UILabel::fontUsers[font], 1);
    second->set_vectorFont(nullptr);
    // The entry must be gone, not left at zero. count is used because the index operator would
    // insert an entry for the font while looking for it.
    EXPECT_EQ(UILabel::fontUsers.count(font), 0u);
}

TEST_F(DynamicLabels, ALabelWhoseDynamicFontIsDestroyedDrawsNothingAndLogsOnce)
{
    OE::GameObject* panelObject = Root("Panel");
    UILabel* label = NewDynamicLabel(DynamicFont(), "LAP", panelObject);
    // A first fill with the font alive, so the label has used the font before losing it.
    ASSERT_EQ(Filled::Of(label).Quads(), 3);
    ::Font* font = made.back();
    // Taken off the list before it is freed, or TearDown would free it a second time.
    made.pop_back();
    DestroyObjectAndFree(font);
    ConsoleCapture console;
    label->set_text(Text("LAP 2"));
    EXPECT_EQ(Filled::Of(label).Quads(), 0);
    EXPECT_EQ(Filled::Of(label).Quads(), 0);
    // With no font to lay the text out, the caret stays at the index it was given; with one, End
    // would lead to 5, the end of "LAP 2".
    EXPECT_EQ(label->MoveCaret(1, UILabel::kKeyEnd), 1);
    EXPECT_EQ(ConsoleCapture::Count(UILabel::kNothingToDrawWith), 1u) << console.Text();
}

TEST_F(DynamicLabels, ADynamicFontLabelPrintsItsGlyphs)
{
    OE::GameObject* panelObject = Root("Panel");
    UILabel* label = NewDynamicLabel(DynamicFont(), "LAP 1/3", panelObject);
    // "LAP 1/3" has seven characters, but the space draws no quad, which leaves six. A drop shadow
    // adds one copy of them, so the next fill has 12.
    EXPECT_EQ(Filled::Of(label).Quads(), 6);
    label->set_effect(UILabel::Effect::DropShadow);
    EXPECT_EQ(Filled::Of(label).Quads(), 12);
}

}  // namespace UILabelTests
