/*
 * Sets up a distortion unit by handing AudioFilter a one-row table, over which the base does the
 * defaults, clamping, transfer and parameter writes.
 */
#include "Runtime/sound/AudioDistortionFilter.h"

#include "Platform/SoundKit/DSP.h"

namespace {

// The accessors address this row as index 0; the trailing 0 is the separate unit parameter number.
constexpr AudioFilter::FloatField kDistortionFilterFields[] = {
    {"m_DistortionLevel", 0.5f, 0.0f, 1.0f, 0},
};

}  // namespace

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeDistortion, kDistortionFilterFields)
{
}

ClassID AudioDistortionFilter::GetClassID() const { return ClassIDs::AudioDistortionFilter; }

void DeclareAudioDistortionFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioDistortionFilter, ClassIDs::AudioFilter, "AudioDistortionFilter", sizeof(AudioDistortionFilter),
                           &ProduceObject<AudioDistortionFilter>, false, ComponentCallbackTraitsOf<AudioDistortionFilter>());
}
