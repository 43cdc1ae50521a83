#include "Platform/System/PlatformEnvironment.h"

#include <cstdio>
#include <syslog.h>

#include "Runtime/core/logging/LogAssert.h"

namespace {

// Formats into a text sized for the result.
CoreString FormatText(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return CoreString();
    CoreString text(static_cast<size_t>(length), '\0');
    va_list write;
    va_copy(write, args);
    std::vsnprintf(text.data(), text.size() + 1, format, write);
    va_end(write);
    return text;
}

}  // namespace

int ForwardConsoleToSystemLog(int, const char* format, va_list args)
{
    const CoreString text = FormatText(format, args);
    if (!text.empty())
        syslog(LOG_NOTICE, "%s", text.c_str());
    return 1;
}

bool InitPlatformEnvironment()
{
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (std::ftell(stdout) != -1)
        return false;
    SetConsoleLogHook(ForwardConsoleToSystemLog);
    return true;
}
