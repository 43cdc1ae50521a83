// orvane-test: own-program (runs the player and the data builder next to it)
// orvane-test: slow (the player and the data builder as programs)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

// The player program as a person runs it: what it says and the status it
// exits with for a command line it cannot follow, for data it cannot read and
// for frames it was asked to save and could not.
namespace {

namespace fs = std::filesystem;

// The thread sanitizer's frames are too slow for the race to end within a run.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kFramesTooSlowForARace = true;
#else
constexpr bool kFramesTooSlowForARace = false;
#endif
#else
constexpr bool kFramesTooSlowForARace = false;
#endif

// The runs a determinism check compares.
constexpr size_t kComparedRuns = 2;
constexpr const char* kRunNames[] = {"first", "second"};

std::string PlayerProgram()
{
    return (ProgramFolder() / "orvane-player").string();
}

std::string DataBuilderProgram()
{
    return (ProgramFolder() / "orvane-databuilder").string();
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// A value-taking option without its value (last, or followed by another
// flag), with an empty value, or with a number that is negative, malformed or
// out of range is refused before anything starts: one line naming the option
// and the value as given, exit status 2. So is a frames folder that cannot
// be made, with the reason.
TEST(PlayerCommandLine, ABadOptionIsRefusedNamingItsValue)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/file";
    std::ofstream(file) << "x";
    const std::string frameRange = "a whole number from 0 to 2147483647 is expected";
    const std::string sideRange = "a whole number from 1 to 8192 is expected";
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"-frames"}, "Missing value for -frames (" + frameRange + ")"},
        {{"-frames", "-width", "16"}, "Missing value for -frames (" + frameRange + ")"},
        {{"-frames", "-1"}, "Invalid value for -frames: \"-1\" (" + frameRange + ")"},
        {{"-width", "-1"}, "Invalid value for -width: \"-1\" (" + sideRange + ")"},
        {{"-width"}, "Missing value for -width (" + sideRange + ")"},
        {{"-height", ""}, "Invalid value for -height: \"\" (" + sideRange + ")"},
        {{"-height", "12.5"}, "Invalid value for -height: \"12.5\" (" + sideRange + ")"},
        {{"-captureframe", "-3"}, "Invalid value for -captureframe: \"-3\" (" + frameRange + ")"},
        {{"-captureframe"}, "Missing value for -captureframe (" + frameRange + ")"},
        {{"-captureframe", "3"}, "-captureframe needs -capturefile <path>"},
        {{"-captureframe", "3", "-capturefile"}, "Missing value for -capturefile (a file path is expected)"},
        {{"-capturefile", ""}, "Invalid value for -capturefile: \"\" (a file path is expected)"},
        {{"-untillog"}, "Missing value for -untillog (a non-empty text is expected)"},
        {{"-untillog", "-frames", "5"}, "Missing value for -untillog (a non-empty text is expected)"},
        {{"-untillog", ""}, "Invalid value for -untillog: \"\" (a non-empty text is expected)"},
        {{"-afterlog"}, "Missing value for -afterlog (" + frameRange + ")"},
        {{"-afterlog", "-2"}, "Invalid value for -afterlog: \"-2\" (" + frameRange + ")"},
        {{"-framesfolder"}, "Missing value for -framesfolder (a folder path is expected)"},
        {{"-framesfolder", ""}, "Invalid value for -framesfolder: \"\" (a folder path is expected)"},
        {{"-framesfolder", file}, "The frames folder \"" + file + "\" could not be made: " + std::strerror(ENOTDIR)},
        {{"-framesfolder", file + "/frames"},
         "The frames folder \"" + file + "/frames\" could not be made: " + std::strerror(ENOTDIR)},
        {{"-appfolder"}, "Missing value for -appfolder (a folder path is expected)"},
        {{"-appfolder", ""}, "Invalid value for -appfolder: \"\" (a folder path is expected)"},
    };
    const std::string log = folder.Path() + "/player.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        const int status = RunProgram(Joined({PlayerProgram(), "-batchmode"}, c.options), log);
        EXPECT_EQ(ReadText(log), c.message + "\n");
        EXPECT_EQ(status, 2);
    }
}

// Asked for their usage, the player and the data builder print it and exit
// with status 0; given an option they do not take, or -race without its
// folder, they say so, print the usage and exit with status 2. Either way
// nothing runs and nothing is written.
TEST(ProgramCommandLine, HelpPrintsTheUsageAndAnUnknownOptionIsRefused)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    const std::string player = PlayerProgram();
    const std::string builder = DataBuilderProgram();
    const std::string playerUsage = "usage: orvane-player [options]\n";
    const std::string builderUsage = "usage: " + builder + " <data folder>\n";
    const struct {
        std::vector<std::string> arguments;
        std::string start;  // what the output begins with
        int status;
    } cases[] = {
        {{player, "--help"}, playerUsage, 0},
        {{player, "-help"}, playerUsage, 0},
        {{player, "-h"}, playerUsage, 0},
        {{player, "-appfolder", folder.Path(), "-frames", "5", "-h"}, playerUsage, 0},
        {{player, "-bogus"}, "Unknown option: -bogus\n" + playerUsage, 2},
        {{player, "-batchmode", "-frames", "5", "--frames"}, "Unknown option: --frames\n" + playerUsage, 2},
        {{player, "-appfolder", folder.Path(), "stray"}, "Unknown option: stray\n" + playerUsage, 2},
        {{builder, "--help"}, builderUsage, 0},
        {{builder, data, "-help"}, builderUsage, 0},
        {{builder, "-race", data, "4", "1", "-h"}, builderUsage, 0},
        {{builder, "-bogus", data}, "Unknown option: -bogus\n" + builderUsage, 2},
        {{builder, data, "--race"}, "Unknown option: --race\n" + builderUsage, 2},
        {{builder, "-race", data, "4", "1", "-nowheels", "-wheels"}, "Unknown option: -wheels\n" + builderUsage, 2},
        {{builder, "-race"}, "Missing value for -race (a data folder is expected)\n" + builderUsage, 2},
        {{builder, "-race", "-nowheels"}, "Missing value for -race (a data folder is expected)\n" + builderUsage, 2},
    };
    const std::string log = folder.Path() + "/output.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const int status = RunProgram(c.arguments, log);
        const std::string output = ReadText(log);
        EXPECT_EQ(output.rfind(c.start, 0), 0u) << output;
        EXPECT_NE(output.find("  -help, --help, -h "), std::string::npos) << output;
        EXPECT_EQ(output.find("Frames run"), std::string::npos) << output;
        EXPECT_EQ(output.find("Data written"), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(data)) << "nothing is written";
        EXPECT_FALSE(fs::exists("--help")) << "nothing is written";
        EXPECT_EQ(status, c.status);
    }
}

// The options a usage text lists: the entries beginning with "-" in the
// option column of its lines that begin with "  -" (before the two spaces
// that start the description).
std::set<std::string> UsageOptions(const std::string& usage)
{
    std::set<std::string> options;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0)
            continue;
        std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
        for (std::string word; words >> word;)
            if (word[0] == '-')
                options.insert(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
    }
    return options;
}

// The options the README's bullet for a folder names: the words beginning
// with "-" in its `code` spans.
std::set<std::string> ReadmeOptions(const std::string& readme, const std::string& bullet)
{
    const size_t start = readme.find("\n- `" + bullet + "`");
    if (start == std::string::npos)
        return {};
    const size_t end = readme.find("\n- ", start + 1);
    const std::string text = readme.substr(start + 1, end - start - 1);
    std::set<std::string> options;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        std::istringstream words(text.substr(open + 1, close - open - 1));
        for (std::string word; words >> word;)
            if (word.size() > 1 && word[0] == '-')
                options.insert(word);
        open = close;
    }
    return options;
}

fs::path SourceFolder()
{
    const char* root = std::getenv("ORVANE_SOURCE_DIR");
    return root != nullptr && *root != '\0' ? fs::path(root) : ProgramFolder().parent_path();
}

// The README lists every option each program's usage text lists, and no other.
TEST(ProgramCommandLine, TheReadmeListsTheOptionsOfEachUsageText)
{
    TemporaryFolder folder;
    const std::string readme = ReadText((SourceFolder() / "README.md").string());
    ASSERT_FALSE(readme.empty()) << "README.md is read from " << SourceFolder();
    // The Tools/ bullet tells of the data builder and of orvane-progress beside it.
    const std::string progress = (ProgramFolder() / "orvane-progress").string();
    const struct {
        std::vector<std::string> programs;
        std::string bullet;
    } cases[] = {{{PlayerProgram()}, "Classes/"}, {{DataBuilderProgram(), progress}, "Tools/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bullet);
        std::set<std::string> usage;
        for (const std::string& program : c.programs) {
            const std::string log = folder.Path() + "/usage.log";
            ASSERT_EQ(RunProgram({program, "--help"}, log), 0) << program;
            const std::set<std::string> options = UsageOptions(ReadText(log));
            EXPECT_GT(options.size(), 3u) << ReadText(log);
            usage.insert(options.begin(), options.end());
        }
        EXPECT_EQ(ReadmeOptions(readme, c.bullet), usage);
    }
}

// Data the player cannot read stops it before the first frame, with a line
// that names the file or folder and the reason, and exit status 1: the Data
// folder, its main file or its resources file unreadable (a file or a folder
// in the way, a resources file the loader refuses). Data that is not there
// at all keeps its message.
TEST(PlayerData, DataThatCannotBeReadIsRefusedNamingTheFile)
{
    TemporaryFolder folder;
    const std::string built = folder.Path() + "/built/Data";
    ASSERT_EQ(RunProgram({DataBuilderProgram(), built}, folder.Path() + "/builder.log"), 0)
        << ReadText(folder.Path() + "/builder.log");
    const auto makeFolder = [](const std::string& path) {
        fs::remove(path);
        fs::create_directory(path);
    };
    const auto makeFile = [](const std::string& path, const std::string& text) {
        fs::remove_all(path);
        std::ofstream(path, std::ios::binary) << text;
    };
    const struct {
        const char* what;
        const char* damaged;  // below the application folder
        std::function<void(const std::string&)> damage;
        std::string message;  // "@" stands for the damaged path
    } cases[] = {
        {"a file in the Data folder's place", "Data", [&](const std::string& path) { makeFile(path, "x"); },
         "The data folder \"@\" cannot be read: Not a directory"},
        {"a folder in mainData's place", "Data/mainData", makeFolder,
         "The mainData file \"@\" cannot be read: Is a directory"},
        {"a folder in the resources file's place", "Data/orvane default resources", makeFolder,
         "The resources file \"@\" cannot be read: Is a directory"},
        {"a resources file that is not a serialized file", "Data/orvane default resources",
         [&](const std::string& path) { makeFile(path, "not a serialized file"); },
         "The resources file \"@\" cannot be read: its contents were refused"},
        {"no mainData", "Data/mainData", [](const std::string& path) { fs::remove(path); },
         "No mainData file was found, quitting player!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string application = folder.Path() + "/app";
        fs::remove_all(application);
        fs::create_directory(application);
        fs::copy(built, application + "/Data");
        const std::string damaged = application + "/" + c.damaged;
        c.damage(damaged);
        std::string message = c.message;
        if (const size_t at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, damaged);

        const std::string log = folder.Path() + "/player.log";
        const int status = RunProgram({PlayerProgram(), "-appfolder", application, "-batchmode", "-frames", "5"}, log);
        const std::string output = ReadText(log);
        EXPECT_NE(output.find(message + "\n   engine intialization failed\n"), std::string::npos) << output;
        EXPECT_EQ(output.find("Frames run"), std::string::npos) << output;
        EXPECT_EQ(status, 1);
    }
}

// A frame the player was asked to save and could not is reported as it is
// lost, with its path and the reason; the race still plays to its end, every
// other frame is saved, and the run then exits with status 1.
class PlayerLostFrames : public testing::Test {
protected:
    void SetUp() override
    {
        if (kFramesTooSlowForARace)
            GTEST_SKIP() << "the race does not end within a run under the thread sanitizer";
        // The race's look and its field play no part here: without shadows
        // and multisampling its frames cost a fraction, and one car alone
        // ends the race in two thirds of the frames at half the cost of four.
        ASSERT_EQ(RunProgram({DataBuilderProgram(), "-race", application + "/Data", "1", "1", "1", "-noshadows",
                              "-noantialiasing"},
                             Path("builder.log")),
                  0)
            << ReadText(Path("builder.log"));
    }

    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

    std::vector<std::string> RaceToTheEnd(const std::vector<std::string>& options) const
    {
        return Joined({PlayerProgram(), "-appfolder", application, "-batchmode", "-frames", "2700", "-width", "160",
                       "-height", "120", "-untillog", "Race over"},
                      options);
    }

    TemporaryFolder folder;
    const std::string application = folder.Path() + "/race";
};

// A batch run plays the race on a simulated clock whose step is the display
// link's interval for the frame rate the game asks for: the race asks for 60
// frames a second on its first frame.
class PlayerBatchClock : public testing::Test {
protected:
    void SetUp() override
    {
        if (kFramesTooSlowForARace)
            GTEST_SKIP() << "the race's frames are too slow under the thread sanitizer";
        // The clock, the runs' sameness and the sound do not depend on the
        // race's look: its frames are drawn without multisampling, a fraction
        // of their cost.
        ASSERT_EQ(RunProgram({DataBuilderProgram(), "-race", application + "/Data", "4", "1", "2", "-noantialiasing"},
                             Path("builder.log")),
                  0)
            << ReadText(Path("builder.log"));
    }

    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

    // The player's output for a batch run of the race with the options.
    std::string Play(const std::vector<std::string>& options, const std::string& name) const
    {
        const std::string log = Path(name + ".log");
        const int status =
            RunProgram(Joined({PlayerProgram(), "-appfolder", application, "-batchmode", "-width", "160", "-height",
                               "120"},
                              options),
                       log);
        EXPECT_EQ(status, 0) << ReadText(log);
        return ReadText(log);
    }

    TemporaryFolder folder;
    const std::string application = folder.Path() + "/race";
};

// The countdown of 2 s counts its numbers down on the game's clock (each a
// little under a second): at 60 frames a second it ends after about 120
// frames, where 30 frames a second would end it after about 60.
TEST_F(PlayerBatchClock, TheFrameRateTheGameAsksForSetsTheStep)
{
    const std::string output = Play({"-frames", "1000", "-untillog", "Countdown 0"}, "countdown");
    const size_t at = output.find("Frames run: ");
    ASSERT_NE(at, std::string::npos) << output;
    const int frames = std::atoi(output.c_str() + at + 12);
    EXPECT_GE(frames, 102) << output;
    EXPECT_LE(frames, 126) << output;
}

// With -afterlog the run goes on that many frames past the one that printed
// the stop text, and saves its last frame.
TEST_F(PlayerBatchClock, AfterLogRunsThatManyFramesPastTheStopText)
{
    const auto framesRun = [](const std::string& output) {
        const size_t at = output.find("Frames run: ");
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 12);
    };
    const int stop = framesRun(Play({"-frames", "1000", "-untillog", "Countdown 0"}, "stop"));
    ASSERT_GT(stop, 0);
    const int after = framesRun(Play({"-frames", "1000", "-untillog", "Countdown 0", "-afterlog", "7",
                                      "-framesfolder", Path("frames")},
                                     "after"));
    EXPECT_EQ(after, stop + 7);
    char last[32];
    std::snprintf(last, sizeof last, "frame_%05d.png", after);
    EXPECT_TRUE(fs::exists(Path("frames") + "/" + last)) << last;
}

// Two batch runs of the same race say the same, line for line, and draw the
// same frame to the byte, three seconds into the race.
TEST_F(PlayerBatchClock, TwoBatchRunsAreTheSame)
{
    std::vector<std::string> outputs;
    std::vector<std::string> frames;
    for (size_t run = 0; run < kComparedRuns; ++run) {
        const std::string name = kRunNames[run];
        outputs.push_back(Play({"-frames", "300", "-captureframe", "300", "-capturefile", Path(name + ".png")}, name));
        frames.push_back(ReadText(Path(name + ".png")));
    }
    EXPECT_NE(outputs[0].find("Countdown 0"), std::string::npos) << outputs[0];
    ASSERT_FALSE(frames[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_TRUE(frames[0] == frames[1]) << "the frames differ";
}

// The frames of a WAV file of 32-bit float samples: its rate, channel count
// and samples; empty when the file is not one.
struct FloatWav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    std::vector<float> samples;
};

FloatWav ReadFloatWav(const std::string& path)
{
    const std::string bytes = ReadText(path);
    FloatWav wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wav;
    uint16_t format = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            break;
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            std::memcpy(&format, bytes.data() + body, 2);
            std::memcpy(&wav.channels, bytes.data() + body + 2, 2);
            std::memcpy(&wav.rate, bytes.data() + body + 4, 4);
        } else if (bytes.compare(at, 4, "data") == 0 && format == 3) {
            wav.samples.resize(size / sizeof(float));
            std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * sizeof(float));
        }
        at = body + size + (size & 1u);
    }
    return wav;
}

// Root mean square of the samples from `first` on, in dB of full scale.
double RmsDecibels(const std::vector<float>& samples, size_t first)
{
    double sum = 0.0;
    for (size_t i = first; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    const size_t count = samples.size() > first ? samples.size() - first : 0;
    return count == 0 || sum == 0.0 ? -1000.0 : 10.0 * std::log10(sum / double(count));
}

// With -audiowav the kit mixes the race's sound into the file: as long as
// the race ran on its simulated clock, to within a few of the mixer's
// blocks, plus the start-up (the kit's clock starts when it does, and the
// first level loads on the real clock before the simulated one takes over:
// a tenth of a second under the address sanitizer, more on a slow machine).
// Past the silent start-up two runs write the same samples, and after the
// start signal the cars and the tune are loud.
TEST_F(PlayerBatchClock, TheRacesSoundIsWrittenTheSameOnEveryRun)
{
    std::vector<std::vector<float>> sounds;
    for (size_t run = 0; run < kComparedRuns; ++run) {
        const std::string name = kRunNames[run];
        SCOPED_TRACE(name);
        const std::string wavPath = Path(name + ".wav");
        const std::string output = Play({"-frames", "300", "-audiowav", wavPath}, name);
        const size_t at = output.find("Frames run: ");
        ASSERT_NE(at, std::string::npos) << output;
        const double raceSeconds = std::atoi(output.c_str() + at + 12) / 60.0;
        const FloatWav wav = ReadFloatWav(wavPath);
        ASSERT_GT(wav.rate, 0u) << "no 32-bit float WAV at " << wavPath;
        ASSERT_EQ(wav.channels, 2u);
        const double seconds = static_cast<double>(wav.samples.size()) / wav.channels / wav.rate;
        const double blocks = 4.0 * 1024 / wav.rate;
        EXPECT_GE(seconds, raceSeconds - blocks) << raceSeconds << " s of race";
        EXPECT_LE(seconds, raceSeconds + blocks + 2.0) << raceSeconds << " s of race";
        const auto sound = std::find_if(wav.samples.begin(), wav.samples.end(), [](float v) { return v != 0.0f; });
        ASSERT_NE(sound, wav.samples.end()) << "the race is silent";
        sounds.emplace_back(sound, wav.samples.end());
        // The countdown of 2 s and a little more: the race under way.
        const size_t started = static_cast<size_t>(2.5 * wav.rate) * wav.channels;
        EXPECT_GT(RmsDecibels(sounds.back(), started), -40.0);
    }
    ASSERT_EQ(sounds[0].size(), sounds[1].size());
    EXPECT_TRUE(sounds[0] == sounds[1]) << "the samples differ";
}

// Why a file cannot be made in /proc, as the kernel answers it.
std::string ReasonUnderProc()
{
    const int fd = open("/proc/orvane-test.tmp", O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink("/proc/orvane-test.tmp");
        return "a file could be made in /proc";
    }
    return std::strerror(errno);
}

TEST_F(PlayerLostFrames, ALostFrameIsReportedWithItsPathAndTheRunEndsWithStatusOne)
{
    fs::create_directories(Path("frames/frame_00030.png"));
    std::ofstream(Path("file")) << "x";
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string lostFile;
        std::string reason;
    } cases[] = {
        {"a folder in a frame's place", {"-framesfolder", Path("frames")}, Path("frames/frame_00030.png"),
         std::strerror(EISDIR)},
        {"a file in the capture's folder's place", {"-captureframe", "45", "-capturefile", Path("file/shot.png")},
         Path("file/shot.png"), std::strerror(ENOTDIR)},
        {"a capture where no file can be made", {"-captureframe", "45", "-capturefile", "/proc/orvane-shot.png"},
         "/proc/orvane-shot.png", ReasonUnderProc()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = RunProgram(RaceToTheEnd(c.options), Path("player.log"));
        const std::string output = ReadText(Path("player.log"));
        EXPECT_NE(output.find("Failed to store screen shot \"" + c.lostFile + "\": " + c.reason + "\n"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("Race over"), std::string::npos) << output;
        EXPECT_NE(output.find("Frames run: "), std::string::npos) << output;
        EXPECT_NE(output.find("Frames that could not be saved: 1\n"), std::string::npos) << output;
        EXPECT_EQ(status, 1);
    }
    EXPECT_TRUE(fs::is_regular_file(Path("frames/frame_00060.png"))) << "the frames after the lost one are saved";
    EXPECT_TRUE(fs::is_directory(Path("frames/frame_00030.png")));
}

// Frames that do not fit (past the file-size limit, as on a full disk) are
// lost one by one, each reported, none left in part under its name.
TEST_F(PlayerLostFrames, FramesThatDoNotFitAreEachReported)
{
    const int status = RunProgramWithFileSizeLimit(RaceToTheEnd({"-framesfolder", Path("frames")}), Path("player.log"),
                                                   1024);
    const std::string output = ReadText(Path("player.log"));
    const std::string reason = std::strerror(EFBIG);
    for (const char* frame : {"frame_00030.png", "frame_00060.png", "frame_00090.png"})
        EXPECT_NE(output.find("Failed to store screen shot \"" + Path("frames/") + frame + "\": " + reason + "\n"),
                  std::string::npos)
            << frame << "\n"
            << output;
    EXPECT_NE(output.find("Race over"), std::string::npos) << output;
    EXPECT_NE(output.find("Frames that could not be saved: "), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(Path("frames"))) << "no frame, whole or in part, is left";
    EXPECT_EQ(status, 1);
}

}  // namespace
