#pragma once

#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;

// One playback of a sound: a handle to one of the system's channels. Copies
// name the same playback. Once the playback has finished (a sound that does
// not loop reached its end), was stopped or was stolen for another playback,
// every call answers 36; a default-made handle answers 36 too. Calls are
// safe from any thread; the mixer sees a change at its next block.
class Channel {
public:
    Channel() = default;

    bool operator==(const Channel& other) const { return m_Core == other.m_Core && m_Id == other.m_Id; }
    bool operator!=(const Channel& other) const { return !(*this == other); }
    // True for a handle that never named a channel (not for an ended one).
    bool IsNull() const { return m_Core == nullptr; }

    int32_t Stop() const;
    int32_t SetPaused(bool paused) const;
    int32_t GetPaused(bool* paused) const;
    // Playing: not ended (paused or waiting for its start delay still counts).
    int32_t IsPlaying(bool* playing) const;

    int32_t SetVolume(float volume) const;
    int32_t GetVolume(float* volume) const;
    // Samples per second; starts at the sound's default frequency. A sample
    // plays backwards at a negative frequency (a compressed sample or a
    // stream holds still, silent); 0 holds any channel still.
    int32_t SetFrequency(float frequency) const;
    int32_t GetFrequency(float* frequency) const;
    // -1 (left) to 1 (right); the 2D pan.
    int32_t SetPan(float pan) const;
    int32_t GetPan(float* pan) const;
    int32_t SetMute(bool mute) const;
    int32_t GetMute(bool* mute) const;
    // 0 (most important) to 256; 128 at start.
    int32_t SetPriority(int priority) const;
    int32_t GetPriority(int* priority) const;
    // kModeLoopOff / kModeLoopNormal and kMode2D / kMode3D; other bits ignored.
    int32_t SetMode(uint32_t mode) const;
    int32_t GetMode(uint32_t* mode) const;
    int32_t SetPosition(uint32_t position, uint32_t timeUnit) const;
    int32_t GetPosition(uint32_t* position, uint32_t timeUnit) const;
    // The channel stays silent until the DSP clock (System::GetDSPClock)
    // reaches this tick; 0 starts at once.
    int32_t SetStartDelay(uint64_t dspClockStart) const;
    int32_t GetStartDelay(uint64_t* dspClockStart) const;

    // 3D: position and velocity in world units (per second).
    int32_t Set3DAttributes(const Vector* position, const Vector* velocity) const;
    int32_t Get3DAttributes(Vector* position, Vector* velocity) const;
    // 0 (2D) to 1 (full 3D placement).
    int32_t Set3DPanLevel(float level) const;
    int32_t Get3DPanLevel(float* level) const;
    // Degrees, 0 to 360: how much the placement's pan narrows.
    int32_t Set3DSpread(float degrees) const;
    int32_t Get3DSpread(float* degrees) const;
    // 0 to 5: scales the velocities of the Doppler shift.
    int32_t Set3DDopplerLevel(float level) const;
    int32_t Get3DDopplerLevel(float* level) const;
    int32_t Set3DMinMaxDistance(float minDistance, float maxDistance) const;
    int32_t Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    // Kept as given; the mixer plays every channel omnidirectionally.
    int32_t Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) const;
    int32_t Get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const;

    // What the channel sends to the listener's 3D reverb (Reverb3D.h):
    // direct level and room level in millibels, -10000 to 0 (37 outside);
    // room -10000 sends nothing. Both 0 at start.
    int32_t SetReverbProperties(const ReverbChannelProperties* properties) const;
    int32_t GetReverbProperties(ReverbChannelProperties* properties) const;

    int32_t SetUserData(void* userData) const;
    int32_t GetUserData(void** userData) const;
    // The group mixes the channel; null moves it back to the master group.
    int32_t SetChannelGroup(ChannelGroup* group) const;
    int32_t GetChannelGroup(ChannelGroup** group) const;
    int32_t GetCurrentSound(Sound** sound) const;
    int32_t GetSystemObject(System** system) const;

private:
    friend class MixerCore;
    Channel(MixerCore* core, uint32_t id) : m_Core(core), m_Id(id) {}

    MixerCore* m_Core = nullptr;
    // Channel index in the low 16 bits, the index's use count above.
    uint32_t m_Id = 0;
};

}  // namespace SoundKit
