// orvane-test: game-scripts
// The toolkit's text printer over an engine dynamic font (DejaVu Sans): the
// baseline from the measuring characters, glyph advances at the raster size,
// and quads whose texture coordinates lie in the font texture.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "UIToolkit/PelkTestScene.h"
#include "text/FontTestSupport.h"

namespace PelkTextDynamicFontTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;
using Pelk::PelkText;

// The printer's settings are static fields of PelkText, so SetUp assigns the ones this test relies
// on instead of trusting what an earlier test left in them.
class PelkTextDynamicFont : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // Scene::SetUp assigns a fresh GraphicsCaps, so a limit set before the base call would be
        // lost.
        GetGraphicsCaps().maxTextureSize = 4096;
        auto* texture = CreateSceneObject<::Texture2D>(ClassIDs::Texture2D);
        engineFont = CreateSceneObject<::Font>(ClassIDs::Font);
        engineFont->Reset();
        engineFont->SetConvertCase(::Font::kDynamicConvertCase);
        engineFont->SetFontSize(16);
        engineFont->GetFontNames().emplace_back("DejaVu Sans");
        engineFont->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
        engineFont->SetTexture(texture);
        engineFont->OnAwake(0);
        PelkText::bitmapFont = nullptr;
        PelkText::dynamicFont = static_cast<OE::Font*>(ObjectToScriptWrapper(engineFont));
        PelkText::fontSize = 16;
        PelkText::fontScale = 1.0f;
        PelkText::pixelDensity = 1.0f;
        PelkText::markupOn = false;
        PelkText::alignment = PelkText::Alignment::Left;
        PelkText::wrapWidth = PelkText::wrapHeight = 1000000;
        PelkText::spacingX = PelkText::spacingY = 0.0f;
        // Zeroed so that the non-zero check in the test can only pass if RefreshDerived has
        // measured a baseline.
        PelkText::baseline = 0.0f;
    }
    void TearDown() override
    {
        // The static pointer is cleared before the engine font behind its wrapper is destroyed, so
        // PelkText is not left pointing at a freed font.
        PelkText::dynamicFont = nullptr;
        DestroyObjectAndFree(engineFont);
        DeviceScene::TearDown();
    }

    ::Font* engineFont = nullptr;
};

TEST_F(PelkTextDynamicFont, BaselineAdvancesAndQuads)
{
    PelkText::RefreshDerived();
    EXPECT_EQ(PelkText::rasterSize, 16);
    EXPECT_NE(PelkText::baseline, 0.0f) << "measured from ')'";
    EXPECT_EQ(PelkText::baseline, std::nearbyint(PelkText::baseline)) << "whole pixels";

    ScriptString* text = ScriptString::NewUtf8("AB");
    // Glyphs must be requested before their advances are read: a character the texture does not
    // hold advances by 0, as the 0xE000 check shows.
    PelkText::RequestGlyphs(text);
    const float a = PelkText::GlyphAdvance('A', 0);
    // The second argument is the character before, 0 at the start of the text, so a + b is the
    // width MeasureText must give for the pair.
    const float b = PelkText::GlyphAdvance('B', 'A');
    EXPECT_GT(a, 4.0f);
    EXPECT_GT(b, 4.0f);
    EXPECT_EQ(PelkText::GlyphAdvance(0xE000, 0), 0.0f) << "a character not in the texture";
    EXPECT_FLOAT_EQ(PelkText::MeasureText(text).x, a + b);

    auto* verts = BufferList<OE::Vector3>::New();
    auto* uvs = BufferList<OE::Vector2>::New();
    auto* cols = BufferList<OE::Color32>::New();
    PelkText::BuildQuads(text, verts, uvs, cols);
    // Two glyphs at four corners each: vertices 0 to 3 belong to A, and vertex 4 is B's first
    // corner.
    ASSERT_EQ(verts->size, 8);
    ASSERT_EQ(uvs->size, 8);
    for (int32_t i = 0; i < uvs->size; ++i) {
        EXPECT_GE((*uvs)[i].x, 0.0f);
        EXPECT_LE((*uvs)[i].x, 1.0f);
        EXPECT_GE((*uvs)[i].y, 0.0f);
        EXPECT_LE((*uvs)[i].y, 1.0f);
    }
    EXPECT_GT((*verts)[1].y, (*verts)[0].y) << "the top corner above the bottom";
    EXPECT_GE((*verts)[4].x, a - 2.0f) << "B after A's advance";
    EXPECT_LE((*verts)[1].y, 1.0f) << "glyphs hang below the line top";
    // Y falls from 0 at the line top, so A's top edge must lie within the 16 units of its line.
    EXPECT_GT((*verts)[1].y, -16.0f);

    // At pixel density 2 the font rasterises at half the size, and the
    // geometry scales back up.
    PelkText::pixelDensity = 2.0f;
    // The raster size changes only here, 16 / 2 = 8, and the glyphs are then requested again at
    // that size. One pixel of difference at size 8 counts as two units after scaling, hence the
    // tolerance of 2.
    PelkText::RefreshDerived();
    EXPECT_EQ(PelkText::rasterSize, 8);
    PelkText::RequestGlyphs(text);
    EXPECT_NEAR(PelkText::GlyphAdvance('A', 0), a, 2.0f);
}

}  // namespace PelkTextDynamicFontTests
