// orvane-test: game-scripts
// Panels: batching their widgets into draw calls in depth order, refilling
// only what changed, render queues across panels, clipping and constraining.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "UIToolkit/PelkShaderSetSupport.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTestScene.h"
#include "textures/PictureTextures.h"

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

// Fixture for the panel tests: it brings up a null graphics device and the toolkit shaders, and
// the helpers build panels and quads and turn a panel's draw call list into plain vectors that can
// be compared. A test builds its scene, calls Frame() to have the widgets batched, then reads
// ranges, queues or dirty flags. A flag that a change sets has to be read before the next Frame(),
// which acts on it and clears it.
class PanelScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        // The scene comes first, then the device, then the shaders; pelkMaterial has to wait until
        // the end because it is made from the shader loaded here.
        Scene::SetUp();
        SetCurrentGfxDevice(&device);
        const PelkShaderSetSupport::LoadedShaders shaders = PelkShaderSetSupport::LoadPelkShaders();
        pelkShader = shaders.defaultShader;
        materialA = NewMaterial("A");
        materialB = NewMaterial("B");
        pelkMaterial = Script<OE::Material>(Material::NewFromShader(pelkShader, 0));
    }
    void TearDown() override
    {
        // The scene goes down while the device is still the current one. The device is a member of
        // the fixture and dies after TearDown, so the global pointer has to be cleared here or it
        // would dangle into the next test.
        Scene::TearDown();
        SetCurrentGfxDevice(nullptr);
        // The slot table is shared state outside the fixture; left filled, this entry would carry
        // over into the next test.
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }

    // With a parent the panel's object becomes its child, which is how the tests nest panels;
    // without one it is a root. Depth is given separately, so nesting alone does not order the
    // panels.
    UIPanel* NewPanel(const char* name, int32_t depth = 0, OE::GameObject* parent = nullptr)
    {
        OE::GameObject* go = parent == nullptr ? Root(name) : NewObject(name, parent);
        UIPanel* panel = Add<UIPanel>(go);
        panel->set_depth(depth);
        return panel;
    }
    // Depth and material are written as plain fields, which is enough before the frame that first
    // batches the quad. To move a quad that is already batched, use set_depth, which marks the
    // draw calls or asks for a rebuild. The quad is 100 wide unless resized.
    PelkTestQuad* NewQuad(UIPanel* panel, int32_t depth, OE::Material* material, Vector3 position = {0, 0, 0})
    {
        OE::GameObject* go = NewObject("Quad " + std::to_string(depth), panel->get_gameObject(), position);
        PelkTestQuad* quad = Add<PelkTestQuad>(go);
        quad->quadMaterial = material;
        quad->depth = depth;
        return quad;
    }
    // Inclusive first and last depth of each draw call in list order, so one comparison checks
    // both the split into batches and their order.
    static std::vector<std::pair<int32_t, int32_t>> Ranges(UIPanel* panel)
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            ranges.emplace_back((*panel->drawCalls)[i]->firstDepth, (*panel->drawCalls)[i]->lastDepth);
        return ranges;
    }
    // The first draw call of the panel after a frame, its clip parameters
    // written as just before a render.
    UIDrawCall* RenderedDrawCall(UIPanel* panel)
    {
        Frame();
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a void function. On an empty
        // list the null result lets the caller stop with an ASSERT of its own.
        EXPECT_EQ(panel->drawCalls->size, 1);
        if (panel->drawCalls->size == 0)
            return nullptr;
        UIDrawCall* dc = (*panel->drawCalls)[0];
        // Called by hand because the tests never render; without it the clip properties read back
        // from the live material would not have been written for this frame.
        dc->OnWillRenderObject();
        return dc;
    }
    // Reads a vector property through the colour getter, r, g, b, a standing for x, y, z, w. It
    // asks the draw call's own material instance, not the source material the widgets share.
    static Vector4 Property(UIDrawCall* dc, const char* name)
    {
        const OE::Color c = dc->get_liveMaterial()->GetColor(Text(name));
        return Vector4(c.r, c.g, c.b, c.a);
    }
    // The tolerance is there for expected values that are quotients, such as 1/50 or 12.5/25,
    // which floats may reach with a different last digit.
    static void ExpectNear4(Vector4 actual, Vector4 expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
        EXPECT_NEAR(actual.w, expected.w, 1e-4f) << what;
    }
    static std::string ShaderName(UIDrawCall* dc) { return ScriptString::ToUtf8(dc->get_shader()->get_name()); }
    // A nested panel gets its parent's depth plus one, so it sorts after the parent; a null parent
    // gives a root panel at depth 0. The region is centre x, centre y, width, height.
    UIPanel* SoftPanel(const char* name, UIPanel* parent, Vector4 region, Vector2 softness)
    {
        UIPanel* panel = NewPanel(name, parent == nullptr ? 0 : parent->depth + 1,
                                  parent == nullptr ? nullptr : parent->get_gameObject());
        panel->set_clipMode(ClipMode::SoftEdge);
        panel->set_baseClipRegion(region);
        panel->SetClipSoftness(softness);
        return panel;
    }

    static std::vector<int32_t> Queues(UIPanel* panel)
    {
        std::vector<int32_t> queues;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            queues.push_back((*panel->drawCalls)[i]->get_renderQueue());
        return queues;
    }
    // One flag per draw call, in list order. Frame() refills the dirty ones and resets the flag,
    // so call this between the change and the next frame.
    static std::vector<bool> Dirty(UIPanel* panel)
    {
        std::vector<bool> dirty;
        for (int32_t i = 0; i < panel->drawCalls->size; ++i)
            dirty.push_back((*panel->drawCalls)[i]->geometryDirty);
        return dirty;
    }

    GfxDeviceNull device{GfxRenderer::None};
    OE::Material* materialA = nullptr;
    OE::Material* materialB = nullptr;
    // On the toolkit's default shader, which has clipped forms.
    Shader* pelkShader = nullptr;
    // For tests that look at clipped shader names or clip properties; materialA and materialB
    // serve where two materials merely have to differ.
    OE::Material* pelkMaterial = nullptr;
};

// A quad whose main texture is its own, not its material's.
class OwnTextureQuad : public PelkTestQuad {
public:
    Texture* ownTexture = nullptr;
    Texture* get_mainTexture() { return ownTexture; }
};

using PanelBatching = PanelScene;
using PanelQueues = PanelScene;
using PanelClipping = PanelScene;
using PanelClipChain = PanelScene;

}  // namespace UIPanelTests

// The getter is registered as a virtual method so that a panel holding the quad as its base class
// still gets ownTexture. The texture split test depends on this.
ORVANE_SCRIPT_CLASS(UIPanelTests::OwnTextureQuad, PelkTests::PelkTestQuad, FIELD(ownTexture),
                    VIRTUAL_METHOD(get_mainTexture));

using namespace UIPanelTests;

TEST_F(PanelBatching, DepthOrderIsNeverBrokenToShareAMaterial)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, 1, materialA);
    NewQuad(panel, 2, materialB);
    NewQuad(panel, 3, materialA);
    Frame();
    // Depths 1 and 3 share a material but depth 2 lies between them. Merging them would draw quad
    // 3 below quad 2, or quad 1 above it, so three draw calls are right.
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*panel->drawCalls)[i]->get_triangleCount(), 2) << i;

    // Next to each other, the same material shares one draw call: the new
    // widget joins the last one (whose range is open upwards) by a refill,
    // which keeps the range the full rebuild gave it.
    NewQuad(panel, 4, materialA);
    // Has to be checked before Frame(), which would carry out a pending rebuild and hide that one
    // had been asked for.
    EXPECT_FALSE(panel->rebuildPending);
    Frame();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 2}, {3, 3}}));
    // Two quads of two triangles each are now in the last draw call, although its range still
    // reads 3 to 3: a range can be narrower than the depths it holds after a refill.
    EXPECT_EQ((*panel->drawCalls)[2]->get_triangleCount(), 4);
    EXPECT_EQ((*panel->drawCalls)[2]->widgetTotal, 2);
}

// Widgets of one material batch only while their main textures and shaders
// agree too, however each class gets them: from the material, or its own.
TEST_F(PanelBatching, OneMaterialSplitsWhereAWidgetsOwnTextureOrShaderDiffers)
{
    auto* texture = Script<OE::Texture2D>(MakeSolidTexture(ColorRGBA(1, 0, 0, 1)));
    auto* other = Script<OE::Texture2D>(MakeSolidTexture(ColorRGBA(0, 1, 0, 1)));
    pelkMaterial->set_mainTex(texture);
    ASSERT_EQ(pelkMaterial->get_mainTex(), texture);
    UIPanel* panel = NewPanel("Panel");
    auto ownTextureQuad = [&](int32_t depth, OE::Texture* own) {
        OE::GameObject* go = NewObject("Own " + std::to_string(depth), panel->get_gameObject());
        auto* quad = Add<OwnTextureQuad>(go);
        quad->quadMaterial = pelkMaterial;
        quad->ownTexture = own;
        quad->depth = depth;
    };
    NewQuad(panel, 1, pelkMaterial);
    NewQuad(panel, 2, pelkMaterial);
    ownTextureQuad(3, texture);  // the material's own texture: still one batch
    ownTextureQuad(4, other);
    NewQuad(panel, 5, pelkMaterial);
    // Same material and texture as its neighbours, but another shader; that alone has to cut the
    // batch.
    NewQuad(panel, 6, pelkMaterial)->quadShader = materialB->get_shader();
    NewQuad(panel, 7, pelkMaterial);
    Frame();
    // Traced by depth: 1 to 3 agree on texture and shader, 4 has another texture, 5 is back to the
    // material's, 6 has another shader, and 7 matches 5 but may not join it across 6.
    EXPECT_EQ(Ranges(panel),
              (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}));
    EXPECT_EQ((*panel->drawCalls)[1]->get_texture(), other);

    // The next rebuild takes the material's texture as it is then.
    pelkMaterial->set_mainTex(other);
    // Now the material's texture is the other one: 1 and 2 take it, 3 keeps its own and stands
    // alone, 4 and 5 agree and merge, 6 still differs by shader. The batches are read right after
    // this call, with no frame between.
    panel->RebuildAllBatches();
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 3}, {4, 5}, {6, 6}, {7, 7}}));
    EXPECT_EQ((*panel->drawCalls)[0]->get_texture(), other);
}

// A full rebuild takes the last build's draw calls again where a batch has
// the same material, texture and shader: the same object with its material
// instance. A batch whose material changed gets another, and the passed one
// is parked.
TEST_F(PanelBatching, ARebuildKeepsTheDrawCallsOfUnchangedBatches)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, 1, materialA);
    PelkTestQuad* second = NewQuad(panel, 2, materialB);
    NewQuad(panel, 3, materialA);
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 3);
    // Draw calls and material instances are remembered by pointer, since the test is about getting
    // the same objects back and not merely equal ones.
    std::vector<UIDrawCall*> before;
    std::vector<OE::Material*> instances;
    for (int32_t i = 0; i < 3; ++i)
    {
        before.push_back((*panel->drawCalls)[i]);
        instances.push_back((*panel->drawCalls)[i]->get_liveMaterial());
    }
    panel->RebuildAllBatches();
    ASSERT_EQ(panel->drawCalls->size, 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*panel->drawCalls)[i], before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ((*panel->drawCalls)[i]->get_liveMaterial(), instances[static_cast<size_t>(i)]) << i;
        EXPECT_EQ((*panel->drawCalls)[i]->get_triangleCount(), 2) << i;
    }

    // The middle widget takes the others' material: one batch of three,
    // kept in the first draw call; the other two are parked.
    const int32_t parked = UIDrawCall::get_parkedList()->size;
    // A plain field write marks nothing on the panel, so the rebuild is called directly after it.
    second->quadMaterial = materialA;
    panel->RebuildAllBatches();
    ASSERT_EQ(panel->drawCalls->size, 1);
    EXPECT_EQ((*panel->drawCalls)[0], before[0]);
    EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 6);
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
    // Three draw calls became one, so two more than before wait in the parked list.
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, parked + 2);

    // And back: the first batch keeps its draw call, the two others are new
    // (taken from the parked ones) with material instances of their own.
    second->quadMaterial = materialB;
    panel->RebuildAllBatches();
    ASSERT_EQ(panel->drawCalls->size, 3);
    EXPECT_EQ((*panel->drawCalls)[0], before[0]);
    // Each of the two batches must carry the right source material again, since a parked draw call
    // taken back may have served another batch before.
    EXPECT_EQ((*panel->drawCalls)[1]->get_sourceMaterial(), materialB);
    EXPECT_EQ((*panel->drawCalls)[2]->get_sourceMaterial(), materialA);
    EXPECT_NE((*panel->drawCalls)[1]->get_liveMaterial(), nullptr);
    // Back at the starting count: both draw calls came out of the parked list and none was created
    // on top.
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, parked);
}

// The late pass takes a widget's place in its panel's list for "enabled and
// active": a widget disabled, deactivated or destroyed leaves the list and
// its draw call at once, and comes back when enabled again.
TEST_F(PanelBatching, WidgetsLeaveTheLatePassWhenDisabledDeactivatedOrDestroyed)
{
    // One way of leaving the panel and the way back. The back step is null for the destroyed quad,
    // which cannot return.
    struct Case {
        const char* what;
        void (*leave)(PelkTestQuad*);
        void (*back)(PelkTestQuad*);
    };
    const Case cases[] = {
        {"disabled", [](PelkTestQuad* q) { q->set_enabled(false); }, [](PelkTestQuad* q) { q->set_enabled(true); }},
        {"deactivated", [](PelkTestQuad* q) { q->get_gameObject()->SetActive(false); },
         [](PelkTestQuad* q) { q->get_gameObject()->SetActive(true); }},
        {"destroyed", [](PelkTestQuad* q) { OE::Object::DestroyImmediate(q->get_gameObject()); }, nullptr},
    };
    for (const Case& c : cases)
    {
        UIPanel* panel = NewPanel(c.what);
        NewQuad(panel, 1, materialA);
        PelkTestQuad* leaving = NewQuad(panel, 2, materialA);
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1) << c.what;
        ASSERT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 4) << c.what;

        c.leave(leaving);
        // Checked before any frame runs, so it is the disabling, deactivating or destroying itself
        // that must take the widget off the list, not a later pass.
        EXPECT_FALSE(panel->widgets->Contains(leaving)) << c.what;
        Frame();
        // A second frame shows that the widget stays out once the first has refilled the draw
        // call.
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1) << c.what;
        EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 2) << c.what;
        if (c.back != nullptr)
        {
            c.back(leaving);
            Frame();
            Frame();
            ASSERT_EQ(panel->drawCalls->size, 1) << c.what;
            EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 4) << c.what;
        }
        OE::Object::DestroyImmediate(panel->get_gameObject());
    }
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

    // The first draw call may take depths up to 7, because the next one starts at 8. Moving from 3
    // to 7 therefore breaks no order and needs a refill of that draw call alone.
    middle->set_depth(7);  // still before the next draw call's first depth
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_EQ(Dirty(panel), (std::vector<bool>{true, false}));
    Frame();
    // The refill leaves the range at 1 to 5 even though a widget now sits at 7; a rebuild would
    // have set it to 1 to 7.
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {8, 8}}));
    EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 6);
    EXPECT_EQ(Dirty(panel), (std::vector<bool>{false, false}));

    middle->set_depth(9);  // past the other material's draw call
    EXPECT_TRUE(panel->rebuildPending);
    Frame();
    // In depth order the materials are now A at 1 and 5, B at 8, A at 9, so the moved quad needs a
    // third draw call of its own.
    EXPECT_EQ(Ranges(panel), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {8, 8}, {9, 9}}));
}

TEST_F(PanelBatching, RemovingAWidgetAtABoundaryDepthRebuildsAndStrictlyInsideOnlyDirties)
{
    struct Case {
        int32_t removedDepth;
        bool rebuild;
    };
    // The draw call spans 1 to 5. Taking away 1 or 5 makes one end of that range untrue and asks
    // for a rebuild, while 3 lies strictly inside and leaves both ends valid.
    for (const Case c : {Case{1, true}, Case{3, false}, Case{5, true}})
    {
        UIPanel* panel = NewPanel("Panel");
        std::vector<PelkTestQuad*> quads;
        for (int32_t d : {1, 3, 5})
            quads.push_back(NewQuad(panel, d, materialA));
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1);
        // Fetched before the quad goes, so the dirty flag is read from the very draw call that
        // held it.
        UIDrawCall* dc = (*panel->drawCalls)[0];
        // Integer division turns the depth into the index: 1 gives 0, 3 gives 1, 5 gives 2.
        quads[static_cast<size_t>(c.removedDepth / 2)]->set_enabled(false);
        EXPECT_EQ(panel->rebuildPending, c.rebuild) << c.removedDepth;
        EXPECT_TRUE(dc->geometryDirty) << c.removedDepth;
        Frame();
        ASSERT_EQ(panel->drawCalls->size, 1) << c.removedDepth;
        EXPECT_EQ((*panel->drawCalls)[0]->get_triangleCount(), 4) << c.removedDepth;
        OE::Object::DestroyImmediate(panel->get_gameObject());
        // The panel's object has just been destroyed, so its entry goes as well before the next
        // case adds a new one.
        roots.clear();
    }
}

TEST_F(PanelBatching, ExtremeDepthsKeepAStableOrderAndFindTheirDrawCalls)
{
    UIPanel* panel = NewPanel("Panel");
    // Added out of order on purpose of sorting: INT_MAX minus INT_MIN does not fit in 32 bits, so
    // a comparison by subtraction would put these two the wrong way round.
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
    // Joining below the last draw call's first depth moves that first depth down to INT_MAX - 1.
    // Joining above its last depth, as in the first test, leaves the range alone.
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
    // Automatic panels take one queue per draw call from 3000 upwards, and the next panel in depth
    // order goes on where the last one stopped: two for the first, then 3002 to 3004.
    EXPECT_EQ(Queues(first), (std::vector<int32_t>{3000, 3001}));
    EXPECT_EQ(Queues(second), (std::vector<int32_t>{3002, 3003, 3004}));

    UIPanel* fixed = NewPanel("Fixed", 1);
    fixed->queueMode = QueueMode::Fixed;
    fixed->firstQueue = 4000;
    NewQuad(fixed, 1, materialA);
    NewQuad(fixed, 2, materialB);
    Frame();
    EXPECT_EQ(Queues(first), (std::vector<int32_t>{3000, 3001}));
    // Both draw calls of the fixed panel share its queue instead of counting up. The panel lies at
    // depth 1, between the others, so the automatic panel after it continues from 4001 and no
    // longer from 3002.
    EXPECT_EQ(Queues(fixed), (std::vector<int32_t>{4000, 4000}));
    EXPECT_EQ(Queues(second), (std::vector<int32_t>{4001, 4002, 4003}));
}

TEST_F(PanelQueues, EqualDepthsOrderByInstanceAndNeverCompareEqual)
{
    UIPanel* a = NewPanel("A", 5);
    UIPanel* b = NewPanel("B", 5);
    Frame();  // started panels join the list of all panels
    const int32_t ab = UIPanel::ComparePanels(a, b);
    // Two different panels must never compare equal, or panels of one depth could change places
    // from one sort to the next. The lower object id goes first, and swapping the arguments flips
    // the sign.
    EXPECT_NE(ab, 0);
    EXPECT_EQ(UIPanel::ComparePanels(b, a), -ab);
    EXPECT_EQ(ab, a->GetObjectId() < b->GetObjectId() ? -1 : 1);
    // A null panel counts as equal to any other rather than being dereferenced.
    EXPECT_EQ(UIPanel::ComparePanels(a, nullptr), 0);
    // One more than the highest depth in use, here 5 on both panels.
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
    // The objects are collected now because both lists are empty by the time they are checked.
    std::vector<OE::GameObject*> objects;
    for (int32_t i = 0; i < UIDrawCall::get_activeList()->size; ++i)
        objects.push_back((*UIDrawCall::get_activeList())[i]->get_gameObject());

    lone->set_enabled(false);
    Frame();  // the emptied draw call is parked
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 1);
    // While another panel is still enabled, a disabled panel's draw calls are parked for reuse:
    // its two join the one already there.
    first->set_enabled(false);
    EXPECT_EQ(UIDrawCall::get_activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 3);
    // With the last panel gone nobody is left to reuse them, so the parked draw calls are
    // destroyed too. The implicit conversion below gives false for a destroyed object even though
    // the pointer itself is not null.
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
    // The handler is a lambda without captures, so it reaches the local count through a static
    // pointer, which is set anew on each run.
    counter = &shifted;
    outer->onClipShifted = UIPanel::ClipMovedHandler::New([](UIPanel*) { ++*counter; });
    Frame();
    // The parent link is found during the frame, and the change below can reach the inner panel
    // only through it.
    ASSERT_EQ(inner->parentPanel, outer);
    // Setting up the clip mode and running a frame may leave these flags set, so they are cleared
    // to make sure that what is read below comes from the offset alone.
    outer->clipChanged = inner->clipChanged = false;

    // 0.0005 is below the threshold and must leave no trace: no flag on either panel and no event.
    // The next step, 0.002, is above it.
    outer->SetClipOffset(0.0005f, 0.0f);
    EXPECT_FALSE(outer->clipChanged);
    EXPECT_FALSE(inner->clipChanged);
    EXPECT_EQ(shifted, 0);
    outer->SetClipOffset(0.002f, 0.0f);
    EXPECT_TRUE(outer->clipChanged);
    EXPECT_TRUE(inner->clipChanged) << "child panels re-test their widgets too";
    // The child's frame mark is reset along with its flag, although the child's own offset did not
    // change.
    EXPECT_EQ(inner->boundsFrame, -1);
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(outer->GetClipOffset().x, 0.002f);
}

// Broken scene data: two panels each naming the other its parent. Marking
// a clip change reaches both and ends.
TEST_F(PanelClipping, AClipChangeOverALoopOfParentPanelsEnds)
{
    UIPanel* a = NewPanel("A");
    UIPanel* b = NewPanel("B");
    a->set_clipMode(ClipMode::SoftEdge);
    b->set_clipMode(ClipMode::SoftEdge);
    Frame();
    // Linked by hand after the frame, since no object hierarchy can make two panels each other's
    // parent.
    a->parentPanel = b;
    b->parentPanel = a;
    a->clipChanged = b->clipChanged = false;

    a->SetClipOffset(5.0f, 0.0f);
    EXPECT_TRUE(a->clipChanged);
    EXPECT_TRUE(b->clipChanged);
    // Both panels clip, so each step along the loop counts one and the count comes out at exactly
    // the step limit that ends the walk.
    EXPECT_EQ(a->CountClippingPanels(), UIPanel::kMaxParentSteps);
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
    // The region is 100 by 50 about the origin, so x runs from -50 to 50 and y from -25 to 25.
    // Both corners on the edge count as inside, and a hundredth beyond does not.
    for (const Case c : {Case{{50, 25, 0}, true}, Case{{-50, -25, 0}, true}, Case{{50.01f, 0, 0}, false},
                         Case{{0, -25.01f, 0}, false}, Case{{0, 0, 0}, true}})
        EXPECT_EQ(panel->IsPointVisible(c.point), c.visible) << c.point.x << ", " << c.point.y;
    // At this alpha even the centre point, visible a moment ago, is refused, and the clip mode
    // makes no difference.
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
    // The region reaches from -50 to 50. The second quad spans 49 to 149 and overlaps it by one
    // unit, which is enough to be drawn; the third spans 250 to 350 and is culled, leaving two
    // quads in the draw call.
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
    // The position is rounded to whole numbers, 10.4 to 10 and 20.6 to 21, and the sizes come down
    // to even ones, 101 to 100 and 51 to 50. The transform's own offset of 3, 4 does not enter the
    // region.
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
    // Refreshing every frame lets the single Frame() below apply the anchor.
    panel->anchorRefresh = Pelk::PelkRect::AnchorRefresh::EveryFrame;
    panel->AnchorTo(targetObject->get_transform());
    Frame();
    const Vector4 r = panel->get_baseClipRegion();
    // The target is 1 wide, but the width stops at the panel's default softness of 4. The height
    // of 40 is above that and is taken as it is.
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
    // The bounds run from 0 to 100 in x, 4 past the padded area, so the content moves from 5 to 1.
    // The bounds are passed by reference and shifted along, their centre going from 50 to 46.
    EXPECT_TRUE(panel->ConstrainTargetWithinBounds(content->get_transform(), touching, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(1, 5, 0));
    EXPECT_EQ(touching.get_center(), Vector3(46, 0, 0));
    panel->padSoftBorder = false;
    // Fresh bounds, because the last call moved the others. Without padding the area ends at 100,
    // exactly where these bounds end, so nothing has to move.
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
        // Written straight to the field so that the broken values reach the panel without passing
        // through set_baseClipRegion.
        panel->clipRegion = region;
        NewQuad(panel, 1, materialA);
        Frame();
        const Vector4 c = panel->drawCallClip;
        for (float v : {c.x, c.y, c.z, c.w})
            EXPECT_TRUE(std::isfinite(v)) << region.x << " " << region.z;
        // The clip properties hold the reciprocal of half the region's size, so a zero here would
        // turn into an infinity in the material.
        EXPECT_NE(c.z, 0.0f);
        EXPECT_NE(c.w, 0.0f);
        OE::Object::DestroyImmediate(panel->get_gameObject());
        roots.clear();
    }
}

TEST_F(PanelClipChain, ATextureMaskPanelTakesTheMaskFormWithLevelZeroAndItsTexture)
{
    UIPanel* panel = NewPanel("Masked");
    panel->set_clipMode(ClipMode::TextureMask);
    panel->set_baseClipRegion(Vector4(20, 0, 100, 50));
    auto* mask = Script<OE::Texture2D>(MakeSolidTexture(ColorRGBA(1, 1, 1, 1)));
    panel->set_clipTexture(mask);
    NewQuad(panel, 1, pelkMaterial);
    UIDrawCall* dc = RenderedDrawCall(panel);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->maskClip);
    EXPECT_EQ(ShaderName(dc), "Hidden/Pelk/Textured Colored (Mask Clip)");
    EXPECT_EQ(dc->get_liveMaterial()->GetTexture(Text("_ClipTex")), mask);
    // Centre 20, half sizes 50 and 25. The range stores minus centre over half size, then one over
    // half size, which maps the region to -1 to 1: its right edge at x = 70 gives 70/50 - 20/50 =
    // 1.
    ExpectNear4(Property(dc, "_ClipRange0"), Vector4(-20.0f / 50, 0, 1.0f / 50, 1.0f / 25), "level 0");
    ExpectNear4(Property(dc, "_ClipRange1"), Vector4(0, 0, 0, 0), "no level 1");
}

TEST_F(PanelClipChain, NestedSoftEdgesWriteOneLevelEachUpToFour)
{
    UIPanel* outer = SoftPanel("Outer", nullptr, Vector4(0, 0, 200, 100), Vector2(4, 4));
    UIPanel* inner = SoftPanel("Inner", outer, Vector4(10, 0, 100, 50), Vector2(0, 8));
    NewQuad(inner, 1, pelkMaterial);
    UIDrawCall* dc = RenderedDrawCall(inner);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->clipLevels, 2);
    EXPECT_EQ(ShaderName(dc), "Hidden/Pelk/Textured Colored 2");
    // Level 0 is the panel that owns the draw call, and each further level is the next clipping
    // panel up the parent chain.
    ExpectNear4(Property(dc, "_ClipRange0"), Vector4(-10.0f / 50, 0, 1.0f / 50, 1.0f / 25), "inner range");
    // Sharpness is half size over softness: 25/8 in y here, and 100/4 = 25 and 50/4 = 12.5 for the
    // outer panel. A softness of 0 cannot be divided by, so x stays at 1000. The last two values
    // are the sine and cosine of the turn, 0 and 1 when unturned.
    ExpectNear4(Property(dc, "_ClipArgs0"), Vector4(1000, 25.0f / 8, 0, 1), "softness 0 keeps 1000");
    ExpectNear4(Property(dc, "_ClipRange1"), Vector4(0, 0, 1.0f / 100, 1.0f / 50), "outer range");
    ExpectNear4(Property(dc, "_ClipArgs1"), Vector4(25, 12.5f, 0, 1), "outer sharpness");

    // Five levels: the shader set has forms up to three, the fourth level
    // is the last written.
    UIPanel* p = inner;
    // Three more panels below the inner one make a chain of five. Counted from the deepest, the
    // new ones are levels 0 to 2, the inner panel is level 3, and the outer one would be level 4,
    // which is not written.
    for (int i = 0; i < 3; ++i)
        p = SoftPanel("Deeper", p, Vector4(0, 0, 40.0f - 4.0f * static_cast<float>(i), 20), Vector2(4, 4));
    NewQuad(p, 1, pelkMaterial);
    UIDrawCall* deep = RenderedDrawCall(p);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->clipLevels, 5);
    ExpectNear4(Property(deep, "_ClipRange3"), Vector4(-10.0f / 50, 0, 1.0f / 50, 1.0f / 25),
                "level 3: the inner panel");
}

TEST_F(PanelClipChain, ABaseNameEndingInALevelAsksForTheOneLevelForm)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Pelk/Textured Colored 2" { SubShader { Pass { } } })");
    auto* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
    UIPanel* panel = SoftPanel("Panel", nullptr, Vector4(0, 0, 100, 100), Vector2(4, 4));
    NewQuad(panel, 1, material);
    UIDrawCall* dc = RenderedDrawCall(panel);
    ASSERT_NE(dc, nullptr);
    // The digit at the end of the name is replaced by the number of levels, not added to: one
    // clipping panel gives 1, not "2 1".
    EXPECT_EQ(ShaderName(dc), "Hidden/Pelk/Textured Colored 1");
}

TEST_F(PanelClipChain, AClipPanelTurnedAboutXWarnsAndATurnAboutZIsUsed)
{
    struct Case {
        Vector3 euler;
        size_t warnings;
        float sine;
    };
    for (const Case c : {Case{{0, 0, 30}, 0, -0.5f}, Case{{30, 0, 0}, 1, 0.0f}})
    {
        UIPanel* outer = SoftPanel("Outer", nullptr, Vector4(0, 0, 200, 100), Vector2(4, 4));
        outer->get_transform()->set_localEulerAngles(c.euler);
        UIPanel* inner = SoftPanel("Inner", outer, Vector4(0, 0, 100, 50), Vector2(4, 4));
        // World angles are set back to zero, so the inner panel stays straight and the turn exists
        // only between it and its parent.
        inner->get_transform()->set_eulerAngles(Vector3(0, 0, 0));
        NewQuad(inner, 1, pelkMaterial);
        // Must exist before the draw call is prepared, as that is when the warning is logged.
        LogRecorder log;
        UIDrawCall* dc = nullptr;
        {
            ConsoleCapture quiet;
            dc = RenderedDrawCall(inner);
        }
        ASSERT_NE(dc, nullptr);
        size_t warnings = 0;
        for (const LoggedEntry& entry : LogRecorder::Entries())
            warnings += entry.message.find("turned about the view axis") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings) << c.euler.x;
        // Turning the outer panel 30 degrees about z gives the inner one a relative turn of -30,
        // whose sine is -0.5. A turn about x cannot be expressed in the clip values, so it leaves
        // the sine at 0 and logs one warning.
        EXPECT_NEAR(Property(dc, "_ClipArgs1").z, c.sine, 1e-4f) << c.euler.x;
        OE::Object::DestroyImmediate(outer->get_gameObject());
        roots.clear();
    }
}

TEST_F(PanelClipping, ABrokenAnchorOrSoftnessLeavesAFiniteRegion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool toItself;
        bool toDestroyed;
        Vector2 softness;
    };
    for (const Case c : {Case{"anchored to itself", true, false, {4, 4}},
                         Case{"anchored to a destroyed object", false, true, {4, 4}},
                         Case{"NaN softness", false, false, {nan, nan}}})
    {
        UIPanel* panel = NewPanel("Panel");
        panel->set_clipMode(ClipMode::SoftEdge);
        panel->SetClipSoftness(c.softness);
        NewQuad(panel, 1, materialA);
        if (c.toItself)
            panel->AnchorTo(panel->get_transform());
        if (c.toDestroyed)
        {
            OE::GameObject* gone = NewObject("Gone");
            // Anchored while the object is alive and destroyed afterwards, which leaves the panel
            // with an anchor whose target is gone.
            panel->AnchorTo(gone->get_transform());
            OE::Object::DestroyImmediate(gone);
        }
        {
            ConsoleCapture quiet;
            // More than one frame, since a panel anchored to itself takes its own last result as
            // input, and an error could grow from frame to frame.
            for (int i = 0; i < 3; ++i)
                Frame();
        }
        const Vector4 r = panel->get_baseClipRegion();
        for (float v : {r.x, r.y, r.z, r.w})
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        for (float v : {panel->drawCallClip.x, panel->drawCallClip.y, panel->drawCallClip.z, panel->drawCallClip.w})
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        OE::Object::DestroyImmediate(panel->get_gameObject());
        roots.clear();
    }
}

TEST_F(PanelClipping, ConstrainingLaterStartsASpringThatAnImmediateMoveStops)
{
    UIPanel* panel = NewPanel("Panel");
    panel->set_clipMode(ClipMode::SoftEdge);
    panel->set_baseClipRegion(Vector4(0, 0, 200, 200));
    OE::GameObject* content = NewObject("Content", panel->get_gameObject(), {5, 5, 0});
    OE::Bounds touching(Vector3(50, 0, 0), Vector3(100, 100, 0));
    // True means that a move is needed, not that it has happened: without the immediate flag the
    // content stays at 5 and a spring component on it is given the target.
    EXPECT_TRUE(panel->ConstrainTargetWithinBounds(content->get_transform(), touching, false));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(5, 5, 0)) << "the spring moves it";
    auto* spring = content->GetComponent<Pelk::PelkSpringPosition>();
    ASSERT_TRUE(OE::Object::op_Implicit(spring));
    // The same 4 pixel correction as for an immediate move, 5 to 1, expressed in the content's
    // local space.
    EXPECT_EQ(spring->target, Vector3(1, 5, 0));
    EXPECT_EQ(spring->strength, 13.0f);
    EXPECT_FALSE(spring->worldSpace);
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_TRUE(spring->get_enabled());

    OE::Bounds again(Vector3(50, 0, 0), Vector3(100, 100, 0));
    // The immediate move sets the position itself and switches the spring off; left running, it
    // would go on moving the content in later frames.
    EXPECT_TRUE(panel->ConstrainTargetWithinBounds(content->get_transform(), again, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(1, 5, 0));
    EXPECT_FALSE(spring->get_enabled());
}
