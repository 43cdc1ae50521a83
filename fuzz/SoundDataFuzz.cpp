#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundDecoder.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/SoundKit/System.h"
#include "tests/platform/SoundFixtures.h"

// Each input is a sound made from memory by the kit (System::CreateSound
// with its bytes in memory), as a sample (decoded whole at creation) and as
// a compressed sample (decoded while it plays: two mixer blocks of it are
// rendered). The first byte chooses the suggested type (its value modulo the
// table below; raw PCM takes the second byte's low nibble + 1 as its channel
// count and 8,000 Hz times the high nibble + 1 as its rate); the rest are
// the file's bytes, in an allocation of exactly their size, so that a read
// past them traps. A sound made must have channels and a rate. Bytes that
// claim more sound than a sample of kSampleLimit samples are left out. With
// ORVANE_FUZZ_SEEDS set, short tones of every format the decoders read are
// written into that folder first, as seeds.

namespace {

const int32_t kTypes[] = {
    SoundKit::kSoundTypeUnknown, SoundKit::kSoundTypeAIFF, SoundKit::kSoundTypeFLAC, SoundKit::kSoundTypeIT,
    SoundKit::kSoundTypeMOD,     SoundKit::kSoundTypeMPEG, SoundKit::kSoundTypeOggVorbis, SoundKit::kSoundTypeRaw,
    SoundKit::kSoundTypeS3M,     SoundKit::kSoundTypeWAV,  SoundKit::kSoundTypeXM, SoundKit::kSoundTypeHardwareDecoder,
};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

// The kit, silent, made once for every input.
SoundKit::System* g_Kit = nullptr;

// A sample decodes whole at creation: a few bytes may claim hours of sound,
// as much memory as they say. Inputs that claim more than this many samples
// are left out.
constexpr uint64_t kSampleLimit = 16u << 20;

// Whether the bytes claim a sound small enough to decode whole here.
bool ClaimsLittleEnough(const uint8_t* bytes, size_t length, int32_t type, int32_t rawFrequency, int32_t rawChannels)
{
    SoundKit::DataSource source;
    source.kind = SoundKit::DataSource::kMemory;
    source.data = bytes;
    source.size = length;
    std::unique_ptr<SoundKit::SoundDecoder> decoder;
    if (SoundKit::OpenDecoder(source, type, rawFrequency, rawChannels, &decoder) != 0)
        return true;
    const SoundKit::DecodedFormat& format = decoder->Format();
    return format.lengthFrames != SoundKit::kUnknownLength &&
           uint64_t(format.lengthFrames) * uint64_t(format.channels) <= kSampleLimit;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

size_t TypeIndex(int32_t type)
{
    return size_t(std::find(kTypes, kTypes + kTypeCount, type) - kTypes);
}

void WriteSeed(const std::string& folder, const char* name, int32_t type, uint8_t raw, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    if (std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb")) {
        const uint8_t header[2] = {uint8_t(TypeIndex(type)), raw};
        std::fwrite(header, 1, 2, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    using namespace SoundFixtures;
    const std::vector<float> mono = Sine(440.0, 8000, 1, 0.1, 0.5f);
    const std::vector<float> stereo = Sine(440.0, 8000, 2, 0.1, 0.5f);
    WriteSeed(folder, "wav", 0, 0, Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, mono));
    WriteSeed(folder, "wav-float-stereo", SoundKit::kSoundTypeWAV, 0, Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 2, stereo));
    WriteSeed(folder, "aiff", 0, 0, Encode(SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 8000, 2, stereo));
    WriteSeed(folder, "flac", 0, 0, Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, mono));
    WriteSeed(folder, "ogg", 0, 0, Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1, mono));
    if (CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1))
        WriteSeed(folder, "mp3", SoundKit::kSoundTypeMPEG, 0, Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1, mono));
    if (CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_II, 32000, 2))
        WriteSeed(folder, "mp2", 0, 0,
                  Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_II, 32000, 2, Sine(440.0, 32000, 2, 0.1, 0.5f)));
    WriteSeed(folder, "mod", 0, 0, SmallMod());
    WriteSeed(folder, "raw-stereo", SoundKit::kSoundTypeRaw, 0x01, RawPcm16(stereo));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Check(SoundKit::System::Create(&g_Kit) == SoundKit::kOk);
    Check(g_Kit->SetOutput(SoundKit::kOutputNoSound) == SoundKit::kOk);
    Check(g_Kit->Init(100, SoundKit::kInitNormal, nullptr) == SoundKit::kOk);
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t type = kTypes[data[0] % kTypeCount];
    const int32_t rawChannels = (data[1] & 0x0F) + 1;
    const int32_t rawFrequency = 8000 * ((data[1] >> 4) + 1);
    const size_t length = size - 2;
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::max<size_t>(length, 1)]);
    std::copy(data + 2, data + size, bytes.get());

    if (!ClaimsLittleEnough(bytes.get(), length, type, rawFrequency, rawChannels))
        return 0;
    SoundKit::CreateSoundInfo info;
    info.length = uint32_t(length);
    info.suggestedSoundType = type;
    info.channels = rawChannels;
    info.defaultFrequency = rawFrequency;
    const uint32_t open = SoundKit::kModeOpenMemory | SoundKit::kModeSoftware | SoundKit::kMode2D |
                          (type == SoundKit::kSoundTypeRaw ? SoundKit::kModeOpenRaw : 0u);
    for (uint32_t create : {SoundKit::kModeCreateSample, SoundKit::kModeCreateCompressedSample}) {
        SoundKit::Sound* sound = nullptr;
        if (g_Kit->CreateSound(reinterpret_cast<const char*>(bytes.get()), open | create, &info, &sound) != SoundKit::kOk) {
            Check(sound == nullptr);
            continue;
        }
        int channels = 0;
        int bits = 0;
        int32_t soundType = 0;
        int32_t format = 0;
        float frequency = 0.0f;
        Check(sound->GetFormat(&soundType, &format, &channels, &bits) == SoundKit::kOk);
        Check(sound->GetDefaults(&frequency, nullptr, nullptr, nullptr) == SoundKit::kOk);
        Check(channels > 0 && frequency > 0.0f);
        if (create == SoundKit::kModeCreateCompressedSample) {
            SoundKit::Channel channel;
            if (g_Kit->PlaySound(sound, false, &channel) == SoundKit::kOk)
                g_Kit->MixBlocks(2);
        }
        Check(sound->Release() == SoundKit::kOk);
    }
    return 0;
}
