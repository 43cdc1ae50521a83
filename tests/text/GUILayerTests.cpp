/*
 * Checks which elements a GUI layer draws, in what order, and which one it reports under a point.
 * The stub element returns a preset pixel rectangle and adds its label to one list shared by all
 * stubs, which the fixture empties before each test. A test adds elements, renders through the
 * layer or its camera, then compares that list and the label found by a hit test. Rendering has to
 * come first, because hits are answered from the set gathered by the last render.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/text/GUIElement.h"
#include "Runtime/text/GUILayer.h"
#include "devices/RecordingGfxDevice.h"
#include "rendering/RendererTestSupport.h"

namespace {

// An element with a fixed pixel rectangle that logs its draws by name.
class StubElement : public GUIElement {
public:
    using GUIElement::GUIElement;
    void RenderGUIElement(const Rectf& cameraRect) override
    {
        drawn.push_back(label);
        lastCameraRect = cameraRect;
    }
    // Ignores the rectangle passed in, so a change of viewport never moves a stub and the expected
    // pixels stay fixed.
    Rectf GetScreenRect(const Rectf&) override { return rect; }

    static inline std::vector<std::string> drawn;
    std::string label;
    Rectf rect;
    Rectf lastCameraRect;
};

// A 100 x 100 window, a camera over it with a GUI layer.
class GUILayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRendererRuntime();
        CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        layer = static_cast<GUILayer*>(AddComponentByName(*go, "GUILayer"));
        // A fatal failure in SetUp keeps the test body from running with a null layer.
        ASSERT_NE(layer, nullptr);
        StubElement::drawn.clear();
    }

    // An element on its own game object at (0, 0, z), covering `rect`.
    StubElement* AddElement(const char* label, float z, Rectf rect = Rectf(10, 10, 50, 50), uint32_t goLayer = 0)
    {
        GameObject* go = MakeGameObject(label, false);
        go->SetLayer(goLayer);
        go->GetTransform()->SetLocalPosition(Vector3f(0.0f, 0.0f, z));
        auto* element = static_cast<StubElement*>(
            ProduceObject<StubElement>(MemoryLabel::BaseObject, ObjectCreationMode::Register));
        // The object is produced directly, so its ID is assigned here, before it joins the game
        // object. Elements at equal z are told apart by this ID.
        Object::AssignNewInstanceID(element);
        element->label = label;
        element->rect = rect;
        go->AddComponentInternal(element);
        return element;
    }

    // Takes window pixels. The cast to the stub holds because these tests add no other kind of
    // element.
    std::string Hit(float x, float y)
    {
        GUIElement* hit = layer->HitTest(x, y);
        return hit != nullptr ? static_cast<StubElement*>(hit)->label : "none";
    }

    // Being a member, the device exists before SetUp starts the renderer runtime.
    RecordingGfxDevice device;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
};

using Labels = std::vector<std::string>;

TEST_F(GUILayerTest, LargerZDrawsLastAndIsHitWhereElementsOverlap)
{
    // The front element is added first, so drawing in order of creation would give the opposite
    // list.
    AddElement("front", 1.0f);
    AddElement("back", 0.0f);
    layer->Render();
    EXPECT_EQ(StubElement::drawn, (Labels{"back", "front"}));
    EXPECT_EQ(Hit(30, 30), "front");
    // Still two entries: the hit test between the checks draws nothing.
    EXPECT_EQ(StubElement::drawn.size(), 2u);
}

TEST_F(GUILayerTest, EqualZHitsTheLowestIdAndEdgesFollowHalfOpenRanges)
{
    StubElement* first = AddElement("first", 0.0f);
    StubElement* second = AddElement("second", 0.0f);
    layer->Render();
    // The winner is worked out from the IDs, so the test does not depend on whether new IDs count
    // up or down.
    const std::string lowest = first->GetInstanceID() < second->GetInstanceID() ? "first" : "second";
    // The rectangle starts at 10 and is 50 wide and high, so it covers 10 up to but not including
    // 60 on each axis.
    const struct {
        float x, y;
        bool hits;
    } cases[] = {
        {10, 30, true},  // left edge
        {30, 10, true},  // bottom edge
        {60, 30, false}, // right edge
        {30, 60, false}, // top edge
        {59.9f, 59.9f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hit(c.x, c.y), c.hits ? lowest : "none") << c.x << ", " << c.y;
}

TEST_F(GUILayerTest, LayerTwoIsDrawnButNeverHitAndTheCullingMaskHidesOtherLayers)
{
    AddElement("ignore raycast", 0.0f, Rectf(10, 10, 50, 50), 2);
    AddElement("layer 5", 1.0f, Rectf(10, 10, 50, 50), 5);
    layer->Render();
    EXPECT_EQ(StubElement::drawn, (Labels{"ignore raycast", "layer 5"}));
    EXPECT_EQ(Hit(30, 30), "layer 5");

    // Clears bit 5 alone. The element on layer 2 is still drawn over (30, 30), so the miss below
    // shows that being drawn does not make it a target.
    camera->SetCullingMask(~(1u << 5));
    StubElement::drawn.clear();
    layer->Render();
    EXPECT_EQ(StubElement::drawn, (Labels{"ignore raycast"}));
    EXPECT_EQ(Hit(30, 30), "none");
}

TEST_F(GUILayerTest, ChangesReachTheSetAtTheNextRenderOnly)
{
    StubElement* blinking = AddElement("blinking", 0.0f);
    blinking->SetEnabled(false);
    StubElement* later = AddElement("later", 0.0f);
    EXPECT_EQ(Hit(30, 30), "none");  // not rendered yet
    layer->Render();
    EXPECT_EQ(StubElement::drawn, (Labels{"later"}));
    later->SetEnabled(false);
    EXPECT_EQ(Hit(30, 30), "later");  // the set as of the last render
    layer->Render();
    EXPECT_EQ(Hit(30, 30), "none");
    // The list was not cleared, so its single entry comes from the first render and the second one
    // added nothing.
    EXPECT_EQ(StubElement::drawn, (Labels{"later"}));
}

TEST_F(GUILayerTest, ElementsDestroyedSinceTheLastRenderAreSkipped)
{
    StubElement* gone = AddElement("gone", 1.0f);
    AddElement("kept", 0.0f);
    layer->Render();
    // Destroyed between render and hit test, while the layer's set dates from before. At z = 1 it
    // would win if it still counted, so the hit has to fall through to the element at z = 0.
    DestroyGameObject(gone->GetGameObjectPtr());
    EXPECT_EQ(Hit(30, 30), "kept");
    StubElement::drawn.clear();
    layer->Render();
    EXPECT_EQ(StubElement::drawn, (Labels{"kept"}));
}

TEST_F(GUILayerTest, PointsOutsideTheViewportMissAndTheCameraRectIsPassedOn)
{
    // The right half of the 100 pixel window, which is x 50 to 100. The element spans the whole
    // window, so a miss can come only from the viewport.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    AddElement("wide", 0.0f, Rectf(0, 0, 100, 100));
    layer->Render();
    EXPECT_EQ(static_cast<StubElement*>(layer->HitTest(60, 50))->lastCameraRect, Rectf(50, 0, 50, 100));
    // Left of the viewport; inside it, the point scales to the window.
    EXPECT_EQ(Hit(40, 50), "none");
    EXPECT_EQ(Hit(75, 50), "wide");
}

TEST_F(GUILayerTest, CameraRendersDrawAnEnabledLayerExceptForReplacementRenders)
{
    AddElement("element", 0.0f);
    // A disabled layer is not drawn. A disabled camera draws only with the explicit flag, and the
    // replacement flag suppresses the layer with or without it.
    const struct {
        bool layerEnabled, cameraEnabled;
        int flags;
        bool drawn;
    } cases[] = {
        {true, true, Camera::kRenderFlagSetRenderTarget, true},
        {false, true, Camera::kRenderFlagSetRenderTarget, false},
        {true, true, Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagReplacementShader, false},
        {true, false, Camera::kRenderFlagSetRenderTarget, false},
        {true, false, Camera::kRenderFlagExplicit, true},
        {true, false, Camera::kRenderFlagExplicit | Camera::kRenderFlagReplacementShader, false},
    };
    for (const auto& c : cases) {
        layer->SetEnabled(c.layerEnabled);
        camera->SetEnabled(c.cameraEnabled);
        // Emptied for each case, so the size counts the draws of this render alone.
        StubElement::drawn.clear();
        camera->Cull(Camera::kCullFlagExplicit | Camera::kCullFlagNeedsLighting);
        camera->Render(c.flags);
        EXPECT_EQ(StubElement::drawn.size(), c.drawn ? 1u : 0u)
            << c.layerEnabled << c.cameraEnabled << " flags " << c.flags;
    }
}

}  // namespace
