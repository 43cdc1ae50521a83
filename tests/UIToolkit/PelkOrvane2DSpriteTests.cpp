// orvane-test: game-scripts
// The engine-sprite widget: the drawing rectangle with the packer's trimmed
// margins (scaled, padded for odd sizes, swapped when mirrored), the border
// and draw region, the fixed aspect ratio, pixel-perfect sizes, the texture
// rectangles it fills with, the premultiplied cache, and sprites with
// unusable numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "UIToolkit/PelkFilledQuads.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkOrvane2DSpriteTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Rect;
using OE::Vector4;
using Pelk::MirrorMode;
using Pelk::PelkOrvane2DSprite;
using Pelk::SpriteType;
using PelkFilledQuads::SameRect;

// An engine sprite: its rectangle's size, where its texture rectangle lies
// in the texture and the packer's offset of that rectangle inside it.
struct SpriteShape {
    float width, height;
    Rectf textureRect;
    Vector2f offset;
};

class EngineSpriteWidget : public PelkTestScene::DeviceScene {
protected:
    // A sprite over a new texture of tw x th texels.
    OE::Sprite* NewSprite(const SpriteShape& shape, int32_t tw = 256, int32_t th = 256)
    {
        auto* sprite = CreateSceneObject<::Sprite>(ClassIDs::Sprite);
        sprite->SetRect(Rectf(0, 0, shape.width, shape.height));
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.textureRect = shape.textureRect;
        rd.textureRectOffset = shape.offset;
        OE::Texture2D* texture = OE::Texture2D::New(tw, th);
        rd.texture = PPtr<::Texture2D>(static_cast<::Texture2D*>(ScriptWrapperToObject(texture, ClassIDs::Texture2D)));
        return Script<OE::Sprite>(sprite);
    }
    // An untrimmed sprite filling its own texture.
    OE::Sprite* WholeSprite(float w, float h)
    {
        return NewSprite({w, h, Rectf(0, 0, w, h), Vector2f(0, 0)}, static_cast<int32_t>(w),
                         static_cast<int32_t>(h));
    }
    PelkOrvane2DSprite* NewWidget(OE::Sprite* sprite, int32_t w, int32_t h)
    {
        auto* widget = Add<PelkOrvane2DSprite>(Root("Sprite2D"));
        widget->set_sprite(sprite);
        widget->SetSize(w, h);
        return widget;
    }
};

// A 100 x 50 sprite whose 60 x 30 texture rectangle sits 10 from the left
// and 5 from the bottom: margins left 10, bottom 5, right 30, top 15.
const SpriteShape kTrimmed{100, 50, Rectf(20, 40, 60, 30), Vector2f(10, 5)};

TEST_F(EngineSpriteWidget, TrimmedMarginsScaleWithTheWidgetAndSwapWhereMirrored)
{
    // A 200 x 100 widget with the centre pivot runs from (-100, -50) to
    // (100, 50); Whole and Partial margins count twice.
    const struct {
        SpriteType type;
        MirrorMode mirror;
        Vector4 rect;
    } cases[] = {
        {SpriteType::Whole, MirrorMode::NoMirror, {-80, -40, 40, 20}},
        {SpriteType::Whole, MirrorMode::MirrorX, {-40, -40, 80, 20}},
        {SpriteType::Partial, MirrorMode::MirrorY, {-80, -20, 40, 40}},
        {SpriteType::Whole, MirrorMode::MirrorBoth, {-40, -20, 80, 40}},
        // Sliced drawings keep the margins at one unit per pixel; tiled ones
        // ignore them.
        {SpriteType::NineSlice, MirrorMode::NoMirror, {-90, -45, 70, 35}},
        {SpriteType::Repeat, MirrorMode::MirrorX, {-100, -50, 100, 50}},
    };
    for (const auto& c : cases)
    {
        PelkOrvane2DSprite* widget = NewWidget(NewSprite(kTrimmed), 200, 100);
        widget->spriteType = c.type;
        widget->mirror = c.mirror;
        EXPECT_TRUE(SameRect(widget->GetDrawingRect(), c.rect))
            << "type " << static_cast<int>(c.type) << ", mirror " << static_cast<int>(c.mirror);
    }
    // The bottom-left pivot moves the whole rectangle.
    PelkOrvane2DSprite* corner = NewWidget(NewSprite(kTrimmed), 200, 100);
    corner->pivot = Pelk::PivotPoint::BottomLeft;
    EXPECT_TRUE(SameRect(corner->GetDrawingRect(), {20, 10, 140, 70}));
}

TEST_F(EngineSpriteWidget, AnOddSpriteSizeGetsOnePixelOfPaddingOnTheRightAndTop)
{
    PelkOrvane2DSprite* widget = NewWidget(WholeSprite(101, 51), 101, 51);
    EXPECT_TRUE(SameRect(widget->GetDrawingRect(), {-50.5f, -25.5f, 49.5f, 24.5f}));
    widget->mirror = MirrorMode::MirrorBoth;
    EXPECT_TRUE(SameRect(widget->GetDrawingRect(), {-49.5f, -24.5f, 50.5f, 25.5f}));
}

TEST_F(EngineSpriteWidget, TheBorderAtItsPixelSizeNarrowsTheDrawRegionUnlessTheAspectIsFixed)
{
    PelkOrvane2DSprite* widget = NewWidget(WholeSprite(100, 100), 100, 100);
    widget->border = Vector4(5, 0, 10, 0);
    widget->pixelSize = 2;
    widget->drawRegion = Vector4(0.5f, 0, 1, 1);
    // Lerp(-50, 50 - 30, 0.5) on the left.
    EXPECT_TRUE(SameRect(widget->GetDrawingRect(), {-15, -50, 50, 50}));
    widget->fixedAspect = true;
    EXPECT_TRUE(SameRect(widget->GetDrawingRect(), {0, -50, 50, 50}));
}

TEST_F(EngineSpriteWidget, AFixedAspectNarrowsTheDrawRegionToTheSpritesRatio)
{
    const struct {
        SpriteShape shape;
        int32_t w, h;
        Vector4 region;
    } cases[] = {
        {{64, 64, Rectf(0, 0, 64, 64), Vector2f(0, 0)}, 200, 100, {0.25f, 0, 0.75f, 1}},
        {{64, 64, Rectf(0, 0, 64, 64), Vector2f(0, 0)}, 100, 200, {0, 0.25f, 1, 0.75f}},
        {{64, 64, Rectf(0, 0, 64, 64), Vector2f(0, 0)}, 100, 100, {0, 0, 1, 1}},
        // The ratio counts the margins with the rectangle: (10 + 100 + 30) /
        // (5 + 50 + 15) = 2.
        {kTrimmed, 100, 100, {0, 0.25f, 1, 0.75f}},
    };
    for (const auto& c : cases)
    {
        PelkOrvane2DSprite* widget = NewWidget(NewSprite(c.shape), c.w, c.h);
        widget->fixedAspect = true;
        widget->PerFrame();
        EXPECT_TRUE(SameRect(widget->drawRegion, c.region)) << c.w << " x " << c.h;
    }
    // Without the flag the region stays whole.
    PelkOrvane2DSprite* loose = NewWidget(WholeSprite(64, 64), 200, 100);
    loose->PerFrame();
    EXPECT_TRUE(SameRect(loose->drawRegion, {0, 0, 1, 1}));
}

TEST_F(EngineSpriteWidget, PixelPerfectSizesAreTheSpritesRectangleMadeEven)
{
    const struct {
        SpriteType type;
        Vector4 border;
        int32_t w, h;
    } cases[] = {
        {SpriteType::Whole, {}, 102, 50},
        {SpriteType::Partial, {2, 2, 2, 2}, 102, 50},
        {SpriteType::NineSlice, {}, 102, 50},
        // A bordered sliced or a tiled drawing keeps its size.
        {SpriteType::NineSlice, {2, 2, 2, 2}, 40, 30},
        {SpriteType::Repeat, {}, 40, 30},
    };
    for (const auto& c : cases)
    {
        PelkOrvane2DSprite* widget = NewWidget(WholeSprite(101, 50), 40, 30);
        widget->spriteType = c.type;
        widget->border = c.border;
        widget->get_transform()->set_localPosition(OE::Vector3(2.5f, 3.5f, 0));
        widget->SnapToPixels();
        EXPECT_EQ(widget->width, c.w) << "type " << static_cast<int>(c.type);
        EXPECT_EQ(widget->height, c.h) << "type " << static_cast<int>(c.type);
        // The position is rounded, halves to even.
        EXPECT_EQ(widget->get_transform()->get_localPosition(), OE::Vector3(2, 4, 0));
    }
}

TEST_F(EngineSpriteWidget, PixelPerfectSizingWithoutATextureDoesNothingAndWithoutASpriteRaises)
{
    auto* bare = Add<PelkOrvane2DSprite>(Root("Bare"));
    bare->SetSize(40, 30);
    bare->SnapToPixels();
    EXPECT_EQ(bare->width, 40);
    EXPECT_EQ(bare->height, 30);

    // A material's texture but no sprite: the sizes have no source.
    OE::Material* material = NewTexturedMaterial(16, 16);
    bare->set_material(material);
    ASSERT_NE(bare->get_mainTexture(), nullptr);
    EXPECT_THROW(bare->SnapToPixels(), ScriptException);
    EXPECT_EQ(bare->width, 40);
}

TEST_F(EngineSpriteWidget, FillsWithTheSpritesTextureRectangleOrTheWholeTexture)
{
    // 64 x 32 texels at (32, 16) of a 128 x 64 texture, a border of 8 and 4.
    OE::Sprite* sprite = NewSprite({64, 32, Rectf(32, 16, 64, 32), Vector2f(0, 0)}, 128, 64);
    PelkOrvane2DSprite* widget = NewWidget(sprite, 64, 32);
    widget->border = Vector4(8, 4, 8, 4);
    const PelkFilledQuads::Filled filled = PelkFilledQuads::Filled::Of(widget);
    EXPECT_EQ(filled.Quads(), 1);
    EXPECT_EQ(widget->fullUV, Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(widget->insideUV, Rect(40.0f / 128, 20.0f / 64, 48.0f / 128, 24.0f / 64));

    // Without a sprite the material's texture is drawn whole.
    auto* plain = Add<PelkOrvane2DSprite>(Root("Plain"));
    plain->set_material(NewTexturedMaterial(16, 8));
    EXPECT_EQ(PelkFilledQuads::Filled::Of(plain).Quads(), 1);
    EXPECT_EQ(plain->fullUV, Rect(0, 0, 1, 1));

    // Nothing to draw without either.
    auto* none = Add<PelkOrvane2DSprite>(Root("None"));
    EXPECT_EQ(PelkFilledQuads::Filled::Of(none).Quads(), 0);
    EXPECT_EQ(none->get_mainTexture(), nullptr);
}

TEST_F(EngineSpriteWidget, TheMaterialAndShaderDecideThePremultipliedAnswerOnce)
{
    auto* widget = Add<PelkOrvane2DSprite>(Root("Shaded"));
    widget->set_material(NewMaterial("Plain"));
    EXPECT_FALSE(Pelk::PelkSpriteBase::CallGetUsesPremultiply(widget));
    EXPECT_EQ(widget->premultipliedState, 0);

    auto* shader = CreateSceneObject<::Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Pelk/Premultiplied Colored" { SubShader { Pass { } } })");
    auto* premultiplied = Script<OE::Material>(::Material::NewFromShader(shader, 0));
    widget->set_material(premultiplied);
    EXPECT_EQ(widget->premultipliedState, -1) << "asked again";
    EXPECT_TRUE(Pelk::PelkSpriteBase::CallGetUsesPremultiply(widget));
    EXPECT_EQ(widget->get_shader(), premultiplied->get_shader());

    // A shader set under a material is kept but does not change the answer.
    widget->set_shader(NewMaterial("Other")->get_shader());
    EXPECT_EQ(widget->premultipliedState, 1);
}

TEST_F(EngineSpriteWidget, ANewSpriteMarksTheWidgetAndANewBorderOnlyWhenItDiffers)
{
    PelkOrvane2DSprite* widget = NewWidget(WholeSprite(8, 8), 8, 8);
    OE::Sprite* other = WholeSprite(16, 16);
    widget->nextSprite = other;
    widget->changed = false;
    widget->set_sprite(other);
    EXPECT_TRUE(widget->changed);
    EXPECT_EQ(widget->nextSprite, nullptr) << "a new sprite drops the queued one";
    EXPECT_EQ(widget->get_mainTexture(), other->get_texture());

    widget->changed = false;
    widget->set_border(Vector4());
    EXPECT_FALSE(widget->changed);
    widget->set_border(Vector4(1, 2, 3, 4));
    EXPECT_TRUE(widget->changed);
    EXPECT_EQ(widget->get_border(), Vector4(1, 2, 3, 4));
}

TEST_F(EngineSpriteWidget, SpritesWithUnusableNumbersGiveFiniteRectanglesAndSizes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SpriteShape shapes[] = {
        {nan, nan, Rectf(0, 0, nan, nan), Vector2f(nan, nan)},
        {inf, -inf, Rectf(0, 0, 10, 10), Vector2f(inf, -inf)},
        {1e30f, 1e30f, Rectf(0, 0, 1, 1), Vector2f(0, 0)},
        {0, 0, Rectf(0, 0, 0, 0), Vector2f(0, 0)},
        {-20, -10, Rectf(0, 0, 5, 5), Vector2f(0, 0)},
    };
    for (const SpriteShape& shape : shapes)
    {
        for (SpriteType type : {SpriteType::Whole, SpriteType::NineSlice})
        {
            PelkOrvane2DSprite* widget = NewWidget(NewSprite(shape, 16, 16), 100, 50);
            widget->spriteType = type;
            widget->fixedAspect = true;
            widget->PerFrame();
            const Vector4 region = widget->drawRegion;
            EXPECT_TRUE(std::isfinite(region.x) && std::isfinite(region.y) && std::isfinite(region.z) &&
                        std::isfinite(region.w))
                << shape.width << " x " << shape.height;
            const Vector4 r = widget->GetDrawingRect();
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w))
                << shape.width << " x " << shape.height;
            widget->SnapToPixels();
            EXPECT_GE(widget->width, 0) << shape.width;
            EXPECT_EQ(widget->width % 2, 0) << shape.width;
        }
    }
}

}  // namespace PelkOrvane2DSpriteTests
