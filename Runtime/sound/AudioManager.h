#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/sound/AudioListNode.h"

// The project-wide audio settings and the owner of the sound kit (ClassID 11,
// manager slot 3).
//
// Serialized after the GlobalGameManager base, in this order: "m_Volume"
// float, "Rolloff Scale" float, "m_SpeedOfSound" float (kept, not handed to
// the kit), "Doppler Factor" float, "Default Speaker Mode" int (the kit's
// numbering, 2 stereo), "m_DSPBufferSize" int (0 keeps the kit's default),
// "m_DisableAudio" bool (one byte, last, no padding after it).
//
// Main thread only.
class AudioManager : public GlobalGameManager {
public:
    struct Settings {
        float volume = 1.0f;
        float rolloffScale = 1.0f;
        float speedOfSound = 347.0f;
        float dopplerFactor = 1.0f;
        int32_t defaultSpeakerMode = 2;
        int32_t dspBufferSize = 0;
        bool disableAudio = false;
    };

    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const Settings& GetSettings() const { return m_Settings; }
    void SetSettings(const Settings& settings) { m_Settings = settings; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Settings m_Settings;
};

// The manager in slot 3, null before the project settings are loaded.
AudioManager* GetAudioManager();

// Register callback: ("AudioManager", 11, base GlobalGameManager, concrete).
void DeclareAudioManagerClass();
