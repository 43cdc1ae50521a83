// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// Atlas sprites drawn through the OpenGL ES 3.0 device on Mesa into a 320 x 240
// framebuffer: a nine-sliced panel drawn at two sizes keeps its 8-pixel
// corners texel for texel while its edges stretch, and a radial gauge at a
// quarter fills one quarter of its square, the upper left one. The pictures
// are kept as SpriteSlicedSizes.png and SpriteRadialGauge.png in the test's
// working folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkMesaScene.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

using namespace RaceTests;

namespace PelkSpriteMesaTests {

using Pelk::PelkSprite;

constexpr int kTexture = 32;
constexpr int kBorder = 8;

// A 32 x 32 panel: each 8 x 8 corner a pattern of its own (red by column,
// green by row, blue by corner), the edges and the centre grey.
Texture2D* PanelTexture()
{
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    if (!texture->InitTexture(kTexture, kTexture, TextureFormat::RGBA32, 0, 1))
        return nullptr;
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x)
        {
            const bool cornerX = x < kBorder || x >= kTexture - kBorder;
            const bool cornerY = y < kBorder || y >= kTexture - kBorder;
            ColorRGBA colour(0.5f, 0.5f, 0.5f, 1.0f);
            if (cornerX && cornerY)
            {
                const int corner = (x < kBorder ? 0 : 1) + (y < kBorder ? 0 : 2);
                colour = ColorRGBA(static_cast<float>(x % kBorder * 32 + 16) / 255.0f,
                                   static_cast<float>(y % kBorder * 32 + 16) / 255.0f,
                                   static_cast<float>(corner * 64 + 32) / 255.0f, 1.0f);
            }
            texture->SetPixel(0, x, y, colour);
        }
    texture->Apply(false, false);
    return texture;
}

// The window rectangle (origin lower left) of a centred sprite.
struct WindowRect {
    int x0, y0, x1, y1;
};

class SpritesOnMesa : public PelkMesaScene::Screen {
protected:
    // An atlas of one sprite covering the whole texture of the material,
    // with the borders (left, bottom, right, top).
    Pelk::PelkAtlas* Atlas(OE::Material* material, int size, int border)
    {
        auto* atlas = Add<Pelk::PelkAtlas>(NewObject("Atlas"));
        atlas->set_atlasMaterial(material);
        Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
        record->name = ScriptString::NewUtf8("art");
        record->SetArea(0, 0, size, size);
        record->SetEdges(border, border, border, border);
        atlas->get_records()->Add(record);
        return atlas;
    }
    PelkSprite* Sprite(OE::GameObject* panel, OE::Vector3 position, int w, int h, Pelk::PelkAtlas* atlas)
    {
        auto* sprite = Add<PelkSprite>(NewObject("Sprite", panel, position));
        sprite->SetAtlas(atlas);
        sprite->SetSize(w, h);
        return sprite;
    }
    static WindowRect Window(OE::Vector3 position, int w, int h)
    {
        const int x0 = kWidth / 2 + static_cast<int>(position.x) - w / 2;
        const int y0 = kHeight / 2 + static_cast<int>(position.y) - h / 2;
        return {x0, y0, x0 + w, y0 + h};
    }
    // The 8 x 8 block at corner c (0 lower left, 1 lower right, 2 upper
    // left, 3 upper right) of r, row by row.
    std::vector<std::vector<int>> Corner(WindowRect r, int c) const
    {
        const int x = c % 2 == 0 ? r.x0 : r.x1 - kBorder;
        const int y = c < 2 ? r.y0 : r.y1 - kBorder;
        std::vector<std::vector<int>> block;
        for (int j = 0; j < kBorder; ++j)
            for (int i = 0; i < kBorder; ++i)
                block.push_back(At(x + i, y + j));
        return block;
    }
};

}  // namespace PelkSpriteMesaTests

using namespace PelkSpriteMesaTests;

TEST_F(SpritesOnMesa, ASlicedPanelKeepsItsCornersAtTwoSizes)
{
    OE::GameObject* panel = NewObject("Panel");
    Add<Pelk::UIPanel>(panel);
    Texture2D* texture = PanelTexture();
    ASSERT_NE(texture, nullptr);
    Pelk::PelkAtlas* atlas = Atlas(TextureMaterial(texture), kTexture, kBorder);
    const OE::Vector3 small(-100, 0, 0), large(60, 0, 0);
    for (auto [position, w, h] : {std::tuple{small, 64, 64}, std::tuple{large, 128, 96}})
        Sprite(panel, position, w, h, atlas)->set_spriteType(Pelk::SpriteType::NineSlice);
    Frame();
    Frame();
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "SpriteSlicedSizes.png");

    const WindowRect a = Window(small, 64, 64), b = Window(large, 128, 96);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Corner(a, c), Corner(b, c)) << "corner " << c << console.Text();
    // The corners are the texture's: texel (3, 5) of each corner.
    for (int c = 0; c < 4; ++c)
    {
        const std::vector<int> texel = Corner(a, c)[5 * kBorder + 3];
        const std::vector<int> want = {3 * 32 + 16, 5 * 32 + 16, c * 64 + 32};
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(texel[k], want[k], 4) << "corner " << c << ", channel " << k;
    }
    // The stretched middle is grey; outside the sprites the clear colour.
    for (const auto& [x, y, grey] : {std::tuple{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, 127},
                                     std::tuple{b.x0 + 2, (b.y0 + b.y1) / 2, 127},
                                     std::tuple{(a.x1 + b.x0) / 2, 120, 0}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(At(x, y)[static_cast<size_t>(k)], grey, 2) << x << ", " << y;
}

TEST_F(SpritesOnMesa, ARadialGaugeAtAQuarterFillsTheUpperLeftQuarter)
{
    OE::GameObject* panel = NewObject("Panel");
    Add<Pelk::UIPanel>(panel);
    // The solid texture is 4 x 4.
    PelkSprite* gauge = Sprite(panel, {}, 100, 100, Atlas(SolidMaterial(ColorRGBA(1, 1, 1, 1)), 4, 0));
    gauge->set_spriteType(Pelk::SpriteType::Partial);
    gauge->SetFillAmount(0.25f);
    Frame();
    Frame();
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "SpriteRadialGauge.png");

    const WindowRect r = Window({}, 100, 100);
    int lit = 0, misplaced = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int red = At(x, y)[0];
            const bool inside = x >= r.x0 && x < 160 && y >= 120 && y < r.y1;
            lit += red > 128 ? 1 : 0;
            misplaced += !inside && red > 8 ? 1 : 0;
        }
    EXPECT_EQ(lit, 50 * 50) << console.Text();
    EXPECT_EQ(misplaced, 0);
}
