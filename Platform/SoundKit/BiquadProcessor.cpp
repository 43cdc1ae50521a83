/*
 * Filters interleaved audio with one second-order section per channel. Changed turns cutoff and
 * resonance into five coefficients, and Process applies them while carrying each channel's last
 * two inputs and outputs over to the next block.
 */
#include "Platform/SoundKit/BiquadProcessor.h"

#include <algorithm>
#include <cmath>

namespace SoundKit {

namespace {

// The row index is the parameter number that Changed passes to Value.
constexpr DSPParameterRange kBiquadRanges[] = {
    {10.0f, 22000.0f, 5000.0f},  // cutoff
    {1.0f, 10.0f, 1.0f},         // resonance
};

// Denormal feedback would slow the loop to a crawl once the input stops.
inline float BiquadFlushed(float value) { return std::fabs(value) < 1e-20f ? 0.0f : value; }

}  // namespace

BiquadProcessor::BiquadProcessor(bool highPass, int sampleRate)
    : DSPProcessor(kBiquadRanges, 2, sampleRate), m_HighPass(highPass) {
    // Replaces the pass-through coefficients of the field defaults with those for the starting
    // parameters.
    Changed();
}

void BiquadProcessor::Changed() {
    const double rate = SampleRate();
    // At 44100 Hz the limit is 21609, so a cutoff of 22000 is lowered; at 48000 Hz it is 23520 and
    // 22000 stays.
    const double cutoff = std::min<double>(Value(0), 0.49 * rate);
    const double w0 = 2.0 * M_PI * cutoff / rate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * Value(1));
    const double a0 = 1.0 + alpha;
    // This scale gives the low-pass a gain of 1 at 0 Hz and the high-pass a gain of 1 at Nyquist.
    const double edge = m_HighPass ? (1.0 + cosW) / 2.0 : (1.0 - cosW) / 2.0;
    m_B0 = static_cast<float>(edge / a0);
    m_B1 = static_cast<float>((m_HighPass ? -2.0 : 2.0) * edge / a0);
    m_B2 = m_B0;
    m_A1 = static_cast<float>(-2.0 * cosW / a0);
    m_A2 = static_cast<float>((1.0 - alpha) / a0);
}

void BiquadProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    const float b0 = m_B0, b1 = m_B1, b2 = m_B2, a1 = m_A1, a2 = m_A2;
    const size_t stride = static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c) {
        State& state = m_State[c];
        float x1 = state.x1, x2 = state.x2, y1 = state.y1, y2 = state.y2;
        const float* source = in + c;
        float* target = out + c;
        for (uint32_t i = 0; i < length; ++i) {
            // The input is read before the output is written, so in and out may be the same
            // buffer.
            const float x = source[i * stride];
            const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            target[i * stride] = y;
        }
        state = {x1, x2, BiquadFlushed(y1), BiquadFlushed(y2)};
    }
}

}  // namespace SoundKit
