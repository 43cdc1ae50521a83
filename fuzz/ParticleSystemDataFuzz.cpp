#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ParticleSystemDataFuzzInput.h"

// Each input is a particle system's component data (see
// ParticleSystemDataFuzzInput.h). With ORVANE_FUZZ_SEEDS set, systems written
// by the engine's writer are put into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void WriteSeeds(const std::string& folder)
{
    const auto seeds = ParticleSystemSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartParticleSystemFuzzRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedParticleSystemInput(data, size);
}
