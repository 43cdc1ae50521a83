#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The folder of a fuzz target's seed files (fuzz/corpus/<name>/). CTest names
// the source tree in ORVANE_SOURCE_DIR; a program started by hand from its
// build folder inside the tree finds it one level up.
inline std::filesystem::path FuzzCorpusFolder(const char* name)
{
    const char* root = std::getenv("ORVANE_SOURCE_DIR");
    return std::filesystem::path(root != nullptr && *root != '\0' ? root : "..") / "fuzz" / "corpus" / name;
}

// The seed files of a fuzz target, sorted by file name, for the tests that
// replay them.
struct FuzzCorpusFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<FuzzCorpusFile> LoadFuzzCorpus(const char* name)
{
    const std::filesystem::path folder = FuzzCorpusFolder(name);
    std::vector<FuzzCorpusFile> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file())
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        files.push_back({item.path().filename().string(),
                         std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    std::sort(files.begin(), files.end(),
              [](const FuzzCorpusFile& a, const FuzzCorpusFile& b) { return a.name < b.name; });
    return files;
}
