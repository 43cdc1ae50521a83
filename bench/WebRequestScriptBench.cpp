// orvane-test: engine-api
// The script-side web request: a form body of 100 fields beside a memcpy of
// the body's bytes; parsing a 2 KB response header block beside a scan for
// its line ends; a 1 MB GET from a loopback server through the script-side
// request (bytes read once done) beside the same transfer through the engine
// request alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "LoopbackBodyServer.h"
#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/Dictionary.h"
#include "Scripts/EngineApi/WWW.h"
#include "Scripts/EngineApi/WebForm.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

constexpr int kFields = 100;
constexpr size_t kBodySize = 1u << 20;

// What the timed loops made is garbage at once: collected every so many
// iterations outside the timing, as a player collects between frames
// (collecting seldom, the freed pages go back to the system and each
// allocation after faults them in again).
void CollectNowAndThen(benchmark::State& state, int64_t iteration)
{
    if (iteration % 32 != 0)
        return;
    state.PauseTiming();
    ScriptApi::CollectGarbage(0);
    state.ResumeTiming();
}

void StartOnce()
{
    static const bool started = [] {
        StartScriptBindings();
        return true;
    }();
    (void)started;
}

// A form as a web-service client posts: short names, values of mixed text
// (spaces, punctuation, now and then a non-ASCII character).
OrvaneEngine::WebForm* Form()
{
    static OrvaneEngine::WebForm* form = [] {
        StartOnce();
        OrvaneEngine::WebForm* made = OrvaneEngine::WebForm::New();
        ScriptApi::NewStrongHandle(made);
        for (int i = 0; i < kFields; ++i) {
            const std::string name = "field_" + std::to_string(i);
            std::string value = "Lap " + std::to_string(i) + " of the mountain circuit, best time 1:23.45";
            if (i % 10 == 0)
                value += " \xE2\x82\xAC";
            made->AddField(ScriptString::NewUtf8(name.c_str()), ScriptString::NewUtf8(value.c_str()));
        }
        return made;
    }();
    return form;
}

void BM_WebFormBody100Fields(benchmark::State& state)
{
    OrvaneEngine::WebForm* form = Form();
    int64_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(form->get_data());
        CollectNowAndThen(state, ++iteration);
    }
}
BENCHMARK(BM_WebFormBody100Fields)->Unit(benchmark::kMicrosecond);

void BM_BaselineMemcpyFormBody(benchmark::State& state)
{
    Array<uint8_t>* body = Form()->get_data();
    std::vector<uint8_t> source(body->Elements(), body->Elements() + body->Length());
    std::vector<uint8_t> copy(source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_BaselineMemcpyFormBody)->Unit(benchmark::kMicrosecond);

// About 2 KB of response headers, as a web service answers.
ScriptString* HeaderBlock()
{
    static ScriptString* block = [] {
        StartOnce();
        std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n";
        for (int i = 0; text.size() < 2000; ++i)
            text += "X-Service-Header-" + std::to_string(i) + ": value " + std::to_string(i * 7919) +
                    "; path=/api/v1; max-age=3600\r\n";
        ScriptString* made = ScriptString::NewUtf8(text.data(), text.size());
        ScriptApi::NewStrongHandle(made);
        return made;
    }();
    return block;
}

void BM_ParseHeaderText2KB(benchmark::State& state)
{
    ScriptString* block = HeaderBlock();
    int64_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrvaneEngine::WWW::ParseHeaderText(block));
        CollectNowAndThen(state, ++iteration);
    }
    state.counters["units"] = block->Length();
}
BENCHMARK(BM_ParseHeaderText2KB)->Unit(benchmark::kMicrosecond);

void BM_BaselineScanHeaderLineEnds2KB(benchmark::State& state)
{
    ScriptString* block = HeaderBlock();
    for (auto _ : state) {
        int lines = 0;
        for (char16_t c : block->View())
            lines += c == u'\n' || c == u'\r' ? 1 : 0;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_BaselineScanHeaderLineEnds2KB)->Unit(benchmark::kMicrosecond);

LoopbackBodyServer& Server()
{
    static LoopbackBodyServer server(kBodySize);
    return server;
}

void BM_ScriptWWWGet1MB(benchmark::State& state)
{
    StartOnce();
    ScriptString* url = ScriptString::NewUtf8(Server().URL().c_str());
    ScriptApi::NewStrongHandle(url);
    for (auto _ : state) {
        OrvaneEngine::WWW* request = OrvaneEngine::WWW::New(url);
        while (!request->get_isDone())
            WaitForWWWConnections(0.1);
        Array<uint8_t>* bytes = request->get_bytes();
        if (request->get_error() != nullptr || bytes == nullptr || bytes->Length() != kBodySize)
            state.SkipWithError("the request failed");
        request->Dispose();
        // A megabyte of garbage each time: collected after every request.
        state.PauseTiming();
        ScriptApi::CollectGarbage(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptWWWGet1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineWWWGet1MB(benchmark::State& state)
{
    StartOnce();
    RunEngineRequestGets(state, Server());
}
BENCHMARK(BM_EngineWWWGet1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
