#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One GUI input event as scripts see it. The event's data is a native event
// record the object owns (m_Ptr, right after the object header): every field
// is read and written through the engine, and the finalizer frees the record.
// Every member raises "System"."NullReferenceException" "GetRef" once the
// record is gone. Main thread, but for the finalizer.
class Event : public ScriptObject {
public:
    void* m_Ptr;

    // The current event GUI code sees: null until the engine or a script sets one.
    static Event* s_Current;
    // Made on the first dispatch by the engine and kept for the run.
    static Event* s_MasterEvent;

    // A new record in its default state: type Ignore (11), nothing else set.
    Event();
    // A copy of the other's record; null raises "System"."ArgumentException".
    static Event* New(Event* other);
    // Takes over `record` for good: the new event frees it when finalised.
    static Event* Adopt(void* record);
    void Finalize();

    // The type as the GUI state filters it, and as stored.
    int32_t get_type();
    int32_t get_rawType();
    void set_type(int32_t type);
    int32_t GetTypeForControl(int32_t controlId);
    // Marks the event used (type 12).
    void Use();

    Vector2 get_mousePosition();
    void set_mousePosition(Vector2 value);
    Vector2 get_mouseDelta();
    void set_mouseDelta(Vector2 value);
    int32_t get_button();
    void set_button(int32_t value);
    int32_t get_modifiers();
    void set_modifiers(int32_t value);
    float get_pressure();
    void set_pressure(float value);
    int32_t get_clickCount();
    void set_clickCount(int32_t value);
    char16_t get_character();
    void set_character(char16_t value);
    // The stored name, "" for none. Setting it leaves the record as it is.
    ScriptString* get_commandName();
    void set_commandName(ScriptString* value);
    int32_t get_keyCode();
    void set_keyCode(int32_t value);

    // One modifier flag each: shift 1, control 2, flag 4, command 8, flags
    // 16 and 32, function key 64. A setter changes only its own flag.
    bool get_shiftHeld();
    void set_shiftHeld(bool value);
    bool get_controlHeld();
    void set_controlHeld(bool value);
    bool get_modifierFlag4();
    void set_modifierFlag4(bool value);
    bool get_commandHeld();
    void set_commandHeld(bool value);
    bool get_modifierFlag16();
    void set_modifierFlag16(bool value);
    bool get_modifierFlag32();
    void set_modifierFlag32(bool value);
    bool get_isFunctionKey();

    // Key down and up (4, 5); mouse down, up, move and drag (0 to 3).
    bool get_isKeyEvent();
    bool get_isMouseEvent();

    static Event* get_current();
    // Null stands for the master event; with none yet it raises
    // "System"."NullReferenceException" and nothing reaches the engine.
    static void set_current(Event* value);
    // Called by the engine before each event it dispatches.
    static void Internal_MakeMasterEventCurrent();
    // Moves the front of the engine's GUI event queue into `outEvent`; false
    // when the queue is empty.
    static bool PopEvent(Event* outEvent);
    static int32_t GetEventCount();

    // A key-down event from a description: modifier prefix characters ("&"
    // flag 4, "^" control, "%" command, "#" shift), then a key name, a single
    // character or a key code name. Anything else logs one error and gives
    // the event without its key; null or "" gives a bare key-down.
    static Event* FromKeyDescription(ScriptString* description);

    // Same class, type and modifiers, and for key events the key code, for
    // mouse events the position; events of any other type are never equal.
    bool Equals(ScriptObject* other);
    int32_t GetHashCode();
    ScriptString* ToString();

    // ---- Engine calls ----
    void Init();
    void InitCopy(Event* other);
    void InitPtr(void* record);
    void Cleanup();
    void Internal_GetMousePosition(Vector2* value);
    void Internal_GetMouseDelta(Vector2* value);
    static void INTERNAL_CALL_Internal_SetMousePosition(Event* self, Vector2* value);
    static void INTERNAL_CALL_Internal_SetMouseDelta(Event* self, Vector2* value);
    static void Internal_SetNativeEvent(void* record);

private:
    bool HasModifier(int32_t flag);
    void SetModifier(int32_t flag, bool value);
};

}  // namespace OrvaneEngine
