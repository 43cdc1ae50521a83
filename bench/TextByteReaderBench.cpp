// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Scripts/UIToolkit/Internal/TextByteReader.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Reading a 1 MB language table (a key, four texts of which one is quoted
// with a comma inside, one row a line) row by row with ReadCsvRow, beside
// splitting the same bytes into lines with memchr.

namespace {

constexpr size_t kTableBytes = 1 << 20;

const std::string& Table()
{
    static const std::string table = [] {
        std::string text;
        for (int row = 0; text.size() < kTableBytes; ++row) {
            const std::string n = std::to_string(row);
            text += "MENU_ITEM_" + n + ",Start the race " + n + ",Rennen starten " + n + ",\"Course, " + n +
                    "\",Carrera " + n + "\n";
        }
        text.resize(kTableBytes);
        text.back() = '\n';
        return text;
    }();
    return table;
}

Array<uint8_t>* TableBytes()
{
    static Array<uint8_t>* bytes = [] {
        StartScriptBindings(true);
        const std::string& table = Table();
        Array<uint8_t>* array = Array<uint8_t>::New(static_cast<intptr_t>(table.size()));
        std::memcpy(array->Elements(), table.data(), table.size());
        ScriptApi::NewStrongHandle(array);
        return array;
    }();
    return bytes;
}

void BM_ReadCsvRow1MB(benchmark::State& state)
{
    Array<uint8_t>* bytes = TableBytes();
    int64_t fields = 0;
    for (auto _ : state) {
        Pelk::TextByteReader* reader = Pelk::TextByteReader::New(bytes);
        while (Pelk::BufferList<ScriptString*>* row = reader->ReadCsvRow())
            fields += row->size;
        // The rows' strings are garbage once read: collected outside the
        // timing, as a player collects between frames.
        state.PauseTiming();
        ScriptApi::CollectGarbage(0);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fields);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTableBytes));
}
BENCHMARK(BM_ReadCsvRow1MB)->Unit(benchmark::kMicrosecond);

void BM_BaselineSplitLinesWithMemchr(benchmark::State& state)
{
    TableBytes();
    const std::string& table = Table();
    for (auto _ : state) {
        const char* at = table.data();
        const char* end = at + table.size();
        size_t lines = 0;
        while (at < end) {
            const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at));
            at = found == nullptr ? end : static_cast<const char*>(found) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTableBytes));
}
BENCHMARK(BM_BaselineSplitLinesWithMemchr)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
