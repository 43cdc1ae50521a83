#include "Runtime/sound/AudioLowPassFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr float kMaxCutoff = 22000.0f;

}  // namespace

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeLowPass)
{
}

ClassID AudioLowPassFilter::GetClassID() const { return ClassIDs::AudioLowPassFilter; }

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = ClampedField(m_CutoffFrequency, 10.0f, kMaxCutoff, 5000.0f);
    m_LowpassResonanceQ = ClampedField(m_LowpassResonanceQ, 1.0f, 10.0f, 1.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f - m_CutoffFrequency / kMaxCutoff));
}

void AudioLowPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_LowpassLevelCustomCurve.GetKeys().clear();
    m_LowpassLevelCustomCurve.ResetEvalCaches();
    CheckConsistency();
}

template <class TransferT>
void AudioLowPassFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void AudioLowPassFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioLowPassFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioLowPassFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kClassVersion);
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioLowPassFilter::WriteParameters(SoundKit::DSP& unit)
{
    unit.SetParameter(0, m_CutoffFrequency);
    unit.SetParameter(1, m_LowpassResonanceQ);
}

void DeclareAudioLowPassFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioLowPassFilter, ClassIDs::AudioFilter, "AudioLowPassFilter",
                           sizeof(AudioLowPassFilter), &ProduceObject<AudioLowPassFilter>, false,
                           ComponentCallbackTraitsOf<AudioLowPassFilter>());
}
