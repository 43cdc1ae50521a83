#include "Tools/DataBuilder/RaceSounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <numbers>

#include "Tools/DataBuilder/AudioBuilder.h"

namespace RaceSounds {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kRate = static_cast<float>(kSampleRate);

using Samples = std::vector<float>;

Samples Silence(float seconds) { return Samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f); }

// White noise from a fixed seed, -1 .. 1.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_State(seed) {}
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>(m_State >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t m_State;
};

// A one-pole low-pass over the samples; `cutoff` in Hz.
void LowPass(Samples& samples, float cutoff)
{
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoff / kRate);
    // Started from the state the samples leave it in, so a loop runs on
    // across its end.
    float state = 0.0f;
    for (float sample : samples)
        state += a * (sample - state);
    for (float& sample : samples)
        sample = state += a * (sample - state);
}

void Scale(Samples& samples, float peak)
{
    float largest = 0.0f;
    for (float sample : samples)
        largest = std::max(largest, std::fabs(sample));
    if (largest > 0.0f)
        for (float& sample : samples)
            sample *= peak / largest;
}

// An engine's loop: the firing frequency and its harmonics, each weaker than
// the last, with a little roughness.
Samples EngineLoop(int fundamental, int harmonics, float roughness, uint32_t seed)
{
    Samples samples = Silence(1.0f);
    Noise noise(seed);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (int k = 1; k <= harmonics; ++k)
            value += std::sin(kTwoPi * fundamental * k * t + k) / k;
        samples[i] = static_cast<float>(value) + roughness * noise.Next();
    }
    Scale(samples, 0.6f);
    return samples;
}

// A second of noise through a low-pass, as a loop.
Samples NoiseLoop(float cutoff, float peak, uint32_t seed)
{
    Samples samples = Silence(1.0f);
    Noise noise(seed);
    for (float& sample : samples)
        sample = noise.Next();
    LowPass(samples, cutoff);
    Scale(samples, peak);
    return samples;
}

// Noise fading out over the length: a hiss or a pop.
Samples Burst(float seconds, float cutoff, float peak, uint32_t seed)
{
    Samples samples = Silence(seconds);
    Noise noise(seed);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float left = 1.0f - static_cast<float>(i) / static_cast<float>(samples.size());
        samples[i] = noise.Next() * left * left;
    }
    LowPass(samples, cutoff);
    Scale(samples, peak);
    return samples;
}

// Adds a tone from `at` for `seconds`, shaped by a short attack and a decay.
void AddNote(Samples& samples, float at, float seconds, float frequency, float amplitude)
{
    const auto first = static_cast<size_t>(std::lround(at * kRate));
    const auto count = static_cast<size_t>(std::lround(seconds * kRate));
    for (size_t i = 0; i < count && first + i < samples.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float attack = std::min(1.0f, t / 0.01f);
        const float decay = std::exp(-3.0f * t / seconds);
        const double phase = kTwoPi * frequency * t;
        // A sine with a little of its octave, for a brighter note.
        const auto tone = static_cast<float>(std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        samples[first + i] += amplitude * attack * decay * tone;
    }
}

Samples Beep(float seconds, float frequency)
{
    Samples samples = Silence(seconds);
    AddNote(samples, 0.0f, seconds, frequency, 0.5f);
    return samples;
}

// Eight bars of a tune at 120 beats a minute over a bass line: 16 s.
Samples Tune()
{
    // Semitones above A3 (220 Hz), a beat each; -100 is a rest.
    const int melody[] = {3, 7, 10, 7, 12, 10, 7, 5, 3, 7, 10, 15, 14, 10, 12, -100,
                          5, 8, 12, 8, 14, 12, 8, 7, 5, 8, 12, 17, 15, 12, 10, -100};
    const int bass[] = {-9, -9, -4, -4, -7, -7, -2, -2};
    constexpr float kBeat = 0.5f;
    Samples samples = Silence(16.0f);
    for (size_t i = 0; i < std::size(melody); ++i)
        if (melody[i] > -100)
            AddNote(samples, kBeat * static_cast<float>(i), kBeat * 0.95f,
                    220.0f * std::exp2(static_cast<float>(melody[i]) / 12.0f), 0.25f);
    for (size_t bar = 0; bar < std::size(bass); ++bar)
        for (int beat = 0; beat < 4; ++beat)
            AddNote(samples, kBeat * static_cast<float>(bar * 4 + beat), kBeat * 0.9f,
                    110.0f * std::exp2(static_cast<float>(bass[bar]) / 12.0f), 0.2f);
    return samples;
}

AudioClip* Clip(DataBuilder& builder, const std::string& fileName, const char* name, const Samples& samples,
                bool is3D)
{
    AudioClipDescription description;
    description.data = MakeWav(samples, kSampleRate, 1);
    description.is3D = is3D;
    return AddAudioClip(builder, fileName, name, description);
}

}  // namespace

Clips Build(DataBuilder& builder, const std::string& fileName)
{
    const auto car = [&](const char* name, const Samples& samples) {
        return Clip(builder, fileName, name, samples, true);
    };
    const auto flat = [&](const char* name, const Samples& samples) {
        return Clip(builder, fileName, name, samples, false);
    };
    Clips clips;
    clips.engine.push_back({car("Engine low on", EngineLoop(40, 8, 0.15f, 11)),
                            car("Engine low off", EngineLoop(40, 4, 0.05f, 12)), 0.0f, 4500.0f, 0.6f, 1.4f});
    clips.engine.push_back({car("Engine high on", EngineLoop(80, 8, 0.2f, 13)),
                            car("Engine high off", EngineLoop(80, 4, 0.08f, 14)), 4000.0f, 8500.0f, 0.8f, 1.5f});
    clips.skid = car("Skid", NoiseLoop(2500.0f, 0.6f, 21));
    clips.road = car("Road", NoiseLoop(180.0f, 0.5f, 22));
    clips.highSpeed = car("Wind", NoiseLoop(900.0f, 0.4f, 23));
    clips.blowOffBig = car("Blow-off big", Burst(0.45f, 4000.0f, 0.6f, 31));
    clips.blowOffSmall = car("Blow-off small", Burst(0.25f, 3000.0f, 0.45f, 32));
    clips.backfireBig = car("Backfire big", Burst(0.3f, 300.0f, 0.9f, 33));
    clips.backfireSmall = car("Backfire small", Burst(0.15f, 400.0f, 0.7f, 34));
    clips.gearShift = car("Gear shift", Burst(0.06f, 1500.0f, 0.5f, 35));
    clips.countdown = flat("Countdown beep", Beep(0.25f, 880.0f));
    clips.start = flat("Start signal", Beep(0.7f, 1760.0f));
    Samples checkpoint = Silence(0.4f);
    AddNote(checkpoint, 0.0f, 0.15f, 1320.0f, 0.4f);
    AddNote(checkpoint, 0.15f, 0.25f, 1760.0f, 0.4f);
    clips.checkpoint = flat("Checkpoint chime", checkpoint);
    clips.music = flat("Race tune", Tune());
    return clips;
}

}  // namespace RaceSounds
