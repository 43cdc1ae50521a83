#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/KitMemory.h"
#include "Platform/SoundKit/Output.h"
#include "Platform/SoundKit/Placement3D.h"
#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/ReverbProcessor.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundState.h"
#include "Platform/SoundKit/VoiceMixer.h"

namespace SoundKit {

// What the set-up calls of System set before Init, and the 3D state.
struct MixerSetup {
    int32_t outputType = kOutputAutoDetect;
    std::string wavPath;
    int driver = 0;
    int32_t speakerMode = kSpeakerModeStereo;
    int sampleRate = 48000;
    int32_t format = kSampleFormatPCMFloat;
    int outputChannels = 0;  // 0: the speaker mode's
    uint32_t blockLength = 1024;
    int blockCount = 4;
    uint32_t streamBufferSize = 16384;
    uint32_t streamBufferUnit = kTimeUnitRawBytes;
    SessionDriverData session;
    Listener3D listener;
    Settings3D settings3D;
    RolloffCallback rolloff = nullptr;
    SystemCallback systemCallback = nullptr;
};

// One of the system's channels: a playback's settings and where it is.
struct ChannelSlot {
    bool active = false;
    uint16_t useCount = 0;
    uint64_t playOrder = 0;
    Sound* sound = nullptr;
    DSP* unit = nullptr;  // a unit played as the source (no sound then)
    ChannelGroup* group = nullptr;  // null: the master group
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    int priority = 128;
    uint32_t mode = 0;
    uint64_t startDelay = 0;
    Channel3D placement;
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float coneOutsideVolume = 1.0f;
    void* userData = nullptr;
    ReverbChannelProperties reverb;
    // Source frames, 32.32 fixed point: of the sample, or (decoded sounds)
    // of `pending`, whose first frame is frame `pendingStart` of the sound.
    uint64_t position = 0;
    std::unique_ptr<SoundDecoder> decoder;  // compressed samples
    KitBuffer pending{kMemoryNormal};
    uint32_t pendingFrames = 0;
    uint64_t pendingStart = 0;
    bool sourceEnded = false;
};

// The system's inner working (System, Sound, Channel and ChannelGroup are
// its faces). One recursive lock guards everything below: the mixer holds it
// while it renders a block, and the rolloff callback it calls may call back
// into the kit.
class MixerCore {
public:
    explicit MixerCore(System* system);
    ~MixerCore();

    System* Owner() const { return m_System; }

    // The set-up and 3D state System's calls set (under Lock()).
    MixerSetup& Setup() { return m_Setup; }
    const MixerSetup& Setup() const { return m_Setup; }
    bool IsInitialized() const { return m_Initialized; }
    // The drivers of the output type set up, listed once per type (under Lock()).
    std::vector<OutputDriver>& Drivers();

    int32_t Init(int maxChannels, uint32_t flags, void* driverData);
    int32_t Close();
    int32_t Update();
    int32_t MixBlocks(int blockCount);

    uint64_t DSPClock() const { return m_DSPClock.load(); }

    int32_t CreateSound(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    int32_t ReleaseSound(Sound* sound);
    int32_t PlaySound(Sound* sound, bool paused, Channel* channel);
    int32_t CreateChannelGroup(const char* name, ChannelGroup** group);
    int32_t ReleaseGroup(ChannelGroup* group);
    int32_t GetMasterChannelGroup(ChannelGroup** group);
    int32_t GetChannelsPlaying(int* count) const;
    bool OwnsGroup(const ChannelGroup* group) const;
    // Puts the slot's channel in the group (null: the master group), keeping
    // the groups' counts of the slots naming them.
    void SetSlotGroup(ChannelSlot& slot, ChannelGroup* group);
    int32_t CountChannelsIn(const ChannelGroup* group, int* count) const;

    // A channel's slot under the lock, or null for a handle that has ended.
    // Every Channel call goes through here.
    template <typename Action>
    int32_t WithChannel(uint32_t id, Action&& action) {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        ChannelSlot* slot = SlotOf(id);
        return slot != nullptr ? action(*slot) : kErrInvalidHandle;
    }
    std::recursive_mutex& Lock() const { return m_Lock; }

    // Channel operations that need more than the slot.
    void StopSlot(ChannelSlot& slot);
    int32_t SetSlotPosition(ChannelSlot& slot, uint32_t position, uint32_t timeUnit);
    int32_t GetSlotPosition(const ChannelSlot& slot, uint32_t* position, uint32_t timeUnit) const;
    void SetSlotMode(ChannelSlot& slot, uint32_t mode);
    Channel HandleOf(const ChannelSlot& slot);

    // Effect units and reverb zones (under Lock()).
    int32_t CreateDSP(int32_t type, const DSPDescription* description, DSP** unit);
    int32_t ReleaseDSP(DSP* unit);
    bool OwnsUnit(const DSP* unit) const;
    // Takes the unit out of its group's chain, or ends the channel playing it.
    void DetachUnit(DSP& unit);
    int32_t AddUnitToGroup(ChannelGroup* group, DSP* unit);
    int32_t PlayDSP(DSP* unit, bool paused, Channel* channel);
    int32_t CreateReverb(Reverb3D** reverb);
    int32_t ReleaseReverb(Reverb3D* reverb);
    bool OwnsReverb(const Reverb3D* reverb) const;

private:
    ChannelSlot* SlotOf(uint32_t id);
    int FreeSlotIndex();
    int32_t StartOutput();
    void StopOutput();
    // The mixer thread: a device output's loop, or the blocks asked for.
    void StartMixer();
    void StopMixer();
    void RunDevice();
    void RunOnRequest();
    // Has the mixer thread render up to `dueBlocks` blocks since Init, and
    // waits for them.
    void RenderThrough(uint64_t dueBlocks);
    // The blocks rendered or waiting to be, under the request lock.
    uint64_t BlocksAskedFor();
    // Whole blocks of the output in `elapsed` seconds of the clock.
    uint64_t BlocksDueAfter(double elapsed) const;
    void RenderBlock();
    void RenderChannel(ChannelSlot& slot, uint64_t blockStart);
    // A group's planar stereo block for this render, cleared on first use.
    float* GroupBlock(ChannelGroup& group);
    // Mixes the group's children into it and runs its chain; false when
    // nothing reached it.
    bool MixGroup(ChannelGroup& group);
    void RunChain(ChannelGroup& group, float* block);
    void MixUnit(ChannelSlot& slot, uint32_t offset, uint32_t count, VoiceGains gains);
    // The listener's reverb for this block from the zones; false when
    // there is none (and no tail left).
    bool PrepareListenerReverb();
    void AddListenerReverb();
    bool EffectivelyPaused(const ChannelSlot& slot) const;
    float GroupGain(const ChannelSlot& slot) const;
    void MixSample(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step, VoiceGains gains);
    void MixSampleBackward(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step, VoiceGains gains);
    void MixDecoded(ChannelSlot& slot, uint32_t offset, uint32_t count, uint64_t step, VoiceGains gains);
    bool FillPending(ChannelSlot& slot, uint32_t framesNeeded);
    int32_t ReadSource(ChannelSlot& slot, float* frames, uint32_t count, uint32_t* read);
    void EndSlot(ChannelSlot& slot);
    int32_t BuildSound(const char* name, uint32_t mode, const CreateSoundInfo& info, SoundState& state);
    void ReleaseAll();

    System* m_System;
    mutable std::recursive_mutex m_Lock;

    MixerSetup m_Setup;
    std::vector<OutputDriver> m_Drivers;
    bool m_DriversListed = false;
    int32_t m_DriversOutputType = -1;
    std::string m_DriversWavPath;

    // Running.
    bool m_Initialized = false;
    std::unique_ptr<Output> m_Output;
    int m_Channels = 2;  // of the output
    std::vector<ChannelSlot> m_Slots;
    uint64_t m_PlayCounter = 0;
    std::vector<Sound*> m_Sounds;
    std::vector<ChannelGroup*> m_Groups;  // the master group first
    std::vector<DSP*> m_Units;
    std::vector<Reverb3D*> m_Reverbs;
    std::atomic<uint64_t> m_DSPClock{0};
    // The clock's reading when the blocks asked for were m_BlocksAtOrigin
    // (Init, or the last change of the clock's source), and the count of
    // those source changes then.
    double m_OriginSeconds = 0.0;
    uint64_t m_BlocksAtOrigin = 0;
    uint64_t m_ClockSourceChanges = 0;
    KitBuffer m_Left{kMemoryDSPBuffer};
    KitBuffer m_Right{kMemoryDSPBuffer};
    KitBuffer m_Mixed{kMemoryDSPBuffer};
    // Where RenderChannel mixes a channel (planar stereo).
    float* m_TargetLeft = nullptr;
    float* m_TargetRight = nullptr;
    KitBuffer m_ChannelBlock{kMemoryDSPBuffer};  // a channel that feeds the reverb
    KitBuffer m_ChainBlocks{kMemoryDSPBuffer};   // two interleaved blocks of a chain
    KitBuffer m_SendBlock{kMemoryDSPBuffer};     // what the channels send to the reverb
    std::unique_ptr<ReverbProcessor> m_ListenerReverb;
    ReverbProperties m_ListenerReverbMix;
    float m_ListenerReverbWeight = 0.0f;
    uint64_t m_ReverbTailBlocks = 0;
    std::thread m_MixerThread;
    std::mutex m_RequestLock;
    std::condition_variable m_RequestSignal;
    std::condition_variable m_DoneSignal;
    uint64_t m_BlocksWanted = 0;
    uint64_t m_BlocksDone = 0;
    bool m_StopMixer = false;
};

}  // namespace SoundKit
