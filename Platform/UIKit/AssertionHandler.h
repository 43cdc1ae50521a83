#pragma once

#include <stdexcept>
#include <string>

// Precondition failures of the application layer and the exceptions nothing
// caught. A failure is logged as "<file>:<line>: <message>" and thrown as a
// PlatformException; whoever runs the application catches what escapes and
// hands it to LogUncaughtException.

class PlatformException : public std::runtime_error {
public:
    PlatformException(std::string name, const std::string& reason, std::string callStack);
    const std::string& Name() const { return m_Name; }
    const std::string& Reason() const { return m_Reason; }
    // One line per frame, innermost first, as the C library symbolises it.
    const std::string& CallStack() const { return m_CallStack; }

private:
    std::string m_Name;
    std::string m_Reason;
    std::string m_CallStack;
};

// The name of the exceptions that failed preconditions throw.
inline constexpr const char* kInternalInconsistencyException = "InternalInconsistencyException";

// Logs the failure through the engine's console and throws a PlatformException
// with the message as its reason and the call stack of this call.
[[noreturn]] void HandleAssertionFailure(const char* file, int line, const std::string& message);

// Logs the failure as HandleAssertionFailure does, without throwing: for the
// checks whose caller goes on with a neutral answer.
void LogAssertionFailure(const char* file, int line, const std::string& message);

// The handler the previous LogUncaughtException hands on to.
using UncaughtExceptionHandler = void (*)(const PlatformException& exception);
// Installs the handler LogUncaughtException calls after logging; returns the
// one installed before (null at first).
UncaughtExceptionHandler SetPreviousUncaughtExceptionHandler(UncaughtExceptionHandler handler);

// Logs "Uncaught exception: <name>: <reason>\n<call stack>", then calls the
// previous handler when there is one.
void LogUncaughtException(const PlatformException& exception);

// A PlatformException that nothing caught reaches LogUncaughtException
// before the process ends the way it would have without this handler (the
// terminate handler installed before is called).
void InstallUncaughtExceptionHandler();
