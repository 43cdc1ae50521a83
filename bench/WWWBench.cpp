// A 16 MB download over the loopback address through a web request, beside
// one plain libcurl transfer of the same bytes from the same server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

#include "LoopbackBodyServer.h"

namespace {

constexpr size_t kBodySize = 16u << 20;

LoopbackBodyServer& Server()
{
    static LoopbackBodyServer server(kBodySize);
    return server;
}

size_t Append(char* bytes, size_t size, size_t count, void* userData)
{
    auto& body = *static_cast<std::vector<uint8_t>*>(userData);
    body.insert(body.end(), bytes, bytes + size * count);
    return size * count;
}

// The baseline: one easy transfer into a buffer with room for the body, as
// a request makes for an announced length.
void BM_PlainCurlGet16MB(benchmark::State& state)
{
    const std::string url = Server().URL();
    CURL* easy = curl_easy_init();
    for (auto _ : state) {
        std::vector<uint8_t> body;
        body.reserve(kBodySize);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBodySize)
            state.SkipWithError("the plain transfer failed");
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_PlainCurlGet16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WWWGet16MB(benchmark::State& state)
{
    RunEngineRequestGets(state, Server());
}
BENCHMARK(BM_WWWGet16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
