#include "Runtime/sound/AudioChorusFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeChorus)
{
}

ClassID AudioChorusFilter::GetClassID() const { return ClassIDs::AudioChorusFilter; }

void AudioChorusFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DryMix = ClampedField(m_DryMix, 0.0f, 1.0f, 0.5f);
    m_WetMix1 = ClampedField(m_WetMix1, 0.0f, 1.0f, 0.5f);
    m_WetMix2 = ClampedField(m_WetMix2, 0.0f, 1.0f, 0.5f);
    m_WetMix3 = ClampedField(m_WetMix3, 0.0f, 1.0f, 0.5f);
    m_Delay = ClampedField(m_Delay, 0.1f, 100.0f, 40.0f);
    m_Rate = ClampedField(m_Rate, 0.0f, 20.0f, 0.8f);
    m_Depth = ClampedField(m_Depth, 0.0f, 1.0f, 0.03f);
}

void AudioChorusFilter::Reset()
{
    AudioFilter::Reset();
    m_DryMix = 0.5f;
    m_WetMix1 = 0.5f;
    m_WetMix2 = 0.5f;
    m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

template <class TransferT>
void AudioChorusFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

void AudioChorusFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioChorusFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioChorusFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioChorusFilter::WriteParameters(SoundKit::DSP& unit)
{
    unit.SetParameter(0, m_DryMix);
    unit.SetParameter(1, m_WetMix1);
    unit.SetParameter(2, m_WetMix2);
    unit.SetParameter(3, m_WetMix3);
    unit.SetParameter(4, m_Delay);
    unit.SetParameter(5, m_Rate);
    unit.SetParameter(6, m_Depth);
}

void DeclareAudioChorusFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioChorusFilter, ClassIDs::AudioFilter, "AudioChorusFilter", sizeof(AudioChorusFilter),
                           &ProduceObject<AudioChorusFilter>, false, ComponentCallbackTraitsOf<AudioChorusFilter>());
}
