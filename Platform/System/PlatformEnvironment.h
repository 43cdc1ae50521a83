#pragma once

#include <cstdarg>

// Start-up of the host environment, run once from the program's main function.
//
// Writes one line feed to the standard output. When the position of the
// standard output cannot then be read (a pipe or a terminal), the console is
// not a file anyone keeps, so every console text is also sent to the system
// log: ForwardConsoleToSystemLog is installed as the console hook. Returns true
// when it was installed.
bool InitPlatformEnvironment();

// The console hook: sends the formatted text to the system log and returns 1,
// so the console prints it as well. The argument list is left unread for that
// second use.
int ForwardConsoleToSystemLog(int level, const char* format, va_list args);
