// orvane-test: game-scripts
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ConsoleCapture.h"
#include "FuzzCorpus.h"
#include "Racing/RaceTestSupport.h"
#include "fuzz/JsonNodeParseFuzzInput.h"

// Replays the JSON parser's fuzz corpus, and deterministic damage of it,
// through the fuzz target's entry function: no input may crash, read past
// its bytes or trip a sanitizer.

namespace {

class JsonNodeParseCorpus : public RaceTests::RaceScriptTest {};

}  // namespace

TEST_F(JsonNodeParseCorpus, SeedsAndDamagedSeedsAreReadOrRefused)
{
    const std::vector<FuzzCorpusFile> corpus = LoadFuzzCorpus("JsonNodeParse");
    ASSERT_GE(corpus.size(), 10u) << "seed files in fuzz/corpus";
    ConsoleCapture quiet;
    std::mt19937 random(33);
    for (const FuzzCorpusFile& file : corpus)
    {
        SCOPED_TRACE(file.name);
        FeedJsonNodeInput(file.bytes.data(), file.bytes.size());
        for (int round = 0; round < 20 && !file.bytes.empty(); ++round)
        {
            std::vector<uint8_t> damaged = file.bytes;
            const size_t at = random() % damaged.size();
            damaged[at] = static_cast<uint8_t>("[]{}\":,\\ x"[random() % 11]);
            damaged.resize(random() % (damaged.size() + 1));
            FeedJsonNodeInput(damaged.data(), damaged.size());
        }
    }
}
