/*
 * Bends each sample on its own with a soft-clipping curve whose drive is derived from the level
 * when that changes, so no signal state passes between blocks.
 */
#include "Platform/SoundKit/DistortionProcessor.h"

#include <algorithm>
#include <cmath>

namespace SoundKit {

namespace {

constexpr DSPParameterRange kDistortionRanges[] = {
    {0.0f, 1.0f, 0.5f},  // level
};

}  // namespace

DistortionProcessor::DistortionProcessor(int sampleRate) : DSPProcessor(kDistortionRanges, 1, sampleRate) { Changed(); }

void DistortionProcessor::Changed() {
    // The cap keeps the divisor above zero: level 0.5 gives a drive of 2, and level 1 about 1998.
    const float level = std::min(Value(0), 0.999f);
    m_Drive = 2.0f * level / (1.0f - level);
}

void DistortionProcessor::Process(const float* in, float* out, uint32_t length, int channels) {
    const float k = m_Drive;
    const size_t count = size_t{length} * static_cast<size_t>(channels);
    for (size_t i = 0; i < count; ++i)
        out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
}

}  // namespace SoundKit
