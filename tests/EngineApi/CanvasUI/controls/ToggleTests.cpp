// orvane-test: engine-api
// The toggle and the toggle group: exclusive members, the last one on, the
// check mark's fade and what turns a toggle over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/controls/Toggle.h"
#include "Scripts/EngineApi/CanvasUI/controls/ToggleGroup.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/EventAction.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace ToggleTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;

std::vector<std::string>& Fired()
{
    static std::vector<std::string> fired;
    return fired;
}
// A listener receives just the new state, so each toggle needs its own function to put its name
// into the shared list.
void NoteA(bool on) { Fired().push_back(on ? "A on" : "A off"); }
void NoteB(bool on) { Fired().push_back(on ? "B on" : "B off"); }

// Two toggles share one group and report to one list, which makes the order of their changes
// visible and not just their final states.
class ToggleControl : public ControlScene {
protected:
    void SetUp() override
    {
        ControlScene::SetUp();
        Fired().clear();
        group = Add<ToggleGroup>(Node("group"));
        a = Member("a", &NoteA);
        b = Member("b", &NoteB);
    }
    // The toggle joins the group before the listener is added, so a change caused by joining would
    // not be noted.
    Toggle* Member(const char* name, void (*note)(bool))
    {
        auto* toggle = Add<Toggle>(Rect(name, nullptr, Vector2f(10, 10)));
        toggle->set_ownerGroup(group);
        toggle->valueChanged->AddListener(OrvaneEngine::EventAction<bool>::New(note));
        return toggle;
    }

    ToggleGroup* group = nullptr;
    Toggle* a = nullptr;
    Toggle* b = nullptr;
};

TEST_F(ToggleControl, TurningOneOnTurnsTheOthersOffFirst)
{
    a->set_checked(true);
    Fired().clear();
    b->set_checked(true);
    // The order matters: by the time b's listeners hear that it is on, a has already reported
    // going off.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"A off", "B on"}));
    EXPECT_FALSE(a->get_checked());

    Fired().clear();
    // The group does not allow none here, so b is put back on. Its listener is still called, with
    // the state b ends up in, and that is why the list holds "B on" although nothing changed.
    b->set_checked(false);
    EXPECT_TRUE(b->get_checked()) << "the only one on stays on";
    EXPECT_EQ(Fired(), std::vector<std::string>{"B on"});

    group->set_allowNone(true);
    b->set_checked(false);
    EXPECT_FALSE(group->AnyChecked());
}

TEST_F(ToggleControl, UncheckAllWorksAndKeepsTheSetting)
{
    b->set_checked(true);
    // This has to get past the rule that kept the last toggle on in the test above, yet leave the
    // group's setting as it was.
    group->UncheckAll();
    EXPECT_FALSE(b->get_checked());
    EXPECT_FALSE(group->get_allowNone());
}

TEST_F(ToggleControl, OnlyActiveRegisteredTogglesCount)
{
    a->set_checked(true);
    // Nobody unchecks a here; leaving the group is enough for it to stop counting.
    a->get_gameObject()->SetActive(false);
    EXPECT_FALSE(group->AnyChecked()) << "an inactive toggle is not registered";
    b->set_checked(true);
    b->set_checked(false);
    EXPECT_TRUE(b->get_checked()) << "so b is the only one on and stays on";

    // Moving a toggle to another group takes it out of the first.
    ToggleGroup* other = Add<ToggleGroup>(Node("other"));
    // The toggle is still on when it moves, so the first group loses its checked member and the
    // second gains one.
    b->set_ownerGroup(other);
    EXPECT_FALSE(group->AnyChecked());
    EXPECT_TRUE(other->AnyChecked());
    // The group refuses a toggle that is not its member. The call is wrapped so that the raised
    // error comes back as text to search.
    EXPECT_NE(RaisedBy([&] { group->OnMemberChecked(b); }).find("System.ArgumentException"), std::string::npos);
}

TEST_F(ToggleControl, ALeftClickOrASubmitFlipsARightClickDoesNot)
{
    // Without this the submit below could not turn a off, since a would be the only one on in its
    // group.
    group->set_allowNone(true);
    PointerEventInfo* click = Pointer(Vector2(0, 0));
    click->set_sourceButton(PointerButton::Right);
    a->OnPointerClick(click);
    EXPECT_FALSE(a->get_checked());
    click->set_sourceButton(PointerButton::Left);
    a->OnPointerClick(click);
    EXPECT_TRUE(a->get_checked());
    a->OnSubmit(events->get_sharedEventData());
    EXPECT_FALSE(a->get_checked());
    // The toggle is off at this point, so a left click that got through would show as on.
    a->set_interactable(false);
    a->OnPointerClick(click);
    EXPECT_FALSE(a->get_checked()) << "not when not interactable";
}

TEST_F(ToggleControl, TheCheckMarkFadesOrSnaps)
{
    // The mark has to fade out as well as in, so the group must let its last toggle go off.
    group->set_allowNone(true);
    auto* mark = Add<Image>(Rect("mark", nullptr, Vector2f(10, 10)));
    a->checkMark = mark;
    auto alpha = [&] { return mark->GetComponent<OrvaneEngine::CanvasRenderer>()->GetColor().a; };
    // No frame passes between the two changes, so the alpha can reach 0 only by being set at once.
    a->switchEffect = ToggleTransition::None;
    a->set_checked(true);
    a->set_checked(false);
    EXPECT_FLOAT_EQ(alpha(), 0.0f) << "snaps";
    a->switchEffect = ToggleTransition::Fade;
    Frame(0.05);
    // The fade's first step takes this frame's 0.05 s: half of its 0.1 s.
    a->set_checked(true);
    EXPECT_NEAR(alpha(), 0.5f, 1e-4f);
    // The second 0.05 s completes the 0.1 s, and the alpha must end at 1.
    Frame(0.05);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

}  // namespace ToggleTests
