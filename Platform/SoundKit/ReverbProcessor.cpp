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
            1, std::min<uint32_t>(static_cast<uint32_t>(comb.buffer.FloatCount()),
                                  static_cast<uint32_t>((kCombLengths[i] + kSpread * channel) * scale)));
        comb.cursor %= comb.length;
        const double seconds = comb.length / rate;
        const double gain = std::pow(10.0, -3.0 * seconds / decay);
        const double hfGain = std::pow(10.0, -3.0 * seconds / hfDecay);
        comb.feedback = static_cast<float>(gain);
        comb.damping = static_cast<float>(OnePoleForGain(hfGain / gain, wHF));
    }
}

bool ReverbProcessor::BuildLanes(int channels) {
    const double rateScale = SampleRate() / 44100.0;
    m_Lanes.clear();
    m_Lanes.resize(static_cast<size_t>(channels));
    bool made = true;
    for (int c = 0; c < channels; ++c) {
        Lane& lane = m_Lanes[static_cast<size_t>(c)];
        for (int i = 0; i < kCombs; ++i)
            made &= ZeroedLine(lane.combs[i].buffer, static_cast<size_t>((kCombLengths[i] + kSpread * c) * rateScale) + 1);
        for (int i = 0; i < kAllPasses; ++i)
            made &= ZeroedLine(lane.allPasses[i].buffer,
                               std::max<size_t>(1, static_cast<size_t>((kAllPassLengths[i] + kSpread * c) * rateScale)));
        made &= ZeroedLine(lane.preDelay, static_cast<size_t>(kLongestPreDelaySeconds * SampleRate()) + 2);
        if (!made)
            break;
        UpdateCombs(lane, c);
    }
    if (!made)
        m_Lanes.clear();
    return made;
}

void ReverbProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    if (m_Lanes.size() != static_cast<size_t>(channels) && !BuildLanes(channels)) {
        PassThrough(in, out, length, channels);
        return;
    }
    for (int c = 0; c < channels; ++c)
        ProcessLane(m_Lanes[static_cast<size_t>(c)], in + c, out + c, length, static_cast<size_t>(channels));
}

// The lane runs in spans of up to kSpan frames, in three passes a span, each
// with few enough values to keep them in registers: the room level, shelves
// and pre-delay line; the eight combs side by side (their damping is a chain
// from sample to sample); the all-passes in series and the output mix. The
// passes meet in small arrays; each sample goes through the same operations
// in the same order as in one loop.
void ReverbProcessor::ProcessLane(Lane& lane, const float* in, float* out, uint32_t length, size_t stride) {
    for (uint32_t done = 0; done < length;) {
        const uint32_t span = std::min(kSpan, length - done);
        float late[kSpan], early[kSpan], sum[kSpan];
        PreDelaySpan(lane, in + done * stride, stride, span, late, early);
        CombSpan(lane, late, span, sum);
        AllPassSpan(lane, sum, span);
        const float dry = m_Dry, reflections = m_Reflections, reverb = m_Reverb;
        const float* input = in + done * stride;
        float* output = out + done * stride;
        for (uint32_t i = 0; i < span; ++i)
            output[i * stride] = dry * input[i * stride] + reflections * early[i] + reverb * sum[i];
        done += span;
    }
    lane.lowState = ReverbFlushed(lane.lowState);
    lane.highState = ReverbFlushed(lane.highState);
    for (Comb& comb : lane.combs)
        comb.store = ReverbFlushed(comb.store);
    // Denormal tails would slow the loop to a crawl once the input stops.
    FlushLines(lane);
}

void ReverbProcessor::PreDelaySpan(Lane& lane, const float* in, size_t stride, uint32_t span, float* late,
                                   float* early) {
    const auto preLength = static_cast<uint32_t>(lane.preDelay.FloatCount());
    float* pre = lane.preDelay.Floats();
    float low = lane.lowState, high = lane.highState;
    const float lowK = m_LowCoefficient, highK = m_HighCoefficient;
    const float room = m_Room, roomLF = m_RoomLF, roomHF = m_RoomHF;
    // Room LF and HF at 0 mB leave the input as it is.
    const bool shelved = roomLF != 1.0f || roomHF != 1.0f;
    uint32_t cursor = lane.preCursor;
    const uint32_t reflectionsBack = preLength - m_ReflectionsFrames;
    const uint32_t lateBack = preLength - m_LateFrames;
    for (uint32_t i = 0; i < span; ++i) {
        const float x = in[i * stride] * room;
        if (shelved) {
            low = x + lowK * (low - x);
            const float lifted = x + (roomLF - 1.0f) * low;
            high = lifted + highK * (high - lifted);
            pre[cursor] = high + roomHF * (lifted - high);
        } else {
            pre[cursor] = x;
        }
        uint32_t r = cursor + reflectionsBack;
        uint32_t l = cursor + lateBack;
        r -= r >= preLength ? preLength : 0;
        l -= l >= preLength ? preLength : 0;
        late[i] = pre[l];
        early[i] = pre[r];
        if (++cursor == preLength)
            cursor = 0;
    }
    lane.preCursor = cursor;
    lane.lowState = low;
    lane.highState = high;
}

void ReverbProcessor::CombSpan(Lane& lane, const float* late, uint32_t span, float* sum) {
    // Runs of samples in which no comb's cursor wraps: a comb's line is read
    // and written at its cursor plus the sample's place in the run.
    for (uint32_t done = 0; done < span;) {
        uint32_t run = span - done;
        for (const Comb& comb : lane.combs)
            run = std::min(run, comb.length - comb.cursor);
        float* line[kCombs];
        float store[kCombs], feedback[kCombs], damping[kCombs];
        for (int k = 0; k < kCombs; ++k) {
            Comb& comb = lane.combs[k];
            line[k] = comb.buffer.Floats() + comb.cursor;
            store[k] = comb.store;
            feedback[k] = comb.feedback;
            damping[k] = comb.damping;
        }
        for (uint32_t i = 0; i < run; ++i) {
            const float input = late[done + i];
            float total = 0.0f;
#pragma GCC unroll 8
            for (int k = 0; k < kCombs; ++k) {
                const float output = line[k][i];
                store[k] = output + damping[k] * (store[k] - output);
                line[k][i] = input + store[k] * feedback[k];
                total += output;
            }
            sum[done + i] = total;
        }
        for (int k = 0; k < kCombs; ++k) {
            Comb& comb = lane.combs[k];
            comb.store = store[k];
            comb.cursor += run;
            if (comb.cursor == comb.length)
                comb.cursor = 0;
        }
        done += run;
    }
}

void ReverbProcessor::AllPassSpan(Lane& lane, float* sum, uint32_t span) {
    const float g = m_AllPassFeedback;
    float* line[kAllPasses];
    uint32_t at[kAllPasses], lineLength[kAllPasses];
    for (int k = 0; k < kAllPasses; ++k) {
        line[k] = lane.allPasses[k].buffer.Floats();
        at[k] = lane.allPasses[k].cursor;
        lineLength[k] = static_cast<uint32_t>(lane.allPasses[k].buffer.FloatCount());
    }
    for (uint32_t i = 0; i < span; ++i) {
        float value = sum[i];
#pragma GCC unroll 4
        for (int k = 0; k < kAllPasses; ++k) {
            const float delayed = line[k][at[k]];
            line[k][at[k]] = value + delayed * g;
            value = delayed - value;
            if (++at[k] == lineLength[k])
                at[k] = 0;
        }
        sum[i] = value;
    }
    for (int k = 0; k < kAllPasses; ++k)
        lane.allPasses[k].cursor = at[k];
}

void ReverbProcessor::FlushLines(Lane& lane) {
    if (lane.blocksSinceFlush++ < 64)
        return;
    lane.blocksSinceFlush = 0;
    auto flush = [](KitBuffer& line) {
        float* values = line.Floats();
        for (size_t i = 0; i < line.FloatCount(); ++i)
            values[i] = ReverbFlushed(values[i]);
    };
    for (Comb& comb : lane.combs)
        flush(comb.buffer);
    for (AllPass& pass : lane.allPasses)
        flush(pass.buffer);
}

}  // namespace SoundKit
