// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Scripts/FrontEnd/SaveDataJson.h"
#include "fuzz/FuzzScriptRuntime.h"

// Reading the player's stored record (parse, fill a fresh record, mend) and
// writing it back, beside a bare parse and dump of the same text by the JSON
// library: the record's own cost is the fields and arrays it fills and reads.
namespace {

// A record part way through the game: some levels open, stars and cars.
std::string StoredText()
{
    StartFuzzScriptRuntime();
    FrontEnd::SaveData* record = FrontEnd::SaveData::New();
    record->coins = 1234;
    record->group = 2;
    record->race = 1;
    for (uintptr_t i = 0; i < 9; ++i)
    {
        (*record->unlockedLevels)[i] = true;
        (*record->levelStars)[i] = static_cast<int32_t>(i % 4);
    }
    (*record->ownedCars)[3] = true;
    record->tiltSensitivity = 0.75f;
    return FrontEnd::SaveDataJson::Write(*record);
}

void BM_SaveDataReadAndWrite(benchmark::State& state)
{
    const std::string text = StoredText();
    size_t bytes = 0;
    for (auto _ : state)
    {
        const FrontEnd::SaveDataReadResult read = FrontEnd::SaveDataJson::Read(text);
        const std::string written = FrontEnd::SaveDataJson::Write(*read.record);
        bytes += written.size();
        benchmark::DoNotOptimize(written.data());
        CollectFuzzScriptGarbage();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_SaveDataReadAndWrite);

void BM_BareJsonParseAndDump(benchmark::State& state)
{
    const std::string text = StoredText();
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string written = nlohmann::ordered_json::parse(text).dump();
        bytes += written.size();
        benchmark::DoNotOptimize(written.data());
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_BareJsonParseAndDump);

}  // namespace

BENCHMARK_MAIN();
