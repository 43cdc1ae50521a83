#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Tools/DataBuilder/AnimationBuilder.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

// Each input is a level file of a running player, loaded, played and torn
// down. With ORVANE_FUZZ_SEEDS set, the builder's level, a level stored in an
// older layout of its class (read by its type trees), the builder's canvas
// level (rect transforms, and canvases of each render mode with groups,
// renderers and a mask), its level of legacy Animation components and clips,
// and the single-word damaged copies of all four are written into that folder
// first, as seeds.

namespace {

// Written beside the harness's levels, read back for its seeds only.
constexpr char kCanvasLevelFile[] = "canvasLevel";
constexpr char kAnimationLevelFile[] = "animationLevel";

bool WriteFuzzData(const std::string& dataFolder)
{
    if (!WriteLevelHarnessData(dataFolder, &AddDamageableLevel))
        return false;
    DataBuilder builder(dataFolder);
    AddCanvasLevel(builder, kCanvasLevelFile);
    AddCanvasScene(builder, kCanvasLevelFile);
    AddAnimationLevel(builder, kAnimationLevelFile);
    std::string error;
    if (!builder.WriteAll(error)) {
        std::fprintf(stderr, "level fuzz: %s\n", error.c_str());
        return false;
    }
    return true;
}

int SwallowConsole(int, const char*, va_list) { return 0; }

void WriteSeedVariants(const std::vector<uint8_t>& level, const std::string& prefix)
{
    const auto variants = DamagedLevelVariants(level);
    for (size_t i = 0; i < variants.size(); ++i) {
        const std::string path = prefix + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(variants[i].data(), 1, variants[i].size(), file);
            std::fclose(file);
        }
    }
}

void WriteSeeds(const LevelLoadHarness& harness, const std::string& folder)
{
    WriteSeedVariants(harness.soundLevel, folder + "/seed-");
    WriteSeedVariants(OlderLayoutLevel(), folder + "/older-layout-");
    WriteSeedVariants(ReadWholeFile(harness.appFolder + "/Data/" + kCanvasLevelFile), folder + "/canvas-level-");
    WriteSeedVariants(ReadWholeFile(harness.appFolder + "/Data/" + kAnimationLevelFile),
                      folder + "/animation-level-");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseSmallLevelHarnessScreen();
    const LevelLoadHarness& harness = StartLevelLoadHarnessOn(&WriteFuzzData);
    SetConsoleLogHook(&SwallowConsole);
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(harness, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FeedLevelInput(data, size);
    return 0;
}
