#pragma once

#include <string>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class ScriptObject;

// Script exceptions and script stack traces in the engine log.
//
// The texts come from the script-side class OrvaneEngine.StackTraceUtility,
// reached through the script manager: its common script classes hold
// "ExtractStringFromExceptionInternal" (message and trace of an exception;
// its two string parameters are out parameters and receive the address of
// a string slot), "PostprocessStacktrace" and "SetProjectFolder";
// "ExtractStackTrace" (the trace of the script code running now) is looked
// up with the manager's FindClass. A trace is what that class makes of the
// script runtime's record of invocation frames. Without a script manager, or with a
// class or method missing, entries carry less text but are always written.

// What is logged for one script exception.
struct ScriptExceptionInfo {
    std::string message;
    std::string strippedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

// Logs the exception (mode kLogModeScriptException, identifier 0) with its
// message, prefixed by `prefix`, and its stack traces, straight to the log
// output: the stack-trace hook does not run for it. Any attached thread.
void LogScriptException(ScriptObject* exception, InstanceID context, const std::string& prefix = std::string());

// The ScriptApi::ExceptionLogger form of LogScriptException, for
// ScriptApi::SetExceptionLogger.
void LogScriptExceptionCallback(ScriptObject* exception, InstanceID context, const char* prefix);

// Fills `info` from the exception. When the extraction itself raises, an
// error naming the second exception's class is logged and `info` is left as
// it was.
void ExtractScriptExceptionInfo(ScriptObject* exception, ScriptExceptionInfo& info);

// Replaces `out` with the post-processed form of `stackTrace`; leaves it
// unchanged when there is no post-processing or it fails. The first call in
// the process hands the project folder to the script side.
void PostprocessScriptStackTrace(const char* stackTrace, std::string& out);

// The stack-trace hook for ReportLogEntry (SetStackTraceHook). On the main
// thread, attached to the runtime, and for modes without
// kLogModeDontExtractStacktrace it sets `stackTrace` to the script trace of
// the running code (followed by "\n[<file> line <n>]" unless the entry comes
// from a script log call) and `strippedStackTrace` to its post-processed form.
// Elsewhere it leaves both untouched.
void ScriptStackTraceLogHook(const char* message, CoreString& strippedStackTrace, CoreString& stackTrace,
                             int errorNumber, CoreString& file, int& line, int mode, InstanceID context);
