#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "FuzzCorpus.h"
#include "fuzz/ParticleSystemDataFuzzInput.h"
#include "tests/core/memory/LogCapture.h"

// Replays the writer's seeds of the particle-system fuzz target, their
// prefixes and deterministic word damage of them through the target's feed:
// every input must be read, awakened and simulated without a fault.

namespace {

class ParticleSystemDataCorpusTest : public testing::Test {
protected:
    void SetUp() override { seeds = ParticleSystemSeeds(); }
    std::vector<std::vector<uint8_t>> seeds;
    LogCapture log;
};

} // namespace

TEST_F(ParticleSystemDataCorpusTest, EveryCorpusFileSeedAndEveryPrefixOfOne)
{
    for (const FuzzCorpusFile& file : LoadFuzzCorpus("ParticleSystemData"))
        FeedParticleSystemInput(file.bytes.data(), file.bytes.size());
    ASSERT_EQ(seeds.size(), 3u);
    for (const auto& seed : seeds)
        FeedParticleSystemInput(seed.data(), seed.size());
    const std::vector<uint8_t>& seed = seeds[1];
    for (size_t length = 0; length <= seed.size(); length += 7)
        FeedParticleSystemInput(seed.data(), length);
}

TEST_F(ParticleSystemDataCorpusTest, SeededWordDamageOfEverySeed)
{
    std::mt19937 random(51);
    const uint32_t values[] = {0, 1, 4, 200, 0xFFFF, 0x7F7FFFFF, 0x7FC00000, 0xFF800000, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const auto& seed : seeds) {
        for (size_t at = 0; at + 4 <= seed.size(); at += 4) {
            std::vector<uint8_t> damaged = seed;
            const uint32_t value = values[random() % std::size(values)];
            std::memcpy(damaged.data() + at, &value, 4);
            FeedParticleSystemInput(damaged.data(), damaged.size());
        }
    }
}
