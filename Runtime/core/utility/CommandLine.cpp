/*
 * Answers queries about the process's arguments from one record that SetupCommandLine fills. Name
 * lookups go through FindFlag, which scans the kept vector on each call, and the value getters
 * read on from the index it returns. Batch mode and automated are looked up once at set-up and
 * then read as plain booleans, so both are false until set-up has run.
 */
#include "Runtime/core/utility/CommandLine.h"

#include "Runtime/core/utility/StringUtility.h"

namespace {

struct CommandLineState {
    int argumentCount = 0;
    const char* const* argumentVector = nullptr;
    bool batchMode = false;
    bool automated = false;
};

CommandLineState s_CommandLine;

// Whether `entry` is "-" followed by `name`, ignoring ASCII case.
bool IsFlagEntry(const char* entry, const char* name)
{
    return entry != nullptr && entry[0] == '-' && CompareIgnoreCaseAscii(entry + 1, name) == 0;
}

// The index of the first entry that is the flag, or -1.
int FindFlag(const char* name)
{
    // The vector is still null when a query comes before set-up.
    if (name == nullptr || s_CommandLine.argumentVector == nullptr)
        return -1;
    for (int i = 0; i < s_CommandLine.argumentCount; ++i)
        if (IsFlagEntry(s_CommandLine.argumentVector[i], name))
            return i;
    return -1;
}

}  // namespace

void SetupCommandLine(int argumentCount, const char* const* argumentVector)
{
    s_CommandLine.argumentCount = argumentCount;
    s_CommandLine.argumentVector = argumentVector;
    // These lookups read s_CommandLine themselves, so the count and vector have to be stored
    // first.
    s_CommandLine.batchMode = HasCommandLineArgument("batchmode");
    s_CommandLine.automated = HasCommandLineArgument("automated");
}

bool HasCommandLineArgument(const char* name)
{
    return FindFlag(name) >= 0;
}

std::vector<CoreString> GetCommandLineValues(const char* name)
{
    std::vector<CoreString> values;
    const int flag = FindFlag(name);
    if (flag < 0)
        return values;
    for (int i = flag + 1; i < s_CommandLine.argumentCount; ++i) {
        const char* entry = s_CommandLine.argumentVector[i];
        // For "-size 4 5 -fast", the values of "size" are "4" and "5"; "-fast" ends the run.
        if (entry == nullptr || entry[0] == '-')
            break;
        values.emplace_back(entry);
    }
    return values;
}

CoreString GetFirstCommandLineValue(const char* name)
{
    std::vector<CoreString> values = GetCommandLineValues(name);
    return values.empty() ? CoreString() : values.front();
}

const char* GetCommandLineEntryAfter(const char* name)
{
    const int flag = FindFlag(name);
    if (flag < 0 || flag + 1 >= s_CommandLine.argumentCount)
        return nullptr;
    // The pointer comes straight from the kept vector, so the caller does not own it.
    return s_CommandLine.argumentVector[flag + 1];
}

bool IsBatchModeRun()
{
    return s_CommandLine.batchMode;
}

bool IsAutomatedRun()
{
    return s_CommandLine.automated;
}

bool IsInteractiveRun()
{
    return !s_CommandLine.batchMode && !s_CommandLine.automated;
}

bool IsPlayModeActive()
{
    return true;
}
