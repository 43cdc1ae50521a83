/*
 * Plays interleaved float blocks on an ALSA PCM device. Open gets the handle and lets Configure
 * settle the format, rate and buffering; Write then pushes blocks, converting them when m_Int16
 * says the device refused floats. m_Pcm is the state they share: null means closed, and Write
 * refuses to run then. ListDevices stands apart and leaves no device open.
 */
#include "Platform/SoundKit/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace SoundKit {

namespace {

// ALSA's default handler prints to stderr; this one drops the text, and failures still reach
// callers as return codes.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to the process, so call_once keeps threads that list and open at the same
// time from setting it twice.
void SilenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&SilentAlsaError); });
}

bool CanOpen(const std::string& device) {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a device held by another program fails at once instead of making the probe
    // wait.
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_close(pcm);
    return true;
}

// The playback devices the device-name hints list (not "default", not "null").
std::vector<std::string> HintedDevices() {
    std::vector<std::string> names;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return names;
    for (void** hint = hints; *hint != nullptr; ++hint) {
        char* name = snd_device_name_get_hint(*hint, "NAME");
        char* direction = snd_device_name_get_hint(*hint, "IOID");
        // A missing IOID means the device works in both directions, so it counts as an output.
        const bool output = direction == nullptr || std::string(direction) == "Output";
        if (name != nullptr && output && std::string(name) != "default" && std::string(name) != "null")
            names.emplace_back(name);
        // The hint strings are heap copies owned by the caller; free accepts the null ones.
        free(name);
        free(direction);
    }
    snd_device_name_free_hint(hints);
    return names;
}

}  // namespace

std::vector<std::string> AlsaOutput::ListDevices() {
    SilenceAlsa();
    std::vector<std::string> devices;
    if (!CanOpen("default"))
        return devices;
    devices.emplace_back("default");
    for (std::string& name : HintedDevices())
        devices.push_back(std::move(name));
    return devices;
}

int32_t AlsaOutput::Open(int sampleRate, int channels, uint32_t blockLength, int blockCount) {
    SilenceAlsa();
    // Reopening must let go of the old handle first, or snd_pcm_open would overwrite and leak it.
    Close();
    m_Channels = channels;
    if (snd_pcm_open(&m_Pcm, m_Device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        m_Pcm = nullptr;
        return kErrOutputInit;
    }
    const int32_t result = Configure(sampleRate, blockLength, blockCount);
    // A half-configured device is closed again, so a later Write answers kErrUninitialized.
    if (result != kOk)
        Close();
    return result;
}

int32_t AlsaOutput::Configure(int sampleRate, uint32_t blockLength, int blockCount) {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    if (snd_pcm_hw_params_any(m_Pcm, params) < 0 ||
        snd_pcm_hw_params_set_access(m_Pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
        return kErrOutputInit;
    m_Int16 = snd_pcm_hw_params_set_format(m_Pcm, params, SND_PCM_FORMAT_FLOAT_LE) < 0;
    if (m_Int16 && snd_pcm_hw_params_set_format(m_Pcm, params, SND_PCM_FORMAT_S16_LE) < 0)
        return kErrOutputInit;
    unsigned int rate = static_cast<unsigned int>(sampleRate);
    // Direction 0 asks for exactly this rate. Nothing here resamples, so a device without it fails
    // to open.
    if (snd_pcm_hw_params_set_channels(m_Pcm, params, static_cast<unsigned int>(m_Channels)) < 0 ||
        snd_pcm_hw_params_set_rate(m_Pcm, params, rate, 0) < 0)
        return kErrOutputInit;
    // Period and buffer are requests the device may round: blockLength 1024 and blockCount 4 ask
    // for 1024 and 4096 frames.
    snd_pcm_uframes_t period = blockLength;
    snd_pcm_hw_params_set_period_size_near(m_Pcm, params, &period, nullptr);
    snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(blockLength) * static_cast<unsigned>(blockCount);
    snd_pcm_hw_params_set_buffer_size_near(m_Pcm, params, &buffer);
    if (snd_pcm_hw_params(m_Pcm, params) < 0 || snd_pcm_prepare(m_Pcm) < 0)
        return kErrOutputInit;
    return kOk;
}

int32_t AlsaOutput::Write(const float* frames, uint32_t frameCount) {
    if (m_Pcm == nullptr)
        return kErrUninitialized;
    const void* data = frames;
    if (m_Int16) {
        m_Converted.resize(static_cast<size_t>(frameCount) * m_Channels);
        // Without the clamp, 1.5 would scale to about 49150 and overflow 16 bits; with it, 1.5
        // gives 32767 and -1.0 gives -32767.
        for (size_t i = 0; i < m_Converted.size(); ++i)
            m_Converted[i] = static_cast<int16_t>(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
        data = m_Converted.data();
    }
    const size_t frameBytes = static_cast<size_t>(m_Channels) * (m_Int16 ? sizeof(int16_t) : sizeof(float));
    uint32_t done = 0;
    // A write may take fewer frames than offered, so the loop sends the rest from where it
    // stopped. After a recovery done is unchanged and the same frames are sent again.
    while (done < frameCount) {
        const char* at = static_cast<const char*>(data) + done * frameBytes;
        const snd_pcm_sframes_t written = snd_pcm_writei(m_Pcm, at, frameCount - done);
        if (written < 0) {
            // An underrun or a suspend: recover and go on; anything else ends the block.
            if (snd_pcm_recover(m_Pcm, static_cast<int>(written), 1) < 0)
                return kErrOutputInit;
            continue;
        }
        done += static_cast<uint32_t>(written);
    }
    return kOk;
}

void AlsaOutput::Close() {
    if (m_Pcm != nullptr) {
        // Drops the frames still queued, so closing does not wait for them to play.
        snd_pcm_drop(m_Pcm);
        snd_pcm_close(m_Pcm);
        m_Pcm = nullptr;
    }
}

}  // namespace SoundKit
