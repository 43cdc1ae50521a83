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
        KitBuffer buffer{kMemoryDSPBuffer};  // the longest length
        uint32_t length = 1;
        uint32_t cursor = 0;
        float feedback = 0.0f;
        float damping = 0.0f;
        float store = 0.0f;
    };
    struct AllPass {
        KitBuffer buffer{kMemoryDSPBuffer};
        uint32_t cursor = 0;
    };
    struct Lane {
        Comb combs[kCombs];
        AllPass allPasses[kAllPasses];
        KitBuffer preDelay{kMemoryDSPBuffer};
        uint32_t preCursor = 0;
        float lowState = 0.0f;   // the LF shelf's low-pass
        float highState = 0.0f;  // the HF shelf's low-pass
        uint32_t blocksSinceFlush = 0;  // the lines are cleared of denormals now and then
    };

    void Changed() override;
    bool BuildLanes(int channels);
    void UpdateCombs(Lane& lane, int channel);
    // The frames a lane's passes take at a time.
    static constexpr uint32_t kSpan = 256;

    void ProcessLane(Lane& lane, const float* in, float* out, uint32_t length, size_t stride);
    // The shelves and the pre-delay line: each frame's late-reverb input and
    // early reflections.
    void PreDelaySpan(Lane& lane, const float* in, size_t stride, uint32_t span, float* late, float* early);
    // The eight combs over the late input: their summed outputs.
    void CombSpan(Lane& lane, const float* late, uint32_t span, float* sum);
    // The four all-passes in series over the combs' sum, in place.
    void AllPassSpan(Lane& lane, float* sum, uint32_t span);
    void FlushLines(Lane& lane);

    std::vector<Lane> m_Lanes;
    float m_Dry = 1.0f, m_Room = 0.0f, m_RoomHF = 1.0f, m_RoomLF = 1.0f;
    float m_Reflections = 0.0f, m_Reverb = 1.0f, m_AllPassFeedback = 0.5f;
    float m_LowCoefficient = 0.0f, m_HighCoefficient = 0.0f;
    uint32_t m_ReflectionsFrames = 0, m_LateFrames = 0;
};

}  // namespace SoundKit
