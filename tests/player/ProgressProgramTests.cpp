// orvane-test: own-program (runs orvane-progress next to it)
// orvane-progress as a person runs it: the stars of a documents folder's
// preferences, and a clear answer (never a crash, never a changed file) for a
// folder without them, a damaged file, a record that is not the game's and a
// wrong command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Foundation/UserDefaults.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

namespace ProgressProgramTests {

namespace fs = std::filesystem;

// ProgramFolder reads /proc/self/exe, so the path does not depend on the working directory. The
// same string becomes the program's argv[0], which is why the usage text below can be compared
// with it exactly.
std::string ProgressProgram() { return (ProgramFolder() / "orvane-progress").string(); }

// What a run printed (both streams) and its exit status.
struct Answer {
    std::string output;
    // -1 is also what RunProgram returns when the program cannot be started or is ended by a
    // signal, so a crash never equals an expected status of 0, 1 or 2.
    int status = -1;
};

Answer RunProgress(const std::vector<std::string>& arguments, const TemporaryFolder& scratch)
{
    // Opening the log truncates it, so several runs can share one scratch folder without reading
    // each other's output.
    const std::string log = scratch.Path() + "/progress.log";
    std::vector<std::string> line{ProgressProgram()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // RunProgram waits for the program to end, so the log is complete when it is read. The status
    // needs its own variable: the braces below evaluate left to right and would otherwise read the
    // log before the run.
    const int status = RunProgram(line, log);
    return {ReadText(log), status};
}

// A documents folder whose preferences hold the record's text.
void StoreRecord(const std::string& folder, const std::string& text)
{
    // The ASSERT at the end leaves only this helper, not the calling test; gtest allows it here
    // because the function returns void.
    UserDefaults store(folder + "/" + UserDefaults::kStandardFileName);
    store.SetText(FrontEnd::SaveDataHolder::kSaveKey, text);
    ASSERT_TRUE(store.Synchronize());
}

TEST(ProgressProgram, PrintsTheStarsOfEachLevelThatHasAny)
{
    // A level's number is its place in the list plus one, and zeros are skipped but still counted:
    // [3,0,1,2] gives levels 1, 3 and 4. In the last case four unusable entries come first, so the
    // 1 belongs to level 5.
    const struct {
        const char* what;
        std::string record;
        std::string output;
    } cases[] = {
        {"no stars", R"({"levelStars":[0,0,0,0]})", "No stars stored\n"},
        {"three levels", R"({"coins":5,"levelStars":[3,0,1,2]})", "Level 1: 3 stars\nLevel 3: 1 star\nLevel 4: 2 stars\n"},
        {"entries of the wrong kind are passed over", R"({"levelStars":["3",-2,2.5,true,1]})", "Level 5: 1 star\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder documents;
        StoreRecord(documents.Path(), c.record);
        const Answer answer = RunProgress({documents.Path()}, documents);
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_EQ(answer.output, c.output);
    }
}

// Each is refused with one line and status 1; the preferences file, when
// there is one, stays as it was.
TEST(ProgressProgram, AllPrintsCoinsCarsAndOpenLevelsBeforeTheStars)
{
    // Cars are numbered from 0 and levels from 1: ownedCars [false,true,false] prints 1, while
    // unlockedLevels [false,true,false] prints 1, 2 because the first level is added. A valid list
    // with nothing owned prints "none"; a missing or mistyped member prints "?".
    const struct {
        const char* what;
        std::string record;
        std::string output;
    } cases[] = {
        {"a bought car and an opened level",
         R"({"coins":0,"ownedCars":[false,true,false],"selectedCar":1,"unlockedLevels":[false,true,false],"levelStars":[3,0]})",
         "Coins: 0\nCars owned: 1\nCar selected: 1\nLevels open: 1, 2\nLevel 1: 3 stars\n"},
        {"the first level is open whatever the record says",
         R"({"coins":7,"ownedCars":[true,false,true],"selectedCar":2,"unlockedLevels":[true,false,true],"levelStars":[]})",
         "Coins: 7\nCars owned: 0, 2\nCar selected: 2\nLevels open: 1, 3\nNo stars stored\n"},
        {"members missing or of the wrong kind", R"({"coins":"5","ownedCars":[false],"levelStars":[]})",
         "Coins: ?\nCars owned: none\nCar selected: ?\nLevels open: ?\nNo stars stored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder documents;
        StoreRecord(documents.Path(), c.record);
        const Answer answer = RunProgress({"-all", documents.Path()}, documents);
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_EQ(answer.output, c.output);
    }
}

TEST(ProgressProgram, AFolderWithoutTheGamesRecordIsRefusedAndLeftAlone)
{
    const struct {
        const char* what;
        std::string fileBytes;  // empty: no file
        std::string record;     // empty: the bytes as they are
        std::string message;
    } cases[] = {
        {"no preferences", "", "", "no preferences at"},
        {"a damaged file", "not a preferences file", "", "hold no record of the game"},
        {"a record that is not JSON", "", "{\"levelStars\":[3", "has no \"levelStars\""},
        {"a record without stars", "", R"({"coins":3})", "has no \"levelStars\""},
        {"stars that are no list", "", R"({"levelStars":3})", "has no \"levelStars\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder documents;
        const std::string file = documents.Path() + "/" + UserDefaults::kStandardFileName;
        if (!c.record.empty())
            StoreRecord(documents.Path(), c.record);
        else if (!c.fileBytes.empty())
            std::ofstream(file, std::ios::binary) << c.fileBytes;
        // ReadText returns an empty string for a missing file, and the files written above are not
        // empty, so an empty text here means there was no file. The last check uses this to see
        // that the program did not create one.
        const std::string before = ReadText(file);
        const Answer answer = RunProgress({documents.Path()}, documents);
        EXPECT_EQ(answer.status, 1) << answer.output;
        EXPECT_NE(answer.output.find(c.message), std::string::npos) << answer.output;
        // Exactly one newline means the refusal is a single finished line.
        EXPECT_EQ(std::count(answer.output.begin(), answer.output.end(), '\n'), 1) << answer.output;
        EXPECT_EQ(ReadText(file), before);
        EXPECT_EQ(fs::exists(file), !before.empty());
    }
}

TEST(ProgressProgram, AnswersHelpAndRefusesAWrongCommandLine)
{
    TemporaryFolder scratch;
    const std::string usage = "usage: " + ProgressProgram() + " [-all] <documents folder>\n";
    // A wrong command line ends with 2, unlike the 1 for a folder that is refused. Help is
    // recognised after a folder too, and an unknown option is named before the usage.
    const struct {
        std::vector<std::string> arguments;
        std::string start;
        int status;
    } cases[] = {
        {{"--help"}, usage, 0},
        {{"-h"}, usage, 0},
        {{scratch.Path(), "-help"}, usage, 0},
        {{}, usage, 2},
        {{"-stars"}, "Unknown option: -stars\n" + usage, 2},
        {{scratch.Path(), scratch.Path()}, usage, 2},
        {{"-all"}, usage, 2},
        {{"-all", "-stars"}, "Unknown option: -stars\n" + usage, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Answer answer = RunProgress(c.arguments, scratch);
        EXPECT_EQ(answer.status, c.status);
        // Only the beginning is compared. With shorter output substr returns what there is, so the
        // check fails without throwing.
        EXPECT_EQ(answer.output.substr(0, c.start.size()), c.start) << answer.output;
    }
}

}  // namespace ProgressProgramTests
