// orvane-test: engine-api
// The raw image: its quad over the rect, padded for odd texture sizes, its
// texture coordinates and sizing to its texture.
#include <gtest/gtest.h>

#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Scripts/EngineApi/CanvasUI/graphics/RawImage.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "EngineApi/CanvasUI/graphics/CanvasGraphicsTestSupport.h"

namespace RawImageTests {

using namespace OrvaneEngine::CanvasUI;
using namespace CanvasGraphicsTestSupport;

class RawImageOnCanvas : public testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
    RawImage* NewRawImage(Vector2f size)
    {
        // Each call makes a fresh canvas and overwrites rect, so rect belongs to the image made
        // last.
        rect = Rect("raw", CanvasRoot("canvas"), size);
        return Add<RawImage>(rect);
    }
    static OrvaneEngine::Texture* MakeTexture(int width, int height)
    {
        ::Texture2D* texture = CreateSceneObject<::Texture2D>(ClassIDs::Texture2D);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failure is
        // recorded here and the test goes on.
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::RGBA32, 0));
        return Script<OrvaneEngine::Texture>(texture);
    }
    RectTransform* rect = nullptr;
};

TEST_F(RawImageOnCanvas, AnOddPixelWidthShortensTheQuadByThePaddedPixelsShare)
{
    // The width 65 is odd and is padded to 66, so the quad covers 65 / 66 of the rect: 66 * 65 /
    // 66 = 65 units, from -33 to 32. The height 40 is even and keeps its full span of -20 to 20.
    RawImage* image = NewRawImage(Vector2f(66, 40));
    image->set_picture(MakeTexture(65, 40));
    // The window starts at 0.25 and is 1 wide, so u runs from 0.25 to 1.25. The padding shortens
    // the positions but not these coordinates.
    image->set_uvWindow(OrvaneEngine::Rect(0.25f, 0.0f, 1.0f, 1.0f));
    // Half green is 127.5 of 255 and is cut to 127, while the alpha of 2 is clamped to 255.
    image->set_color(OrvaneEngine::Color(1.0f, 0.5f, 0.0f, 2.0f));
    RunUpdate();
    ::CanvasRenderer* renderer = NativeRenderer(rect);
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    // The corners go lower left, upper left, upper right, lower right.
    const struct {
        float x, y, u, v;
    } expected[] = {{-33, -20, 0.25f, 0}, {-33, 20, 0.25f, 1}, {32, 20, 1.25f, 1}, {32, -20, 1.25f, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& vertex = renderer->GetVertices()[i];
        EXPECT_FLOAT_EQ(vertex.position.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(vertex.position.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(vertex.uv0.x, expected[i].u) << i;
        EXPECT_FLOAT_EQ(vertex.uv0.y, expected[i].v) << i;
        EXPECT_EQ(vertex.color.Green(), 127) << i;
        EXPECT_EQ(vertex.color.Alpha(), 255) << i;
    }
}

// Without a picture the white texture is drawn; these tests run without the
// built-in textures, so there is no texture at all and nothing is drawn.
TEST_F(RawImageOnCanvas, WithoutAPictureTheWhiteTextureIsDrawnAndWithoutThatNothing)
{
    RawImage* image = NewRawImage(Vector2f(10, 10));
    // A precondition of this test: with a white texture present, the quad would be drawn and the
    // count below would not be 0.
    ASSERT_EQ(OrvaneEngine::Texture2D::get_whiteTexture(), nullptr);
    EXPECT_EQ(image->get_mainTexture(), nullptr);
    RunUpdate();
    EXPECT_EQ(NativeRenderer(rect)->GetVertexCount(), 0);
}

TEST_F(RawImageOnCanvas, SizingToTheTextureCollapsesTheAnchorsOntoTheShownPixels)
{
    RawImage* image = NewRawImage(Vector2f(10, 10));
    // The anchors start apart so that the collapse can be seen: the upper one must move onto the
    // lower one at (0.2, 0.3).
    rect->SetAnchorMin(Vector2f(0.2f, 0.3f));
    rect->SetAnchorMax(Vector2f(0.8f, 0.9f));
    image->set_picture(MakeTexture(100, 64));
    image->set_uvWindow(OrvaneEngine::Rect(0.0f, 0.0f, 0.5f, 0.5f));
    image->SizeToContent();
    EXPECT_FLOAT_EQ(rect->GetAnchorMax().x, 0.2f);
    EXPECT_FLOAT_EQ(rect->GetAnchorMax().y, 0.3f);
    // The shown pixels are the texture size times the window: 100 * 0.5 = 50 and 64 * 0.5 = 32.
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 50.0f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 32.0f);
    // Halves round to the even neighbour: 0.25 of 10 is 2.5, shown as 2.
    image->set_picture(MakeTexture(10, 10));
    // The height is 0.35 of 10, which is 3.5 and goes up to 4, so the width's 2 does not come from
    // plain rounding down.
    image->set_uvWindow(OrvaneEngine::Rect(0.0f, 0.0f, 0.25f, 0.35f));
    image->SizeToContent();
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 2.0f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 4.0f);
}

TEST_F(RawImageOnCanvas, OnlyAChangedPictureOrWindowRedraws)
{
    RawImage* image = NewRawImage(Vector2f(10, 10));
    OrvaneEngine::Texture* texture = MakeTexture(8, 8);
    image->set_picture(texture);
    // Empties the queue, so that finding the image in it later can only come from the setters
    // below.
    RunUpdate();
    // Held by reference, so each check sees the queue as it is at that moment.
    const auto& queue = CanvasRebuildRegistry::Instance().GraphicQueue();
    image->set_picture(texture);
    // This window equals the one the image starts with, so neither setter changes anything and the
    // image is not queued.
    image->set_uvWindow(OrvaneEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(queue.Contains(image));
    image->set_uvWindow(OrvaneEngine::Rect(0.0f, 0.0f, 2.0f, 2.0f));
    EXPECT_TRUE(queue.Contains(image));
}

}  // namespace RawImageTests
