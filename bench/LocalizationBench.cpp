// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Internal/TextByteReader.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The language table: loading a 1 MB table of 3,000 keys in 10 languages
// beside reading the same rows with the CSV reader alone, and looking up
// every key in the selected language beside a std::unordered_map lookup of
// the same keys.

namespace {

constexpr int kKeys = 3000;
constexpr int kLanguages = 10;

std::string KeyName(int row) { return "MENU_ITEM_" + std::to_string(row); }

// Builds the text once: a header of KEY and ten language names, then 3,000 rows of a key and ten
// texts, so 11 fields in each row.
const std::string& Table()
{
    static const std::string table = [] {
        std::string text = "KEY";
        for (int l = 0; l < kLanguages; ++l)
            text += ",Language " + std::to_string(l);
        text += "\n";
        for (int row = 0; row < kKeys; ++row) {
            const std::string n = std::to_string(row);
            text += KeyName(row);
            // Language 3's text contains a comma and is therefore quoted, which makes the reader
            // take its quoted path once per row. Row 7 gives "Start, the race 7" there and Start
            // the race number 7 now in the other nine.
            for (int l = 0; l < kLanguages; ++l)
                text += l == 3 ? ",\"Start, the race " + n + "\"" : ",Start the race number " + n + " now";
            text += "\n";
        }
        return text;
    }();
    return table;
}

Array<uint8_t>* TableBytes()
{
    static Array<uint8_t>* bytes = [] {
        // The script runtime must be running before the first script array is created.
        StartScriptBindings(true);
        const std::string& table = Table();
        Array<uint8_t>* array = Array<uint8_t>::New(static_cast<intptr_t>(table.size()));
        std::memcpy(array->Elements(), table.data(), table.size());
        // The handle is never released: it keeps the array alive through the collections the
        // benchmarks force, which would otherwise free it, since a native static need not count as
        // a reference.
        ScriptApi::NewStrongHandle(array);
        return array;
    }();
    return bytes;
}

void BM_LocalizationLoadCSV1MB(benchmark::State& state)
{
    Array<uint8_t>* bytes = TableBytes();
    for (auto _ : state) {
        if (!Pelk::Localization::LoadCSV(bytes, false)) {
            state.SkipWithError("the table was refused");
            return;
        }
        // The last table's strings are garbage once replaced: collected
        // outside the timing, as a player collects between frames.
        state.PauseTiming();
        ScriptApi::CollectGarbage(0);
        state.ResumeTiming();
    }
    state.counters["keys"] = static_cast<double>(Pelk::Localization::get_dictionary().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Table().size()));
}
BENCHMARK(BM_LocalizationLoadCSV1MB)->Unit(benchmark::kMicrosecond);

void BM_BaselineReadRowsWithTextByteReader(benchmark::State& state)
{
    Array<uint8_t>* bytes = TableBytes();
    int64_t fields = 0;
    for (auto _ : state) {
        // A reader is used up by one pass over the table, so each iteration makes a new one.
        Pelk::TextByteReader* reader = Pelk::TextByteReader::New(bytes);
        // The loop ends when the reader returns null after the last row. The summed field counts
        // are handed to DoNotOptimize afterwards, so the reading has a visible result.
        while (Pelk::BufferList<ScriptString*>* row = reader->ReadCsvRow())
            fields += row->size;
        // The collection is kept out of the timing as in the LoadCSV benchmark, so that the two
        // times compare.
        state.PauseTiming();
        ScriptApi::CollectGarbage(0);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fields);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Table().size()));
}
BENCHMARK(BM_BaselineReadRowsWithTextByteReader)->Unit(benchmark::kMicrosecond);

// The keys as script strings, kept alive by one handle.
Array<ScriptString*>* Keys()
{
    static Array<ScriptString*>* keys = [] {
        // Called only for its side effect of starting the script runtime, which the allocations
        // below need.
        TableBytes();
        auto* array = Array<ScriptString*>::New(kKeys);
        // 7919 shares no factor with 3,000, so the product modulo 3,000 visits every key exactly
        // once in scattered order: rows 0, 1 and 2 give keys 0, 1919 and 838. A multiplier with a
        // common factor would repeat some keys and miss others.
        for (int row = 0; row < kKeys; ++row)
            (*array)[static_cast<uintptr_t>(row)] = ScriptString::NewUtf8(KeyName((row * 7919) % kKeys).c_str());
        ScriptApi::NewStrongHandle(array);
        return array;
    }();
    return keys;
}

void BM_LocalizationGet3000Keys(benchmark::State& state)
{
    Array<ScriptString*>* keys = Keys();
    // Loaded here, untimed, so the lookups do not depend on another benchmark having run first.
    Pelk::Localization::LoadCSV(TableBytes(), false);
    // Selected after loading, as the language names come from the table's header.
    Pelk::Localization::set_language(ScriptString::NewUtf8("Language 4"));
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i)
            benchmark::DoNotOptimize(Pelk::Localization::Get((*keys)[static_cast<uintptr_t>(i)]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kKeys);
}
BENCHMARK(BM_LocalizationGet3000Keys)->Unit(benchmark::kMicrosecond);

void BM_BaselineUnorderedMapGet3000Keys(benchmark::State& state)
{
    std::unordered_map<std::string, std::string> map;
    std::vector<std::string> keys;
    for (int row = 0; row < kKeys; ++row) {
        map[KeyName(row)] = "Start the race number " + std::to_string(row) + " now";
        // The same scattered order as Keys, so both lookups walk the keys alike.
        keys.push_back(KeyName((row * 7919) % kKeys));
    }
    for (auto _ : state) {
        // The result of find is dereferenced unchecked, which holds because every key in the list
        // was also put in the map.
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(&map.find(key)->second);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kKeys);
}
BENCHMARK(BM_BaselineUnorderedMapGet3000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
