#pragma once

#include <cstdint>
#include <memory>

namespace SoundKit {

// One parameter of a built-in unit: its range and value at creation.
struct DSPParameterRange {
    float minimum;
    float maximum;
    float initial;
};

// The processing of a built-in unit type: its parameters and its state from
// block to block. Blocks are interleaved frames of up to kMaxChannels floats;
// `in` and `out` may be the same buffer. The sample rate is fixed at
// creation.
class DSPProcessor {
public:
    static constexpr int kMaxChannels = 8;

    virtual ~DSPProcessor() = default;

    // Null for a type that is not built in.
    static std::unique_ptr<DSPProcessor> Create(int32_t type, int sampleRate);

    virtual int ParameterCount() const = 0;
    virtual DSPParameterRange Range(int index) const = 0;
    // The value is in range (the caller clamps).
    virtual void SetParameter(int index, float value) = 0;
    virtual float Parameter(int index) const = 0;
    virtual void Process(const float* in, float* out, uint32_t length, int channels) = 0;
};

}  // namespace SoundKit
