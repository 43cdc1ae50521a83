/*
 * Gives scripts a GUI input event whose data lives in a native record, with accessors that forward
 * to engine entries named by signature strings. Init, InitCopy or InitPtr attaches the record and
 * Cleanup, called by the finalizer, releases it, so one of the three has to run before an accessor
 * is used. s_Current and s_MasterEvent are shared by the whole process, and choosing the current
 * event also hands its record to the engine. Built on the accessors are the modifier flags, the
 * key description parser, equality, hashing and the text form.
 */
#include "Scripts/EngineApi/GUI/Event.h"

#include <cwctype>
#include <optional>
#include <string>
#include <string_view>

#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/KeyDescriptionTable.h"
#include "Scripts/EngineApi/KeyCode.h"

namespace OrvaneEngine {

namespace {

// These type numbers are also indexes into kTypeNames, so both have to change together; 13 and 14,
// for instance, are ValidateCommand and ExecuteCommand.
constexpr int32_t kMouseDown = 0;
constexpr int32_t kMouseDrag = 3;
constexpr int32_t kKeyDown = 4;
constexpr int32_t kKeyUp = 5;
constexpr int32_t kFirstCommandType = 13;
constexpr int32_t kLastCommandType = 14;

// Each flag is a single bit, so flags combine by OR and clear independently: shift with control is
// 1 | 2 = 3.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kFlag4 = 4;
constexpr int32_t kCommand = 8;
constexpr int32_t kFlag16 = 16;
constexpr int32_t kFlag32 = 32;
constexpr int32_t kFunctionKey = 64;

constexpr const char* kNullSourceMessage = "The event to copy is null";
constexpr const char* kNoMasterEventMessage = "There is no master event to make current";

// Indexed by the event type number, so the order is significant and a new name may go only at the
// end.
constexpr const char* kTypeNames[] = {"MouseDown",   "MouseUp",      "MouseMove", "MouseDrag", "KeyDown", "KeyUp",
                                      "ScrollWheel", "Repaint",      "Layout",    "DragUpdated", "DragPerform",
                                      "Ignore",      "Used",         "ValidateCommand", "ExecuteCommand",
                                      "DragExited"};

// A number outside the table becomes its decimal text instead of an out-of-range read: 12 gives
// "Used", 16 gives "16" and -1 gives "-1".
std::string TypeName(int32_t type)
{
    if (type >= 0 && type < int32_t(std::size(kTypeNames)))
        return kTypeNames[type];
    return std::to_string(type);
}

bool IsKeyType(int32_t type) { return type == kKeyDown || type == kKeyUp; }
// Relies on the mouse types being the unbroken range 0 to 3; the scroll wheel, 6, does not count
// as a mouse type here.
bool IsMouseType(int32_t type) { return type >= kMouseDown && type <= kMouseDrag; }

// Being noreturn, it lets callers go on to use a pointer right after their null check without an
// else branch.
[[noreturn]] void Raise(const char* name, const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", name, message);
}

// The modifier prefix: each of "&", "^", "%" and "#" adds its flag; the
// first other character ends it. Gives the length of the prefix.
size_t ScanModifierPrefix(std::u16string_view text, int32_t& modifiers)
{
    // Flags are ORed into the caller's value, so the caller starts it at 0. For "^#a" the loop
    // sets 2, then 1, and stops at 'a', giving modifiers 3 and length 2. A repeated prefix
    // character adds to the length but changes no flag.
    size_t length = 0;
    for (; length < text.size(); ++length) {
        switch (text[length]) {
            case u'&': modifiers |= kFlag4; break;
            case u'^': modifiers |= kControl; break;
            case u'%': modifiers |= kCommand; break;
            case u'#': modifiers |= kShift; break;
            default: return length;
        }
    }
    // Reached when the text is empty or consists of prefix characters alone, which leaves nothing
    // after the prefix.
    return length;
}

char16_t LowerCase(char16_t unit) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit))); }

// Works one UTF-16 unit at a time, so the length does not change and a surrogate pair is not
// mapped as one character.
std::u16string LowerCased(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& unit : lower)
        unit = LowerCase(unit);
    return lower;
}

// The text as bytes when it is plain ASCII (every key name is); empty otherwise.
std::string AsciiOf(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t unit : text) {
        // One unit outside 1 to 0x7F discards the whole result, not just that unit, so a partly
        // converted name can't match a key by accident.
        if (unit == 0 || unit > 0x7F)
            return {};
        bytes.push_back(static_cast<char>(unit));
    }
    return bytes;
}

// Call this after the prefix modifiers have been stored, since it reads them back and adjusts only
// the function key flag. With control held (2), an entry that adds the flag gives 2 | 64 = 66; an
// entry with neither setting leaves the modifiers alone. The character is written only if the
// entry has one.
void ApplyEntry(Event& event, const KeyDescriptionEntry& entry)
{
    if (entry.hasCharacter)
        event.set_character(static_cast<char16_t>(entry.character));
    event.set_keyCode(entry.keyCode);
    if (entry.modifiers == KeyDescriptionEntry::Modifiers::kAddFunctionKey)
        event.set_modifiers(event.get_modifiers() | kFunctionKey);
    else if (entry.modifiers == KeyDescriptionEntry::Modifiers::kRemoveFunctionKey)
        event.set_modifiers(event.get_modifiers() & ~kFunctionKey);
}

// Takes the UTF-16 text rather than the ASCII name, because the latter is empty for a name with
// other characters and the message would then show nothing.
void LogUnknownKey(std::u16string_view rest)
{
    const std::string name = ScriptString::ToUtf8(ScriptString::NewUtf16(rest.data(), int32_t(rest.size())));
    const std::string message = "No key is named '" + name + "' in the key description";
    Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()));
}

// Creates the object and gives it a default record through Init; the master event and parsed key
// descriptions both start from here.
Event* NewDefaultEvent()
{
    Event* event = NewScriptObject<Event>();
    event->Init();
    return event;
}

}  // namespace

// The handle is the first field, right after the object header.
static_assert(sizeof(ScriptObject) == kSpecialScriptNativeOffset && alignof(void*) <= sizeof(ScriptObject));

// Null until set_current or Internal_MakeMasterEventCurrent assigns it; both also pass the record
// to the engine, so a direct write to this field would leave the two sides disagreeing.
Event* Event::s_Current = nullptr;
Event* Event::s_MasterEvent = nullptr;

// ---- lifetime ----

Event::Event() : m_Ptr(nullptr) { Init(); }

// The null check comes before the allocation, so a rejected call leaves no half-built event behind
// for the finalizer.
Event* Event::New(Event* other)
{
    if (other == nullptr)
        Raise("ArgumentException", kNullSourceMessage);
    Event* event = NewScriptObject<Event>();
    event->InitCopy(other);
    return event;
}

// The record belongs to the new event from here on. Adopting one record twice would give it two
// owners, each releasing it in its finalizer.
Event* Event::Adopt(void* record)
{
    Event* event = NewScriptObject<Event>();
    event->InitPtr(record);
    return event;
}

void Event::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try {
        Cleanup();
    } catch (const ScriptException&) {
    }
}

void Event::Init()
{
    static ScriptCallable<void(Event*)> call("OrvaneEngine.Event::Init()");
    call(this);
}

void Event::InitCopy(Event* other)
{
    static ScriptCallable<void(Event*, Event*)> call("OrvaneEngine.Event::InitCopy(OrvaneEngine.Event)");
    call(this, other);
}

void Event::InitPtr(void* record)
{
    static ScriptCallable<void(Event*, void*)> call("OrvaneEngine.Event::InitPtr(System.IntPtr)");
    call(this, record);
}

// Releases the native record through the engine; Finalize is the caller here and absorbs a script
// exception raised by it.
void Event::Cleanup()
{
    static ScriptCallable<void(Event*)> call("OrvaneEngine.Event::Cleanup()");
    call(this);
}

// ---- type ----

int32_t Event::get_type()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_type()");
    return call(this);
}

int32_t Event::get_rawType()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_rawType()");
    return call(this);
}

void Event::set_type(int32_t type)
{
    static ScriptCallable<void(Event*, int32_t)> call("OrvaneEngine.Event::set_type(OrvaneEngine.EventType)");
    call(this, type);
}

int32_t Event::GetTypeForControl(int32_t controlId)
{
    static ScriptCallable<int32_t(Event*, int32_t)> call("OrvaneEngine.Event::GetTypeForControl(System.Int32)");
    return call(this, controlId);
}

void Event::Use()
{
    static ScriptCallable<void(Event*)> call("OrvaneEngine.Event::Use()");
    call(this);
}

// ---- fields ----

void Event::Internal_GetMousePosition(Vector2* value)
{
    static ScriptCallable<void(Event*, Vector2*)> call(
        "OrvaneEngine.Event::Internal_GetMousePosition(OrvaneEngine.Vector2&)");
    call(this, value);
}

// Unlike the getter, this entry is static on the script side and takes the event as an explicit
// first argument, with the vector by reference.
void Event::INTERNAL_CALL_Internal_SetMousePosition(Event* self, Vector2* value)
{
    static ScriptCallable<void(Event*, Vector2*)> call(
        "OrvaneEngine.Event::INTERNAL_CALL_Internal_SetMousePosition(OrvaneEngine.Event,OrvaneEngine.Vector2&)");
    call(self, value);
}

void Event::Internal_GetMouseDelta(Vector2* value)
{
    static ScriptCallable<void(Event*, Vector2*)> call(
        "OrvaneEngine.Event::Internal_GetMouseDelta(OrvaneEngine.Vector2&)");
    call(this, value);
}

void Event::INTERNAL_CALL_Internal_SetMouseDelta(Event* self, Vector2* value)
{
    static ScriptCallable<void(Event*, Vector2*)> call(
        "OrvaneEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta(OrvaneEngine.Event,OrvaneEngine.Vector2&)");
    call(self, value);
}

Vector2 Event::get_mousePosition()
{
    Vector2 value;
    // The engine writes the position through the pointer, so the local has to exist before the
    // call and is returned by value afterwards.
    Internal_GetMousePosition(&value);
    return value;
}

void Event::set_mousePosition(Vector2 value) { INTERNAL_CALL_Internal_SetMousePosition(this, &value); }

Vector2 Event::get_mouseDelta()
{
    Vector2 value;
    Internal_GetMouseDelta(&value);
    return value;
}

void Event::set_mouseDelta(Vector2 value) { INTERNAL_CALL_Internal_SetMouseDelta(this, &value); }

int32_t Event::get_button()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_button()");
    return call(this);
}

void Event::set_button(int32_t value)
{
    static ScriptCallable<void(Event*, int32_t)> call("OrvaneEngine.Event::set_button(System.Int32)");
    call(this, value);
}

int32_t Event::get_modifiers()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_modifiers()");
    return call(this);
}

void Event::set_modifiers(int32_t value)
{
    static ScriptCallable<void(Event*, int32_t)> call(
        "OrvaneEngine.Event::set_modifiers(OrvaneEngine.EventModifiers)");
    call(this, value);
}

float Event::get_pressure()
{
    static ScriptCallable<float(Event*)> call("OrvaneEngine.Event::get_pressure()");
    return call(this);
}

void Event::set_pressure(float value)
{
    static ScriptCallable<void(Event*, float)> call("OrvaneEngine.Event::set_pressure(System.Single)");
    call(this, value);
}

int32_t Event::get_clickCount()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_clickCount()");
    return call(this);
}

void Event::set_clickCount(int32_t value)
{
    static ScriptCallable<void(Event*, int32_t)> call("OrvaneEngine.Event::set_clickCount(System.Int32)");
    call(this, value);
}

char16_t Event::get_character()
{
    // The character crosses the boundary as a uint16_t, the same width as char16_t, so the casts
    // on both sides lose nothing.
    static ScriptCallable<uint16_t(Event*)> call("OrvaneEngine.Event::get_character()");
    return static_cast<char16_t>(call(this));
}

void Event::set_character(char16_t value)
{
    static ScriptCallable<void(Event*, uint16_t)> call("OrvaneEngine.Event::set_character(System.Char)");
    call(this, static_cast<uint16_t>(value));
}

ScriptString* Event::get_commandName()
{
    static ScriptCallable<ScriptString*(Event*)> call("OrvaneEngine.Event::get_commandName()");
    return call(this);
}

void Event::set_commandName(ScriptString* value)
{
    static ScriptCallable<void(Event*, ScriptString*)> call("OrvaneEngine.Event::set_commandName(System.String)");
    call(this, value);
}

int32_t Event::get_keyCode()
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::get_keyCode()");
    return call(this);
}

void Event::set_keyCode(int32_t value)
{
    static ScriptCallable<void(Event*, int32_t)> call("OrvaneEngine.Event::set_keyCode(OrvaneEngine.KeyCode)");
    call(this, value);
}

// ---- modifier flags ----

bool Event::HasModifier(int32_t flag) { return (get_modifiers() & flag) != 0; }

// Reads the modifiers, changes the given bits and writes the whole value back, so the other flags
// survive. Clearing control in 3 gives 3 & ~2 = 1, leaving shift set.
void Event::SetModifier(int32_t flag, bool value)
{
    const int32_t modifiers = get_modifiers();
    set_modifiers(value ? modifiers | flag : modifiers & ~flag);
}

bool Event::get_shiftHeld() { return HasModifier(kShift); }
void Event::set_shiftHeld(bool value) { SetModifier(kShift, value); }
bool Event::get_controlHeld() { return HasModifier(kControl); }
void Event::set_controlHeld(bool value) { SetModifier(kControl, value); }
bool Event::get_modifierFlag4() { return HasModifier(kFlag4); }
void Event::set_modifierFlag4(bool value) { SetModifier(kFlag4, value); }
bool Event::get_commandHeld() { return HasModifier(kCommand); }
void Event::set_commandHeld(bool value) { SetModifier(kCommand, value); }
bool Event::get_modifierFlag16() { return HasModifier(kFlag16); }
void Event::set_modifierFlag16(bool value) { SetModifier(kFlag16, value); }
bool Event::get_modifierFlag32() { return HasModifier(kFlag32); }
void Event::set_modifierFlag32(bool value) { SetModifier(kFlag32, value); }
bool Event::get_isFunctionKey() { return HasModifier(kFunctionKey); }

// Both tests use get_type, not get_rawType, so they answer for the type as the GUI state filters
// it.
bool Event::get_isKeyEvent() { return IsKeyType(get_type()); }
bool Event::get_isMouseEvent() { return IsMouseType(get_type()); }

// ---- current event and queue ----

Event* Event::get_current() { return s_Current; }

void Event::set_current(Event* value)
{
    // The assignment happens before the check, so when there is no master event either, s_Current
    // is already null as the exception is raised.
    s_Current = value != nullptr ? value : s_MasterEvent;
    if (s_Current == nullptr)
        Raise("NullReferenceException", kNoMasterEventMessage);
    // The engine is given the raw record, not the script object, and only once s_Current is known
    // to be non-null.
    Internal_SetNativeEvent(s_Current->m_Ptr);
}

void Event::Internal_MakeMasterEventCurrent()
{
    // Created on the first call and reused later, so repeated dispatches share one object.
    // set_current does not create it, which is why null can fail there before the first dispatch.
    if (s_MasterEvent == nullptr)
        s_MasterEvent = NewDefaultEvent();
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}

void Event::Internal_SetNativeEvent(void* record)
{
    static ScriptCallable<void(void*)> call("OrvaneEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    call(record);
}

// The caller supplies an existing event to receive the data; the engine's integer result is
// reduced to a bool.
bool Event::PopEvent(Event* outEvent)
{
    static ScriptCallable<int32_t(Event*)> call("OrvaneEngine.Event::PopEvent(OrvaneEngine.Event)");
    return call(outEvent) != 0;
}

int32_t Event::GetEventCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Event::GetEventCount()");
    return call();
}

// ---- key descriptions ----

Event* Event::FromKeyDescription(ScriptString* description)
{
    Event* event = NewDefaultEvent();
    // The type is set before the early return below, so an empty description still yields a
    // key-down event.
    event->set_type(kKeyDown);
    if (description == nullptr || description->Length() == 0)
        return event;

    const std::u16string_view text = description->View();
    int32_t modifiers = 0;
    const size_t prefix = ScanModifierPrefix(text, modifiers);
    // Stored before the key is looked up, because ApplyEntry reads the modifiers back. For "#F1"
    // this stores 1 and the remaining text is "f1".
    event->set_modifiers(modifiers);
    const std::u16string rest = LowerCased(text.substr(prefix));

    const std::string name = AsciiOf(rest);
    // The table is tried first, so a name found there wins over the single-character and key code
    // readings below.
    if (const int32_t index = FindKeyDescriptionIndex(name); index >= 0) {
        ApplyEntry(*event, KeyDescriptionEntryAt(index));
        return event;
    }
    if (rest.size() == 1) {
        // With a modifier held the key counts as a shortcut and carries no character. If the table
        // has no entry for the letter, "a" gives character 'a' and key code 97, while "^a" gives
        // character 0 and key code 97. Since the text was lowercased, "A" behaves like "a".
        event->set_character(modifiers != 0 ? u'\0' : rest[0]);
        event->set_keyCode(static_cast<int32_t>(rest[0]));
        return event;
    }
    // Last attempt, for longer text the table does not know. On failure the error is logged and
    // the event is still returned, with its type and modifiers but no key code set.
    if (const std::optional<KeyCode> code = ParseKeyCodeName(name); code.has_value())
        event->set_keyCode(static_cast<int32_t>(*code));
    else
        LogUnknownKey(rest);
    return event;
}

// ---- object members ----

bool Event::Equals(ScriptObject* other)
{
    if (other == nullptr)
        return false;
    // Identity is checked before the type rules, so an event equals itself even when its type
    // would reach the final false.
    if (other == this)
        return true;
    // The exact class match is what makes the static_cast below valid.
    if (other->GetClass() != GetClass())
        return false;
    auto* event = static_cast<Event*>(other);
    const int32_t type = get_type();
    if (type != event->get_type() || get_modifiers() != event->get_modifiers())
        return false;
    // Only the key code decides here; the character is not compared, so two key events that differ
    // in it alone are equal.
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    if (IsMouseType(type))
        return get_mousePosition() == event->get_mousePosition();
    return false;
}

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    const int32_t type = get_type();
    if (IsKeyType(type))
        hash = get_keyCode();
    else if (IsMouseType(type))
        hash = get_mousePosition().GetHashCode();
    // The product is taken in uint32_t, where overflow wraps instead of being undefined. Key code
    // 97 with modifiers 2 gives 97 * 37 = 3589, and 3589 | 2 = 3591. The type is not mixed in, so
    // key down and key up of one key share a hash though Equals tells them apart. Types other than
    // key and mouse start from 1, giving 37 before the modifiers.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | get_modifiers();
}

// The layout depends on the type: key events show modifiers and key code, mouse events the
// position and modifiers, command events the quoted name, and the rest the bare type name.
ScriptString* Event::ToString()
{
    const int32_t type = get_type();
    const std::string typeName = TypeName(type);
    std::string text;
    if (IsKeyType(type)) {
        // Widened to an integer so that the text shows the code: 'a' without modifiers prints
        // "Event:KeyDown   Character:97   Modifiers:0   KeyCode:97". A zero character leaves that
        // part out.
        const int32_t character = get_character();
        if (character != 0)
            text = "Event:" + typeName + "   Character:" + std::to_string(character) +
                   "   Modifiers:" + std::to_string(get_modifiers()) + "   KeyCode:" + std::to_string(get_keyCode());
        else
            text = "Event:" + typeName + "   Modifiers:" + std::to_string(get_modifiers()) +
                   "   KeyCode:" + std::to_string(get_keyCode());
    } else if (IsMouseType(type)) {
        text = "Event:" + typeName + "   Position:" + ScriptString::ToUtf8(get_mousePosition().ToString()) +
               " Modifiers:" + std::to_string(get_modifiers());
    } else if (type >= kFirstCommandType && type <= kLastCommandType) {
        text = "Event:" + typeName + "  \"" + ScriptString::ToUtf8(get_commandName()) + "\"";
    } else {
        text = typeName;
    }
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine

using EventNewCopy = OrvaneEngine::Event*(OrvaneEngine::Event*);

// Members are registered by name, so renaming one means changing it here too. New needs its
// signature spelled out through the EventNewCopy alias, and Internal_MakeMasterEventCurrent is
// listed because the engine calls it.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Event, System::Object, PRIVATE_FIELD(m_Ptr), STATIC_FIELD(s_Current),
                    STATIC_FIELD(s_MasterEvent), STATIC_METHOD_SIG(New, EventNewCopy), METHOD(get_type),
                    METHOD(get_rawType), METHOD(set_type), METHOD(GetTypeForControl), METHOD(Use),
                    METHOD(get_mousePosition), METHOD(set_mousePosition), METHOD(get_mouseDelta),
                    METHOD(set_mouseDelta), METHOD(get_button), METHOD(set_button), METHOD(get_modifiers),
                    METHOD(set_modifiers), METHOD(get_pressure), METHOD(set_pressure), METHOD(get_clickCount),
                    METHOD(set_clickCount), METHOD(get_character), METHOD(set_character), METHOD(get_commandName),
                    METHOD(set_commandName), METHOD(get_keyCode), METHOD(set_keyCode), METHOD(get_shiftHeld),
                    METHOD(set_shiftHeld), METHOD(get_controlHeld), METHOD(set_controlHeld),
                    METHOD(get_modifierFlag4), METHOD(set_modifierFlag4), METHOD(get_commandHeld),
                    METHOD(set_commandHeld), METHOD(get_modifierFlag16), METHOD(set_modifierFlag16),
                    METHOD(get_modifierFlag32), METHOD(set_modifierFlag32), METHOD(get_isFunctionKey),
                    METHOD(get_isKeyEvent), METHOD(get_isMouseEvent), METHOD(get_current), METHOD(set_current),
                    METHOD(Internal_MakeMasterEventCurrent), METHOD(PopEvent), METHOD(GetEventCount),
                    METHOD(FromKeyDescription), METHOD(Equals), METHOD(GetHashCode), METHOD(ToString));
