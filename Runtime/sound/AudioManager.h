#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/sound/AudioListNode.h"

class AudioClip;
class GameObject;
class ScriptArray;
class WWW;

// The project-wide audio settings and the owner of the sound kit (ClassID 11,
// manager slot 3): the kit's system object, the four mix groups under the
// kit's master group, the lists of listeners, playing, paused and pending
// sources and reverb zones, the audio pause, the listener volume and the DSP
// clock of scheduled playback.
//
// Serialized after the GlobalGameManager base, in this order: "m_Volume"
// float, "Rolloff Scale" float, "m_SpeedOfSound" float (kept, not handed to
// the kit), "Doppler Factor" float, "Default Speaker Mode" int (the kit's
// numbering, 2 stereo), "m_DSPBufferSize" int (0 keeps the kit's default),
// "m_DisableAudio" bool (one byte, last, no padding after it).
//
// Every failing kit call of the set-up is logged as an error, its message
// prefix followed by the kit's error text, and kept as the last error.
// Main thread only; the kit's memory callbacks run on the kit's threads.
class AudioManager : public GlobalGameManager {
public:
    struct Settings {
        float volume = 1.0f;
        float rolloffScale = 1.0f;
        float speedOfSound = 347.0f;
        float dopplerFactor = 1.0f;
        int32_t defaultSpeakerMode = 2;
        int32_t dspBufferSize = 0;
        bool disableAudio = false;
    };

    // The kit's memory-type codes (low 16 bits) the labels map from.
    static MemoryLabel MemoryLabelOfKitMemoryType(uint32_t memoryType);

    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    // Shuts the kit down and releases the system object.
    ~AudioManager() override;

    ClassID GetClassID() const override;
    // Brings the kit up when there is none (audio pause off); reloads the
    // audio when the speaker mode setting changed since; then the listener
    // volume becomes "m_Volume" and the kit's 3D settings follow "Doppler
    // Factor" and "Rolloff Scale".
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const Settings& GetSettings() const { return m_Settings; }
    void SetSettings(const Settings& settings) { m_Settings = settings; }

    // ---- The kit's life ----

    // Creates (or reuses a closed) system object, configures the output,
    // the stream buffer, the callbacks and the mix groups; false at the
    // first failing step.
    bool InitSystem();
    // Tears down every source (stopped, groups released), releases the mix
    // groups and every clip's sounds, then closes the system object (kept for
    // the next InitSystem).
    void CloseSystem();
    // CloseSystem, InitSystem, then every clip makes its sound again and
    // every source wakes again (mode 0); playing sources are not restarted.
    void ReloadAudio();

    // The frame update (with a system object): the pending sources, every
    // listener's update, every playing source's update, every linked reverb
    // zone's placement, the kit's update.
    void Update();
    // The fixed-step update (with a system object): every listener's fixed
    // update, then every playing source's.
    void FixedUpdate();
    // Scheduled starts: each pending source with a schedule value gets its
    // main channel's start delay; each is paused by its own flag or the
    // audio pause and moves into the paused or playing list; the pending
    // list empties.
    void ProcessPendingSources();
    // Kit listener 0's position, velocity, forward and up.
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                               const Vector3f& up);

    // ---- Pause, clock and volume ----

    // Nothing when the state is already p. Pausing remembers the DSP clock
    // and pauses every playing source (moved to the paused list) and all
    // one-shots; resuming adds the ticks since to the total paused ticks,
    // plays the paused sources again (a scheduled start moves later by the
    // pause) and resumes the one-shots that do not ignore the pause.
    void SetPause(bool paused);
    bool IsPaused() const { return m_IsPaused; }
    // With a system object: the volume of "FX_UseVol" and "NoFX_UseVol",
    // stored; not clamped.
    void SetListenerVolume(float volume);
    float GetListenerVolume() const { return m_ListenerVolume; }
    // Seconds of the DSP clock without the paused time; constant while paused.
    double GetDSPTime() const;
    // The kit's DSP clock (0 without a system object).
    uint64_t GetDSPClock() const;
    uint64_t GetTotalPausedTicks() const { return m_TotalPausedTicks; }
    // The kit's software mixer rate (0 without a system object).
    int GetOutputSampleRate() const;
    // The start tick of a schedule value v at rate r: v > 0 is a DSP time in
    // seconds (plus the paused ticks), v < 0 a delay from the clock now.
    static uint64_t ScheduledStartTick(double scheduleValue, int sampleRate, uint64_t totalPausedTicks,
                                       uint64_t clock);

    // ---- Lists ----

    // The active listener is the one linked most recently.
    void AddListener(AudioListNode& node) { m_Listeners.PushBack(node); }
    void RemoveListener(AudioListNode& node) { node.Unlink(); }
    Behaviour* GetActiveListener() const;
    void AddReverbZone(AudioListNode& node) { m_ReverbZones.PushBack(node); }
    void RemoveReverbZone(AudioListNode& node) { node.Unlink(); }
    // Links a source's node into the paused or the playing list.
    void MoveSourceToList(AudioListNode& node, bool paused);
    void AddPendingSource(AudioListNode& node) { m_Pending.PushBack(node); }
    // Unlinks the source's pending node and its playing-or-paused node.
    void RemoveSource(AudioListNode& pendingNode, AudioListNode& listNode);
    const AudioList& GetPlayingSources() const { return m_Playing; }
    const AudioList& GetPausedSources() const { return m_Paused; }
    const AudioList& GetPendingSources() const { return m_Pending; }

    // The time manager's inverse of the current delta time; 1 when that
    // delta is at most 0.00001 or there is no time manager.
    static float InverseDeltaTime();
    // 1 (fixed) when the game object or an ancestor has a rigid body, else 2.
    static int32_t ResolveVelocityUpdateMode(GameObject& gameObject);

    // ---- Kit services ----

    // True for 0. Otherwise the kit's text and the code become the last
    // error, the prefix followed by the text is logged as an error; false.
    bool CheckKitResult(int32_t result, const char* prefix);
    // A sound from a path (UTF-8; handed on as UTF-16), memory or the user
    // callbacks; for streams MPEG becomes the hardware decoder's type. A
    // refused format is tried once more as MPEG. Null on failure (the kit's
    // error becomes the last error, nothing is logged). The sound's own
    // loop mode is off: channels decide.
    SoundKit::Sound* CreateSound(const char* source, SoundKit::CreateSoundInfo info, uint32_t mode,
                                 bool useHardware);
    // A sound read through the web request's downloaded bytes.
    SoundKit::Sound* CreateWebSound(WWW& request, AudioClip& clip);
    // Plays the sound on a free channel, paused; a null handle on failure.
    SoundKit::Channel PlaySoundPaused(SoundKit::Sound* sound);

    // The script float array the script filters share: the kit's mixer
    // block length times the larger of its output and its maximum input
    // channel count, held by a strong handle. Made on first use (main
    // thread), null without a kit or a script runtime; freed with the
    // manager.
    ScriptArray* GetFilterBuffers();
    // The shared array once made, else null; any thread (the mixer's).
    ScriptArray* GetSharedFilterBuffer() const { return m_FilterBuffer.load(); }

    SoundKit::System* GetSystem() const { return m_System; }
    // The four mix groups (null before InitSystem made them).
    SoundKit::ChannelGroup* GetChannelGroupFXIgnoreVolume() const { return m_FXIgnoreVolume; }
    SoundKit::ChannelGroup* GetChannelGroupFXUseVolume() const { return m_FXUseVolume; }
    SoundKit::ChannelGroup* GetChannelGroupNoFXIgnoreVolume() const { return m_NoFXIgnoreVolume; }
    SoundKit::ChannelGroup* GetChannelGroupNoFXUseVolume() const { return m_NoFXUseVolume; }
    int32_t GetSpeakerModeInUse() const { return m_SpeakerModeInUse; }
    uint32_t GetDriverCaps() const { return m_DriverCaps; }
    int32_t GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    const CoreString& GetLastErrorText() const { return m_LastErrorText; }
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    bool ConfigureOutput();
    bool ChooseSpeakerMode();
    bool InitKit();
    bool CreateMixGroups();
    void ReleaseMixGroups();
    void StoreLastError(int32_t result);
    template <class Visit>
    static void ForEachInList(const AudioList& list, Visit visit);
    void ReleaseFilterUnitsAndZoneReverbs();
    void RecreateZoneReverbs();
    static int32_t OnSystemCallback(SoundKit::System* system, int32_t type, void* data1, void* data2);

    Settings m_Settings;

    float m_ListenerVolume = 1.0f;
    bool m_IsPaused = false;
    AudioList m_Playing;
    AudioList m_Paused;
    AudioList m_Listeners;
    AudioList m_Pending;
    AudioList m_ReverbZones;

    SoundKit::System* m_System = nullptr;
    SoundKit::ChannelGroup* m_MasterGroup = nullptr;
    SoundKit::ChannelGroup* m_FXIgnoreVolume = nullptr;
    SoundKit::ChannelGroup* m_FXUseVolume = nullptr;
    SoundKit::ChannelGroup* m_NoFXIgnoreVolume = nullptr;
    SoundKit::ChannelGroup* m_NoFXUseVolume = nullptr;
    int32_t m_SpeakerModeInUse = 2;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;

    CoreString m_LastErrorText;
    int32_t m_LastErrorCode = 0;

    uint32_t m_FilterBufferHandle = 0;
    std::atomic<ScriptArray*> m_FilterBuffer{nullptr};

    uint64_t m_TotalPausedTicks = 0;
    uint64_t m_PauseStartClock = 0;
};

// The manager in slot 3, null before the project settings are loaded.
AudioManager* GetAudioManager();

// Register callback: ("AudioManager", 11, base GlobalGameManager, concrete).
void DeclareAudioManagerClass();
