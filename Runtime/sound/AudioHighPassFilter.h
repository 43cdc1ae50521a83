#pragma once

#include "Runtime/sound/AudioFilter.h"

// A resonant high-pass filter on its game object's sound (ClassID 165, kit
// unit type 5). Fields: "m_CutoffFrequency" (5000 Hz, [10, 22000],
// parameter 0) and "m_HighpassResonanceQ" (1, [1, 10], parameter 1).
class AudioHighPassFilter : public AudioFilter {
public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;

    float GetCutoffFrequency() const { return GetField(0); }
    void SetCutoffFrequency(float value) { SetField(0, value); }
    float GetHighpassResonanceQ() const { return GetField(1); }
    void SetHighpassResonanceQ(float value) { SetField(1, value); }
};

// Register callback: ("AudioHighPassFilter", 165, base AudioFilter).
void DeclareAudioHighPassFilterClass();
