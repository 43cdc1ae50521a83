// orvane-test: own-program (the process's one keyboard controller; its holder class is its own)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "scripthost/bindings/KeyboardTestSupport.h"

namespace TouchScreenKeyboardBindingTests {

// Stands in for the script TouchScreenKeyboard: a pointer holder.
struct KeyboardHolder : ScriptObject {
    void* m_Ptr;
};

}  // namespace TouchScreenKeyboardBindingTests

ORVANE_SCRIPT_CLASS(TouchScreenKeyboardBindingTests::KeyboardHolder, System::Object, PRIVATE_FIELD(m_Ptr));

namespace {

using Holder = TouchScreenKeyboardBindingTests::KeyboardHolder;

// Keyboard type, autocorrection, multi-line, secure, alert.
struct Arguments {
    // The values are positional, in the order given above: {0, 0, 0, 1, 7} turns on secure and
    // alert and leaves the other three at zero.
    int32_t values[5];
};

// Looks up a registered function by its short name and casts it to Signature. The cast checks
// nothing, so each caller must spell out the exact parameter and return types, with int32_t where
// a script would use a bool. An unregistered name fails the test and prints the full name.
template <class Signature>
Signature* Row(const char* name)
{
    const std::string full = std::string("OrvaneEngine.TouchScreenKeyboard::") + name;
    ScriptCallableFunction function = ResolveScriptCallable(full.c_str());
    EXPECT_NE(function, nullptr) << full;
    return reinterpret_cast<Signature*>(function);
}

class TouchScreenKeyboardBindings : public OnScreenKeyboardTest {
protected:
    // Creates a holder and runs the constructor row on it, which stores the keyboard in m_Ptr.
    // Turns() runs before the holder is returned, as it also does after each reopening below, so
    // that callers look at a keyboard that has finished opening.
    static Holder* Construct(Arguments arguments, const char* text, const char* placeholder)
    {
        Holder* holder = NewScriptObject<Holder>();
        Row<void(ScriptObject*, const Arguments*, ScriptString*, ScriptString*)>(
            "TouchScreenKeyboard_InternalConstructorHelper")(holder, &arguments, ScriptApi::NewStringUtf8(text),
                                                             ScriptApi::NewStringUtf8(placeholder));
        Turns();
        return holder;
    }
    static std::string Text(Holder* holder)
    {
        return ScriptStringToUtf8(Row<ScriptString*(ScriptObject*)>("get_text")(holder));
    }
    // The rows answer with an int32_t, so any non-zero result counts as true.
    static bool Flag(const char* row, Holder* holder) { return Row<int32_t(ScriptObject*)>(row)(holder) != 0; }
    static void SetActive(Holder* holder, bool active) { Row<void(ScriptObject*, int32_t)>("set_active")(holder, active); }
};

}  // namespace

TEST_F(TouchScreenKeyboardBindings, TheConstructorOpensTheKeyboardAndTheRowsFollowIt)
{
    // Alert is passed as 7 rather than 1 to show that the row reduces it to a plain true:
    // keyboardAppearance must come out as 1.
    Holder* keyboard = Construct({{0, 0, 0, 1, 7}}, "Hi", "Name");
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    // A reference, not a copy, so the checks after the keyboard is reopened read the field's
    // current state.
    const TextField& field = KeyboardDelegate::Instance().Field();
    EXPECT_TRUE(field.IsFirstResponder());
    EXPECT_EQ(field.placeholder, "Name");
    EXPECT_EQ(field.autocorrectionType, 1) << "autocorrection off";
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(field.keyboardAppearance, 1) << "any non-zero value is true";
    EXPECT_TRUE(Flag("get_active", keyboard));
    EXPECT_EQ(Text(keyboard), "Hi");

    // The two escaped bytes are the UTF-8 form of one accented letter, so the text has to survive
    // conversion in both directions.
    Row<void(ScriptObject*, ScriptString*)>("set_text")(keyboard, ScriptApi::NewStringUtf8("Yo \xC3\xA9"));
    EXPECT_EQ(Text(keyboard), "Yo \xC3\xA9");
    // An assertion rather than an expectation, because the reopening steps below only make sense
    // once this session has ended.
    ASSERT_TRUE(TheSystemKeyboard().TapDone());
    EXPECT_TRUE(Flag("get_done", keyboard));
    EXPECT_FALSE(Flag("get_wasCanceled", keyboard));
    EXPECT_FALSE(Flag("get_active", keyboard));

    // Opened again after the end: no text, the stored settings.
    SetActive(keyboard, true);
    Turns();
    EXPECT_TRUE(Flag("get_active", keyboard));
    EXPECT_FALSE(Flag("get_done", keyboard));
    EXPECT_EQ(Text(keyboard), "");
    EXPECT_EQ(field.placeholder, "Name");
    EXPECT_TRUE(field.secureTextEntry);
    ASSERT_TRUE(TheSystemKeyboard().TapCancel());
    EXPECT_TRUE(Flag("get_wasCanceled", keyboard));

    SetActive(keyboard, true);
    Turns();
    // Closing from script counts as done, not as cancelled, and the flags are read straight away
    // without another Turns().
    SetActive(keyboard, false);
    EXPECT_TRUE(Flag("get_done", keyboard));
    EXPECT_FALSE(Flag("get_wasCanceled", keyboard));
}

TEST_F(TouchScreenKeyboardBindings, TheHideInputFlagNeedsNoKeyboardObject)
{
    Construct({{0, 1, 0, 0, 0}}, "", "");
    // This row takes only the flag and no holder, so the setting applies to the one shared
    // keyboard and not to a script object.
    Row<void(int32_t)>("set_hideInput")(1);
    EXPECT_TRUE(KeyboardDelegate::Instance().FieldToolbar().IsHidden());
    EXPECT_EQ(KeyboardDelegate::Instance().Field().returnKeyType, 9);
    Row<void(int32_t)>("set_hideInput")(0);
    EXPECT_FALSE(KeyboardDelegate::Instance().FieldToolbar().IsHidden());
}

TEST_F(TouchScreenKeyboardBindings, ADestroyedKeyboardAnswersEmptyAndFalseAndLeavesTheInputOpen)
{
    Holder* keyboard = Construct({{0, 1, 1, 0, 0}}, "Lines", "");
    // A constructor run again replaces the record.
    const Arguments again{{0, 1, 1, 0, 0}};
    // The same holder is passed again while m_Ptr is still set. The placeholder is null this time,
    // where the first call gave an empty string.
    Row<void(ScriptObject*, const Arguments*, ScriptString*, ScriptString*)>(
        "TouchScreenKeyboard_InternalConstructorHelper")(keyboard, &again, ScriptApi::NewStringUtf8("Lines"), nullptr);
    Turns();
    // Destroy clears the holder's pointer but does not close the keyboard, which is why the input
    // is still active afterwards.
    Row<void(ScriptObject*)>("Destroy")(keyboard);
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_TRUE(KeyboardIsActive()) << "the platform keyboard stays open";

    EXPECT_EQ(Text(keyboard), "");
    EXPECT_FALSE(Flag("get_active", keyboard));
    EXPECT_FALSE(Flag("get_done", keyboard));
    EXPECT_FALSE(Flag("get_wasCanceled", keyboard));
    // With m_Ptr cleared, neither setter reaches the open keyboard: the text stays "Lines" and the
    // input stays active. The text is read from View() rather than Field() because the keyboard
    // was opened as multi-line.
    Row<void(ScriptObject*, ScriptString*)>("set_text")(keyboard, ScriptApi::NewStringUtf8("lost"));
    SetActive(keyboard, false);
    EXPECT_EQ(KeyboardDelegate::Instance().View().Text(), "Lines");
    EXPECT_TRUE(KeyboardIsActive());
    // Destroying twice, or with a null holder, must do nothing, and reading text through a null
    // holder gives an empty string.
    Row<void(ScriptObject*)>("Destroy")(keyboard);
    Row<void(ScriptObject*)>("Destroy")(nullptr);
    EXPECT_EQ(Text(nullptr), "");
}
