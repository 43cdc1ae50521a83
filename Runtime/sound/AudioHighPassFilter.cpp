#include "Runtime/sound/AudioHighPassFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeHighPass)
{
}

ClassID AudioHighPassFilter::GetClassID() const { return ClassIDs::AudioHighPassFilter; }

void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = ClampedField(m_CutoffFrequency, 10.0f, 22000.0f, 5000.0f);
    m_HighpassResonanceQ = ClampedField(m_HighpassResonanceQ, 1.0f, 10.0f, 1.0f);
}

void AudioHighPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

template <class TransferT>
void AudioHighPassFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

void AudioHighPassFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioHighPassFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioHighPassFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioHighPassFilter::WriteParameters(SoundKit::DSP& unit)
{
    unit.SetParameter(0, m_CutoffFrequency);
    unit.SetParameter(1, m_HighpassResonanceQ);
}

void DeclareAudioHighPassFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioHighPassFilter, ClassIDs::AudioFilter, "AudioHighPassFilter", sizeof(AudioHighPassFilter),
                           &ProduceObject<AudioHighPassFilter>, false, ComponentCallbackTraitsOf<AudioHighPassFilter>());
}
