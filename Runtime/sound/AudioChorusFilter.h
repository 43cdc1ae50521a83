#pragma once

#include "Runtime/sound/AudioFilter.h"

// A three-tap chorus on its game object's sound (ClassID 166, kit unit type
// 12). Fields, parameters 0 to 6 in this order: "m_DryMix" (0.5),
// "m_WetMix1" (0.5), "m_WetMix2" (0.5), "m_WetMix3" (0.5), all [0, 1];
// "m_Delay" (40 ms, [0.1, 100]); "m_Rate" (0.8 Hz, [0, 20]); "m_Depth"
// (0.03, [0, 1]).
class AudioChorusFilter : public AudioFilter {
public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;

    float GetDryMix() const { return GetField(0); }
    void SetDryMix(float value) { SetField(0, value); }
    float GetWetMix1() const { return GetField(1); }
    void SetWetMix1(float value) { SetField(1, value); }
    float GetWetMix2() const { return GetField(2); }
    void SetWetMix2(float value) { SetField(2, value); }
    float GetWetMix3() const { return GetField(3); }
    void SetWetMix3(float value) { SetField(3, value); }
    float GetDelay() const { return GetField(4); }
    void SetDelay(float value) { SetField(4, value); }
    float GetRate() const { return GetField(5); }
    void SetRate(float value) { SetField(5, value); }
    float GetDepth() const { return GetField(6); }
    void SetDepth(float value) { SetField(6, value); }
};

// Register callback: ("AudioChorusFilter", 166, base AudioFilter).
void DeclareAudioChorusFilterClass();
