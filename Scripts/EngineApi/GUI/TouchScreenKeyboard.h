#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboardType.h"

namespace OrvaneEngine {

// How a keyboard is opened, as the engine's constructor call reads it: each
// flag 0 or 1.
struct TouchScreenKeyboard_InternalConstructorHelperArguments {
    uint32_t keyboardType = 0;
    uint32_t autocorrection = 0;
    uint32_t multiline = 0;
    uint32_t secure = 0;
    uint32_t alert = 0;
};

// A script's handle on the device's one on-screen keyboard. Every keyboard
// object reports the state of that same keyboard: opening a second shows it
// again with the new arguments, and the first then reads what the second
// does. The object owns a native record of how it was opened (m_Ptr, right
// after the object header); once it is finalised, reads give "" or false
// and writes do nothing. The keyboard's text, visibility and done and
// cancelled flags belong to the platform. Main thread, but for the
// finalizer, which frees only the record.
class TouchScreenKeyboard : public ScriptObject {
public:
    void* m_Ptr;

    // Opens the keyboard with the text, the type, the flags and the
    // placeholder shown while the text is empty. A null text or placeholder
    // is the empty one.
    static TouchScreenKeyboard* New(ScriptString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                    bool multiline, bool secure, bool alert, ScriptString* textPlaceholder);

    static TouchScreenKeyboard* Show(ScriptString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, ScriptString* textPlaceholder);
    // Alert false and no placeholder.
    static TouchScreenKeyboard* Show(ScriptString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure);
    // Not secure either.
    static TouchScreenKeyboard* Show(ScriptString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline);

    // Frees the native record; the keyboard stays as it is.
    void Finalize();
    void Destroy();

    // The text in the keyboard; "" without a record.
    ScriptString* get_text();
    void set_text(ScriptString* value);
    // Whether the platform's input line above the keyboard is hidden:
    // remembered for later keyboards, applied at once to a showing one.
    static void set_hideInput(bool value);
    // Whether the keyboard is showing; true shows it again as it was opened
    // (without a new text), false hides it.
    bool get_active();
    void set_active(bool value);
    // Whether the user finished the input, or cancelled it.
    bool get_done();
    bool get_wasCanceled();

    // ---- Engine calls ----
    void TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                                                       ScriptString* text, ScriptString* textPlaceholder);
};

}  // namespace OrvaneEngine
