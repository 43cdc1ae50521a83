/*
 * Loads the corpus afresh for each test, silences the console and passes byte buffers to
 * FeedProceduralInput. One test sends whole files and truncated ones, the other sends files with
 * flipped bits.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <random>

#include "FuzzCorpus.h"
#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ProceduralInputFuzzInput.h"

// Replays the procedural readers' fuzz corpus, and deterministic damage of
// it, through the fuzz target's entry function: no input may crash or trip a
// sanitizer.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

class ProceduralInputCorpusTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetConsoleLogHook(&SwallowConsole);
        corpus = LoadFuzzCorpus("ProceduralInput");
        ASSERT_GE(corpus.size(), 4u) << "seed files in fuzz/corpus";
    }
    void TearDown() override { SetConsoleLogHook(nullptr); }
    static void Feed(const std::vector<uint8_t>& bytes) { FeedProceduralInput(bytes.data(), bytes.size()); }

    std::vector<FuzzCorpusFile> corpus;
};

}  // namespace

TEST_F(ProceduralInputCorpusTest, EveryCorpusFileAndEveryPrefixOfTheValidOnes)
{
    for (const FuzzCorpusFile& file : corpus) {
        SCOPED_TRACE(file.name);
        Feed(file.bytes);
        // A valid file of 3 bytes is fed whole, then as 0, 1 and 2 bytes. Each prefix is copied to
        // its own vector, so the bytes after the cut are not there to be read by mistake.
        if (file.name.rfind("valid-", 0) == 0)
            for (size_t length = 0; length < file.bytes.size(); ++length)
                Feed(std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + std::ptrdiff_t(length)));
    }
}

TEST_F(ProceduralInputCorpusTest, SeededBitFlipsOfEveryCorpusFile)
{
    // The fixed seed makes a failing run repeatable. The files share this one generator, so adding
    // a file changes the damage done to those after it.
    std::mt19937 random(20261217u);
    for (const FuzzCorpusFile& file : corpus) {
        // With the first byte left alone, a shorter file has nothing to damage, and the range from
        // 1 to size - 1 would be invalid.
        if (file.bytes.size() < 2)
            continue;
        SCOPED_TRACE(file.name);
        // The selector byte stays: each reader gets its own damage.
        std::uniform_int_distribution<size_t> position(1, file.bytes.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        for (int round = 0; round < 200; ++round) {
            std::vector<uint8_t> damaged = file.bytes;
            for (int flip = 0; flip < 3; ++flip)
                damaged[position(random)] ^= uint8_t(1u << bit(random));
            Feed(damaged);
        }
    }
}
