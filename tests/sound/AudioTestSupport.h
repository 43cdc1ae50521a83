#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioType.h"
#include "tests/platform/SoundFixtures.h"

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

// A manager awake on the WAV writer into `path`: audio on, no device needed.
inline AudioManager* MakeWavAudioManager(const std::string& path, AudioManager::Settings settings = {})
{
    static const char* arguments[] = {"player", "-audiowav", nullptr};
    arguments[2] = path.c_str();
    SetupCommandLine(3, arguments);
    AudioManager* manager = MakeAudioManager(settings);
    manager->OnAwake(1);
    SetupCommandLine(0, nullptr);
    return manager;
}

// The frames of a WAV file, interleaved, and its channel count; empty when
// it cannot be read.
inline std::vector<float> ReadWav(const std::string& path, int* channels)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    *channels = info.channels;
    return frames;
}

constexpr int kToneRate = 44100;

// One second of a 1 kHz sine at half amplitude, mono, as WAV bytes.
inline const std::vector<uint8_t>& ToneFile()
{
    static const std::vector<uint8_t> bytes = SoundFixtures::Encode(
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, kToneRate, 1, SoundFixtures::Sine(1000.0, kToneRate, 1, 1.0, 0.5f));
    return bytes;
}

// A clip of the tone, decompressed on load; null when the bytes do not load.
inline AudioClip* MakeToneClip(bool is3D = true)
{
    auto* clip = static_cast<AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    const std::vector<uint8_t>& bytes = ToneFile();
    if (clip->InitFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), is3D, false,
                             AudioClip::kDecompressOnLoad, kAudioTypeWAV, 0))
        return clip;
    Object::DestroyByInstanceID(clip->GetInstanceID());
    return nullptr;
}
