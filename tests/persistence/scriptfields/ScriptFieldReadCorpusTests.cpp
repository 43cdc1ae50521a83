// orvane-test: engine-api
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ScriptFieldReadFuzzInput.h"

// Replays the script-field read fuzz corpus, and deterministic damage of it,
// through the fuzz target's entry function: no input may crash or trip a
// sanitizer.

namespace {

using ByteVector = std::vector<uint8_t>;

// Drops every console message, since damaged input is expected to be reported and the replay feeds
// a lot of it.
int SwallowConsole(int, const char*, va_list) { return 0; }

using CorpusFile = FuzzCorpusFile;

std::vector<CorpusFile> LoadCorpus() { return LoadFuzzCorpus("ScriptFieldRead"); }

// For an empty vector data() may be null, so the entry function can get a null pointer with size
// 0; the zero-length prefix is such a case.
void Feed(const ByteVector& bytes) { FeedScriptFieldReadInput(bytes.data(), bytes.size()); }

class ScriptFieldReadCorpusTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetConsoleLogHook(&SwallowConsole);
        StartScriptFieldReadFuzzRuntime();
        m_Corpus = LoadCorpus();
        ASSERT_GE(m_Corpus.size(), 4u) << "seed files in fuzz/corpus";
    }
    void TearDown() override { SetConsoleLogHook(nullptr); }

    // The reference points into m_Corpus and lasts as long as the fixture. An unknown name records
    // a failure without stopping the test and yields an empty vector that outlives the call.
    const ByteVector& Named(const std::string& name) const
    {
        for (const CorpusFile& file : m_Corpus)
            if (file.name == name)
                return file.bytes;
        ADD_FAILURE() << name;
        static const ByteVector none;
        return none;
    }

    std::vector<CorpusFile> m_Corpus;
};

TEST_F(ScriptFieldReadCorpusTest, EveryCorpusFile)
{
    for (const CorpusFile& file : m_Corpus) {
        SCOPED_TRACE(file.name);
        Feed(file.bytes);
    }
}

TEST_F(ScriptFieldReadCorpusTest, AValidSeedReadsWithoutComplaint)
{
    // SetUp installed the swallowing hook; it comes off here so that messages about the seed are
    // not dropped.
    SetConsoleLogHook(nullptr);
    StartScriptFieldReadFuzzRuntime();
    const ByteVector& bytes = Named("valid-every-field");
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, data.size());
    auto* object = NewScriptObject<ScriptFieldReadFuzz::Target>();
    TransferScriptFields(transfer, object, ScriptClassOf<ScriptFieldReadFuzz::Target*>(), nullptr);
    EXPECT_FALSE(transfer.GetCursor().IsOutOfBounds());
    EXPECT_EQ(transfer.GetCursor().End(), bytes.size());
    EXPECT_EQ(object->last, 0x5EED);
    ASSERT_NE(object->style, nullptr);
    EXPECT_EQ(static_cast<::GUIStyle*>(object->style->m_Ptr)->name, "button");
    ASSERT_NE(object->names, nullptr);
    EXPECT_EQ(ScriptStringToUtf8((*object->names)[1]), "bcdef");
}

TEST_F(ScriptFieldReadCorpusTest, EveryPrefixOfTheFullSeed)
{
    const ByteVector& bytes = Named("valid-every-field");
    // Runs from 0 up to and including the full size. Each prefix gets its own vector, so a read
    // past its end leaves the buffer instead of landing in the rest of the seed.
    for (size_t length = 0; length <= bytes.size(); ++length)
        Feed(ByteVector(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
}

TEST_F(ScriptFieldReadCorpusTest, SeededBitFlipsOfEveryCorpusFile)
{
    std::mt19937 random(20261216u);
    for (const CorpusFile& file : m_Corpus) {
        // With no bytes, size() - 1 would wrap to the largest size_t and the flips would index an
        // empty vector.
        if (file.bytes.empty())
            continue;
        SCOPED_TRACE(file.name);
        std::uniform_int_distribution<size_t> position(0, file.bytes.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        std::uniform_int_distribution<int> flips(1, 4);
        // Each round starts again from the intact file and flips one to four bits. Two flips may
        // hit the same bit and cancel out.
        for (int round = 0; round < 200; ++round) {
            ByteVector damaged = file.bytes;
            for (int i = flips(random); i > 0; --i)
                damaged[position(random)] ^= static_cast<uint8_t>(1u << bit(random));
            Feed(damaged);
        }
    }
}

TEST_F(ScriptFieldReadCorpusTest, EveryWordOfTheShortSeedSetToExtremes)
{
    const ByteVector& bytes = Named("valid-short");
    // Written as at + 4 so that a file under four bytes cannot wrap the bound. A shorter tail is
    // left alone: 10 bytes give offsets 0 and 4.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        for (int32_t value : {0, -1, INT32_MIN, INT32_MAX, 0x10000}) {
            ByteVector damaged = bytes;
            std::memcpy(damaged.data() + at, &value, 4);
            Feed(damaged);
        }
    }
}

}  // namespace
