/*
 * Tests the queries on a process-wide command line and, at the end, a process-wide copy buffer.
 * SetupCommandLine installs an argument vector that it keeps by pointer, and also reads the batch
 * and automated flags once into stored state. Later queries walk the vector itself, so it and its
 * texts must stay alive while they are made. Most tests run a table of argument lists, installing
 * each one before asking.
 */
#include "Runtime/core/utility/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/utility/SystemCopyBuffer.h"

namespace {

// Owns the texts of an argument vector for as long as the command line uses it.
class Arguments {
public:
    // The pointers are collected only once m_Texts is complete. Taking them while it was still
    // growing could leave them pointing into strings that had been moved.
    Arguments(std::initializer_list<const char*> entries) : m_Texts(entries.begin(), entries.end())
    {
        for (const std::string& text : m_Texts)
            m_Vector.push_back(text.c_str());
    }
    // A copy's m_Vector would still point into the texts of the source object.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    // Passes on the pointer to m_Vector, so this object must outlive the queries that follow.
    void Install() const { SetupCommandLine(static_cast<int>(m_Vector.size()), m_Vector.data()); }

private:
    std::vector<std::string> m_Texts;
    std::vector<const char*> m_Vector;
};

// Copies the values into standard strings so that they can be compared with the tables below.
std::vector<std::string> Values(const char* name)
{
    std::vector<std::string> values;
    for (const CoreString& value : GetCommandLineValues(name))
        values.emplace_back(value.c_str());
    return values;
}

using Strings = std::vector<std::string>;

// Holds only while nothing in the process has called SetupCommandLine, so it has to run before the
// tests below.
TEST(CommandLine, BeforeSetUpNothingIsGivenAndTheRunIsInteractive)
{
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(Values("fmoddebuglevel").empty());
    EXPECT_EQ(std::string(""), GetFirstCommandLineValue("fmoddebuglevel").c_str());
    EXPECT_TRUE(IsInteractiveRun());
    EXPECT_TRUE(IsPlayModeActive());
}

TEST(CommandLine, BatchAndAutomatedFlagsDecideWhetherTheRunIsInteractive)
{
    struct Case {
        Arguments arguments;
        bool batchMode;
        bool automated;
    };
    // A flag is one dash followed by the whole name, in upper or lower case. No dash, two dashes
    // or a trailing X all fail to match.
    const Case cases[] = {
        {{"/opt/game/player", "-BatchMode"}, true, false},
        {{"/opt/game/player", "-batchmode"}, true, false},
        {{"/opt/game/player", "batchmode"}, false, false},
        {{"/opt/game/player", "-batchmodeX"}, false, false},
        {{"/opt/game/player", "--batchmode"}, false, false},
        {{"/opt/game/player", "-AUTOMATED"}, false, true},
        {{"/opt/game/player", "-automated", "-batchmode"}, true, true},
        {{"-batchmode"}, true, false},  // the program path takes part too
        {{"/opt/game/player"}, false, false},
    };
    for (const Case& c : cases) {
        c.arguments.Install();
        SCOPED_TRACE(testing::Message() << "batch " << c.batchMode << " automated " << c.automated);
        EXPECT_EQ(c.batchMode, IsBatchModeRun());
        EXPECT_EQ(c.batchMode, HasCommandLineArgument("batchmode"));
        EXPECT_EQ(c.automated, IsAutomatedRun());
        // Either flag alone is enough to make the run non-interactive.
        EXPECT_EQ(!c.batchMode && !c.automated, IsInteractiveRun());
    }
}

TEST(CommandLine, FlagsAreReadOnceAtSetUp)
{
    std::vector<std::string> texts = {"player", "-batchmode"};
    std::vector<const char*> vector = {texts[0].c_str(), texts[1].c_str()};
    SetupCommandLine(2, vector.data());
    // Changes the installed vector in place. The stored batch flag stays true, while the by-name
    // queries see the new entry.
    vector[1] = "-quiet";
    EXPECT_TRUE(IsBatchModeRun());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));  // the vector is kept, not copied
    EXPECT_TRUE(HasCommandLineArgument("quiet"));
}

TEST(CommandLine, ACountOfZeroOrBelowHasNoArguments)
{
    // Holds real flags, so a query that ignored the count would find them.
    const char* vector[] = {"-batchmode", "-fmoddebuglevel", "3"};
    for (int count : {0, -1}) {
        SetupCommandLine(count, vector);
        EXPECT_FALSE(HasCommandLineArgument("batchmode"));
        EXPECT_FALSE(IsBatchModeRun());
        EXPECT_TRUE(Values("fmoddebuglevel").empty());
    }
}

TEST(CommandLine, ValuesFollowTheFirstMatchingFlagUpToTheNextDash)
{
    struct Case {
        Arguments arguments;
        Strings values;
    };
    // Values are the entries after the flag up to the next one that begins with a dash, so a
    // negative number ends the list. Only the first matching flag counts: in the third row 6 is
    // not collected, and in the fourth the second flag is not tried although the first has no
    // values.
    const Case cases[] = {
        {{"player", "-fmoddebuglevel", "3", "4", "-x"}, {"3", "4"}},
        {{"player", "-FmodDebugLevel", "3"}, {"3"}},
        {{"player", "-fmoddebuglevel", "3", "-x", "5", "-fmoddebuglevel", "6"}, {"3"}},
        {{"player", "-fmoddebuglevel", "-fmoddebuglevel", "6"}, {}},
        {{"player", "-fmoddebuglevel"}, {}},
        {{"player", "fmoddebuglevel", "3"}, {}},
        {{"player", "-fmoddebuglevelX", "3"}, {}},
        {{"player", "-fmoddebuglevel", "", "-3"}, {""}},
    };
    for (const Case& c : cases) {
        c.arguments.Install();
        EXPECT_EQ(c.values, Values("fmoddebuglevel"));
        EXPECT_EQ(c.values.empty() ? std::string() : c.values.front(),
                  GetFirstCommandLineValue("fmoddebuglevel").c_str());
    }
}

// The entry after a flag is taken as it is, even when it begins with "-",
// so that a program can tell "-width -1" from "-width" without a value.
TEST(CommandLine, TheEntryAfterAFlagIsTakenWhateverItBeginsWith)
{
    struct Case {
        Arguments arguments;
        const char* entry;
    };
    // Unlike the value list, this takes exactly one entry and does not stop at a dash, so -1 and
    // even another flag are returned. The first match wins whatever its case, giving 160 rather
    // than 8. Null means that the flag is absent or is the last entry.
    const Case cases[] = {
        {{"player", "-width", "-1"}, "-1"},
        {{"player", "-WIDTH", "160", "-width", "8"}, "160"},
        {{"player", "-width", "-batchmode"}, "-batchmode"},
        {{"player", "-width", ""}, ""},
        {{"player", "-width"}, nullptr},
        {{"player", "width", "3"}, nullptr},
    };
    for (const Case& c : cases) {
        c.arguments.Install();
        const char* entry = GetCommandLineEntryAfter("width");
        SCOPED_TRACE(c.entry != nullptr ? c.entry : "(none)");
        if (c.entry == nullptr)
            EXPECT_EQ(entry, nullptr);
        else
            EXPECT_STREQ(entry, c.entry);
    }
    EXPECT_EQ(GetCommandLineEntryAfter(nullptr), nullptr);
}

TEST(CommandLine, AFlagWithoutValuesIsStillGiven)
{
    Arguments arguments({"player", "-fmodprofiler", "-fmoddebuglevel", "2"});
    arguments.Install();
    EXPECT_TRUE(HasCommandLineArgument("fmodprofiler"));
    EXPECT_TRUE(Values("fmodprofiler").empty());
    // A name that is merely the beginning of a given flag does not match it.
    EXPECT_FALSE(HasCommandLineArgument("fmod"));
}

TEST(CommandLine, NullNamesAndNullVectorsAnswerNothing)
{
    // With a null vector the count of 3 must not be trusted: nothing may be read through it.
    SetupCommandLine(3, nullptr);
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(Values("x").empty());
    Arguments arguments({"player", "-x", "1"});
    arguments.Install();
    // A null name is asked with arguments installed, so the answer does not come from an empty
    // command line.
    EXPECT_FALSE(HasCommandLineArgument(nullptr));
    EXPECT_TRUE(GetCommandLineValues(nullptr).empty());
}

TEST(SystemCopyBuffer, StartsEmptyAndKeepsACopyOfTheLastText)
{
    EXPECT_EQ(std::string(""), GetSystemCopyBuffer().c_str());
    // A writable array, so that changing it after the call shows whether the buffer kept its own
    // copy.
    char text[] = "lap time 1:02.5";
    SetSystemCopyBuffer(text);
    text[0] = 'L';
    EXPECT_EQ(std::string("lap time 1:02.5"), GetSystemCopyBuffer().c_str());
    SetSystemCopyBuffer("");
    EXPECT_EQ(std::string(""), GetSystemCopyBuffer().c_str());
    // Puts a text in place first, so that null is seen to replace it rather than leave it
    // standing.
    SetSystemCopyBuffer("x");
    SetSystemCopyBuffer(nullptr);
    EXPECT_EQ(std::string(""), GetSystemCopyBuffer().c_str());
}

}  // namespace
