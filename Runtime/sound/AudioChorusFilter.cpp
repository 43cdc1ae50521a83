/*
 * Describes a chorus unit to the shared AudioFilter base, which receives the kit unit type and the
 * field table through the constructor.
 */
#include "Runtime/sound/AudioChorusFilter.h"

#include "Platform/SoundKit/DSP.h"

namespace {

// Each row holds name, default, minimum, maximum and kit parameter. The header's accessors use the
// numbers 0 to 6, so rows must keep this order.
constexpr AudioFilter::FloatField kChorusFilterFields[] = {
    {"m_DryMix", 0.5f, 0.0f, 1.0f, 0},
    {"m_WetMix1", 0.5f, 0.0f, 1.0f, 1},
    {"m_WetMix2", 0.5f, 0.0f, 1.0f, 2},
    {"m_WetMix3", 0.5f, 0.0f, 1.0f, 3},
    {"m_Delay", 40.0f, 0.1f, 100.0f, 4},
    {"m_Rate", 0.8f, 0.0f, 20.0f, 5},
    {"m_Depth", 0.03f, 0.0f, 1.0f, 6},
};

}  // namespace

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeChorus, kChorusFilterFields)
{
}

ClassID AudioChorusFilter::GetClassID() const { return ClassIDs::AudioChorusFilter; }

void DeclareAudioChorusFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioChorusFilter, ClassIDs::AudioFilter, "AudioChorusFilter", sizeof(AudioChorusFilter),
                           &ProduceObject<AudioChorusFilter>, false, ComponentCallbackTraitsOf<AudioChorusFilter>());
}
