#pragma once

#include <memory>

#include "Platform/SoundKit/KitMemory.h"
#include "Platform/SoundKit/SoundDecoder.h"
#include "Platform/SoundKit/StreamBuffer.h"
#include "Platform/SoundKit/UserFileBridge.h"

namespace SoundKit {

class MixerCore;

// What a Sound holds (see Sound.h).
struct SoundState {
    enum Kind { kSample, kCompressedSample, kStream };

    MixerCore* core = nullptr;
    Kind kind = kSample;
    DecodedFormat format;
    // The loop and 2D / 3D bits new channels start with, and the creation
    // mode's custom-rolloff bit.
    uint32_t mode = kModeLoopOff | kMode2D;
    float defaultFrequency = 0.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = 128;
    void* userData = nullptr;

    // kSample: every frame, interleaved.
    KitBuffer frames{kMemorySample};
    // kCompressedSample: the encoded bytes each channel decodes; a memory
    // stream's own copy of its bytes.
    KitBuffer encoded{kMemorySample};
    // How a channel opens its decoder on `encoded` (compressed samples).
    int32_t decodeType = kSoundTypeUnknown;
    int32_t rawFrequency = 0;
    int32_t rawChannels = 0;
    int32_t rawFormat = kSampleFormatNone;

    // kStream: the user file callbacks it reads through, and its decode-ahead.
    std::unique_ptr<UserFileBridge> files;
    std::unique_ptr<StreamBuffer> stream;
    // The channel index playing the stream, or -1.
    int streamChannel = -1;

    uint32_t LengthFrames() const { return format.lengthFrames; }
};

// `current` with the loop and 2D / 3D bits of `requested` (where it has any).
uint32_t MergeModeBits(uint32_t current, uint32_t requested);

}  // namespace SoundKit
