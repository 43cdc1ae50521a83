/*
 * Makes audio clip assets and the WAV bytes to fill them. A clip's bytes take one of two routes:
 * into the asset itself, or onto the end of the file's companion, with the asset keeping just
 * path, offset and size. The WAV makers work in memory, and their result can serve as the data of
 * a clip description.
 */
#include "Tools/DataBuilder/AudioBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "Runtime/sound/AudioClip.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int byteCount)
{
    // Lowest byte first: 44100 (0xAC44) in four bytes is 44 AC 00 00.
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendTag(std::vector<uint8_t>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

// Appends the bytes to the companion file; false when it cannot be written.
bool AppendToCompanion(const std::string& path, const std::vector<uint8_t>& data, uint32_t& offset)
{
    std::error_code ignored;
    const uintmax_t size = std::filesystem::exists(path, ignored) ? std::filesystem::file_size(path, ignored) : 0;
    // Offset and size are stored in 32 bits, so the end of the appended data has to fit as well.
    // When file_size fails it returns the largest uintmax_t, which this test also turns away.
    if (size > UINT32_MAX - data.size())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // In append mode the bytes land at the old end of the file, so the size taken before writing
    // is their offset.
    offset = static_cast<uint32_t>(size);
    return static_cast<bool>(out);
}

}  // namespace

AudioClip* AddAudioClip(DataBuilder& builder, const std::string& fileName, const char* name,
                        const AudioClipDescription& description)
{
    StreamedDataRef resource;
    const std::string path = builder.GetFolder() + "/" + fileName + ".resS";
    std::error_code ignored;
    const bool inCompanion = description.inCompanion || std::filesystem::exists(path, ignored);
    // Other load modes embed their bytes even when a companion exists or was asked for. The
    // companion is written before the clip is created, so a failed write leaves no clip in the
    // file.
    if (inCompanion && description.loadMode == AudioClip::kStreamed) {
        std::filesystem::create_directories(builder.GetFolder(), ignored);
        if (!AppendToCompanion(path, description.data, resource.offset))
            return nullptr;
        resource.size = static_cast<uint32_t>(description.data.size());
        resource.path = path.c_str();
    }
    auto* clip = builder.Create<AudioClip>(fileName, ClassIDs::AudioClip);
    clip->SetName(name);
    clip->SetType(description.type);
    clip->SetFormat(description.format);
    clip->Set3D(description.is3D);
    clip->SetUseHardware(description.useHardware);
    clip->SetLoadMode(description.loadMode);
    // The path is set just for data that went to the companion, so an empty one means the bytes
    // belong in the asset.
    if (resource.path.empty())
        clip->SetAudioData(description.data.data(), static_cast<uint32_t>(description.data.size()));
    else
        clip->SetStreamedResource(resource);
    return clip;
}

bool SetAudioManagerSettings(DataBuilder& builder, const std::string& fileName, const AudioManager::Settings& settings)
{
    auto* manager = static_cast<AudioManager*>(builder.Find(fileName, ClassIDs::AudioManager));
    if (manager == nullptr)
        return false;
    manager->SetSettings(settings);
    return true;
}

std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int32_t sampleRate, int32_t channels)
{
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    AppendTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8 give 36,
    // plus the samples.
    AppendLittleEndian(bytes, 36 + dataBytes, 4);
    AppendTag(bytes, "WAVE");
    AppendTag(bytes, "fmt ");
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);  // PCM
    AppendLittleEndian(bytes, static_cast<uint32_t>(channels), 2);
    AppendLittleEndian(bytes, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    AppendLittleEndian(bytes, static_cast<uint32_t>(sampleRate * channels * 2), 4);
    AppendLittleEndian(bytes, static_cast<uint32_t>(channels * 2), 2);
    AppendLittleEndian(bytes, 16, 2);
    AppendTag(bytes, "data");
    AppendLittleEndian(bytes, dataBytes, 4);
    for (float value : samples) {
        // Clamping comes before the conversion because a larger value would not fit 16 bits. The
        // scale is symmetric: 1 becomes 32767, -1 becomes -32767, and 2 is clipped to 32767.
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
        AppendLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
    }
    return bytes;
}

std::vector<uint8_t> MakeSineWav(float frequency, int32_t sampleRate, int32_t channels, float seconds,
                                 float amplitude)
{
    // A frame is one sample for every channel: half a second at 44100 Hz is 22050 frames, or 44100
    // samples in stereo.
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * static_cast<float>(sampleRate)));
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // The phase is computed from the frame number, not summed up, so rounding errors do not
        // build up over a long tone.
        const double phase = 2.0 * std::numbers::pi * frequency * frame / sampleRate;
        // Rounded as 16-bit samples are, so the value survives the conversion.
        const float sample = static_cast<float>(std::lround(amplitude * 32767.0 * std::sin(phase))) / 32767.0f;
        for (int32_t channel = 0; channel < channels; ++channel)
            samples.push_back(sample);
    }
    return MakeWav(samples, sampleRate, channels);
}
