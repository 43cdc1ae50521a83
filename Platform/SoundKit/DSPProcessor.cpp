/*
 * Holds the parameter values shared by the built-in units and picks the class for a type number. A
 * value set here is followed by Changed, where a unit refreshes what it derives from its
 * parameters.
 */
#include "Platform/SoundKit/DSPProcessor.h"

#include "Platform/SoundKit/BiquadProcessor.h"
#include "Platform/SoundKit/ChorusProcessor.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/DistortionProcessor.h"
#include "Platform/SoundKit/EchoProcessor.h"
#include "Platform/SoundKit/ReverbProcessor.h"

namespace SoundKit {

// Keeps the pointer to the ranges, so the table must outlive the unit. Changed is not called: a
// virtual call from here would not reach the derived class, so units that need it call it in their
// own constructors.
DSPProcessor::DSPProcessor(const DSPParameterRange* ranges, int count, int sampleRate)
    : m_Ranges(ranges), m_Count(count), m_SampleRate(sampleRate) {
    for (int i = 0; i < count; ++i)
        m_Values[i] = ranges[i].initial;
}

void DSPProcessor::SetParameter(int index, float value) {
    m_Values[index] = value;
    Changed();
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
