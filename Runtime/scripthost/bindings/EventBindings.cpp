// The script-callable functions behind the script-side GUI Event, a pointer
// holder: its first field after the object header points to the
// GUIInputEvent record these functions read and write. Every record the
// holder keeps is its own and freed by Cleanup, an adopted one (InitPtr)
// included, so a record handed over must be a GUIInputEvent made with
// ORVANE_NEW under MemoryLabel::Default. The type as GUI code sees it and the current event come from
// the GUI state; the queue functions work on the frame's GUI input events.
#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

constexpr MemoryLabel kEventLabel = MemoryLabel::Default;

GUIInputEvent* NewEventRecord() { return ORVANE_NEW(GUIInputEvent, kEventLabel)(); }

struct EventRecordDeleter {
    void operator()(GUIInputEvent* record) const { ORVANE_DELETE(record, kEventLabel); }
};
using OwnedEventRecord = std::unique_ptr<GUIInputEvent, EventRecordDeleter>;

// The holder's handle, the first field after the object header. Cleanup may
// run on the collector's finalizer thread, hence the atomic access.
std::atomic_ref<void*> EventHandle(ScriptObject* holder)
{
    return std::atomic_ref<void*>(*reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize));
}

// Stores the record in the holder; a record it held before is freed, so a
// holder set up twice leaks nothing.
void Keep(ScriptObject* holder, GUIInputEvent* record)
{
    void* earlier = EventHandle(holder).exchange(record, std::memory_order_acq_rel);
    if (earlier != nullptr && earlier != record)
        ORVANE_DELETE(static_cast<GUIInputEvent*>(earlier), kEventLabel);
}

// The holder's record; a null holder or record raises "GetRef".
GUIInputEvent& EventOf(ScriptObject* self) { return *static_cast<GUIInputEvent*>(PointerHolderGetRef(self)); }

// ---- lifetime ----

void Event_Init(ScriptObject* self)
{
    ScriptApi::CheckNotNull(self);
    Keep(self, NewEventRecord());
}

// The new record is freed again when the other event has none to copy.
void Event_InitCopy(ScriptObject* self, ScriptObject* other)
{
    ScriptApi::CheckNotNull(self);
    OwnedEventRecord record(NewEventRecord());
    *record = EventOf(other);
    Keep(self, record.release());
}

// Adopts the record unchecked: the holder frees it in Cleanup.
void Event_InitPtr(ScriptObject* self, void* record)
{
    ScriptApi::CheckNotNull(self);
    Keep(self, static_cast<GUIInputEvent*>(record));
}

// The handle is cleared too, so that a second clean-up finds nothing.
void Event_Cleanup(ScriptObject* self)
{
    if (self == nullptr)
        return;
    if (void* record = EventHandle(self).exchange(nullptr, std::memory_order_acq_rel))
        ORVANE_DELETE(static_cast<GUIInputEvent*>(record), kEventLabel);
}

// ---- type ----

int32_t Event_get_rawType(ScriptObject* self) { return int32_t(EventOf(self).type); }
void Event_set_type(ScriptObject* self, int32_t type) { EventOf(self).type = type; }

// Without a GUI state nothing filters: the stored type.
int32_t Event_get_type(ScriptObject* self)
{
    const GUIInputEvent& event = EventOf(self);
    const GUIState* state = FindGUIState();
    return int32_t(state != nullptr ? state->GetEventType(event) : event.type);
}

int32_t Event_GetTypeForControl(ScriptObject* self, int32_t controlID)
{
    const GUIInputEvent& event = EventOf(self);
    const GUIState* state = FindGUIState();
    return int32_t(state != nullptr ? state->GetEventTypeForControl(event, controlID) : event.type);
}

void Event_Use(ScriptObject* self) { EventOf(self).Use(); }

// ---- fields ----

void Event_INTERNAL_CALL_Internal_SetMousePosition(ScriptObject* self, const Vector2f* value)
{
    EventOf(self).mousePosition = *value;
}
void Event_Internal_GetMousePosition(ScriptObject* self, Vector2f* value) { *value = EventOf(self).mousePosition; }
void Event_INTERNAL_CALL_Internal_SetMouseDelta(ScriptObject* self, const Vector2f* value)
{
    EventOf(self).delta = *value;
}
void Event_Internal_GetMouseDelta(ScriptObject* self, Vector2f* value) { *value = EventOf(self).delta; }
int32_t Event_get_button(ScriptObject* self) { return EventOf(self).button; }
void Event_set_button(ScriptObject* self, int32_t value) { EventOf(self).button = value; }
int32_t Event_get_modifiers(ScriptObject* self) { return EventOf(self).modifiers; }
void Event_set_modifiers(ScriptObject* self, int32_t value) { EventOf(self).modifiers = value; }
float Event_get_pressure(ScriptObject* self) { return EventOf(self).pressure; }
void Event_set_pressure(ScriptObject* self, float value) { EventOf(self).pressure = value; }
int32_t Event_get_clickCount(ScriptObject* self) { return EventOf(self).clickCount; }
void Event_set_clickCount(ScriptObject* self, int32_t value) { EventOf(self).clickCount = value; }
uint16_t Event_get_character(ScriptObject* self) { return EventOf(self).character; }
void Event_set_character(ScriptObject* self, uint16_t value) { EventOf(self).character = value; }
int32_t Event_get_keyCode(ScriptObject* self) { return EventOf(self).keyCode; }
void Event_set_keyCode(ScriptObject* self, int32_t value) { EventOf(self).keyCode = uint16_t(value); }

ScriptString* Event_get_commandName(ScriptObject* self)
{
    return ScriptApi::NewStringUtf8(EventOf(self).GetCommandName());
}

// The record keeps the name it was made with.
void Event_set_commandName(ScriptObject* /*self*/, ScriptString* /*value*/) {}

// ---- current event and queue ----

// A null record is refused: the GUI state always has an event to look at.
void Event_Internal_SetNativeEvent(void* record)
{
    GUIState* state = FindGUIState();
    if (state != nullptr && record != nullptr)
        state->currentEvent = static_cast<GUIInputEvent*>(record);
}

int32_t Event_PopEvent(ScriptObject* event)
{
    GUIInputEvent& out = EventOf(event);
    return GetGUIInputEventQueue().PopEvent(out) ? 1 : 0;
}

int32_t Event_GetEventCount() { return GetGUIInputEventQueue().GetCount(); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Init", &Event_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Cleanup", &Event_Cleanup);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::InitCopy", &Event_InitCopy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::InitPtr", &Event_InitPtr);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_rawType", &Event_get_rawType);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_type", &Event_get_type);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_type", &Event_set_type);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::INTERNAL_CALL_Internal_SetMousePosition",
                       &Event_INTERNAL_CALL_Internal_SetMousePosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Internal_GetMousePosition", &Event_Internal_GetMousePosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
                       &Event_INTERNAL_CALL_Internal_SetMouseDelta);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Internal_GetMouseDelta", &Event_Internal_GetMouseDelta);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_button", &Event_get_button);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_button", &Event_set_button);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_modifiers", &Event_get_modifiers);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_modifiers", &Event_set_modifiers);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_pressure", &Event_get_pressure);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_pressure", &Event_set_pressure);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_clickCount", &Event_get_clickCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_clickCount", &Event_set_clickCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_character", &Event_get_character);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_character", &Event_set_character);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_commandName", &Event_get_commandName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_commandName", &Event_set_commandName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::get_keyCode", &Event_get_keyCode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::set_keyCode", &Event_set_keyCode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::Use", &Event_Use);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::PopEvent", &Event_PopEvent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Event::GetEventCount", &Event_GetEventCount);
