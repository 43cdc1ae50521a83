/*
 * Mixes the dry signal with three interpolated reads of a circular delay line, swinging the read
 * points with a sine. Process copies an input frame into the line, lets Tap read behind m_Cursor
 * for the three taps, then advances the cursor and the phase. The line, the cursor and the phase
 * carry over from call to call, so the channel count should stay the same between blocks; a new
 * count starts an empty line.
 */
#include "Platform/SoundKit/ChorusProcessor.h"

#include <cmath>

namespace SoundKit {

namespace {

constexpr DSPParameterRange kChorusRanges[] = {
    {0.0f, 1.0f, 0.5f},     // dry mix
    {0.0f, 1.0f, 0.5f},     // wet mix of tap 1
    {0.0f, 1.0f, 0.5f},     // wet mix of tap 2
    {0.0f, 1.0f, 0.5f},     // wet mix of tap 3
    {0.1f, 100.0f, 40.0f},  // delay, ms
    {0.0f, 20.0f, 0.8f},    // rate, Hz
    {0.0f, 1.0f, 0.03f},    // depth
};

// The longest tap: twice the longest delay, and a frame to interpolate.
constexpr double kChorusLongestSeconds = 0.2;

}  // namespace

ChorusProcessor::ChorusProcessor(int sampleRate) : DSPProcessor(kChorusRanges, 7, sampleRate) {}

float ChorusProcessor::Tap(const float* line, size_t stride, size_t c, double delayFrames) const {
    // A cursor at 10 and a delay of 12.25 frames in a line of 9602 give 9599.75: frames 9599 and
    // 9600, blended at 0.75.
    double back = static_cast<double>(m_Cursor) - delayFrames;
    if (back < 0.0)
        back += m_LineFrames;
    // The remainder covers rounding: a tiny negative value plus the line length can come out as
    // exactly the length, one past the last frame.
    const auto first = static_cast<uint32_t>(back) % m_LineFrames;
    const uint32_t second = first + 1 == m_LineFrames ? 0 : first + 1;
    const auto fraction = static_cast<float>(back - std::floor(back));
    const float a = line[size_t{first} * stride + c];
    const float b = line[size_t{second} * stride + c];
    return a + (b - a) * fraction;
}

void ChorusProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    if (m_LineChannels != channels) {
        m_LineFrames = static_cast<uint32_t>(kChorusLongestSeconds * SampleRate()) + 2;
        m_Line.assign(size_t{m_LineFrames} * static_cast<size_t>(channels), 0.0f);
        m_LineChannels = channels;
        m_Cursor = 0;
    }
    const float dry = Value(0);
    const float wet[3] = {Value(1), Value(2), Value(3)};
    const double delayFrames = Value(4) * 0.001 * SampleRate();
    const double depth = Value(6);
    const double phaseStep = 2.0 * M_PI * Value(5) / SampleRate();
    const size_t stride = static_cast<size_t>(channels);
    float* line = m_Line.data();
    for (uint32_t i = 0; i < length; ++i) {
        double delays[3];
        // At 90 degrees per tap, a phase of 0 with depth 0.5 and a 40 ms delay gives taps at 40,
        // 60 and 40 ms.
        for (int t = 0; t < 3; ++t)
            delays[t] = delayFrames * (1.0 + depth * std::sin(m_Phase + t * M_PI / 2.0));
        for (size_t c = 0; c < stride; ++c)
            line[size_t{m_Cursor} * stride + c] = in[i * stride + c];
        for (size_t c = 0; c < stride; ++c) {
            float sum = dry * in[i * stride + c];
            for (int t = 0; t < 3; ++t)
                sum += wet[t] * Tap(line, stride, c, delays[t]);
            out[i * stride + c] = sum;
        }
        if (++m_Cursor == m_LineFrames)
            m_Cursor = 0;
        // Wrapping keeps the phase small, so it loses no precision over a long run.
        m_Phase = std::fmod(m_Phase + phaseStep, 2.0 * M_PI);
    }
}

}  // namespace SoundKit
