/*
 * Drives the runtime callback table through registration, initialisation and cleanup, and judges
 * it by what the registered functions leave in a call log and two counters. The table belongs to
 * the process rather than to one test. The last test fills it on purpose, so a new test that needs
 * to register something belongs before that one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

// Engine modules register their own pairs before main; the tests only look at
// the calls of the functions they register themselves.
namespace {
std::vector<std::string> g_Calls;
int g_LateInitCalls = 0;
int g_FillerInitCalls = 0;
std::string g_Console;

void InitOrder5() { g_Calls.push_back("init 5"); }
void CleanupOrder5() { g_Calls.push_back("cleanup 5"); }
void InitOrder1() { g_Calls.push_back("init 1"); }
void CleanupOrder1() { g_Calls.push_back("cleanup 1"); }
void LateInit() { ++g_LateInitCalls; }
void InitThatRegistersAnother()
{
    g_Calls.push_back("init registering");
    // The order -100 sorts in front of the entry now running, which has order 0, so the pass has
    // to notice an entry placed before its current position.
    AddRuntimeInitCleanupCallbacks(LateInit, nullptr, -100);
}
void FillerInit() { ++g_FillerInitCalls; }

// Text is appended, so a message that arrives in several calls can be searched as a whole. A
// single piece is cut at 511 characters plus the terminator.
int CaptureConsole(int, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    g_Console += text;
    return 0;
}
}  // namespace

TEST(RuntimeCallbacks, InitialiseAscendingByOrderAndCleanUpInReverse)
{
    AddRuntimeInitCleanupCallbacks(InitOrder5, CleanupOrder5, 5);
    // A pair with neither function is accepted and leaves no trace in the expected list.
    AddRuntimeInitCleanupCallbacks(nullptr, nullptr, 3);
    AddRuntimeInitCleanupCallbacks(InitOrder1, CleanupOrder1, 1);
    RunRuntimeInitCallbacks();
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 1", "init 5", "cleanup 5", "cleanup 1"}));
}

TEST(RuntimeCallbacks, EntriesAddedDuringInitialisationRunInTheSamePass)
{
    AddRuntimeInitCleanupCallbacks(InitThatRegistersAnother, nullptr, 0);
    RunRuntimeInitCallbacks();
    EXPECT_EQ(g_LateInitCalls, 1);
}

TEST(RuntimeCallbacks, RegistrationBeyondTheTableIsReportedAndRefused)
{
    SetConsoleLogHook(CaptureConsole);
    int accepted = 0;
    for (int i = 0; i <= kMaxRuntimeCallbacks && g_Console.empty(); ++i) {
        AddRuntimeInitCleanupCallbacks(FillerInit, nullptr, 0);
        if (g_Console.empty())
            ++accepted;
    }
    ASSERT_FALSE(g_Console.empty()) << "the table never reported itself full";
    EXPECT_NE(g_Console.find("Runtime callback table is full"), std::string::npos) << g_Console;
    EXPECT_NE(g_Console.find("(Filename:  Line: "), std::string::npos) << g_Console;

    // A further registration is refused as well, and the table stays intact.
    g_Console.clear();
    AddRuntimeInitCleanupCallbacks(FillerInit, nullptr, 0);
    EXPECT_FALSE(g_Console.empty());
    RunRuntimeInitCallbacks();
    // Refused registrations must not be called, so the count equals the accepted ones exactly.
    EXPECT_EQ(g_FillerInitCalls, accepted);
}
