// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using VertexList = System::Collections::Generic::List<OrvaneEngine::UIVertex>;

// Finds an engine call by its full script signature and casts it to the C++ signature that the
// test names. Nothing checks that cast, so Signature must repeat the registered function's
// parameters and return type, including which values travel by pointer. The name is printed on
// failure, since several rows are often looked up in one test.
template <class Signature>
Signature* Row(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

class CanvasComponentBindings : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }

    // The parent is linked before Activate, so the object becomes active in its final place in the
    // hierarchy. Tests add their components afterwards, to an object that is already active.
    static GameObject* MakeUIObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = NewRectTransformGameObject(name)->GetGameObjectPtr();
        go->OnAwake(4);
        if (parent != nullptr)
            SetParentOf(go, parent);
        go->Activate();
        return go;
    }
    // The class is chosen by name and the result cast unchecked, so T must be the native type of
    // className.
    template <class T>
    static T* Add(GameObject* go, const char* className)
    {
        return static_cast<T*>(AddComponentByName(*go, className));
    }
    // Elements are spaced by the native UIVertex size; code that addresses an element must pass
    // the same size.
    static ScriptArray* VertexArray(int length)
    {
        ScriptClass* klass = ScriptingManagerInstance().FindEngineClass("UIVertex");
        return ScriptApi::NewArray(klass, sizeof(UIVertex), length);
    }
};

// The nested canvas has no scale or pixel density of its own: a value written through it is read
// back from the root.
TEST_F(CanvasComponentBindings, CanvasRowsReadTheRootAndClampTheScaleFactor)
{
    GameObject* root = MakeUIObject("root");
    auto* rootCanvas = Add<Canvas>(root, "Canvas");
    auto* nested = Add<Canvas>(MakeUIObject("nested", root), "Canvas");
    rootCanvas->SetSortingOrder(-3);
    ScriptObject* self = Script(nested);

    EXPECT_FALSE(Row<bool(ScriptObject*)>("OrvaneEngine.Canvas::get_isRootCanvas()")(self));
    EXPECT_TRUE(Row<bool(ScriptObject*)>("OrvaneEngine.Canvas::get_isRootCanvas()")(Script(rootCanvas)));
    // Neither a mode nor a camera was set, so these two rows show what the nested canvas reports
    // untouched.
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.Canvas::get_renderMode()")(self), Canvas::kWorldSpace);
    EXPECT_EQ(Row<ScriptObject*(ScriptObject*)>("OrvaneEngine.Canvas::get_worldCamera()")(self), nullptr);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.Canvas::get_sortingOrder()")(Script(rootCanvas)), -3);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.Canvas::get_cachedSortingLayerValue()")(self), 0);

    auto* setScale = Row<void(ScriptObject*, float)>("OrvaneEngine.Canvas::set_scaleFactor(System.Single)");
    auto* getScale = Row<float(ScriptObject*)>("OrvaneEngine.Canvas::get_scaleFactor()");
    // Zero is raised to the lower limit of 0.0001. It is set through the nested canvas and read
    // through the root, which shows where the value is kept.
    setScale(self, 0.0f);
    EXPECT_EQ(getScale(Script(rootCanvas)), 0.0001f);
    setScale(self, 2.5f);
    // NaN must leave the 2.5 in place. Had it been stored, the comparison below would fail,
    // because NaN equals nothing.
    setScale(self, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(getScale(self), 2.5f);
    Row<void(ScriptObject*, float)>("OrvaneEngine.Canvas::set_referencePixelsPerUnit(System.Single)")(self, 50.0f);
    EXPECT_EQ(Row<float(ScriptObject*)>("OrvaneEngine.Canvas::get_referencePixelsPerUnit()")(Script(rootCanvas)), 50.0f);
    EXPECT_FALSE(Row<bool(ScriptObject*)>("OrvaneEngine.Canvas::get_pixelPerfect()")(self));

    // The nested canvas is not listed: its order is the list length.
    auto* order = Row<int32_t(ScriptObject*)>("OrvaneEngine.Canvas::get_renderOrder()");
    // Counted after both canvases are active, so the size already reflects the root. With the root
    // alone in the list, the nested canvas would report 1 and the root 0.
    const int listed = static_cast<int>(UI::GetCanvasRegistry()->GetCanvases().size());
    EXPECT_EQ(order(self), listed);
    EXPECT_EQ(order(Script(rootCanvas)), UI::GetCanvasRegistry()->IndexOf(rootCanvas));
    // Equality with IndexOf does not by itself show that the root is listed; an order below the
    // size does.
    EXPECT_LT(order(Script(rootCanvas)), listed);

    // RaisedBy gives the exception type, a colon and the message, so nothing after the colon means
    // an exception without text.
    EXPECT_EQ(RaisedBy([&] { order(nullptr); }), "System.NullReferenceException:");
}

// Two flags are changed natively and blocksRaycasts is left as created. The expected false and
// true then differ between interactable and blocksRaycasts, which would expose rows that read each
// other's flag.
TEST_F(CanvasComponentBindings, CanvasGroupRowsReadTheFlags)
{
    auto* group = Add<CanvasGroup>(MakeUIObject("panel"), "CanvasGroup");
    group->SetInteractable(false);
    group->SetIgnoreParentGroups(true);
    EXPECT_FALSE(Row<bool(ScriptObject*)>("OrvaneEngine.CanvasGroup::get_interactable()")(Script(group)));
    EXPECT_TRUE(Row<bool(ScriptObject*)>("OrvaneEngine.CanvasGroup::get_blocksRaycasts()")(Script(group)));
    EXPECT_TRUE(Row<bool(ScriptObject*)>("OrvaneEngine.CanvasGroup::get_ignoreParentGroups()")(Script(group)));
    EXPECT_EQ(RaisedBy([] { Row<bool(ScriptObject*)>("OrvaneEngine.CanvasGroup::get_interactable()")(nullptr); }),
              "System.NullReferenceException:");
}

TEST_F(CanvasComponentBindings, RendererRowsTakeColourAndVerticesWithinTheArray)
{
    GameObject* root = MakeUIObject("root");
    Add<Canvas>(root, "Canvas");
    auto* renderer = Add<CanvasRenderer>(MakeUIObject("image", root), "CanvasRenderer");
    ScriptObject* self = Script(renderer);

    // Four different components, so swapped channels would show up.
    const ColorRGBA tint(0.25f, 0.5f, 0.75f, 1.0f);
    // The colour goes in by pointer, matching the Color& in the row's name, while GetColor returns
    // it by value.
    Row<void(ScriptObject*, const ColorRGBA*)>(
        "OrvaneEngine.CanvasRenderer::INTERNAL_CALL_SetColor(OrvaneEngine.CanvasRenderer,OrvaneEngine.Color&)")(self,
                                                                                                               &tint);
    EXPECT_EQ(Row<ColorRGBA(ScriptObject*)>("OrvaneEngine.CanvasRenderer::GetColor()")(self), tint);

    auto* setArray = Row<void(ScriptObject*, ScriptArray*, int32_t)>(
        "OrvaneEngine.CanvasRenderer::SetVerticesInternalArray(OrvaneEngine.UIVertex[],System.Int32)");
    ScriptArray* six = VertexArray(6);
    // Only the last element is marked. Finding it at index 5 later shows that the copy keeps the
    // element spacing right up to the end of the array.
    static_cast<UIVertex*>(ScriptApi::ArrayElementAddress(six, 5, sizeof(UIVertex)))->position = Vector3f(7, 8, 9);
    // The size is held between 0 and the array length: 4 of 6 stays 4, 100 becomes 6 and -5
    // becomes 0. A null array gives 0 whatever size is asked for.
    const struct {
        ScriptArray* array;
        int32_t size;
        int expected;
    } cases[] = {{six, 4, 4}, {six, 100, 6}, {six, -5, 0}, {nullptr, 3, 0}};
    for (const auto& c : cases) {
        setArray(self, c.array, c.size);
        EXPECT_EQ(renderer->GetVertexCount(), c.expected) << c.size;
    }
    // Filled again because the last case above left the renderer empty.
    setArray(self, six, 6);
    EXPECT_EQ(renderer->GetVertices()[5].position, Vector3f(7, 8, 9));

    // The list form takes no size; the vertex count comes from the list itself.
    auto* setList = Row<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.CanvasRenderer::SetVerticesInternal(System.Object)");
    auto* list = NewScriptObject<VertexList>();
    for (int i = 0; i < 3; ++i)
        list->Add(OrvaneEngine::UIVertex{});
    setList(self, list);
    EXPECT_EQ(renderer->GetVertexCount(), 3);
    // A null list empties the renderer instead of raising, as a null array does.
    setList(self, nullptr);
    EXPECT_EQ(renderer->GetVertexCount(), 0);

    // The script's Boolean crosses this call as a 32-bit integer.
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.CanvasRenderer::set_isMask(System.Boolean)")(self, 1);
    EXPECT_TRUE(renderer->IsMask());
    Row<void(ScriptObject*, ScriptObject*, ScriptObject*)>(
        "OrvaneEngine.CanvasRenderer::SetMaterial(OrvaneEngine.Material,OrvaneEngine.Texture)")(self, nullptr, nullptr);
    EXPECT_EQ(renderer->GetMaterialID(), 0);
    // Clear turns the colour back to opaque white. The tint set earlier makes that change visible.
    Row<void(ScriptObject*)>("OrvaneEngine.CanvasRenderer::Clear()")(self);
    EXPECT_EQ(Row<ColorRGBA(ScriptObject*)>("OrvaneEngine.CanvasRenderer::GetColor()")(self), ColorRGBA(1, 1, 1, 1));
    // Compared with the native getter, so the test does not depend on a particular depth.
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.CanvasRenderer::get_absoluteDepth()")(self),
              renderer->GetAbsoluteDepth());
    // The array is valid here, so the exception comes from the missing renderer.
    EXPECT_EQ(RaisedBy([&] { setArray(nullptr, six, 1); }), "System.NullReferenceException:");
}

}  // namespace
