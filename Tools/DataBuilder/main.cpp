// The data builder: writes a data folder for the player with the engine's own
// writers.
//
//   orvane-databuilder <folder>                          the demo data
//   orvane-databuilder -race <folder> [<cars> <laps> [<countdown>]] [-nowaypoints] [-nowheels] [-nodraw]
//                                  the race (8 cars, 3 laps, a 5 s countdown);
//                                  the flags break it (no waypoints, cars
//                                  without wheels) to check how the game copes,
//                                  or leave its camera drawing nothing
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Platform/System/PlatformEnvironment.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceData.h"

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

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s <data folder>\n       %s -race <data folder> [<cars> <laps> [<countdown seconds>]] "
                 "(1 to 99 each) [-nowaypoints] [-nowheels] [-nodraw]\n",
                 program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool race = argc >= 2 && std::strcmp(argv[1], "-race") == 0;
    RaceData::Options options;
    // The breaking flags come last.
    for (; race && argc > 3; --argc) {
        if (std::strcmp(argv[argc - 1], "-nowaypoints") == 0)
            options.waypoints = false;
        else if (std::strcmp(argv[argc - 1], "-nowheels") == 0)
            options.wheels = false;
        else if (std::strcmp(argv[argc - 1], "-nodraw") == 0)
            options.draw = false;
        else
            break;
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
    } else if (argc != 2) {
        return Usage(argv[0]);
    }
    const char* folder = race ? argv[2] : argv[1];
    InitPlatformEnvironment();
    StartDataBuilderRuntime();

    std::string error;
    bool built = false;
    if (race) {
        RaceData::StartDataBuilderScripts();
        built = RaceData::Build(folder, options, error);
        RaceData::StopDataBuilderScripts();
    } else {
        built = BuildDemoData(folder, error);
    }
    if (!built)
        std::fprintf(stderr, "orvane-databuilder: %s\n", error.c_str());
    else
        std::printf("Data written to %s\n", folder);

    CallClassCleanupCallbacks();
    DestroyMessageRegistry();
    RunRuntimeCleanupCallbacks();
    return built ? 0 : 1;
}
