/*
 * Forwards the kit's errors, failed assertions and debug text to the engine log, each with its own
 * log mode.
 */
#include "Runtime/physics/ErrorStream.h"

#include "Runtime/core/logging/LogAssert.h"

void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    if (code == kDroppedErrorCode)
        return;
    ReportLogEntry(message, 0, file, line, kLogModeError, 0, 0);
}

NxAssertResponse ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    ReportLogEntry(message, 0, file, line, kLogModeAssert, 0, 0);
    return NxAssertContinue;
}

void ErrorStream::print(const char* message) { ReportLogEntry(message, 0, "", 156, kLogModeLog, 0, 0); }

ErrorStream& GetErrorStream()
{
    // Built on the first call; C++ guarantees a single construction even when threads race to it.
    static ErrorStream s_Stream;
    return s_Stream;
}
