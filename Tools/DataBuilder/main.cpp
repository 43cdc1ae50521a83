// The data builder: writes a data folder for the player with the engine's own
// writers, and the application's information dictionary ("Info.json") beside
// it.
//
//   orvane-databuilder <folder>                          the demo data
//   orvane-databuilder -race <folder> [<cars> <laps> [<countdown>]] [-nowaypoints] [-nowheels] [-nodraw]
//                      [-noshadows] [-noantialiasing] [-gles2] [-frontend]
//                                  the race (8 cars, 3 laps, a 5 s countdown);
//                                  the flags break it (no waypoints, cars
//                                  without wheels) to check how the game copes,
//                                  leave its camera drawing nothing, change
//                                  its look (no shadows, no multisampling, the
//                                  OpenGL ES 2.0 device), or put the game's
//                                  race screen, race scene controller and
//                                  results in place of the GUI-drawn displays
//   orvane-databuilder -game <folder> [-noantialiasing]  the game: the menu (scene 0)
//                                  and the race (scene 1), with the walk's
//                                  input script "walk.json" beside them; the
//                                  flag draws its frames without multisampling
//   orvane-databuilder -help (or --help, -h)             the usage and every option
//
// An option it does not take, or -race or -game without its folder, is refused with
// the usage and exit status 2 before anything is written.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Platform/System/PlatformEnvironment.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Tools/DataBuilder/ApplicationInfo.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/ShowcaseData.h"

namespace {

// A whole number from 1 to 99 written alone; nothing otherwise.
std::optional<int> Count(const char* text)
{
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end || value < 1 || value > 99)
        return std::nullopt;
    return value;
}

// The usage lines, then every option with what it does.
void PrintUsage(std::FILE* stream, const char* program)
{
    std::fprintf(stream,
                 "usage: %s <data folder>\n       %s -race <data folder> [<cars> <laps> [<countdown seconds>]] "
                 "(1 to 99 each) [-nowaypoints] [-nowheels] [-nodraw] [-noshadows] [-noantialiasing] [-gles2] "
                 "[-frontend]\n       %s -game <data folder> [-noantialiasing]\n",
                 program, program, program);
    std::fprintf(stream,
                 "  -race <data folder>  write the race (8 cars, 3 laps, a 5 s countdown unless given) in place of "
                 "the demo data\n"
                 "  -nowaypoints         after -race: a track without waypoints\n"
                 "  -nowheels            after -race: cars without wheels\n"
                 "  -nodraw              after -race: a camera that draws nothing\n"
                 "  -noshadows           after -race: the sun casts no shadows\n"
                 "  -noantialiasing      after -race or -game: frames drawn without multisampling\n"
                 "  -gles2               after -race: the player draws with its OpenGL ES 2.0 device\n"
                 "  -frontend            after -race: the game's race screen, race scene controller and results in "
                 "place of the GUI-drawn displays; the race ends when the player finishes\n"
                 "  -game <data folder>  write the game: the menu (scene 0) and the race (scene 1), and the walk's "
                 "input script walk.json beside them, and in its folder Showcase the engine's showcase "
                 "(navigation agents and camera effects; -appfolder <data folder>/Showcase plays it) with its "
                 "input script showcase.json\n"
                 "  -help, --help, -h    print this text and quit\n");
}

int Usage(const char* program)
{
    PrintUsage(stderr, program);
    return 2;
}

bool IsHelpEntry(const char* entry)
{
    return std::strcmp(entry, "-help") == 0 || std::strcmp(entry, "--help") == 0 || std::strcmp(entry, "-h") == 0;
}

// An entry that begins with "-" where no digit follows the dash.
bool IsFlagEntry(const char* entry)
{
    return entry[0] == '-' && !std::isdigit(static_cast<unsigned char>(entry[1]));
}

// The flags that come after -race's values, each with the option it changes.
struct RaceFlag {
    const char* name;
    bool RaceData::Options::*option;
    bool value;
};

constexpr RaceFlag kRaceFlags[] = {
    {"-nowaypoints", &RaceData::Options::waypoints, false}, {"-nowheels", &RaceData::Options::wheels, false},
    {"-nodraw", &RaceData::Options::draw, false},           {"-noshadows", &RaceData::Options::shadows, false},
    {"-noantialiasing", &RaceData::Options::antiAliasing, false}, {"-gles2", &RaceData::Options::gles2, true},
    {"-frontend", &RaceData::Options::frontEnd, true},
};

const RaceFlag* FindRaceFlag(const char* entry)
{
    for (const RaceFlag& flag : kRaceFlags)
        if (std::strcmp(entry, flag.name) == 0)
            return &flag;
    return nullptr;
}

// The first entry that looks like an option and is none the builder takes
// (-race or -game first, the race's flags anywhere after it); null when there is none.
const char* FirstUnknownOption(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        const bool folderOption = std::strcmp(argv[index], "-race") == 0 || std::strcmp(argv[index], "-game") == 0;
        const bool known = (index == 1 && folderOption) || FindRaceFlag(argv[index]) != nullptr;
        if (IsFlagEntry(argv[index]) && !known)
            return argv[index];
    }
    return nullptr;
}

// Whether the command line asks for the usage, or is refused: either way
// nothing is built. Sets `status` to the exit status then.
bool AnswersWithoutBuilding(int argc, char** argv, int& status)
{
    for (int index = 1; index < argc; ++index) {
        if (IsHelpEntry(argv[index])) {
            PrintUsage(stdout, argv[0]);
            status = 0;
            return true;
        }
    }
    status = 2;
    if (const char* unknown = FirstUnknownOption(argc, argv)) {
        std::fprintf(stderr, "Unknown option: %s\n", unknown);
        Usage(argv[0]);
        return true;
    }
    const bool folderOption = argc >= 2 && (std::strcmp(argv[1], "-race") == 0 || std::strcmp(argv[1], "-game") == 0);
    if (folderOption && (argc < 3 || IsFlagEntry(argv[2]))) {
        std::fprintf(stderr, "Missing value for %s (a data folder is expected)\n", argv[1]);
        Usage(argv[0]);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (int status = 0; AnswersWithoutBuilding(argc, argv, status))
        return status;
    const bool race = argc >= 2 && std::strcmp(argv[1], "-race") == 0;
    const bool game = argc >= 2 && std::strcmp(argv[1], "-game") == 0;
    RaceData::Options options;
    GameData::Options gameOptions;
    // The race's flags come last; the game takes -noantialiasing alone.
    if (game && argc == 4 && std::strcmp(argv[3], "-noantialiasing") == 0) {
        gameOptions.antiAliasing = false;
        --argc;
    }
    for (; race && argc > 3; --argc) {
        const RaceFlag* flag = FindRaceFlag(argv[argc - 1]);
        if (flag == nullptr)
            break;
        options.*flag->option = flag->value;
    }
    if (race) {
        if (argc != 3 && argc != 5 && argc != 6)
            return Usage(argv[0]);
        if (argc >= 5) {
            const std::optional<int> cars = Count(argv[3]);
            const std::optional<int> laps = Count(argv[4]);
            const std::optional<int> countdown = argc == 6 ? Count(argv[5]) : options.countdownSeconds;
            if (!cars || !laps || !countdown)
                return Usage(argv[0]);
            options.cars = *cars;
            options.laps = *laps;
            options.countdownSeconds = *countdown;
        }
    } else if (argc != (game ? 3 : 2)) {
        return Usage(argv[0]);
    }
    const char* folder = race || game ? argv[2] : argv[1];
    InitAppLayer();
    StartDataBuilderRuntime();

    std::string error;
    bool built = false;
    if (race || game) {
        RaceData::StartDataBuilderScripts();
        built = race ? RaceData::Build(folder, options, error)
                     : GameData::Build(folder, gameOptions, error) && ShowcaseData::Build(folder, error);
        RaceData::StopDataBuilderScripts();
    } else {
        built = BuildDemoData(folder, error);
    }
    // The player reads the application's information beside its data.
    if (built)
        built = WriteApplicationInfo(folder, error);
    if (!built)
        std::fprintf(stderr, "orvane-databuilder: %s\n", error.c_str());
    else
        std::printf("Data written to %s\n", folder);

    CallClassCleanupCallbacks();
    DestroyMessageRegistry();
    RunRuntimeCleanupCallbacks();
    return built ? 0 : 1;
}
