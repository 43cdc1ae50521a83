/*
 * Loads the seed files and decodes them whole, cut short and with flipped bits. Bit 0 of a file's
 * first byte selects the type, clear for a mesh and set for an animation curve, and the record
 * itself starts at the second byte.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <random>
#include <vector>

#include "FuzzCorpus.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "fuzz/CompressedRecordFeed.h"

// Replays the compressed-record fuzz corpus, and deterministic damage of it,
// through the fuzz target's entry function: no input may crash, trip a
// sanitizer or decode to lists that disagree with their counts.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

class CompressedRecordCorpus : public testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        SetConsoleLogHook(&SwallowConsole);
        m_Corpus = LoadFuzzCorpus("CompressedRecord");
        // Without a minimum, a missing corpus would let the loops run zero times and the tests
        // pass.
        ASSERT_GE(m_Corpus.size(), 5u) << "seed files in fuzz/corpus";
    }
    void TearDown() override { SetConsoleLogHook(nullptr); }

    std::vector<FuzzCorpusFile> m_Corpus;
};

} // namespace

TEST_F(CompressedRecordCorpus, EverySeedDecodes)
{
    for (const FuzzCorpusFile& file : m_Corpus) {
        SCOPED_TRACE(file.name);
        // Needed before bytes[0] is read and before size() - 1, which would wrap around for an
        // empty file.
        ASSERT_FALSE(file.bytes.empty());
        if ((file.bytes[0] & 1) == 0) {
            CompressedMeshResult mesh;
            const auto record = ReadCompressedRecord<CompressedMesh>(file.bytes.data() + 1, file.bytes.size() - 1);
            EXPECT_TRUE(record.ToMesh(mesh));
        } else {
            QuaternionCurve curve;
            EXPECT_TRUE(ReadCompressedRecord<CompressedAnimationCurve>(file.bytes.data() + 1, file.bytes.size() - 1)
                            .ToQuaternionCurve(curve));
        }
    }
}

TEST_F(CompressedRecordCorpus, DamagedSeedsAreDecodedOrRefused)
{
    std::mt19937 random(2024);
    for (const FuzzCorpusFile& file : m_Corpus) {
        SCOPED_TRACE(file.name);
        for (size_t length = 0; length <= file.bytes.size(); ++length)
            FeedCompressedRecord(file.bytes.data(), length);
        for (int trial = 0; trial < 500; ++trial) {
            std::vector<uint8_t> damaged = file.bytes;
            // Indexing from 1 spares the first byte, so the damaged seed keeps its type. A seed
            // needs at least two bytes, or the modulus would be zero.
            for (int flip = 0; flip < 3; ++flip)
                damaged[1 + random() % (damaged.size() - 1)] ^= uint8_t(1u << (random() % 8));
            FeedCompressedRecord(damaged.data(), damaged.size());
        }
    }
}
