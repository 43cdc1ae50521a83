#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/DataBuilder/DataBuilder.h"

// Starts, once per process, the object runtime a target that reads objects
// needs (as the data builder starts it).
inline void StartFuzzObjectRuntime()
{
    static const bool started = [] {
        StartDataBuilderRuntime();
        return true;
    }();
    (void)started;
}

// Writes each seed into the folder as "seed-<index>" (a fuzz target's own
// seeds, into the folder ORVANE_FUZZ_SEEDS names). A seed that cannot be
// written is left out.
inline void WriteFuzzSeeds(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds)
{
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}
