#include "Runtime/sound/AudioManager.h"

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager() = default;

ClassID AudioManager::GetClassID() const
{
    return ClassIDs::AudioManager;
}

template <class TransferT>
void AudioManager::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Settings.volume, "m_Volume");
    transfer.Transfer(m_Settings.rolloffScale, "Rolloff Scale");
    transfer.Transfer(m_Settings.speedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_Settings.dopplerFactor, "Doppler Factor");
    transfer.Transfer(m_Settings.defaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_Settings.dspBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_Settings.disableAudio, "m_DisableAudio");
}

void AudioManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

AudioManager* GetAudioManager()
{
    return static_cast<AudioManager*>(ManagerFromSlot(kAudioManagerSlot));
}

void DeclareAudioManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::AudioManager, ClassIDs::GlobalGameManager, "AudioManager",
                           sizeof(AudioManager), &ProduceObject<AudioManager>, false);
}
