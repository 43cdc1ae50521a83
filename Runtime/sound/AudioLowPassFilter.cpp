/*
 * Adds a custom level curve to the table-driven low-pass filter. The base handles cutoff and
 * resonance; this code makes sure the curve has at least one key after a consistency check or
 * reset, and transfers it after the base fields. The curve's first key is derived from the cutoff,
 * so the base steps have to run first.
 */
#include "Runtime/sound/AudioLowPassFilter.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr float kMaxCutoff = 22000.0f;

constexpr AudioFilter::FloatField kLowPassFilterFields[] = {
    {"m_CutoffFrequency", 5000.0f, 10.0f, kMaxCutoff, 0},
    {"m_LowpassResonanceQ", 1.0f, 1.0f, 10.0f, 1},
};

}  // namespace

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeLowPass, kLowPassFilterFields)
{
}

ClassID AudioLowPassFilter::GetClassID() const { return ClassIDs::AudioLowPassFilter; }

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Only an empty curve is seeded; existing keys are left alone. The default cutoff of 5000
    // gives 1 - 5000 / 22000, about 0.77, and the clamped range keeps the level between 0 and just
    // under 1.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f - GetCutoffFrequency() / kMaxCutoff));
}

void AudioLowPassFilter::Reset()
{
    AudioFilter::Reset();
    m_LowpassLevelCustomCurve.GetKeys().clear();
    m_LowpassLevelCustomCurve.ResetEvalCaches();
    // With the keys cleared and the cutoff back at its default, this check seeds the curve from
    // that default instead of the old cutoff.
    CheckConsistency();
}

void AudioLowPassFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    // The curve follows the base fields in all three transfers, under the same name; they have to
    // change together.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void AudioLowPassFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void AudioLowPassFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kClassVersion);
    AudioFilter::TransferTypeTree(transfer);
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void DeclareAudioLowPassFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioLowPassFilter, ClassIDs::AudioFilter, "AudioLowPassFilter",
                           sizeof(AudioLowPassFilter), &ProduceObject<AudioLowPassFilter>, false,
                           ComponentCallbackTraitsOf<AudioLowPassFilter>());
}
