// The data builder: writes a data folder for the player with the engine's own
// writers.
//
//   orvane-databuilder <folder>      the demo data
#include <cstdio>
#include <string>

#include "Platform/System/PlatformEnvironment.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    InitPlatformEnvironment();
    StartDataBuilderRuntime();

    std::string error;
    const bool built = BuildDemoData(argv[1], error);
    if (!built)
        std::fprintf(stderr, "orvane-databuilder: %s\n", error.c_str());
    else
        std::printf("Data written to %s\n", argv[1]);

    CallClassCleanupCallbacks();
    DestroyMessageRegistry();
    RunRuntimeCleanupCallbacks();
    return built ? 0 : 1;
}
