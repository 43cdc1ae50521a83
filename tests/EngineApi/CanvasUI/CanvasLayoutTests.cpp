// orvane-test: engine-api
// The canvas layout system: the rebuilder's roots and passes, size
// resolution, the linear and grid groups, the fitters and the canvas scaler.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/AspectRatioFitter.h"
#include "Scripts/EngineApi/CanvasUI/CanvasScaler.h"
#include "Scripts/EngineApi/CanvasUI/ContentSizeFitter.h"
#include "Scripts/EngineApi/CanvasUI/GridLayoutGroup.h"
#include "Scripts/EngineApi/CanvasUI/HorizontalLayoutGroup.h"
#include "Scripts/EngineApi/CanvasUI/LayoutElement.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/CanvasUI/VerticalLayoutGroup.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/text/BitmapTextFont.h"

namespace CanvasLayoutTests {

using namespace OrvaneEngine::CanvasUI;
using ScriptRect = OrvaneEngine::RectTransform;

// A function-local static, so it outlives a single test; SetUp empties it. The probes append to it
// in the order the layout system calls them, and the tests compare the whole list.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Reports stored sizes through its script methods (no native table), noting
// each measurement.
class SizeProbe : public OrvaneEngine::ScriptBehaviour {
public:
    // The entry is logged before any change is made, so a probe that destroys a sibling still
    // shows up ahead of the effect. Changes hang on the width measurement because it comes first
    // in a rebuild, which leaves the later passes to prove that they noticed.
    void MeasureWidth()
    {
        Log().push_back("measure width " + ScriptString::ToUtf8(get_name()));
        // Any negative height means there is nothing to add, so 0 would still add an element.
        if (addedElementHeight >= 0)
            AddElementDuringMeasuring();
        ChangeChildrenDuringMeasuring();
    }
    void MeasureHeight() { Log().push_back("measure height " + ScriptString::ToUtf8(get_name())); }
    float get_smallestWidth() { return minWidth; }
    float get_desiredWidth() { return preferredWidth; }
    float get_stretchWidth() { return flexibleWidth; }
    float get_smallestHeight() { return minHeight; }
    float get_desiredHeight() { return preferredHeight; }
    float get_stretchHeight() { return flexibleHeight; }
    int32_t get_sizePriority() { return priority; }

    // A negative size means the source has no say in that value, and resolution passes on to the
    // other sources. A probe left at its defaults therefore takes part in the passes without
    // influencing a size.
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
    int32_t priority = 0;
    // When set, the next width measurement adds a layout element of that
    // preferred height to the probe's object.
    float addedElementHeight = -1;
    // When set, the next width measurement destroys that object at once, or
    // adds a row of preferred height 30 to that rect.
    OrvaneEngine::GameObject* destroyedWhenMeasuring = nullptr;
    ScriptRect* rowAddedWhenMeasuring = nullptr;

private:
    void AddElementDuringMeasuring();
    void ChangeChildrenDuringMeasuring();
};

// A child arranger noting each pass.
class GroupProbe : public OrvaneEngine::ScriptBehaviour {
public:
    // The probe sizes and places nothing. It stands in for a group so that the order of the calls
    // can be read from the log undisturbed.
    void ArrangeWidth() { Log().push_back("group width " + ScriptString::ToUtf8(get_name())); }
    void ArrangeHeight() { Log().push_back("group height " + ScriptString::ToUtf8(get_name())); }
};

// A self sizer noting each pass.
class SizerProbe : public OrvaneEngine::ScriptBehaviour {
public:
    void ArrangeWidth() { Log().push_back("sizer width " + ScriptString::ToUtf8(get_name())); }
    void ArrangeHeight() { Log().push_back("sizer height " + ScriptString::ToUtf8(get_name())); }
};

}  // namespace CanvasLayoutTests

// The registration ties each probe to the interface through which the layout system finds it: a
// size source is measured, a child arranger places children and a self sizer sizes its own rect. A
// method missing from the list would not be known to the script side.
ORVANE_SCRIPT_CLASS(CanvasLayoutTests::SizeProbe, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutSizeSource), FIELD(minWidth), FIELD(preferredWidth),
                    FIELD(flexibleWidth), FIELD(minHeight), FIELD(preferredHeight), FIELD(flexibleHeight),
                    FIELD(priority), METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(get_smallestWidth),
                    METHOD(get_desiredWidth), METHOD(get_stretchWidth), METHOD(get_smallestHeight),
                    METHOD(get_desiredHeight), METHOD(get_stretchHeight), METHOD(get_sizePriority));
ORVANE_SCRIPT_CLASS(CanvasLayoutTests::GroupProbe, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IChildArranger), METHOD(ArrangeWidth), METHOD(ArrangeHeight));
ORVANE_SCRIPT_CLASS(CanvasLayoutTests::SizerProbe, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelfSizer), METHOD(ArrangeWidth), METHOD(ArrangeHeight));

namespace CanvasLayoutTests {

void SizeProbe::AddElementDuringMeasuring()
{
    auto* element = static_cast<LayoutElement*>(get_gameObject()->AddComponent(ScriptCasts::TypeOf<LayoutElement>()));
    element->set_desiredHeight(addedElementHeight);
    // Back to negative so that the element is added once; otherwise each further width measurement
    // would add another one.
    addedElementHeight = -1;
}

void SizeProbe::ChangeChildrenDuringMeasuring()
{
    if (OrvaneEngine::GameObject* doomed = destroyedWhenMeasuring)
    {
        // Cleared before the destruction, so the request is used up and a later measurement does
        // not touch the dead object again.
        destroyedWhenMeasuring = nullptr;
        // The immediate form is needed: the object has to be gone while the current pass is still
        // walking the children, not at some later point.
        OrvaneEngine::Object::DestroyImmediate(doomed);
    }
    if (ScriptRect* parent = rowAddedWhenMeasuring)
    {
        // Cleared first for the same reason as above: one row per request, however often the probe
        // is measured afterwards.
        rowAddedWhenMeasuring = nullptr;
        ::RectTransform* row = MakeRectTransformObject(
            "added", static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(parent)));
        // The same upper-left pivot that the fixture's Rect gives, so that Top() reads this row's
        // position as an inset like any other.
        row->SetPivot(Vector2f(0, 1));
        row->SetSizeDelta(Vector2f(10, 10));
        auto* element = static_cast<LayoutElement*>(
            Script<ScriptRect>(row)->get_gameObject()->AddComponent(ScriptCasts::TypeOf<LayoutElement>()));
        // With the existing row's 20, this brings the list in the test to 50.
        element->set_desiredHeight(30);
    }
}

class CanvasLayout : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Log().clear();
    }

    // A rect of the given size anchored at its parent's upper left, pivot
    // upper left too, so that a laid-out child's anchored position is its
    // inset from the parent's left and top edges.
    static ScriptRect* Rect(const char* name, ScriptRect* parent, float width, float height)
    {
        ::RectTransform* rect =
            MakeRectTransformObject(name, parent != nullptr ? Native(parent) : static_cast<Transform*>(nullptr));
        // Both anchors lie on one point, so the size delta set below is the size itself. With
        // stretched anchors it would be added to the parent's size instead.
        rect->SetAnchorMin(Vector2f(0, 1));
        rect->SetAnchorMax(Vector2f(0, 1));
        rect->SetPivot(Vector2f(0, 1));
        rect->SetSizeDelta(Vector2f(width, height));
        return Script<ScriptRect>(rect);
    }
    // Goes from the script wrapper to the engine object behind it. The fixture needs this because
    // anchors and parents are set on the native side, while the tests mostly talk to the wrappers.
    static ::RectTransform* Native(ScriptRect* rect)
    {
        return static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(rect));
    }
    template <class T>
    static T* Add(ScriptRect* rect)
    {
        return static_cast<T*>(rect->get_gameObject()->AddComponent(ScriptCasts::TypeOf<T>()));
    }
    // The sizes are plain field writes, so neither this helper nor a later change to a probe's
    // field asks for a layout. Tests that need one request it themselves or read the sizes
    // straight through LayoutSizeQuery.
    static SizeProbe* Probe(ScriptRect* rect, float minWidth, float preferredWidth, float flexibleWidth = -1,
                            int32_t priority = 0)
    {
        auto* probe = Add<SizeProbe>(rect);
        probe->minWidth = minWidth;
        probe->preferredWidth = preferredWidth;
        probe->flexibleWidth = flexibleWidth;
        probe->priority = priority;
        return probe;
    }
    // Values left at -1 are unset. Unlike the probe's fields these go through setters, which mark
    // the layout when a value changes, so a test that inspects the queue has to run an update
    // after calling this.
    static LayoutElement* Element(ScriptRect* rect, float minWidth, float preferredWidth, float minHeight = -1,
                                  float preferredHeight = -1)
    {
        auto* element = Add<LayoutElement>(rect);
        element->set_smallestWidth(minWidth);
        element->set_desiredWidth(preferredWidth);
        element->set_smallestHeight(minHeight);
        element->set_desiredHeight(preferredHeight);
        return element;
    }
    // Runs the queued rebuilds now, in place of a frame, and leaves the layout queue empty. Tests
    // also use it to get rid of requests made by their own setup.
    static void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }
    // The roots queued for a layout rebuild.
    static std::vector<OrvaneEngine::Transform*> QueuedRoots()
    {
        std::vector<OrvaneEngine::Transform*> roots;
        // The queue is read without running it, so a test can check what was asked for before
        // anything is laid out.
        const CanvasRebuildRegistry::Queue& queue = CanvasRebuildRegistry::Instance().LayoutQueue();
        for (int32_t i = 0; i < queue.Count(); ++i)
            roots.push_back(queue[i]->GetTransform());
        return roots;
    }
    static float Width(ScriptRect* rect) { return rect->get_rect().width; }
    static float Height(ScriptRect* rect) { return rect->get_rect().height; }
    static float Left(ScriptRect* rect) { return rect->get_anchoredPosition().x; }
    // The y axis points up while insets are counted downwards, hence the sign: a child at anchored
    // y -20 has a Top of 20.
    static float Top(ScriptRect* rect) { return -rect->get_anchoredPosition().y; }
};

// ---- The rebuilder ----

TEST_F(CanvasLayout, MarkingQueuesTheTopmostRootOfTheEnabledGroupChainOnce)
{
    ScriptRect* top = Rect("top", nullptr, 300, 300);
    ScriptRect* middle = Rect("middle", top, 200, 200);
    ScriptRect* leaf = Rect("leaf", middle, 100, 100);
    auto* topGroup = Add<VerticalLayoutGroup>(top);
    Add<HorizontalLayoutGroup>(middle);
    // Adding the groups may queue rebuilds of its own. They are run off here so that the queue
    // below holds just what the explicit requests put there.
    RunUpdate();
    ASSERT_TRUE(QueuedRoots().empty());

    // Three requests from two rects climb the same chain: the leaf through middle to top, and
    // middle to top. They must end as a single entry, or the same tree would be laid out several
    // times in one update.
    LayoutRebuildRequest::RequestLayout(leaf);
    LayoutRebuildRequest::RequestLayout(leaf);
    LayoutRebuildRequest::RequestLayout(middle);
    EXPECT_EQ(QueuedRoots(), std::vector<OrvaneEngine::Transform*>{top});
    RunUpdate();

    // A disabled group on the parent ends the chain.
    topGroup->set_enabled(false);
    // Flushes what the disabling itself queued, so that the next check sees the leaf's request
    // alone.
    RunUpdate();
    LayoutRebuildRequest::RequestLayout(leaf);
    EXPECT_EQ(QueuedRoots(), std::vector<OrvaneEngine::Transform*>{middle});
    RunUpdate();

    // The rect hook of the engine marks the same way.
    ScriptRect::SendReapplyDrivenProperties(leaf);
    // The group on middle is still enabled and the one on top is not, so the climb from the leaf
    // ends at middle as before.
    EXPECT_EQ(QueuedRoots(), std::vector<OrvaneEngine::Transform*>{middle});
}

TEST_F(CanvasLayout, ARectWithoutControllerOrGroupParentQueuesNothing)
{
    ScriptRect* parent = Rect("parent", nullptr, 300, 300);
    ScriptRect* lone = Rect("lone", parent, 100, 100);
    // A layout element merely reports sizes. It neither arranges children nor sizes its own rect,
    // so it does not make the rect a root, and the parent has no group to climb to.
    Element(lone, 10, 20);
    RunUpdate();
    LayoutRebuildRequest::RequestLayout(lone);
    // A null rect is accepted and queues nothing.
    LayoutRebuildRequest::RequestLayout(nullptr);
    EXPECT_TRUE(QueuedRoots().empty());

    // A controller of its own makes the rect its root.
    Add<ContentSizeFitter>(lone);
    RunUpdate();
    LayoutRebuildRequest::RequestLayout(lone);
    EXPECT_EQ(QueuedRoots(), std::vector<OrvaneEngine::Transform*>{lone});
}

TEST_F(CanvasLayout, PassesMeasureChildrenFirstArrangeSelfSizersFirstAndStopBelowRectsWithoutSources)
{
    ScriptRect* root = Rect("root", nullptr, 300, 300);
    ScriptRect* child = Rect("child", root, 100, 100);
    // This rect has no layout component, so the measuring does not descend past it. The probe on
    // hidden below would log if it did, and the expected list has no entry for it.
    ScriptRect* bare = Rect("bare", root, 100, 100);
    ScriptRect* hidden = Rect("hidden", bare, 50, 50);
    Add<GroupProbe>(root);
    // Added after the group probe on purpose for the check: the expected order has the sizer
    // first, so it cannot come from the order of the components.
    Add<SizerProbe>(root);
    Probe(root, 0, 0);
    Probe(child, 0, 0);
    Probe(hidden, 0, 0);
    Log().clear();
    LayoutRebuildRequest::RequestLayout(root);
    RunUpdate();
    // Four passes run one after the other: measure widths, arrange widths, measure heights,
    // arrange heights. Widths are final before a height is measured, which matters for content
    // whose height depends on its width. Within measuring, the child comes before the root,
    // because a group adds up what its children report.
    EXPECT_EQ(Log(), (std::vector<std::string>{"measure width child", "measure width root", "sizer width root",
                                               "group width root", "measure height child", "measure height root",
                                               "sizer height root", "group height root"}));
}

TEST_F(CanvasLayout, AnElementAddedDuringARebuildCountsInTheRebuildsLaterPasses)
{
    // The components are looked up once for the passes of a rebuild: one
    // added meanwhile must not be missed by the passes after it.
    ScriptRect* list = Rect("list", nullptr, 100, 10);
    Add<VerticalLayoutGroup>(list);
    Add<ContentSizeFitter>(list)->set_heightRule(ContentSizeFitter::kPreferredSize);
    ScriptRect* row = Rect("row", list, 10, 10);
    // The probe's own sizes are unset, so a height of 40 can come from nowhere but the element
    // added during the width measurement. The height passes of the same rebuild must find it.
    Probe(row, -1, -1)->addedElementHeight = 40;
    LayoutRebuildRequest::RequestLayout(list);
    RunUpdate();
    EXPECT_FLOAT_EQ(Height(row), 40);
    EXPECT_FLOAT_EQ(Height(list), 40);
}

TEST_F(CanvasLayout, ChildrenChangedDuringARebuildAreSeenByTheRebuildsLaterPasses)
{
    // The children are listed once for the passes of a rebuild too: a row
    // added to the group meanwhile is laid out, and a child destroyed
    // meanwhile (unheard: nothing of its parent listens) is skipped.
    ScriptRect* list = Rect("list", nullptr, 100, 10);
    Add<VerticalLayoutGroup>(list);
    Add<ContentSizeFitter>(list)->set_heightRule(ContentSizeFitter::kPreferredSize);
    ScriptRect* row = Rect("row", list, 10, 10);
    // The row's own 20 comes from this element; the probe added next contributes no size and
    // serves as the trigger.
    Element(row, -1, -1, -1, 20);
    Probe(row, -1, -1)->rowAddedWhenMeasuring = list;
    LayoutRebuildRequest::RequestLayout(list);
    RunUpdate();
    ASSERT_EQ(list->get_childCount(), 2);
    // 20 for the old row and 30 for the one added during the width pass, with no gap between them.
    EXPECT_FLOAT_EQ(Height(list), 50);
    // The new row is the second child and starts where the first one ends, at 20. This shows it
    // was placed, not just counted.
    EXPECT_FLOAT_EQ(Top(ScriptCasts::TestCast<ScriptRect>(list->GetChild(1))), 20);

    ScriptRect* root = Rect("root", nullptr, 300, 300);
    Add<SizerProbe>(root);
    Probe(root, 0, 0);
    // Created before doomed, so it is the earlier sibling and is measured first. The victim is
    // then destroyed after the children were listed but before its own turn.
    ScriptRect* killer = Rect("killer", root, 10, 10);
    ScriptRect* doomed = Rect("doomed", root, 10, 10);
    Probe(doomed, 0, 0);
    Probe(killer, 0, 0)->destroyedWhenMeasuring = doomed->get_gameObject();
    Log().clear();
    LayoutRebuildRequest::RequestLayout(root);
    RunUpdate();
    // No entry for doomed in either direction: it is skipped in the pass that destroyed it and in
    // the height passes after that.
    EXPECT_EQ(Log(), (std::vector<std::string>{"measure width killer", "measure width root", "sizer width root",
                                               "measure height killer", "measure height root",
                                               "sizer height root"}));
}

// ---- What a rebuild keeps ----

// A list fitted to its rows, laid out once: rows a, b and c of preferred
// height 20 from a layout element (b also has a disabled one of 50), row d a
// text, row e bare. The layout keeps each rect's components and children from
// one rebuild to the next: a change made between two rebuilds must reach the
// second (the list asked for a layout explicitly, whatever the change asked).
struct KeptScene {
    ScriptRect* list = nullptr;
    ScriptRect* a = nullptr;
    ScriptRect* b = nullptr;
    ScriptRect* c = nullptr;
    ScriptRect* d = nullptr;
    ScriptRect* e = nullptr;
    LayoutElement* elementA = nullptr;
    // The disabled second element on b. Enabling it lets its 50 win over the 20 of the other
    // element.
    LayoutElement* spareB = nullptr;
    Text* text = nullptr;
};

// Builds a list whose height sums up its rows, so that one number tells whether a change reached
// the next rebuild. MakeScene can be called repeatedly: it replaces the pointers in scene but does
// not destroy the earlier objects, and texts keeps growing over all the scenes of a test.
class CanvasLayoutKept : public CanvasLayout {
protected:
    void SetUp() override
    {
        CanvasLayout::SetUp();
        ::Font* native = CreateSceneObject<::Font>(ClassIDs::Font);
        native->Reset();
        BitmapTextFont::Fill(*native);
        font = Script<OrvaneEngine::Font>(native);
        // The font must be filled and wrapped before this call, since building row d hands it to a
        // text and lays that text out.
        MakeScene();
    }
    // A new scene of its own, laid out once.
    void MakeScene()
    {
        scene = KeptScene{};
        scene.list = Rect("list", nullptr, 100, 10);
        AddComponentByName(*Native(scene.list)->GetGameObjectPtr(), "Canvas");
        Add<VerticalLayoutGroup>(scene.list);
        Add<ContentSizeFitter>(scene.list)->set_heightRule(ContentSizeFitter::kPreferredSize);
        scene.a = Rect("a", scene.list, 10, 10);
        scene.b = Rect("b", scene.list, 10, 10);
        scene.c = Rect("c", scene.list, 10, 10);
        scene.d = Rect("d", scene.list, 10, 10);
        scene.e = Rect("e", scene.list, 10, 10);
        scene.elementA = Element(scene.a, -1, -1, -1, 20);
        Element(scene.b, -1, -1, -1, 20);
        scene.spareB = Element(scene.b, -1, -1, -1, 50);
        // Disabled before the first layout, so b starts out at 20 like a and c.
        scene.spareB->set_enabled(false);
        Element(scene.c, -1, -1, -1, 20);
        scene.text = TextOn(scene.d);
        Relayout();
    }
    void TearDown() override
    {
        // Covers the texts of all the scenes the test made, not just the last one. The tracker is
        // not part of a scene, so replacing the scene does not take its texts out.
        for (Text* text : texts)
            FontRebuildTracker::RemoveText(text);
    }
    Text* TextOn(ScriptRect* rect)
    {
        auto* text = Add<Text>(rect);
        texts.push_back(text);
        text->set_font(font);
        text->set_fontSize(BitmapTextFont::kSize);
        text->set_text(ScriptString::NewUtf8("rows"));
        return text;
    }
    // The first update runs whatever the change under test queued. The list is then requested
    // explicitly and laid out again, so the result does not depend on whether the change marked
    // the layout itself.
    void Relayout()
    {
        RunUpdate();
        LayoutRebuildRequest::RequestLayout(scene.list);
        RunUpdate();
    }

    OrvaneEngine::Font* font = nullptr;
    KeptScene scene;
    std::vector<Text*> texts;
};

TEST_F(CanvasLayoutKept, AComponentAddedRemovedEnabledOrDisabledBetweenRebuildsChangesTheNextOne)
{
    // The text's height is taken from the first layout instead of being written down, so the
    // expected values hold for whatever the test font yields.
    const float textHeight = Height(scene.d);
    ASSERT_GT(textHeight, 0);
    // Rows a, b and c give 20 each, d gives the text's height, and the bare row e gives 0.
    ASSERT_FLOAT_EQ(Height(scene.list), 60 + textHeight);
    struct Case {
        const char* change;
        std::function<void()> apply;
        // The list's height after the change, beside the text's.
        float height;
        // How many text heights the list contains after the change: 1 as built, 2 when e gets a
        // text too, 0 when d loses its own.
        float textRows;
    };
    using OrvaneEngine::Object;
    // The heights follow from 20 + 20 + 20. An element of 45 on c beats the 20 there, giving 85; a
    // or c dropping out leaves 40; the spare element on b gives 20 + 50 + 20 = 90; a new row of 30
    // also gives 90. Changes to texts leave 60 and show in textRows.
    const Case cases[] = {
        {"an element added", [this] { Element(scene.c, -1, -1, -1, 45); }, 85, 1},
        {"an element removed", [this] { Object::DestroyImmediate(scene.elementA); }, 40, 1},
        {"an element disabled", [this] { scene.elementA->set_enabled(false); }, 40, 1},
        {"an element enabled", [this] { scene.spareB->set_enabled(true); }, 90, 1},
        {"a text added", [this] { TextOn(scene.e); }, 60, 2},
        {"a text removed", [this] { Object::DestroyImmediate(scene.text); }, 60, 0},
        {"a text disabled", [this] { scene.text->set_enabled(false); }, 60, 0},
        {"a row deactivated", [this] { scene.a->get_gameObject()->SetActive(false); }, 40, 1},
        {"a row added", [this] { Element(Rect("f", scene.list, 10, 10), -1, -1, -1, 30); },
         90, 1},
        {"a row moved away", [this] { scene.c->SetParent(Rect("other", nullptr, 10, 10)); }, 40,
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        // A fresh scene for each case keeps the changes from adding up. The lambdas capture the
        // fixture and read scene when called, so they act on the scene made here.
        MakeScene();
        c.apply();
        Relayout();
        EXPECT_FLOAT_EQ(Height(scene.list), c.height + c.textRows * textHeight);
    }
}

TEST_F(CanvasLayoutKept, ARowReactivatedOrReorderedBetweenRebuildsIsPlacedAgain)
{
    scene.a->get_gameObject()->SetActive(false);
    Relayout();
    // With a inactive, b moves up to the top; it must go back to 20 once a returns, although a's
    // components did not change in the meantime.
    ASSERT_FLOAT_EQ(Top(scene.b), 0);
    scene.a->get_gameObject()->SetActive(true);
    Relayout();
    EXPECT_FLOAT_EQ(Top(scene.b), 20);

    // The order is now c, a, b, with tops 0, 20 and 40. No component was added or removed here, so
    // the order of the children has to be picked up by itself.
    scene.c->SetAsFirstSibling();
    Relayout();
    EXPECT_FLOAT_EQ(Top(scene.c), 0);
    EXPECT_FLOAT_EQ(Top(scene.a), 20);
    EXPECT_FLOAT_EQ(Top(scene.b), 40);
}

// ---- Size resolution ----

TEST_F(CanvasLayout, SizesResolveByPriorityThenLargestValueAndNeverBelowTheMinimum)
{
    ScriptRect* parent = Rect("parent", nullptr, 300, 300);
    ScriptRect* rect = Rect("rect", parent, 100, 100);
    // ResolveSizeProperty reports here which component supplied the winning value.
    OrvaneEngine::Component* source = nullptr;

    // An element's 50 at priority 1 beats a text's 120 at priority 0.
    SizeProbe* text = Probe(rect, 120, 150);
    LayoutElement* element = Element(rect, 50, -1);
    EXPECT_EQ(LayoutSizeQuery::SmallestWidth(rect), 50);
    // Its unset values leave the text's.
    element->set_smallestWidth(-1);
    // The element still has the higher priority, but a negative value does not compete, so the
    // probe's 120 gets through.
    EXPECT_EQ(LayoutSizeQuery::SmallestWidth(rect), 120);
    EXPECT_EQ(LayoutSizeQuery::DesiredWidth(rect), 150);
    // A preferred size below the minimum gives the minimum.
    element->set_smallestWidth(50);
    element->set_desiredWidth(20);
    EXPECT_EQ(LayoutSizeQuery::DesiredWidth(rect), 50);
    // Axis 0 is the width, so this must agree with DesiredWidth, raised minimum included.
    EXPECT_EQ(LayoutSizeQuery::DesiredSize(rect, 0), 50);
    // A disabled element counts nothing.
    element->set_enabled(false);
    EXPECT_EQ(LayoutSizeQuery::SmallestWidth(rect), 120);

    // Equal priorities: the larger value, the earlier source on a tie.
    SizeProbe* second = Probe(rect, 40, -1);
    text->minWidth = 30;
    EXPECT_EQ(LayoutSizeQuery::ResolveSizeProperty(
                  rect, [](ILayoutSizeSource* s) { return s->get_smallestWidth(); }, 0, source),
              40);
    EXPECT_EQ(source, static_cast<OrvaneEngine::Component*>(second));
    text->minWidth = 40;
    LayoutSizeQuery::ResolveSizeProperty(rect, [](ILayoutSizeSource* s) { return s->get_smallestWidth(); }, 0,
                                         source);
    // Both report 40, and the probe that was added first is named as the source.
    EXPECT_EQ(source, static_cast<OrvaneEngine::Component*>(text));

    // No source on the rect sets a minimum height, so the result falls back to 0.
    EXPECT_EQ(LayoutSizeQuery::SmallestHeight(rect), 0);
    // Without a rect the result is 0, not the default of 7 passed in, and source is reset to null
    // instead of keeping the probe from the call before.
    EXPECT_EQ(LayoutSizeQuery::ResolveSizeProperty(
                  nullptr, [](ILayoutSizeSource* s) { return s->get_smallestWidth(); }, 7, source),
              0);
    EXPECT_EQ(source, nullptr);
}

TEST_F(CanvasLayout, ElementSettersMarkTheLayoutOnlyForChangedValuesAndOptOutLeavesTheGroup)
{
    ScriptRect* group = Rect("group", nullptr, 300, 100);
    ScriptRect* kept = Rect("kept", group, 10, 10);
    ScriptRect* ignored = Rect("ignored", group, 10, 10);
    ScriptRect* inactive = Rect("inactive", group, 10, 10);
    auto* layout = Add<HorizontalLayoutGroup>(group);
    LayoutElement* element = Element(kept, 10, 20);
    Add<LayoutElement>(ignored)->set_optOut(true);
    inactive->get_gameObject()->SetActive(false);
    RunUpdate();

    // The value is 20 already. Setting it again must not queue a rebuild, or code that assigns
    // sizes every frame would lay out every frame.
    element->set_desiredWidth(20);
    EXPECT_TRUE(QueuedRoots().empty());
    element->set_desiredWidth(30);
    EXPECT_EQ(QueuedRoots(), std::vector<OrvaneEngine::Transform*>{group});
    RunUpdate();
    // Of the three children one opted out and one is inactive, so the group arranges kept alone.
    ASSERT_EQ(layout->get_arrangedChildren()->get_Count(), 1);
    EXPECT_EQ((*layout->get_arrangedChildren())[0], kept);
}

// ---- Linear groups ----

struct LinearCase {
    const char* name;
    float width;
    bool forceExpand;
    int32_t alignment;
    // Expected widths of the two children, followed by their insets from the group's left edge.
    float sizes[2];
    float lefts[2];
};

TEST_F(CanvasLayout, HorizontalGroupsShrinkExpandOrAlignTheirChildren)
{
    // Each child has a minimum of 50 and a preference of 100, the gap is 10, so the group needs
    // 110 and prefers 210. At 300, the 90 left over are split: 145 each, the second at 155. At
    // 160, half of the way from 110 to 210 is available: 75 each. Centred, the block starts at
    // (300 - 210) / 2 = 45. At 50, the children stay at 50 and overflow.
    const LinearCase cases[] = {
        {"expanding", 300, true, 0, {145, 145}, {0, 155}},
        {"shrinking", 160, true, 0, {75, 75}, {0, 85}},
        {"aligned upper left", 300, false, 0, {100, 100}, {0, 110}},
        {"aligned upper centre", 300, false, 1, {100, 100}, {45, 155}},
        {"narrower than the minimum", 50, true, 0, {50, 50}, {0, 60}},
    };
    for (const LinearCase& c : cases)
    {
        ScriptRect* group = Rect("group", nullptr, c.width, 100);
        ScriptRect* children[2] = {Rect("a", group, 10, 10), Rect("b", group, 10, 10)};
        auto* layout = Add<HorizontalLayoutGroup>(group);
        layout->set_gap(10);
        layout->set_stretchAllWidth(c.forceExpand);
        layout->set_anchoring(c.alignment);
        for (ScriptRect* child : children)
            Element(child, 50, 100);
        RunUpdate();
        // The totals come from the children and the gap, not from the group's own width, so they
        // are the same in all the cases.
        EXPECT_EQ(layout->get_smallestWidth(), 110) << c.name;
        EXPECT_EQ(layout->get_desiredWidth(), 210) << c.name;
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_FLOAT_EQ(Width(children[i]), c.sizes[i]) << c.name << " " << i;
            EXPECT_FLOAT_EQ(Left(children[i]), c.lefts[i]) << c.name << " " << i;
        }
    }
}

TEST_F(CanvasLayout, AcrossTheGroupAChildGetsItsPreferredSizeOrTheRoomWhenFlexible)
{
    ScriptRect* group = Rect("group", nullptr, 300, 100);
    ScriptRect* fixed = Rect("fixed", group, 10, 10);
    ScriptRect* flexible = Rect("flexible", group, 10, 10);
    auto* layout = Add<HorizontalLayoutGroup>(group);
    // Turned off because it would make both children flexible in height and hide the difference
    // this test is about.
    layout->set_stretchAllHeight(false);
    layout->set_anchoring(3);
    layout->set_inset(OrvaneEngine::RectOffset::New(0, 0, 5, 5));
    Element(fixed, -1, -1, -1, 40);
    Element(flexible, -1, -1, -1, 40)->set_stretchHeight(1);
    RunUpdate();
    EXPECT_FLOAT_EQ(Height(fixed), 40);
    // Middle left: 5 + (100 - 50) / 2.
    EXPECT_FLOAT_EQ(Top(fixed), 30);
    // The flexible child takes the group's 100 less the insets of 5 above and below, whatever its
    // preference of 40 says.
    EXPECT_FLOAT_EQ(Height(flexible), 90);
    EXPECT_FLOAT_EQ(Top(flexible), 5);
    // Across the group the children do not add up: the largest preference, 40, plus the insets of
    // 10.
    EXPECT_FLOAT_EQ(layout->get_desiredHeight(), 50);
}

TEST_F(CanvasLayout, VerticalGroupsStackAndTotalsOfAnEmptyGroupAreItsPadding)
{
    ScriptRect* group = Rect("group", nullptr, 100, 100);
    auto* layout = Add<VerticalLayoutGroup>(group);
    layout->set_inset(OrvaneEngine::RectOffset::New(10, 10, 3, 4));
    layout->set_gap(5);
    RunUpdate();
    EXPECT_EQ(layout->get_smallestWidth(), 20);
    // 3 above and 4 below. The gap of 5 is not counted, as there are no children to separate.
    EXPECT_EQ(layout->get_desiredHeight(), 7);
    EXPECT_EQ(layout->get_stretchHeight(), 0);

    // Middle centre, 100 available, 60 needed, padding 10 and 10: start 20.
    layout->set_stretchAllWidth(false);
    layout->set_stretchAllHeight(false);
    layout->set_anchoring(4);
    ScriptRect* first = Rect("first", group, 10, 10);
    ScriptRect* second = Rect("second", group, 10, 10);
    Element(first, -1, 60, -1, 30);
    Element(second, -1, 60, -1, 30);
    RunUpdate();
    EXPECT_FLOAT_EQ(Left(first), 20);
    EXPECT_FLOAT_EQ(Width(first), 60);
    // The block of 65 between paddings 3 and 4 sits at 3 + (100 - 72) / 2.
    EXPECT_FLOAT_EQ(Top(first), 17);
    // 17 for the first child's top, 30 for its height and 5 for the gap.
    EXPECT_FLOAT_EQ(Top(second), 52);
    EXPECT_EQ(layout->get_desiredHeight(), 72);
}

// ---- Grid ----

TEST_F(CanvasLayout, AFlexibleGridFitsColumnsToItsWidthAndReportsASquarishPreference)
{
    ScriptRect* group = Rect("grid", nullptr, 250, 400);
    std::vector<ScriptRect*> children;
    for (int i = 0; i < 5; ++i)
        children.push_back(Rect("cell", group, 10, 10));
    auto* grid = Add<GridLayoutGroup>(group);
    grid->set_cellGap(OrvaneEngine::Vector2{10, 10});
    RunUpdate();
    // The preferred width is taken from a roughly square arrangement, not from the actual width:
    // five cells make three columns, 3 * 100 + 2 * 10 = 320.
    EXPECT_EQ(grid->get_desiredWidth(), 320);
    // The height follows the real width: 250 has room for two columns (100 + 10 + 100 = 210, a
    // third needs 320), so five cells take three rows, again 320.
    EXPECT_EQ(grid->get_smallestHeight(), 320);
    EXPECT_EQ(grid->get_stretchWidth(), -1);
    const float expected[5][2] = {{0, 0}, {110, 0}, {0, 110}, {110, 110}, {0, 220}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Width(children[i]), 100) << i;
        EXPECT_EQ(Left(children[i]), expected[i][0]) << i;
        EXPECT_EQ(Top(children[i]), expected[i][1]) << i;
    }

    // Starting lower right, child 0 takes the bottom-right cell of the block.
    grid->set_firstCorner(3);
    RunUpdate();
    // The block is two columns by three rows, so its lower right cell is at 110, 220. The second
    // child goes to the left of it, at 0.
    EXPECT_EQ(Left(children[0]), 110);
    EXPECT_EQ(Top(children[0]), 220);
    EXPECT_EQ(Left(children[1]), 0);

    // No cell and no gap: unlimited columns, one row.
    grid->set_firstCorner(0);
    // Cell and gap of 0 leave nothing to divide the width by, so the column count needs a case of
    // its own.
    grid->set_cell(OrvaneEngine::Vector2{0, 0});
    grid->set_cellGap(OrvaneEngine::Vector2{0, 0});
    RunUpdate();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Top(children[i]), 0) << i;
    EXPECT_EQ(grid->get_smallestHeight(), 0);
}

TEST_F(CanvasLayout, AFixedColumnCountSetsTheRowsAndCountsBelowOneCountAsOne)
{
    ScriptRect* group = Rect("grid", nullptr, 500, 500);
    auto* grid = Add<GridLayoutGroup>(group);
    grid->set_countRule(1);
    grid->set_fixedCount(3);
    for (int i = 0; i < 6; ++i)
        Rect("cell", group, 10, 10);
    RunUpdate();
    // Six cells in three columns make two rows of 100. The seventh cell opens a third row, which
    // raises this to 300 and puts that cell at 200.
    EXPECT_EQ(grid->get_smallestHeight(), 200);
    ScriptRect* seventh = Rect("cell", group, 10, 10);
    RunUpdate();
    EXPECT_EQ(grid->get_smallestHeight(), 300);
    EXPECT_EQ(Top(seventh), 200);

    grid->set_fixedCount(0);
    // The setter raises 0 to 1 instead of storing it.
    EXPECT_EQ(grid->get_fixedCount(), 1);
    // Loaded data may carry a count the setter would refuse.
    for (int32_t stored : {0, -4})
    {
        // Written straight into the field to get past the setter's limit.
        grid->m_FixedCount = stored;
        // The rule differs from the current one in both rounds, from 1 to 2 and then back to 1.
        // That change asks for the layout, which the bare field write does not, and it tries 0 and
        // -4 under different rules.
        grid->set_countRule(stored == 0 ? 2 : 1);
        RunUpdate();
        // A division by a count of 0 would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(grid->get_smallestWidth())) << stored;
        EXPECT_TRUE(std::isfinite(grid->get_smallestHeight())) << stored;
    }
}

// ---- Fitters ----

TEST_F(CanvasLayout, AContentSizeFitterSizesItsRectWhateverTheAnchorsAndRunsBeforeItsGroup)
{
    ScriptRect* parent = Rect("parent", nullptr, 500, 300);
    ScriptRect* rect = Rect("text", parent, 10, 10);
    // The rect now stretches with its parent, so its size is the parent's plus the size delta. To
    // reach a width of 200 in a parent of 500 the fitter has to arrive at a delta of -300, not
    // 200.
    Native(rect)->SetAnchorMin(Vector2f(0, 0));
    Native(rect)->SetAnchorMax(Vector2f(1, 1));
    Probe(rect, 50, 200);
    auto* fitter = Add<ContentSizeFitter>(rect);
    fitter->set_widthRule(ContentSizeFitter::kPreferredSize);
    RunUpdate();
    EXPECT_FLOAT_EQ(Width(rect), 200);
    // No height rule was set, so the height stays at the parent's 300 plus the delta of 10.
    EXPECT_FLOAT_EQ(Height(rect), 310);
    fitter->set_widthRule(ContentSizeFitter::kMinSize);
    RunUpdate();
    EXPECT_FLOAT_EQ(Width(rect), 50);

    // Fitted to its vertical group's preferred height, then laid out by it.
    ScriptRect* list = Rect("list", parent, 100, 10);
    auto* group = Add<VerticalLayoutGroup>(list);
    group->set_gap(5);
    ScriptRect* row = Rect("row", list, 10, 10);
    Element(row, -1, -1, -1, 40);
    Element(Rect("row", list, 10, 10), -1, -1, -1, 40);
    Add<ContentSizeFitter>(list)->set_heightRule(ContentSizeFitter::kPreferredSize);
    RunUpdate();
    // 40 + 5 + 40. The list was 10 high before.
    EXPECT_FLOAT_EQ(Height(list), 85);
    // Had the group shared out the old height of 10, the row would have been squeezed. Its full 40
    // shows that the fitter ran first.
    EXPECT_FLOAT_EQ(Height(row), 40);
}

struct AspectCase {
    const char* name;
    int32_t rule;
    // Width divided by height.
    float ratio;
    float width;
    float height;
};

TEST_F(CanvasLayout, AnAspectRatioFitterFitsOrEnvelopsAndSkipsRatiosThatGiveNoSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The parent is 400 by 100 and the rect 30 by 20. At ratio 2, fitting gives 200 by 100 and
    // enveloping 400 by 200; from the rect's own sides come 30 / 2 = 15 and 20 * 2 = 40. A ratio
    // of zero, below zero or NaN gives no usable size, so the rect keeps its 30 by 20.
    const AspectCase cases[] = {
        {"fit in parent", AspectRatioFitter::kFitInParent, 2, 200, 100},
        {"envelope parent", AspectRatioFitter::kEnvelopeParent, 2, 400, 200},
        {"width controls height", AspectRatioFitter::kWidthControlsHeight, 2, 30, 15},
        {"height controls width", AspectRatioFitter::kHeightControlsWidth, 2, 40, 20},
        {"none", AspectRatioFitter::kNone, 2, 30, 20},
        {"zero ratio", AspectRatioFitter::kWidthControlsHeight, 0, 30, 20},
        {"negative ratio", AspectRatioFitter::kFitInParent, -2, 30, 20},
        {"NaN ratio", AspectRatioFitter::kEnvelopeParent, nan, 30, 20},
    };
    for (const AspectCase& c : cases)
    {
        ScriptRect* parent = Rect("parent", nullptr, 400, 100);
        ScriptRect* rect = Rect("rect", parent, 30, 20);
        auto* fitter = Add<AspectRatioFitter>(rect);
        // The ratio goes in before the rule. The other way round, the rule would first act with
        // the default ratio of 1 and, for the zero ratio, make the rect 30 by 30 before the bad
        // value arrived.
        fitter->set_widthPerHeight(c.ratio);
        fitter->set_ratioRule(c.rule);
        // No update is run in between: the fitter resizes the rect from within its setters.
        EXPECT_FLOAT_EQ(Width(rect), c.width) << c.name;
        EXPECT_FLOAT_EQ(Height(rect), c.height) << c.name;
    }
}

TEST_F(CanvasLayout, AnInactiveAspectRatioFitterWaitsUntilEnabled)
{
    ScriptRect* parent = Rect("parent", nullptr, 400, 100);
    ScriptRect* rect = Rect("rect", parent, 30, 20);
    auto* fitter = Add<AspectRatioFitter>(rect);
    fitter->set_ratioRule(AspectRatioFitter::kWidthControlsHeight);
    fitter->set_enabled(false);
    fitter->set_widthPerHeight(3);
    // Still the 30 / 1 from the default ratio. The new ratio of 3 is stored but not applied while
    // the fitter is disabled.
    EXPECT_FLOAT_EQ(Height(rect), 30);
    fitter->set_enabled(true);
    // Enabling applies the stored ratio at once: 30 / 3 = 10.
    EXPECT_FLOAT_EQ(Height(rect), 10);
}

// ---- Canvas scaler ----

int32_t g_ScreenWidth = 1600;
// Against the 800 by 600 design size the scaler starts with, this screen is twice as wide and
// equally high, so the two axes ask for different scales, 2 and 1.
int32_t g_ScreenHeight = 600;
float g_ScreenDpi = 326;
// Registered below as plain function pointers, which cannot carry a fixture along, so the screen's
// values are globals.
int32_t ScreenWidth() { return g_ScreenWidth; }
int32_t ScreenHeight() { return g_ScreenHeight; }
float ScreenDpi() { return g_ScreenDpi; }

class CanvasScaling : public CanvasLayout {
protected:
    void SetUp() override
    {
        CanvasLayout::SetUp();
        RegisterScriptCallable("OrvaneEngine.Screen::get_width", reinterpret_cast<ScriptCallableFunction>(&ScreenWidth));
        RegisterScriptCallable("OrvaneEngine.Screen::get_height",
                               reinterpret_cast<ScriptCallableFunction>(&ScreenHeight));
        RegisterScriptCallable("OrvaneEngine.Screen::get_dpi", reinterpret_cast<ScriptCallableFunction>(&ScreenDpi));
        root = Rect("canvas", nullptr, 800, 600);
        // A screen-space canvas (overlay).
        static_cast<::Canvas*>(AddComponentByName(*Native(root)->GetGameObjectPtr(), "Canvas"))->SetRenderMode(0);
        canvas = root->GetComponent<OrvaneEngine::Canvas>();
        scaler = Add<CanvasScaler>(root);
    }
    OrvaneEngine::Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    ScriptRect* root = nullptr;
};

struct ScreenCase {
    const char* name;
    // 0 matches by weight, 1 expands and 2 shrinks.
    int32_t fitRule;
    float matchWeight;
    float scale;
};

TEST_F(CanvasScaling, ScreenRelativeScalingMatchesInLogSpaceExpandsOrShrinks)
{
    scaler->set_scaleMode(1);
    // The width asks for 1600 / 800 = 2, the height for 600 / 600 = 1. Halfway between them in log
    // space is the square root of 2, about 1.414, where a plain average would give 1.5. Expanding
    // takes the smaller scale and shrinking the larger. A weight of 3 is held to 1; taken as it
    // is, it would give 0.25.
    const ScreenCase cases[] = {
        {"match width", 0, 0, 2},  {"match height", 0, 1, 1}, {"halfway", 0, 0.5f, std::sqrt(2.0f)},
        {"expand", 1, 0, 1},       {"shrink", 2, 0, 2},       {"weight past 1", 0, 3, 1},
    };
    for (const ScreenCase& c : cases)
    {
        scaler->set_fitRule(c.fitRule);
        scaler->set_matchWeight(c.matchWeight);
        // Called by hand because no frame loop runs in the test.
        scaler->Update();
        EXPECT_NEAR(canvas->get_scaleFactor(), c.scale, 1e-5f) << c.name;
    }

    // A design side of 0 or less gives no scale: the canvas keeps its own.
    scaler->set_fitRule(2);
    scaler->Update();
    // Sets a known scale other than 1, so that the checks below can tell a kept scale from one
    // reset to a default.
    ASSERT_FLOAT_EQ(canvas->get_scaleFactor(), 2);
    for (OrvaneEngine::Vector2 design : {OrvaneEngine::Vector2{0, 600}, OrvaneEngine::Vector2{800, -5}})
    {
        scaler->set_designResolution(design);
        // All three rules are tried because each combines the two axes in its own way, and one bad
        // side must stop each of them.
        for (int32_t fitRule : {0, 1, 2})
        {
            scaler->set_fitRule(fitRule);
            scaler->Update();
            EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 2) << design.x << " " << fitRule;
        }
    }
}

TEST_F(CanvasScaling, PhysicalScalingUsesTheScreenDpiOrTheFallback)
{
    scaler->set_scaleMode(2);
    scaler->Update();
    // The starting unit has 72 to the inch, so at 326 dpi one unit covers about 4.53 pixels.
    EXPECT_NEAR(canvas->get_scaleFactor(), 326.0f / 72.0f, 1e-4f);
    EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), 75);
    // A dpi of 0 means the screen does not know it, and the scaler uses its fallback of 96
    // instead.
    g_ScreenDpi = 0;
    scaler->set_unit(2);
    scaler->Update();
    // Unit 2 has one to the inch, so the scale is the fallback dpi itself.
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 96);

    scaler->set_enabled(false);
    // Disabling gives the canvas back its neutral values, 1 and 100, instead of leaving the last
    // scale in place.
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 1);
    EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), 100);
}

TEST_F(CanvasScaling, ARepeatedScaleIsWrittenOnceAndANestedCanvasIsLeftAlone)
{
    // The scale mode is left as it starts, which uses the fixed scale.
    scaler->set_fixedScale(3);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 3);
    // The scaler writes only what changed: a value set behind its back stays.
    canvas->set_scaleFactor(5);
    scaler->Update();
    // The scaler's target is still the 3 it wrote last, so it writes nothing and the 5 survives.
    // Comparing with the canvas's current value instead would bring back the 3.
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 5);

    ScriptRect* nested = Rect("nested", root, 100, 100);
    AddComponentByName(*Native(nested)->GetGameObjectPtr(), "Canvas");
    auto* nestedCanvas = nested->GetComponent<OrvaneEngine::Canvas>();
    auto* nestedScaler = Add<CanvasScaler>(nested);
    nestedScaler->set_fixedScale(7);
    nestedScaler->Update();
    EXPECT_FALSE(nestedCanvas->get_isRootCanvas());
    // The nested scaler's 7 must not reach the outer canvas, which still has the 5 set above.
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 5);
}

}  // namespace CanvasLayoutTests
