// The test programs' entry point. Each selected test case runs in a process
// of its own, forked from this one once the program has loaded and its static
// initialisers have run: every case starts from the state a fresh process
// has, as it would if it were started alone, without paying for the start
// (loading the engine, relocating it, the sanitizers setting up) each time.
//
// The parent runs no test itself. It starts the cases one after another,
// waits for each, and exits with 1 when any of them failed or died, naming
// them. A case that runs past ORVANE_TEST_CASE_TIMEOUT seconds (when set) is
// killed and counts as failed. ORVANE_TEST_IN_PROCESS=1, a listing, or a
// selection of one case runs the cases in this process, as the test framework
// does by itself.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Glob match of the test framework's filter patterns: '*' any text, '?' one character.
bool GlobMatches(std::string_view pattern, std::string_view text)
{
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t]))
        {
            ++p;
            ++t;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starT = t;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            t = ++starT;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool AnyPatternMatches(std::string_view patterns, std::string_view name)
{
    while (true)
    {
        const size_t colon = patterns.find(':');
        if (GlobMatches(patterns.substr(0, colon), name))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// The filter's meaning: positive patterns, then optionally '-' and negative ones.
bool FilterSelects(const std::string& filter, const std::string& name)
{
    const std::string_view all(filter);
    const size_t dash = all.find('-');
    std::string_view positive = all.substr(0, dash);
    if (positive.empty())
        positive = "*";
    if (!AnyPatternMatches(positive, name))
        return false;
    return dash == std::string_view::npos || !AnyPatternMatches(all.substr(dash + 1), name);
}

bool IsDisabled(const testing::TestInfo& test)
{
    return std::string_view(test.test_suite_name()).starts_with("DISABLED_") ||
           std::string_view(test.name()).starts_with("DISABLED_");
}

std::vector<std::string> SelectedCases()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int c = 0; c < suite.total_test_count(); ++c)
        {
            const testing::TestInfo& test = *suite.GetTestInfo(c);
            std::string name = std::string(test.test_suite_name()) + "." + test.name();
            if ((alsoDisabled || !IsDisabled(test)) && FilterSelects(filter, name))
                names.push_back(std::move(name));
        }
    }
    return names;
}

bool RunsInProcess()
{
    const char* inProcess = std::getenv("ORVANE_TEST_IN_PROCESS");
    return GTEST_FLAG_GET(list_tests) || GTEST_FLAG_GET(repeat) != 1 ||
           (inProcess != nullptr && std::string_view(inProcess) == "1");
}

unsigned CaseTimeoutSeconds()
{
    const char* text = std::getenv("ORVANE_TEST_CASE_TIMEOUT");
    return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
}

// Runs one case in a child process; true when it passed.
bool RunCaseInChild(const std::string& name, unsigned timeoutSeconds)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        return false;
    }
    if (child == 0)
    {
        if (timeoutSeconds > 0)
            alarm(timeoutSeconds);
        GTEST_FLAG_SET(filter, name);
        std::exit(RUN_ALL_TESTS());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            std::perror("waitpid");
            return false;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status))
        std::printf("%s: %s\n", name.c_str(),
                    WTERMSIG(status) == SIGALRM ? "timed out" : strsignal(WTERMSIG(status)));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (RunsInProcess())
        return RUN_ALL_TESTS();
    const std::vector<std::string> cases = SelectedCases();
    if (cases.size() <= 1)
        return RUN_ALL_TESTS();

    const unsigned timeoutSeconds = CaseTimeoutSeconds();
    std::vector<std::string> failed;
    for (const std::string& name : cases)
        if (!RunCaseInChild(name, timeoutSeconds))
            failed.push_back(name);

    std::printf("[==========] %zu test cases, each in a process of its own: %zu passed, %zu failed\n",
                cases.size(), cases.size() - failed.size(), failed.size());
    for (const std::string& name : failed)
        std::printf("[  FAILED  ] %s\n", name.c_str());
    std::fflush(nullptr);
    return failed.empty() ? 0 : 1;
}
