#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace SoundKit {

// The user file callbacks a sound can be read through. Each answers a kit
// result code: 0, 20 (cannot seek), 22 (end of file: read copied fewer bytes
// than asked), 37 (invalid parameter) or 54 (no data yet, retry later).
struct FileCallbacks {
    // Opens `name`; stores the file size (0xFFFFFFFF when unknown) and the
    // handle the other three receive.
    int32_t (*open)(const char* name, uint32_t* fileSize, void** handle, void* userData) = nullptr;
    int32_t (*close)(void* handle, void* userData) = nullptr;
    int32_t (*read)(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* userData) = nullptr;
    int32_t (*seek)(void* handle, uint32_t position, void* userData) = nullptr;
};

// Where a sound's bytes come from.
struct DataSource {
    enum Kind { kPath, kMemory, kCallbacks };
    Kind kind = kMemory;
    // kPath: the file; kCallbacks: the name handed to the open callback.
    std::string path;
    // kMemory: the bytes, which must outlive the decoder (the sound keeps its copy).
    const uint8_t* data = nullptr;
    size_t size = 0;
    // kPath: the part of the file that holds the sound (length 0: up to its end).
    uint64_t fileOffset = 0;
    uint64_t length = 0;
    FileCallbacks callbacks;
    void* userData = nullptr;
};

// Sample formats of `DecodedFormat::format`, as the kit numbers them.
enum SampleFormat : int32_t {
    kSampleFormatNone = 0,
    kSampleFormatPCM8 = 1,
    kSampleFormatPCM16 = 2,
    kSampleFormatPCM24 = 3,
    kSampleFormatPCM32 = 4,
    kSampleFormatPCMFloat = 5,
};

// Sound type codes of `DecodedFormat::type` and of the suggested type.
enum SoundType : int32_t {
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeFLAC = 7,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeHardwareDecoder = 24,
};

struct DecodedFormat {
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t bits = 0;
    int32_t type = kSoundTypeUnknown;
    int32_t format = kSampleFormatNone;
    // 0xFFFFFFFF when the length is not known (a stream still arriving).
    uint32_t lengthFrames = 0;
};

inline constexpr uint32_t kUnknownLength = 0xFFFFFFFFu;

// The kit result codes the decoders answer.
namespace DecodeResult {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kCannotSeek = 20;
inline constexpr int32_t kEndOfFile = 22;
inline constexpr int32_t kFileNotFound = 23;
inline constexpr int32_t kUnsupportedFormat = 25;
inline constexpr int32_t kInvalidParameter = 37;
inline constexpr int32_t kNotReady = 54;
} // namespace DecodeResult

// One open sound file, decoding to interleaved 32-bit float frames.
class SoundDecoder {
public:
    virtual ~SoundDecoder();
    virtual const DecodedFormat& Format() const = 0;
    // Decodes up to `frameCount` frames, never past the length. Answers 0
    // (fewer frames than asked at the end of the sound; none once it is
    // over), 22 when the data stops before the length the file gives, 25
    // when the library cannot decode what follows, or 54 when a stream has
    // no data yet (`framesRead` then tells what came before it ran dry; the
    // next read goes on from there).
    virtual int32_t Read(float* frames, uint32_t frameCount, uint32_t* framesRead) = 0;
    // Answers 0, or 20 when the position cannot be reached.
    virtual int32_t Seek(uint32_t frame) = 0;

protected:
    // How many of `frameCount` frames from `position` lie within the length
    // (all of them when the length is unknown).
    static uint32_t FramesWithinLength(const DecodedFormat& format, uint64_t position, uint32_t frameCount);
    // True when `frame` lies beyond a known length.
    static bool BeyondLength(const DecodedFormat& format, uint32_t frame);
};

// Opens a decoder on `source`. `type` is the suggested type (0: detected
// from the first bytes; no match answers 25); a WAV, AIFF, FLAC or Ogg type
// needs one of those headers, and opens as the one it finds. Raw PCM (16)
// needs `rawFrequency` and `rawChannels` (37 without them) and takes
// `rawFormat` (16-bit when 0). A file cut short answers 22 where its header
// shows it; a stream whose first bytes have not arrived, 54. Answers a kit
// result code; `decoder` is set only on 0.
int32_t OpenDecoder(const DataSource& source, int32_t type, int32_t rawFrequency, int32_t rawChannels,
                    std::unique_ptr<SoundDecoder>* decoder, int32_t rawFormat = kSampleFormatNone);

} // namespace SoundKit
