// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A named namespace: the program's jumbo unit holds other binding tests
// with helpers of the same names.
namespace event_bindings_tests {

using Holder = OrvaneEngine::Event;
// RaisedBy gives the exception's type and message joined by a colon, and an empty string when
// nothing was raised.
constexpr const char* kGetRef = "System.NullReferenceException:GetRef";

// Resolves a member of the script Event class to its native function. The cast is unchecked, so
// Signature must match the binding exactly, including int32_t where scripts see a bool. An unknown
// name is reported as a failure, but the null pointer is still returned.
template <class Signature>
Signature* Row(const char* member)
{
    const std::string name = std::string("OrvaneEngine.Event::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// Reaches the native record behind a holder, so that a test can write or read a field without
// passing through the binding under test. The holder must have a record, and the reference dies
// with the next Cleanup or Init of that holder.
GUIInputEvent& RecordOf(Holder* holder) { return *static_cast<GUIInputEvent*>(holder->m_Ptr); }

// Gives each test a GUI state and one holder that already owns a record. The tests call the
// bindings by name through Row, as scripts would, and compare the outcome with the native record,
// the event queue or the GUI state.
class EventBindings : public ::testing::Test {
protected:
    // The bindings come first, since NewHolder needs them to create a script object and to resolve
    // Init.
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
        event = NewHolder();
    }
    void TearDown() override
    {
        // Works also after a test that has cleaned the event itself, because Cleanup does nothing
        // on a holder without a record.
        Cleanup(event);
        // The queue is reached through a global accessor and is not rebuilt per test, so leftover
        // events would show up in the next test's counts.
        GetGUIInputEventQueue().Clear();
        DestroyGUIState();
    }

    // A new script object starts with a null m_Ptr; only Init gives it a record. Tests that need a
    // holder without one use NewScriptObject directly.
    static Holder* NewHolder()
    {
        auto* holder = NewScriptObject<Holder>();
        Row<void(ScriptObject*)>("Init")(holder);
        return holder;
    }
    static void Cleanup(ScriptObject* holder) { Row<void(ScriptObject*)>("Cleanup")(holder); }
    // Reads the stored type as it is, whereas get_type and GetTypeForControl pass it through the
    // GUI state's filter.
    static int32_t RawType(ScriptObject* holder) { return Row<int32_t(ScriptObject*)>("get_rawType")(holder); }
    static std::string CommandName(ScriptObject* holder)
    {
        return ScriptStringToUtf8(Row<ScriptString*(ScriptObject*)>("get_commandName")(holder));
    }
    static bool PopEvent(ScriptObject* holder) { return Row<int32_t(ScriptObject*)>("PopEvent")(holder) != 0; }

    Holder* event = nullptr;
};

TEST_F(EventBindings, ANewEventIsIgnoreWithoutCommandNameAndUseMarksItUsed)
{
    EXPECT_EQ(RawType(event), GUIInputEvent::kIgnore);
    EXPECT_EQ(CommandName(event), "");
    Row<void(ScriptObject*)>("Use")(event);
    EXPECT_EQ(RecordOf(event).type, GUIInputEvent::kUsed);
    // The literal pins the number that scripts see for the used type.
    EXPECT_EQ(RawType(event), 12);
}

TEST_F(EventBindings, FieldsAreStoredAsGivenWithKeyCodeAndCharacterInSixteenBits)
{
    const Vector2f position(3.5f, -2.0f);
    const Vector2f delta(0.25f, 8.0f);
    Row<void(ScriptObject*, const Vector2f*)>("INTERNAL_CALL_Internal_SetMousePosition")(event, &position);
    Row<void(ScriptObject*, const Vector2f*)>("INTERNAL_CALL_Internal_SetMouseDelta")(event, &delta);
    Row<void(ScriptObject*, int32_t)>("set_type")(event, GUIInputEvent::kMouseDrag);
    Row<void(ScriptObject*, int32_t)>("set_button")(event, 1);
    // A sum of several bits, 64 + 4 + 2, which must come back whole.
    Row<void(ScriptObject*, int32_t)>("set_modifiers")(event, 70);
    Row<void(ScriptObject*, float)>("set_pressure")(event, 0.75f);
    Row<void(ScriptObject*, int32_t)>("set_clickCount")(event, 2);
    Row<void(ScriptObject*, uint16_t)>("set_character")(event, 0xE9);
    // Only the low sixteen bits are kept: 65536 + 278 = 65814 is stored as 278, which the last
    // check reads back.
    Row<void(ScriptObject*, int32_t)>("set_keyCode")(event, 0x10000 + 278);

    Vector2f read;
    Row<void(ScriptObject*, Vector2f*)>("Internal_GetMousePosition")(event, &read);
    EXPECT_EQ(read, position);
    // The same variable is read into again. The two vectors differ, so a call that wrote nothing
    // would fail the next check.
    Row<void(ScriptObject*, Vector2f*)>("Internal_GetMouseDelta")(event, &read);
    EXPECT_EQ(read, delta);
    EXPECT_EQ(RawType(event), GUIInputEvent::kMouseDrag);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_button")(event), 1);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_modifiers")(event), 70);
    EXPECT_EQ(Row<float(ScriptObject*)>("get_pressure")(event), 0.75f);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_clickCount")(event), 2);
    EXPECT_EQ(Row<uint16_t(ScriptObject*)>("get_character")(event), 0xE9);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_keyCode")(event), 278);
}

TEST_F(EventBindings, SettingTheCommandNameKeepsTheEarlierOne)
{
    // Written straight into the record, because the script setter leaves the name alone and could
    // not supply a starting value.
    RecordOf(event).SetCommandName("Copy");
    Row<void(ScriptObject*, ScriptString*)>("set_commandName")(event, ScriptApi::NewStringUtf8("Paste"));
    EXPECT_EQ(CommandName(event), "Copy");
}

TEST_F(EventBindings, PopEventTakesTheQueueFrontAndLeavesTheEventWhenEmpty)
{
    // A marker value: a pop from the empty queue must leave both it and the type untouched.
    RecordOf(event).keyCode = 97;
    EXPECT_FALSE(PopEvent(event));
    EXPECT_EQ(RawType(event), GUIInputEvent::kIgnore);
    EXPECT_EQ(RecordOf(event).keyCode, 97);

    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    GUIInputEvent first;
    first.type = GUIInputEvent::kKeyDown;
    first.SetCommandName("first");
    GUIInputEvent second;
    second.type = GUIInputEvent::kMouseUp;
    queue.QueueEvent(first);
    queue.QueueEvent(second);
    // Read through the binding before and after each pop, so the count must go 2, 1, 0.
    auto count = Row<int32_t()>("GetEventCount");
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(PopEvent(event));
    EXPECT_EQ(RawType(event), GUIInputEvent::kKeyDown);
    EXPECT_EQ(CommandName(event), "first");
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(PopEvent(event));
    EXPECT_EQ(RawType(event), GUIInputEvent::kMouseUp);
    // The second event was queued without a name, so the pop must also clear the name left by the
    // first one.
    EXPECT_EQ(CommandName(event), "");
    EXPECT_EQ(count(), 0);
}

TEST_F(EventBindings, AnEventWithoutRecordRaisesGetRef)
{
    Holder* empty = NewScriptObject<Holder>();
    // A null holder and a holder whose m_Ptr is null must be indistinguishable to scripts: both
    // raise the same exception.
    for (ScriptObject* holder : {static_cast<ScriptObject*>(empty), static_cast<ScriptObject*>(nullptr)}) {
        SCOPED_TRACE(holder == nullptr ? "null holder" : "holder without record");
        EXPECT_EQ(RaisedBy([&] { RawType(holder); }), kGetRef);
        EXPECT_EQ(RaisedBy([&] { Row<int32_t(ScriptObject*)>("get_type")(holder); }), kGetRef);
        EXPECT_EQ(RaisedBy([&] { Row<void(ScriptObject*)>("Use")(holder); }), kGetRef);
        EXPECT_EQ(RaisedBy([&] { Row<void(ScriptObject*, int32_t)>("set_keyCode")(holder, 1); }), kGetRef);
        EXPECT_EQ(RaisedBy([&] { CommandName(holder); }), kGetRef);
        EXPECT_EQ(RaisedBy([&] { PopEvent(holder); }), kGetRef);
        // Cleanup is the exception to the rule. It accepts both cases silently, so it can run on
        // an object whose Init never succeeded.
        EXPECT_EQ(RaisedBy([&] { Cleanup(holder); }), "");
    }
}

TEST_F(EventBindings, InitCopyDuplicatesTheRecordAndFreesItsOwnWhenTheOtherHasNone)
{
    RecordOf(event).type = GUIInputEvent::kKeyUp;
    RecordOf(event).SetCommandName("Cut");
    Holder* copy = NewScriptObject<Holder>();
    Row<void(ScriptObject*, ScriptObject*)>("InitCopy")(copy, event);
    Cleanup(event);  // the copy's name is its own
    EXPECT_EQ(RawType(copy), GUIInputEvent::kKeyUp);
    EXPECT_EQ(CommandName(copy), "Cut");
    Cleanup(copy);

    // The record made for the copy is freed again (a leak shows under ASan).
    Holder* empty = NewScriptObject<Holder>();
    // The source is missing in two ways, as a null object and as a holder without a record, and
    // both must fail alike.
    for (ScriptObject* other : {static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(empty)}) {
        Holder* target = NewScriptObject<Holder>();
        EXPECT_EQ(RaisedBy([&] { Row<void(ScriptObject*, ScriptObject*)>("InitCopy")(target, other); }), kGetRef);
        // The target must not keep a pointer to the freed record, or a later Cleanup would free it
        // twice.
        EXPECT_EQ(target->m_Ptr, nullptr);
    }
}

TEST_F(EventBindings, AnAdoptedRecordIsFreedByCleanupAndASecondInitLeaksNothing)
{
    // InitPtr hands the ownership to the holder, so the test does not free this record itself. It
    // is allocated as the holder's Cleanup expects to free it.
    auto* record = ORVANE_NEW(GUIInputEvent, MemoryLabel::Default)();
    record->type = GUIInputEvent::kRepaint;
    record->SetCommandName("adopted");
    Holder* adopting = NewScriptObject<Holder>();
    Row<void(ScriptObject*, void*)>("InitPtr")(adopting, record);
    EXPECT_EQ(RawType(adopting), GUIInputEvent::kRepaint);
    Row<void(ScriptObject*)>("Init")(adopting);  // replaces, and frees, the adopted record
    EXPECT_EQ(RawType(adopting), GUIInputEvent::kIgnore);
    Cleanup(adopting);
    // Cleanup nulls the pointer as well as freeing the record, which is what makes the second call
    // harmless.
    EXPECT_EQ(adopting->m_Ptr, nullptr);
    Cleanup(adopting);  // nothing left to free
}

TEST_F(EventBindings, TheTypeIsFilteredByTheGUIState)
{
    GUIState& state = GetGUIState();
    auto type = Row<int32_t(ScriptObject*)>("get_type");
    auto typeFor = Row<int32_t(ScriptObject*, int32_t)>("GetTypeForControl");
    // The mouse lies outside every clip outside a GUI pass.
    RecordOf(event).type = GUIInputEvent::kMouseDown;
    // The filter changes only the answer; the stored type is still the mouse press.
    EXPECT_EQ(type(event), GUIInputEvent::kIgnore);
    EXPECT_EQ(RawType(event), GUIInputEvent::kMouseDown);
    RecordOf(event).type = GUIInputEvent::kMouseDrag;
    // While control 5 is hot, the drag is meant for it alone, so asking on behalf of control 6
    // gives the ignore type.
    state.controlState->hotControl = 5;
    EXPECT_EQ(typeFor(event, 5), GUIInputEvent::kMouseDrag);
    EXPECT_EQ(typeFor(event, 6), GUIInputEvent::kIgnore);
    // Reset so that the checks below depend on the enabled flag only.
    state.controlState->hotControl = 0;
    // A disabled GUI still has to be painted, so repaint passes the filter while a key press is
    // ignored.
    state.enabled = 0;
    RecordOf(event).type = GUIInputEvent::kRepaint;
    EXPECT_EQ(type(event), GUIInputEvent::kRepaint);
    RecordOf(event).type = GUIInputEvent::kKeyDown;
    EXPECT_EQ(typeFor(event, 6), GUIInputEvent::kIgnore);
}

TEST_F(EventBindings, SetNativeEventMakesTheRecordTheCurrentEvent)
{
    GUIState& state = GetGUIState();
    // Kept to be put back at the end. TearDown frees the holder's record before it destroys the
    // GUI state, which would otherwise be left pointing at freed memory.
    GUIInputEvent* own = state.currentEvent;
    auto setNative = Row<void(void*)>("Internal_SetNativeEvent");
    setNative(event->m_Ptr);
    EXPECT_EQ(state.currentEvent, event->m_Ptr);
    setNative(nullptr);  // refused: GUI code always finds an event
    EXPECT_EQ(state.currentEvent, event->m_Ptr);
    setNative(own);
    EXPECT_EQ(state.currentEvent, own);
}

}  // namespace event_bindings_tests
