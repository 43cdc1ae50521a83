#pragma once

#include <vector>

#include "Platform/SoundKit/DSPProcessor.h"

namespace SoundKit {

// Unit 17, and the listener's 3D reverb: per channel, the input at the room
// level goes through a low and a high shelf (room LF at the LF reference,
// room HF at the HF reference) into a pre-delay line. Early reflections are
// read from it at the reflections delay and level; the late reverb, read a
// reverb delay later, runs through eight parallel combs and four all-passes
// in series at the reverb level. The combs' feedback gives the decay time
// (-60 dB) and their damping the decay HF ratio at the HF reference;
// density stretches the combs, diffusion sets the all-passes' feedback.
// Channels after the first use slightly longer combs, so a stereo tail is
// wide. out = dry level x + reflections + late reverb.
class ReverbProcessor : public DSPProcessor {
public:
    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;

    explicit ReverbProcessor(int sampleRate);
    void Process(const float* in, float* out, uint32_t length, int channels) override;

private:
    struct Comb {
        std::vector<float> buffer;  // the longest length
        uint32_t length = 1;
        uint32_t cursor = 0;
        float feedback = 0.0f;
        float damping = 0.0f;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        uint32_t cursor = 0;
    };
    struct Lane {
        Comb combs[kCombs];
        AllPass allPasses[kAllPasses];
        std::vector<float> preDelay;
        uint32_t preCursor = 0;
        float lowState = 0.0f;   // the LF shelf's low-pass
        float highState = 0.0f;  // the HF shelf's low-pass
    };

    void Changed() override;
    void BuildLanes(int channels);
    void UpdateCombs(Lane& lane, int channel);
    void ProcessLane(Lane& lane, const float* in, float* out, uint32_t length, size_t stride);

    std::vector<Lane> m_Lanes;
    std::vector<float> m_Late;  // one lane's late input, then output, for a block
    float m_Dry = 1.0f, m_Room = 0.0f, m_RoomHF = 1.0f, m_RoomLF = 1.0f;
    float m_Reflections = 0.0f, m_Reverb = 1.0f, m_AllPassFeedback = 0.5f;
    float m_LowCoefficient = 0.0f, m_HighCoefficient = 0.0f;
    uint32_t m_ReflectionsFrames = 0, m_LateFrames = 0;
};

}  // namespace SoundKit
