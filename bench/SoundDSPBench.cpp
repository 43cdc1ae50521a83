/*
 * Times the sound kit's low-pass and reverb units on one stereo block, each beside a hand-written
 * loop of similar filters. RunUnit creates a unit through UnitKit, sets its parameters and then
 * calls Process on it directly, without the mixer. The four benchmarks read the same interleaved
 * sine block from Input(). Filter state carries over between iterations, so the repeated block is
 * treated as one continuing signal.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/SoundKit/System.h"
#include "platform/SoundFixtures.h"

// The kit's effect units over one 1,024-sample stereo block an iteration
// (DSP::Process, as the mixer runs them), each beside a plain loop of the
// same filters: the low-pass unit beside a direct-form biquad with its
// coefficients, the reverb unit beside eight combs with damping and four
// all-passes per channel, of the same lengths.
namespace {

constexpr uint32_t kBlock = 1024;
constexpr int kRate = 48000;

const std::vector<float>& Input()
{
    // 1024 / 48000 of a second in two channels makes 2,048 interleaved floats. The loops below
    // index by kBlock, so the two must agree.
    static const std::vector<float> block = SoundFixtures::Sine(997.0, kRate, 2, double(kBlock) / kRate, 0.5f);
    return block;
}

// A kit whose units the benchmark runs itself (it renders no block).
struct UnitKit {
    SoundKit::System* system = nullptr;
    // Stays null if Init fails, which is how RunUnit learns that there is nothing to time. The
    // pointer is used only while the kit that made it is alive.
    SoundKit::DSP* unit = nullptr;

    explicit UnitKit(int32_t type)
    {
        SoundKit::System::Create(&system);
        system->SetOutput(SoundKit::kOutputNoSound);
        if (system->Init(8, SoundKit::kInitNormal, nullptr) == SoundKit::kOk)
            system->CreateDSPByType(type, &unit);
    }
    ~UnitKit() { system->Release(); }
};

void RunUnit(benchmark::State& state, int32_t type, const std::vector<std::pair<int, float>>& parameters)
{
    UnitKit kit(type);
    if (kit.unit == nullptr) {
        state.SkipWithError("the kit makes no unit");
        return;
    }
    // Set once before the loop, so the cost of changing parameters isn't in the result.
    for (const auto& [index, value] : parameters)
        kit.unit->SetParameter(index, value);
    std::vector<float> out(Input().size());
    for (auto _ : state) {
        kit.unit->Process(Input().data(), out.data(), kBlock, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_LowPassUnitStereoBlock(benchmark::State& state)
{
    // A cutoff of 1000 and a resonance of 1 correspond to the 1000.0 and the Q of 1 behind the
    // plain biquad's coefficients.
    RunUnit(state, SoundKit::kDSPTypeLowPass, {{0, 1000.0f}, {1, 1.0f}});
}
BENCHMARK(BM_LowPassUnitStereoBlock);

void BM_PlainBiquadStereoBlock(benchmark::State& state)
{
    // w0 is about 0.131 radians a sample, and alpha is sin(w0) / 2Q with Q = 1, about 0.065. Every
    // coefficient is divided by a0 in advance, so the loop needs no division; b0 comes to about
    // 0.0040, a1 to -1.861 and a2 to 0.877.
    const double w0 = 2.0 * M_PI * 1000.0 / kRate, alpha = std::sin(w0) / 2.0, a0 = 1.0 + alpha;
    const float b0 = float((1.0 - std::cos(w0)) / 2.0 / a0), b1 = 2.0f * b0, b2 = b0;
    const float a1 = float(-2.0 * std::cos(w0) / a0), a2 = float((1.0 - alpha) / a0);
    // The last two inputs and outputs of each channel, kept outside the timed loop so that a block
    // continues from the one before.
    float x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
    const std::vector<float>& in = Input();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                const float x = in[i * 2 + c];
                const float y = b0 * x + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
                // The older value has to be moved before the newer one is overwritten, or both
                // would hold the current sample.
                x2[c] = x1[c];
                x1[c] = x;
                y2[c] = y1[c];
                y1[c] = y;
                out[i * 2 + c] = y;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainBiquadStereoBlock);

// Parameters go by index, so 0 and 6, which are absent from the list, are not set here.
void BM_ReverbUnitStereoBlock(benchmark::State& state)
{
    // A hallway: room, room HF, decay, HF ratio, reflections and reverb levels.
    RunUnit(state, SoundKit::kDSPTypeReverb,
            {{1, -1000.0f}, {2, -300.0f}, {3, 1.49f}, {4, 0.83f}, {5, -2602.0f}, {7, 200.0f}});
}
BENCHMARK(BM_ReverbUnitStereoBlock);

void BM_PlainCombAllPassStereoBlock(benchmark::State& state)
{
    // Delays in samples at 44,100 Hz, scaled to kRate when the buffers are made: 1116 becomes
    // 1214. The second channel adds 23 before scaling, so its first comb has 1239 and the two
    // channels ring differently.
    constexpr uint32_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr uint32_t kAllPasses[4] = {556, 441, 341, 225};
    struct Line {
        std::vector<float> buffer;
        uint32_t at = 0;
        float store = 0.0f;
    };
    // Eight combs and four all-passes per channel, with channel c starting at c * 8 and c * 4.
    std::vector<Line> combs(16), passes(8);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 8; ++i)
            combs[c * 8 + i].buffer.assign(size_t((kCombs[i] + 23 * c) * kRate / 44100.0), 0.0f);
        for (int i = 0; i < 4; ++i)
            passes[c * 4 + i].buffer.assign(size_t((kAllPasses[i] + 23 * c) * kRate / 44100.0), 0.0f);
    }
    const float feedback = 0.84f, damping = 0.2f, gain = 0.5f;
    const std::vector<float>& in = Input();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                const float x = in[i * 2 + c] * 0.045f;
                float sum = 0.0f;
                for (int k = 0; k < 8; ++k) {
                    Line& comb = combs[c * 8 + k];
                    // Read before the slot is overwritten, so the delay equals the buffer's
                    // length.
                    const float y = comb.buffer[comb.at];
                    // A one-pole low-pass in the feedback path, which makes high frequencies die
                    // away sooner: with store at 0, y = 1 gives 0.8, and 0.8 * 0.84 = 0.672 is fed
                    // back.
                    comb.store = y + damping * (comb.store - y);
                    comb.buffer[comb.at] = x + comb.store * feedback;
                    if (++comb.at == comb.buffer.size())
                        comb.at = 0;
                    sum += y;
                }
                for (int k = 0; k < 4; ++k) {
                    Line& pass = passes[c * 4 + k];
                    const float delayed = pass.buffer[pass.at];
                    // Stores the input before sum is replaced by the output: sum = 1 and delayed =
                    // 0.5 store 1.25 and pass on -0.5 to the next all-pass.
                    pass.buffer[pass.at] = sum + delayed * gain;
                    sum = delayed - sum;
                    if (++pass.at == pass.buffer.size())
                        pass.at = 0;
                }
                out[i * 2 + c] = in[i * 2 + c] + sum;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCombAllPassStereoBlock);

}  // namespace

BENCHMARK_MAIN();
