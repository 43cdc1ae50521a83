#pragma once

#include <memory>

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;
struct SoundState;

// Sound data made by System::CreateSound: a sample (decoded whole at
// creation), a compressed sample (the encoded bytes kept, decoded by each
// channel that plays it) or a stream (decoded while it plays by a stream
// thread; one playback at a time, a new one takes over from the last).
// Released with Release, which stops its channels first.
class Sound {
public:
    int32_t Release();

    // kTimeUnitMs, kTimeUnitPCM or kTimeUnitPCMBytes; 0xFFFFFFFF when a
    // stream does not know its length.
    int32_t GetLength(uint32_t* length, uint32_t timeUnit) const;
    // Any pointer may be null.
    int32_t GetDefaults(float* frequency, float* volume, float* pan, int* priority) const;
    int32_t SetDefaults(float frequency, float volume, float pan, int priority);
    int32_t GetFormat(int32_t* type, int32_t* format, int* channels, int* bits) const;
    // The loop (kModeLoopOff / kModeLoopNormal) and 2D / 3D bits, which new
    // channels of the sound start with.
    int32_t SetMode(uint32_t mode);
    int32_t GetMode(uint32_t* mode) const;
    int32_t SetUserData(void* userData);
    int32_t GetUserData(void** userData) const;
    int32_t GetSystemObject(System** system) const;

private:
    friend class MixerCore;
    explicit Sound(std::unique_ptr<SoundState> state);
    ~Sound();

    std::unique_ptr<SoundState> m_State;
};

}  // namespace SoundKit
