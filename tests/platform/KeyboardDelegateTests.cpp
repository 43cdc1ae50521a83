// orvane-test: own-program (the process's one keyboard controller and its screen density)
#include <gtest/gtest.h>

#include <string>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Runtime/core/utility/CoreString.h"
#include "tests/ConsoleCapture.h"

namespace {

using Area = KeyboardDelegate::Area;

// The main view of a 320 x 480 point window: the keyboard covers its bottom
// 192 points.
constexpr float kKeyboardTop = 288.0f;

// Tests share the process's one keyboard controller, so TearDown has to leave it closed, with the
// flag cleared and no view attached.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { KeyboardDelegate::SetMainView(&m_MainView); }
    void TearDown() override
    {
        // The order matters: the turns run whatever is still queued while m_MainView is attached,
        // and the view is detached last because it dies with the fixture.
        KeyboardHide();
        Turns();
        KeyboardSetInputHidden(false);
        KeyboardDelegate::SetMainView(nullptr);
    }

    // The main queue's turns: the first shows the input, the second the keyboard.
    static void Turns(int count = 2)
    {
        for (int i = 0; i < count; ++i)
            MainApplication().RunTurn();
    }
    // Runs both turns before returning, so callers find the keyboard already up. It may be called
    // over an open input, which then starts over with the new settings.
    static void Open(int type, bool multiline, const char* text = nullptr, const char* placeholder = "")
    {
        KeyboardShow(type, true, multiline, false, false, text, placeholder);
        Turns();
    }
    static std::string Text()
    {
        CoreString text;
        KeyboardGetText(text);
        return std::string(text.c_str());
    }
    static const KeyboardDelegate& Delegate() { return KeyboardDelegate::Instance(); }

    PlainView m_MainView{{{0, 0}, {320, 480}}};
};

}  // namespace

// First: no instance exists yet.
TEST_F(Keyboard, WithoutAControllerTheQueriesAreFalseAndHidingDoesNothing)
{
    // Depends on running before any test that creates the controller, since TearDown closes the
    // keyboard but does not destroy the instance. The ASSERT ends the test at once if one already
    // exists.
    ASSERT_EQ(KeyboardDelegate::Existing(), nullptr);
    KeyboardHide();
    KeyboardSetInputHidden(true);
    EXPECT_FALSE(KeyboardIsActive() || KeyboardIsDone() || KeyboardWasCanceled());
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
}

TEST_F(Keyboard, ASecondInitializeIsAnAssertionFailure)
{
    // Run on its own or straight after the test above, this test finds no instance, so it makes
    // the first one here and the call in the try block is surely the second.
    if (KeyboardDelegate::Existing() == nullptr)
        KeyboardDelegate::Initialize();
    ConsoleCapture console;
    try {
        KeyboardDelegate::Initialize();
        FAIL() << "a second Initialize throws";
    } catch (const PlatformException& exception) {
        EXPECT_EQ(exception.Reason(), "[KeyboardDelegate Initialize] called after creating keyboard");
        EXPECT_EQ(ConsoleCapture::Text(),
                  "Classes/UI/Keyboard:94: [KeyboardDelegate Initialize] called after creating keyboard\n");
    }
}

TEST_F(Keyboard, ASingleLineInputOpensOnTheTurnAfterItsViewIsShownAndTheReturnKeyEndsIt)
{
    // The three flags are the reverse of those Open passes, so the checks on the field below see
    // each of them take effect.
    KeyboardShow(0, false, false, true, true, "Hi", "Name");
    EXPECT_TRUE(KeyboardIsActive()) << "active from the call on";
    EXPECT_EQ(Delegate().FieldToolbar().Superview(), nullptr) << "shown on the main queue's next turn";
    Turns(1);
    const TextField& field = Delegate().Field();
    EXPECT_EQ(Delegate().FieldToolbar().Superview(), &m_MainView);
    EXPECT_TRUE(field.IsFirstResponder());
    EXPECT_FALSE(TheSystemKeyboard().IsShown()) << "the keyboard comes up on the turn after";
    Turns(1);
    ASSERT_TRUE(TheSystemKeyboard().IsShown());
    EXPECT_EQ(TheSystemKeyboard().Frame(), (ViewRect{{0, kKeyboardTop}, {320, 192}}));

    EXPECT_EQ(field.Text(), "Hi");
    EXPECT_EQ(field.placeholder, "Name");
    EXPECT_EQ(field.autocorrectionType, 1);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(field.keyboardAppearance, 1);
    EXPECT_EQ(field.borderStyle, 3);
    EXPECT_EQ(field.clearButtonMode, 1);
    EXPECT_EQ(field.fontSize, 20.0f);
    // The bar stands directly on the keyboard: 288 - 48 = 240. The area therefore starts at 240
    // and is 48 + 192 = 240 high, down to the view's bottom at 480.
    EXPECT_EQ(Delegate().FieldToolbar().Frame(), (ViewRect{{0, kKeyboardTop - 48}, {320, 48}}));
    EXPECT_EQ(field.Frame(), (ViewRect{{0, 0}, {320 - 154, 30}}));
    EXPECT_FALSE(Delegate().FieldToolbar().IsHidden());
    EXPECT_EQ(Delegate().QueryArea(), (Area{0, kKeyboardTop - 48, 320, 240})) << "the keyboard and the bar above it";

    EXPECT_TRUE(TheSystemKeyboard().Type(" there"));
    EXPECT_EQ(Text(), "Hi there");
    EXPECT_TRUE(TheSystemKeyboard().PressReturn());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardIsActive()) << "the keyboard's hiding ends the activity";
    EXPECT_EQ(Delegate().QueryArea(), Area{});
    EXPECT_EQ(Delegate().FieldToolbar().Superview(), nullptr);
    EXPECT_EQ(Text(), "Hi there");
    EXPECT_FALSE(TheSystemKeyboard().Type("x")) << "nothing is edited any more";
}

TEST_F(Keyboard, TheHideInputFlagHidesTheBarOfTextKeyboardsAndMakesReturnDone)
{
    struct Case {
        int type;
        bool multiline;
        bool barHidden;
    };
    // Single-line types 0, 3 and 7 lose the bar while 4 and 5 keep it. Multi-line input also goes
    // by type, as 0 and 6 show.
    const Case cases[] = {{0, false, true}, {3, false, true}, {7, false, true}, {4, false, false},
                          {5, false, false}, {0, true, true}, {6, true, false}};
    KeyboardSetInputHidden(true);
    for (const Case& c : cases) {
        Open(c.type, c.multiline);
        const PlainView& bar = c.multiline ? static_cast<const PlainView&>(Delegate().ViewToolbar())
                                           : static_cast<const PlainView&>(Delegate().FieldToolbar());
        EXPECT_EQ(bar.IsHidden(), c.barHidden) << c.type << (c.multiline ? " multi-line" : "");
        EXPECT_EQ(Delegate().EditView()->IsHidden(), c.barHidden) << c.type;
        EXPECT_EQ(Delegate().Field().returnKeyType, c.barHidden ? 9 : 0) << c.type;
        // A visible bar adds its height to the keyboard's 192, for example 192 + 48 = 240 for the
        // single-line one; a hidden bar adds nothing.
        EXPECT_EQ(Delegate().QueryArea().height, c.barHidden ? 192.0 : 192.0 + Delegate().EditView()->Frame().size.height)
            << c.type;
    }

    // A hidden bar's Done is the field's return key.
    Open(0, false, "go");
    EXPECT_TRUE(TheSystemKeyboard().TapDone());
    EXPECT_TRUE(KeyboardIsDone());

    // The flag changes an open keyboard at once.
    Open(0, false);
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(Delegate().FieldToolbar().IsHidden());
    EXPECT_EQ(Delegate().Field().returnKeyType, 0);
}

TEST_F(Keyboard, CancelEndsTheInputWithTheOpeningText)
{
    Open(0, false, "Start");
    EXPECT_TRUE(TheSystemKeyboard().Type(" more"));
    EXPECT_TRUE(TheSystemKeyboard().TapCancel());
    EXPECT_TRUE(KeyboardWasCanceled());
    // Cancel sets both flags, so done alone does not tell that the text was accepted.
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(Text(), "Start");

    // Showing again starts over.
    Open(0, true, "Lines");
    EXPECT_FALSE(KeyboardIsDone() || KeyboardWasCanceled());
    EXPECT_TRUE(TheSystemKeyboard().Type("\nmore"));
    EXPECT_EQ(Text(), "Lines\nmore");
    // Setting the text replaces what is being edited but not the text kept for cancel, so the
    // cancel below gives Lines, not Set.
    KeyboardSetText("Set");
    EXPECT_EQ(Text(), "Set");
    EXPECT_TRUE(TheSystemKeyboard().TapCancel());
    EXPECT_EQ(Text(), "Lines");
}

TEST_F(Keyboard, TheMultiLineViewIsLowerOnDenseScreens)
{
    Open(0, true, "a");
    EXPECT_EQ(Delegate().View().Frame(), (ViewRect{{0, kKeyboardTop - 100}, {320, 100}}));
    EXPECT_FALSE(Delegate().ViewToolbar().IsHidden());
    EXPECT_EQ(Delegate().View().inputAccessoryView, &Delegate().ViewToolbar());
    EXPECT_EQ(Delegate().View().fontSize, 18.0f);

    SetDeviceGenerationOverride(22);  // a 401 DPI phone
    ASSERT_GT(ScreenDPI(), 300);
    // The input is opened again after the override so that it is laid out for the new density: 75
    // points high instead of 100, its top at 288 - 75 = 213.
    Open(0, true, "a");
    EXPECT_EQ(Delegate().View().Frame(), (ViewRect{{0, kKeyboardTop - 75}, {320, 75}}));
    SetDeviceGenerationOverride(-1);
}

TEST_F(Keyboard, AKeyboardMovedOffTheViewClearsTheArea)
{
    Open(0, false);
    TheSystemKeyboard().MoveTo({{0, 260}, {320, 220}});
    // The bar follows the keyboard: 260 - 48 = 212 for the top and 220 + 48 = 268 for the height,
    // which again ends at 480.
    EXPECT_EQ(Delegate().QueryArea(), (Area{0, 260 - 48, 320, 268}));
    // At y = 480 the keyboard starts where the main view ends, so nothing overlaps. The area and
    // the bar go, but editing has not ended, hence active and not done.
    TheSystemKeyboard().MoveTo({{0, 480}, {320, 220}});
    EXPECT_EQ(Delegate().QueryArea(), Area{});
    EXPECT_TRUE(Delegate().FieldToolbar().IsHidden());
    EXPECT_TRUE(KeyboardIsActive()) << "the field still edits";
    EXPECT_FALSE(KeyboardIsDone());
}

TEST_F(Keyboard, ARotationTakesTheInputDownAndBringsItBack)
{
    Open(0, false, "turn");
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(Delegate().Field().IsFirstResponder());
    // Losing first responder for a rotation must not count as the end of the input, unlike the
    // Return key.
    EXPECT_FALSE(KeyboardIsDone());
    KeyboardDelegate::FinishReorientation();
    Turns(1);
    EXPECT_TRUE(Delegate().Field().IsFirstResponder());
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(Text(), "turn");
}

TEST_F(Keyboard, DesktopKeysTypeIntoTheOpenInput)
{
    EXPECT_FALSE(TheSystemKeyboard().PressDesktopKey('a')) << "no input: the key is not the keyboard's";
    Open(0, false);
    for (unsigned long key : {0x61ul, 0x62ul, 0xff08ul, 0xe9ul, 0x20ul, 0xffe1ul})
        EXPECT_TRUE(TheSystemKeyboard().PressDesktopKey(key));
    // 0xff08 deletes the b, 0xe9 arrives as the two UTF-8 bytes C3 A9, and 0xffe1 is taken but
    // adds no text.
    EXPECT_EQ(Text(), "a\xC3\xA9 ");
    EXPECT_TRUE(TheSystemKeyboard().PressDesktopKey(0xff0d));
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());

    Open(12, true, "keep");
    EXPECT_EQ(Delegate().View().keyboardType, 0) << "a type outside the table is the default one";
    EXPECT_TRUE(TheSystemKeyboard().PressDesktopKey('x'));
    // This key acts as Cancel: the x typed before is dropped and the opening text returns.
    EXPECT_TRUE(TheSystemKeyboard().PressDesktopKey(0xff1b));
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_EQ(Text(), "keep");

    Open(0, true);
    // A newline typed through the system keyboard is inserted, as the cancel test shows, but this
    // desktop key closes the input instead.
    EXPECT_TRUE(TheSystemKeyboard().PressDesktopKey(0xff0d)) << "Return ends a multi-line input too";
    EXPECT_TRUE(KeyboardIsDone());
}

TEST(KeyboardFrameText, RectanglesRoundTrip)
{
    const ViewRect rect{{0, 288.5f}, {320, 192}};
    EXPECT_EQ(FormatViewRect(rect), "{{0, 288.5}, {320, 192}}");
    ViewRect parsed;
    ASSERT_TRUE(ParseViewRect(FormatViewRect(rect), parsed));
    EXPECT_EQ(parsed, rect);
    // A missing component, or anything after the closing brace, makes the parse fail.
    EXPECT_FALSE(ParseViewRect("{{0, 1}, {2}}", parsed));
    EXPECT_FALSE(ParseViewRect("{{0, 1}, {2, 3}} tail", parsed));
}
