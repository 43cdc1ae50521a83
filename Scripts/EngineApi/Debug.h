#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/SourceLocation.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Logging from scripts: messages, warnings and errors go to the engine log as
// script entries, with the context object (or none) they are about. Each
// entry names the file and line of the call that logged it (`caller`, left to
// its default); a script helper that logs for its own callers takes a
// SourceLocation the same way and passes it on.
class Debug {
public:
    // The message's text form without a context object: a string as it is,
    // an object through its ToString (what that raises passes on), a value or
    // an object without one as its class name, null as "Null".
    static void LogMessage(ScriptObject* message, SourceLocation caller = SourceLocation::Current());
    static void LogWarningMessage(ScriptObject* message, SourceLocation caller = SourceLocation::Current());
    static void LogErrorMessage(ScriptObject* message, SourceLocation caller = SourceLocation::Current());
    // The same about a context object; a null message raises
    // "System"."NullReferenceException".
    static void LogWarningMessage(ScriptObject* message, Object* context,
                                  SourceLocation caller = SourceLocation::Current());
    static void LogErrorMessage(ScriptObject* message, Object* context,
                                SourceLocation caller = SourceLocation::Current());
    // Logs a caught exception with its message and stack trace.
    static void LogException(System::Exception* exception, Object* context = nullptr);
    // Whether the player was built for debugging.
    static bool get_isDebugBuild();
    // Nothing is drawn in the player. Without a colour the line is opaque
    // white.
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f, bool depthTest = true);
    static void DrawLine(Vector3 start, Vector3 end);
    // DrawLine from start to start + direction.
    static void DrawDirectionLine(Vector3 start, Vector3 direction, Color color, float duration = 0.0f,
                                  bool depthTest = true);
    // No effect in the player.
    static void Break();
    static void DebugBreak();

private:
    // Level 0 message, 1 warning, anything else error; logged as from `caller`.
    static void Internal_Log(int32_t level, ScriptString* message, Object* context, SourceLocation caller);
};

}  // namespace OrvaneEngine
