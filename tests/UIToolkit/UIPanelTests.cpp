// orvane-test: game-scripts
// Panels: batching their widgets into draw calls in depth order, refilling
// only what changed, render queues across panels, clipping and constraining.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "UIToolkit/PelkTestQuad.h"
#include "geometry/mesh/MeshSceneTestSupport.h"

using namespace RaceTests;
using Pelk::ClipMode;
using Pelk::QueueMode;
using Pelk::UIDrawCall;
using Pelk::UIPanel;

namespace UIPanelTests {

using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using PelkTests::PelkTestQuad;

class PanelScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        StartScriptBindings(true, &StartMeshSceneRuntime);
        CreateScreenManager();
        Tintscript::InitShaderGlobals();
        SetCurrentGfxDevice(&device);
        // The toolkit's shaders, which the draw calls look up by name.
        mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        {
            ConsoleCapture quiet;
            for (const PelkShaderText& entry : PelkShaderSet())
            {
                auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
                shader->SetScriptText(entry.text.c_str());
                mapper->AddShader(shader, entry.name.c_str());
            }
        }
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time->ResetTime();
        materialA = NewMaterial("A");
        materialB = NewMaterial("B");
    }
    void TearDown() override
    {
        // Panels and draw calls are process-wide: the next test starts bare.
        for (OE::GameObject* go : roots)
            OE::Object::DestroyImmediate(go);
        UIDrawCall::DestroyAll();
        SetCurrentGfxDevice(nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
        ReleaseScreenManager();
    }

    // One frame as the player loop runs it: updates, then late updates.
    void Frame()
    {
        time->AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }

    static OE::Material* NewMaterial(const char* name)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(R"(Shader "Quad" { SubShader { Pass { } } })");
        Material* material = Material::NewFromShader(shader, 0);
        material->SetName(name);
        return Script<OE::Material>(material);
    }

    UIPanel* NewPanel(const char* name, int32_t depth = 0, OE::GameObject* parent = nullptr)
    {
        OE::GameObject* go = NewObject(name, parent);
        if (parent == nullptr)
            roots.push_back(go);
        UIPanel* panel = Add<UIPanel>(go);
        panel->set_depth(depth);
        return panel;
    }
    PelkTestQuad* NewQuad(UIPanel* panel, int32_t depth, OE::Material* material, Vector3 position = {0, 0, 0})
    {
        OE::GameObject* go = NewObject("Quad " + std::to_string(depth), panel->get_gameObject(), position);
        PelkTestQuad* quad = Add<PelkTestQuad>(go);
        quad->quadMaterial = material;
        quad->depth = depth;
        return quad;
    }
    static std::vector<std::pair<int32_t, int32_t>> Ranges(UIPanel* panel)
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            ranges.emplace_back((*panel->drawCalls)[i]->firstDepth, (*panel->drawCalls)[i]->lastDepth);
        return ranges;
    }
    static std::vector<int32_t> Queues(UIPanel* panel)
    {
        std::vector<int32_t> queues;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            queues.push_back((*panel->drawCalls)[i]->get_renderQueue());
        return queues;
    }
    static std::vector<bool> Dirty(UIPanel* panel)
    {
        std::vector<bool> dirty;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            dirty.push_back((*panel->drawCalls)[i]->geometryDirty);
        return dirty;
    }

    GfxDeviceNull device{GfxRenderer::None};
    ScriptMapper* mapper = nullptr;
    TimeManager* time = nullptr;
    OE::Material* materialA = nullptr;
    OE::Material* materialB = nullptr;
    std::vector<OE::GameObject*> roots;
};

using PanelBatching = PanelScene;
using PanelQueues = PanelScene;
using PanelClipping = PanelScene;

}  // namespace UIPanelTests

using namespace UIPanelTests;

TEST_F(PanelBatching, DepthOrderIsNeverBrokenToShareAMaterial)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, 1, materialA);
    NewQuad(panel, 2, materialB);
    NewQuad(panel, 3, materialA);
    Frame();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*panel->drawCalls)[i]->get_triangleCount(), 2) << i;

    // Next to each other, the same material shares one draw call: the new
    // widget joins the last one (whose range is open upwards) by a refill,
    // which keeps the range the full rebuild gave it.
    NewQuad(panel, 4, materialA);
    EXPECT_FALSE(panel->rebuildPending);
    Frame();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ((*panel->drawCalls)[2]->get_triangleCount(), 4);
    EXPECT_EQ((*panel->drawCalls)[2]->widgetTotal, 2);
}

TEST_F(PanelBatching, AMoveInsideItsDrawCallDirtiesItAloneAndOnePastANeighbourRebuilds)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, 1, materialA);
    PelkTestQuad* middle = NewQuad(panel, 3, materialA);
    NewQuad(panel, 5, materialA);
    NewQuad(panel, 8, materialB);
    Frame();
    ASSERT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {8, 8}}));
    ASSERT_FALSE(panel->rebuildPending);

    middle->set_depth(7);  // still before the next draw call's first depth
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_EQ(Dirty(panel), (std::vector<bool>{true, false}));
    Frame();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {8, 8}}));
    EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 6);
    EXPECT_EQ(Dirty(panel), (std::vector<bool>{false, false}));

    middle->set_depth(9);  // past the other material's draw call
    EXPECT_TRUE(panel->rebuildPending);
    Frame();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {8, 8}, {9, 9}}));
}

TEST_F(PanelBatching, RemovingAWidgetAtABoundaryDepthRebuildsAndStrictlyInsideOnlyDirties)
{
    struct Case {
        int32_t removedDepth;
        bool rebuild;
    };
    for (const Case c : {Case{1, true}, Case{3, false}, Case{5, true}})
    {
        UIPanel* panel = NewPanel("Panel");
        std::vector<PelkTestQuad*> quads;
        for (int32_t d : {1, 3, 5})
            quads.push_back(NewQuad(panel, d, materialA));
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1);
        UIDrawCall* dc = (*panel->drawCalls)[0];
        quads[static_cast<size_t>(c.removedDepth / 2)]->set_enabled(false);
        EXPECT_EQ(panel->rebuildPending, c.rebuild) << c.removedDepth;
        EXPECT_TRUE(dc->geometryDirty) << c.removedDepth;
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1) << c.removedDepth;
        EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 4) << c.removedDepth;
        OE::Object::DestroyImmediate(panel->get_gameObject());
        roots.clear();
    }
}

TEST_F(PanelBatching, ExtremeDepthsKeepAStableOrderAndFindTheirDrawCalls)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, INT_MAX, materialA);
    NewQuad(panel, INT_MIN, materialA);
    NewQuad(panel, 0, materialB);
    Frame();
    EXPECT_EQ(Ranges(panel),
              (std::vector<std::pair<int32_t, int32_t>>{{INT_MIN, INT_MIN}, {0, 0}, {INT_MAX, INT_MAX}}));
    // A widget joining past the last draw call (whose range ends at the
    // largest int) finds it without the range's end wrapping.
    NewQuad(panel, INT_MAX - 1, materialA);
    EXPECT_FALSE(panel->rebuildPending);
    Frame();
    EXPECT_EQ(Ranges(panel),
              (std::vector<std::pair<int32_t, int32_t>>{{INT_MIN, INT_MIN}, {0, 0}, {INT_MAX - 1, INT_MAX}}));
    EXPECT_EQ(UIPanel::ComparePanels(panel, panel), 0);
}

TEST_F(PanelQueues, AutomaticPanelsCountOnAndAFixedOneHoldsItsQueue)
{
    UIPanel* first = NewPanel("First", 0);
    NewQuad(first, 1, materialA);
    NewQuad(first, 2, materialB);
    UIPanel* second = NewPanel("Second", 2);
    NewQuad(second, 1, materialA);
    NewQuad(second, 2, materialB);
    NewQuad(second, 3, materialA);
    Frame();
    EXPECT_EQ(Queues(first), (std::vector<int32_t>{3000, 3001}));
    EXPECT_EQ(Queues(second), (std::vector<int32_t>{3002, 3003, 3004}));

    UIPanel* fixed = NewPanel("Fixed", 1);
    fixed->queueMode = QueueMode::Fixed;
    fixed->firstQueue = 4000;
    NewQuad(fixed, 1, materialA);
    NewQuad(fixed, 2, materialB);
    Frame();
    EXPECT_EQ(Queues(first), (std::vector<int32_t>{3000, 3001}));
    EXPECT_EQ(Queues(fixed), (std::vector<int32_t>{4000, 4000}));
    EXPECT_EQ(Queues(second), (std::vector<int32_t>{4001, 4002, 4003}));
}

TEST_F(PanelQueues, EqualDepthsOrderByInstanceAndNeverCompareEqual)
{
    UIPanel* a = NewPanel("A", 5);
    UIPanel* b = NewPanel("B", 5);
    Frame();  // started panels join the list of all panels
    const int32_t ab = UIPanel::ComparePanels(a, b);
    EXPECT_NE(ab, 0);
    EXPECT_EQ(UIPanel::ComparePanels(b, a), -ab);
    EXPECT_EQ(ab, a->GetObjectId() < b->GetObjectId() ? -1 : 1);
    EXPECT_EQ(UIPanel::ComparePanels(a, nullptr), 0);
    EXPECT_EQ(UIPanel::NextPanelDepth(), 6);
    b->set_depth(INT_MAX);
    EXPECT_EQ(UIPanel::NextPanelDepth(), INT_MIN) << "wraps as the script runtime's sums do";
}

TEST_F(PanelQueues, DisablingTheLastPanelDestroysEveryDrawCallParkedOnesToo)
{
    UIPanel* first = NewPanel("First");
    NewQuad(first, 1, materialA);
    NewQuad(first, 2, materialB);
    UIPanel* second = NewPanel("Second", 1);
    PelkTestQuad* lone = NewQuad(second, 1, materialA);
    Frame();
    ASSERT_EQ(UIDrawCall::get_activeList()->size, 3);
    std::vector<OE::GameObject*> objects;
    for (int32_t i = 0; i < UIDrawCall::get_activeList()->size; ++i)
        objects.push_back((*UIDrawCall::get_activeList())[i]->get_gameObject());

    lone->set_enabled(false);
    Frame();  // the emptied draw call is parked
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 1);
    first->set_enabled(false);
    EXPECT_EQ(UIDrawCall::get_activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 3);
    second->set_enabled(false);
    EXPECT_EQ(UIDrawCall::get_activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 0);
    for (OE::GameObject* go : objects)
        EXPECT_FALSE(OE::Object::op_Implicit(go));
    EXPECT_EQ(UIPanel::lastUpdateFrame, -1);
}

TEST_F(PanelClipping, AClipOffsetChangeBelowAThousandthIsIgnored)
{
    UIPanel* outer = NewPanel("Outer");
    outer->set_clipMode(ClipMode::SoftEdge);
    UIPanel* inner = NewPanel("Inner", 1, outer->get_gameObject());
    int shifted = 0;
    static int* counter = nullptr;
    counter = &shifted;
    outer->onClipShifted = UIPanel::ClipMovedHandler::New([](UIPanel*) { ++*counter; });
    Frame();
    ASSERT_EQ(inner->parentPanel, outer);
    outer->clipChanged = inner->clipChanged = false;

    outer->SetClipOffset(0.0005f, 0.0f);
    EXPECT_FALSE(outer->clipChanged);
    EXPECT_FALSE(inner->clipChanged);
    EXPECT_EQ(shifted, 0);
    outer->SetClipOffset(0.002f, 0.0f);
    EXPECT_TRUE(outer->clipChanged);
    EXPECT_TRUE(inner->clipChanged) << "child panels re-test their widgets too";
    EXPECT_EQ(inner->boundsFrame, -1);
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(outer->GetClipOffset().x, 0.002f);
}

TEST_F(PanelClipping, PointsOnTheEdgeAreVisibleAndAnAlmostTransparentPanelShowsNone)
{
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->set_baseClipRegion(Vector4(0, 0, 100, 50));
    struct Case {
        Vector3 point;
        bool visible;
    };
    for (const Case c : {Case{{50, 25, 0}, true}, Case{{-50, -25, 0}, true}, Case{{50.01f, 0, 0}, false},
                         Case{{0, -25.01f, 0}, false}, Case{{0, 0, 0}, true}})
        EXPECT_EQ(panel->IsPointVisible(c.point), c.visible) << c.point.x << ", " << c.point.y;
    panel->set_alpha(0.0009f);
    for (ClipMode mode : {ClipMode::None, ClipMode::SoftEdge, ClipMode::ConstrainOnly})
    {
        panel->set_clipMode(mode);
        EXPECT_FALSE(panel->IsPointVisible(Vector3(0, 0, 0))) << static_cast<int>(mode);
    }
}

TEST_F(PanelClipping, WidgetsOutsideTheRegionAreCulledAndOverlapCounts)
{
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->set_baseClipRegion(Vector4(0, 0, 100, 100));
    PelkTestQuad* inside = NewQuad(panel, 1, materialA, {0, 0, 0});
    PelkTestQuad* overlapping = NewQuad(panel, 2, materialA, {99, 0, 0});  // 100 wide: from x = 49
    PelkTestQuad* outside = NewQuad(panel, 3, materialA, {300, 0, 0});
    Frame();
    EXPECT_TRUE(inside->visibleByPanel);
    EXPECT_TRUE(overlapping->visibleByPanel);
    EXPECT_FALSE(outside->visibleByPanel);
    ASSERT_EQ(panel->drawCalls->size, 1);
    EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 4);
}

TEST_F(PanelClipping, PlaceRectRoundsToEvenSizesAndLeavesTheTransform)
{
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->get_transform()->set_localPosition(Vector3(3, 4, 0));
    panel->PlaceRect(10.4f, 20.6f, 101, 51);
    const Vector4 r = panel->get_baseClipRegion();
    EXPECT_EQ(r, Vector4(10, 21, 100, 50));
    EXPECT_EQ(panel->get_transform()->get_localPosition(), Vector3(3, 4, 0));
    // Sizes below 2, negative, huge or NaN still give an even size of at least 2.
    for (float bad : {1.0f, -40.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        panel->PlaceRect(0, 0, bad, bad);
        const Vector4 v = panel->get_baseClipRegion();
        EXPECT_TRUE(std::isfinite(v.z) && v.z >= 2 && std::fmod(v.z, 2.0f) == 0) << bad << " gives " << v.z;
    }
}

TEST_F(PanelClipping, ASoftEdgeAnchoredNarrowerThanItsSoftnessKeepsTheSoftness)
{
    OE::GameObject* targetObject = NewObject("Target");
    roots.push_back(targetObject);
    UIPanel* target = Add<UIPanel>(targetObject);
    target->set_clipMode(ClipMode::SoftEdge);
    target->set_baseClipRegion(Vector4(0, 0, 1, 40));
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->anchorRefresh = Pelk::PelkRect::AnchorRefresh::EveryFrame;
    panel->AnchorTo(targetObject->get_transform());
    Frame();
    const Vector4 r = panel->get_baseClipRegion();
    EXPECT_EQ(r.z, 4.0f);
    EXPECT_EQ(r.w, 40.0f);
}

TEST_F(PanelClipping, ContentAlreadyInsideIsNotConstrained)
{
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->set_baseClipRegion(Vector4(0, 0, 200, 200));
    OE::GameObject* content = NewObject("Content", panel->get_gameObject(), {5, 5, 0});
    OE::Bounds inside(Vector3(0, 0, 0), Vector3(100, 100, 0));
    EXPECT_FALSE(panel->ConstrainTargetWithinBounds(content->get_transform(), inside, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(5, 5, 0));

    // Reaching 4 pixels into the soft border (the area ends at 96): moved
    // back out; without the padding the full region is used.
    OE::Bounds touching(Vector3(50, 0, 0), Vector3(100, 100, 0));
    EXPECT_TRUE(panel->ConstrainTargetWithinBounds(content->get_transform(), touching, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(1, 5, 0));
    EXPECT_EQ(touching.get_center(), Vector3(46, 0, 0));
    panel->padSoftBorder = false;
    OE::Bounds again(Vector3(50, 0, 0), Vector3(100, 100, 0));
    EXPECT_FALSE(panel->ConstrainTargetWithinBounds(content->get_transform(), again, true));
}

TEST_F(PanelClipping, BrokenClipSizesLeaveNoNaNForTheDrawCalls)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector4 region : {Vector4(0, 0, 0, 0), Vector4(nan, nan, nan, nan), Vector4(inf, -inf, inf, -inf),
                                 Vector4(0, 0, -100, -50)})
    {
        UIPanel* panel = NewPanel("Panel");
        panel->set_clipMode(ClipMode::SoftEdge);
        panel->clipRegion = region;
        NewQuad(panel, 1, materialA);
        Frame();
        const Vector4 c = panel->drawCallClip;
        for (float v : {c.x, c.y, c.z, c.w})
            EXPECT_TRUE(std::isfinite(v)) << region.x << " " << region.z;
        EXPECT_NE(c.z, 0.0f);
        EXPECT_NE(c.w, 0.0f);
        OE::Object::DestroyImmediate(panel->get_gameObject());
        roots.clear();
    }
}
