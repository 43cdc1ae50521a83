#pragma once

#include <cstdint>

#include "Runtime/sound/AudioFilter.h"

// A reverb on its game object's sound (ClassID 164, kit unit type 17): the
// kit's comb and all-pass network. Serialized after the Behaviour fields, in
// this order (float unless noted): "m_DryLevel" (0), "m_Room" (0),
// "m_RoomHF" (0), "m_RoomRolloff" (10, kept, not handed to the unit),
// "m_DecayTime" (1), "m_DecayHFRatio" (0.5), "m_ReflectionsLevel" (-10000),
// "m_ReverbLevel" (0), "m_ReverbDelay" (0.04), "m_Diffusion" (100),
// "m_Density" (100), "m_HFReference" (5000), "m_RoomLF" (0),
// "m_LFReference" (250), "m_ReflectionsDelay" (0, not checked),
// "m_ReverbPreset" int (27: the filter's own settings).
//
// Before the parameters are written, a preset of 0 to 26 is copied into the
// fields but for "m_DryLevel", "m_RoomRolloff" and "m_ReflectionsDelay".
// Parameters: 0 dry level, 1 room, 2 room HF, 3 decay time, 4 decay HF
// ratio, 5 reflections level, 6 reflections delay, 7 reverb level, 8 reverb
// delay, 9 diffusion, 10 density, 11 HF reference, 12 room LF, 13 LF
// reference.
class AudioReverbFilter : public AudioFilter {
public:
    struct Settings {
        float dryLevel = 0.0f;
        float room = 0.0f;
        float roomHF = 0.0f;
        float roomRolloff = 10.0f;
        float decayTime = 1.0f;
        float decayHFRatio = 0.5f;
        float reflectionsLevel = -10000.0f;
        float reverbLevel = 0.0f;
        float reverbDelay = 0.04f;
        float diffusion = 100.0f;
        float density = 100.0f;
        float hfReference = 5000.0f;
        float roomLF = 0.0f;
        float lfReference = 250.0f;
        float reflectionsDelay = 0.0f;
        int32_t reverbPreset = 27;
    };

    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const Settings& GetSettings() const { return m_Settings; }
    void SetSettings(const Settings& settings) { m_Settings = settings; }
    // The preset's values into the fields (presets 0 to 26 only).
    void CopyPresetIntoFields();

protected:
    // CopyPresetIntoFields, then the 14 parameters.
    void WriteParameters(SoundKit::DSP& unit) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Settings m_Settings;
};

// Register callback: ("AudioReverbFilter", 164, base AudioFilter).
void DeclareAudioReverbFilterClass();
