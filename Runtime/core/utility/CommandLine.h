#pragma once

#include <vector>

#include "Runtime/core/utility/CoreString.h"

// The process's argument vector and the questions the engine asks of it.
//
// The program's main function hands its arguments to SetupCommandLine before
// anything else of the engine runs; the vector is kept, not copied, so it must
// outlive every query (argv does). A flag is an entry "-<name>", matched as a
// whole entry with ASCII letters compared case-insensitively; the program path
// at index 0 takes part in the matching like any other entry. Set up on the
// main thread at start-up, read-only afterwards.

// Stores the vector, then records whether "-batchmode" and "-automated" were given.
void SetupCommandLine(int argumentCount, const char* const* argumentVector);

// Whether some entry equals "-" followed by `name`. False before set-up and
// for a count of 0 or below.
bool HasCommandLineArgument(const char* name);

// The entries after the first "-<name>" up to (not including) the next entry
// beginning with "-". Empty when the flag is absent or has no values.
std::vector<CoreString> GetCommandLineValues(const char* name);

// The first of GetCommandLineValues(name), or "".
CoreString GetFirstCommandLineValue(const char* name);

// The entry right after the first "-<name>", whatever it begins with (so
// "-1" after "-width" is returned too); null when the flag is absent or is
// the last entry.
const char* GetCommandLineEntryAfter(const char* name);

// The flags read by SetupCommandLine.
bool IsBatchModeRun();
bool IsAutomatedRun();

// True unless the run is in batch mode or automated: a person is watching.
bool IsInteractiveRun();

// Always true: the engine only ever plays, it has no editing mode.
bool IsPlayModeActive();
