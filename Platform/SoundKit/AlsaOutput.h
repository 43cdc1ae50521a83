#pragma once

#include <string>
#include <vector>

#include "Platform/SoundKit/Output.h"

typedef struct _snd_pcm snd_pcm_t;

namespace SoundKit {

// An ALSA playback device. The device takes the mixer's blocks at its own
// pace: Write waits while its buffer is full. ALSA's own error printing is
// silenced for the whole process once the kit first talks to ALSA.
class AlsaOutput : public Output {
public:
    explicit AlsaOutput(std::string device) : m_Device(std::move(device)) {}
    ~AlsaOutput() override { Close(); }

    // The PCM playback devices, "default" first; none when "default" does
    // not open (no sound device on this machine).
    static std::vector<std::string> ListDevices();

    bool IsRealTime() const override { return true; }
    int32_t Open(int sampleRate, int channels, uint32_t blockLength, int blockCount) override;
    int32_t Write(const float* frames, uint32_t frameCount) override;
    void Close() override;

private:
    int32_t Configure(int sampleRate, uint32_t blockLength, int blockCount);

    std::string m_Device;
    snd_pcm_t* m_Pcm = nullptr;
    int m_Channels = 2;
    // The device takes 16-bit samples when it refuses floats.
    bool m_Int16 = false;
    std::vector<int16_t> m_Converted;
};

}  // namespace SoundKit
