/*
 * Feeds a circular line of exactly one delay's length back into itself, so the slot at the cursor
 * holds the sound from one delay ago and is overwritten once read.
 */
#include "Platform/SoundKit/EchoProcessor.h"

#include <algorithm>
#include <cmath>

namespace SoundKit {

namespace {

constexpr DSPParameterRange kEchoRanges[] = {
    {10.0f, 5000.0f, 500.0f},  // delay, ms
    {0.0f, 1.0f, 0.5f},        // decay ratio
    {0.0f, 16.0f, 0.0f},       // maximum channels (kept)
    {0.0f, 1.0f, 1.0f},        // dry mix
    {0.0f, 1.0f, 1.0f},        // wet mix
};

}  // namespace

EchoProcessor::EchoProcessor(int sampleRate) : DSPProcessor(kEchoRanges, 5, sampleRate) { Changed(); }

void EchoProcessor::Changed() {
    // A delay of 500 ms at 48 kHz is 24000 frames. The minimum of 1 keeps the line from being
    // empty.
    m_DelayFrames = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(Value(0) * 0.001 * SampleRate())));
}

void EchoProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    // Changed only stores the new length; the line itself is rebuilt here, at the next block.
    if (m_LineChannels != channels || m_LineFrames != m_DelayFrames) {
        m_Line.assign(size_t{m_DelayFrames} * static_cast<size_t>(channels), 0.0f);
        m_LineChannels = channels;
        m_LineFrames = m_DelayFrames;
        m_Cursor = 0;
    }
    const float decay = Value(1), dry = Value(3), wet = Value(4);
    const size_t stride = static_cast<size_t>(channels);
    float* line = m_Line.data();
    for (uint32_t i = 0; i < length; ++i) {
        float* slot = line + size_t{m_Cursor} * stride;
        for (size_t c = 0; c < stride; ++c) {
            const float x = in[i * stride + c];
            const float delayed = slot[c];
            const float fed = x + decay * delayed;
            // A fading echo would otherwise sink into denormal floats, which many processors
            // handle slowly.
            slot[c] = std::fabs(fed) < 1e-20f ? 0.0f : fed;
            out[i * stride + c] = dry * x + wet * delayed;
        }
        if (++m_Cursor == m_LineFrames)
            m_Cursor = 0;
    }
}

}  // namespace SoundKit
