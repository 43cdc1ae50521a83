// orvane-test: game-scripts
// The buttons: the colour tint's states driven by the event messages and
// the tweens they start, the sprite per state on atlas and engine sprites,
// the normal-sprite rule, the default colour, disabling, the enabled state
// that follows the collider, clicks with the static current button, tint
// targets of every kind, and unusable settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/textures/Sprite.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UICameraSupport.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkButtonTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Color;
using Pelk::PelkButton;
using Pelk::PelkButtonColor;
using Pelk::PelkSprite;
using Pelk::PelkTweenColor;
using Pelk::UICamera;
using State = Pelk::PelkButtonColor::State;
using Scheme = Pelk::UICamera::InputScheme;

// The colour the widgets made here start with, and so the default colour a button takes from its
// target until a test sets another.
const Color kWhite(1, 1, 1, 1);

// Compares channel by channel with an absolute tolerance of 1e-5, so 0.882353 matches 0.88235 but
// not 0.8822. A channel that is NaN, or infinite on both sides, makes the comparison false, so
// such a colour is not near even to itself.
bool Near(Color a, Color b)
{
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f &&
           std::fabs(a.a - b.a) < 1e-5f;
}

// Kept apart from Near because a false Near cannot tell a wrong but usable colour from one with a
// NaN or infinite channel.
bool Finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// A null name becomes "<null>", so a failed comparison shows whether the widget had no name at all
// or an empty one.
std::string Utf8(ScriptString* s) { return s == nullptr ? std::string("<null>") : ScriptString::ToUtf8(s); }

// The event camera's pointer, scheme, ray hit and selection and the button's `current` are statics
// that outlive a test, so the fixture resets them on both sides of each one. Tests put the input
// into those statics, call the handlers directly and move tweens on with Tick or Settle.
class ButtonScene : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        // Materials keep shader properties only while a device is current.
        SetCurrentGfxDevice(&device);
        ResetEventCamera();
        // The pointer is created but not made current. Until a test calls PointerOn, handlers run
        // with a null current pointer, under which a press is ignored.
        pointer = UICamera::PointerState::New();
    }
    // The statics drop their references to scene objects before the base fixture tears the scene
    // down. The device is detached last, so it is still current during that teardown, and it must
    // be detached before the member itself is destroyed.
    void TearDown() override
    {
        ResetEventCamera();
        TweenScene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    // Mouse input is the scheme tests start from when they set none. A `current` left over from an
    // earlier test would make the button ignore every click.
    static void ResetEventCamera()
    {
        UICamera::currentPointer = nullptr;
        UICamera::activeScheme = Scheme::MouseInput;
        UICamera::rayHitObject = nullptr;
        UICamera::SetSelectedObject(nullptr);
        PelkButton::current = nullptr;
    }
    // A button on a root with a box collider (or without one) and an atlas
    // sprite widget showing "idle".
    PelkButton* NewButton(bool collider = true, const char* name = "Button")
    {
        OE::GameObject* go = Root(name);
        if (collider)
            Add<OE::BoxCollider>(go);
        // `sprite` is overwritten on each call, so Shown and ShownSprite read the widget of the
        // button made last. A test with several buttons has to finish checking one before it makes
        // the next. The widget gets its name before the button is added, so "idle" is what the
        // button finds as its normal sprite.
        sprite = Add<PelkSprite>(go);
        sprite->SetSpriteByName(ScriptString::NewUtf8("idle"));
        return Add<PelkButton>(go);
    }
    // The pointer being processed: pressed on `pressed`, over `over`.
    void PointerOn(OE::GameObject* pressed, OE::GameObject* over)
    {
        // The one pointer object is reused, so a test may change `overObject` afterwards and the
        // current pointer shows it at once. Either argument may be null, for a pointer that is on
        // nothing.
        pointer->pressedObject = pressed;
        pointer->overObject = over;
        UICamera::currentPointer = pointer;
    }
    // Long enough for any colour tween of the buttons to end.
    void Settle()
    {
        // Three ticks of 0.25 make 0.75 seconds, well past the default tween duration of 0.2.
        for (int i = 0; i < 3; ++i)
            Tick(0.25);
    }
    Color Shown() { return sprite->get_color(); }
    std::string ShownSprite() { return Utf8(sprite->GetSpriteName()); }
    static ScriptString* Text(const char* s) { return ScriptString::NewUtf8(s); }

    // Held by value, so it lives as long as the fixture and stays valid while it is the current
    // device between SetUp and TearDown.
    GfxDeviceNull device{GfxRenderer::None};
    UICamera::PointerState* pointer = nullptr;
    PelkSprite* sprite = nullptr;
};

// The tints are byte colours divided by 255: hover is 225, 200, 150 (225 / 255 = 0.882353) and
// pressed is 183, 163, 123. They are read before any message arrives, so these are the values of a
// button that has not yet been initialised by use.
TEST_F(ButtonScene, TheDefaultsAreWarmTintsAndAFifthOfASecond)
{
    PelkButton* button = NewButton();
    EXPECT_TRUE(Near(button->hoverColor, Color(0.882353f, 0.784314f, 0.588235f, 1)));
    EXPECT_TRUE(Near(button->pressedColor, Color(0.717647f, 0.639216f, 0.482353f, 1)));
    EXPECT_TRUE(Near(button->disabledColor, Color(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_FLOAT_EQ(button->duration, 0.2f);
    EXPECT_EQ(button->get_state(), State::Normal);
    EXPECT_FALSE(button->highlightOnDragOver);
    EXPECT_EQ(button->onClick->get_Count(), 0);
}

TEST_F(ButtonScene, HoverAndPressTweenTheTintTowardsTheirColours)
{
    PelkButton* button = NewButton();
    // Hover needs no current pointer. This first message also initialises the button, which
    // resolves the unset tint target to the button's own object.
    button->OnHover(true);
    EXPECT_EQ(button->get_state(), State::Hover);
    EXPECT_EQ(button->tintTarget, button->get_gameObject()) << "its own object";
    // 0.1 seconds is half of the default 0.2, so the colour must have left white without having
    // reached the hover colour.
    Tick(0.1);
    const Color halfway = Shown();
    EXPECT_FALSE(Near(halfway, kWhite));
    EXPECT_FALSE(Near(halfway, button->hoverColor)) << "a tween, not a jump";
    Settle();
    EXPECT_TRUE(Near(Shown(), button->hoverColor));

    // The press needs a current pointer, otherwise the button would stay in Hover.
    PointerOn(button->get_gameObject(), button->get_gameObject());
    button->OnPress(true);
    Settle();
    EXPECT_EQ(button->get_state(), State::Pressed);
    EXPECT_TRUE(Near(Shown(), button->pressedColor));
    // Losing the hover takes a pressed button straight to Normal without a release first.
    button->OnHover(false);
    Settle();
    EXPECT_TRUE(Near(Shown(), kWhite));
}

// Under the mouse a release gives Hover when both the pointer's object and the ray hit are the
// button; row two fails on the ray hit and row five on the pointer. The controller asks for the
// pointer's object alone, and touch gives Normal even when both match.
TEST_F(ButtonScene, AReleaseGoesToHoverOnlyWhereTheSchemeStillPointsAtTheButton)
{
    const struct {
        Scheme scheme;
        bool overButton;
        bool mouseOnButton;
        State state;
    } cases[] = {
        {Scheme::MouseInput, true, true, State::Hover},
        {Scheme::MouseInput, true, false, State::Normal},
        {Scheme::ControllerInput, true, false, State::Hover},
        // A finger lifted from the button leaves it Normal, never Hover.
        {Scheme::TouchInput, true, true, State::Normal},
        {Scheme::MouseInput, false, true, State::Normal},
        {Scheme::ControllerInput, false, false, State::Normal},
    };
    for (const auto& c : cases)
    {
        PelkButton* button = NewButton();
        OE::GameObject* self = button->get_gameObject();
        UICamera::activeScheme = c.scheme;
        PointerOn(self, self);
        button->OnPress(true);
        ASSERT_EQ(button->get_state(), State::Pressed);
        // Changed between press and release, so the press is made on the button in every row and
        // the release alone sees the new position.
        pointer->overObject = c.overButton ? self : Root("Elsewhere");
        UICamera::rayHitObject = c.mouseOnButton ? self : nullptr;
        button->OnPress(false);
        EXPECT_EQ(button->get_state(), c.state)
            << "scheme " << static_cast<int>(c.scheme) << ", over " << c.overButton << ", mouse " << c.mouseOnButton;
    }
    // Without a pointer being processed a press changes nothing.
    PelkButton* idle = NewButton();
    UICamera::currentPointer = nullptr;
    idle->OnPress(true);
    EXPECT_EQ(idle->get_state(), State::Normal);
}

// The messages go through SendUIEvent by name rather than by a direct call, so the test also
// covers that the button's handlers are found under those names.
TEST_F(ButtonScene, DragMessagesByNameHighlightOnlyADragFromTheButtonUnlessAskedTo)
{
    const struct {
        bool highlightOnDragOver;
        bool pressedHere;
        State afterOver;
    } cases[] = {
        {false, false, State::Normal},
        {false, true, State::Pressed},
        {true, false, State::Pressed},
    };
    for (const auto& c : cases)
    {
        PelkButton* button = NewButton();
        OE::GameObject* self = button->get_gameObject();
        button->highlightOnDragOver = c.highlightOnDragOver;
        PointerOn(c.pressedHere ? self : Root("Origin"), self);
        UICamera::SendUIEvent(self, "OnDragOver", Root("Dragged"));
        EXPECT_EQ(button->get_state(), c.afterOver) << c.highlightOnDragOver << c.pressedHere;
        // Puts every row into Hover, so that a handled and an ignored drag-out differ. Where the
        // drag counted, OnDragOut gives Normal; in the first row it is ignored and Hover stays.
        // Without this step the first row would read Normal either way.
        button->OnHover(true);
        UICamera::SendUIEvent(self, "OnDragOut", Root("Dragged"));
        EXPECT_EQ(button->get_state(), c.afterOver == State::Pressed ? State::Normal : State::Hover);
    }
}

TEST_F(ButtonScene, SelectionHoversUnderTheControllerAndADeselectionUnhoversOtherwise)
{
    PelkButton* button = NewButton();
    button->get_defaultColor();  // initialised: selection needs the target
    UICamera::activeScheme = Scheme::ControllerInput;
    button->OnSelect(true);
    EXPECT_EQ(button->get_state(), State::Hover);
    button->OnSelect(false);
    EXPECT_EQ(button->get_state(), State::Normal);

    // Under the mouse the two directions differ: gaining the selection leaves Normal alone, while
    // losing it ends a hover that OnHover started.
    UICamera::activeScheme = Scheme::MouseInput;
    button->OnSelect(true);
    EXPECT_EQ(button->get_state(), State::Normal) << "only a deselection acts";
    button->OnHover(true);
    button->OnSelect(false);
    EXPECT_EQ(button->get_state(), State::Normal);
}

// In the row "lit" and "", hovering shows "lit" and the press, having no name of its own, leaves
// "lit" in place instead of going back to "idle". A null hover name behaves like an empty one.
// Unhovering brings "idle" back in each row, so the normal name is remembered while another sprite
// is shown.
TEST_F(ButtonScene, AnEmptyHoverSpriteShowsTheNormalOneAndAnEmptyPressedSpriteKeepsTheShownOne)
{
    const struct {
        const char* hover;
        const char* pressed;
        const char* shownHovered;
        const char* shownPressed;
    } cases[] = {
        {"", "", "idle", "idle"},
        {"lit", "", "lit", "lit"},
        {"lit", "down", "lit", "down"},
        {nullptr, "down", "idle", "down"},
    };
    for (const auto& c : cases)
    {
        PelkButton* button = NewButton();
        button->hoverSprite = c.hover == nullptr ? nullptr : Text(c.hover);
        button->pressedSprite = Text(c.pressed);
        button->OnHover(true);
        EXPECT_EQ(ShownSprite(), c.shownHovered);
        PointerOn(button->get_gameObject(), button->get_gameObject());
        button->OnPress(true);
        EXPECT_EQ(ShownSprite(), c.shownPressed);
        button->OnHover(false);
        EXPECT_EQ(ShownSprite(), "idle");
    }
}

TEST_F(ButtonScene, ANewNormalSpriteShowsAtOnceOnlyWhereTheOldOneIsShown)
{
    // Hovered with its hover sprite shown: stored until the state is Normal.
    PelkButton* hovered = NewButton();
    // The button now has a normal name and a shown name that differ, which is the case where a new
    // normal sprite must wait.
    hovered->hoverSprite = Text("lit");
    hovered->OnHover(true);
    hovered->SetNormalSprite(Text("fresh"));
    EXPECT_EQ(Utf8(hovered->get_normalSprite()), "fresh");
    EXPECT_EQ(ShownSprite(), "lit");
    hovered->OnHover(false);
    EXPECT_EQ(ShownSprite(), "fresh");

    // Pressed without a pressed sprite: the old normal sprite is shown, so
    // it changes at once.
    PelkButton* pressed = NewButton();
    PointerOn(pressed->get_gameObject(), pressed->get_gameObject());
    pressed->OnPress(true);
    pressed->SetNormalSprite(Text("fresh"));
    EXPECT_EQ(ShownSprite(), "fresh");

    // In Normal it shows at once; pixel-perfect sizing follows when asked.
    PelkButton* normal = NewButton();
    normal->pixelPerfectOnChange = true;
    sprite->SetSize(40, 40);
    normal->SetNormalSprite(Text("other"));
    EXPECT_EQ(ShownSprite(), "other");
}

TEST_F(ButtonScene, EngineSpritesFollowTheSameRules)
{
    // By index: 0 is the first normal sprite, 1 the hover sprite, 2 the pressed one and 3 the
    // later replacement for the normal one.
    std::vector<OE::Sprite*> sprites;
    for (int i = 0; i < 4; ++i)
        sprites.push_back(Script<OE::Sprite>(CreateSceneObject<::Sprite>(ClassIDs::Sprite)));
    OE::GameObject* go = Root("Button2D");
    Add<OE::BoxCollider>(go);
    auto* widget = Add<Pelk::PelkOrvane2DSprite>(go);
    widget->set_sprite(sprites[0]);
    auto* button = Add<PelkButton>(go);
    button->pressedSprite2D = sprites[2];
    EXPECT_EQ(button->get_normalSprite2D(), sprites[0]);

    button->OnHover(true);
    EXPECT_EQ(widget->get_sprite(), sprites[0]) << "no hover sprite: the normal one";
    button->hoverSprite2D = sprites[1];
    // The hover sprite was set while the button was already hovered, and repeating an unchanged
    // state does nothing. Leaving and hovering again makes a real change of state that shows it.
    button->OnHover(false);
    button->OnHover(true);
    EXPECT_EQ(widget->get_sprite(), sprites[1]);
    PointerOn(go, go);
    button->OnPress(true);
    EXPECT_EQ(widget->get_sprite(), sprites[2]);
    button->SetState(State::Disabled, false);
    EXPECT_EQ(widget->get_sprite(), sprites[2]) << "no disabled sprite: left in place";

    // Shown is not the normal sprite: stored until Normal.
    button->set_normalSprite2D(sprites[3]);
    EXPECT_EQ(widget->get_sprite(), sprites[2]);
    button->SetState(State::Normal, false);
    EXPECT_EQ(widget->get_sprite(), sprites[3]);
    // Shown is the normal sprite: at once, in any state.
    button->SetState(State::Pressed, false);
    // Pressing has just shown sprite 2, so the normal sprite is put back on the widget by hand.
    // The rule compares the shown sprite with the stored normal one and does not look at the
    // state, so sprite 0 appears although the button is Pressed.
    widget->set_sprite(sprites[3]);
    button->set_normalSprite2D(sprites[0]);
    EXPECT_EQ(widget->get_sprite(), sprites[0]);
}

TEST_F(ButtonScene, ANewDefaultColourIsTweenedToEvenInTheNormalState)
{
    PelkButton* button = NewButton();
    const Color blue(0, 0, 1, 1);
    // The state is Normal before and after, so the tween comes from the new default colour itself
    // and not from a change of state.
    button->set_defaultColor(blue);
    EXPECT_EQ(button->get_state(), State::Normal);
    EXPECT_TRUE(button->get_gameObject()->GetComponent<PelkTweenColor>()->get_enabled()) << "a tween, not a jump";
    EXPECT_TRUE(Near(button->get_defaultColor(), blue));
    Settle();
    EXPECT_TRUE(Near(Shown(), blue));
    // Goes back to the colour recorded when the target was first initialised, which is white here,
    // and not to the blue set since.
    button->ResetDefaultColor();
    Settle();
    EXPECT_TRUE(Near(Shown(), kWhite)) << "the colour the target started with";
}

TEST_F(ButtonScene, DisablingTheButtonSnapsToTheDefaultColourWithNoTweenRunning)
{
    PelkButton* button = NewButton();
    button->OnHover(true);
    // A quarter of the 0.2 second duration, so the tween is still running when the button is
    // disabled.
    Tick(0.05);
    button->set_enabled(false);
    EXPECT_EQ(button->get_state(), State::Normal);
    EXPECT_TRUE(Near(Shown(), kWhite));
    auto* tween = button->get_gameObject()->GetComponent<PelkTweenColor>();
    // The engine's own object test, made before the pointer is used. The tween component stays on
    // the object and is just switched off.
    ASSERT_TRUE(OE::Object::op_Implicit(tween));
    EXPECT_FALSE(tween->get_enabled());
    // A tween still alive would move the colour away from white during these ticks.
    Settle();
    EXPECT_TRUE(Near(Shown(), kWhite));
}

TEST_F(ButtonScene, AnInstantStateJumpsAndStopsTheTween)
{
    PelkButton* button = NewButton();
    // The second argument asks for an instant change, so the colour is checked with no tick in
    // between. The tween component exists afterwards but is disabled.
    button->SetState(State::Pressed, true);
    EXPECT_TRUE(Near(Shown(), button->pressedColor));
    EXPECT_FALSE(button->get_gameObject()->GetComponent<PelkTweenColor>()->get_enabled());
    // An unchanged state starts nothing.
    button->SetState(State::Pressed, false);
    EXPECT_FALSE(button->get_gameObject()->GetComponent<PelkTweenColor>()->get_enabled());
}

TEST_F(ButtonScene, TheEnabledStateFollowsTheCollider)
{
    PelkButton* button = NewButton();
    auto* collider = button->GetComponent<OE::Collider>();
    EXPECT_TRUE(button->get_isEnabled());
    // Switches the collider and leaves the behaviour running. The disabled colour is tweened to,
    // hence the Settle before it is checked.
    button->set_isEnabled(false);
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_TRUE(button->get_enabled()) << "the behaviour stays enabled";
    EXPECT_EQ(button->get_state(), State::Disabled);
    Settle();
    EXPECT_TRUE(Near(Shown(), button->disabledColor));
    // Messages are ignored while not enabled.
    button->OnHover(true);
    EXPECT_EQ(button->get_state(), State::Disabled);
    button->set_isEnabled(true);
    EXPECT_TRUE(collider->get_enabled());
    EXPECT_EQ(button->get_state(), State::Normal);
}

TEST_F(ButtonScene, AButtonWithoutAColliderIsNeverEnabledAndStartsDisabled)
{
    PelkButton* button = NewButton(false);
    EXPECT_FALSE(button->get_isEnabled());
    // Start-up runs in this frame and finds no collider. The colour is checked without Settle,
    // because this first change to Disabled is a jump.
    Frame();
    EXPECT_EQ(button->get_state(), State::Disabled);
    EXPECT_TRUE(Near(Shown(), button->disabledColor)) << "instantly";
    // There is no collider to switch on, so the request changes neither the enabled state nor the
    // button's state.
    button->set_isEnabled(true);
    EXPECT_FALSE(button->get_isEnabled());
    EXPECT_EQ(button->get_state(), State::Disabled);
}

TEST_F(ButtonScene, EnablingAgainTakesUpWhatTheEventCameraShows)
{
    const struct {
        Scheme scheme;
        bool pointedAt;
        State state;
    } cases[] = {
        {Scheme::MouseInput, true, State::Hover},
        {Scheme::MouseInput, false, State::Normal},
        {Scheme::ControllerInput, true, State::Hover},
        {Scheme::TouchInput, true, State::Normal},
    };
    for (const auto& c : cases)
    {
        PelkButton* button = NewButton();
        // Initialises the button while it is enabled, so that enabling it later takes up the
        // camera's state instead of doing the first set-up.
        button->get_defaultColor();
        button->set_enabled(false);
        UICamera::activeScheme = c.scheme;
        // The controller points by selection, so that row needs the selected object as well as the
        // ray hit. Under touch the ray hit is set too, yet the button comes back as Normal.
        if (c.scheme == Scheme::ControllerInput)
            UICamera::SetSelectedObject(c.pointedAt ? button->get_gameObject() : nullptr);
        UICamera::rayHitObject = c.pointedAt ? button->get_gameObject() : nullptr;
        button->set_enabled(true);
        EXPECT_EQ(button->get_state(), c.state) << "scheme " << static_cast<int>(c.scheme);
        // The selection is static and would otherwise carry this button into the next row.
        UICamera::SetSelectedObject(nullptr);
    }
}

TEST_F(ButtonScene, TheColourBaseAloneFollowsItsBehaviourAndTakesUpAPressOrHoverWhenEnabled)
{
    const struct {
        bool pressedHere;
        bool overHere;
        State state;
    } cases[] = {
        {true, true, State::Pressed},
        {false, true, State::Hover},
        {false, false, State::Normal},
    };
    for (const auto& c : cases)
    {
        // No collider: the base is enabled with its behaviour.
        OE::GameObject* go = Root("Tint");
        sprite = Add<PelkSprite>(go);
        auto* tint = Add<PelkButtonColor>(go);
        EXPECT_TRUE(tint->get_isEnabled());
        tint->get_defaultColor();
        tint->set_enabled(false);
        // The base reads the current pointer: with the ray hit left null, being the pointer's
        // `overObject` is enough for Hover. When the object is both pressed and pointed at,
        // Pressed wins.
        PointerOn(c.pressedHere ? go : nullptr, c.overHere ? go : nullptr);
        tint->set_enabled(true);
        EXPECT_EQ(tint->get_state(), c.state) << c.pressedHere << c.overHere;
        // Here this switches the behaviour itself off, unlike in PelkButton, where it switches the
        // collider. The state therefore ends as Normal and not as Disabled.
        tint->set_isEnabled(false);
        EXPECT_FALSE(tint->get_enabled());
        EXPECT_EQ(tint->get_state(), State::Normal) << "disabling shows Normal";
    }
}

// Clicks recorded by the callbacks below.
struct Clicks {
    // The handlers are plain static functions without captured state, so what they record has to
    // be static. It survives between tests and must be cleared before use.
    static inline std::vector<std::string> heard;
    // Must be set before Outer runs, since Outer calls through it without a check.
    static inline PelkButton* inner = nullptr;
    static inline PelkButton* seenCurrent = nullptr;
    static void Outer()
    {
        heard.push_back("outer");
        seenCurrent = PelkButton::current;
        inner->OnClick();
    }
    static void Inner() { heard.push_back("inner"); }
    static void Raise()
    {
        // Recorded before the raise, so the entry proves that the callback ran even though it does
        // not return normally.
        heard.push_back("raise");
        RaiseScriptException(nullptr);
    }
};

TEST_F(ButtonScene, AClickInsideAnotherButtonsCallbacksIsIgnored)
{
    Clicks::heard.clear();
    PelkButton* outer = NewButton(true, "Outer");
    Clicks::inner = NewButton(true, "Inner");
    Pelk::EventDelegate::Add(outer->onClick, Pelk::EventDelegate::Handler::New(&Clicks::Outer));
    Pelk::EventDelegate::Add(Clicks::inner->onClick, Pelk::EventDelegate::Handler::New(&Clicks::Inner));
    // Outer records "outer" and then clicks the inner button while `current` is still the outer
    // one. That click is dropped, so "inner" is missing from the list, and `current` is null again
    // once the call returns.
    outer->OnClick();
    EXPECT_EQ(Clicks::heard, (std::vector<std::string>{"outer"}));
    EXPECT_EQ(Clicks::seenCurrent, outer);
    EXPECT_EQ(PelkButton::current, nullptr);
    // The same click now gets through, which shows that it was `current` that stopped it before
    // and not the inner button's own state.
    Clicks::inner->OnClick();
    EXPECT_EQ(Clicks::heard, (std::vector<std::string>{"outer", "inner"}));

    // While a button's callbacks run (current set) any click is ignored.
    PelkButton::current = outer;
    Clicks::inner->OnClick();
    EXPECT_EQ(Clicks::heard.size(), 2u);
    PelkButton::current = nullptr;

    // A button that is not enabled does not click.
    Clicks::inner->set_isEnabled(false);
    Clicks::inner->OnClick();
    EXPECT_EQ(Clicks::heard.size(), 2u);

    // A raising callback is logged by the list; current is cleared.
    PelkButton* raising = NewButton(true, "Raising");
    Pelk::EventDelegate::Add(raising->onClick, Pelk::EventDelegate::Handler::New(&Clicks::Raise));
    try
    {
        // The catch lets the test accept either outcome of the raise, logged or passed on. What it
        // insists on is that the callback ran and that `current` was cleared, since a stale value
        // would block later clicks.
        raising->OnClick();
    }
    catch (const ScriptException&)
    {
    }
    EXPECT_EQ(Clicks::heard.back(), "raise");
    EXPECT_EQ(PelkButton::current, nullptr);
}

TEST_F(ButtonScene, RenderersAndLightsAreTintedAndATargetWithNothingLeavesTheButtonInert)
{
    // A light: its colour is the default and the tint reaches it.
    OE::GameObject* lamp = Root("Lamp");
    auto* light = Add<OE::Light>(lamp);
    light->set_color(Color(0.2f, 0.4f, 0.6f, 1));
    PelkButton* lit = NewButton(true, "LampButton");
    // Set before get_defaultColor, because that call initialises the button and reads the starting
    // colour from whatever the target is then.
    lit->tintTarget = lamp;
    EXPECT_TRUE(Near(lit->get_defaultColor(), Color(0.2f, 0.4f, 0.6f, 1)));
    lit->SetState(State::Hover, true);
    EXPECT_TRUE(Near(light->get_color(), lit->hoverColor));

    // A renderer: its material's colour.
    OE::GameObject* box = Root("Box");
    auto* renderer = Add<OE::MeshRenderer>(box);
    auto* shader = CreateSceneObject<::Shader>(ClassIDs::Shader);
    // The shader declares `_Color`, so that the material has a property to keep the colour set
    // below.
    shader->SetScriptText(R"(Shader "Tinted" { Properties { _Color ("c", Color) = (1,1,1,1) } SubShader { Pass { } } })");
    auto* material = Script<OE::Material>(::Material::NewFromShader(shader, 0));
    material->set_color(Color(0.1f, 0.2f, 0.3f, 1));
    renderer->set_sharedMaterial(material);
    PelkButton* boxed = NewButton(true, "BoxButton");
    boxed->tintTarget = box;
    EXPECT_TRUE(Near(boxed->get_defaultColor(), Color(0.1f, 0.2f, 0.3f, 1)));
    boxed->SetState(State::Pressed, true);
    EXPECT_TRUE(Near(renderer->get_material()->get_color(), boxed->pressedColor));

    // Nothing to tint: cleared, inert, no tween added; the next operation
    // tries again, now on the button's own object.
    OE::GameObject* empty = Root("Empty");
    PelkButton* inert = NewButton(true, "InertButton");
    inert->tintTarget = empty;
    // The empty target offers nothing to tint, so this call clears `tintTarget` and leaves the
    // state Normal. The second call finds a null target, falls back to the button's own object
    // with its sprite, and reaches Hover.
    inert->OnHover(true);
    EXPECT_EQ(inert->tintTarget, nullptr);
    EXPECT_EQ(inert->get_state(), State::Normal);
    EXPECT_FALSE(OE::Object::op_Implicit(empty->GetComponent<PelkTweenColor>()));
    inert->OnHover(true);
    EXPECT_EQ(inert->tintTarget, inert->get_gameObject());
    EXPECT_EQ(inert->get_state(), State::Hover);
}

TEST_F(ButtonScene, UnusableDurationsAndColoursNeverReachTheTarget)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float duration : {nan, inf, -inf, -1.0f, 0.0f})
    {
        PelkButton* button = NewButton();
        button->duration = duration;
        // Red is NaN and blue infinite, so a hover that passed the colour on unchanged would fail
        // the Finite check, whatever the duration.
        button->hoverColor = Color(nan, 0, inf, 1);
        button->OnHover(true);
        Settle();
        EXPECT_TRUE(Finite(Shown())) << "duration " << duration;
        button->OnHover(false);
        Settle();
        EXPECT_TRUE(Finite(Shown())) << "duration " << duration;
        // For -1 and 0 the colour must end exactly at white. For NaN and the infinities the test
        // asks just for a finite colour, not for a particular one.
        if (std::isfinite(duration))
            EXPECT_TRUE(Near(Shown(), kWhite)) << "duration " << duration;
    }
    // A tint target destroyed after initialisation: nothing is tinted, no error.
    PelkButton* button = NewButton();
    OE::GameObject* target = Root("Target");
    // Takes the newest entry off the fixture's list, so it has to follow Root("Target") before any
    // other root is made. The test then destroys the target itself.
    roots.pop_back();  // destroyed here
    Add<PelkSprite>(target);
    button->tintTarget = target;
    // Initialises the button while the target is still alive, so the destruction afterwards hits a
    // target already in use and not one that was missing from the start.
    button->get_defaultColor();
    OE::Object::DestroyImmediate(target);
    button->OnHover(true);
    EXPECT_EQ(button->get_state(), State::Normal) << "no target to show it on";
    button->set_enabled(false);
    // A direct SetState on the disabled button still records the state with the target gone,
    // whereas OnHover above left it at Normal.
    button->SetState(State::Pressed, true);
    EXPECT_EQ(button->get_state(), State::Pressed);
}

}  // namespace PelkButtonTests
