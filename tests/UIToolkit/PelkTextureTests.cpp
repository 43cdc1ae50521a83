// orvane-test: game-scripts
// The texture widget: odd-size padding and mirroring of its drawing
// rectangle, the locked aspect ratio, pixel-perfect sizes, texture and
// shader swaps in place or through a rebuild, the premultiplied cache, and
// filling sourceRect with borders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkTexture.h"
#include "UIToolkit/PelkFilledQuads.h"
#include "UIToolkit/PelkShaderSetSupport.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTextureTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Rect;
using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using Pelk::MirrorMode;
using Pelk::PelkTexture;
using Pelk::SpriteType;
using Pelk::UIPanel;

using PelkFilledQuads::Filled;

// Gives each test a scene with the toolkit's shaders loaded, and helpers that build a widget or a
// panel. The default shader is kept so that tests can compare it with the one a widget finds for
// itself.
class TextureWidget : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // The shaders must be loaded before a test runs, because tests and widgets look them up by
        // name.
        const PelkShaderSetSupport::LoadedShaders shaders = PelkShaderSetSupport::LoadPelkShaders();
        pelkShader = Script<OE::Shader>(shaders.defaultShader);
    }
    void TearDown() override
    {
        DeviceScene::TearDown();
        // The slot outlives the fixture, so it is emptied once the scene is gone, leaving no
        // mapper behind for the next test.
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }
    // A widget of the texture's size (or the given one) on its own object.
    PelkTexture* NewWidget(int32_t tw, int32_t th, int32_t w = 0, int32_t h = 0, OE::GameObject* parent = nullptr)
    {
        // Without a parent the widget gets an object of its own at the root, outside any panel.
        // The object's name matters: the test of broken values counts it in the logged text.
        OE::GameObject* go = parent == nullptr ? Root("Texture") : NewObject("Texture", parent);
        auto* widget = Add<PelkTexture>(go);
        // The field is assigned directly, so building a widget does not go through set_mainTexture
        // and its draw call handling.
        widget->texture = OE::Texture2D::New(tw, th);
        // Zero stands for the texture's own size, so this helper cannot make a widget of zero
        // width or height from a texture that has a size.
        widget->SetSize(w == 0 ? tw : w, h == 0 ? th : h);
        return widget;
    }
    UIPanel* NewPanel() { return Add<UIPanel>(Root("Panel")); }

    OE::Shader* pelkShader = nullptr;
};

// (x0, y0, x1, y1) of a texture rectangle.
Vector4 Edges(Rect r) { return {r.get_x(), r.get_y(), r.get_right(), r.get_bottom()}; }

// Counts the post-fill calls and keeps the last offset.
struct FillRecord {
    // The handler is a plain function without an instance, so what it records is static. The count
    // carries over between uses, and a test must set it to zero first.
    static inline int calls = 0;
    // -1 marks that no call has come yet, since a real offset can be 0.
    static inline int32_t offset = -1;
    static void Record(Pelk::PelkWidget*, int32_t at, Pelk::BufferList<Vector3>*, Pelk::BufferList<Vector2>*,
                       Pelk::BufferList<OE::Color32>*)
    {
        ++calls;
        offset = at;
    }
};


TEST_F(TextureWidget, OddTextureSizesLoseOneUnitOnTheRightAndTopOrWhereMirrored)
{
    // Centre pivot: the 101 x 51 rectangle runs from (-50.5, -25.5) to
    // (50.5, 25.5).
    const struct {
        SpriteType type;
        MirrorMode mirror;
        // Expected edges as left, bottom, right, top. Unmirrored, the spare unit comes off the
        // right and top; mirroring an axis moves the gap to the opposite side, so MirrorX runs
        // from -49.5 to 50.5.
        Vector4 rect;
    } cases[] = {
        {SpriteType::Whole, MirrorMode::NoMirror, {-50.5f, -25.5f, 49.5f, 24.5f}},
        {SpriteType::Whole, MirrorMode::MirrorX, {-49.5f, -25.5f, 50.5f, 24.5f}},
        {SpriteType::Whole, MirrorMode::MirrorBoth, {-49.5f, -24.5f, 50.5f, 25.5f}},
        {SpriteType::Partial, MirrorMode::MirrorY, {-50.5f, -24.5f, 49.5f, 25.5f}},
        // Sliced and tiled drawings are not scaled from the texture: no padding.
        {SpriteType::NineSlice, MirrorMode::NoMirror, {-50.5f, -25.5f, 50.5f, 25.5f}},
        {SpriteType::Repeat, MirrorMode::MirrorX, {-50.5f, -25.5f, 50.5f, 25.5f}},
    };
    for (const auto& c : cases)
    {
        PelkTexture* widget = NewWidget(101, 51);
        widget->spriteType = c.type;
        widget->mirror = c.mirror;
        EXPECT_TRUE(PelkFilledQuads::SameRect(widget->GetDrawingRect(), c.rect))
            << "type " << static_cast<int>(c.type) << ", mirror " << static_cast<int>(c.mirror);
    }
    // Drawn at twice the size, the padding is two units.
    PelkTexture* wide = NewWidget(101, 51, 202, 102);
    // The full rectangle runs from -101 to 101 and from -51 to 51. One texel covers two units
    // here, so the right and top edges end at 99 and 49.
    EXPECT_TRUE(PelkFilledQuads::SameRect(wide->GetDrawingRect(), {-101, -51, 99, 49}));
}

TEST_F(TextureWidget, BordersNarrowTheDrawRegionUnlessTheAspectIsLocked)
{
    PelkTexture* widget = NewWidget(100, 100);
    // Borders are ordered left, bottom, right, top, so here they take 10 + 20 = 30 units of the
    // width and nothing of the height.
    widget->border = Vector4(10, 0, 20, 0);
    widget->drawRegion = Vector4(0.5f, 0, 1, 1);
    // Lerp(-50, 50 - 30, 0.5) on the left.
    EXPECT_TRUE(PelkFilledQuads::SameRect(widget->GetDrawingRect(), {-15, -50, 50, 50}));
    // Set through the field, so the setter's other effects stay out and the draw region keeps its
    // 0.5.
    widget->lockAspect = true;
    // The border no longer counts: Lerp(-50, 50, 0.5) puts the left edge at 0.
    EXPECT_TRUE(PelkFilledQuads::SameRect(widget->GetDrawingRect(), {0, -50, 50, 50}));
}

TEST_F(TextureWidget, ALockedAspectNarrowsTheDrawRegionToTheTexturesRatio)
{
    const struct {
        int32_t tw, th, w, h;
        // The expected region, as fractions of the widget. A 2:1 texture in a 100 x 100 widget
        // needs a height of only 50, so it is centred from 0.25 to 0.75.
        Vector4 region;
    } cases[] = {
        {200, 100, 100, 100, {0, 0.25f, 1, 0.75f}},
        {100, 200, 100, 100, {0.25f, 0, 0.75f, 1}},
        {100, 100, 100, 100, {0, 0, 1, 1}},
        // Odd sizes count as the next even one: 99 x 50 is 2:1.
        {99, 50, 100, 100, {0, 0.25f, 1, 0.75f}},
    };
    for (const auto& c : cases)
    {
        PelkTexture* widget = NewWidget(c.tw, c.th, c.w, c.h);
        widget->set_lockAspect(true);
        // The region is narrowed by the per-frame step, so a test has to run it after setting the
        // lock.
        widget->PerFrame();
        EXPECT_TRUE(PelkFilledQuads::SameRect(widget->drawRegion, c.region)) << c.tw << " x " << c.th;
    }
    // Unlocking restores the whole rectangle; without the lock nothing narrows.
    PelkTexture* widget = NewWidget(200, 100, 100, 100);
    widget->set_lockAspect(true);
    widget->PerFrame();
    // Turning the lock off restores the region in the setter itself, with no frame in between. The
    // PerFrame that follows must leave it whole.
    widget->set_lockAspect(false);
    EXPECT_TRUE(PelkFilledQuads::SameRect(widget->drawRegion, {0, 0, 1, 1}));
    widget->PerFrame();
    EXPECT_TRUE(PelkFilledQuads::SameRect(widget->drawRegion, {0, 0, 1, 1}));
}

TEST_F(TextureWidget, ALockedAspectOverAnEmptyTextureLeavesTheRegionAlone)
{
    PelkTexture* widget = NewWidget(4, 4, 100, 100);
    // A size of 0 x 0 has no ratio to keep, so the region must stay whole and not pick up the
    // result of a division by zero.
    widget->texture = OE::Texture2D::New(0, 0);
    widget->set_lockAspect(true);
    widget->PerFrame();
    EXPECT_TRUE(PelkFilledQuads::SameRect(widget->drawRegion, {0, 0, 1, 1}));
}

TEST_F(TextureWidget, PixelPerfectSizesAreTheTexturesMadeEven)
{
    const struct {
        SpriteType type;
        Vector4 border;
        // The expected size after snapping. 15 x 8 becomes 16 x 8, because an odd side goes up to
        // the next even number. The starting size of 40 x 30 differs from that, so a widget left
        // alone is easy to tell apart.
        int32_t w, h;
    } cases[] = {
        {SpriteType::Whole, {}, 16, 8},
        {SpriteType::Partial, {2, 2, 2, 2}, 16, 8},
        {SpriteType::NineSlice, {}, 16, 8},
        // A bordered sliced or a tiled drawing keeps its size.
        {SpriteType::NineSlice, {2, 2, 2, 2}, 40, 30},
        {SpriteType::Repeat, {}, 40, 30},
    };
    for (const auto& c : cases)
    {
        PelkTexture* widget = NewWidget(15, 8, 40, 30);
        widget->spriteType = c.type;
        widget->border = c.border;
        // For a Partial drawing the border does not matter, but a NineSlice is resized only while
        // its border is zero.
        widget->SnapToPixels();
        EXPECT_EQ(widget->width, c.w) << "type " << static_cast<int>(c.type);
        EXPECT_EQ(widget->height, c.h) << "type " << static_cast<int>(c.type);
    }
}

TEST_F(TextureWidget, ANewTextureOrShaderReachesAWidgetAloneInItsDrawCallWithoutARebuild)
{
    UIPanel* panel = NewPanel();
    PelkTexture* widget = NewWidget(8, 8, 0, 0, panel->get_gameObject());
    widget->set_shader(pelkShader);
    // The frame makes the panel build its draw call. Before it the widget has none, and the
    // in-place swap could not be tested.
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 1);
    Pelk::UIDrawCall* dc = widget->drawCall;
    ASSERT_EQ(dc, (*panel->drawCalls)[0]);
    // The rebuild must be finished here, otherwise the later checks could not show that the
    // setters ask for none.
    ASSERT_FALSE(panel->rebuildPending);

    OE::Texture* replacement = OE::Texture2D::New(8, 8);
    widget->set_mainTexture(replacement);
    EXPECT_EQ(widget->texture, replacement);
    // The draw call has no other widget, so it can take the new texture directly. Its geometry
    // stays as it is, since both textures are 8 x 8.
    EXPECT_EQ(dc->get_texture(), replacement);
    EXPECT_EQ(widget->drawCall, dc) << "still in its draw call";
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_FALSE(dc->geometryDirty);

    OE::Shader* other = OE::Shader::Find(ScriptString::NewUtf8(PelkShaderNames::kPremultiplied));
    // Checks that the lookup found a shader, so that a missing one fails here and not in the swap
    // below.
    ASSERT_TRUE(OE::Object::op_Implicit(other));
    widget->set_shader(other);
    EXPECT_EQ(dc->get_shader(), other);
    EXPECT_EQ(widget->drawCall, dc);
    EXPECT_FALSE(panel->rebuildPending);
}

TEST_F(TextureWidget, ATextureChangeBesideAnotherWidgetDetachesAndRebuilds)
{
    UIPanel* panel = NewPanel();
    PelkTexture* first = NewWidget(8, 8, 0, 0, panel->get_gameObject());
    PelkTexture* second = NewWidget(8, 8, 0, 0, panel->get_gameObject());
    // NewWidget gives each widget a texture of its own. Sharing one lets both go into a single
    // draw call.
    second->texture = first->texture;
    second->depth = 1;
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 1);
    ASSERT_EQ(first->drawCall->widgetTotal, 2);
    // A value other than -1 is planted so that the reset below can be seen.
    first->premultipliedState = 1;

    OE::Texture* replacement = OE::Texture2D::New(8, 8);
    first->set_mainTexture(replacement);
    EXPECT_EQ(first->texture, replacement);
    // -1 means not known, so the answer is worked out again for whatever shader is then in use.
    EXPECT_EQ(first->premultipliedState, -1);
    // The shared draw call cannot take the new texture without changing the second widget too, so
    // the first one leaves the panel and is picked up again by the next frame.
    EXPECT_FALSE(Pelk::IsAlive(first->panel)) << "detached";
    Frame();
    EXPECT_EQ(panel->drawCalls->size, 2) << "two textures, two draw calls";
}

TEST_F(TextureWidget, MaterialShaderAndTextureFollowTheirFallbacks)
{
    PelkTexture* widget = NewWidget(4, 4);
    OE::Texture* own = widget->texture;
    OE::Material* material = NewMaterial("Premultiplied");
    material->set_shader(OE::Shader::Find(ScriptString::NewUtf8(PelkShaderNames::kPremultiplied)));
    OE::Texture* materialTexture = OE::Texture2D::New(2, 2);
    material->set_mainTex(materialTexture);

    // Without a material the shader is the default one, found once.
    EXPECT_EQ(widget->get_shader(), pelkShader);
    // get_shader stores what it found in the field, which is how a later change to the material
    // can be seen to clear it.
    EXPECT_EQ(widget->shader, pelkShader);
    // This answer is remembered. The check after the material is set shows that a new material
    // discards it.
    EXPECT_FALSE(widget->get_usesPremultiply());

    // Through the widget's dispatch, as the panel and tools reach it.
    Pelk::PelkWidget::CallSetMaterial(widget, material);
    EXPECT_EQ(Pelk::PelkWidget::CallGetMaterial(widget), material);
    EXPECT_EQ(widget->shader, nullptr) << "the material's shader is used";
    // The widget's own texture comes before the material's, which is used once the widget has
    // none.
    EXPECT_EQ(widget->get_mainTexture(), own);
    EXPECT_TRUE(widget->get_usesPremultiply()) << "the material's shader is premultiplied";
    widget->texture = nullptr;
    EXPECT_EQ(Pelk::PelkWidget::CallGetMainTexture(widget), materialTexture);
    EXPECT_EQ(Pelk::PelkWidget::CallGetShader(widget), material->get_shader());

    // A shader set without a draw call drops the material.
    Pelk::PelkWidget::CallSetShader(widget, pelkShader);
    EXPECT_EQ(widget->material, nullptr);
    // The remembered true from the material must go as well, or the next call would still report a
    // premultiplied shader.
    EXPECT_EQ(widget->premultipliedState, -1);
    EXPECT_FALSE(widget->get_usesPremultiply());
    // The widget's texture was cleared and the material is gone, so no source is left and the
    // result is null.
    EXPECT_EQ(widget->get_mainTexture(), nullptr);
}

TEST_F(TextureWidget, TheFillCoversTheSourceRectWithItsBordersAndCallsAfterFill)
{
    PelkTexture* widget = NewWidget(100, 50);
    widget->spriteType = SpriteType::NineSlice;
    // The right half of the texture: texels 50 to 100 across and the full height.
    widget->sourceRect = Rect(0.5f, 0, 0.5f, 1);
    widget->border = Vector4(5, 5, 10, 10);
    // The counter is static and has to be cleared before the handler is attached.
    FillRecord::calls = 0;
    widget->afterFill = Pelk::PelkWidget::PostFillHandler::New(&FillRecord::Record);
    const Filled out = Filled::Of(widget);
    // Borders on all four sides cut the drawing into three columns and three rows.
    ASSERT_EQ(out.Quads(), 9);
    EXPECT_TRUE(PelkFilledQuads::SameRect(Edges(widget->fullUV), {0.5f, 0, 1, 1}));
    // Inside: 55 to 90 texels of 100 across, 5 to 40 of 50 up.
    EXPECT_TRUE(PelkFilledQuads::SameRect(Edges(widget->insideUV), {0.55f, 0.1f, 0.9f, 0.8f}));
    EXPECT_EQ(FillRecord::calls, 1);
    // The offset is where this widget's vertices begin in the lists, which were empty before the
    // fill.
    EXPECT_EQ(FillRecord::offset, 0);

    // Without a texture nothing is drawn and afterFill is not called.
    widget->texture = nullptr;
    const Filled none = Filled::Of(widget);
    EXPECT_EQ(none.Quads(), 0);
    // The count stays at 1 from the first fill.
    EXPECT_EQ(FillRecord::calls, 1);
}

TEST_F(TextureWidget, SettersChangeOnlyOnADifferentValue)
{
    PelkTexture* widget = NewWidget(4, 4);
    // Building the widget may have set the flag already, so it is cleared before the setters are
    // tried.
    widget->changed = false;
    // These three values equal the current ones: no border, the whole texture and no lock. Setting
    // them must not mark the widget.
    widget->set_border(Vector4());
    widget->set_sourceRect(Rect(0, 0, 1, 1));
    widget->set_lockAspect(false);
    EXPECT_FALSE(widget->changed);
    widget->set_border(Vector4(1, 0, 0, 0));
    EXPECT_TRUE(widget->changed);
    // Cleared again, so that the next check depends on the sourceRect setter alone.
    widget->changed = false;
    widget->set_sourceRect(Rect(0, 0, 0.5f, 1));
    EXPECT_TRUE(widget->changed);
}

TEST_F(TextureWidget, BrokenRectanglesAndBordersDrawNoNaNAndLogOneErrorNamingTheWidget)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        Rect source;
        Vector4 border;
        // How many errors the whole sequence below may log. Values that are not finite give one;
        // finite ones, however extreme, give none.
        int errors;
    } cases[] = {
        {Rect(nan, 0, 1, 1), {}, 1},
        {Rect(0, 0, inf, 1), {}, 1},
        {Rect(0, 0, 1, 1), {nan, 0, 0, 0}, 1},
        {Rect(0, 0, 1, 1), {0, 0, -inf, 0}, 1},
        // Finite but absurd: drawn, finite.
        {Rect(0, 0, 1, 1), {-50, -50, -50, -50}, 0},
        {Rect(0, 0, 1, 1), {1e30f, 1e30f, 1e30f, 1e30f}, 0},
        {Rect(-3, 5, 1e6f, -2), {}, 0},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps the errors of earlier cases out of the count.
        ConsoleCapture console;
        PelkTexture* widget = NewWidget(16, 16);
        widget->spriteType = SpriteType::NineSlice;
        widget->sourceRect = c.source;
        widget->border = c.border;
        // Snapping, the aspect lock and the fill are run one after another, so that a broken value
        // is met by more than one step and still has to give a single error.
        widget->SnapToPixels();
        widget->set_lockAspect(true);
        widget->PerFrame();
        // Unlocking puts the whole draw region back, so the fill works on the full rectangle.
        widget->set_lockAspect(false);
        const Filled out = Filled::Of(widget);
        EXPECT_TRUE(out.AllFinite()) << console.Text();
        EXPECT_EQ(ConsoleCapture::Count(Pelk::PelkSpriteBase::kNonFiniteText), static_cast<size_t>(c.errors))
            << console.Text();
        // The widget's object is called Texture, so finding that word once shows that the error
        // names it and is not repeated.
        EXPECT_EQ(ConsoleCapture::Count("Texture"), static_cast<size_t>(c.errors)) << console.Text();
    }
    // An empty texture draws nothing, quietly.
    ConsoleCapture console;
    PelkTexture* empty = NewWidget(16, 16);
    empty->texture = OE::Texture2D::New(0, 0);
    // Here the widget has a texture, but one of 0 x 0. The fill must end without quads and, as the
    // next check shows, without logging.
    EXPECT_EQ(Filled::Of(empty).Quads(), 0);
    EXPECT_TRUE(console.Text().empty()) << console.Text();
}

}  // namespace PelkTextureTests
