#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Sound files the sound kit's tests, fuzz seeds and benchmarks make for
// themselves: tones written by libsndfile into memory, raw PCM, and a small
// tracker module put together byte by byte; and the two measures the tests
// take of decoded frames.
namespace SoundFixtures {

// Interleaved frames of a sine in every channel.
inline std::vector<float> Sine(double frequency, int rate, int channels, double seconds, float amplitude)
{
    const size_t frames = size_t(seconds * rate);
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return samples;
}

// libsndfile's virtual I/O writing into a byte vector.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;

    static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }
    static sf_count_t Length(void* user) { return sf_count_t(Of(user).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        MemoryFile& file = Of(user);
        const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? Length(user) : 0;
        file.position = std::max<sf_count_t>(0, base + offset);
        return file.position;
    }
    static sf_count_t Read(void* buffer, sf_count_t count, void* user)
    {
        MemoryFile& file = Of(user);
        const sf_count_t left = std::max<sf_count_t>(0, Length(user) - file.position);
        const sf_count_t n = std::min(count, left);
        if (n > 0)
            std::memcpy(buffer, file.bytes.data() + file.position, size_t(n));
        file.position += n;
        return n;
    }
    static sf_count_t Write(const void* buffer, sf_count_t count, void* user)
    {
        MemoryFile& file = Of(user);
        if (size_t(file.position + count) > file.bytes.size())
            file.bytes.resize(size_t(file.position + count));
        std::memcpy(file.bytes.data() + file.position, buffer, size_t(count));
        file.position += count;
        return count;
    }
    static sf_count_t Tell(void* user) { return Of(user).position; }
};

// True when this libsndfile can write the format (MPEG needs its encoder).
inline bool CanWrite(int format, int rate, int channels)
{
    SF_INFO info = {};
    info.format = format;
    info.samplerate = rate;
    info.channels = channels;
    return sf_format_check(&info) != 0;
}

// `samples` (interleaved) written as a file of `format` (SF_FORMAT_...);
// empty when the library refuses.
inline std::vector<uint8_t> Encode(int format, int rate, int channels, const std::vector<float>& samples)
{
    MemoryFile file;
    SF_VIRTUAL_IO io = {&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    SF_INFO info = {};
    info.format = format;
    info.samplerate = rate;
    info.channels = channels;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr)
        return {};
    sf_writef_float(sound, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(sound);
    return file.bytes;
}

// Little-endian signed 16-bit samples, no header.
inline std::vector<uint8_t> RawPcm16(const std::vector<float>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const int16_t value = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        bytes[2 * i] = uint8_t(value & 0xFF);
        bytes[2 * i + 1] = uint8_t((uint16_t(value) >> 8) & 0xFF);
    }
    return bytes;
}

// A four-channel module ("M.K.") with one instrument, a looped 32-sample
// sine at full volume, and one pattern: its first row plays the instrument
// at period 428 on the first channel and sets the speed to one tick a row,
// so the song lasts 64 rows of 20 ms.
constexpr int kModPeriod = 428;
constexpr int kModWaveLength = 32;
// The rate a period plays at, in the trackers' usual clock (period 428 is 8,363 Hz).
constexpr double kModToneFrequency = 8363.0 * 428.0 / kModPeriod / kModWaveLength;
constexpr double kModSongSeconds = 64 * 0.02;

inline std::vector<uint8_t> SmallMod()
{
    std::vector<uint8_t> bytes(1084 + 1024 + kModWaveLength, 0);
    std::memcpy(bytes.data(), "tone", 4);
    uint8_t* sample = bytes.data() + 20;
    std::memcpy(sample, "sine", 4);
    const int words = kModWaveLength / 2;
    sample[22] = uint8_t(words >> 8);
    sample[23] = uint8_t(words & 0xFF);
    sample[25] = 64;                         // volume
    sample[28] = uint8_t(words >> 8);        // loop length, from word 0
    sample[29] = uint8_t(words & 0xFF);
    for (int i = 1; i < 31; ++i)
        bytes[20 + size_t(i) * 30 + 29] = 1; // empty instruments loop one word, as trackers write them
    bytes[950] = 1;                          // song length: one position
    bytes[951] = 127;
    std::memcpy(bytes.data() + 1080, "M.K.", 4);
    uint8_t* row = bytes.data() + 1084;
    row[0] = uint8_t((1 & 0xF0) | (kModPeriod >> 8));
    row[1] = uint8_t(kModPeriod & 0xFF);
    row[2] = uint8_t((1 & 0x0F) << 4);
    row[4 + 2] = 0x0F;                       // second channel: set speed 1
    row[4 + 3] = 0x01;
    uint8_t* wave = bytes.data() + 1084 + 1024;
    for (int i = 0; i < kModWaveLength; ++i)
        wave[i] = uint8_t(int8_t(std::lround(100.0 * std::sin(2.0 * M_PI * i / kModWaveLength))));
    return bytes;
}

// Root mean square of one channel of interleaved frames.
inline double Rms(const std::vector<float>& samples, int channels, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++count)
        sum += double(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / double(count));
}

// Frequency from the rising zero crossings of one channel over the frames
// from `first` on: crossings between the first and the last one, over the
// time between them.
inline double ZeroCrossingFrequency(const std::vector<float>& samples, int channels, int channel, int rate, size_t first = 0)
{
    double firstCrossing = -1.0;
    double lastCrossing = -1.0;
    int crossings = 0;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t i = std::max<size_t>(first, 1); i < frames; ++i) {
        const float before = samples[(i - 1) * size_t(channels) + size_t(channel)];
        const float now = samples[i * size_t(channels) + size_t(channel)];
        if (before < 0.0f && now >= 0.0f) {
            const double at = double(i - 1) + double(before / (before - now));
            if (firstCrossing < 0.0)
                firstCrossing = at;
            else
                ++crossings;
            lastCrossing = at;
        }
    }
    return crossings == 0 ? 0.0 : crossings * double(rate) / (lastCrossing - firstCrossing);
}

} // namespace SoundFixtures
