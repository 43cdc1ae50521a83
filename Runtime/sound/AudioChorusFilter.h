#pragma once

#include "Runtime/sound/AudioFilter.h"

// A three-tap chorus on its game object's sound (ClassID 166, kit unit type
// 12). Serialized after the Behaviour fields, all float: "m_DryMix" (0.5),
// "m_WetMix1" (0.5), "m_WetMix2" (0.5), "m_WetMix3" (0.5), "m_Delay" (40 ms),
// "m_Rate" (0.8 Hz), "m_Depth" (0.03). The consistency check holds the mixes
// and the depth in [0, 1], the delay in [0.1, 100], the rate in [0, 20].
// Parameters 0 to 6 in field order.
class AudioChorusFilter : public AudioFilter {
public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Holds every field in its range.
    void CheckConsistency() override;
    // The defaults.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { m_WetMix1 = value; }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { m_WetMix2 = value; }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { m_WetMix3 = value; }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { m_Delay = value; }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { m_Rate = value; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { m_Depth = value; }

protected:
    void WriteParameters(SoundKit::DSP& unit) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};

// Register callback: ("AudioChorusFilter", 166, base AudioFilter).
void DeclareAudioChorusFilterClass();
