/*
 * Checks canvas renderers one change at a time: the dirty bits a change records, the copy of the
 * vertices, the canvas a renderer belongs to and the stencil materials of masks. The first fixture
 * puts one renderer under one canvas and settles both, so the bits and registry entries seen later
 * come from the test's own step. Nothing rebuilds the canvas in these tests, so pending changes
 * stay visible. The second fixture works with real materials over the canvas shader and needs no
 * canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/canvas/CanvasElement.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "canvas/CanvasComponentTestSupport.h"
#include "shading/ShaderAssetFixture.h"

namespace {

// Bit 0 of the index selects x and bit 1 y, so vertex 3 is the far corner (size, size). The red
// value lets a test tell which vertices were copied.
std::vector<UIVertex> Quad(float size, uint8_t red)
{
    std::vector<UIVertex> vertices(4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = Vector3f((i & 1) ? size : 0.0f, (i & 2) ? size : 0.0f, 0.0f);
        vertices[i].color = ColorRGBA32(red, 0, 0, 255);
    }
    return vertices;
}

class CanvasRendererTest : public ::testing::Test {
protected:
    CanvasRendererTest()
    {
        StartCanvasRuntime();
        canvasObject = MakeUIObject("canvas");
        canvas = AddCanvasComponent<Canvas>(canvasObject, "Canvas");
        canvas->SetRenderMode(Canvas::kScreenSpaceOverlay);
        element = MakeUIObject("element", canvasObject);
        renderer = AddCanvasComponent<CanvasRenderer>(element, "CanvasRenderer");
        Settle();
    }
    // As after the canvas's rebuild: no pending bits, nothing registered.
    void Settle()
    {
        // Pending work is held in three places: a flag on the canvas, the bits on the renderer and
        // the registry's entry for the pair. All three are reset, or a later check could pass on
        // leftovers.
        canvas->GetCanvasData().hierarchyChanged = false;
        renderer->ClearDirtyBits();
        UI::GetCanvasRegistry()->RemoveDirty(canvas, renderer);
        EventLog().clear();
    }
    bool RegisteredDirty() const { return UI::GetCanvasRegistry()->IsDirty(canvas, renderer); }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GameObject* element = nullptr;
    CanvasRenderer* renderer = nullptr;
};

TEST_F(CanvasRendererTest, ARendererFindsItsCanvasAndStartsWhiteAndEmpty)
{
    EXPECT_EQ(renderer->GetCanvas(), canvas);
    EXPECT_EQ(renderer->GetColor(), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->GetVertexCount(), 0);
    // No element list has been built yet, so the renderer has no depth.
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
    EXPECT_FALSE(renderer->IsMask());
    TypeTree tree;
    BuildTypeTree(*renderer, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "CanvasRenderer");
    // Colour and vertices do not appear in the type tree, so they are not stored with the
    // component.
    ASSERT_EQ(tree.m_Children.size(), 1u) << "the component's fields only";
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_GameObject");

    // Moved under another canvas, it follows.
    GameObject* otherObject = MakeUIObject("other");
    Canvas* other = AddCanvasComponent<Canvas>(otherObject, "Canvas");
    // Reset so that the flag checked below can only come from the re-parenting.
    other->GetCanvasData().hierarchyChanged = false;
    SetParentOf(element, otherObject);
    EXPECT_EQ(renderer->GetCanvas(), other);
    EXPECT_TRUE(other->GetCanvasData().hierarchyChanged);
}

TEST_F(CanvasRendererTest, EveryChangeRecordsItsBitsAndRegistersTheRendererDirty)
{
    const ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<UIVertex> quad = Quad(10.0f, 255);
    const struct {
        const char* change;
        // A plain function pointer, which the lambdas without captures convert to. They all take
        // the same arguments and ignore those they do not need.
        void (*apply)(CanvasRenderer&, const ColorRGBA&, const std::vector<UIVertex>&);
        // The exact set of bits, not a mask. The sets for a colour (0x440) and for vertices
        // (0x425) are both contained in the one for clear (0x66d). Setting an equal colour counts
        // as a change too.
        uint16_t bits;
    } cases[] = {
        {"a new colour", [](CanvasRenderer& r, const ColorRGBA& c, const std::vector<UIVertex>&) { r.SetColor(c); }, 0x440},
        {"the same colour", [](CanvasRenderer& r, const ColorRGBA& c, const std::vector<UIVertex>&) { r.SetColor(c); }, 0x440},
        {"vertices", [](CanvasRenderer& r, const ColorRGBA&, const std::vector<UIVertex>& v) { r.SetVertices(v.data(), 4); },
         0x425},
        {"clear", [](CanvasRenderer& r, const ColorRGBA&, const std::vector<UIVertex>&) { r.Clear(); }, 0x66d},
    };
    for (const auto& c : cases) {
        // Bits add up until they are cleared, so each case starts from a settled renderer.
        Settle();
        c.apply(*renderer, red, quad);
        EXPECT_EQ(renderer->GetDirtyBits(), c.bits) << c.change;
        EXPECT_TRUE(RegisteredDirty()) << c.change;
    }
    // Relies on clear being the last row of the table.
    EXPECT_EQ(renderer->GetColor(), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f)) << "clear restores white";
    EXPECT_NE(renderer->GetDirtyBits() & kSyncWhenInactive, 0) << "an inactive renderer's element is emptied too";
}

TEST_F(CanvasRendererTest, VerticesAreReallocatedOnANewCountCopiedOnTheSameAndFreedOnZero)
{
    // Two quads in one array, red 10 and then red 20, so the colour shows which half the renderer
    // has taken.
    std::vector<UIVertex> eight = Quad(1.0f, 10);
    const std::vector<UIVertex> more = Quad(2.0f, 20);
    eight.insert(eight.end(), more.begin(), more.end());

    renderer->SetVertices(eight.data(), 4);
    const UIVertex* storage = renderer->GetVertices();
    ASSERT_NE(storage, nullptr);
    EXPECT_NE(storage, eight.data()) << "the renderer owns a copy";
    // Passes the second quad with an unchanged count. The storage address must stay the same while
    // the contents become red 20.
    renderer->SetVertices(eight.data() + 4, 4);
    EXPECT_EQ(renderer->GetVertices(), storage) << "the same count copies in place";
    EXPECT_EQ(renderer->GetVertices()[3].color.Red(), 20);
    // The vertex storage is expected to be aligned to 16 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(storage) % 16, 0u);

    renderer->SetVertices(eight.data(), 8);
    EXPECT_EQ(renderer->GetVertexCount(), 8);
    EXPECT_EQ(renderer->GetVertices()[7].position, Vector3f(2.0f, 2.0f, 0.0f));

    // A negative count acts like zero. The eight vertices are set again first, so in both rounds
    // there is storage to free.
    for (int empty : {0, -3}) {
        renderer->SetVertices(eight.data(), 8);
        renderer->SetVertices(eight.data(), empty);
        EXPECT_EQ(renderer->GetVertexCount(), 0) << empty;
        EXPECT_EQ(renderer->GetVertices(), nullptr) << empty;
    }
}

TEST_F(CanvasRendererTest, MovingTheWholeCanvasResyncsOnlyMatrixAndRectUnlessItIsPixelPerfect)
{
    canvasObject->GetTransform()->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // Bit 0x400 is missing here: the element has not moved relative to its canvas, so the batches
    // stay valid. Compare 0x403 below, where it has.
    EXPECT_EQ(renderer->GetDirtyBits(), 0x003);
    EXPECT_TRUE(RegisteredDirty());
    // The element must not be told about new dimensions when the whole canvas merely moves.
    const std::vector<std::string> quiet = LoggedMessages("dimensions");
    EXPECT_EQ(std::find(quiet.begin(), quiet.end(), "dimensions element"), quiet.end());

    // Moving the element relative to its canvas changes the batches.
    Settle();
    element->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(renderer->GetDirtyBits(), 0x403);

    // Under a pixel-perfect canvas the element must snap again.
    canvas->SetPixelPerfect(true);
    // Settled after the switch, so that the bits checked below come from the move alone.
    Settle();
    canvasObject->GetTransform()->SetLocalPosition(Vector3f(9.0f, 0.0f, 0.0f));
    const std::vector<std::string> told = LoggedMessages("dimensions");
    EXPECT_NE(std::find(told.begin(), told.end(), "dimensions element"), told.end()) << ::testing::PrintToString(told);
    EXPECT_EQ(renderer->GetDirtyBits(), 0x403);
}

TEST_F(CanvasRendererTest, ADestroyedCanvasLeavesItsRenderersWithoutOne)
{
    // Leaves a pending change behind, so the canvas is destroyed while the renderer is still
    // registered with it.
    renderer->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    canvasObject->GetTransform()->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));  // asks for a re-check
    DestroyObjectChecked(canvas, false);
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    element->GetTransform()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    renderer->SetColor(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // 0x003 from the move and 0x040 from the colour. The mask ignores other bits that may have
    // been pending before.
    EXPECT_EQ(renderer->GetDirtyBits() & 0x043, 0x043) << "changes wait for a canvas";

    // A new canvas above adopts it on its next parent change.
    GameObject* next = MakeUIObject("next");
    Canvas* adopting = AddCanvasComponent<Canvas>(next, "Canvas");
    SetParentOf(element, next);
    EXPECT_EQ(renderer->GetCanvas(), adopting);
    // The changes recorded without a canvas are not lost: on adoption the renderer is registered
    // as dirty with the new one.
    EXPECT_TRUE(UI::GetCanvasRegistry()->IsDirty(adopting, renderer));
}

TEST_F(CanvasRendererTest, CanvasGroupChangesMarkTheAlphaDirty)
{
    AddCanvasComponent<CanvasGroup>(canvasObject, "CanvasGroup");
    // Both bits of 0x480 must be set; a colour change records 0x400 but not 0x080.
    EXPECT_EQ(renderer->GetDirtyBits() & 0x480, 0x480);
    EXPECT_TRUE(RegisteredDirty());
}

TEST_F(CanvasRendererTest, DestructionEmptiesTheLinkSlotsAndLeavesTheRegistry)
{
    CanvasData& data = canvas->GetCanvasData();
    // Links both slots by hand, as no rebuild runs here. The canvas now points into the renderer,
    // and its destruction has to undo that.
    data.Link(renderer->GetPrimaryLink());
    data.Link(renderer->GetSecondaryLink());
    renderer->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    // Both flags are lowered so that the destruction itself has to raise them.
    data.rebatch = false;
    data.hierarchyChanged = false;
    ASSERT_TRUE(RegisteredDirty());

    // Keeps the address as a key for the registry lookup below; the object behind it is gone by
    // then.
    CanvasRenderer* gone = renderer;
    DestroyObjectChecked(renderer, false);
    // The slots are emptied but not removed, so the positions of other links would not shift.
    EXPECT_EQ(data.links, (std::vector<CanvasElementLink*>{nullptr, nullptr}));
    EXPECT_TRUE(data.rebatch);
    EXPECT_TRUE(data.hierarchyChanged);
    EXPECT_FALSE(UI::GetCanvasRegistry()->IsDirty(canvas, gone));
}

// Stencil materials over the canvas shader, whose properties they change.
class CanvasMaskTest : public ShaderAssetTest {
protected:
    CanvasMaskTest()
    {
        shader = AddShader(UIDefaultShaderText(), true);
        GameObject* go = MakeGameObject("mask", false);
        renderer = static_cast<CanvasRenderer*>(AddComponentByName(*go, "CanvasRenderer"));
    }
    Material* MaterialWithStencil(float stencil)
    {
        Material* material = Material::NewFromShader(shader, 0);
        material->SetFloatProperty(ShaderPropertyID::FromName("_Stencil"), stencil);
        return material;
    }
    // The member order matches the rows of the test's table, and the defaulted comparison covers
    // all five values.
    struct StencilValues {
        float stencil, readMask, writeMask, op, colorMask;
        bool operator==(const StencilValues&) const = default;
    };
    // An id that does not resolve is recorded as a failure and gives all zeros, so the test goes
    // on without touching a null material.
    static StencilValues ValuesOf(int materialID)
    {
        Material* material = PPtr<Material>::Resolve(materialID);
        EXPECT_NE(material, nullptr);
        if (material == nullptr)
            return {};
        auto get = [&](const char* name) { return material->GetFloatProperty(ShaderPropertyID::FromName(name)); };
        return {get("_Stencil"), get("_StencilReadMask"), get("_StencilWriteMask"), get("_StencilOp"), get("_ColorMask")};
    }

    Shader* shader = nullptr;
    CanvasRenderer* renderer = nullptr;
};

TEST_F(CanvasMaskTest, AMaskWritesItsBitOnPushAndClearsItOnPop)
{
    // A mask takes the next free stencil bit. With stencil 0 it writes bit 1 and compares nothing
    // (read mask 0). With stencil 1 the next bit is 2: push has reference 1 + 2 = 3, reads the
    // outer bit 1 and writes only 2, while pop reads both bits (3) and again changes only 2. The
    // colour mask of 0 keeps pop from drawing.
    const struct {
        float stencil;
        StencilValues push;
        StencilValues pop;
    } cases[] = {
        // The source's colour mask (15) stays on the push material.
        {0.0f, {1, 0, 1, 2, 15}, {1, 1, 1, 1, 0}},
        // Inside another mask: both bits are compared, the next one written.
        {1.0f, {3, 1, 2, 2, 15}, {3, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stencil);
        // The row before leaves the renderer a mask, so this is switched off to check that a
        // material alone makes no stencil materials.
        renderer->SetIsMask(false);
        renderer->SetMaterial(MaterialWithStencil(c.stencil), nullptr);
        EXPECT_EQ(renderer->GetStencilPushMaterialID(), 0) << "not a mask yet";
        renderer->SetIsMask(true);
        EXPECT_EQ(ValuesOf(renderer->GetStencilPushMaterialID()), c.push);
        EXPECT_EQ(ValuesOf(renderer->GetStencilPopMaterialID()), c.pop);
        EXPECT_EQ(PPtr<Material>::Resolve(renderer->GetStencilPopMaterialID())->GetHideFlags(), 13u);
    }

    // A new material makes the stencil materials again; no longer a mask, none.
    const int oldPush = renderer->GetStencilPushMaterialID();
    renderer->SetMaterial(MaterialWithStencil(0.0f), nullptr);
    // The old id is kept as a number, so it can still be looked up after its material is gone.
    EXPECT_EQ(PPtr<Material>::Resolve(oldPush), nullptr) << "destroyed";
    EXPECT_EQ(ValuesOf(renderer->GetStencilPushMaterialID()).stencil, 1.0f);
    renderer->SetIsMask(false);
    EXPECT_EQ(renderer->GetStencilPushMaterialID(), 0);
    EXPECT_EQ(renderer->GetStencilPopMaterialID(), 0);

    // A material id that is not a material makes none.
    renderer->SetMaterial(nullptr, nullptr);
    renderer->SetIsMask(true);
    EXPECT_EQ(renderer->GetStencilPushMaterialID(), 0);

    // A destroyed mask takes its stencil materials with it.
    renderer->SetMaterial(MaterialWithStencil(0.0f), nullptr);
    // Both ids are read before the destruction, as the renderer cannot be asked afterwards.
    const int push = renderer->GetStencilPushMaterialID();
    const int pop = renderer->GetStencilPopMaterialID();
    ASSERT_NE(PPtr<Material>::Resolve(push), nullptr);
    DestroyObjectChecked(renderer, false);
    EXPECT_EQ(PPtr<Material>::Resolve(push), nullptr);
    EXPECT_EQ(PPtr<Material>::Resolve(pop), nullptr);
}

}  // namespace
