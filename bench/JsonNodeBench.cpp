// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Scripts/Racing/Json/JsonNode.h"

// Parsing race configuration texts of about 5 KB and 100 KB with the race
// scripts' JSON nodes: the larger text should cost about 20 times the smaller
// one, as a parse without substring copies does. A packaged JSON library reads
// the same texts alongside (its grammar is the standard one, which the
// printer's texts follow).

namespace {

// An object with a list of racer presets, printed by the nodes themselves,
// grown to at least `bytes`.
std::string PresetText(size_t bytes)
{
    const Racing::JsonNode::Ref root = Racing::JsonNode::NewObject();
    const Racing::JsonNode::Ref racers = Racing::JsonNode::NewArray();
    root->AddField("version", 3);
    root->AddField("racers", racers);
    for (int i = 0; root->Print().size() < bytes; ++i)
    {
        const Racing::JsonNode::Ref racer = Racing::JsonNode::NewObject();
        racer->AddField("name", "Racer " + std::to_string(i));
        racer->AddField("skill", 0.5f + 0.01f * static_cast<float>(i % 50));
        racer->AddField("aggressive", i % 3 == 0);
        const Racing::JsonNode::Ref lanes = Racing::JsonNode::NewArray();
        for (int lane = 0; lane < 4; ++lane)
            lanes->Add(1.25f * static_cast<float>(lane + i % 7));
        racer->AddField("lanes", lanes);
        racers->Add(racer);
    }
    return root->Print();
}

const std::string& Text(size_t bytes)
{
    static const std::string small = PresetText(5 * 1024);
    static const std::string large = PresetText(100 * 1024);
    return bytes <= 5 * 1024 ? small : large;
}

void ParseNodes(benchmark::State& state, size_t bytes)
{
    const std::string& text = Text(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(Racing::JsonNode::Parse(std::string_view(text)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ParsePackaged(benchmark::State& state, size_t bytes)
{
    const std::string& text = Text(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonNodeParse5KB(benchmark::State& state) { ParseNodes(state, 5 * 1024); }
void BM_JsonNodeParse100KB(benchmark::State& state) { ParseNodes(state, 100 * 1024); }
void BM_PackagedJsonParse5KB(benchmark::State& state) { ParsePackaged(state, 5 * 1024); }
void BM_PackagedJsonParse100KB(benchmark::State& state) { ParsePackaged(state, 100 * 1024); }

}  // namespace

BENCHMARK(BM_JsonNodeParse5KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonNodeParse100KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackagedJsonParse5KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackagedJsonParse100KB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
