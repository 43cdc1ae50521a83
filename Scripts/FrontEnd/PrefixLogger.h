#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"

namespace FrontEnd {

// A logger that puts its prefix (when set) before every message and whose
// formatting never raises: a format text the composite formatter refuses
// logs the formatter's error and then the unformatted text.
class PrefixLogger : public System::Object {
public:
    // Prefix first, message second.
    static constexpr const char* kPrefixPattern = "[{0}] {1}";

    ScriptString* get_prefix() { return prefix; }
    void set_prefix(ScriptString* value) { prefix = value; }

    void Log(ScriptString* message);
    void LogFormat(ScriptString* format, Array<ScriptObject*>* arguments);
    // An error log of the prefixed, safely formatted text.
    void LogErrorFormat(ScriptString* format, Array<ScriptObject*>* arguments);
    // The formatted text, or the format text itself when formatting failed.
    ScriptString* SafeFormat(ScriptString* format, Array<ScriptObject*>* arguments);
    // The message itself without a prefix.
    ScriptString* AddPrefix(ScriptString* message);
    // A warning of the plainly formatted text: no prefix, and a bad format
    // raises "System"."FormatException" to the caller.
    static void LogWarningFormat(ScriptString* format, Array<ScriptObject*>* arguments);

private:
    ORVANE_SCRIPT_ACCESS;

    ScriptString* prefix = nullptr;
};

}  // namespace FrontEnd
