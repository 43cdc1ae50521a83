// orvane-test: engine-api
// The script faces of rect transforms, their utilities, canvases, canvas
// groups and canvas renderers, over the engine's canvas objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "LogRecorder.h"
#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasGroup.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/DrivenRectRegistry.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptRect = OrvaneEngine::RectTransform;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using Edge = ScriptRect::ParentEdge;
using VertexList = System::Collections::Generic::List<OrvaneEngine::UIVertex>;

// The layout values of a rect transform, compared as a whole.
struct Layout {
    // Brace initialisers fill these in declaration order, here and in every Layout literal below,
    // so reordering the fields would silently change what the tests set and expect.
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;

    static Layout Of(const RectTransform& r)
    {
        return {r.GetAnchorMin(), r.GetAnchorMax(), r.GetAnchoredPosition(), r.GetSizeDelta(), r.GetPivot()};
    }
    // Compares every float exactly. Tests whose expected values come from inexact arithmetic check
    // those fields with EXPECT_NEAR instead.
    bool operator==(const Layout&) const = default;
};

// Shared record of handler calls in the order they ran. The handlers are plain functions with no
// captured state, so this is how they report back to a test; SetUp empties it so that entries
// don't carry over from an earlier test.
std::vector<std::string>& HandlerLog()
{
    static std::vector<std::string> log;
    return log;
}

class CanvasFaces : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        HandlerLog().clear();
    }

    static ScriptRect* Face(RectTransform* rect) { return Script<ScriptRect>(rect); }
    // A rect transform with the given layout values.
    static RectTransform* Laid(const char* name, Transform* parent, Layout layout)
    {
        RectTransform* rect = MakeRectTransformObject(name, parent);
        rect->SetAnchorMin(layout.anchorMin);
        rect->SetAnchorMax(layout.anchorMax);
        rect->SetAnchoredPosition(layout.anchoredPosition);
        rect->SetSizeDelta(layout.sizeDelta);
        rect->SetPivot(layout.pivot);
        return rect;
    }
    // The cast is unchecked, so className must name the engine class that T stands for.
    template <class T>
    static T* Add(RectTransform* rect, const char* className)
    {
        return static_cast<T*>(AddComponentByName(*rect->GetGameObjectPtr(), className));
    }
};

// The two axes differ in every field, so a value written to the wrong axis shows up. The pivot's
// 0.25 and 0.75 are exact in binary, which lets a mirrored pivot (1 - 0.25 = 0.75) be compared
// with plain equality.
const Layout kOffCentre{{0.1f, 0.2f}, {0.6f, 0.9f}, {5, -7}, {30, 40}, {0.25f, 0.75f}};

TEST_F(CanvasFaces, CornersFillTheFirstFourElementsAndRefuseShortArrays)
{
    // A centred pivot on a 100 by 50 rect puts the local corners at x = -50 and 50, y = -25 and
    // 25. World corners then apply scale 2 and position (10, 20): -50 * 2 + 10 = -90 and -25 * 2 +
    // 20 = -30.
    RectTransform* rect = Laid("rect", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}});
    rect->SetPosition(Vector3f(10, 20, 0));
    rect->SetLocalScale(Vector3f(2, 2, 2));
    ScriptRect* face = Face(rect);

    // One element more than the four corners: the fifth holds a marker value that must survive the
    // call.
    auto* corners = Array<Vector3>::New(5);
    (*corners)[4] = Vector3(9, 9, 9);
    face->CopyLocalCorners(corners);
    // Corner order is part of the contract: bottom left, top left, top right, bottom right.
    const Vector3 local[] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (uintptr_t i = 0; i < 4; ++i)
        EXPECT_EQ((*corners)[i], local[i]) << i;
    EXPECT_EQ((*corners)[4], Vector3(9, 9, 9));

    face->CopyWorldCorners(corners);
    const Vector3 world[] = {{-90, -30, 0}, {-90, 70, 0}, {110, 70, 0}, {110, -30, 0}};
    for (uintptr_t i = 0; i < 4; ++i)
        EXPECT_EQ((*corners)[i], world[i]) << i;

    auto* three = Array<Vector3>::New(3);
    (*three)[0] = Vector3(1, 2, 3);
    // Recording starts after the successful calls, so the count below covers just the four refused
    // ones: two short arrays and two nulls.
    LogRecorder log;
    ConsoleCapture quiet;
    face->CopyLocalCorners(three);
    face->CopyWorldCorners(three);
    face->CopyLocalCorners(nullptr);
    face->CopyWorldCorners(nullptr);
    // A short array is refused as a whole; the corners that would have fitted are not written
    // either.
    EXPECT_EQ((*three)[0], Vector3(1, 2, 3));
    ASSERT_EQ(log.Entries().size(), 4u);
    for (const LoggedEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.mode & kLogModeScriptError, kLogModeScriptError) << entry.message;
        EXPECT_EQ(entry.context, 0) << entry.message;
    }
    // Entries 0 and 1 come from the local and the world call on the same short array, so each
    // message has to tell which of the two methods refused.
    EXPECT_NE(log.Entries()[0].message, log.Entries()[1].message);
}

TEST_F(CanvasFaces, PlacingAgainstAParentEdgeSetsAnchorsSizeAndPosition)
{
    struct Case {
        Edge edge;
        int axis;
        float anchor;
        float position;
    };
    // With inset 10, size 100 and a centred pivot, the pivot lies 10 + 100 * 0.5 = 60 from the
    // chosen edge. The sign is positive when measured from the left or bottom anchor (0) and
    // negative from the right or top anchor (1).
    const Case cases[] = {
        {Edge::Right, 0, 1, -60}, {Edge::Left, 0, 0, 60}, {Edge::Top, 1, 1, -60}, {Edge::Bottom, 1, 0, 60}};
    for (const Case& c : cases) {
        RectTransform* rect = Laid("rect", nullptr, kOffCentre);
        // Replaces the off-centre pivot so that opposite edges give positions of equal size and
        // opposite sign.
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        Face(rect)->PlaceAgainstParentEdge(c.edge, 10, 100);
        // Axes are 0 for x and 1 for y, so this picks the one the edge does not affect.
        const int other = 1 - c.axis;
        const int edge = static_cast<int>(c.edge);
        EXPECT_EQ(rect->GetAnchorMin()[c.axis], c.anchor) << edge;
        EXPECT_EQ(rect->GetAnchorMax()[c.axis], c.anchor) << edge;
        EXPECT_EQ(rect->GetSizeDelta()[c.axis], 100) << edge;
        EXPECT_EQ(rect->GetAnchoredPosition()[c.axis], c.position) << edge;
        // The other axis keeps its values.
        EXPECT_EQ(rect->GetAnchorMin()[other], kOffCentre.anchorMin[other]) << edge;
        EXPECT_EQ(rect->GetSizeDelta()[other], kOffCentre.sizeDelta[other]) << edge;
        EXPECT_EQ(rect->GetAnchoredPosition()[other], kOffCentre.anchoredPosition[other]) << edge;
    }
}

TEST_F(CanvasFaces, ResizingKeepsTheAnchorsAgainstTheParentsSize)
{
    // Anchors span the parent's full width but half its height (0.75 - 0.25), so the two axes need
    // different corrections when a size is turned into a size delta.
    const Layout stretched{{0, 0.25f}, {1, 0.75f}, {0, 0}, {7, 9}, {0.5f, 0.5f}};
    GameObject* plain = MakeGameObject("plain", false);
    RectTransform* underPlain = Laid("underPlain", plain->GetTransform(), stretched);
    Face(underPlain)->ResizeKeepingAnchors(ScriptRect::LayoutAxis::Horizontal, 80);
    // A parent with a plain transform has no rect and counts as size zero, so the delta equals the
    // requested 80. The height delta of 9 stays as it was.
    EXPECT_EQ(underPlain->GetSizeDelta(), Vector2f(80, 9));

    RectTransform* parent = Laid("parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}});
    RectTransform* child = Laid("child", parent, stretched);
    Face(child)->ResizeKeepingAnchors(ScriptRect::LayoutAxis::Horizontal, 80);
    Face(child)->ResizeKeepingAnchors(ScriptRect::LayoutAxis::Vertical, 80);
    // Size delta is the wanted size minus the part of the parent the anchors span: 200 * 1 = 200
    // across gives -120, and 100 * 0.5 = 50 down gives 30.
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(80 - 200, 80 - 50));
}

TEST_F(CanvasFaces, MirroringChangesPivotsWhenKeepingPositionsAndTwiceRestoresAll)
{
    RectTransform* root = Laid("root", nullptr, kOffCentre);
    RectTransform* child = Laid("child", root, kOffCentre);
    const Layout before = Layout::Of(*root);

    // The last two arguments are keep-position and recurse. Here the root keeps its anchors and
    // position, so just its pivot flips, and the child is left alone.
    OrvaneEngine::RectTransformUtility::MirrorLayoutOnAxis(Face(root), 0, true, false);
    Layout pivotOnly = before;
    pivotOnly.pivot.x = 0.75f;
    EXPECT_EQ(Layout::Of(*root), pivotOnly);
    EXPECT_EQ(Layout::Of(*child), before);
    OrvaneEngine::RectTransformUtility::MirrorLayoutOnAxis(Face(root), 0, true, false);
    EXPECT_EQ(Layout::Of(*root), before);

    // Children always mirror their positions too.
    OrvaneEngine::RectTransformUtility::MirrorLayoutOnAxis(Face(root), 1, true, true);
    pivotOnly = before;
    pivotOnly.pivot.y = 0.25f;
    EXPECT_EQ(Layout::Of(*root), pivotOnly);
    // Mirroring y turns each anchor into 1 minus the opposite one, so the minimum stays below the
    // maximum: 1 - 0.9 = 0.1 and 1 - 0.2 = 0.8. The position changes sign, -7 to 7, and the pivot
    // goes from 0.75 to 0.25.
    const Layout mirrored{{0.1f, 0.1f}, {0.6f, 0.8f}, {5, 7}, {30, 40}, {0.25f, 0.25f}};
    const Layout got = Layout::Of(*child);
    EXPECT_EQ(got.anchoredPosition, mirrored.anchoredPosition);
    EXPECT_EQ(got.pivot, mirrored.pivot);
    // 0.9 and 0.2 have no exact float form, so 1 minus them may be off in the last digits, both
    // here and after mirroring back.
    EXPECT_NEAR(got.anchorMin.y, mirrored.anchorMin.y, 1e-6f);
    EXPECT_NEAR(got.anchorMax.y, mirrored.anchorMax.y, 1e-6f);
    OrvaneEngine::RectTransformUtility::MirrorLayoutOnAxis(Face(root), 1, true, true);
    EXPECT_EQ(Layout::Of(*root), before);
    EXPECT_NEAR(child->GetAnchorMin().y, before.anchorMin.y, 1e-6f);
    EXPECT_NEAR(child->GetAnchorMax().y, before.anchorMax.y, 1e-6f);

    // A null rect must be accepted quietly; reaching the end of the test is the check.
    OrvaneEngine::RectTransformUtility::MirrorLayoutOnAxis(nullptr, 0, false, true);
}

TEST_F(CanvasFaces, SwappingAxesSwapsChildrenWithTheirPositions)
{
    RectTransform* root = Laid("root", nullptr, kOffCentre);
    RectTransform* child = Laid("child", root, kOffCentre);
    OrvaneEngine::RectTransformUtility::SwapLayoutAxes(Face(root), true, true);

    const auto swap = [](Vector2f v) { return Vector2f(v.y, v.x); };
    // Keeping the position spares the root's anchors and anchored position, but its size still
    // becomes (40, 30) and its pivot (0.75, 0.25).
    const Layout rootSwapped{kOffCentre.anchorMin, kOffCentre.anchorMax, kOffCentre.anchoredPosition,
                             swap(kOffCentre.sizeDelta), swap(kOffCentre.pivot)};
    const Layout allSwapped{swap(kOffCentre.anchorMin), swap(kOffCentre.anchorMax),
                            swap(kOffCentre.anchoredPosition), swap(kOffCentre.sizeDelta), swap(kOffCentre.pivot)};
    EXPECT_EQ(Layout::Of(*root), rootSwapped);
    // Swapping moves values without arithmetic, so exact comparison holds even for the anchors.
    EXPECT_EQ(Layout::Of(*child), allSwapped);
    OrvaneEngine::RectTransformUtility::SwapLayoutAxes(nullptr, false, true);
}

TEST_F(CanvasFaces, ScreenPointsMeetTheRectanglesPlaneWithoutACamera)
{
    // With a null camera, screen coordinates serve as world x and y, and the ray starts at z =
    // -100 heading along positive z.
    const OrvaneEngine::Ray ray = OrvaneEngine::RectTransformUtility::RayThroughScreenPoint(nullptr, Vector2(3, 4));
    EXPECT_EQ(ray.get_startPoint(), Vector3(3, 4, -100));
    EXPECT_EQ(ray.get_heading(), Vector3(0, 0, 1));

    RectTransform* rect = Laid("rect", nullptr, kOffCentre);
    rect->SetPosition(Vector3f(1, 2, 5));
    Vector3 world;
    ASSERT_TRUE(OrvaneEngine::RectTransformUtility::ScreenToWorldOnRectPlane(Face(rect), Vector2(10, 20), nullptr, world));
    EXPECT_EQ(world, Vector3(10, 20, 5));
    Vector2 local;
    ASSERT_TRUE(OrvaneEngine::RectTransformUtility::ScreenToLocalOnRectPlane(Face(rect), Vector2(10, 20), nullptr, local));
    // Local points are measured from the pivot, which sits at (1, 2): 10 - 1 = 9 and 20 - 2 = 18.
    EXPECT_EQ(local, Vector2(9, 18));

    // Behind the ray's start: no point, and zeros.
    rect->SetPosition(Vector3f(1, 2, -200));
    EXPECT_FALSE(OrvaneEngine::RectTransformUtility::ScreenToLocalOnRectPlane(Face(rect), Vector2(10, 20), nullptr, local));
    // The variable still held (9, 18) from the call above, so zeros here prove that a miss
    // overwrites the output.
    EXPECT_EQ(local, Vector2(0, 0));
}

TEST_F(CanvasFaces, TheVertexGuardEmptiesOversizedMeshes)
{
    RectTransform* root = MakeRectTransformObject("root");
    Add<Canvas>(root, "Canvas");
    auto* renderer = Add<CanvasRenderer>(MakeRectTransformObject("image", root), "CanvasRenderer");
    auto* face = Script<OrvaneEngine::CanvasRenderer>(renderer);
    const auto listOf = [](int count) {
        auto* list = NewScriptObject<VertexList>();
        for (int i = 0; i < count; ++i)
            list->Add(OrvaneEngine::UIVertex::defaultVertex);
        return list;
    };

    LogRecorder log;
    ConsoleCapture quiet;
    // 65535 is the largest count accepted; one more is refused.
    VertexList* accepted = listOf(65535);
    face->SetVertices(accepted);
    EXPECT_EQ(accepted->get_Count(), 65535);
    EXPECT_EQ(renderer->GetVertexCount(), 65535);
    EXPECT_TRUE(log.Entries().empty());

    VertexList* refused = listOf(65536);
    face->SetVertices(refused);
    // Refusal empties the caller's own list as well as the renderer, which until now held the
    // 65535 vertices accepted before.
    EXPECT_EQ(refused->get_Count(), 0);
    EXPECT_EQ(renderer->GetVertexCount(), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode & kLogModeScriptWarning, kLogModeScriptWarning);
    EXPECT_EQ(log.Entries()[0].context, renderer->GetInstanceID());
    EXPECT_NE(log.Entries()[0].message.find("65535"), std::string::npos) << log.Entries()[0].message;

    Array<OrvaneEngine::UIVertex>* array = Array<OrvaneEngine::UIVertex>::New(65536);
    // The guard judges the count passed in, not the array's length: the same 65536-element array
    // is accepted with a count of 65535.
    face->SetVertices(array, 65535);
    EXPECT_EQ(renderer->GetVertexCount(), 65535);
    face->SetVertices(array, 65536);
    EXPECT_EQ(renderer->GetVertexCount(), 0);
    EXPECT_EQ(log.Entries().size(), 2u);

    // The cast selects the list overload. A null list leaves the renderer with no vertices.
    face->SetVertices(static_cast<VertexList*>(nullptr));
    EXPECT_EQ(renderer->GetVertexCount(), 0);
}

void FirstHandler() { HandlerLog().push_back("first"); }
void SecondHandler() { HandlerLog().push_back("second"); }
// Logs the name of the rect it receives, so the test can tell which object the event passed along.
void DrivenHandler(ScriptRect* driven) { HandlerLog().push_back(ScriptStringToUtf8(driven->get_name())); }

TEST_F(CanvasFaces, WillRenderHandlersRunInOrderWhenTheEngineOrAScriptAsks)
{
    using Handler = OrvaneEngine::Canvas::BeforeCanvasRenderHandler;
    Handler* first = Handler::New(&FirstHandler);
    Handler* second = Handler::New(&SecondHandler);
    OrvaneEngine::Canvas::add_beforeCanvasRender(first);
    OrvaneEngine::Canvas::add_beforeCanvasRender(second);

    UI::CanvasRegistry::SendWillRenderCanvases();
    OrvaneEngine::Canvas::RefreshAllCanvases();
    OrvaneEngine::Canvas::remove_beforeCanvasRender(first);
    OrvaneEngine::Canvas::SendWillRenderCanvases();
    OrvaneEngine::Canvas::remove_beforeCanvasRender(second);
    OrvaneEngine::Canvas::SendWillRenderCanvases();

    // The engine's send and the refresh each run both handlers, in the order they were added.
    // After the first is removed a send adds one "second", and the last send finds no handlers: 2
    // + 2 + 1 + 0 = 5 entries.
    EXPECT_EQ(HandlerLog(), (std::vector<std::string>{"first", "second", "first", "second", "second"}));
}

TEST_F(CanvasFaces, TheEngineReappliesDrivenPropertiesThroughTheScriptEvent)
{
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    EXPECT_NE(common.rectTransformSendReapplyDrivenProperties, nullptr);
    EXPECT_EQ(common.uiVertex, ScriptingManagerInstance().FindEngineClass("UIVertex"));
    // Needed beside the equality check, since two failed lookups would both be null and compare
    // equal.
    EXPECT_NE(common.uiVertex, nullptr);

    RectTransform* rect = MakeRectTransformObject("driven");
    using Handler = ScriptRect::DrivenPropertiesReapplyHandler;
    Handler* handler = Handler::New(&DrivenHandler);
    ScriptRect::add_drivenPropertiesReapply(handler);
    rect->SendReapplyDrivenProperties();
    ScriptRect::remove_drivenPropertiesReapply(handler);
    rect->SendReapplyDrivenProperties();
    // One entry from two sends: the second came after the handler was removed.
    EXPECT_EQ(HandlerLog(), (std::vector<std::string>{"driven"}));

    // Layout components declare what they drive; nothing happens.
    const Layout before = Layout::Of(*rect);
    OrvaneEngine::DrivenRectRegistry registry;
    registry.Register(Face(rect), Face(rect), 0xF00);
    registry.Reset();
    EXPECT_EQ(Layout::Of(*rect), before);
}

TEST_F(CanvasFaces, GroupsTakeRaycastsAsTheyBlockThemAndVerticesStartWhite)
{
    auto* group = Add<CanvasGroup>(MakeRectTransformObject("panel"), "CanvasGroup");
    auto* face = Script<OrvaneEngine::CanvasGroup>(group);
    for (bool blocks : {true, false}) {
        group->SetBlocksRaycasts(blocks);
        // The point lies far outside the panel, so the answer follows the blocking flag alone and
        // not the position.
        EXPECT_EQ(face->IsRaycastTarget(Vector2(1e6f, -1e6f), nullptr), blocks);
    }

    const OrvaneEngine::UIVertex& v = OrvaneEngine::UIVertex::defaultVertex;
    EXPECT_EQ(v.position, Vector3(0, 0, 0));
    EXPECT_EQ(v.normal, Vector3(0, 0, -1));
    EXPECT_EQ(v.uv0, Vector2(0, 0));
    EXPECT_EQ(v.uv1, Vector2(0, 0));
    EXPECT_EQ(v.tangent, OrvaneEngine::Vector4(1, 0, 0, -1));
    // Checked against literal numbers and against the shared default, so neither can change
    // without the other.
    EXPECT_EQ(v.tangent, OrvaneEngine::UIVertex::defaultTangent);
    const OrvaneEngine::Color32 white(255, 255, 255, 255);
    for (const OrvaneEngine::Color32& c : {v.color, OrvaneEngine::UIVertex::defaultColor})
        EXPECT_TRUE(c.r == white.r && c.g == white.g && c.b == white.b && c.a == white.a);
}

}  // namespace
