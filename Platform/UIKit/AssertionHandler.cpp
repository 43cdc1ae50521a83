/*
 * Turns failed preconditions into logged exceptions and hooks termination so that an uncaught one
 * is logged as well. Both paths print through ConsolePrint, and the terminate hook ends by handing
 * over to the handler it replaced.
 */
#include "Platform/UIKit/AssertionHandler.h"

#include <cstdlib>
#include <exception>
#include <execinfo.h>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"

namespace {

UncaughtExceptionHandler s_PreviousHandler = nullptr;
std::terminate_handler s_PreviousTerminate = nullptr;

void TerminateWithLog()
{
    // Null when the process terminates without an exception in flight. Rethrowing is how the type
    // is found out; other types are swallowed here and go unlogged.
    if (std::exception_ptr pending = std::current_exception()) {
        try {
            std::rethrow_exception(pending);
        } catch (const PlatformException& exception) {
            LogUncaughtException(exception);
        } catch (...) {
        }
    }
    // A terminate handler must not return, so abort follows in case there is no earlier handler or
    // it comes back.
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    std::abort();
}

std::string CurrentCallStack()
{
    // Stacks deeper than 64 frames lose their outermost ones.
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string stack;
    if (symbols == nullptr)
        return stack;
    for (int i = 0; i < count; ++i) {
        stack += symbols[i];
        stack += '\n';
    }
    // The strings lie in the same allocation as the array, so this one call frees them all.
    std::free(symbols);
    return stack;
}

}  // namespace

PlatformException::PlatformException(std::string name, const std::string& reason, std::string callStack)
    : std::runtime_error(reason), m_Name(std::move(name)), m_Reason(reason), m_CallStack(std::move(callStack))
{
}

void LogAssertionFailure(const char* file, int line, const std::string& message)
{
    ConsolePrint("%s:%d: %s\n", file, line, message.c_str());
}

void HandleAssertionFailure(const char* file, int line, const std::string& message)
{
    LogAssertionFailure(file, line, message);
    throw PlatformException(kInternalInconsistencyException, message, CurrentCallStack());
}

UncaughtExceptionHandler SetPreviousUncaughtExceptionHandler(UncaughtExceptionHandler handler)
{
    return std::exchange(s_PreviousHandler, handler);
}

void LogUncaughtException(const PlatformException& exception)
{
    ConsolePrint("Uncaught exception: %s: %s\n%s", exception.Name().c_str(), exception.Reason().c_str(),
                 exception.CallStack().c_str());
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler(exception);
}

void InstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(TerminateWithLog);
    // On a repeated install the handler replaced is TerminateWithLog itself; storing it would make
    // it call itself endlessly.
    if (previous != TerminateWithLog)
        s_PreviousTerminate = previous;
}
