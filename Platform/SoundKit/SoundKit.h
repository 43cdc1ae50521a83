#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/SoundKit/SoundDecoder.h"

// The engine's own sound kit: a software mixer with its sounds, channels and
// channel groups, 3D placement of channels around listener 0, and an output
// (an ALSA device, a WAV file, or nothing). This header holds the codes and
// plain types every part of the kit shares.
namespace SoundKit {

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class Reverb3D;

// Result codes. Every call answers one; 0 is success.
enum Result : int32_t {
    kOk = 0,
    kErrChannelAlloc = 11,
    kErrFileBad = 18,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialized = 34,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidPosition = 38,
    kErrMemory = 43,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrUninitialized = 78,
    kErrUnsupported = 79,
};

// The text of a result code: the kit's own for 0 to 95, "Unknown error."
// above.
const char* ErrorString(int32_t code);

// Sound types (SoundType) and sample formats (SampleFormat): SoundDecoder.h.

// Speaker modes. 7 is a surround mix folded into a stereo pair.
enum SpeakerMode : int32_t {
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrixStereo = 7,
    kSpeakerModeCount = 8,
};

// The number of output channels a speaker mode mixes into.
int OutputChannelsOfSpeakerMode(int32_t speakerMode);

// Outputs.
enum OutputType : int32_t {
    kOutputAutoDetect = 0,   // the ALSA device when one opens, else nothing
    kOutputNoSound = 2,      // renders and discards
    kOutputWavWriter = 3,    // renders into a WAV file (32-bit float)
    kOutputAlsa = 4,
};

// Mode flags of sounds and channels.
enum ModeFlags : uint32_t {
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeUnicode = 0x1000000,        // the name is UTF-16, ending in a 16-bit zero
    kModeIgnoreTags = 0x2000000,
    kMode3DCustomRolloff = 0x4000000,  // the system's rolloff callback gives the gain
    kModeOpenMemoryPoint = 0x10000000,
};

// Units of lengths and positions.
enum TimeUnit : uint32_t {
    kTimeUnitMs = 0x1,
    kTimeUnitPCM = 0x2,
    kTimeUnitPCMBytes = 0x4,
    kTimeUnitRawBytes = 0x8,
};

// Init flags.
enum InitFlags : uint32_t {
    kInitNormal = 0x0,
    kInitProfiler = 0x20,  // accepted; the kit has no profiler to connect to
};

// Driver capability bits.
enum DriverCaps : uint32_t {
    kCapsNone = 0x0,
    kCapsOutputMultichannel = 0x4,
};

// Memory-type codes handed to the memory callbacks (low 16 bits).
enum MemoryType : uint32_t {
    kMemoryStreamFile = 0x1,
    kMemoryStreamDecode = 0x2,
    kMemorySample = 0x4,
    kMemoryDSPBuffer = 0x8,
    kMemoryNormal = 0x10,
    kMemoryAll = 0xFFFFFFFF,
};

// The allocator the kit's own buffers go through, process-wide; installed
// before the first system object is made (MemoryInitialize). Any kit thread
// calls them. Without callbacks the kit uses the standard allocator.
using MemoryAllocCallback = void* (*)(uint32_t size, uint32_t memoryType);
using MemoryReallocCallback = void* (*)(void* pointer, uint32_t size, uint32_t memoryType);
using MemoryFreeCallback = void (*)(void* pointer, uint32_t memoryType);
// A fixed pool is not offered: pool must be null and poolLength 0 (else 37).
// Answers 34 once a system object exists.
int32_t MemoryInitialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, uint32_t memoryTypeFlags);

// The level of the kit's diagnostic output; the kit prints none, so this only
// stores it.
int32_t DebugSetLevel(uint32_t level);

// The user file callbacks (open, close, read, seek). open answers the file
// size and a handle (and may replace the user data the later calls get);
// read answers 22 when fewer bytes than asked were read; 54 means "not yet".
using FileOpenCallback = int32_t (*)(const char* name, int unicode, uint32_t* fileSize, void** handle,
                                     void** userData);
using FileCloseCallback = int32_t (*)(void* handle, void* userData);
using FileReadCallback = int32_t (*)(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead,
                                     void* userData);
using FileSeekCallback = int32_t (*)(void* handle, uint32_t position, void* userData);

// System callback types. The kit keeps the callback; it watches no device
// list of its own yet, so nothing calls it here.
enum SystemCallbackType : int32_t {
    kSystemCallbackDeviceListChanged = 0,
};
using SystemCallback = int32_t (*)(System* system, int32_t type, void* data1, void* data2);

// The 3D rolloff callback: the gain (0 to 1) of a channel at a distance from
// listener 0, asked once a block for each channel whose mode holds
// kMode3DCustomRolloff, on the thread that renders (the mixer thread, or the
// caller of System::MixBlocks), with the kit's lock held: it may call the
// kit, but must not wait for another thread that does.
using RolloffCallback = float (*)(Channel channel, float distance);

// Decoder policy of streams of type 24.
enum DecoderPolicy : uint32_t {
    kDecoderHardwarePreferred = 0,
    kDecoderSoftwareOnly = 1,
};

struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Extra information for sound creation; every field may stay 0.
struct CreateSoundInfo {
    int32_t size = sizeof(CreateSoundInfo);  // the caller's record size, kept
    uint32_t length = 0;            // bytes of memory data, or of the file from fileOffset
    uint32_t fileOffset = 0;        // where the sound starts in a file
    int32_t channels = 0;           // raw PCM
    int32_t defaultFrequency = 0;   // raw PCM
    int32_t format = kSampleFormatNone;  // raw PCM
    uint32_t decodeBufferSize = 0;  // bytes of a stream's decode buffer; 0 = 16,384
    int32_t suggestedSoundType = kSoundTypeUnknown;  // type 24 decodes as 13
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    void* userData = nullptr;       // the sound's user data, and the file callbacks' first user data
    uint32_t decoderPolicy = kDecoderSoftwareOnly;
};

// Audio-session settings of the device driver, given to System::Init as its
// driver data. Stored; a desktop has no session to configure.
struct SessionDriverData {
    uint32_t sessionCategory = 1;
    bool forceSpeakerOutput = false;
    bool mixWithOthers = true;
};

}  // namespace SoundKit
