#pragma once

#include <cstdint>

#include "Platform/SoundKit/Reverb3D.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/sound/AudioListNode.h"

// A sphere of the world in which the kit's 3D reverb applies (ClassID 167):
// full inside "m_MinDistance", fading linearly to nothing at
// "m_MaxDistance" around its game object's position.
//
// Serialized after the Behaviour fields, 4 bytes each: "m_MinDistance" float
// (10, raised to 0), "m_MaxDistance" float (15, raised to the minimum),
// "m_ReverbPreset" int (1), "m_Room" int, "m_RoomHF" int, "m_DecayTime",
// "m_DecayHFRatio", "m_Reflections" int, "m_ReflectionsDelay", "m_Reverb"
// int, "m_ReverbDelay", "m_HFReference", "m_RoomRolloffFactor" (0, set to 0
// at every awake, never handed to the kit), "m_Diffusion", "m_Density",
// "m_LFReference", "m_RoomLF" int. A preset of 0 to 26 overwrites the reverb
// fields at construction, reset and every awake; any other value (27) keeps
// them. Main thread; the manager updates linked zones every frame.
class AudioReverbZone : public Behaviour {
public:
    struct Settings {
        float minDistance = 10.0f;
        float maxDistance = 15.0f;
        int32_t reverbPreset = 1;
        int32_t room = 0;
        int32_t roomHF = 0;
        float decayTime = 1.0f;
        float decayHFRatio = 0.5f;
        int32_t reflections = -10000;
        float reflectionsDelay = 0.0f;
        int32_t reverb = 0;
        float reverbDelay = 0.04f;
        float hfReference = 5000.0f;
        float roomRolloffFactor = 0.0f;
        float diffusion = 100.0f;
        float density = 100.0f;
        float lfReference = 250.0f;
        int32_t roomLF = 0;
    };

    // The defaults with the preset applied.
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    // Releases the kit reverb and leaves the manager's zone list.
    ~AudioReverbZone() override;

    ClassID GetClassID() const override;
    // The consistency check, the behaviour's awake, ApplyPreset, ApplyToKit.
    void OnAwake(int32_t mode) override;
    // Holds every field in its range.
    void CheckConsistency() override;
    // The defaults, then ApplyPreset.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // OnEnable and OnDisable.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes the kit reverb when missing (a kit error is logged), sets it
    // active, ApplyToKit, runs the kit's update and joins the zone list.
    void OnEnable();
    // Sets the kit reverb inactive and leaves the zone list.
    void OnDisable();
    // The frame update: the kit reverb's position and radii again.
    void Update() override;
    // BuildProperties copied back into the reverb fields; the room rolloff
    // factor becomes 0.
    void ApplyPreset();
    // The preset's record for presets 0 to 26, else the record of the fields.
    SoundKit::ReverbProperties BuildProperties() const;
    // With a kit reverb: position, radii and BuildProperties.
    void ApplyToKit();
    // Releases the kit reverb (the manager's shutdown) and forgets it.
    void ReleaseReverb();

    const Settings& GetSettings() const { return m_Settings; }
    void SetSettings(const Settings& settings) { m_Settings = settings; }
    SoundKit::Reverb3D* GetReverb() const { return m_Reverb; }
    const AudioListNode& GetNode() const { return m_Node; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void ApplyPlacement();

    Settings m_Settings;
    SoundKit::Reverb3D* m_Reverb = nullptr;
    AudioListNode m_Node{this};
};

// Register callback: ("AudioReverbZone", 167, base Behaviour).
void DeclareAudioReverbZoneClass();
