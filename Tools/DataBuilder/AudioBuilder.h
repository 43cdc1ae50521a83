#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/sound/AudioManager.h"

class AudioClip;
class DataBuilder;

// What the data builder puts into an audio clip asset.
struct AudioClipDescription {
    // The encoded file as stored ("m_AudioData").
    std::vector<uint8_t> data;
    // "m_Type" and "m_Format": 0 lets the sound kit find them.
    int32_t type = 0;
    int32_t format = 0;
    bool is3D = true;
    bool useHardware = false;
    // "m_Stream": 0 decompress on load, 1 compressed in memory, 2 streamed.
    int32_t loadMode = 0;
    // With load mode 2: the bytes go to the file's streamed-resource
    // companion ("<file>.resS" in the folder, appended at its end) and the
    // file keeps only their count and offset. The player reads every
    // streamed clip of a file that has a companion from it, so once a file
    // has one, its later streamed clips go there too.
    bool inCompanion = false;
};

// A named audio clip asset in the file, as described. Null when the
// companion file cannot be written.
AudioClip* AddAudioClip(DataBuilder& builder, const std::string& fileName, const char* name,
                        const AudioClipDescription& description);

// Gives the audio manager of the file (as AddGlobalManagers makes it) the
// settings; false when the file holds none.
bool SetAudioManagerSettings(DataBuilder& builder, const std::string& fileName,
                             const AudioManager::Settings& settings);

// A WAV file (16-bit PCM) of the samples (interleaved when there are several
// channels; full scale 1, clipped beyond it).
std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int32_t sampleRate, int32_t channels);

// A WAV file (16-bit PCM) of a sine tone of the amplitude (full scale 1),
// the same in every channel.
std::vector<uint8_t> MakeSineWav(float frequency, int32_t sampleRate, int32_t channels, float seconds,
                                 float amplitude);
