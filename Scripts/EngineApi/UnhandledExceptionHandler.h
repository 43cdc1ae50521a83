#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// Reports script exceptions that escape all script code of a thread: each is
// logged as an error with its inner exceptions, then the engine decides what
// follows (on the main thread it stops the process; elsewhere the thread goes
// on). All static.
class UnhandledExceptionHandler : public ScriptObject {
public:
    // Subscribes HandleUnhandledException to the current domain's
    // unhandled-exception event (once, however often it is called); the engine
    // calls it once the script code is loaded.
    static void RegisterUECatcher();
    // Prints a runtime exception (other raised objects are not printed), then
    // hands over to the engine.
    static void HandleUnhandledException(ScriptObject* sender, System::UnhandledExceptionEventArgs* args);
    // Logs the title followed by the exception's text as an error, then each
    // inner exception in turn under the inner-exception title.
    static void PrintException(ScriptString* title, System::Exception* exception);

private:
    ORVANE_SCRIPT_ACCESS;

    static void NativeUnhandledExceptionHandler();
};

}  // namespace OrvaneEngine
