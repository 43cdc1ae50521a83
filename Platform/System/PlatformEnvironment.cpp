/*
 * Prepares crash logging, console output and the settings folder before the rest of the
 * application runs.
 */
#include "Platform/System/PlatformEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <syslog.h>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/GameControllers.h"
#include "Runtime/core/logging/LogAssert.h"

int LogToPlatformLog(int, const char* format, va_list args)
{
    va_list copy;
    // vsyslog uses up the list it is given, so it gets a copy.
    va_copy(copy, args);
    vsyslog(LOG_NOTICE, format, copy);
    va_end(copy);
    return 1;
}

bool InitAppLayer()
{
    InstallUncaughtExceptionHandler();
    std::fputc('\n', stdout);
    std::fflush(stdout);
    const bool toPlatformLog = std::ftell(stdout) == -1;
    if (toPlatformLog)
        SetConsoleLogHook(LogToPlatformLog);
    const CoreString documents = DocumentsFolder();
    // With no documents folder, XDG_CONFIG_HOME stays as it was.
    if (!documents.empty())
        setenv("XDG_CONFIG_HOME", documents.c_str(), 1);
    LoadGameControllerFramework();
    return toPlatformLog;
}
