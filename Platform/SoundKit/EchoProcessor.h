#pragma once

#include <vector>

#include "Platform/SoundKit/DSPProcessor.h"

namespace SoundKit {

// Unit 6: a delay line per channel whose output comes back into it at the
// decay ratio: out = dry x + wet line(t - delay), line(t) = x + decay
// line(t - delay). A new delay or channel count starts an empty line.
class EchoProcessor : public DSPProcessor {
public:
    explicit EchoProcessor(int sampleRate);
    void Process(const float* in, float* out, uint32_t length, int channels) override;

private:
    void Changed() override;

    uint32_t m_DelayFrames = 1;
    std::vector<float> m_Line;  // interleaved frames
    int m_LineChannels = 0;
    uint32_t m_LineFrames = 0;
    uint32_t m_Cursor = 0;
};

}  // namespace SoundKit
