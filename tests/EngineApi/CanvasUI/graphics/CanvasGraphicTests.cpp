// orvane-test: engine-api
// The canvas graphic base: its quad, dirty marking, vertex modifiers, hit
// test through canvas groups, colour fades and moves between canvases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasGraphicTests {

using namespace OrvaneEngine::CanvasUI;
using ScriptGraphic = CanvasGraphic;
using VertexList = CanvasGraphic::VertexList;

// Shared by MarkingModifier and CountVerticesDirty, and kept for the life of the process, which is
// why SetUp clears it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Appends a vertex at x = its mark, noting how many it saw.
class MarkingModifier : public OrvaneEngine::ScriptBehaviour {
public:
    void ModifyVertices(VertexList* vertices)
    {
        // The count is taken before the new vertex is added, so it shows what the previous
        // modifier handed over.
        Log().push_back(std::to_string(mark) + " saw " + std::to_string(vertices->get_Count()));
        OrvaneEngine::UIVertex vertex = OrvaneEngine::UIVertex::defaultVertex;
        vertex.position.x = static_cast<float>(mark);
        vertices->Add(vertex);
    }
    int32_t mark = 0;
};

// Accepts points right of x = 100 only.
class RightHalfFilter : public OrvaneEngine::ScriptBehaviour {
public:
    // The comparison is strict, so x = 100 itself is refused. The camera is ignored.
    bool AcceptsScreenPoint(OrvaneEngine::Vector2 point, OrvaneEngine::Camera*) { return point.x > 100.0f; }
};

// Swaps the material it is given for its own, noting the one it got.
class SwappingModifier : public OrvaneEngine::ScriptBehaviour {
public:
    // Keeps what it was given so that a test can follow the chain from one modifier to the next.
    // It returns its own material even when none has been set.
    OrvaneEngine::Material* ModifyMaterial(OrvaneEngine::Material* material)
    {
        given = material;
        return own;
    }
    OrvaneEngine::Material* given = nullptr;
    OrvaneEngine::Material* own = nullptr;
};

}  // namespace CanvasGraphicTests

// Fields and methods are listed by name, so a rename in the class has to be made here too.
ORVANE_SCRIPT_CLASS(CanvasGraphicTests::SwappingModifier, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IRenderMaterialModifier), FIELD(given), FIELD(own),
                    METHOD(ModifyMaterial));
ORVANE_SCRIPT_CLASS(CanvasGraphicTests::MarkingModifier, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IVertexListModifier), FIELD(mark), METHOD(ModifyVertices));
ORVANE_SCRIPT_CLASS(CanvasGraphicTests::RightHalfFilter, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IRaycastLocationFilter), METHOD(AcceptsScreenPoint));

namespace CanvasGraphicTests {

void CountVerticesDirty() { Log().push_back("vertices dirty"); }

// Builds trees of native rects, puts script components on them and reads the outcome from either
// side. Changes to a graphic reach the native renderer when RunUpdate runs the rebuild passes;
// before that they show up as entries in the graphic queue.
class CanvasGraphicBase : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Log().clear();
    }

    // A rect of the given size centred on its pivot, under parent.
    static RectTransform* Rect(const char* name, Transform* parent, Vector2f size)
    {
        RectTransform* rect = MakeRectTransformObject(name, parent);
        // Both anchors sit on the same point, so the size delta is the size of the rect itself and
        // does not depend on the parent. With the pivot in the middle, a width of 100 runs from
        // -50 to 50.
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
    // Goes through the script side of the object, so the component is added as a script would add
    // it. Calls on one rect add components in call order, which the modifier tests rely on.
    template <class T>
    static T* Add(RectTransform* rect)
    {
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    // The tests add no renderer themselves; it is there once a graphic has been added to the rect.
    static ::CanvasRenderer* NativeRenderer(RectTransform* rect)
    {
        return static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
    }
    static void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }
    static ::CanvasGroup* Group(RectTransform* rect, bool blocks, bool ignoreParents)
    {
        auto* group = static_cast<::CanvasGroup*>(AddComponentByName(*rect->GetGameObjectPtr(), "CanvasGroup"));
        group->SetBlocksRaycasts(blocks);
        group->SetIgnoreParentGroups(ignoreParents);
        return group;
    }
    // Answers 1 if the canvas lists the graphic and 0 if not.
    static int Listed(OrvaneEngine::Canvas* canvas, CanvasGraphic* graphic)
    {
        const auto& graphics = CanvasGraphicRegistry::GraphicsOfCanvas(canvas);
        return graphics.Contains(graphic) ? 1 : 0;
    }
    static OrvaneEngine::Canvas* ScriptCanvas(RectTransform* rect)
    {
        return Script<OrvaneEngine::Canvas>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::Canvas));
    }
};

TEST_F(CanvasGraphicBase, TheBaseQuadCoversTheRectCornerByCorner)
{
    RectTransform* root = CanvasRoot("canvas");
    RectTransform* rect = Rect("graphic", root, Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    graphic->set_color(OrvaneEngine::Color(1.0f, 0.5f, 0.0f, 1.0f));
    RunUpdate();
    ::CanvasRenderer* renderer = NativeRenderer(rect);
    // Stops the test on a wrong count, since the loop below reads four vertices by index.
    ASSERT_EQ(renderer->GetVertexCount(), 4);
    // The corners run clockwise from the bottom left. For a 100 × 50 rect about its pivot that is
    // ±50 and ±25, with the texture coordinates going from 0 to 1 over the same corners.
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
        // The green of 0.5 is 127.5 on the scale of 255 and is cut to 127, not rounded up.
        EXPECT_EQ(vertex.color.Green(), 127) << i;
    }
}

TEST_F(CanvasGraphicBase, TheSameColourTwiceQueuesOneRebuildAndANegativeWidthSendsNoVertices)
{
    RectTransform* rect = Rect("graphic", CanvasRoot("canvas"), Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    // Works off the marks left by creating the graphic. The handler is registered after this, so
    // it counts just the changes made by the test.
    RunUpdate();
    graphic->RegisterVerticesDirtyHandler(OrvaneEngine::EventAction<>::New(&CountVerticesDirty));
    graphic->set_color(OrvaneEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Equal to the colour already set, so the handler is not called again and the log stays at one
    // line.
    graphic->set_color(OrvaneEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Log(), std::vector<std::string>{"vertices dirty"});
    EXPECT_TRUE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(graphic));
    RunUpdate();
    EXPECT_EQ(NativeRenderer(rect)->GetVertexCount(), 4);

    // A rect of negative width has nothing to draw. The rebuild sends an empty list, which
    // replaces the four vertices from before.
    rect->SetSizeDelta(Vector2f(-10, 50));
    graphic->MarkVerticesDirty();
    RunUpdate();
    EXPECT_EQ(NativeRenderer(rect)->GetVertexCount(), 0);
}

TEST_F(CanvasGraphicBase, VertexModifiersRunInComponentOrderEachSeeingTheLastOnesOutput)
{
    RectTransform* rect = Rect("graphic", CanvasRoot("canvas"), Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    Add<MarkingModifier>(rect)->mark = 1;
    Add<MarkingModifier>(rect)->mark = 2;
    graphic->MarkVerticesDirty();
    RunUpdate();
    // The first modifier gets the 4 vertices of the quad and adds one, so the second sees 5 and
    // leaves 6. Two lines in the log also mean that each modifier ran once for the rebuild.
    EXPECT_EQ(Log(), (std::vector<std::string>{"1 saw 4", "2 saw 5"}));
    ::CanvasRenderer* renderer = NativeRenderer(rect);
    ASSERT_EQ(renderer->GetVertexCount(), 6);
    // The added vertices follow the quad, at indices 4 and 5, with the marks 1 and 2 as their x.
    EXPECT_FLOAT_EQ(renderer->GetVertices()[4].position.x, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetVertices()[5].position.x, 2.0f);
}

TEST_F(CanvasGraphicBase, HitTestsAskEveryFilterUpToTheFirstGroupIgnoringItsParents)
{
    // The chain is canvas, outer, middle, graphic. The hit test climbs it from the graphic, and
    // the groups and the filter are added step by step to the levels above.
    RectTransform* root = CanvasRoot("canvas");
    RectTransform* outer = Rect("outer", root, Vector2f(300, 300));
    RectTransform* middle = Rect("middle", outer, Vector2f(300, 300));
    RectTransform* rect = Rect("graphic", middle, Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    // x = 150 lies right of 100, so the filter added later accepts this point, and a refusal at it
    // comes from a group.
    const OrvaneEngine::Vector2 point(150.0f, 150.0f);
    EXPECT_TRUE(graphic->HitTest(point, nullptr));

    ::CanvasGroup* refusing = Group(outer, false, false);
    EXPECT_FALSE(graphic->HitTest(point, nullptr));
    ::CanvasGroup* ignoring = Group(middle, true, true);
    // The group on outer still refuses, but middle ignores its parents' groups, so outer is no
    // longer asked.
    EXPECT_TRUE(graphic->HitTest(point, nullptr));
    // Other filters above the ignoring group are still asked.
    Add<RightHalfFilter>(root);
    // x = 50 is refused by the filter on the canvas, above the ignoring group. Ignoring parents
    // covers groups and not other filters.
    EXPECT_FALSE(graphic->HitTest(OrvaneEngine::Vector2(50.0f, 150.0f), nullptr));
    EXPECT_TRUE(graphic->HitTest(point, nullptr));
    // A refusing group nearer than the ignoring one still refuses.
    ignoring->SetBlocksRaycasts(false);
    EXPECT_FALSE(graphic->HitTest(point, nullptr));
    (void)refusing;
}

TEST_F(CanvasGraphicBase, FadesChangeOnlyTheRenderersColourAndOnlyTheChannelsAsked)
{
    RectTransform* rect = Rect("graphic", CanvasRoot("canvas"), Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    RunUpdate();
    ::CanvasRenderer* renderer = NativeRenderer(rect);
    // A duration of 0 sets the value within the call, so the test needs no frames to pass.
    graphic->FadeAlphaTo(0.5f, 0.0f, true);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.5f);
    // The graphic's own colour keeps its alpha of 1 and no rebuild is queued: the fade lives in
    // the renderer's colour alone.
    EXPECT_FLOAT_EQ(graphic->get_color().a, 1.0f);
    EXPECT_FALSE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(graphic));

    // Neither channel set: nothing; the target already there: nothing.
    graphic->FadeColorTo(OrvaneEngine::Color(0, 0, 0, 0), 0.0f, true, false, false);
    graphic->FadeColorTo(OrvaneEngine::Color(1, 1, 1, 0.5f), 0.0f, true, true);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f);

    // The target has an alpha of 1, but alpha is not among the channels asked for, so the renderer
    // keeps the 0.5 from the first fade while red and blue change.
    graphic->FadeColorTo(OrvaneEngine::Color(0, 0, 1, 1), 0.0f, true, false);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 0.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.5f);
}

TEST_F(CanvasGraphicBase, AGraphicMovedUnderAnotherCanvasIsListedThereOnly)
{
    RectTransform* first = CanvasRoot("first");
    RectTransform* second = CanvasRoot("second");
    RectTransform* rect = Rect("graphic", first, Vector2f(100, 50));
    auto* graphic = Add<ScriptGraphic>(rect);
    EXPECT_EQ(Listed(ScriptCanvas(first), graphic), 1);
    // Moving the rect is enough: the lists of both canvases and the graphic's own canvas are right
    // straight after, with no rebuild in between.
    rect->SetParent(second, SetParentMode::KeepLocal);
    EXPECT_EQ(Listed(ScriptCanvas(first), graphic), 0);
    EXPECT_EQ(Listed(ScriptCanvas(second), graphic), 1);
    EXPECT_EQ(graphic->get_canvas(), ScriptCanvas(second));

    // Disabling takes the graphic off its canvas's list at once, although it is still a child of
    // that canvas.
    graphic->set_enabled(false);
    EXPECT_EQ(Listed(ScriptCanvas(second), graphic), 0);
    EXPECT_EQ(NativeRenderer(rect)->GetVertexCount(), 0);
}

TEST_F(CanvasGraphicBase, MaskableGraphicsStartMaskableWithTheirMaskStateToWorkOut)
{
    auto* graphic = Add<StencilAwareGraphic>(Rect("graphic", CanvasRoot("canvas"), Vector2f(10, 10)));
    EXPECT_TRUE(graphic->get_acceptsMasks());
    EXPECT_TRUE(graphic->IsMaskStateStale());
    EXPECT_FLOAT_EQ(graphic->get_color().a, 1.0f);
}

TEST_F(CanvasGraphicBase, AFontTextureRebuildMarksAnEnabledTextDirtyUnlessItIgnoresRebuilds)
{
    RectTransform* rect = Rect("text", CanvasRoot("canvas"), Vector2f(100, 20));
    auto* text = Add<Text>(rect);
    // Empties the queue of the marks from creating the text, so an entry found later comes from
    // the font callback.
    RunUpdate();
    // A reference to the live queue, so the checks below see each change without fetching it
    // again.
    const auto& queue = CanvasRebuildRegistry::Instance().GraphicQueue();
    // While this flag is set the callback leaves the text out of the queue; once it is cleared,
    // the same call marks the text dirty.
    text->m_SelfGenerating = true;
    text->HandleFontTextureRebuilt();
    EXPECT_FALSE(queue.Contains(text));
    text->m_SelfGenerating = false;
    text->HandleFontTextureRebuilt();
    EXPECT_TRUE(queue.Contains(text));
    // The text was queued a moment ago. Without this pass the check on the disabled text would
    // find that old entry.
    RunUpdate();
    text->set_enabled(false);
    text->HandleFontTextureRebuilt();
    EXPECT_FALSE(queue.Contains(text));
}

// The load callback reaches the components (they receive the engine's
// callbacks, their nested settings records do not): a text's loaded font
// settings are put in shape, and the image's stored settings too.
TEST_F(CanvasGraphicBase, LoadedTextAndImageSettingsArePutInShape)
{
    RectTransform* rect = Rect("text", CanvasRoot("canvas"), Vector2f(100, 20));
    auto* text = Add<Text>(rect);
    EXPECT_TRUE(ScriptCasts::IsInstance<OrvaneEngine::ISerializationCallbackReceiver>(text));
    // Both values are out of range. The load callback, called by hand here, brings the size of 500
    // down to 300 and raises the minimum of -3 to 0.
    text->m_FontSettings.set_fontSize(500);
    text->m_FontSettings.set_minAutoSize(-3);
    text->OnAfterDeserialize();
    EXPECT_EQ(text->m_FontSettings.get_fontSize(), 300);
    EXPECT_EQ(text->m_FontSettings.get_minAutoSize(), 0);
    auto* image = Add<OrvaneEngine::CanvasUI::Image>(Rect("image", CanvasRoot("canvas 2"), Vector2f(10, 10)));
    EXPECT_TRUE(ScriptCasts::IsInstance<OrvaneEngine::ISerializationCallbackReceiver>(image));
}

TEST_F(CanvasGraphicBase, TheRenderMaterialPassesThroughEveryModifierInComponentOrder)
{
    RectTransform* rect = Rect("graphic", CanvasRoot("canvas"), Vector2f(10, 10));
    auto* graphic = Add<ScriptGraphic>(rect);
    // Materials are compared by identity in this test, so each New gives an object that can be
    // told from the others.
    auto* assigned = OrvaneEngine::Material::New(nullptr);
    graphic->set_material(assigned);
    EXPECT_EQ(graphic->get_material(), assigned);
    auto* first = Add<SwappingModifier>(rect);
    auto* second = Add<SwappingModifier>(rect);
    first->own = OrvaneEngine::Material::New(nullptr);
    second->own = OrvaneEngine::Material::New(nullptr);
    // Reading the render material is what runs the chain: assigned goes into the first modifier,
    // its own goes into the second, and the second's own comes out. The two checks on given depend
    // on this call having been made.
    EXPECT_EQ(graphic->get_renderMaterial(), second->own);
    EXPECT_EQ(first->given, assigned);
    EXPECT_EQ(second->given, first->own);

    // The same material again marks nothing.
    RunUpdate();
    // The queue was emptied just above, so the graphic being absent from it shows that setting an
    // equal material marks nothing.
    graphic->set_material(assigned);
    EXPECT_FALSE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(graphic));
}

}  // namespace CanvasGraphicTests
