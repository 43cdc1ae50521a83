/*
 * Feeds stored preference images to UserDefaults::Decode, first as they are and then with a few
 * bytes changed. LoadCorpus reads the seed files into memory as name and bytes, and both tests
 * start from that list, so nothing on disk is altered. The names serve only to tell which seed
 * failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "Platform/Foundation/UserDefaults.h"

// Replays the preference-file fuzz corpus, and deterministic damage of it:
// every seed decodes and survives a round trip, and no damaged image decodes.

namespace {

std::vector<std::pair<std::string, std::string>> LoadCorpus()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : std::filesystem::directory_iterator(FuzzCorpusFolder("UserDefaults")))
    {
        std::ifstream in(item.path(), std::ios::binary);
        files.emplace_back(item.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // Directory iteration has no defined order. One generator runs across the whole list, so
    // sorting by name keeps each seed's damage the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(UserDefaultsCorpus, SeedsDecodeAndEncodeToTheSameBytes)
{
    const auto corpus = LoadCorpus();
    // Without this minimum an empty folder would let the loop pass with nothing checked.
    ASSERT_GE(corpus.size(), 3u);
    for (const auto& [name, bytes] : corpus)
    {
        UserDefaults::ValueMap values;
        ASSERT_TRUE(UserDefaults::Decode(bytes, values)) << name;
        EXPECT_EQ(UserDefaults::Encode(values), bytes) << name;
    }
}

TEST(UserDefaultsCorpus, DamagedSeedsAreRefused)
{
    std::mt19937 random(20261216);
    for (const auto& [name, bytes] : LoadCorpus())
    {
        SCOPED_TRACE(name);
        for (int round = 0; round < 200; ++round)
        {
            std::string damaged = bytes;
            const int changes = 1 + static_cast<int>(random() % 4);
            // The mask lies between 1 and 255, never 0, so each step alters the byte it lands on.
            for (int i = 0; i < changes; ++i)
                damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
            UserDefaults::ValueMap values;
            EXPECT_FALSE(UserDefaults::Decode(damaged, values)) << "round " << round;
        }
    }
}
