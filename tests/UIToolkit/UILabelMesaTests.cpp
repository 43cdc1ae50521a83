// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// Labels drawn through the OpenGL ES 3.0 device on Mesa into a 320 x 240
// framebuffer: "LAP 1/3" in DejaVu Sans (a dynamic font) with a four-way
// outline, and "ORVANE" in the bitmap test font. Glyph pixels show only
// inside the labels' rectangles, and the outline colour lies around the
// glyphs. The picture is kept as LabelsOnMesa.png in the test's working
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "UIToolkit/PelkMesaScene.h"
#include "UIToolkit/PelkTestFont.h"
#include "text/FontTestSupport.h"

using namespace RaceTests;

namespace UILabelMesaTests {

using Pelk::UILabel;

FontFixtureFolder s_Fonts({{"DejaVuSans.ttf", "DejaVuSans.ttf"}});

// The window rectangle (origin lower left) of a centred label.
struct WindowRect {
    // The rectangle is half-open: x0 and y0 lie inside it, x1 and y1 just outside, so a 120-wide
    // label covers exactly 120 columns.
    int x0, y0, x1, y1;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class LabelsOnMesa : public PelkMesaScene::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked again here before any scene object is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set before the texture and the font exist, and put back to false in TearDown, because
        // the caps object outlives the test.
        GetGraphicsCaps().glyphTexturesInMainMemory = true;
        auto* fontShader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(fontShader->SetScriptText(FontShaderText().c_str())) << console.Text();
        auto* glyphs = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        glyphs->Reset();
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->SetFontSize(16);
        font->SetAscent(15.0f);
        font->SetLineSpacing(19.0f);
        font->GetFontNames().emplace_back("DejaVu Sans");
        font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
        font->SetTexture(glyphs);
        // OnAwake comes last, once size, metrics, font data and texture are all in place, so that
        // it works on a complete font.
        font->OnAwake(0);
        Material* material = Material::NewFromShader(fontShader, 0);
        // The material's _MainTex is the same texture the font was given, so the label samples the
        // glyphs the font puts there.
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), glyphs);
        font->SetMaterial(material);
    }
    void TearDown() override
    {
        GetGraphicsCaps().glyphTexturesInMainMemory = false;
        Screen::TearDown();
    }
    UILabel* Label(OE::GameObject* panel, OE::Vector3 position, int w, int h, const char* text)
    {
        auto* label = Add<UILabel>(NewObject("Label", panel, position));
        label->SetSize(w, h);
        label->set_text(ScriptString::NewUtf8(text));
        return label;
    }
    static WindowRect Window(OE::Vector3 position, int w, int h)
    {
        // Scene positions count from the middle of the screen and pixels from its lower left
        // corner, so half the screen is added and half the label taken off. The lap label at (-60,
        // 50), 120 x 32, gives x 160 - 60 - 60 = 40 up to 160 and y 120 + 50 - 16 = 154 up to 186.
        const int x0 = kWidth / 2 + static_cast<int>(position.x) - w / 2;
        const int y0 = kHeight / 2 + static_cast<int>(position.y) - h / 2;
        return {x0, y0, x0 + w, y0 + h};
    }
    static bool Is(const std::vector<int>& p, int r, int g, int b)
    {
        // Each channel may differ by 8, so 247 still counts as 255. Blended edge pixels between
        // two colours fall outside this and are counted as neither.
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
    }

    Font* font = nullptr;
};

}  // namespace UILabelMesaTests

using namespace UILabelMesaTests;

TEST_F(LabelsOnMesa, GlyphsStayInTheirRectanglesWithTheOutlineAroundThem)
{
    OE::GameObject* panel = NewObject("Panel");
    Add<Pelk::UIPanel>(panel);
    const OE::Vector3 lapAt(-60, 50, 0), nameAt(40, -50, 0);
    UILabel* lap = Label(panel, lapAt, 120, 32, "LAP 1/3");
    lap->set_vectorFont(Script<OE::Font>(font));
    lap->set_fontSize(20);
    lap->set_effect(UILabel::Effect::OutlineFour);
    lap->set_effectColor(OE::Color(1.0f, 0.0f, 0.0f, 1.0f));
    UILabel* name = Label(panel, nameAt, 120, 24, "ORVANE");
    name->set_bitmapFont(PelkTestFont::MaterialFont(NewObject("Font")));
    name->set_color(OE::Color(0.0f, 1.0f, 0.0f, 1.0f));
    Frame();
    Frame();
    RenderAndRead();
    // Written before the expectations, so a failing run leaves its picture too.
    WriteScreenPicture(pixels, kWidth, kHeight, "LabelsOnMesa.png");

    const WindowRect lapRect = Window(lapAt, 120, 32), nameRect = Window(nameAt, 120, 24);
    int white = 0, red = 0, green = 0, redBesideWhite = 0, outside = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x)
        {
            const std::vector<int> p = At(x, y);
            // A pixel as dark as (8, 8, 8) sums to 24 and still passes as background.
            if (p[0] + p[1] + p[2] > 24 && !lapRect.Holds(x, y) && !nameRect.Holds(x, y))
                ++outside;
            if (lapRect.Holds(x, y) && Is(p, 255, 255, 255))
                ++white;
            if (nameRect.Holds(x, y) && Is(p, 0, 255, 0))
                ++green;
            if (lapRect.Holds(x, y) && Is(p, 255, 0, 0))
            {
                ++red;
                bool beside = false;
                // Searches the 5 x 5 block around the red pixel and stops at the first white one.
                // Holds is tested before At, so no pixel outside the label's rectangle is read.
                for (int dy = -2; dy <= 2 && !beside; ++dy)
                    for (int dx = -2; dx <= 2 && !beside; ++dx)
                        beside = lapRect.Holds(x + dx, y + dy) && Is(At(x + dx, y + dy), 255, 255, 255);
                // The last check compares in whole numbers and is strict: of 200 red pixels, at
                // least 181 must be counted here.
                redBesideWhite += beside ? 1 : 0;
            }
        }
    EXPECT_EQ(outside, 0) << console.Text();
    EXPECT_GT(white, 40);
    EXPECT_GT(green, 100);
    EXPECT_GT(red, 40);
    // The outline hugs the glyphs: most of it lies within two pixels of one.
    EXPECT_GT(redBesideWhite * 10, red * 9);
}
