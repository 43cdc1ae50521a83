// The script-callable functions behind the script-side TouchScreenKeyboard: a
// pointer holder over the record of how the keyboard was opened. The text
// being edited lives in the platform keyboard (Platform/UIKit/KeyboardDelegate.h).
// Calls on a holder without its record (destroyed, or never made) answer ""
// or false and do nothing.
#include <cstdint>

#include "Platform/UIKit/KeyboardDelegate.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

constexpr MemoryLabel kKeyboardLabel = MemoryLabel::Default;

// How a script keyboard was opened; the opening text is not kept.
struct KeyboardOnScreen {
    int keyboardType = 0;
    CoreString placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;

    void Show(const char* text) const
    {
        KeyboardShow(keyboardType, autocorrection, multiline, secure, alert, text, placeholder.c_str());
    }
};

// The constructor's argument record: non-zero flags are true.
struct ConstructorArguments {
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
};

// The holder's native field, the first one after the object header.
void*& NativeField(ScriptObject* holder)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize);
}

KeyboardOnScreen* RecordOf(ScriptObject* self)
{
    return self != nullptr ? static_cast<KeyboardOnScreen*>(NativeField(self)) : nullptr;
}

void DestroyRecord(ScriptObject* self)
{
    KeyboardOnScreen* record = RecordOf(self);
    if (record == nullptr)
        return;
    ORVANE_DELETE(record, kKeyboardLabel);
    NativeField(self) = nullptr;
}

void TouchScreenKeyboard_InternalConstructorHelper(ScriptObject* self, const ConstructorArguments* arguments,
                                                   ScriptString* text, ScriptString* placeholder)
{
    ScriptApi::CheckNotNull(self);
    auto* record = ORVANE_NEW(KeyboardOnScreen, kKeyboardLabel)();
    record->keyboardType = arguments->keyboardType;
    record->placeholder = ScriptStringToUtf8(placeholder).c_str();
    record->autocorrection = arguments->autocorrection != 0;
    record->multiline = arguments->multiline != 0;
    record->secure = arguments->secure != 0;
    record->alert = arguments->alert != 0;
    record->Show(ScriptStringToUtf8(text).c_str());
    // A constructor run again replaces the record: the earlier one goes.
    DestroyRecord(self);
    NativeField(self) = record;
}

// The platform keyboard stays open.
void TouchScreenKeyboard_Destroy(ScriptObject* self) { DestroyRecord(self); }

ScriptString* TouchScreenKeyboard_get_text(ScriptObject* self)
{
    if (RecordOf(self) == nullptr)
        return ScriptApi::NewStringUtf8("");
    CoreString text;
    KeyboardGetText(text);
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

void TouchScreenKeyboard_set_text(ScriptObject* self, ScriptString* text)
{
    if (RecordOf(self) != nullptr)
        KeyboardSetText(ScriptStringToUtf8(text).c_str());
}

void TouchScreenKeyboard_set_hideInput(int32_t hidden) { KeyboardSetInputHidden(hidden != 0); }

int32_t TouchScreenKeyboard_get_active(ScriptObject* self) { return RecordOf(self) != nullptr && KeyboardIsActive(); }

// Shown again with the stored settings and an empty text.
void TouchScreenKeyboard_set_active(ScriptObject* self, int32_t active)
{
    const KeyboardOnScreen* record = RecordOf(self);
    if (record == nullptr)
        return;
    if (active != 0)
        record->Show(nullptr);
    else
        KeyboardHide();
}

int32_t TouchScreenKeyboard_get_done(ScriptObject* self) { return RecordOf(self) != nullptr && KeyboardIsDone(); }

int32_t TouchScreenKeyboard_get_wasCanceled(ScriptObject* self)
{
    return RecordOf(self) != nullptr && KeyboardWasCanceled();
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                       &TouchScreenKeyboard_InternalConstructorHelper);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_get_text);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_set_text);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::set_hideInput", &TouchScreenKeyboard_set_hideInput);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::get_active", &TouchScreenKeyboard_get_active);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_set_active);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_get_done);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TouchScreenKeyboard::get_wasCanceled", &TouchScreenKeyboard_get_wasCanceled);
