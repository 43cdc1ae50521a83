#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "platform/SoundFixtures.h"

// The software mixer: 32 mono voices of 44.1 kHz samples resampled to
// 48 kHz with their own volume and pan into 1,024-sample stereo blocks (the
// kit's silent output, one block an iteration, rendered by MixBlocks on the
// benchmark's thread), beside a plain loop adding
// 32 buffers already at the output rate, with the same two gains each, into
// a stereo block. The kit's row also reports its real-time factor: seconds
// of sound mixed per second of work.
namespace {

constexpr int kVoices = 32;
constexpr uint32_t kBlock = 1024;
constexpr int kOutputRate = 48000;
constexpr int kSourceRate = 44100;

const std::vector<uint8_t>& VoiceFile()
{
    static const std::vector<uint8_t> bytes = SoundFixtures::Encode(
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, kSourceRate, 1, SoundFixtures::Sine(441.0, kSourceRate, 1, 2.0, 0.5f));
    return bytes;
}

void BM_Mix32VoicesThroughKit(benchmark::State& state)
{
    SoundKit::System* system = nullptr;
    SoundKit::System::Create(&system);
    system->SetOutput(SoundKit::kOutputNoSound);
    if (system->Init(100, SoundKit::kInitNormal, nullptr) != SoundKit::kOk) {
        state.SkipWithError("the kit does not start");
        system->Release();
        return;
    }
    SoundKit::CreateSoundInfo info;
    info.length = uint32_t(VoiceFile().size());
    SoundKit::Sound* sound = nullptr;
    if (system->CreateSound(reinterpret_cast<const char*>(VoiceFile().data()),
                            SoundKit::kModeOpenMemory | SoundKit::kModeLoopNormal | SoundKit::kMode2D, &info,
                            &sound) != SoundKit::kOk) {
        state.SkipWithError("the kit does not load the voice");
        system->Release();
        return;
    }
    for (int voice = 0; voice < kVoices; ++voice) {
        SoundKit::Channel channel;
        system->PlaySound(sound, true, &channel);
        channel.SetVolume(0.2f + 0.02f * float(voice));
        channel.SetPan(-1.0f + 2.0f * float(voice) / (kVoices - 1));
        channel.SetPosition(uint32_t(voice * 977), SoundKit::kTimeUnitPCM);
        channel.SetPaused(false);
    }
    for (auto _ : state)
        system->MixBlocks(1);
    state.counters["realtime x"] =
        benchmark::Counter(double(kBlock) / kOutputRate, benchmark::Counter::kIsIterationInvariantRate);
    system->Release();
}
BENCHMARK(BM_Mix32VoicesThroughKit)->UseRealTime();

void BM_Sum32PreResampledBuffers(benchmark::State& state)
{
    std::vector<std::vector<float>> voices(kVoices, std::vector<float>(kBlock));
    std::vector<float> leftGain(kVoices);
    std::vector<float> rightGain(kVoices);
    for (int voice = 0; voice < kVoices; ++voice) {
        for (uint32_t i = 0; i < kBlock; ++i)
            voices[size_t(voice)][i] = 0.5f * float(i % 97) / 97.0f;
        leftGain[size_t(voice)] = 0.3f + 0.01f * float(voice);
        rightGain[size_t(voice)] = 0.7f - 0.01f * float(voice);
    }
    std::vector<float> block(size_t(kBlock) * 2);
    for (auto _ : state) {
        std::fill(block.begin(), block.end(), 0.0f);
        for (int voice = 0; voice < kVoices; ++voice) {
            const float* samples = voices[size_t(voice)].data();
            const float left = leftGain[size_t(voice)];
            const float right = rightGain[size_t(voice)];
            for (uint32_t i = 0; i < kBlock; ++i) {
                block[2 * i] += samples[i] * left;
                block[2 * i + 1] += samples[i] * right;
            }
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Sum32PreResampledBuffers);

}  // namespace

BENCHMARK_MAIN();
