#pragma once

#include "Runtime/sound/AudioFilter.h"

// A resonant high-pass filter on its game object's sound (ClassID 165, kit
// unit type 5). Serialized after the Behaviour fields: "m_CutoffFrequency"
// float (5000, Hz, [10, 22000]) and "m_HighpassResonanceQ" float (1, [1, 10]),
// held in range by the consistency check. Parameters: 0 cutoff, 1 resonance.
class AudioHighPassFilter : public AudioFilter {
public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Holds every field in its range.
    void CheckConsistency() override;
    // The defaults.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; }

protected:
    void WriteParameters(SoundKit::DSP& unit) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

// Register callback: ("AudioHighPassFilter", 165, base AudioFilter).
void DeclareAudioHighPassFilterClass();
