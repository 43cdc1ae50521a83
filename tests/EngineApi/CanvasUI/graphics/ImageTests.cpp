// orvane-test: engine-api
// The image component on a canvas: its sprite choice, properties, sizing to
// its sprite and the vertices it hands its canvas renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Sprite.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/core/memory/LogCapture.h"

namespace ImageTests {

using namespace OrvaneEngine::CanvasUI;
using ScriptSprite = OrvaneEngine::Sprite;

// ImageUnderCanvas has to run before NativeRenderer or a size check, because those read the rect
// field that it fills. Vertices are read after RunUpdate, which works off the rebuilds that the
// setters have queued.
class ImageOnCanvas : public testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }

    // Anchors and pivot stay at the centre, as a new rect transform has them.
    static RectTransform* Rect(const char* name, Transform* parent, Vector2f size)
    {
        // With both anchors at one point the size delta is the rect's whole size, so a width of
        // 100 spans x from -50 to 50 around the centred pivot.
        RectTransform* made = MakeRectTransformObject(name, parent);
        made->SetSizeDelta(size);
        return made;
    }
    // The image's rect, set by ImageUnderCanvas.
    RectTransform* rect = nullptr;

    // An image on a rect of the given size under a fresh canvas.
    Image* ImageUnderCanvas(Vector2f size)
    {
        // The canvas is a native component added by name. The image is a script component, so it
        // is added through the script wrapper of the native game object.
        RectTransform* root = Rect("canvas", nullptr, Vector2f(400, 300));
        AddComponentByName(*root->GetGameObjectPtr(), "Canvas");
        rect = Rect("image", root, size);
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        return static_cast<Image*>(go->AddComponent(TypeOf<Image>()));
    }
    static ScriptSprite* MakeSprite(Rectf rect, float pixelsPerUnit)
    {
        ::Sprite* sprite = CreateSceneObject<::Sprite>(ClassIDs::Sprite);
        // The rect is in texture pixels, while the second value says how many of those pixels make
        // up one unit.
        sprite->SetRect(rect);
        sprite->SetPixelsToUnits(pixelsPerUnit);
        return Script<ScriptSprite>(sprite);
    }
    ::CanvasRenderer* NativeRenderer() const
    {
        // The cast holds because the lookup asks for exactly this class id.
        return static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
    }
    // The test drives the rebuild passes itself, so the vertices are up to date when the next line
    // reads them.
    static void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }
};

TEST_F(ImageOnCanvas, WithoutASpriteItDrawsTheWhiteQuad)
{
    Image* image = ImageUnderCanvas(Vector2f(100, 50));
    EXPECT_TRUE(image->get_acceptsMasks());
    EXPECT_FLOAT_EQ(image->get_pixelsPerUnit(), 1.0f);
    EXPECT_FLOAT_EQ(image->get_desiredWidth(), 0.0f);
    // Tiling has nothing to repeat without a sprite, so this mode must still give one plain quad
    // of four vertices.
    image->set_drawMode(ImageDrawMode::Tiled);
    RunUpdate();
    ::CanvasRenderer* renderer = NativeRenderer();
    // A fatal check, because the lines below index vertex 2 and would read past the end of a
    // shorter list.
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    // Vertex 2 is a right-hand corner: half of the width 100 puts it at x = 50, where the texture
    // coordinate has reached 1.
    EXPECT_FLOAT_EQ(renderer->GetVertices()[2].position.x, 50.0f);
    EXPECT_FLOAT_EQ(renderer->GetVertices()[2].uv0.x, 1.0f);
}

TEST_F(ImageOnCanvas, FillPropertiesClampAndReset)
{
    Image* image = ImageUnderCanvas(Vector2f(100, 50));
    // The fraction is held to an upper bound of 1, so 1.5 is stored as 1 and not refused.
    image->set_fillFraction(1.5f);
    EXPECT_FLOAT_EQ(image->get_fillFraction(), 1.0f);
    // A start other than 0 is set first so that the reset shows: changing the fill method has to
    // bring the start back to 0.
    image->set_fillStart(3);
    image->set_fillMethod(ImageFillMethod::Horizontal);
    EXPECT_EQ(image->get_fillStart(), 0);
}

TEST_F(ImageOnCanvas, SizeToContentTakesTheSpriteSizeInUnits)
{
    Image* image = ImageUnderCanvas(Vector2f(10, 10));
    // The sprite is 200 x 100 pixels at 100 pixels a unit, yet the size expected below is 200 x
    // 100 and not 2 x 1, so the image's effective ratio on this canvas is 1.
    image->set_sprite(MakeSprite(Rectf(0, 0, 200, 100), 100.0f));
    image->SizeToContent();
    // Sizing needs the anchors at one point. With anchors apart, the size delta would be added to
    // the span between them and would no longer be the size itself.
    EXPECT_EQ(rect->GetAnchorMax(), rect->GetAnchorMin());
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 200.0f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 100.0f);
    EXPECT_FLOAT_EQ(image->get_desiredWidth(), 200.0f);
    // The layout queries read the image as a size source.
    OrvaneEngine::RectTransform* scriptRect = Script<OrvaneEngine::RectTransform>(rect);
    EXPECT_FLOAT_EQ(OrvaneEngine::CanvasUI::LayoutSizeQuery::DesiredWidth(scriptRect), 200.0f);
    EXPECT_FLOAT_EQ(OrvaneEngine::CanvasUI::LayoutSizeQuery::DesiredHeight(scriptRect), 100.0f);
}

TEST_F(ImageOnCanvas, ZeroPixelsPerUnitGivesNoSizeAndFiniteVertices)
{
    Image* image = ImageUnderCanvas(Vector2f(100, 100));
    ::Sprite* native = CreateSceneObject<::Sprite>(ClassIDs::Sprite);
    // An empty rect, a ratio of zero and a border of 4 together give the vertex maths its worst
    // divisors: 0 / 0 is not a number and 4 / 0 is infinite, and the finite checks below catch
    // both.
    native->SetRect(Rectf(0, 0, 0, 0));
    native->SetPixelsToUnits(0.0f);
    native->SetBorder(Vector4f(4, 4, 4, 4));
    image->set_sprite(Script<ScriptSprite>(native));
    // The same image goes through draw mode values 0 to 3, with a rebuild after each so that the
    // vertices read belong to that mode.
    for (int mode = 0; mode < 4; ++mode) {
        image->set_drawMode(static_cast<ImageDrawMode>(mode));
        RunUpdate();
        ::CanvasRenderer* renderer = NativeRenderer();
        // A mode that draws nothing passes too, as the loop then has no vertex to look at.
        for (int i = 0; i < renderer->GetVertexCount(); ++i) {
            const auto& v = renderer->GetVertices()[i];
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << mode;
        }
    }
    // Sizing works with the same zero ratio. Just a finite width is asked for here, not a
    // particular one.
    image->SizeToContent();
    EXPECT_TRUE(std::isfinite(rect->GetSizeDelta().x));
}

TEST_F(ImageOnCanvas, AlphaTestAcceptsAtThresholdOneAndOnAnUnreadableTexture)
{
    Image* image = ImageUnderCanvas(Vector2f(100, 100));
    ::Texture2D* texture = CreateSceneObject<::Texture2D>(ClassIDs::Texture2D);
    // The texture gets its pixels first and is marked unreadable afterwards, so what fails later
    // is the reading and not the set-up.
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    texture->SetIsReadable(false);
    ::Sprite* native = CreateSceneObject<::Sprite>(ClassIDs::Sprite);
    native->SetRect(Rectf(0, 0, 4, 4));
    // The alpha test finds its pixel through the render data, so the sprite needs both the texture
    // and the area it covers there.
    native->GetRenderData().texture = PPtr<::Texture2D>(texture);
    native->GetRenderData().textureRect = Rectf(0, 0, 4, 4);
    image->set_sprite(Script<ScriptSprite>(native));
    // Capturing starts after the set-up, so the entries come from the hit tests alone.
    LogCapture log;
    // No threshold has been set yet. The empty log shows that the point was accepted without
    // trying to read the texture.
    EXPECT_TRUE(image->AcceptsScreenPoint(OrvaneEngine::Vector2(0.0f, 0.0f), nullptr));
    EXPECT_TRUE(LogCapture::Entries().empty());

    image->set_hitAlphaThreshold(0.5f);
    // Below 1 the alpha has to be looked up. The failed read logs one error and still accepts the
    // point, so the image keeps receiving hits.
    EXPECT_TRUE(image->AcceptsScreenPoint(OrvaneEngine::Vector2(0.0f, 0.0f), nullptr));
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    EXPECT_NE(LogCapture::Entries()[0].message.find("not readable"), std::string::npos);
}

}  // namespace ImageTests
