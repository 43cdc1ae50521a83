#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptMessageQueue.h"
#include "scripthost/ScriptComponentTestSupport.h"

// Delivering 10,000 queued native messages to a script receiver on one of 100
// active game objects (each delivery finds the object by name, makes the
// script string and calls the method), beside a scalar loop that copies the
// same 10,000 texts and compares the object name against the 100 names.

namespace Racing {
struct Inbox : OrvaneEngine::ScriptBehaviour {
    static size_t& Bytes()
    {
        static size_t bytes = 0;
        return bytes;
    }
    void Receive(ScriptString* text) { Bytes() += text != nullptr ? 1 : 0; }
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Inbox, OrvaneEngine::ScriptBehaviour, METHOD(Receive));

namespace {

constexpr int kMessages = 10000;
constexpr int kObjects = 100;
constexpr const char* kText = "{\"event\":\"lap\",\"value\":42}";

std::vector<std::string>& ObjectNames()
{
    static std::vector<std::string> names;
    if (names.empty())
    {
        StartSceneRuntime();
        StartScriptHost();
        for (int i = 0; i < kObjects; ++i)
        {
            names.push_back("Car" + std::to_string(i));
            AddScript(MakeNode(names.back().c_str()), "Inbox");
        }
    }
    return names;
}

void QueueMessages(const char* objectName)
{
    for (int i = 0; i < kMessages; ++i)
        QueueScriptMessage(objectName, "Receive", kText);
}

void BM_DeliverQueuedMessages(benchmark::State& state)
{
    const std::string target = ObjectNames()[kObjects / 2];
    for (auto _ : state)
    {
        state.PauseTiming();
        QueueMessages(target.c_str());
        state.ResumeTiming();
        DispatchQueuedScriptMessages(ScriptMessageQueueInstance());
        state.PauseTiming();
        ScriptRuntime::Get().Collect();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DeliverQueuedMessages)->Unit(benchmark::kMillisecond);

void BM_QueueMessages(benchmark::State& state)
{
    const std::string target = ObjectNames()[kObjects / 2];
    for (auto _ : state)
    {
        QueueMessages(target.c_str());
        state.PauseTiming();
        DispatchQueuedScriptMessages(ScriptMessageQueueInstance());
        ScriptRuntime::Get().Collect();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_QueueMessages)->Unit(benchmark::kMillisecond);

// Baseline: per message, copy the three texts and find the object name by a
// linear string comparison over the names.
void BM_BaselineCopyAndNameScan(benchmark::State& state)
{
    const std::vector<std::string>& names = ObjectNames();
    const std::string target = names[kObjects / 2];
    char buffer[3][64];
    for (auto _ : state)
    {
        size_t found = 0;
        for (int i = 0; i < kMessages; ++i)
        {
            std::memcpy(buffer[0], target.c_str(), target.size() + 1);
            std::memcpy(buffer[1], "Receive", 8);
            std::memcpy(buffer[2], kText, std::strlen(kText) + 1);
            for (const std::string& name : names)
                if (std::strcmp(name.c_str(), buffer[0]) == 0)
                {
                    found += buffer[2][0] == '{' ? 1 : 0;
                    break;
                }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BaselineCopyAndNameScan)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
