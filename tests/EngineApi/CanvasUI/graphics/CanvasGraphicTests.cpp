// orvane-test: engine-api
// The canvas graphic base: its quad, dirty marking, vertex modifiers, hit
// test through canvas groups, colour fades and moves between canvases.
#include <gtest/gtest.h>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphicRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/GameObject.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasGraphicTests {

using namespace OrvaneEngine::CanvasUI;
using ScriptGraphic = CanvasGraphic;

class CanvasGraphicBase : public testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }

    // A rect of the given size centred on its pivot, under parent.
    static RectTransform* Rect(const char* name, Transform* parent, Vector2f size)
    {
        RectTransform* rect = MakeRectTransformObject(name, parent);
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(size);
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        return rect;
    }
    static RectTransform* CanvasRoot(const char* name)
    {
        RectTransform* rect = Rect(name, nullptr, Vector2f(400, 300));
        AddComponentByName(*rect->GetGameObjectPtr(), "Canvas");
        return rect;
    }
    template <class T>
    static T* Add(RectTransform* rect)
    {
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    static ::CanvasRenderer* NativeRenderer(RectTransform* rect)
    {
        return static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
    }
    static void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }
};

TEST_F(CanvasGraphicBase, TheBaseQuadCoversTheRectCornerByCorner)
{
    RectTransform* root = CanvasRoot("canvas");
    RectTransform* rect = Rect("graphic", root, Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    graphic->set_color(OrvaneEngine::Color(1.0f, 0.5f, 0.0f, 1.0f));
    RunUpdate();
    ::CanvasRenderer* renderer = NativeRenderer(rect);
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    const struct {
        float x, y, u, v;
    } expected[] = {{-50, -25, 0, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}, {50, -25, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& vertex = renderer->GetVertices()[i];
        EXPECT_FLOAT_EQ(vertex.position.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(vertex.position.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(vertex.position.z, 0.0f) << i;
        EXPECT_FLOAT_EQ(vertex.uv0.x, expected[i].u) << i;
        EXPECT_FLOAT_EQ(vertex.uv0.y, expected[i].v) << i;
        EXPECT_EQ(vertex.color.Green(), 127) << i;
    }
}

}  // namespace CanvasGraphicTests
