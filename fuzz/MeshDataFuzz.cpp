#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/MeshDataFuzzInput.h"

// Each input is a mesh's object data behind one byte of read options (see
// MeshDataFuzzInput.h). With ORVANE_FUZZ_SEEDS set, meshes written by the
// engine's writer are put into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void WriteSeeds(const std::string& folder)
{
    const auto seeds = MeshDataSeeds();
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
    StartMeshDataFuzzRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedMeshDataInput(data, size);
}
