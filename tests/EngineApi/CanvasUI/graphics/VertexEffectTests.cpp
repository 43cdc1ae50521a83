// orvane-test: engine-api
// Mesh effects beside a graphic: shadow, outline and position-as-uv1
// rewriting the vertices the graphic hands its canvas renderer.
#include <gtest/gtest.h>

#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Outline.h"
#include "Scripts/EngineApi/CanvasUI/graphics/PositionAsUV1.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Shadow.h"
#include "EngineApi/CanvasUI/graphics/CanvasGraphicsTestSupport.h"

namespace VertexEffectTests {

using namespace OrvaneEngine::CanvasUI;
using namespace CanvasGraphicsTestSupport;

// Quad comes first in each test, because it sets the rect that the effects are added to and that
// Drawn reads. The effects go on the same object as the graphic, where they change its vertices
// during the rebuild.
class VertexEffects : public testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
    // A plain 100 x 50 quad graphic.
    CanvasGraphic* Quad()
    {
        rect = Rect("graphic", CanvasRoot("canvas"), Vector2f(100, 50));
        return Add<CanvasGraphic>(rect);
    }
    ::CanvasRenderer* Drawn()
    {
        // The rebuild must run before the renderer is read, or it would still hold the vertices
        // from before the last change.
        RunUpdate();
        return NativeRenderer(rect);
    }
    RectTransform* rect = nullptr;
};

TEST_F(VertexEffects, AShadowDrawsAnOffsetHalfTransparentCopyBehindTheQuad)
{
    Quad();
    // Nothing is set on the shadow, so the offset (1, -1) and the half-transparent black checked
    // below are its starting values.
    Add<Shadow>(rect);
    ::CanvasRenderer* renderer = Drawn();
    ASSERT_EQ(renderer->GetVertexCount(), 8);
    for (int i = 0; i < 4; ++i)
    {
        // The copy takes vertices 0 to 3 and the original 4 to 7. What comes earlier is drawn
        // first, so the shadow lies behind the quad.
        const auto& shadow = renderer->GetVertices()[i];
        const auto& original = renderer->GetVertices()[i + 4];
        EXPECT_FLOAT_EQ(shadow.position.x, original.position.x + 1.0f) << i;
        EXPECT_FLOAT_EQ(shadow.position.y, original.position.y - 1.0f) << i;
        // Half of 255 is 127.5, cut to 127.
        EXPECT_EQ(shadow.color.Alpha(), 127) << i;
        EXPECT_EQ(shadow.color.Red(), 0) << i;
        EXPECT_EQ(original.color.Alpha(), 255) << i;
        EXPECT_EQ(original.color.Red(), 255) << i;
    }
}

TEST_F(VertexEffects, ShadowAlphaMultipliesTheVertexAlphaUnlessTurnedOff)
{
    CanvasGraphic* graphic = Quad();
    graphic->set_color(OrvaneEngine::Color(1.0f, 1.0f, 1.0f, 0.5f));  // 127
    auto* shadow = Add<Shadow>(rect);
    // The shadow colour is opaque, so the alpha below comes from the graphic alone: 255 * 127 /
    // 255 = 127.
    shadow->set_shadowColour(OrvaneEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Drawn()->GetVertices()[0].color.Alpha(), 127);
    shadow->set_multiplyAlpha(false);
    // With multiplying off, the graphic's 127 is ignored and the shadow keeps its own alpha of
    // 255.
    EXPECT_EQ(Drawn()->GetVertices()[0].color.Alpha(), 255);
    EXPECT_EQ(Drawn()->GetVertices()[0].color.Red(), 255);
}

TEST_F(VertexEffects, AnOutlineDrawsFourDiagonalShadowsThenTheQuad)
{
    Quad();
    auto* outline = Add<Outline>(rect);
    outline->set_shadowOffset(OrvaneEngine::Vector2(2.0f, 3.0f));
    ::CanvasRenderer* renderer = Drawn();
    // Four shadow passes of 4 vertices and the quad itself: 4 * 4 + 4 = 20.
    ASSERT_EQ(renderer->GetVertexCount(), 20);
    // The passes combine both signs of x and y, with y changing first.
    const float offsets[4][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int pass = 0; pass < 4; ++pass)
    {
        // Each pass starts at a multiple of 4, and its first vertex is compared with vertex 16,
        // the same corner of the original quad.
        const auto& shadow = renderer->GetVertices()[pass * 4];
        const auto& original = renderer->GetVertices()[16];
        EXPECT_FLOAT_EQ(shadow.position.x, original.position.x + offsets[pass][0]) << pass;
        EXPECT_FLOAT_EQ(shadow.position.y, original.position.y + offsets[pass][1]) << pass;
        EXPECT_EQ(shadow.color.Alpha(), 127) << pass;
    }
    EXPECT_EQ(renderer->GetVertices()[16].color.Alpha(), 255);
}

TEST_F(VertexEffects, TheOffsetIsClampedAndAnUnchangedOneDoesNotRedraw)
{
    Quad();
    auto* shadow = Add<Shadow>(rect);
    // Each axis is clamped on its own to the range -600 to 600, with its sign kept.
    shadow->set_shadowOffset(OrvaneEngine::Vector2(1000.0f, -700.0f));
    EXPECT_FLOAT_EQ(shadow->get_shadowOffset().x, 600.0f);
    EXPECT_FLOAT_EQ(shadow->get_shadowOffset().y, -600.0f);
    RunUpdate();
    CanvasGraphic* graphic = shadow->get_targetGraphic();
    const auto& queue = CanvasRebuildRegistry::Instance().GraphicQueue();
    // 601 is clamped to 600 before it is compared with the stored offset, so this is no change and
    // the graphic is not queued.
    shadow->set_shadowOffset(OrvaneEngine::Vector2(601.0f, -600.0f));
    EXPECT_FALSE(queue.Contains(graphic));
    // The colour setter makes no such comparison: setting the same colour again still queues the
    // graphic.
    shadow->set_shadowColour(shadow->get_shadowColour());
    EXPECT_TRUE(queue.Contains(graphic));
}

TEST_F(VertexEffects, DisablingAnEffectRedrawsWithoutIt)
{
    Quad();
    auto* shadow = Add<Shadow>(rect);
    EXPECT_EQ(Drawn()->GetVertexCount(), 8);
    // Switching the effect off has to queue the graphic by itself, as the test marks nothing. The
    // rebuild then gives 4 vertices in place of 8.
    shadow->set_enabled(false);
    EXPECT_EQ(Drawn()->GetVertexCount(), 4);
}

TEST_F(VertexEffects, PositionAsUv1CopiesEachPosition)
{
    Quad();
    Add<PositionAsUV1>(rect);
    ::CanvasRenderer* renderer = Drawn();
    // This effect writes into the existing vertices and adds none, so the quad keeps its 4.
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const auto& vertex = renderer->GetVertices()[i];
        EXPECT_FLOAT_EQ(vertex.uv1.x, vertex.position.x) << i;
        EXPECT_FLOAT_EQ(vertex.uv1.y, vertex.position.y) << i;
    }
}

}  // namespace VertexEffectTests
