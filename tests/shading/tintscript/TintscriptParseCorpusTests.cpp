/*
 * Drives the parser with the seed files as they are, cut off at every length, and with a few bytes
 * overwritten. Only seeds named "valid-" have their result checked: they must give a tree. For the
 * rest, a run that finishes is the whole expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "fuzz/TintscriptParseFuzzInput.h"

// Replays the parser's fuzz corpus, and deterministic damage of it, through
// the fuzz target's entry function: no input may crash, read past its bytes,
// leak or trip a sanitizer.

namespace {

using ByteVector = std::vector<uint8_t>;

// An empty vector may hand over a null pointer with size 0; the prefix of length 0 does this.
void Feed(const ByteVector& bytes) { FeedTintscriptInput(bytes.data(), bytes.size()); }

class TintscriptParseCorpusTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Corpus = LoadFuzzCorpus("TintscriptParse");
        // Without this check an empty corpus would let the loops below pass without testing
        // anything.
        ASSERT_GE(m_Corpus.size(), 10u) << "seed files in fuzz/corpus";
    }

    // The reference points into m_Corpus, so it is good for as long as the fixture lives. The
    // corpus has to contain valid-full.txt.
    const ByteVector& FullShader() const
    {
        auto found = std::find_if(m_Corpus.begin(), m_Corpus.end(),
                                  [](const FuzzCorpusFile& file) { return file.name == "valid-full.txt"; });
        EXPECT_NE(found, m_Corpus.end());
        return found->bytes;
    }

    std::vector<FuzzCorpusFile> m_Corpus;
};

TEST_F(TintscriptParseCorpusTest, EveryCorpusFile)
{
    for (const FuzzCorpusFile& file : m_Corpus) {
        SCOPED_TRACE(file.name);
        Feed(file.bytes);
    }
}

TEST_F(TintscriptParseCorpusTest, TheValidSeedsGiveATree)
{
    for (const FuzzCorpusFile& file : m_Corpus) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (file.name.rfind("valid-", 0) != 0)
            continue;
        SCOPED_TRACE(file.name);
        ShaderErrors errors;
        Tintscript::ParserShader* shader = ParseTintscriptSource(reinterpret_cast<const char*>(file.bytes.data()),
                                                                 file.bytes.size(), 8, &errors);
        EXPECT_NE(shader, nullptr);
        DestroyParserShader(shader);
    }
}

TEST_F(TintscriptParseCorpusTest, EveryPrefixOfTheFullShader)
{
    const ByteVector& bytes = FullShader();
    // Each prefix gets a vector of its own, so a read past the cut leaves the allocation, where a
    // sanitizer can see it.
    for (size_t length = 0; length <= bytes.size(); ++length)
        Feed(ByteVector(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
}

TEST_F(TintscriptParseCorpusTest, SeededDamageOfEveryCorpusFile)
{
    // The fixed seed makes every run with the same standard library repeat the same damage.
    std::mt19937 random(20261217u);
    const uint8_t specials[] = {0x00, '\r', '\n', '"', '{', '}', '[', ']', '*', '/', '#', 0x80, 0xFF};
    for (const FuzzCorpusFile& file : m_Corpus) {
        // An empty file would make size() - 1 below wrap around to a huge bound.
        if (file.bytes.empty() || file.bytes.size() > 20000)
            continue;
        SCOPED_TRACE(file.name);
        std::uniform_int_distribution<size_t> position(0, file.bytes.size() - 1);
        std::uniform_int_distribution<size_t> special(0, sizeof(specials) - 1);
        std::uniform_int_distribution<int> flips(1, 4);
        for (int round = 0; round < 100; ++round) {
            ByteVector damaged = file.bytes;
            // One to four overwrites; the positions may coincide, so fewer bytes can change.
            for (int i = flips(random); i > 0; --i)
                damaged[position(random)] = specials[special(random)];
            Feed(damaged);
        }
    }
}

}  // namespace
