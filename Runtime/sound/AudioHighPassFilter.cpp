/*
 * Sets up a high-pass unit through a two-row table that AudioFilter uses for defaults, clamping,
 * transfer and parameter writes.
 */
#include "Runtime/sound/AudioHighPassFilter.h"

#include "Platform/SoundKit/DSP.h"

namespace {

// Row order is both the serialized order and the index used by GetField and SetField, so swapping
// rows would swap cutoff and resonance in the accessors.
constexpr AudioFilter::FloatField kHighPassFilterFields[] = {
    {"m_CutoffFrequency", 5000.0f, 10.0f, 22000.0f, 0},
    {"m_HighpassResonanceQ", 1.0f, 1.0f, 10.0f, 1},
};

}  // namespace

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeHighPass, kHighPassFilterFields)
{
}

ClassID AudioHighPassFilter::GetClassID() const { return ClassIDs::AudioHighPassFilter; }

void DeclareAudioHighPassFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioHighPassFilter, ClassIDs::AudioFilter, "AudioHighPassFilter", sizeof(AudioHighPassFilter),
                           &ProduceObject<AudioHighPassFilter>, false, ComponentCallbackTraitsOf<AudioHighPassFilter>());
}
