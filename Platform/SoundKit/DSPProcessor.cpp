#include "Platform/SoundKit/DSPProcessor.h"

#include <cstring>

#include "Platform/SoundKit/BiquadProcessor.h"
#include "Platform/SoundKit/ChorusProcessor.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/DistortionProcessor.h"
#include "Platform/SoundKit/EchoProcessor.h"
#include "Platform/SoundKit/ReverbProcessor.h"

namespace SoundKit {

bool ZeroedLine(KitBuffer& line, size_t count) {
    line.Clear();
    return line.ResizeFloats(count);
}

DSPProcessor::DSPProcessor(const DSPParameterRange* ranges, int count, int sampleRate)
    : m_Ranges(ranges), m_Count(count), m_SampleRate(sampleRate) {
    for (int i = 0; i < count; ++i)
        m_Values[i] = ranges[i].initial;
}

void DSPProcessor::SetParameter(int index, float value) {
    m_Values[index] = value;
    Changed();
}

void DSPProcessor::PassThrough(const float* in, float* out, uint32_t length, int channels) {
    if (in != out)
        std::memmove(out, in, size_t{length} * static_cast<size_t>(channels) * sizeof(float));
}

std::unique_ptr<DSPProcessor> DSPProcessor::Create(int32_t type, int sampleRate) {
    switch (type) {
    case kDSPTypeLowPass:
        return std::make_unique<BiquadProcessor>(false, sampleRate);
    case kDSPTypeHighPass:
        return std::make_unique<BiquadProcessor>(true, sampleRate);
    case kDSPTypeEcho:
        return std::make_unique<EchoProcessor>(sampleRate);
    case kDSPTypeDistortion:
        return std::make_unique<DistortionProcessor>(sampleRate);
    case kDSPTypeChorus:
        return std::make_unique<ChorusProcessor>(sampleRate);
    case kDSPTypeReverb:
        return std::make_unique<ReverbProcessor>(sampleRate);
    default:
        return nullptr;
    }
}

}  // namespace SoundKit
