#include "Platform/SoundKit/ReverbProcessor.h"

#include <algorithm>
#include <cmath>

namespace SoundKit {

namespace {

constexpr DSPParameterRange kReverbRanges[] = {
    {-10000.0f, 0.0f, 0.0f},        // 0 dry level
    {-10000.0f, 0.0f, -10000.0f},   // 1 room
    {-10000.0f, 0.0f, 0.0f},        // 2 room HF
    {0.1f, 20.0f, 1.0f},            // 3 decay time
    {0.1f, 2.0f, 0.5f},             // 4 decay HF ratio
    {-10000.0f, 1000.0f, -10000.0f},// 5 reflections level
    {0.0f, 0.3f, 0.02f},            // 6 reflections delay
    {-10000.0f, 2000.0f, 0.0f},     // 7 reverb level
    {0.0f, 0.1f, 0.04f},            // 8 reverb delay
    {0.0f, 100.0f, 100.0f},         // 9 diffusion
    {0.0f, 100.0f, 100.0f},         // 10 density
    {20.0f, 20000.0f, 5000.0f},     // 11 HF reference
    {-10000.0f, 0.0f, 0.0f},        // 12 room LF
    {20.0f, 10000.0f, 250.0f},      // 13 LF reference
};

// Comb and all-pass lengths at 44,100 Hz; later channels add kSpread.
constexpr uint32_t kCombLengths[ReverbProcessor::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr uint32_t kAllPassLengths[ReverbProcessor::kAllPasses] = {556, 441, 341, 225};
constexpr uint32_t kSpread = 23;
// The combs' input gain: eight resonant combs summed stay near unity.
constexpr float kCombInputGain = 0.045f;
constexpr double kLongestPreDelaySeconds = 0.3 + 0.1;

inline float ReverbFlushed(float value) { return std::fabs(value) < 1e-20f ? 0.0f : value; }

// The coefficient d of a one-pole low-pass y = (1 - d) x + d y1 whose gain
// at angular frequency w is `gain` (0 to 1).
double OnePoleForGain(double gain, double w) {
    if (gain >= 1.0)
        return 0.0;
    gain = std::max(gain, 1e-4);
    const double g2 = gain * gain, c = std::cos(w);
    const double a = 1.0 - g2, b = 1.0 - g2 * c;
    return std::clamp((b - std::sqrt(std::max(0.0, b * b - a * a))) / a, 0.0, 0.9999);
}

// The coefficient of a one-pole low-pass with its corner near `frequency`.
float CornerCoefficient(double frequency, int rate) {
    return static_cast<float>(std::exp(-2.0 * M_PI * std::min(frequency, 0.49 * rate) / rate));
}

}  // namespace

float MillibelGain(float millibels) {
    return millibels <= -10000.0f ? 0.0f : static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

ReverbProcessor::ReverbProcessor(int sampleRate) : DSPProcessor(kReverbRanges, 14, sampleRate) { Changed(); }

void ReverbProcessor::Changed() {
    const int rate = SampleRate();
    m_Dry = MillibelGain(Value(0));
    m_Room = MillibelGain(Value(1));
    m_RoomHF = MillibelGain(Value(2));
    m_Reflections = MillibelGain(Value(5));
    m_Reverb = MillibelGain(Value(7)) * kCombInputGain;
    m_RoomLF = MillibelGain(Value(12));
    m_HighCoefficient = CornerCoefficient(Value(11), rate);
    m_LowCoefficient = CornerCoefficient(Value(13), rate);
    m_AllPassFeedback = 0.6f * Value(9) / 100.0f;
    m_ReflectionsFrames = static_cast<uint32_t>(Value(6) * rate);
    m_LateFrames = m_ReflectionsFrames + static_cast<uint32_t>(Value(8) * rate);
    for (size_t c = 0; c < m_Lanes.size(); ++c)
        UpdateCombs(m_Lanes[c], static_cast<int>(c));
}

void ReverbProcessor::UpdateCombs(Lane& lane, int channel) {
    const double rate = SampleRate();
    const double scale = rate / 44100.0 * (0.5 + 0.5 * Value(10) / 100.0);
    const double decay = Value(3), hfDecay = Value(3) * Value(4);
    const double wHF = 2.0 * M_PI * std::min<double>(Value(11), 0.49 * rate) / rate;
    for (int i = 0; i < kCombs; ++i) {
        Comb& comb = lane.combs[i];
        comb.length = std::max<uint32_t>(
            1, std::min<uint32_t>(static_cast<uint32_t>(comb.buffer.size()),
                                  static_cast<uint32_t>((kCombLengths[i] + kSpread * channel) * scale)));
        comb.cursor %= comb.length;
        const double seconds = comb.length / rate;
        const double gain = std::pow(10.0, -3.0 * seconds / decay);
        const double hfGain = std::pow(10.0, -3.0 * seconds / hfDecay);
        comb.feedback = static_cast<float>(gain);
        comb.damping = static_cast<float>(OnePoleForGain(hfGain / gain, wHF));
    }
}

void ReverbProcessor::BuildLanes(int channels) {
    const double rateScale = SampleRate() / 44100.0;
    m_Lanes.assign(static_cast<size_t>(channels), Lane{});
    for (int c = 0; c < channels; ++c) {
        Lane& lane = m_Lanes[static_cast<size_t>(c)];
        for (int i = 0; i < kCombs; ++i)
            lane.combs[i].buffer.assign(static_cast<size_t>((kCombLengths[i] + kSpread * c) * rateScale) + 1, 0.0f);
        for (int i = 0; i < kAllPasses; ++i)
            lane.allPasses[i].buffer.assign(
                std::max<size_t>(1, static_cast<size_t>((kAllPassLengths[i] + kSpread * c) * rateScale)), 0.0f);
        lane.preDelay.assign(static_cast<size_t>(kLongestPreDelaySeconds * SampleRate()) + 2, 0.0f);
        UpdateCombs(lane, c);
    }
}

void ReverbProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    if (m_Lanes.size() != static_cast<size_t>(channels))
        BuildLanes(channels);
    if (m_Late.size() < length)
        m_Late.resize(length);
    for (int c = 0; c < channels; ++c)
        ProcessLane(m_Lanes[static_cast<size_t>(c)], in + c, out + c, length, static_cast<size_t>(channels));
}

void ReverbProcessor::ProcessLane(Lane& lane, const float* in, float* out, uint32_t length, size_t stride) {
    float* late = m_Late.data();
    // Room level and shelves into the pre-delay line; the reflections and
    // the late input come out of it.
    const auto preLength = static_cast<uint32_t>(lane.preDelay.size());
    float* pre = lane.preDelay.data();
    float low = lane.lowState, high = lane.highState;
    const float lowK = m_LowCoefficient, highK = m_HighCoefficient;
    uint32_t cursor = lane.preCursor;
    const uint32_t reflectionsBack = preLength - m_ReflectionsFrames;
    const uint32_t lateBack = preLength - m_LateFrames;
    for (uint32_t i = 0; i < length; ++i) {
        const float x = in[i * stride] * m_Room;
        low = x + lowK * (low - x);
        const float lifted = x + (m_RoomLF - 1.0f) * low;
        high = lifted + highK * (high - lifted);
        pre[cursor] = high + m_RoomHF * (lifted - high);
        uint32_t r = cursor + reflectionsBack;
        uint32_t l = cursor + lateBack;
        r -= r >= preLength ? preLength : 0;
        l -= l >= preLength ? preLength : 0;
        out[i * stride] = m_Dry * in[i * stride] + m_Reflections * pre[r];
        late[i] = pre[l];
        if (++cursor == preLength)
            cursor = 0;
    }
    lane.preCursor = cursor;
    lane.lowState = ReverbFlushed(low);
    lane.highState = ReverbFlushed(high);
    // The late reverb: parallel combs, summed, then the all-passes.
    float sum[1024];
    for (uint32_t start = 0; start < length; start += 1024) {
        const uint32_t count = std::min<uint32_t>(1024, length - start);
        std::fill(sum, sum + count, 0.0f);
        for (Comb& comb : lane.combs) {
            float* buffer = comb.buffer.data();
            uint32_t at = comb.cursor;
            float store = comb.store;
            const float feedback = comb.feedback, damping = comb.damping;
            for (uint32_t i = 0; i < count; ++i) {
                const float output = buffer[at];
                store = output + damping * (store - output);
                buffer[at] = late[start + i] + store * feedback;
                sum[i] += output;
                if (++at == comb.length)
                    at = 0;
            }
            comb.cursor = at;
            comb.store = ReverbFlushed(store);
        }
        const float g = m_AllPassFeedback;
        for (AllPass& pass : lane.allPasses) {
            float* buffer = pass.buffer.data();
            const auto size = static_cast<uint32_t>(pass.buffer.size());
            uint32_t at = pass.cursor;
            for (uint32_t i = 0; i < count; ++i) {
                const float delayed = buffer[at];
                buffer[at] = ReverbFlushed(sum[i] + delayed * g);
                sum[i] = delayed - sum[i];
                if (++at == size)
                    at = 0;
            }
            pass.cursor = at;
        }
        for (uint32_t i = 0; i < count; ++i)
            out[(start + i) * stride] += m_Reverb * sum[i];
    }
}

}  // namespace SoundKit
