/*
 * Checks how a canvas lists the renderers below it as elements and how the renderers' state then
 * reaches those elements. The fixture makes a root object with a canvas, and each test hangs
 * renderers, masks or further canvases under it. Building the list comes first, since it gives the
 * renderers the element indices the tests read; the sync then fills the elements. Prepare covers
 * both steps in the last test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/CanvasComponentTestSupport.h"

namespace {

class CanvasElementListTest : public ::testing::Test {
protected:
    CanvasElementListTest()
    {
        // The runtime has to run before the first object is made. The root is already active when
        // the canvas is added to it.
        StartCanvasRuntime();
        root = MakeUIObject("root");
        canvas = AddCanvasComponent<Canvas>(root, "Canvas");
    }

    CanvasRenderer* Renderer(const char* name, GameObject* parent, bool mask = false)
    {
        GameObject* go = MakeUIObject(name, parent);
        auto* renderer = AddCanvasComponent<CanvasRenderer>(go, "CanvasRenderer");
        if (mask)
            renderer->SetIsMask(true);
        return renderer;
    }
    static int ElementOf(CanvasRenderer* renderer, bool pop = false)
    {
        // A mask has two elements: the primary link names the one that opens it, the secondary
        // link the one that closes it after its descendants.
        return (pop ? renderer->GetSecondaryLink() : renderer->GetPrimaryLink()).elementIndex;
    }

    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(CanvasElementListTest, MasksEncloseTheirDescendantsAndNestedMasksCloseInnermostFirst)
{
    CanvasRenderer* mask = Renderer("mask", root, true);
    CanvasRenderer* child1 = Renderer("child1", mask->GetGameObjectPtr());
    CanvasRenderer* child2 = Renderer("child2", mask->GetGameObjectPtr());
    CanvasRenderer* sibling = Renderer("sibling", root);
    CanvasRenderer* outer = Renderer("outer", root, true);
    CanvasRenderer* inner = Renderer("inner", outer->GetGameObjectPtr(), true);
    CanvasRenderer* leaf = Renderer("leaf", inner->GetGameObjectPtr());
    canvas->BuildElementList();

    // Seven renderers, three of them masks, give 7 + 3 = 10 elements. The inner mask closes at 8,
    // before the outer one at 9.
    const std::vector<int> order = {ElementOf(mask),  ElementOf(child1),      ElementOf(child2),
                                    ElementOf(mask, true), ElementOf(sibling), ElementOf(outer),
                                    ElementOf(inner), ElementOf(leaf),        ElementOf(inner, true),
                                    ElementOf(outer, true)};
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(canvas->GetCanvasData().elements.size(), 10u);
    EXPECT_FALSE(canvas->GetCanvasData().hierarchyChanged);
    EXPECT_TRUE(canvas->GetCanvasData().rebatch);

    // After the sync: the push element precedes, the pop element sorts with it.
    UI::GetCanvasRegistry()->SyncDirtyRenderers(canvas);
    const std::vector<CanvasElement>& elements = canvas->GetCanvasData().elements;
    // The closing element at index 3 carries order index 0, that of the element which opened the
    // mask, while the sibling keeps its own position, 4.
    EXPECT_EQ(elements[0].stencilRole, CanvasElement::kMaskPush);
    EXPECT_EQ(elements[3].stencilRole, CanvasElement::kMaskPop);
    EXPECT_EQ(elements[3].orderIndex, 0);
    EXPECT_EQ(elements[4].stencilRole, CanvasElement::kNormal);
    EXPECT_EQ(elements[4].orderIndex, 4);
}

TEST_F(CanvasElementListTest, NestedCanvasesTakeOnePlaceholderAndNumberTheirRenderersInPlace)
{
    CanvasRenderer* first = Renderer("first", root);
    GameObject* nestedObject = MakeUIObject("nested", root);
    auto* nested = AddCanvasComponent<Canvas>(nestedObject, "Canvas");
    CanvasRenderer* n1 = Renderer("n1", nestedObject);
    CanvasRenderer* n2 = Renderer("n2", nestedObject);
    CanvasRenderer* last = Renderer("last", root);
    GameObject* emptyObject = MakeUIObject("empty", root);
    auto* empty = AddCanvasComponent<Canvas>(emptyObject, "Canvas");
    GameObject* ownObject = MakeUIObject("own", root);
    auto* own = AddCanvasComponent<Canvas>(ownObject, "Canvas");
    own->SetOverrideSorting(true);
    own->CheckConsistency();
    Renderer("o1", ownObject);
    GameObject* outside = MakeUIObject("outside");
    auto* loose = AddCanvasComponent<CanvasRenderer>(outside, "CanvasRenderer");
    ASSERT_EQ(nested->GetParentCanvas(), canvas);
    ASSERT_EQ(empty->GetParentCanvas(), canvas);

    // The nested canvas builds a list of its own, and the parent's list holds one placeholder for
    // it.
    nested->BuildElementList();
    canvas->BuildElementList();
    const std::vector<CanvasElement>& elements = canvas->GetCanvasData().elements;
    ASSERT_EQ(elements.size(), 3u) << "first, the nested canvas's placeholder, last; none for the canvas drawn on its own";
    EXPECT_TRUE(elements[1].isNestedCanvas);
    EXPECT_EQ(elements[1].material, 0);
    EXPECT_EQ(ElementOf(last), 2);
    EXPECT_EQ(nested->GetHierarchyOrderIndex(), 0.0f);
    EXPECT_EQ(empty->GetHierarchyOrderIndex(), -1.0f) << "no renderer below: no placeholder";
    EXPECT_EQ(canvas->GetChildCanvases().back(), empty) << "unreached children sort last";

    // Absolute depths count renderers across the nested canvas and give its placeholder no number:
    // n1 and n2 take 1 and 2, so the last renderer has depth 3 though its element index is 2. The
    // renderer outside any canvas gets -1.
    const std::vector<int> depths = {first->GetAbsoluteDepth(), n1->GetAbsoluteDepth(), n2->GetAbsoluteDepth(),
                                     last->GetAbsoluteDepth(), loose->GetAbsoluteDepth()};
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST_F(CanvasElementListTest, ThePlaceholderRectIsInTheParentCanvasSpace)
{
    root->GetTransform()->SetPosition(Vector3f(1000, 0, 0));
    GameObject* nestedObject = MakeUIObject("nested", root);
    auto* nested = AddCanvasComponent<Canvas>(nestedObject, "Canvas");
    auto* rect = static_cast<RectTransform*>(nestedObject->GetTransform());
    rect->SetSizeDelta(Vector2f(40, 20));
    rect->SetLocalPosition(Vector3f(100, 50, 0));
    // Without a renderer below it the nested canvas would get no placeholder, and the list would
    // be empty.
    Renderer("n1", nestedObject);
    canvas->OnTransformChanged(0);
    canvas->BuildElementList();
    ASSERT_EQ(canvas->GetCanvasData().elements.size(), 1u);
    const Rectf placed = canvas->GetCanvasData().elements[0].rect;
    // The rect is centred on the local position: 100 - 40 / 2 = 80 and 50 - 20 / 2 = 40. The
    // root's offset of 1000 must not show up.
    EXPECT_FLOAT_EQ(placed.x, 80.0f);
    EXPECT_FLOAT_EQ(placed.y, 40.0f);
    EXPECT_FLOAT_EQ(placed.width, 40.0f);
    EXPECT_FLOAT_EQ(placed.height, 20.0f);
    (void)nested;
}

TEST_F(CanvasElementListTest, SyncCopiesTheRendererIntoItsElementAndWaitsForInactiveObjects)
{
    CanvasRenderer* renderer = Renderer("element", root);
    UIVertex vertices[4] = {};
    // The corners are (0, 0), (10, 0), (0, 5) and (10, 5), so the rect is 10 by 5 and the local
    // position moves it to x 3.
    for (int i = 0; i < 4; ++i)
        vertices[i].position = Vector3f(float(10 * (i & 1)), float(5 * (i >> 1)), 0);
    renderer->SetVertices(vertices, 4);
    renderer->SetColor(ColorRGBA(1, 0, 0, 1));
    renderer->GetGameObjectPtr()->GetTransform()->SetLocalPosition(Vector3f(3, 4, 0));
    canvas->Prepare();
    const CanvasElement& e = canvas->GetCanvasData().elements[0];
    EXPECT_EQ(e.vertexCount, 4);
    // The element shares the renderer's vertex memory and holds no copy, so it depends on the
    // renderer keeping it.
    EXPECT_EQ(e.vertices, renderer->GetVertices());
    EXPECT_EQ(e.color.g, 0.0f);
    EXPECT_FLOAT_EQ(e.rect.x, 3.0f);
    EXPECT_FLOAT_EQ(e.rect.width, 10.0f);
    EXPECT_FLOAT_EQ(e.rect.height, 5.0f);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);

    // Inactive: a colour waits, a clear goes through.
    renderer->GetGameObjectPtr()->Deactivate(0);
    renderer->SetColor(ColorRGBA(0, 1, 0, 1));
    canvas->Prepare();
    EXPECT_EQ(canvas->GetCanvasData().elements[0].color.g, 0.0f);
    // The dirty bits stay set, so the colour is delayed and not lost.
    EXPECT_NE(renderer->GetDirtyBits(), 0);
    // The clear lets the sync through for the inactive object, and the waiting colour goes with
    // it: the green of 1 arrives together with the vertex count of 0.
    renderer->Clear();
    canvas->Prepare();
    EXPECT_EQ(canvas->GetCanvasData().elements[0].vertexCount, 0);
    EXPECT_EQ(canvas->GetCanvasData().elements[0].color.g, 1.0f);
}

}  // namespace
