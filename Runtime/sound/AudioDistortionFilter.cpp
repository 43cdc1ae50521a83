#include "Runtime/sound/AudioDistortionFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeDistortion)
{
}

ClassID AudioDistortionFilter::GetClassID() const { return ClassIDs::AudioDistortionFilter; }

void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DistortionLevel = ClampedField(m_DistortionLevel, 0.0f, 1.0f, 0.5f);
}

void AudioDistortionFilter::Reset()
{
    AudioFilter::Reset();
    m_DistortionLevel = 0.5f;
}

template <class TransferT>
void AudioDistortionFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

void AudioDistortionFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioDistortionFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioDistortionFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioDistortionFilter::WriteParameters(SoundKit::DSP& unit)
{
    unit.SetParameter(0, m_DistortionLevel);
}

void DeclareAudioDistortionFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioDistortionFilter, ClassIDs::AudioFilter, "AudioDistortionFilter", sizeof(AudioDistortionFilter),
                           &ProduceObject<AudioDistortionFilter>, false, ComponentCallbackTraitsOf<AudioDistortionFilter>());
}
