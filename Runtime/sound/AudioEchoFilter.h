#pragma once

#include <cstdint>

#include "Runtime/sound/AudioFilter.h"

// An echo on its game object's sound (ClassID 168, kit unit type 6): a delay
// line with decay, dry and wet mix. Serialized after the Behaviour fields:
// "m_Delay" unsigned int, milliseconds (500), "m_DecayRatio" float (0.5),
// "m_WetMix" float (1), "m_DryMix" float (1). The consistency check holds
// the delay in [10, 5000] (read as a signed number, so a wrapped negative
// value becomes 10) and the other three in [0, 1].
// Parameters: 0 delay, 1 decay ratio, 3 dry mix, 4 wet mix.
class AudioEchoFilter : public AudioFilter {
public:
    AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    uint32_t GetDelay() const { return m_Delay; }
    void SetDelay(uint32_t milliseconds) { m_Delay = milliseconds; }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value) { m_DecayRatio = value; }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value) { m_WetMix = value; }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; }

protected:
    void WriteParameters(SoundKit::DSP& unit) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};

// Register callback: ("AudioEchoFilter", 168, base AudioFilter).
void DeclareAudioEchoFilterClass();
