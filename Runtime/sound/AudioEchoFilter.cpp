/*
 * Drives an echo unit from four members of its own instead of a field table, because the delay is
 * an integer and the table holds only floats. The base gets an empty table, so its loops over
 * fields do nothing and each override here calls the base first, then handles the four members.
 * Setters only store; a value reaches the unit when the base's ApplyParameters calls
 * WriteParameters.
 */
#include "Runtime/sound/AudioEchoFilter.h"

#include <algorithm>

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeEcho, {})
{
}

ClassID AudioEchoFilter::GetClassID() const { return ClassIDs::AudioEchoFilter; }

void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // For example, 6000 becomes 5000, and 4294967295 reads as -1 and becomes 10.
    m_Delay = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(m_Delay), 10, 5000));
    m_DecayRatio = ClampedField(m_DecayRatio, 0.0f, 1.0f, 0.5f);
    m_WetMix = ClampedField(m_WetMix, 0.0f, 1.0f, 1.0f);
    m_DryMix = ClampedField(m_DryMix, 0.0f, 1.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    AudioFilter::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

// One body serves write, read and type tree, so the three agree on names and order; changing the
// order changes the serialized layout.
template <class TransferT>
void AudioEchoFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

void AudioEchoFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioEchoFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioEchoFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioEchoFilter::WriteParameters(SoundKit::DSP& unit)
{
    unit.SetParameter(0, static_cast<float>(m_Delay));
    unit.SetParameter(1, m_DecayRatio);
    // Index 2 is not written, so the unit keeps its own value there.
    unit.SetParameter(3, m_DryMix);
    unit.SetParameter(4, m_WetMix);
}

void DeclareAudioEchoFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioEchoFilter, ClassIDs::AudioFilter, "AudioEchoFilter",
                           sizeof(AudioEchoFilter), &ProduceObject<AudioEchoFilter>, false,
                           ComponentCallbackTraitsOf<AudioEchoFilter>());
}
