#include "Platform/System/PlatformEnvironment.h"

#include <cstdio>
#include <syslog.h>

#include "Runtime/core/logging/LogAssert.h"

int ForwardConsoleToSystemLog(int, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    vsyslog(LOG_NOTICE, format, copy);
    va_end(copy);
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
