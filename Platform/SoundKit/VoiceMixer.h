#pragma once

#include <cstdint>

namespace SoundKit {

// The software mixer's inner loop: one voice's source frames resampled by
// linear interpolation and added, with a left and a right gain, into planar
// stereo accumulators.
//
// Positions are source frames in 32.32 fixed point; `step` is the source
// frames per output frame (frequency / output rate) in the same unit.
struct VoiceSpan {
    const float* frames = nullptr;  // interleaved, `channels` per frame
    uint32_t channels = 1;
    uint32_t frameCount = 0;
    // The frame after the last one (what frame frameCount - 1 interpolates
    // towards): the first frame of a loop, or silence. `channels` values.
    const float* nextFrame = nullptr;
};

struct VoiceGains {
    // Mono sources: the source goes to both sides with these. Stereo
    // sources: the left channel with `left`, the right with `right`.
    float left = 0.0f;
    float right = 0.0f;
};

constexpr uint64_t kPositionOne = uint64_t{1} << 32;

// The fixed-point step of a frequency at an output rate (0 for a frequency
// at or below 0).
uint64_t ResampleStep(double frequency, int outputRate);

// Mixes up to `count` output frames while the position stays inside the
// span, advancing *position; answers the frames mixed (fewer than `count`
// once the position has passed the last frame).
uint32_t MixVoice(const VoiceSpan& span, uint64_t* position, uint64_t step, uint32_t count, VoiceGains gains,
                  float* left, float* right);

// The same backwards: the position goes down by `step` after each output
// frame. Answers the frames mixed; fewer than `count` once the position has
// gone below 0, where *position is then left (negative).
uint32_t MixVoiceBackward(const VoiceSpan& span, int64_t* position, uint64_t step, uint32_t count, VoiceGains gains,
                          float* left, float* right);

// The constant-power pan law of a mono source: pan -1 (left) to 1 (right).
VoiceGains MonoPanGains(float pan);
// A stereo source keeps both channels; panning turns the far side down.
VoiceGains StereoPanGains(float pan);

}  // namespace SoundKit
