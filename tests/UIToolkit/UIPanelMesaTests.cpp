// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// A soft-edged panel clips two quads, drawn by an orthographic camera
// through the OpenGL ES 3.0 device on Mesa into a 320 x 240 framebuffer:
// inside the clip region the quads keep their colour, outside it the clear
// colour shows, and over the last 4 pixels inside each edge the alpha ramps
// down. The picture is kept as PanelSoftClip.png in the test's working
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkMesaScene.h"
#include "UIToolkit/PelkTestQuad.h"

using namespace RaceTests;

namespace UIPanelMesaTests {

using PanelOnMesa = PelkMesaScene::Screen;

}  // namespace UIPanelMesaTests

using namespace UIPanelMesaTests;


TEST_F(PanelOnMesa, ASoftEdgePanelShowsItsQuadsInsideAndRampsOverFourPixels)
{
    OE::GameObject* panelObject = NewObject("Panel");
    auto* panel = Add<Pelk::UIPanel>(panelObject);
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 100));
    panel->SetClipSoftness(OE::Vector2(4, 4));
    // A red quad across the region's left edge, a green one across its
    // top right corner.
    struct Quad {
        OE::Vector3 position;
        ColorRGBA colour;
        int32_t depth;
    };
    for (const Quad q : {Quad{{-100, 0, 0}, ColorRGBA(1, 0, 0, 1), 1}, Quad{{90, 40, 0}, ColorRGBA(0, 1, 0, 1), 2}})
    {
        OE::GameObject* go = NewObject("Quad", panelObject, q.position);
        auto* quad = Add<PelkTests::PelkTestQuad>(go);
        quad->quadMaterial = SolidMaterial(q.colour);
        quad->depth = q.depth;
        quad->SetSize(60, 60);
    }
    Frame();
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 2) << console.Text();
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "PanelSoftClip.png");

    // Panel (0, 0) is window pixel (160, 120); the region spans x 60..260
    // and y 70..170.
    const struct {
        int x, y;
        std::vector<int> rgb;
        const char* what;
    } probes[] = {
        {80, 120, {255, 0, 0}, "red quad inside the region"},
        {50, 120, {0, 0, 0}, "red quad outside the left edge"},
        {250, 160, {0, 255, 0}, "green quad inside the corner"},
        {250, 175, {0, 0, 0}, "green quad above the top edge"},
        {265, 160, {0, 0, 0}, "green quad right of the region"},
        {160, 120, {0, 0, 0}, "between the quads: clear"},
    };
    for (const auto& p : probes)
    {
        const std::vector<int> got = At(p.x, p.y);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], p.rgb[c], 8) << p.what << " at " << p.x << ", " << p.y;
    }
    // The ramp: red rises over the 4 pixels inside the left edge.
    const int edge = At(60, 120)[0];
    const int ramp = At(62, 120)[0];
    const int full = At(65, 120)[0];
    EXPECT_LT(edge, ramp);
    EXPECT_LT(ramp, full);
    EXPECT_GT(full, 240);
}
