#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The seed files of a fuzz target (fuzz/corpus/<name>/), sorted by file name,
// for the tests that replay them.
struct FuzzCorpusFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<FuzzCorpusFile> LoadFuzzCorpus(const char* name)
{
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / name;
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
