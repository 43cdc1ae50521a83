// orvane-test: engine-api
// The script GUI event: key descriptions, equality, modifier flags and the
// current event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Event;
using OrvaneEngine::Vector2;

// The part of the logged error that the tests count, both to prove that it appears once and that
// known keys never cause it.
constexpr const char* kUnknownKey = "No key is named";

class GuiEvent : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
    // The current event is static and would otherwise carry over into the next test.
    void TearDown() override { Event::s_Current = nullptr; }

    // A null description is passed on as a null string, so that case can stand in the same table
    // as the others.
    static Event* Parse(const char* description)
    {
        return Event::FromKeyDescription(description != nullptr ? ScriptString::NewUtf8(description) : nullptr);
    }
    // Init runs before the setters so that they work on an initialised event.
    static Event* MouseDown(Vector2 position)
    {
        Event* event = NewScriptObject<Event>();
        event->Init();
        event->set_type(GUIInputEvent::kMouseDown);
        event->set_mousePosition(position);
        return event;
    }
};

// A character of 0 means that the event types nothing; a key code of 0 means no key.
struct KeyCase {
    const char* description;
    int32_t modifiers;
    int32_t keyCode;
    char16_t character;
};

TEST_F(GuiEvent, KeyDescriptionsGiveKeyDownEventsWithTheirModifiersKeyAndCharacter)
{
    // The flags add up: # is 1, ^ is 2, & is 4, % is 8 and a function key adds 64. So ^&home gives
    // 2 + 4 + 64 = 70, and all four prefixes on space give 1 + 4 + 2 + 8 = 15.
    const KeyCase cases[] = {
        {"a", 0, 97, u'a'},           // one character types itself
        {"A", 0, 97, u'a'},           // lower-cased
        {"#a", 1, 97, 0},             // a modifier keeps no character
        {"^&home", 70, 278, 0},       // control, flag 4 and the function key
        {"%return", 8, 13, u'\n'},    // return drops the function key
        {"#&^%space", 15, 32, u' '},  // all four prefixes
        {"[3]", 0, 259, u'3'},        // keypad keys change no modifier
        {"Page Down", 64, 281, 0},    // two names for one key
        {"pgdown", 64, 281, 0},
        {"f15", 64, 296, 0},
        {"esc", 0, 27, 0},
        {"LeftShift", 0, 304, 0},     // a key code name, case ignored
        {"", 0, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.description != nullptr ? c.description : "null");
        ConsoleCapture capture;
        Event* event = Parse(c.description);
        EXPECT_EQ(event->get_rawType(), GUIInputEvent::kKeyDown);
        EXPECT_EQ(event->get_modifiers(), c.modifiers);
        EXPECT_EQ(event->get_keyCode(), c.keyCode);
        EXPECT_EQ(event->get_character(), c.character);
        // This also holds for the empty and the null description: they give an event without a key
        // and are not reported as unknown.
        EXPECT_EQ(ConsoleCapture::Count(kUnknownKey), 0u);
    }
}

TEST_F(GuiEvent, AnUnknownKeyLogsOneErrorAndKeepsTheModifiers)
{
    // In "$a" the first character is no prefix, so the whole text is taken as a key name. In "#" a
    // modifier is left with no key, which is an error, unlike the empty description.
    for (auto [description, modifiers] : {std::pair{"$a", 0}, std::pair{"#", 1}, std::pair{"^nokey", 2}}) {
        SCOPED_TRACE(description);
        ConsoleCapture capture;
        Event* event = Parse(description);
        EXPECT_EQ(ConsoleCapture::Count(kUnknownKey), 1u) << ConsoleCapture::Text();
        EXPECT_EQ(event->get_rawType(), GUIInputEvent::kKeyDown);
        EXPECT_EQ(event->get_modifiers(), modifiers);
        EXPECT_EQ(event->get_keyCode(), 0);
        EXPECT_EQ(event->get_character(), 0);
    }
}

TEST_F(GuiEvent, MouseEventsCompareByPositionKeyEventsByKeyOthersNever)
{
    Event* at = MouseDown(Vector2(10, 10));
    // Near 10 this is one float step above 10, so the positions differ exactly but are equal
    // within the vector's tolerance. The difference of 0.01 further down is not.
    Event* nearly = MouseDown(Vector2(10, 10.000001f));
    EXPECT_TRUE(at->Equals(nearly));
    EXPECT_EQ(at->GetHashCode(), MouseDown(Vector2(10, 10))->GetHashCode());
    EXPECT_FALSE(at->Equals(MouseDown(Vector2(10, 10.01f))));
    // The position is unchanged, so this shows that modifiers are compared as well.
    nearly->set_shiftHeld(true);
    EXPECT_FALSE(at->Equals(nearly));
    EXPECT_FALSE(at->Equals(nullptr));
    EXPECT_FALSE(at->Equals(ScriptString::NewUtf8("event")));

    EXPECT_TRUE(Parse("^home")->Equals(Parse("^home")));
    EXPECT_FALSE(Parse("^home")->Equals(Parse("^end")));
    // Multiplication binds before the bitwise or: 97 * 37 is 3589, which is odd, so the shift flag
    // 1 leaves it at 3589.
    EXPECT_EQ(Parse("#a")->GetHashCode(), 97 * 37 | 1);

    Event* repaint = MouseDown(Vector2(0, 0));
    repaint->set_type(GUIInputEvent::kRepaint);
    Event* other = MouseDown(Vector2(0, 0));
    other->set_type(GUIInputEvent::kRepaint);
    EXPECT_FALSE(repaint->Equals(other));
    // Two repaint events with the same content are unequal, but an event always equals itself.
    EXPECT_TRUE(repaint->Equals(repaint));
}

TEST_F(GuiEvent, EachModifierSetterChangesOnlyItsFlag)
{
    Event* event = Parse("#a");
    // The event starts with shift, flag 1, so adding 16 gives 17. Clearing shift and setting
    // command, flag 8, then gives 16 + 8 = 24.
    event->set_modifierFlag16(true);
    EXPECT_TRUE(event->get_modifierFlag16());
    EXPECT_TRUE(event->get_shiftHeld());
    EXPECT_EQ(event->get_modifiers(), 17);
    event->set_shiftHeld(false);
    event->set_commandHeld(true);
    EXPECT_EQ(event->get_modifiers(), 24);
    EXPECT_FALSE(event->get_isFunctionKey());
    EXPECT_TRUE(Parse("up")->get_isFunctionKey());
    EXPECT_TRUE(event->get_isKeyEvent());
    EXPECT_FALSE(event->get_isMouseEvent());
}

TEST_F(GuiEvent, SettingNullMakesTheMasterEventCurrentAgain)
{
    // Without a master event there is nothing to fall back to, so setting null raises and the
    // current event stays null.
    EXPECT_NE(RaisedBy([] { Event::set_current(nullptr); }), "");
    EXPECT_EQ(Event::get_current(), nullptr);

    // The GUI state must exist first, because making an event current also writes its record into
    // that state.
    CreateGUIState();
    Event::Internal_MakeMasterEventCurrent();
    Event* master = Event::get_current();
    ASSERT_NE(master, nullptr);
    // The current event is held twice, as a script object and as the engine's record pointer, and
    // both must change together at every switch.
    EXPECT_EQ(GetGUIState().currentEvent, master->m_Ptr);

    Event* own = Parse("a");
    Event::set_current(own);
    EXPECT_EQ(Event::get_current(), own);
    EXPECT_EQ(GetGUIState().currentEvent, own->m_Ptr);
    Event::set_current(nullptr);
    EXPECT_EQ(Event::get_current(), master);
    EXPECT_EQ(GetGUIState().currentEvent, master->m_Ptr);
    // A second call brings back the same master and does not create another.
    Event::Internal_MakeMasterEventCurrent();
    EXPECT_EQ(Event::get_current(), master);
    DestroyGUIState();
}

TEST_F(GuiEvent, ACopyHasItsOwnRecordAndANullSourceRaises)
{
    Event* source = Parse("^home");
    Event* copy = Event::New(source);
    EXPECT_NE(copy->m_Ptr, source->m_Ptr);
    EXPECT_TRUE(copy->Equals(source));
    // Changing the source after the copy shows that the records are separate: the copy keeps key
    // code 278.
    source->set_keyCode(0);
    EXPECT_EQ(copy->get_keyCode(), 278);
    const std::string raised = RaisedBy([] { Event::New(nullptr); });
    EXPECT_EQ(raised.substr(0, raised.find(':')), "System.ArgumentException");
}

TEST_F(GuiEvent, TheTextFormNamesTheTypeAndTheKey)
{
    EXPECT_EQ(ScriptString::ToUtf8(Parse("a")->ToString()), "Event:KeyDown   Character:97   Modifiers:0   KeyCode:97");
    // The modifiers are 2 for control plus 64 for the function key. The character part is left out
    // because this event has none.
    EXPECT_EQ(ScriptString::ToUtf8(Parse("^home")->ToString()), "Event:KeyDown   Modifiers:66   KeyCode:278");
    Event* repaint = Parse("a");
    // The event keeps its key data, but the text of a repaint event is the type name alone.
    repaint->set_type(GUIInputEvent::kRepaint);
    EXPECT_EQ(ScriptString::ToUtf8(repaint->ToString()), "Repaint");
}

}  // namespace
