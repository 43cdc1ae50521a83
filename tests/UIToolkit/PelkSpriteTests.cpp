// orvane-test: game-scripts
// The atlas sprite: choosing a sprite by name and by atlas, its cached
// record, the drawing rectangle with paddings and mirroring, minimum and
// pixel-perfect sizes, the texture rectangles it fills from its record, the
// conversion of old data, and records with bad numbers (nothing but finite
// vertices, no crash).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "PelkTestScene.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace PelkSpriteTests {

namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using Pelk::EdgeFill;
using Pelk::MirrorMode;
using Pelk::PelkAtlas;
using Pelk::PelkSprite;
using Pelk::PelkSpriteData;
using Pelk::SpriteType;

ScriptString* Text(const char* s) { return ScriptString::NewUtf8(s); }
std::string Utf8(ScriptString* s) { return ScriptString::ToUtf8(s); }

// The order is rectangle, edges, then trims, each group of four running left, bottom, right, top
// except the rectangle. Shorter lists leave the rest at 0, so {0, 0, 8, 8} is a record without
// edges or trims.
struct RecordNumbers {
    int x = 0, y = 0, width = 0, height = 0;
    int edgeLeft = 0, edgeBottom = 0, edgeRight = 0, edgeTop = 0;
    int trimLeft = 0, trimBottom = 0, trimRight = 0, trimTop = 0;
};

// A test builds an atlas from plain numbers, puts a sprite over it and asks the sprite for its
// record, rectangles or geometry. The null device stays current for the whole test.
class AtlasSprite : public PelkTestScene::Scene {
protected:
    // Over a device, so that the atlas's shader keeps its main texture.
    void SetUp() override
    {
        Scene::SetUp();
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // The scene goes first, while the device is still current. The device is a member of the
        // fixture, so the global pointer must be cleared before the fixture is destroyed, or it
        // would dangle.
        Scene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    // An atlas over a 32 x 32 texture holding the records.
    PelkAtlas* Atlas(std::initializer_list<std::pair<const char*, RecordNumbers>> records)
    {
        // Records are added in the order given, which matters to an unnamed sprite because it
        // takes the first one.
        auto* atlas = RaceTests::Add<PelkAtlas>(RaceTests::NewObject("Atlas", Root("Atlases")));
        atlas->set_atlasMaterial(NewTexturedMaterial(32, 32));
        for (const auto& [name, n] : records)
            atlas->get_records()->Add(Record(name, n));
        return atlas;
    }
    static PelkSpriteData* Record(const char* name, const RecordNumbers& n)
    {
        auto* record = NewScriptObject<PelkSpriteData>();
        record->name = Text(name);
        record->SetArea(n.x, n.y, n.width, n.height);
        record->SetEdges(n.edgeLeft, n.edgeBottom, n.edgeRight, n.edgeTop);
        record->SetTrim(n.trimLeft, n.trimBottom, n.trimRight, n.trimTop);
        return record;
    }
    PelkSprite* Sprite(PelkAtlas* atlas, const char* name, int w = 100, int h = 100)
    {
        auto* sprite = RaceTests::Add<PelkSprite>(RaceTests::NewObject("Sprite", Root("Top")));
        // The name is set before the atlas because SetAtlas chooses the first record for a sprite
        // whose name is empty. In this order that happens only when a test passes an empty name.
        sprite->SetSpriteByName(Text(name));
        sprite->SetAtlas(atlas);
        sprite->SetSize(w, h);
        return sprite;
    }
    struct Filled {
        Pelk::BufferList<Vector3>* positions = Pelk::BufferList<Vector3>::New();
        Pelk::BufferList<Vector2>* uvs = Pelk::BufferList<Vector2>::New();
        Pelk::BufferList<OE::Color32>* colors = Pelk::BufferList<OE::Color32>::New();
        // Positions and uvs are read at the same index, so the uvs must be at least as many.
        // Output without vertices counts as finite.
        bool AllFinite() const
        {
            for (int i = 0; i < positions->size; ++i)
                if (!std::isfinite((*positions)[i].x) || !std::isfinite((*positions)[i].y) ||
                    !std::isfinite((*uvs)[i].x) || !std::isfinite((*uvs)[i].y))
                    return false;
            return true;
        }
    };
    static Filled Fill(PelkSprite* sprite)
    {
        Filled out;
        // The sprite works out its texture rectangles from its record here, and leaves them in
        // fullUV and insideUV for a test to read afterwards.
        Pelk::PelkWidget::CallFillGeometry(sprite, out.positions, out.uvs, out.colors);
        return out;
    }

    GfxDeviceNull device{GfxRenderer::None};
};

::testing::AssertionResult SameRect(Vector4 got, Vector4 want)
{
    // NaN fails these comparisons, so a component that is not a number never counts as equal.
    const float e = 1e-4f;
    if (std::abs(got.x - want.x) < e && std::abs(got.y - want.y) < e && std::abs(got.z - want.z) < e &&
        std::abs(got.w - want.w) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << ") instead of (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

TEST_F(AtlasSprite, AnAtlasGivenToAnUnnamedSpritePicksItsFirstRecord)
{
    PelkAtlas* atlas = Atlas({{"first", {0, 0, 8, 8}}, {"second", {8, 0, 8, 8}}});
    PelkSprite* sprite = Sprite(atlas, "");
    // The sprite takes over the record's name as its own, not just the record.
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), "first");
    ASSERT_NE(sprite->GetSpriteData(), nullptr);
    EXPECT_EQ(Utf8(sprite->GetSpriteData()->name), "first");

    PelkSprite* named = Sprite(atlas, "second");
    EXPECT_EQ(Utf8(named->GetSpriteData()->name), "second");
    // A name that the atlas does not hold gives no record. The sprite does not fall back to the
    // first one, and it draws nothing.
    PelkSprite* missing = Sprite(atlas, "absent");
    EXPECT_FALSE(missing->get_hasRecord());
    EXPECT_EQ(Fill(missing).positions->size, 0);
}

TEST_F(AtlasSprite, SettingTheSameNameAgainChangesNothing)
{
    PelkAtlas* atlas = Atlas({{"first", {0, 0, 8, 8}}, {"second", {8, 0, 8, 8}}});
    PelkSprite* sprite = Sprite(atlas, "second");
    // This lookup fills the cache in spriteData, which the checks below follow.
    PelkSpriteData* record = sprite->GetSpriteData();
    ASSERT_NE(record, nullptr);
    sprite->changed = false;
    sprite->SetSpriteByName(Text("second"));
    EXPECT_FALSE(sprite->changed);
    EXPECT_EQ(sprite->spriteData, record) << "the cache is kept";

    sprite->SetSpriteByName(Text("first"));
    EXPECT_TRUE(sprite->changed);
    // A new name only drops the cached record and marks the widget. The next GetSpriteData does
    // the lookup.
    EXPECT_EQ(sprite->spriteData, nullptr);
    EXPECT_EQ(Utf8(sprite->GetSpriteData()->name), "first");

    // A null name reads back as an empty one, so setting an empty name afterwards is no change.
    sprite->SetSpriteByName(nullptr);
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), "");
    sprite->changed = false;
    sprite->SetSpriteByName(Text(""));
    EXPECT_FALSE(sprite->changed) << "an empty name on an empty name";
}

// A rectangle starts from the widget's, here centred on 0, and loses the paddings. For the 8 x 9
// record the total is 12 x 15, and the odd height adds 1 to the top padding of 4. At scale 30 / 15
// = 2 the top is 15 - 5 * 2 = 5 and the bottom -15 + 2 * 2 = -11. Sliced, the paddings count as
// they are, so the top is 15 - 4 = 11.
TEST_F(AtlasSprite, TheDrawingRectangleTakesOffTheRecordsPaddings)
{
    const struct {
        SpriteType type;
        MirrorMode mirror;
        RecordNumbers record;
        int w, h;
        Vector4 rect;
        const char* what;
    } cases[] = {
        {SpriteType::Whole, MirrorMode::NoMirror, {0, 0, 11, 10}, 22, 20, {-11, -10, 9, 10},
         "odd total width: one unit more on the right, scaled by 2"},
        {SpriteType::Whole, MirrorMode::MirrorX, {0, 0, 11, 10}, 22, 20, {-9, -10, 11, 10},
         "mirrored: the extra unit on the left"},
        {SpriteType::Whole, MirrorMode::NoMirror, {0, 0, 8, 9, 0, 0, 0, 0, 1, 2, 3, 4}, 24, 30,
         {-10, -11, 6, 5}, "paddings 1, 2, 3, 4 round 8 x 9 (12 x 15) at scale 2: the odd height pads the top"},
        {SpriteType::NineSlice, MirrorMode::NoMirror, {0, 0, 8, 9, 0, 0, 0, 0, 1, 2, 3, 4}, 24, 30,
         {-11, -13, 9, 11}, "sliced: paddings unscaled"},
        {SpriteType::Repeat, MirrorMode::NoMirror, {0, 0, 8, 9, 0, 0, 0, 0, 1, 2, 3, 4}, 24, 30,
         {-12, -15, 12, 15}, "tiled: no paddings"},
    };
    for (const auto& c : cases)
    {
        // The record has to be looked up by the sprite itself, so each case gets its own atlas
        // with that single record.
        PelkSprite* sprite = Sprite(Atlas({{"only", c.record}}), "only", c.w, c.h);
        sprite->spriteType = c.type;
        sprite->mirror = c.mirror;
        EXPECT_TRUE(SameRect(Pelk::PelkWidget::CallGetDrawingRect(sprite), c.rect)) << c.what;
    }
}

TEST_F(AtlasSprite, MinimumAndPixelPerfectSizesComeFromTheRecord)
{
    // In order: a 15 x 8 rectangle, edges 3, 1, 4, 1 and trims 1, 0, 2, 0. The minimum height is
    // the edges' 1 + 1 = 2, while a Whole sprite ignores both groups and falls back to 2.
    PelkSprite* sliced = Sprite(Atlas({{"panel", {0, 0, 15, 8, 3, 1, 4, 1, 1, 0, 2, 0}}}), "panel");
    sliced->spriteType = SpriteType::NineSlice;
    EXPECT_EQ(Pelk::PelkWidget::CallGetMinWidth(sliced), 10) << "borders 3 + 4 and trims 1 + 2";
    EXPECT_EQ(Pelk::PelkWidget::CallGetMinHeight(sliced), 2);
    sliced->spriteType = SpriteType::Whole;
    EXPECT_EQ(Pelk::PelkWidget::CallGetMinWidth(sliced), 2);

    PelkSprite* simple = Sprite(Atlas({{"icon", {0, 0, 15, 8}}}), "icon", 40, 40);
    Pelk::PelkWidget::CallSnapToPixels(simple);
    // The record is 15 wide, and an odd size is raised to the next even one. The height of 8
    // stays.
    EXPECT_EQ(simple->width, 16);
    EXPECT_EQ(simple->height, 8);
    sliced->spriteType = SpriteType::NineSlice;
    sliced->SetSize(40, 40);
    // Its size is meant to differ from the record's, as the middle stretches between the borders.
    Pelk::PelkWidget::CallSnapToPixels(sliced);
    EXPECT_EQ(sliced->width, 40) << "a bordered sliced sprite keeps its size";
}

TEST_F(AtlasSprite, TheFillUsesTheRecordsRectanglesInTextureCoordinates)
{
    // 16 x 16 at (8, 0) from the top of a 32 x 32 texture, 4-pixel borders.
    PelkSprite* sprite = Sprite(Atlas({{"panel", {8, 0, 16, 16, 4, 4, 4, 4}}}), "panel", 64, 64);
    sprite->spriteType = SpriteType::NineSlice;
    const Filled out = Fill(sprite);
    // 36 vertices are nine quads: all four borders and the stretched centre.
    ASSERT_EQ(out.positions->size, 36);
    // Records count y from the top and texture coordinates from the bottom, so y = 0 with height
    // 16 becomes 0.5 to 1. In x, 8 / 32 = 0.25 and 24 / 32 = 0.75. The inner rectangle is 4 / 32 =
    // 0.125 smaller on each side.
    EXPECT_TRUE(SameRect({sprite->fullUV.x, sprite->fullUV.y, sprite->fullUV.x + sprite->fullUV.width,
                          sprite->fullUV.y + sprite->fullUV.height},
                         {0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(SameRect({sprite->insideUV.x, sprite->insideUV.y, sprite->insideUV.x + sprite->insideUV.width,
                          sprite->insideUV.y + sprite->insideUV.height},
                         {0.375f, 0.625f, 0.625f, 0.875f}));
}

TEST_F(AtlasSprite, OldDataWithoutACentreHidesItAndTheObsoleteFlagFollowsTheCentre)
{
    PelkSprite* sprite = Sprite(Atlas({{"panel", {0, 0, 16, 16, 4, 4, 4, 4}}}), "panel");
    EXPECT_TRUE(sprite->get_drawCenter());
    // The flag has no state of its own to check here: it is a view of centerType, with false as
    // Hidden and true as Stretched.
    sprite->set_drawCenter(false);
    EXPECT_EQ(sprite->centerType, EdgeFill::Hidden);
    sprite->set_drawCenter(true);
    EXPECT_EQ(sprite->centerType, EdgeFill::Stretched);

    // A false value stands for old data whose centre was switched off. Initializing moves that
    // into centerType and sets the field back to true, so a later run does not hide a centre
    // chosen since.
    sprite->legacyFillCenter = false;
    Pelk::PelkRect::CallInitialize(sprite);
    EXPECT_TRUE(sprite->legacyFillCenter);
    EXPECT_EQ(sprite->centerType, EdgeFill::Hidden);
}

TEST_F(AtlasSprite, RecordsWithBadNumbersDrawOnlyFiniteVertices)
{
    // The records cover negative sizes, numbers whose sums overflow an int, INT_MIN, which has no
    // positive counterpart in an int, a rectangle far outside the texture with borders wider than
    // itself, and negative edges and trims.
    const RecordNumbers cases[] = {
        {0, 0, -16, -16, 4, 4, 4, 4},
        {0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {1000000, -1000000, 16, 16, 40, 40, 40, 40},
        {0, 0, 16, 16, -8, -8, -8, -8, -3, -3, -3, -3},
    };
    ConsoleCapture console;
    for (const RecordNumbers& n : cases)
        for (SpriteType type : {SpriteType::Whole, SpriteType::NineSlice, SpriteType::Repeat, SpriteType::Partial,
                                SpriteType::NineSliceMixed})
        {
            PelkSprite* sprite = Sprite(Atlas({{"bad", n}}), "bad", 64, 64);
            sprite->spriteType = type;
            // The repeated centre and the fill amount are set for each type, though they matter
            // only to types that tile or fill partly.
            sprite->centerType = EdgeFill::Repeated;
            sprite->SetFillAmount(0.3f);
            const Filled out = Fill(sprite);
            EXPECT_TRUE(out.AllFinite()) << "width " << n.width << ", type " << static_cast<int>(type);
            // Tiny or huge tile sizes from such records must not push a repeating fill over the
            // vertex limit.
            EXPECT_LT(out.positions->size, Pelk::UIDrawCall::kMaxVertices);
            EXPECT_GE(Pelk::PelkWidget::CallGetMinWidth(sprite), 2);
            // Snapping comes last because it can resize the widget, which would change the
            // geometry checked above.
            Pelk::PelkWidget::CallSnapToPixels(sprite);
            EXPECT_GE(sprite->width, 2);
        }
}

TEST_F(AtlasSprite, ANaNPixelSizeDrawsNothingWithOneError)
{
    PelkAtlas* atlas = Atlas({{"panel", {0, 0, 16, 16, 4, 4, 4, 4}}});
    // The pixel size scales the borders, so a NaN here turns them into NaN although the record's
    // own numbers are good.
    atlas->pixelSize = std::numeric_limits<float>::quiet_NaN();
    PelkSprite* sprite = Sprite(atlas, "panel");
    sprite->spriteType = SpriteType::NineSlice;
    // The capture starts after the setup, so the single error counted belongs to the fill.
    ConsoleCapture console;
    EXPECT_EQ(Fill(sprite).positions->size, 0);
    EXPECT_EQ(ConsoleCapture::Count(Pelk::PelkSpriteBase::kNonFiniteText), 1u) << console.Text();
}

TEST_F(AtlasSprite, AChangedWidgetReReadsItsRecordOnTheNextLookup)
{
    PelkAtlas* atlas = Atlas({{"panel", {0, 0, 16, 16}}});
    PelkSprite* sprite = Sprite(atlas, "panel");
    ASSERT_NE(sprite->GetSpriteData(), nullptr);
    // The flag is set by hand to stand for any change to the widget, with the record already
    // cached.
    sprite->changed = true;
    Pelk::PelkRect::CallPerFrame(sprite);
    EXPECT_TRUE(sprite->spriteResolved);
    // Dropping the cached record makes the next lookup go back to the atlas, so a record replaced
    // there is not missed. The widget stays marked as changed after this step.
    EXPECT_EQ(sprite->spriteData, nullptr);
    EXPECT_TRUE(sprite->changed);
    EXPECT_EQ(Utf8(sprite->GetSpriteData()->name), "panel");
}

}  // namespace PelkSpriteTests
