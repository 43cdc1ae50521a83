#pragma once

#include "Platform/SoundKit/DSPProcessor.h"

namespace SoundKit {

// Unit 8: a soft clipper, y = (1 + k) x / (1 + k |x|) with k = 2 level /
// (1 - level): level 0 passes the signal, higher levels squash it harder.
class DistortionProcessor : public DSPProcessor {
public:
    explicit DistortionProcessor(int sampleRate);
    void Process(const float* in, float* out, uint32_t length, int channels) override;

private:
    void Changed() override;

    float m_Drive = 0.0f;
};

}  // namespace SoundKit
