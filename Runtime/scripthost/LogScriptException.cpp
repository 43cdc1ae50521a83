/*
 * Turns script exceptions into log entries and gives ordinary log messages a script stack trace.
 * LogScriptException has the script side extract the message and trace, has the trace
 * post-processed, and dispatches the result. ScriptStackTraceLogHook asks for the current trace
 * instead and shares the same post-processing step. Script methods are called with a separate
 * exception slot that is tested before the result is used, so a failure in script leaves the log
 * with less detail instead of spreading. The one shared state is the flag for handing over the
 * project folder.
 */
#include "Runtime/scripthost/LogScriptException.h"

#include <atomic>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

constexpr const char* kUnknownFile = "currently not available on tavrik";
constexpr const char* kProjectFolder = "TAVRIKTOBEIMPLEMENTED";
// Entries made by the script side's own log calls: their trace already
// names the calling script line.
constexpr int kLogModeFromScriptCall = 0x4000;

// Set once the project folder has been handed to the script side.
std::atomic<bool> s_ProjectFolderHandedOver{false};

// A method of the common table, or null without a script manager.
ScriptMethod* CommonMethod(ScriptMethod* CommonScriptClasses::*entry)
{
    const CommonScriptClasses* classes = FindCommonScriptClasses();
    return classes == nullptr ? nullptr : classes->*entry;
}

// "StackTraceUtility.ExtractStackTrace" without parameters, looked up now.
ScriptMethod* FindExtractStackTrace()
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    // Looked up by name on each call, so the result does not depend on the common table's entry
    // having been filled.
    ScriptClass* klass = ScriptingManagerInstance().FindClass("OrvaneEngine.dll", "OrvaneEngine", "StackTraceUtility");
    return klass == nullptr ? nullptr : ScriptApi::FindMethod(klass, "ExtractStackTrace", 0, 0);
}

void HandProjectFolderToScripts()
{
    ScriptMethod* setProjectFolder = CommonMethod(&CommonScriptClasses::setProjectFolder);
    if (setProjectFolder == nullptr)
        return;
    void* args[] = {ScriptApi::NewStringUtf8(kProjectFolder)};
    ScriptObject* exception = nullptr;
    ScriptApi::RuntimeInvoke(setProjectFolder, nullptr, args, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0);
}

// The class name of an exception object, as the log names it.
const char* ExceptionClassName(ScriptObject* exception)
{
    return ScriptApi::ClassName(ScriptApi::ObjectClass(exception));
}

}  // namespace

void LogScriptException(ScriptObject* exception, InstanceID context, const std::string& prefix)
{
    ScriptExceptionInfo info;
    ExtractScriptExceptionInfo(exception, info);
    if (!prefix.empty())
        info.message = prefix + info.message;
    DispatchLogEntry(info.message.c_str(), info.strippedStackTrace.c_str(), info.stackTrace.c_str(), info.errorNumber,
                     info.file.c_str(), info.line, kLogModeScriptException, context, 0);
}

void LogScriptExceptionCallback(ScriptObject* exception, InstanceID context, const char* prefix)
{
    // A std::string must not be built from a null pointer, so null becomes an empty prefix, which
    // adds nothing.
    LogScriptException(exception, context, prefix == nullptr ? std::string() : std::string(prefix));
}

void ExtractScriptExceptionInfo(ScriptObject* exception, ScriptExceptionInfo& info)
{
    ScriptString* message = nullptr;
    ScriptString* stackTrace = nullptr;
    if (ScriptMethod* extract = CommonMethod(&CommonScriptClasses::extractStringFromExceptionInternal))
    {
        // The two string parameters are out parameters: they get the address of their slot.
        void* args[] = {exception, &message, &stackTrace};
        ScriptObject* failure = nullptr;
        ScriptApi::RuntimeInvoke(extract, nullptr, args, &failure);
        if (failure != nullptr)
        {
            // Only the class name of the second exception is reported; extracting its text would
            // run the method that has just failed. The return leaves info as the caller passed it,
            // and LogScriptException still dispatches an entry from it.
            ErrorString(PrintfToString("Couldn't extract exception string from exception (another exception of class "
                                       "'%s' was thrown while processing the stack trace)",
                                       ExceptionClassName(failure))
                            .c_str());
            return;
        }
    }
    info.message = ScriptStringToUtf8(message);
    info.stackTrace = ScriptStringToUtf8(stackTrace);
    // A trace that cannot be post-processed is logged as it is.
    info.strippedStackTrace = info.stackTrace;
    PostprocessScriptStackTrace(info.stackTrace.c_str(), info.strippedStackTrace);
    info.errorNumber = 0;
    info.file = kUnknownFile;
    info.line = -1;
}

// Writes out only on success. Callers fill it with the unprocessed trace beforehand, so a missing
// method or a raised exception still leaves them something to log.
void PostprocessScriptStackTrace(const char* stackTrace, std::string& out)
{
    // exchange returns the old value, so one caller sees false and does the handover. The flag is
    // set before the call because an exception there goes through LogScriptException back into
    // this function, which would otherwise start the handover again without end.
    if (!s_ProjectFolderHandedOver.exchange(true, std::memory_order_acq_rel))
        HandProjectFolderToScripts();

    ScriptMethod* postprocess = CommonMethod(&CommonScriptClasses::postprocessStacktrace);
    if (postprocess == nullptr)
        return;
    bool stripEngineFrames = true;
    // The string object is passed as it is, while the bool, a value type, is passed by address and
    // must outlive the call.
    void* args[] = {ScriptApi::NewStringUtf8(stackTrace == nullptr ? "" : stackTrace), &stripEngineFrames};
    ScriptObject* exception = nullptr;
    ScriptObject* result = ScriptApi::RuntimeInvoke(postprocess, nullptr, args, &exception);
    if (exception != nullptr)
    {
        ConsolePrint("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptStringToUtf8(static_cast<ScriptString*>(result));
}

void ScriptStackTraceLogHook(const char*, CoreString& strippedStackTrace, CoreString& stackTrace, int,
                             CoreString& file, int& line, int mode, InstanceID)
{
    // Off the main thread, with extraction switched off by the mode, or without a current script
    // thread, the caller's strings stay untouched.
    if (!CurrentThreadIsMainThread() || (mode & kLogModeDontExtractStacktrace) != 0 ||
        ScriptApi::CurrentThread() == nullptr)
        return;
    ScriptMethod* extract = FindExtractStackTrace();
    if (extract == nullptr)
        return;

    ScriptObject* exception = nullptr;
    ScriptObject* result = ScriptApi::RuntimeInvoke(extract, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        ConsolePrint("Failed to extract tavrik stacktrace from Log message\n");
        return;
    }
    std::string trace = ScriptStringToUtf8(static_cast<ScriptString*>(result));
    if (trace.empty())
        return;
    if ((mode & kLogModeFromScriptCall) == 0)
    {
        const CoreString located = PrintfToString("%s\n[%s line %d]", trace.c_str(), file.c_str(), line);
        trace.assign(located.c_str(), located.size());
    }
    stackTrace.assign(trace.c_str(), trace.size());

    std::string stripped = trace;
    PostprocessScriptStackTrace(trace.c_str(), stripped);
    strippedStackTrace.assign(stripped.c_str(), stripped.size());
}
