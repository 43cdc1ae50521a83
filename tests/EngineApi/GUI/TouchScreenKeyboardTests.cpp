// orvane-test: engine-api
// orvane-test: own-program (the process's one keyboard controller)
// The script on-screen keyboard over the platform keyboard, and the
// platform queries that decide whether it is used.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "scripthost/bindings/KeyboardTestSupport.h"

namespace {

using OrvaneEngine::TouchScreenKeyboard;
using OrvaneEngine::TouchScreenKeyboardType;

std::string Utf8(ScriptString* text) { return ScriptString::ToUtf8(text); }
ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

using ScriptKeyboard = OnScreenKeyboardTest;

TEST_F(ScriptKeyboard, ShowingOpensThePlatformKeyboardWithTheArguments)
{
    // The last two flags are the secure and alert ones. They must come out on the platform field
    // as secureTextEntry and a keyboardAppearance of 1.
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Show(Text("Hi"), TouchScreenKeyboardType::EmailAddress, false, false, true, true,
                                  Text("Name"));
    Turns();
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    // This is a reference to the delegate's one field, not a copy, so the checks after the second
    // Show read what that call made of it.
    const TextField& field = KeyboardDelegate::Instance().Field();
    EXPECT_EQ(field.placeholder, "Name");
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(field.keyboardAppearance, 1);
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(Utf8(keyboard->get_text()), "Hi");

    keyboard->set_text(Text("Yo"));
    EXPECT_EQ(Utf8(keyboard->get_text()), "Yo");
    // The shorter overloads: neither secure nor alert, no placeholder.
    TouchScreenKeyboard::Show(Text(""), TouchScreenKeyboardType::Default, true, false);
    Turns();
    // The first keyboard left this flag, the appearance and the placeholder set, so the shorter
    // overload has to reset them; leaving them untouched would keep a secure field.
    EXPECT_FALSE(field.secureTextEntry);
    EXPECT_EQ(field.keyboardAppearance, 0);
    EXPECT_EQ(field.placeholder, "");
}

TEST_F(ScriptKeyboard, AFinalisedKeyboardReadsEmptyAndInactiveAndWritesNothing)
{
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Show(Text("Lines"), TouchScreenKeyboardType::Default, true, false, false);
    Turns();
    // The finalizer is called by hand so that the script object can still be used after it has let
    // go of its native side.
    keyboard->Finalize();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_TRUE(KeyboardIsActive()) << "the platform keyboard stays open";
    EXPECT_EQ(Utf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    // With m_Ptr null the setters must do nothing. If set_active still reached the platform, the
    // keyboard would close and the next check would fail.
    keyboard->set_text(Text("lost"));
    keyboard->set_active(false);
    EXPECT_TRUE(KeyboardIsActive());
    // A second call finds the handle already null and must accept that.
    keyboard->Finalize();
}

TEST_F(ScriptKeyboard, TwoKeyboardsReportTheStateOfTheOneSystemKeyboard)
{
    TouchScreenKeyboard* first = TouchScreenKeyboard::Show(Text("a"), TouchScreenKeyboardType::Default, true, false);
    Turns();
    TouchScreenKeyboard* second =
        TouchScreenKeyboard::Show(Text("b"), TouchScreenKeyboardType::NumberPad, true, false);
    Turns();
    // Compares the four values a script can read, and names the moment in any failure.
    auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(first->get_active(), second->get_active());
        EXPECT_EQ(first->get_done(), second->get_done());
        EXPECT_EQ(first->get_wasCanceled(), second->get_wasCanceled());
        EXPECT_EQ(Utf8(first->get_text()), Utf8(second->get_text()));
    };
    EXPECT_TRUE(first->get_active());
    // The first object was opened with "a" but reads "b": the text comes from the system keyboard,
    // which the second Show took over, and not from a copy kept in each object.
    EXPECT_EQ(Utf8(first->get_text()), "b");
    expectSame("both showing");

    ASSERT_TRUE(TheSystemKeyboard().TapCancel());
    EXPECT_TRUE(first->get_wasCanceled());
    expectSame("cancelled");

    // Cancelling closed the keyboard, so it is opened again, this time through the first object.
    // The second one must still report the Done tap that follows.
    first->set_active(true);
    Turns();
    ASSERT_TRUE(TheSystemKeyboard().TapDone());
    EXPECT_TRUE(second->get_done());
    expectSame("done");
}

TEST(ApplicationPlatform, ThisPlatformIsHandheldAndOnlyTheHandheldCodesAre)
{
    // This test uses no fixture, so it starts the bindings itself.
    StartScriptBindings();
    EXPECT_EQ(OrvaneEngine::Application::get_platform(), 8);
    EXPECT_TRUE(OrvaneEngine::Application::get_isHandheldPlatform());
    // The range runs past both ends of the handheld codes, so neighbours such as 7, 9, 20 and 24
    // are shown to be refused, and so is the negative code.
    for (int32_t code = -1; code <= 30; ++code) {
        const bool handheld = code == 8 || code == 11 || code == 21 || code == 22 || code == 23;
        EXPECT_EQ(OrvaneEngine::Application::IsHandheldPlatformCode(code), handheld) << code;
    }
}

}  // namespace
