/*
 * Sends intact, truncated, bit-flipped and random object files through Feed and expects nothing of
 * the outcome except surviving it. The fixture starts the runtime, silences the console and loads
 * the corpus before each test. Damage is done to copies, so the loaded files stay intact between
 * rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ObjectFileFuzzInput.h"

// Replays the reader's fuzz corpus, and deterministic damage of it, through
// the fuzz target's entry function: no input may crash or trip a sanitizer.

namespace {

using ByteVector = std::vector<uint8_t>;

int SwallowConsole(int, const char*, va_list) { return 0; }

using CorpusFile = FuzzCorpusFile;

std::vector<CorpusFile> LoadCorpus() { return LoadFuzzCorpus("ObjectFile"); }

void Feed(const ByteVector& bytes) { FeedObjectFileInput(bytes.data(), bytes.size()); }

class ObjectFileCorpusTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartObjectFileFuzzRuntime();
        SetConsoleLogHook(&SwallowConsole);
        m_Corpus = LoadCorpus();
        // Without this, loops over an empty corpus would pass without having fed anything.
        ASSERT_GE(m_Corpus.size(), 4u) << "seed files in fuzz/corpus";
    }
    void TearDown() override { SetConsoleLogHook(nullptr); }

    // The smallest corpus file that the reader opens.
    const ByteVector& SmallestValidFile() const
    {
        // Chosen by a file name starting with "valid-", not by trying the reader; rfind with
        // position 0 looks at the start only.
        const CorpusFile* best = nullptr;
        for (const CorpusFile& file : m_Corpus)
            if (file.name.rfind("valid-", 0) == 0 && (best == nullptr || file.bytes.size() < best->bytes.size()))
                best = &file;
        EXPECT_NE(nullptr, best);
        return best->bytes;
    }

    std::vector<CorpusFile> m_Corpus;
};

TEST_F(ObjectFileCorpusTest, EveryCorpusFile)
{
    for (const CorpusFile& file : m_Corpus) {
        SCOPED_TRACE(file.name);
        Feed(file.bytes);
    }
}

TEST_F(ObjectFileCorpusTest, EveryPrefixOfASmallFile)
{
    const ByteVector& bytes = SmallestValidFile();
    // Runs from the empty input up to and including the whole file. Each prefix has a vector of
    // its own, so reading past its end does not quietly land in the rest of the file.
    for (size_t length = 0; length <= bytes.size(); ++length)
        Feed(ByteVector(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
}

TEST_F(ObjectFileCorpusTest, SeededBitFlipsOfEveryCorpusFile)
{
    // The fixed seed makes the damage repeatable. One generator serves all files in turn, so
    // adding a corpus file changes the damage done to those after it.
    std::mt19937 random(20240601u);
    for (const CorpusFile& file : m_Corpus) {
        // For an empty file, size() - 1 would wrap around to the largest size_t.
        if (file.bytes.empty())
            continue;
        SCOPED_TRACE(file.name);
        std::uniform_int_distribution<size_t> position(0, file.bytes.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        std::uniform_int_distribution<int> flips(1, 4);
        for (int round = 0; round < 300; ++round) {
            ByteVector damaged = file.bytes;
            // The number of flips is drawn once per round. The same bit may be hit twice, which
            // restores it.
            for (int i = flips(random); i > 0; --i)
                damaged[position(random)] ^= static_cast<uint8_t>(1u << bit(random));
            Feed(damaged);
        }
    }
}

TEST_F(ObjectFileCorpusTest, EveryByteOfASmallFileSetToExtremes)
{
    const ByteVector& bytes = SmallestValidFile();
    for (size_t at = 0; at < bytes.size(); ++at) {
        // The ends of the unsigned range and the two values around the sign bit.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
            ByteVector damaged = bytes;
            damaged[at] = value;
            Feed(damaged);
        }
    }
}

TEST_F(ObjectFileCorpusTest, RandomMetadataBehindAConsistentHeader)
{
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<uint32_t> length(0, 600);
    for (int round = 0; round < 2000; ++round) {
        // Half of the rounds use version 9, the odd ones go through 0 to 8.
        const uint32_t version = round % 2 == 0 ? 9u : static_cast<uint32_t>(round % 9);
        const uint32_t size = 20 + length(random);
        ByteVector bytes(size);
        for (uint8_t& value : bytes)
            value = static_cast<uint8_t>(byte(random));
        const uint32_t metadataSize = (size - 20) / 2;
        // With 100 bytes after the 20-byte header, size is 120, metadataSize 50 and the last word
        // 70, so the sizes agree with each other although the content is random.
        const uint32_t words[4] = {metadataSize, size, version, 20 + metadataSize};
        // Writes each word with its highest byte first: 120 becomes 00 00 00 78.
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < 4; ++i)
                bytes[4 * w + i] = static_cast<uint8_t>(words[w] >> (24 - 8 * i));
        // Held to 0 or 1 instead of a random value; the 1 meets versions 9, 0, 3 and 6.
        bytes[16] = static_cast<uint8_t>(round % 3 == 0 ? 1 : 0);
        Feed(bytes);
    }
}

}  // namespace
