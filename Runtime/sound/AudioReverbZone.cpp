/*
 * Places a kit 3D reverb in the world and keeps it in step with a game object and a set of reverb
 * fields. BuildProperties makes a kit record from the preset or the fields, and ApplyPreset copies
 * that record back into the fields. OnEnable makes the kit object on first need and links the zone
 * to the manager; while m_Reverb is null the settings can still change but nothing is sent.
 * OnDisable only switches the kit object off, and ReleaseReverb gives it up.
 */
#include "Runtime/sound/AudioReverbZone.h"

#include <algorithm>
#include <limits>

#include "Platform/SoundKit/System.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioFilter.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioReverbPresets.h"

namespace {

const char* const kCreateReverbPrefix = "Failed to create the reverb zone's reverb: ";

}  // namespace

AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The defaults name preset 1, so the plain field defaults are replaced by that preset's values
    // at once.
    ApplyPreset();
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    // The manager's list must not keep a node that lies inside a destroyed zone.
    m_Node.Unlink();
}

ClassID AudioReverbZone::GetClassID() const { return ClassIDs::AudioReverbZone; }

void AudioReverbZone::OnAwake(int32_t mode)
{
    // Ranges first, then the preset: preset values replace the clamped fields as they are and are
    // not clamped again. The last step does nothing until OnEnable has made the kit reverb.
    CheckConsistency();
    Behaviour::OnAwake(mode);
    ApplyPreset();
    ApplyToKit();
}

void AudioReverbZone::CheckConsistency()
{
    Behaviour::CheckConsistency();
    const Settings defaults;
    Settings& s = m_Settings;
    s.minDistance = AudioFilter::ClampedField(s.minDistance, 0.0f, std::numeric_limits<float>::infinity(),
                                              defaults.minDistance);
    // Needs minDistance already in range, as that is the lower bound. With a minimum of 20 the
    // default handed over is max(15, 20) = 20, so even the fallback does not lie inside the
    // minimum.
    s.maxDistance = AudioFilter::ClampedField(s.maxDistance, s.minDistance, std::numeric_limits<float>::infinity(),
                                              std::max(defaults.maxDistance, s.minDistance));
    s.room = std::clamp(s.room, -10000, 0);
    s.roomHF = std::clamp(s.roomHF, -10000, 0);
    s.decayTime = AudioFilter::ClampedField(s.decayTime, 0.1f, 20.0f, defaults.decayTime);
    s.decayHFRatio = AudioFilter::ClampedField(s.decayHFRatio, 0.1f, 2.0f, defaults.decayHFRatio);
    s.reflections = std::clamp(s.reflections, -10000, 1000);
    s.reflectionsDelay = AudioFilter::ClampedField(s.reflectionsDelay, 0.0f, 0.3f, defaults.reflectionsDelay);
    s.reverb = std::clamp(s.reverb, -10000, 2000);
    s.reverbDelay = AudioFilter::ClampedField(s.reverbDelay, 0.0f, 0.1f, defaults.reverbDelay);
    s.hfReference = AudioFilter::ClampedField(s.hfReference, 1000.0f, 20000.0f, defaults.hfReference);
    s.roomRolloffFactor = AudioFilter::ClampedField(s.roomRolloffFactor, 0.0f, 10.0f, 0.0f);
    s.diffusion = AudioFilter::ClampedField(s.diffusion, 0.0f, 100.0f, defaults.diffusion);
    s.density = AudioFilter::ClampedField(s.density, 0.0f, 100.0f, defaults.density);
    s.lfReference = AudioFilter::ClampedField(s.lfReference, 20.0f, 1000.0f, defaults.lfReference);
    s.roomLF = std::clamp(s.roomLF, -10000, 0);
}

void AudioReverbZone::Reset()
{
    Behaviour::Reset();
    m_Settings = Settings();
    ApplyPreset();
}

template <class TransferT>
void AudioReverbZone::TransferFields(TransferT& transfer)
{
    // The order is the stored layout. Room, reflections and reverb levels are integers here but
    // floats in the reverb filter, so the two layouts are not interchangeable.
    Settings& s = m_Settings;
    transfer.Transfer(s.minDistance, "m_MinDistance");
    transfer.Transfer(s.maxDistance, "m_MaxDistance");
    transfer.Transfer(s.reverbPreset, "m_ReverbPreset");
    transfer.Transfer(s.room, "m_Room");
    transfer.Transfer(s.roomHF, "m_RoomHF");
    transfer.Transfer(s.decayTime, "m_DecayTime");
    transfer.Transfer(s.decayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(s.reflections, "m_Reflections");
    transfer.Transfer(s.reflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(s.reverb, "m_Reverb");
    transfer.Transfer(s.reverbDelay, "m_ReverbDelay");
    transfer.Transfer(s.hfReference, "m_HFReference");
    transfer.Transfer(s.roomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(s.diffusion, "m_Diffusion");
    transfer.Transfer(s.density, "m_Density");
    transfer.Transfer(s.lfReference, "m_LFReference");
    transfer.Transfer(s.roomLF, "m_RoomLF");
}

void AudioReverbZone::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioReverbZone::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioReverbZone::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioReverbZone::AddToManager() { OnEnable(); }

void AudioReverbZone::RemoveFromManager() { OnDisable(); }

void AudioReverbZone::OnEnable()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    SoundKit::System* system = manager->GetSystem();
    // An existing kit reverb is used again, so switching a zone off and on does not make a second
    // one. The result goes through a local pointer, and m_Reverb stays null when the kit reports
    // an error.
    if (m_Reverb == nullptr && system != nullptr) {
        SoundKit::Reverb3D* reverb = nullptr;
        if (manager->CheckKitResult(system->CreateReverb(&reverb), kCreateReverbPrefix))
            m_Reverb = reverb;
    }
    if (m_Reverb != nullptr) {
        m_Reverb->SetActive(true);
        ApplyToKit();
        system->Update();
    }
    // Linked even when no kit reverb could be made: Update then returns early, and the next
    // OnEnable tries again.
    manager->AddReverbZone(m_Node);
}

void AudioReverbZone::OnDisable()
{
    if (m_Reverb != nullptr)
        m_Reverb->SetActive(false);
    // The kit object is kept for the next OnEnable; the unlink ends the frame updates.
    m_Node.Unlink();
}

// Sends position and radii only; changed reverb fields reach the kit through ApplyToKit.
void AudioReverbZone::Update() { ApplyPlacement(); }

void AudioReverbZone::ApplyPreset()
{
    // With a preset this is the preset's record. With another value the record is built from the
    // fields, so the copy below writes the same values back. Distances and the preset number are
    // not part of it.
    const SoundKit::ReverbProperties record = BuildProperties();
    Settings& s = m_Settings;
    s.room = record.room;
    s.roomHF = record.roomHF;
    s.roomLF = record.roomLF;
    s.decayTime = record.decayTime;
    s.decayHFRatio = record.decayHFRatio;
    s.reflections = record.reflections;
    s.reflectionsDelay = record.reflectionsDelay;
    s.reverb = record.reverb;
    s.reverbDelay = record.reverbDelay;
    s.hfReference = record.hfReference;
    s.lfReference = record.lfReference;
    s.diffusion = record.diffusion;
    s.density = record.density;
    s.roomRolloffFactor = 0.0f;
}

SoundKit::ReverbProperties AudioReverbZone::BuildProperties() const
{
    if (IsReverbPreset(m_Settings.reverbPreset))
        return ReverbPreset(m_Settings.reverbPreset);
    const Settings& s = m_Settings;
    SoundKit::ReverbProperties record;
    // Values the component has no field for are fixed: instance, environment,
    // environmentDiffusion, decayLFRatio, the modulation pair and flags are the same for zones
    // without a preset.
    record.instance = 0;
    record.environment = -1;
    record.environmentDiffusion = 1.0f;
    record.room = s.room;
    record.roomHF = s.roomHF;
    record.roomLF = s.roomLF;
    record.decayTime = s.decayTime;
    record.decayHFRatio = s.decayHFRatio;
    record.decayLFRatio = 1.0f;
    record.reflections = s.reflections;
    record.reflectionsDelay = s.reflectionsDelay;
    record.reverb = s.reverb;
    record.reverbDelay = s.reverbDelay;
    record.modulationTime = 0.25f;
    record.modulationDepth = 0.0f;
    record.hfReference = s.hfReference;
    record.lfReference = s.lfReference;
    record.diffusion = s.diffusion;
    record.density = s.density;
    record.flags = 0x33f;
    return record;
}

void AudioReverbZone::ApplyToKit()
{
    if (m_Reverb == nullptr)
        return;
    ApplyPlacement();
    const SoundKit::ReverbProperties record = BuildProperties();
    m_Reverb->SetProperties(&record);
}

void AudioReverbZone::ApplyPlacement()
{
    if (m_Reverb == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // Without a game object or transform the zone sits at the origin.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const SoundKit::Vector where{position.x, position.y, position.z};
    m_Reverb->Set3DAttributes(&where, m_Settings.minDistance, m_Settings.maxDistance);
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_Reverb == nullptr)
        return;
    m_Reverb->Release();
    // Cleared so that a second call, such as the destructor's after an earlier release, does not
    // release it twice.
    m_Reverb = nullptr;
}

void DeclareAudioReverbZoneClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::AudioReverbZone, ClassIDs::Behaviour, "AudioReverbZone",
                           sizeof(AudioReverbZone), &ProduceObject<AudioReverbZone>, false,
                           ComponentCallbackTraitsOf<AudioReverbZone>());
}
