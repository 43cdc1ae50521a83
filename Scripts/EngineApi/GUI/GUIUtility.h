#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

class GUISkin;

// The script side's way to the engine's GUI state: control ids, the hot
// control, the GUI depth, the default skin and the copy buffer. It also frames
// every GUI pass of a behaviour: the engine calls BeginGUI before the
// behaviour's GUI method, EndGUI after it, and EndGUIFromException when an
// exception escapes it. All static; main thread only.
class GUIUtility : public ScriptObject {
public:
    // The skin mode of the pass that began last; selects the default skin a
    // null GUI skin stands for. Starts at 0; EndGUI leaves it.
    static int32_t s_SkinMode;
    // The instance id of the behaviour whose GUI pass began last. Starts at 0;
    // EndGUI reads it and leaves it.
    static int32_t s_OwnerId;

    // The hook BeginGUI calls to make the default skin of s_SkinMode current
    // (the GUI class's skin set to null). The GUI class installs it where it
    // keeps the current skin; until then, or when it is reset to null, a pass
    // begins without touching the skin.
    using SkinResetHook = void (*)();
    static void SetSkinResetHook(SkinResetHook hook);

    // Opens a GUI pass: stores the skin mode and the owner, makes the
    // default skin current, selects and starts the owner's layout when
    // layoutFlag is not 0, and clears the GUI changed flag.
    static void BeginGUI(int32_t skinMode, int32_t ownerId, int32_t layoutFlag);
    // Closes a GUI pass: in a layout event, layout kind 1 lays out the
    // current group and 2 the screen; then the owner's layout cache is
    // reselected and the scratch contents are cleared. The engine's GUI exit
    // runs in every case, before any failure propagates. No current event
    // raises "System"."NullReferenceException".
    static void EndGUI(int32_t layoutKind);
    // True, after the engine's GUI exit, when the exception is exactly a
    // GUIAbortException or its direct inner exception is one; false for any
    // other exception and for null.
    static bool EndGUIFromException(System::Exception* exception);

    // A control id for the next control of the current owner, handed out in
    // request order; -1 during a used event. focusType is a FocusType value.
    static int32_t GetControlID(int32_t hint, int32_t focusType);
    static int32_t GetControlID(int32_t hint, int32_t focusType, Rect position);
    static int32_t Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rect position);

    // The control holding the mouse capture; 0 for none.
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t Internal_GetHotControl();
    static void Internal_SetHotControl(int32_t value);

    // The default skin of the skin mode, as the engine holds it.
    static GUISkin* GetDefaultSkin(int32_t skinMode);
    static GUISkin* Internal_GetDefaultSkin(int32_t skinMode);

    // Whether a control of this pass took the mouse.
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);

    // The GUI depth: 0 outside GUI code.
    static int32_t Internal_GetGUIDepth();
    // Raises "System"."ArgumentException" when called outside GUI code
    // (GUI depth 0 or less).
    static void RequireGUIContext();
    // The engine's GUI exit; it does nothing.
    static void Internal_ExitGUI();

    // The engine's copy buffer, one text for the whole run ("" at start); the
    // getter returns a copy.
    static ScriptString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(ScriptString* value);

    // Turns everything drawn afterwards by angle degrees about the pivot, a
    // point in GUI space; successive calls compose.
    static void RotateGUIAroundPoint(float angle, Vector2 pivotPoint);

    // The state object of exactly type kept for the control id, made anew
    // (parameterless constructor) when the stored one is missing or of
    // another type.
    static ScriptObject* GetControlStateObject(System::Type* type, int32_t controlId);
};

// Thrown by GUI code to end a pass without an error report: an escape of
// exactly this class, or of an exception whose direct inner exception is
// exactly this class, is claimed by GUIUtility::EndGUIFromException.
class GUIAbortException : public System::Exception {};

}  // namespace OrvaneEngine
