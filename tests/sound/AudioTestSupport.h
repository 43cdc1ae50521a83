#pragma once

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/sound/AudioManager.h"

// An audio manager with the settings in manager slot 3 (not awakened yet);
// the object runtime must be started.
inline AudioManager* MakeAudioManager(const AudioManager::Settings& settings = {})
{
    auto* manager = static_cast<AudioManager*>(
        Object::CreateByClassID(ClassIDs::AudioManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    manager->SetSettings(settings);
    SetManagerSlot(kAudioManagerSlot, manager);
    return manager;
}

// An audio manager awakened as after loading, on the kit's silent output.
inline AudioManager* MakeSilentAudioManager(AudioManager::Settings settings = {})
{
    settings.disableAudio = true;
    AudioManager* manager = MakeAudioManager(settings);
    manager->OnAwake(1);
    return manager;
}
