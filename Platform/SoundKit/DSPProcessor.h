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

// The gain of a level in millibels, 10^(mB / 2000); -10000 and below are
// silence.
float MillibelGain(float millibels);

// The processing of a built-in unit type: its parameters and its state from
// block to block. Blocks are interleaved frames of 1 to kMaxChannels floats;
// `in` and `out` may be the same buffer. The sample rate is fixed at
// creation. Process may allocate on the first block of a channel count.
class DSPProcessor {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxParameters = 16;

    virtual ~DSPProcessor() = default;

    // Null for a type that is not built in.
    static std::unique_ptr<DSPProcessor> Create(int32_t type, int sampleRate);

    int ParameterCount() const { return m_Count; }
    DSPParameterRange Range(int index) const { return m_Ranges[index]; }
    // The value is in range (the caller clamps).
    void SetParameter(int index, float value);
    float Parameter(int index) const { return m_Values[index]; }
    virtual void Process(const float* in, float* out, uint32_t length, int channels) = 0;

protected:
    DSPProcessor(const DSPParameterRange* ranges, int count, int sampleRate);
    // Recomputes what depends on the parameters.
    virtual void Changed() = 0;
    float Value(int index) const { return m_Values[index]; }
    int SampleRate() const { return m_SampleRate; }

private:
    const DSPParameterRange* m_Ranges;
    int m_Count;
    int m_SampleRate;
    float m_Values[kMaxParameters] = {};
};

}  // namespace SoundKit
