// The script-callable function behind the script-side UnhandledExceptionHandler:
// what the engine does once a script exception has escaped all script code of
// a thread and has been logged.
#include "Platform/System/ProcessExit.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// The main thread cannot go on past script code that failed this way: the
// process stops. Any other thread returns to its caller.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler()
{
    if (!CurrentThreadIsMainThread())
        return;
    StopProcessNow("An exception escaped all script code on the main thread; the process stops.");
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                       &UnhandledExceptionHandler_NativeUnhandledExceptionHandler);
