#pragma once

#include "Runtime/sound/AudioFilter.h"

// A soft clipper on its game object's sound (ClassID 170, kit unit type 8).
// Field: "m_DistortionLevel" (0.5, [0, 1], parameter 0).
class AudioDistortionFilter : public AudioFilter {
public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;

    float GetDistortionLevel() const { return GetField(0); }
    void SetDistortionLevel(float value) { SetField(0, value); }
};

// Register callback: ("AudioDistortionFilter", 170, base AudioFilter).
void DeclareAudioDistortionFilterClass();
