#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "FuzzCorpus.h"
#include "fuzz/MeshDataFuzzInput.h"
#include "tests/core/memory/LogCapture.h"

// Replays the mesh-data fuzz corpus and the writer's seeds, and deterministic
// damage of the seeds, through the fuzz target's feed: every input must be
// read and walked without a fault (the sanitizer builds check the memory).

namespace {

class MeshDataCorpusTest : public testing::Test {
protected:
    void SetUp() override { seeds = MeshDataSeeds(); }
    std::vector<std::vector<uint8_t>> seeds;
    LogCapture log;
};

} // namespace

TEST_F(MeshDataCorpusTest, EveryCorpusFileAndSeed)
{
    const std::vector<FuzzCorpusFile> corpus = LoadFuzzCorpus("MeshData");
    EXPECT_GE(corpus.size(), seeds.size());
    for (const FuzzCorpusFile& file : corpus)
        FeedMeshDataInput(file.bytes.data(), file.bytes.size());
    for (const auto& seed : seeds)
        FeedMeshDataInput(seed.data(), seed.size());
}

TEST_F(MeshDataCorpusTest, EveryPrefixOfTheSkinnedSeed)
{
    const std::vector<uint8_t>& seed = seeds[2];
    for (size_t length = 0; length <= seed.size(); length += 3)
        FeedMeshDataInput(seed.data(), length);
}

TEST_F(MeshDataCorpusTest, SeededWordDamageOfEverySeed)
{
    std::mt19937 random(25);
    const uint32_t values[] = {0, 1, 2, 3, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const auto& seed : seeds) {
        for (size_t at = 1; at + 4 <= seed.size(); at += 4) {
            std::vector<uint8_t> damaged = seed;
            const uint32_t value = values[random() % std::size(values)];
            std::memcpy(damaged.data() + at, &value, 4);
            FeedMeshDataInput(damaged.data(), damaged.size());
        }
    }
}
