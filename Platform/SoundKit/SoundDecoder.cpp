#include "Platform/SoundKit/SoundDecoder.h"

#include <algorithm>
#include <cstring>

#include "Platform/SoundKit/Mpg123Decoder.h"
#include "Platform/SoundKit/SndfileDecoder.h"
#include "Platform/SoundKit/SoundDataReader.h"
#include "Platform/SoundKit/XmpDecoder.h"

namespace SoundKit {

namespace {

// Enough of a file's start to tell every format the kit detects (a MOD's
// signature sits at byte 1080).
constexpr uint32_t kSniffBytes = 1084;

bool HasTextAt(const uint8_t* bytes, uint32_t size, uint32_t offset, const char* text)
{
    const size_t length = std::strlen(text);
    return offset + length <= size && std::memcmp(bytes + offset, text, length) == 0;
}

bool IsModSignature(const uint8_t* bytes, uint32_t size)
{
    if (size < kSniffBytes)
        return false;
    const uint8_t* tag = bytes + 1080;
    static const char* const kTags[] = {"M.K.", "M!K!", "M&K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "OCTA", "CD81"};
    for (const char* known : kTags)
        if (std::memcmp(tag, known, 4) == 0)
            return true;
    // "xxCH" and "xxCN": 10 to 32 channels.
    const bool digits = tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9';
    return digits && tag[2] == 'C' && (tag[3] == 'H' || tag[3] == 'N');
}

// An MPEG audio frame header: sync, a layer, a bit rate and a sample rate
// that are not reserved.
bool IsMpegFrame(const uint8_t* bytes, uint32_t size)
{
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return false;
    const int version = (bytes[1] >> 3) & 3;
    const int layer = (bytes[1] >> 1) & 3;
    const int bitrate = bytes[2] >> 4;
    const int rate = (bytes[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// The type the first bytes show, or 0.
int32_t DetectType(const uint8_t* bytes, uint32_t size)
{
    if (HasTextAt(bytes, size, 0, "RIFF") && HasTextAt(bytes, size, 8, "WAVE"))
        return kSoundTypeWAV;
    if (HasTextAt(bytes, size, 0, "RF64") && HasTextAt(bytes, size, 8, "WAVE"))
        return kSoundTypeWAV;
    if (HasTextAt(bytes, size, 0, "FORM") && (HasTextAt(bytes, size, 8, "AIFF") || HasTextAt(bytes, size, 8, "AIFC")))
        return kSoundTypeAIFF;
    if (HasTextAt(bytes, size, 0, "fLaC"))
        return kSoundTypeFLAC;
    if (HasTextAt(bytes, size, 0, "OggS"))
        return kSoundTypeOggVorbis;
    if (HasTextAt(bytes, size, 0, "IMPM"))
        return kSoundTypeIT;
    if (HasTextAt(bytes, size, 0, "Extended Module: "))
        return kSoundTypeXM;
    if (HasTextAt(bytes, size, 44, "SCRM"))
        return kSoundTypeS3M;
    if (IsModSignature(bytes, size))
        return kSoundTypeMOD;
    if (HasTextAt(bytes, size, 0, "ID3") || IsMpegFrame(bytes, size))
        return kSoundTypeMPEG;
    return kSoundTypeUnknown;
}

// The types libsndfile reads from their headers.
bool IsFileLibraryType(int32_t type)
{
    return type == kSoundTypeWAV || type == kSoundTypeAIFF || type == kSoundTypeFLAC || type == kSoundTypeOggVorbis;
}

// Reads the first bytes and returns to the start. A stream that has not yet
// brought all of them is sniffed from what it has once it ends, else 54.
int32_t Sniff(SoundDataReader& reader, int32_t* type)
{
    uint8_t bytes[kSniffBytes];
    uint32_t got = 0;
    const int32_t result = reader.Read(bytes, kSniffBytes, &got);
    if (result == DecodeResult::kNotReady)
        return DecodeResult::kNotReady;
    *type = DetectType(bytes, got);
    return reader.Seek(0);
}

} // namespace

SoundDecoder::~SoundDecoder() = default;

uint32_t SoundDecoder::FramesWithinLength(const DecodedFormat& format, uint64_t position, uint32_t frameCount)
{
    if (format.lengthFrames == kUnknownLength)
        return frameCount;
    const uint64_t left = format.lengthFrames - std::min<uint64_t>(position, format.lengthFrames);
    return uint32_t(std::min<uint64_t>(frameCount, left));
}

bool SoundDecoder::BeyondLength(const DecodedFormat& format, uint32_t frame)
{
    return format.lengthFrames != kUnknownLength && frame > format.lengthFrames;
}

int32_t OpenDecoder(const DataSource& source, int32_t type, int32_t rawFrequency, int32_t rawChannels,
                    std::unique_ptr<SoundDecoder>* decoder, int32_t rawFormat)
{
    decoder->reset();
    auto reader = std::make_unique<SoundDataReader>();
    if (const int32_t result = reader->Open(source); result != DecodeResult::kOk)
        return result;
    // The first bytes decide a type not given, and keep the file libraries
    // (which would try every format they know) to the formats they are for.
    int32_t detected = kSoundTypeUnknown;
    if (type != kSoundTypeRaw) {
        if (const int32_t result = Sniff(*reader, &detected); result != DecodeResult::kOk)
            return result;
    }
    if (type == kSoundTypeUnknown)
        type = detected;
    else if (IsFileLibraryType(type) && !IsFileLibraryType(detected))
        return DecodeResult::kUnsupportedFormat;
    switch (type) {
    case kSoundTypeWAV:
    case kSoundTypeAIFF:
    case kSoundTypeFLAC:
    case kSoundTypeOggVorbis:
    case kSoundTypeRaw:
        return SndfileDecoder::Open(std::move(reader), type, rawFrequency, rawChannels, rawFormat, decoder);
    case kSoundTypeMPEG:
    case kSoundTypeHardwareDecoder:
        return Mpg123Decoder::Open(std::move(reader), type, decoder);
    case kSoundTypeIT:
    case kSoundTypeMOD:
    case kSoundTypeS3M:
    case kSoundTypeXM:
        return XmpDecoder::Open(std::move(reader), decoder);
    default:
        return DecodeResult::kUnsupportedFormat;
    }
}

} // namespace SoundKit
