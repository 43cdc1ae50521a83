#pragma once

#include <memory>
#include <string>

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;

// The kit's system object: the output and its drivers, the software mixer's
// format, the channels, the group tree, listener 0 and the DSP clock.
//
// Set-up before Init: output, driver, speaker mode, software format, DSP
// buffer size, stream buffer size. Init starts the mixer with its channels.
// A mixer thread renders the blocks. A device output (ALSA) mixes in real
// time there, at the device's pace. The silent output and the WAV writer do
// not: Update has the mixer thread render every block that is due by the
// monotonic clock (MonotonicSecondsSinceStart) since Init and waits for it,
// so the same clock readings render the same output. MixBlocks renders a
// given number of blocks more at once, on the caller's thread.
//
// Defaults: stereo 32-bit float at 48,000 Hz, blocks of 1,024 samples in 4
// buffers, linear-interpolation resampling. Close stops the mixer and
// releases every sound and group (their pointers are gone; channel handles
// answer 36 from then on); the object may be initialised again. Release
// closes and destroys the object: nothing of it may be called after.
class System {
public:
    static int32_t Create(System** system);
    int32_t Release();

    // Outputs and drivers (before Init).
    int32_t SetOutput(int32_t output);
    int32_t GetOutput(int32_t* output) const;
    // The file the WAV writer renders into.
    int32_t SetWavOutputPath(const std::string& path);
    int32_t GetNumDrivers(int* count);
    int32_t GetDriver(int* driver) const;
    int32_t SetDriver(int driver);
    int32_t GetDriverInfo(int driver, char* name, int nameLength);
    int32_t GetDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int32_t* speakerMode);
    int32_t SetSpeakerMode(int32_t speakerMode);
    int32_t GetSpeakerMode(int32_t* speakerMode) const;
    // 8,000 to 192,000 Hz; format kSampleFormatPCMFloat or kSampleFormatPCM16 (the
    // mixer's output format); outputChannels 0 follows the speaker mode.
    int32_t SetSoftwareFormat(int sampleRate, int32_t format, int outputChannels);
    int32_t GetSoftwareFormat(int* sampleRate, int32_t* format, int* outputChannels) const;
    // Block length (64 to 16,384 samples) and block count (2 to 16).
    int32_t SetDSPBufferSize(uint32_t blockLength, int blockCount);
    int32_t GetDSPBufferSize(uint32_t* blockLength, int* blockCount) const;
    // The file-read buffer of streams; kTimeUnitRawBytes or kTimeUnitPCMBytes.
    int32_t SetStreamBufferSize(uint32_t size, uint32_t timeUnit);
    int32_t GetStreamBufferSize(uint32_t* size, uint32_t* timeUnit) const;

    // driverData: a SessionDriverData or null.
    int32_t Init(int maxChannels, uint32_t flags, void* driverData);
    int32_t Close();
    int32_t Update();
    // Renders blocks now, whatever the clock; not for a device output (37).
    int32_t MixBlocks(int blockCount);

    // 3D: Doppler scale, distance factor (units per metre), rolloff scale.
    int32_t Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    int32_t Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;
    // Listener 0 only (37 for another); forward and up need not be normalised.
    int32_t Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                    const Vector* forward, const Vector* up);
    int32_t Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                    Vector* up) const;
    int32_t Set3DRolloffCallback(RolloffCallback callback);
    int32_t SetCallback(SystemCallback callback);

    // Output samples rendered since Init.
    int32_t GetDSPClock(uint32_t* high, uint32_t* low) const;
    int32_t GetDSPClock(uint64_t* clock) const;

    // name: a path (UTF-8, or UTF-16 with kModeUnicode), the bytes with
    // kModeOpenMemory / kModeOpenMemoryPoint (info->length of them), or the
    // name handed to the user file callbacks with kModeOpenUser.
    int32_t CreateSound(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    // CreateSound with kModeCreateStream.
    int32_t CreateStream(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    // Plays on a free channel; beyond the channel count the least important
    // playing channel (highest priority number, the oldest of equals) is
    // stolen. The channel joins the master group.
    int32_t PlaySound(Sound* sound, bool paused, Channel* channel);
    int32_t CreateChannelGroup(const char* name, ChannelGroup** group);
    int32_t GetMasterChannelGroup(ChannelGroup** group);
    int32_t GetChannelsPlaying(int* count) const;

    // Effect units (DSP.h). A custom unit runs description->read; a type
    // outside DSPType answers 37. Units outlive nothing: Close releases them.
    int32_t CreateDSP(const DSPDescription* description, DSP** unit);
    int32_t CreateDSPByType(int32_t type, DSP** unit);
    // Plays the unit as the source of a free channel (stealing as PlaySound
    // does), taking it out of the graph first. The channel renders the
    // unit's output from silent input, in stereo, at the channel's volume,
    // pan and 3D placement; its frequency is not used.
    int32_t PlayDSP(DSP* unit, bool paused, Channel* channel);
    // The channels of the blocks units see: the mixer renders stereo.
    int32_t GetMaxInputChannels(int* channels) const;

    // 3D reverb zones (Reverb3D.h); Close releases them.
    int32_t CreateReverb(Reverb3D** reverb);

private:
    System();
    ~System();

    std::unique_ptr<MixerCore> m_Core;
};

}  // namespace SoundKit
