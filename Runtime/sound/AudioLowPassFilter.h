#pragma once

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/sound/AudioFilter.h"

// A resonant low-pass filter on its game object's sound (ClassID 169, kit
// unit type 3, class version 3). Serialized after the Behaviour fields:
// "m_CutoffFrequency" float (5000, Hz), "m_LowpassResonanceQ" float (1) and
// "lowpassLevelCustomCurve", a curve from distance / the source's
// "MaxDistance" to a low-pass level (cutoff 22000 - 21990 × level, which the
// source applies when the curve has more than one key). The consistency
// check holds the cutoff in [10, 22000] and the resonance in [1, 10] and
// gives a curve without keys the key (0, 1 - cutoff / 22000).
// Parameters: 0 cutoff, 1 resonance.
class AudioLowPassFilter : public AudioFilter {
public:
    static constexpr int kClassVersion = 3;

    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The range checks, and a key for a curve without any.
    void CheckConsistency() override;
    // The defaults and an empty curve, then the consistency check: the curve
    // holds the one key (0, 1 - 5000 / 22000).
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    float GetCutoffFrequency() const { return GetField(0); }
    void SetCutoffFrequency(float value) { SetField(0, value); }
    float GetLowpassResonanceQ() const { return GetField(1); }
    void SetLowpassResonanceQ(float value) { SetField(1, value); }
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }
    const AnimationCurve& GetCustomLowpassLevelCurve() const { return m_LowpassLevelCustomCurve; }

private:
    AnimationCurve m_LowpassLevelCustomCurve;
};

// Register callback: ("AudioLowPassFilter", 169, base AudioFilter).
void DeclareAudioLowPassFilterClass();
