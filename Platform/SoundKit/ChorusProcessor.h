#pragma once

#include <vector>

#include "Platform/SoundKit/DSPProcessor.h"

namespace SoundKit {

// Unit 12: three taps of one delay line per channel, their delays swung by
// one LFO at phases 0, 90 and 180 degrees: tap delay = delay (1 + depth
// sin(phase)). out = dry x + the taps at their wet mixes.
class ChorusProcessor : public DSPProcessor {
public:
    explicit ChorusProcessor(int sampleRate);
    void Process(const float* in, float* out, uint32_t length, int channels) override;

private:
    void Changed() override {}
    float Tap(const float* line, size_t stride, size_t c, double delayFrames) const;

    std::vector<float> m_Line;  // interleaved frames
    int m_LineChannels = 0;
    uint32_t m_LineFrames = 0;
    uint32_t m_Cursor = 0;
    double m_Phase = 0.0;  // radians
};

}  // namespace SoundKit
