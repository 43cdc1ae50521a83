// orvane-test: game-scripts
// Key navigation and key binding: the nearest-control search (the 45°
// cone, doubled cross distance, ties to the later-enabled control, disabled
// buttons skipped), explicit links and the constraints, Tab's fallback
// order, the enabled list and startsSelected, and a key binding's press,
// click and selection, with the release after an input field's submit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkKeyBinding.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkKeyNavigationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::KeyCode;
using OE::Vector3;
using Pelk::PelkKeyBinding;
using Pelk::PelkKeyNavigation;
using Pelk::UICamera;
using Constraint = PelkKeyNavigation::Constraint;

// The keys the event camera's queries report: held, gone down, gone up.
std::set<KeyCode> held, wentDown, wentUp;
// The event camera asks for keys through function pointers, so these stand-alone functions answer
// from file-level sets. A key stays in its set until the test removes it, so each Update sees
// exactly the state written before it.
bool Held(KeyCode key) { return held.count(key) != 0; }
bool Down(KeyCode key) { return wentDown.count(key) != 0; }
bool Up(KeyCode key) { return wentUp.count(key) != 0; }

// Event messages a control heard.
int presses = 0, releases = 0, clicks = 0;

class Listener : public OE::ScriptBehaviour {
public:
    // Both branches name a variable, so the increment applies to the chosen counter itself and not
    // to a copy.
    void OnPress(bool isPressed) { ++(isPressed ? presses : releases); }
    void OnClick() { ++clicks; }
};

// The camera's queries, selection and input scheme are static and outlive the fixture. SetUp puts
// in the fake queries and a known state, and TearDown puts the real ones back, so nothing leaks
// into the next test.
class NavigationScene : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        held.clear();
        wentDown.clear();
        wentUp.clear();
        presses = releases = clicks = 0;
        UICamera::keyHeldQuery = &Held;
        UICamera::keyDownQuery = &Down;
        UICamera::keyUpQuery = &Up;
        UICamera::SetSelectedObject(nullptr);
        // Starting from the mouse lets a test see the scheme change when a control selects itself.
        UICamera::activeScheme = UICamera::InputScheme::MouseInput;
    }
    void TearDown() override
    {
        // Done before the scene is torn down, so that no static member still refers to one of its
        // objects or asks the fake keys.
        UICamera::keyHeldQuery = &OE::Input::GetKey;
        UICamera::keyDownQuery = &OE::Input::GetKeyDown;
        UICamera::keyUpQuery = &OE::Input::GetKeyUp;
        UICamera::SetSelectedObject(nullptr);
        UICamera::currentPointer = nullptr;
        UICamera::inputFieldFocused = false;
        UICamera::activeKey = KeyCode::None;
        TweenScene::TearDown();
    }
    // An enabled navigation control at a world point (no event camera: the
    // search compares world points).
    PelkKeyNavigation* Control(const char* name, Vector3 at)
    {
        return Add<PelkKeyNavigation>(NewObject(name, Root(name), at));
    }
    OE::GameObject* Selected() { return UICamera::GetSelectedObject(); }
};

// At 45° the distances ahead and across are both about 70.7, and that edge still counts as inside.
// At 46° they are about 69.5 and 71.9; more across than ahead means the control is not found.
TEST_F(NavigationScene, TheSearchTakesCandidatesWithinFortyFiveDegrees)
{
    struct Case {
        float degrees;
        bool found;
    };
    const Case cases[] = {{0.0f, true}, {45.0f, true}, {46.0f, false}, {-45.0f, true}, {-46.0f, false}, {180.0f, false}};
    for (const Case& c : cases)
    {
        PelkKeyNavigation* from = Control("From", Vector3(0, 0, 0));
        const float r = c.degrees * 3.14159265f / 180.0f;
        PelkKeyNavigation* to = Control("To", Vector3(100 * std::cos(r), 100 * std::sin(r), 0));
        EXPECT_EQ(from->GetRight(), c.found ? to->get_gameObject() : nullptr) << c.degrees << "°";
        // Only enabled controls take part in the search, so switching this pair off leaves the
        // next case alone with its own two.
        from->set_enabled(false);
        to->set_enabled(false);
    }
}

TEST_F(NavigationScene, TheSearchWeighsTheCrossDistanceTwiceAndGivesTiesToTheLaterControl)
{
    PelkKeyNavigation* from = Control("From", Vector3(0, 0, 0));
    PelkKeyNavigation* near = Control("Near but across", Vector3(30, 29, 0));  // 30² + (2·29)²
    PelkKeyNavigation* far = Control("Far but ahead", Vector3(60, 0, 0));      // 60²
    // The near control scores 900 + 3364 = 4264 against 3600 for the far one, so the far one wins.
    // With the cross distance counted once it would be 900 + 841 = 1741 and the near one would
    // win. Its 29 across is less than 30 ahead, so it loses by score and not by the cone.
    EXPECT_EQ(from->GetRight(), far->get_gameObject());
    near->set_enabled(false);
    far->set_enabled(false);

    PelkKeyNavigation* first = Control("First", Vector3(0, 50, 0));
    PelkKeyNavigation* second = Control("Second", Vector3(0, 50, 0));
    EXPECT_EQ(from->GetUp(), second->get_gameObject()) << "equal distance: the one enabled later";
    // Switching both off and on again, the second before the first, turns the enable order round
    // while the creation order stays as it was.
    second->set_enabled(false);
    second->set_enabled(true);
    first->set_enabled(false);
    first->set_enabled(true);
    EXPECT_EQ(from->GetUp(), first->get_gameObject()) << "the enable order counts, not the creation order";

    // A control whose button is switched off is passed over.
    OE::GameObject* go = first->get_gameObject();
    go->AddComponent<OE::BoxCollider>();
    auto* button = Add<Pelk::PelkButton>(go);
    button->set_isEnabled(false);
    // The first control is still enabled as a navigation control and would win the tie; only its
    // button is off, so the search falls to the second.
    EXPECT_EQ(from->GetUp(), second->get_gameObject());
}

TEST_F(NavigationScene, AWidgetCountsByItsCentre)
{
    PelkKeyNavigation* from = Control("From", Vector3(0, 0, 0));
    // A 100-wide widget whose left edge sits on its object: its centre is
    // 50 to the right, so it is found to the right though its object lies
    // straight above.
    PelkKeyNavigation* to = Control("Widget", Vector3(-50, 40, 0));
    auto* quad = Add<PelkTests::PelkTestQuad>(to->get_gameObject());
    quad->set_width(100);
    quad->set_height(10);
    quad->set_pivot(Pelk::PivotPoint::Left);
    // Writing the position again after the pivot fixes the left edge at x = -50, whatever the
    // pivot change did to the object. The centre is then -50 + 100 / 2 = 0.
    to->get_transform()->set_position(Vector3(-50, 40, 0));
    to->set_enabled(false);
    to->set_enabled(true);
    ExpectNear(PelkKeyNavigation::GetCenter(to->get_gameObject()), Vector3(0, 40, 0));
    // Measured from the object itself, the widget would be 50 across and only 40 ahead, outside
    // the cone. Its centre lies straight above, so it is found upwards and not to the right.
    EXPECT_EQ(from->GetUp(), to->get_gameObject());
    EXPECT_EQ(from->GetRight(), nullptr);
}

TEST_F(NavigationScene, LinksWinWhileActiveAndTheConstraintRulesOutTheSearch)
{
    PelkKeyNavigation* from = Control("From", Vector3(0, 0, 0));
    PelkKeyNavigation* left = Control("Left", Vector3(-50, 0, 0));
    PelkKeyNavigation* up = Control("Up", Vector3(0, 50, 0));
    OE::GameObject* link = Root("Link");
    from->onLeft = link;
    EXPECT_EQ(from->GetLeft(), link);
    // The link stays assigned but inactive, so it no longer wins, and each case below falls
    // through to whatever the constraint allows: Vertical keeps only the search up and down,
    // Horizontal only left and right, Explicit neither.
    link->SetActive(false);
    struct Case {
        Constraint constraint;
        bool leftSearch, upSearch;
    };
    const Case cases[] = {{Constraint::None, true, true},
                          {Constraint::Vertical, false, true},
                          {Constraint::Horizontal, true, false},
                          {Constraint::Explicit, false, false}};
    for (const Case& c : cases)
    {
        from->constraint = c.constraint;
        EXPECT_EQ(from->GetLeft(), c.leftSearch ? left->get_gameObject() : nullptr) << static_cast<int>(c.constraint);
        EXPECT_EQ(from->GetUp(), c.upSearch ? up->get_gameObject() : nullptr) << static_cast<int>(c.constraint);
    }
    // Explicit without a left link: the left key selects nothing.
    from->onLeft = nullptr;
    // The last case left the constraint at Explicit, so there is now neither a link nor a search
    // to follow.
    from->OnKey(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), nullptr);
}

// Tab tries right, down, up, left, and with Shift held the reverse: left, up, down, right. Each
// case takes away the link that won the one before, so the next in the order has to step in.
TEST_F(NavigationScene, TabFallsBackInItsOrder)
{
    PelkKeyNavigation* from = Control("From", Vector3(0, 0, 0));
    OE::GameObject* right = Root("Right");
    OE::GameObject* down = Root("Down");
    OE::GameObject* up = Root("Up");
    OE::GameObject* left = Root("Left");
    // Keeps the search out of it, so a missing link is really missing and cannot be filled by a
    // nearby control.
    from->constraint = Constraint::Explicit;
    struct Case {
        OE::GameObject *r, *d, *u, *l;
        bool shift;
        OE::GameObject* expected;
    };
    const Case cases[] = {
        {right, down, up, left, false, right}, {nullptr, down, up, left, false, down},
        {nullptr, nullptr, up, left, false, up}, {nullptr, nullptr, nullptr, left, false, left},
        {right, down, up, left, true, left},   {right, down, up, nullptr, true, up},
        {right, down, nullptr, nullptr, true, down}, {right, nullptr, nullptr, nullptr, true, right},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        ++index;
        from->onRight = c.r;
        from->onDown = c.d;
        from->onUp = c.u;
        from->onLeft = c.l;
        held.clear();
        if (c.shift)
            held.insert(KeyCode::RightShift);
        // Cleared for each case, so a key that selects nothing cannot pass on the result of the
        // case before.
        UICamera::SetSelectedObject(nullptr);
        from->OnKey(KeyCode::Tab);
        EXPECT_EQ(Selected(), c.expected) << "case " << index;
    }
}

// Each key press must follow a single link. Were links followed on from control to control, the
// first press would run through B and come back to A.
TEST_F(NavigationScene, ACycleOfExplicitLinksStepsOnePlaceAKey)
{
    PelkKeyNavigation* a = Control("A", Vector3(0, 0, 0));
    PelkKeyNavigation* b = Control("B", Vector3(0, 0, 0));
    for (PelkKeyNavigation* n : {a, b})
        n->constraint = Constraint::Explicit;
    a->onDown = b->get_gameObject();
    b->onDown = a->get_gameObject();
    a->OnKey(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), b->get_gameObject());
    b->OnKey(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), a->get_gameObject());
}

TEST_F(NavigationScene, TheListFollowsEnablingAndStartsSelectedTakesAnEmptySelection)
{
    // Counted relative to what is already there, so controls registered before this test do not
    // matter.
    const int32_t before = PelkKeyNavigation::GetList()->size;
    OE::GameObject* go = Root("Starts selected");
    // The object is inactive while the component is set up, because the selection is taken at the
    // moment of enabling and the flag must be set by then.
    go->SetActive(false);
    auto* nav = Add<PelkKeyNavigation>(go);
    nav->startsSelected = true;
    go->SetActive(true);
    EXPECT_EQ(PelkKeyNavigation::GetList()->size, before + 1);
    EXPECT_EQ(Selected(), go);
    EXPECT_EQ(UICamera::activeScheme, UICamera::InputScheme::ControllerInput);

    OE::GameObject* other = Root("Second");
    other->SetActive(false);
    Add<PelkKeyNavigation>(other)->startsSelected = true;
    other->SetActive(true);
    EXPECT_EQ(Selected(), go) << "an active selection stays";
    nav->set_enabled(false);
    // Two controls joined and one left, so the count is one above the start; the next check makes
    // sure that the right one went.
    EXPECT_EQ(PelkKeyNavigation::GetList()->size, before + 1);
    EXPECT_FALSE(PelkKeyNavigation::GetList()->Contains(nav));
}

// ---- Key binding ----

TEST_F(NavigationScene, ABindingPressesAndClicksWithItsModifier)
{
    OE::GameObject* go = Root("Bound");
    Add<Listener>(go);
    auto* binding = Add<PelkKeyBinding>(go);
    binding->keyCode = KeyCode::A;
    binding->modifier = PelkKeyBinding::Modifier::Control;
    binding->action = PelkKeyBinding::Action::All;
    // Update is called by hand and no frame runs, so the key stays "gone down" until it is
    // cleared. That lets the same key be tried first without and then with Control.
    wentDown.insert(KeyCode::A);
    binding->Update();
    EXPECT_EQ(presses, 0) << "no modifier held";
    held.insert(KeyCode::LeftControl);
    binding->Update();
    EXPECT_EQ(presses, 1);
    wentDown.clear();
    wentUp.insert(KeyCode::A);
    // With the action All, one release does three things: it sends the release, clicks the object
    // and selects it. Control is still held from the press.
    binding->Update();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Selected(), go);
    EXPECT_EQ(UICamera::controllerPointer->overObject, nullptr);
    EXPECT_EQ(UICamera::currentPointer, nullptr) << "outside processing it reads null again";

    // While an input field has the focus the key does nothing.
    UICamera::SetSelectedObject(nullptr);
    // The key and Control are both reported as before, so the focused field is the only thing that
    // can hold the press back.
    UICamera::inputFieldFocused = true;
    wentUp.clear();
    wentDown.insert(KeyCode::A);
    binding->Update();
    EXPECT_EQ(presses, 1);
}

TEST_F(NavigationScene, TheReleaseAfterSubmittingTheFieldDoesNotSelectItAgain)
{
    OE::GameObject* go = Root("Field");
    auto* field = Add<Pelk::UIInput>(go);
    auto* binding = Add<PelkKeyBinding>(go);
    binding->keyCode = KeyCode::Return;
    binding->action = PelkKeyBinding::Action::All;
    // Called by hand because no frame starts the component here. It must come before the submit
    // callbacks run, for the binding to hear of the submit.
    binding->Start();
    wentDown.insert(KeyCode::Return);
    binding->Update();
    // The key submits the field.
    UICamera::activeKey = KeyCode::Return;
    // The submit happens between press and release, with Return as the active key. The binding
    // then lets the coming release pass without selecting, since otherwise the key that left the
    // field would put the user straight back into it.
    Pelk::EventDelegate::Execute(field->submitCallbacks);
    UICamera::activeKey = KeyCode::None;
    wentDown.clear();
    wentUp.insert(KeyCode::Return);
    binding->Update();
    EXPECT_EQ(Selected(), nullptr);
    // The next press and release selects it.
    wentUp.clear();
    // The skipped release counts once only: this second press has no submit in between, so its
    // release selects the field as usual.
    wentDown.insert(KeyCode::Return);
    binding->Update();
    wentDown.clear();
    wentUp.insert(KeyCode::Return);
    binding->Update();
    EXPECT_EQ(Selected(), go);
}

}  // namespace PelkKeyNavigationTests

// Placed at global scope after the namespace, with the full class name. It lists the two handlers
// so that messages sent by name reach the listener.
ORVANE_SCRIPT_CLASS(PelkKeyNavigationTests::Listener, OrvaneEngine::ScriptBehaviour, METHOD(OnPress), METHOD(OnClick));
