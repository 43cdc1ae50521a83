#pragma once

#include "Runtime/sound/AudioFilter.h"

// A soft clipper on its game object's sound (ClassID 170, kit unit type 8).
// Serialized after the Behaviour fields: "m_DistortionLevel" float (0.5,
// [0, 1], held in range by the consistency check). Parameter 0: the level.
class AudioDistortionFilter : public AudioFilter {
public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Holds every field in its range.
    void CheckConsistency() override;
    // The defaults.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value) { m_DistortionLevel = value; }

protected:
    void WriteParameters(SoundKit::DSP& unit) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_DistortionLevel = 0.5f;
};

// Register callback: ("AudioDistortionFilter", 170, base AudioFilter).
void DeclareAudioDistortionFilterClass();
