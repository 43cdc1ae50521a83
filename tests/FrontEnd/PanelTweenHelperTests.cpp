// orvane-test: game-scripts
// The panel tween helper: playing a panel's tweens (all or one group) with
// one completion callback carried by the first played tween, delay
// overrides that last one play, rewinding, panels without tweens, the
// completion of a tween that ends in its first step, showing and hiding
// with the tweens, the option-driven forms and the one-axis setters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/OptionTable.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PanelTweenHelperTests {

namespace OE = OrvaneEngine;
using FrontEnd::OptionTable;
using FrontEnd::PanelTweenHelper;
using Pelk::EventDelegate;
using Pelk::PelkTweener;
using Completion = PanelTweenHelper::CompletionHandler;

// A tween that keeps the last value it was told.
class PanelTestTween : public PelkTweener {
public:
    // Starts below the 0 to 1 range the tests expect, so a tween that was never updated cannot
    // pass for one that reached an end.
    float applied = -1.0f;
    void OnUpdate(float value, bool) { applied = value; }
};

// The completion is a plain function with no object to keep state in, so the panels it is given
// are gathered in this shared list.
std::vector<OE::GameObject*>& Completed()
{
    static std::vector<OE::GameObject*> completed;
    return completed;
}
void Complete(OE::GameObject* go) { Completed().push_back(go); }
// Counts runs of the callback that takes no panel, used by the option-table tests.
int s_Plain = 0;
void PlainCallback() { ++s_Plain; }

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

class PanelTweens : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        // The list and the counter outlive a test, so without this a count such as 1 would depend
        // on the tests run before.
        Completed().clear();
        s_Plain = 0;
    }
    // Hides the base class's template of the same name, hence the qualified call inside. Group and
    // delay are set after the tween is added and before anything plays it.
    PanelTestTween* AddTween(OE::GameObject* panel, float duration, int32_t group = 0, float delay = 0.0f)
    {
        auto* tween = TweenScene::AddTween<PanelTestTween>(panel, duration);
        tween->tweenGroup = group;
        tween->delay = delay;
        return tween;
    }
    // Advances in quarter seconds: two ticks cover a 0.5 s tween, and three leave a margin.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick(0.25);
    }
};

TEST_F(PanelTweens, AGroupPlaysOnlyItsTweensAndTheFirstCarriesTheCallback)
{
    OE::GameObject* panel = Root("Panel");
    // The order of adding matters, as the callback goes to the first tween that matches. The two
    // tweens of group 1 have different lengths, so the moment of completion tells which one
    // carries it.
    PanelTestTween* other = AddTween(panel, 0.5f, 0);
    PanelTestTween* grouped = AddTween(panel, 0.5f, 1);
    PanelTestTween* second = AddTween(panel, 1.0f, 1);
    panel->SetActive(false);
    // Group 1 is asked for, and the final -1 leaves each tween its own delay. Elsewhere -1 as the
    // group plays tweens whatever their group.
    PanelTweenHelper::PlayPanel(panel, true, Completion::New(&Complete), true, 1, -1.0f);
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_FALSE(other->get_enabled());
    EXPECT_FLOAT_EQ(other->get_tweenFactor(), 0.0f);
    EXPECT_TRUE(grouped->get_enabled());
    EXPECT_TRUE(second->get_enabled());
    Ticks(2);
    ASSERT_EQ(Completed().size(), 1u) << "when the first played tween ends";
    EXPECT_EQ(Completed()[0], panel);
    // Six ticks make 1.5 s in all, well past the end of the 1.0 s tween, so a callback on that
    // tween would have raised the count to 2.
    Ticks(4);
    EXPECT_FALSE(second->get_enabled());
    EXPECT_EQ(Completed().size(), 1u) << "the other tweens carry no callback";
    // Played again without a callback: one left over from the first play would be counted here.
    PanelTweenHelper::PlayPanel(panel, true, nullptr, true, 1, -1.0f);
    Ticks(6);
    EXPECT_EQ(Completed().size(), 1u) << "the completion was one-shot";
}

TEST_F(PanelTweens, ADelayOverrideLastsOnePlay)
{
    OE::GameObject* panel = Root("Panel");
    PanelTestTween* tween = AddTween(panel, 0.5f, 0, 0.25f);
    // With the 0.7 s override the tween should end at about 1.2 s. The first two ticks reach 0.5
    // s, still inside the delay, and the next four reach 1.5 s, past the end.
    PanelTweenHelper::PlayPanel(panel, true, Completion::New(&Complete), true, -1, 0.7f);
    EXPECT_FLOAT_EQ(tween->delay, 0.7f);
    Ticks(2);
    EXPECT_TRUE(Completed().empty()) << "still waiting 0.7 s";
    Ticks(4);
    ASSERT_EQ(Completed().size(), 1u);
    EXPECT_FLOAT_EQ(tween->delay, 0.25f) << "its own delay is back";
    // A reverse play starts from factor 1. The tween's own 0.25 s delay has not passed yet, so the
    // factor still stands exactly at that start.
    PanelTweenHelper::PlayPanel(panel, false, nullptr, true, -1, -1.0f);
    EXPECT_FLOAT_EQ(tween->delay, 0.25f);
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 1.0f) << "rewound to the reverse start";
}

TEST_F(PanelTweens, ATweenEndingInItsFirstStepCompletesAtOnce)
{
    OE::GameObject* panel = Root("Panel");
    PanelTestTween* tween = AddTween(panel, 0.0f);
    // A tween of zero length ends inside this call, before any tick. The callback must still run
    // exactly once and must not stay behind in the finish list, where the next play would run it
    // again.
    PanelTweenHelper::PlayPanel(panel, true, Completion::New(&Complete), true, -1, -1.0f);
    ASSERT_EQ(Completed().size(), 1u);
    EXPECT_EQ(Completed()[0], panel);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_FLOAT_EQ(tween->applied, 1.0f);
    EXPECT_EQ(tween->onFinished->get_Count(), 0) << "nothing left to run at its next end";
    tween->PlayForward();
    EXPECT_EQ(Completed().size(), 1u);

    // With a delay it does not end in its first step and completes later.
    PanelTweenHelper::PlayPanel(panel, true, Completion::New(&Complete), true, -1, 0.25f);
    EXPECT_EQ(Completed().size(), 1u);
    // The 0.25 s override holds the end back until this tick. The tween's own delay of 0 must then
    // return, even though the tween has no length.
    Tick(0.25);
    EXPECT_EQ(Completed().size(), 2u);
    EXPECT_FLOAT_EQ(tween->delay, 0.0f);
}

TEST_F(PanelTweens, APanelWithoutTweensIsShownAndCompletesAtOnce)
{
    OE::GameObject* panel = Root("Bare");
    panel->SetActive(false);
    // With no tween to carry the callback, the helper shows the panel and calls it directly, for a
    // reverse play as well.
    PanelTweenHelper::PlayPanel(panel, false, Completion::New(&Complete), true, -1, -1.0f);
    EXPECT_TRUE(panel->get_activeSelf());
    ASSERT_EQ(Completed().size(), 1u);
    EXPECT_EQ(Completed()[0], panel);
    // A missing callback must be accepted on this direct path too.
    PanelTweenHelper::PlayPanel(panel, true, nullptr, true, -1, -1.0f);

    // Hiding deactivates the panel without playing anything and does not run the completion, so
    // the count stays at 1. The same call with true shows the panel and completes, making it 2.
    PanelTweenHelper::PlayOrHidePanel(panel, false, true, Completion::New(&Complete), true, -1, -1.0f);
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_EQ(Completed().size(), 1u);
    PanelTweenHelper::PlayOrHidePanel(panel, true, true, Completion::New(&Complete), true, -1, -1.0f);
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_EQ(Completed().size(), 2u);

    // Unlike a panel without tweens, a null panel or a null tween raises. SetPanelShown also
    // raises on a bare panel, since it needs a tween to work with.
    EXPECT_THROW(PanelTweenHelper::PlayPanel(nullptr, true, nullptr, true, -1, -1.0f), ScriptException);
    EXPECT_THROW(PanelTweenHelper::PlayTween(nullptr, true, nullptr, true, true, -1.0f), ScriptException);
    EXPECT_THROW(PanelTweenHelper::SetPanelShown(panel, true), ScriptException) << "no tween on it";
}

TEST_F(PanelTweens, ShowingAndHidingWithTheTweensIgnoresWhatIsMetOrUnderWay)
{
    OE::GameObject* panel = Root("Popup");
    PanelTestTween* tween = AddTween(panel, 0.5f);
    // Puts the tween at its played-in end, the state of a panel that is already fully shown.
    tween->set_tweenFactor(1.0f);

    PanelTweenHelper::SetPanelShown(panel, true);
    EXPECT_FALSE(tween->get_enabled()) << "active and idle: nothing to do";

    PanelTweenHelper::SetPanelShown(panel, false);
    EXPECT_EQ(tween->get_direction(), -1);
    // Taken after the first hide has begun. A second hide that started over or took another step
    // would move the factor away from this value.
    const float out = tween->get_tweenFactor();
    PanelTweenHelper::SetPanelShown(panel, false);
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), out) << "hiding twice plays out once";
    Ticks(3);
    EXPECT_FALSE(panel->get_activeSelf()) << "deactivated at the end";

    // Showing while it plays out turns it round and drops the deactivation.
    PanelTweenHelper::SetPanelShown(panel, true);
    Ticks(3);
    ASSERT_TRUE(panel->get_activeSelf());
    PanelTweenHelper::SetPanelShown(panel, false);
    // Half of the 0.5 s tween has played out when the panel is shown again. If the deactivation
    // stayed in the finish list, the panel would vanish at the end of the forward play.
    Tick(0.25);
    PanelTweenHelper::SetPanelShown(panel, true);
    EXPECT_EQ(tween->get_direction(), 1);
    Ticks(3);
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_FLOAT_EQ(tween->applied, 1.0f);

    // This hides the panel at once and leaves the tween idle at its shown end. The hide that
    // follows must look at the panel's active flag, or it would start the tween on an inactive
    // panel.
    PanelTweenHelper::PlayOrHidePanel(panel, false, true, nullptr, true, -1, -1.0f);
    PanelTweenHelper::SetPanelShown(panel, false);
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_FALSE(tween->get_enabled()) << "an inactive panel is not hidden again";
}

TEST_F(PanelTweens, ResetTweenCallbacksEmptiesTheFinishList)
{
    OE::GameObject* panel = Root("Panel");
    PanelTestTween* tween = AddTween(panel, 0.5f);
    tween->AddOnFinished(EventDelegate::Handler::New(&PlainCallback));
    // The old list is kept to check two things: it is emptied, so whoever still holds it finds no
    // callbacks, and the tween gets a new list rather than the same one.
    EventDelegate::List* before = tween->onFinished;
    PanelTweenHelper::ResetTweenCallbacks(tween);
    EXPECT_EQ(before->get_Count(), 0);
    EXPECT_NE(tween->onFinished, before);
    EXPECT_EQ(tween->onFinished->get_Count(), 0);
}

TEST_F(PanelTweens, TheOptionFormsGiveTheCallbackToTheFirstMatchOnly)
{
    OE::GameObject* panel = Root("Panel");
    // The group 3 tween is added first, so it is the first on the panel but not a match for group
    // 2. Its extra play must not carry the callback, which is why the count ends at 1 and not 2.
    PanelTestTween* b = AddTween(panel, 0.5f, 3);
    PanelTestTween* a = AddTween(panel, 0.5f, 2);
    OptionTable* options = OptionTable::New();
    options->SetInt(Text(PanelTweenHelper::kGroupKey), 2);
    options->Set(Text(PanelTweenHelper::kCallbackKey), EventDelegate::Handler::New(&PlainCallback));
    PanelTweenHelper::PlayPanelWithOptions(panel, options);
    // The callback is taken out of the table when it is handed over. A caller who plays with the
    // same table again has to set it anew.
    EXPECT_FALSE(options->ContainsKey(Text(PanelTweenHelper::kCallbackKey))) << "the caller's table changed";
    EXPECT_TRUE(a->get_enabled());
    EXPECT_TRUE(b->get_enabled()) << "the first tween is played once more, whatever its group";
    Ticks(3);
    EXPECT_EQ(s_Plain, 1);

    OptionTable* wrong = OptionTable::New();
    // Option values keep the type they were stored with: a 1 is not accepted where a bool is read.
    wrong->SetInt(Text(PanelTweenHelper::kForwardKey), 1);
    EXPECT_THROW(PanelTweenHelper::PlayTweenWithOptions(a, wrong), ScriptException) << "an int read as bool";

    OE::GameObject* bare = Root("Bare");
    OptionTable* plain = OptionTable::New();
    plain->Set(Text(PanelTweenHelper::kCallbackKey), EventDelegate::Handler::New(&PlainCallback));
    // The bare panel runs the option callback at once, raising the count from 1 to 2 without a
    // tick.
    PanelTweenHelper::PlayPanelWithOptions(bare, plain);
    EXPECT_EQ(s_Plain, 2);
}

TEST_F(PanelTweens, OneAxisSettersChangeOneComponent)
{
    using Setter = void (*)(OE::Transform*, float);
    enum Vector { World, Local, Euler };
    // axis indexes want below, and vector picks which of the three transform values is read before
    // and after the call.
    struct Case {
        const char* name;
        Setter setter;
        Vector vector;
        int axis;
        bool add;
    };
    const Case cases[] = {
        {"SetPositionX", &PanelTweenHelper::SetPositionX, World, 0, false},
        {"SetPositionY", &PanelTweenHelper::SetPositionY, World, 1, false},
        {"SetPositionZ", &PanelTweenHelper::SetPositionZ, World, 2, false},
        {"SetLocalPositionX", &PanelTweenHelper::SetLocalPositionX, Local, 0, false},
        {"SetLocalPositionY", &PanelTweenHelper::SetLocalPositionY, Local, 1, false},
        {"SetLocalPositionZ", &PanelTweenHelper::SetLocalPositionZ, Local, 2, false},
        {"AddPositionX", &PanelTweenHelper::AddPositionX, World, 0, true},
        {"AddPositionY", &PanelTweenHelper::AddPositionY, World, 1, true},
        {"AddPositionZ", &PanelTweenHelper::AddPositionZ, World, 2, true},
        {"SetEulerX", &PanelTweenHelper::SetEulerX, Euler, 0, false},
        {"SetEulerY", &PanelTweenHelper::SetEulerY, Euler, 1, false},
        {"SetEulerZ", &PanelTweenHelper::SetEulerZ, Euler, 2, false},
        {"AddEulerX", &PanelTweenHelper::AddEulerX, Euler, 0, true},
        {"AddEulerY", &PanelTweenHelper::AddEulerY, Euler, 1, true},
        {"AddEulerZ", &PanelTweenHelper::AddEulerZ, Euler, 2, true},
    };
    OE::GameObject* parent = Root("Parent");
    // The offset separates world from local positions on x: a child at local x 1 is at world x
    // 101, so a setter working in the wrong space would be off by 100.
    parent->get_transform()->set_position(OE::Vector3(100, 0, 0));
    auto read = [](OE::Transform* t, Vector v) {
        return v == World ? t->get_position() : v == Local ? t->get_localPosition() : t->get_eulerAngles();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child for each case, so no setter starts from what an earlier one left.
        OE::Transform* t = RaceTests::NewObject("Child", parent)->get_transform();
        t->set_localPosition(OE::Vector3(1, 2, 3));
        t->set_eulerAngles(OE::Vector3(10, 20, 30));
        const OE::Vector3 before = read(t, c.vector);
        float want[3] = {before.x, before.y, before.z};
        // The other two components must stay as they were read. For x, AddPositionX turns 101 into
        // 106 while SetPositionX gives 5; for y, AddEulerY turns 20 into 25.
        want[c.axis] = c.add ? want[c.axis] + 5.0f : 5.0f;
        c.setter(t, 5.0f);
        const OE::Vector3 got = read(t, c.vector);
        // The tolerance allows for float rounding when values pass between parent and child space
        // or through a rotation.
        EXPECT_NEAR(got.x, want[0], 1e-3f);
        EXPECT_NEAR(got.y, want[1], 1e-3f);
        EXPECT_NEAR(got.z, want[2], 1e-3f);
    }
    EXPECT_THROW(PanelTweenHelper::SetPositionX(nullptr, 1.0f), ScriptException);
}

TEST_F(PanelTweens, ShowImmediatelyActivatesAtFullAlpha)
{
    OE::GameObject* go = Root("Overlay");
    auto* uiPanel = go->AddComponent<Pelk::UIPanel>();
    // Transparent and inactive at once, so activating the object alone would not be enough to
    // pass.
    uiPanel->set_alpha(0.0f);
    go->SetActive(false);
    PanelTweenHelper::ShowImmediately(go);
    EXPECT_TRUE(go->get_activeSelf());
    EXPECT_FLOAT_EQ(uiPanel->get_alpha(), 1.0f);
    // An object without a UIPanel has no alpha to set, and the call must still go through without
    // raising.
    PanelTweenHelper::ShowImmediately(Root("Plain"));
}

}  // namespace PanelTweenHelperTests

// Registers the test tween with the script runtime, naming its base, its field and its OnUpdate.
// It stands outside the namespace, so the names are written in full.
ORVANE_SCRIPT_CLASS(PanelTweenHelperTests::PanelTestTween, Pelk::PelkTweener, FIELD(applied), VIRTUAL_METHOD(OnUpdate));
PELK_NATIVE_BODY(PanelTweenHelperTests::PanelTestTween, OnUpdate);
