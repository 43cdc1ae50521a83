#pragma once

#include "Platform/SoundKit/DSPProcessor.h"

namespace SoundKit {

// Units 3 (low-pass) and 5 (high-pass): a resonant second-order filter in
// direct form I, 0 cutoff (Hz) and 1 resonance (Q). The cutoff is held
// below the Nyquist frequency.
class BiquadProcessor : public DSPProcessor {
public:
    BiquadProcessor(bool highPass, int sampleRate);
    void Process(const float* in, float* out, uint32_t length, int channels) override;

private:
    struct State {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    void Changed() override;

    bool m_HighPass;
    float m_B0 = 1.0f, m_B1 = 0.0f, m_B2 = 0.0f, m_A1 = 0.0f, m_A2 = 0.0f;
    State m_State[kMaxChannels];
};

}  // namespace SoundKit
