// The script-callable functions behind the script-side Debug: logging from
// scripts (the script's level chooses the kind of entry, the script's call
// site its file and line), logging a caught exception, and the debug-build
// flag. Drawing and breaking are accepted and do nothing in the player.
#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

int ModeForLevel(int32_t level)
{
    switch (level)
    {
        case 0:
            return kLogModeScriptLog;
        case 1:
            return kLogModeScriptWarning;
        default:
            return kLogModeScriptError;
    }
}

// `file` and `line` are where the script logged (no file: "").
void Debug_Internal_Log(int32_t level, ScriptString* message, ScriptObject* context, ScriptString* file, int32_t line)
{
    const std::string text = ScriptStringToUtf8(message);
    const std::string fileText = ScriptStringToUtf8(file);
    ReportLogEntry(text.c_str(), 0, fileText.c_str(), line, ModeForLevel(level), ScriptApi::WrapperInstanceID(context),
                   0);
}

void Debug_Internal_LogException(ScriptObject* exception, ScriptObject* context)
{
    LogScriptException(exception, ScriptApi::WrapperInstanceID(context), std::string());
}

int32_t Debug_get_isDebugBuild() { return BuildSettingsInstance().IsDebugBuild() ? 1 : 0; }

void Debug_INTERNAL_CALL_DrawLine(const Vector3f* /*start*/, const Vector3f* /*end*/, const ColorRGBA* /*color*/,
                                  float /*duration*/, int32_t /*depthTest*/)
{
}

void Debug_Break() {}

void Debug_DebugBreak() {}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::Internal_Log", &Debug_Internal_Log);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::Internal_LogException", &Debug_Internal_LogException);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::get_isDebugBuild", &Debug_get_isDebugBuild);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_INTERNAL_CALL_DrawLine);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::Break", &Debug_Break);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Debug::DebugBreak", &Debug_DebugBreak);
