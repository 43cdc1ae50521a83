#pragma once

#include <cstdarg>

// Start-up of the application layer, run once, first, from the program's
// main function, in this order:
//   1. the uncaught-exception handler is installed (InstallUncaughtExceptionHandler);
//   2. one line feed is written to the standard output; when the position of
//      the standard output cannot then be read (a pipe or a terminal), the
//      console is not a file anyone keeps, so every console text is also sent
//      to the system log: LogToPlatformLog is installed as the console hook;
//   3. XDG_CONFIG_HOME becomes the documents folder (overwriting it), so
//      libraries keep their settings among the application's documents;
//   4. the game-controller framework is looked up (LoadGameControllerFramework).
// The system-version flags need no step: they follow the device profile.
// Returns true when the console hook was installed.
bool InitAppLayer();

// The console hook: sends the formatted text to the system log and returns 1,
// so the console prints it as well. The argument list is left unread for that
// second use.
int LogToPlatformLog(int level, const char* format, va_list args);
