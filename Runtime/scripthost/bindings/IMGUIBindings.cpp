// The script-callable functions behind the script-side immediate-mode GUI's
// static classes GUI, GUILayoutUtility, GUIUtility and GUIClip. They work on
// the one GUI state and its current event while a GUI pass runs. Styles come
// as the native record of a script GUIStyle (passed on unchecked) or, for
// windows, as the script object itself.
#include <cstdint>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"
#include "Runtime/shading/Material.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

// The GUI's copy and paste text: the engine's own, not the desktop's.
CoreString& SystemCopyBuffer()
{
    // Built on first use and kept until the program ends, so the getter and setter below share one
    // text, which is empty until a script sets it. Handing out a reference lets the setter change
    // it in place.
    static CoreString buffer;
    return buffer;
}

// Looks the state up on each call, so no function here keeps a reference to it between script
// calls.
GUIState& State() { return GetGUIState(); }

// Dereferences the event pointer without a test, so whatever uses this may run only while an event
// is current. Here those are the clip functions Push, Pop and SetMatrix.
GUIInputEvent& CurrentEvent() { return *GetGUIState().currentEvent; }

// Reduces any non-zero value to 1, so 2 and -1 both become 1. It is applied to flags on their way
// in as well as out, which keeps stored flags to 0 or 1 whatever integer the script passes.
int32_t AsBool(int32_t value) { return value != 0 ? 1 : 0; }

// The native record of a script GUIStyle: its handle, the first field after
// the object header; null for a null style.
const GUIStyle* NativeStyleOf(ScriptObject* style)
{
    if (style == nullptr)
        return nullptr;
    // The offset is counted in bytes, hence the cast to a char pointer; the pointer stored at that
    // place is then read. This holds only while the handle stays the first field of the script
    // class: a field put before it would be read as the style.
    return *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + kScriptObjectHeaderSize);
}

// Common path of the normal and modal windows, which differ only in the two flags they pass. It
// gathers the arguments into one declaration and returns the rectangle the window set answers
// with.
Rectf DoWindow(int32_t id, const Rectf& rect, ScriptObject* function, ScriptObject* content, ScriptObject* style,
               ScriptObject* skin, bool forceRect, bool modal)
{
    GUIWindowDeclaration declaration;
    declaration.id = id;
    declaration.rect = rect;
    declaration.function = function;
    // Keeps the address of the content that GUIContentFromScript returns by reference, not a copy,
    // so that content must stay valid and unchanged while the declaration is in use.
    declaration.title = &GUIContentFromScript(content);
    // The style travels in both forms, the script object and its native record, taken from the
    // same object so that they agree. A null style leaves both null.
    declaration.style = style;
    declaration.nativeStyle = NativeStyleOf(style);
    declaration.skin = skin;
    declaration.forceRect = forceRect;
    declaration.modal = modal;
    return GUIWindowSet::DoWindow(State(), declaration);
}

// ---- GUI ----

void GUI_INTERNAL_get_color(ColorRGBA* value) { *value = State().color; }
// The color is copied into the state, so the script's own value need not outlive the call.
void GUI_INTERNAL_set_color(const ColorRGBA* value) { State().color = *value; }
void GUI_INTERNAL_set_backgroundColor(const ColorRGBA* value) { State().backgroundColor = *value; }
void GUI_set_changed(int32_t value) { State().changed = AsBool(value); }
int32_t GUI_get_enabled() { return AsBool(State().enabled); }
void GUI_set_enabled(int32_t value) { State().enabled = AsBool(value); }
void GUI_Internal_SetTooltip(ScriptString*) {}
void GUI_set_depth(int32_t depth) { State().depth = depth; }

// Here the style is already the native record, so NativeStyleOf is not applied. It is dereferenced
// at once and must not be null; the same holds for DoButton and DoToggle.
void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptObject* content, void* style)
{
    GUI::DoLabel(State(), *rect, GUIContentFromScript(content), *static_cast<const GUIStyle*>(style));
}

// What scripts know as the blend material is the GUI's clip material.
ScriptObject* GUI_get_blendMaterial() { return ObjectToScriptWrapper(GetGUIClipMaterial()); }
ScriptObject* GUI_get_blitMaterial() { return ObjectToScriptWrapper(GetGUIBlitMaterial()); }

int32_t GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptObject* content, void* style)
{
    return GUI::DoButton(State(), *rect, GUIContentFromScript(content), *static_cast<const GUIStyle*>(style)) ? 1 : 0;
}

// Unlike the button, the toggle gets its control ID from the caller. Any non-zero value counts as
// on.
int32_t GUI_INTERNAL_CALL_DoToggle(const Rectf* rect, int32_t id, int32_t value, ScriptObject* content, void* style)
{
    return GUI::DoToggle(State(), *rect, id, value != 0, GUIContentFromScript(content),
                         *static_cast<const GUIStyle*>(style))
               ? 1
               : 0;
}

// A fixed answer, independent of the GUI state.
int32_t GUI_get_usePageScrollbars() { return 1; }
// Accepted and ignored, so a script may call it without effect.
void GUI_InternalRepaintEditorWindow() {}

// A modal window passes true for both flags: its rectangle is always forced, and the script has no
// say in it.
Rectf GUI_INTERNAL_CALL_DoModalWindow(int32_t id, const Rectf* rect, ScriptObject* function, ScriptObject* content,
                                      ScriptObject* style, ScriptObject* skin)
{
    return DoWindow(id, *rect, function, content, style, skin, true, true);
}

// Never modal; the script chooses whether the given rectangle is forced.
Rectf GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* rect, ScriptObject* function, ScriptObject* content,
                                 ScriptObject* style, ScriptObject* skin, int32_t forceRect)
{
    return DoWindow(id, *rect, function, content, style, skin, forceRect != 0, false);
}

void GUI_BringWindowToFront(int32_t id)
{
    // The state may have no window set; the request is then dropped without an error.
    if (GUIWindowSet* windows = State().windows)
        windows->BringWindowToFront(id);
}

// ---- GUILayoutUtility ----

Rectf GUILayoutUtility_Internal_GetWindowRect(int32_t id)
{
    const GUIWindowSet* windows = State().windows;
    // With no window set the answer is a default-constructed rectangle, so a script gets a value
    // rather than an exception.
    return windows == nullptr ? Rectf() : windows->GetWindowRect(id);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    if (GUIWindowSet* windows = State().windows)
        windows->MoveWindow(id, *rect);
}

// ---- GUIUtility ----

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType) { return State().GetControlID(hint, focusType); }

// Same request as GetControlID but through the overload that also takes the control's rectangle.
// Both draw on the one GUI state.
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, const Rectf* rect)
{
    return State().GetControlID(hint, focusType, *rect);
}

// The control is held as an unsigned number while scripts use signed ones. The casts here and in
// the setter undo each other: -1 is stored as 4294967295 and read back as -1. Both need
// controlState to be set.
int32_t GUIUtility_Internal_GetHotControl() { return int32_t(State().controlState->hotControl); }
void GUIUtility_Internal_SetHotControl(int32_t control) { State().controlState->hotControl = uint32_t(control); }

ScriptString* GUIUtility_get_systemCopyBuffer() { return ScriptApi::NewStringUtf8(SystemCopyBuffer().c_str()); }

void GUIUtility_set_systemCopyBuffer(ScriptString* value)
{
    // The converted text lives only until this function returns, so its bytes are copied into the
    // shared buffer, replacing what was there.
    const std::string text = ScriptStringToUtf8(value);
    SystemCopyBuffer().assign(text.data(), text.size());
}

// The skin number is ignored: whichever one the script asks for, it gets the same default skin.
ScriptObject* GUIUtility_Internal_GetDefaultSkin(int32_t) { return ObjectToScriptWrapper(GetDefaultSkin()); }
// Does nothing, so the script continues normally after the call.
void GUIUtility_Internal_ExitGUI() {}
int32_t GUIUtility_Internal_GetGUIDepth() { return State().guiNesting; }
int32_t GUIUtility_get_mouseUsed() { return AsBool(State().mouseUsed); }
// Stored through AsBool like the changed and enabled flags, so the getter reports 1 for whatever
// non-zero value was set.
void GUIUtility_set_mouseUsed(int32_t value) { State().mouseUsed = AsBool(value); }

// ---- GUIClip ----

void GUIClip_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                int32_t resetOffset)
{
    State().clipState.Push(CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
}

// Undoes a Push, so scripts must keep the two balanced. Both are given the current event along
// with the clip state.
void GUIClip_Pop() { State().clipState.Pop(CurrentEvent()); }

// The point is both input and result: it is read, converted and written back to the same place.
void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* point) { *point = State().clipState.Unclip(*point); }

// Reads the clip state alone, so unlike SetMatrix it does not need a current event.
Matrix4x4f GUIClip_GetMatrix() { return State().clipState.GetMatrix(); }

void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix) { State().clipState.SetMatrix(CurrentEvent(), *matrix); }

}  // namespace

// The string is what a script method is matched by, so it has to follow the script-side name,
// while the C++ function may be renamed freely as long as its signature still fits the script
// declaration.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_get_color", &GUI_INTERNAL_get_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_set_color", &GUI_INTERNAL_set_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_set_backgroundColor", &GUI_INTERNAL_set_backgroundColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::set_changed", &GUI_set_changed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::get_enabled", &GUI_get_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::set_enabled", &GUI_set_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::Internal_SetTooltip", &GUI_Internal_SetTooltip);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::set_depth", &GUI_set_depth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_INTERNAL_CALL_DoLabel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_CALL_DoButton", &GUI_INTERNAL_CALL_DoButton);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_INTERNAL_CALL_DoToggle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_CALL_DoModalWindow", &GUI_INTERNAL_CALL_DoModalWindow);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_INTERNAL_CALL_DoWindow);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUI::BringWindowToFront", &GUI_BringWindowToFront);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUILayoutUtility::Internal_GetWindowRect", &GUILayoutUtility_Internal_GetWindowRect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                       &GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
                       &GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::get_mouseUsed", &GUIUtility_get_mouseUsed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIUtility::set_mouseUsed", &GUIUtility_set_mouseUsed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_INTERNAL_CALL_Push);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIClip::Pop", &GUIClip_Pop);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &GUIClip_INTERNAL_CALL_Unclip_Vector2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIClip::GetMatrix", &GUIClip_GetMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIClip::INTERNAL_CALL_SetMatrix", &GUIClip_INTERNAL_CALL_SetMatrix);
