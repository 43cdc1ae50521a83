#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/sound/AudioBehaviour.h"
#include "Runtime/sound/AudioListNode.h"

class AudioClip;
class AudioManager;
namespace SoundKit {
class ChannelGroup;
class DSP;
}

// The component that plays sound (ClassID 82): its clip on one main kit
// channel and any number of one-shot clips on further channels, all placed in
// 3D at the game object's position, attenuated by the rolloff callback and
// routed through the source's "Dry Group" and "Wet Group" into one of the
// audio manager's four mix groups.
//
// Serialized (class version 3) after "m_Enabled": "m_audioClip",
// "m_PlayOnAwake" (padding), "m_Volume", "m_Pitch", "Loop", "Mute"
// (padding), "Priority", "DopplerLevel", "MinDistance", "MaxDistance",
// "Pan2D", "rolloffMode", "BypassEffects", "BypassListenerEffects",
// "BypassReverbZones" (padding), "rolloffCustomCurve", "panLevelCustomCurve",
// "spreadCustomCurve". The three curves are read at distance / "MaxDistance".
//
// The main channel carries the source as its kit user data; a one-shot
// channel carries its record, tagged in the lowest pointer bit. The audio
// manager calls Update and FixedUpdate for sources in its playing list. Main
// thread; the kit's mixer reads the distance settings through the rolloff
// callback.
class AudioSource : public AudioBehaviour {
public:
    enum RolloffMode : int32_t { kRolloffLogarithmic = 0, kRolloffLinear = 1, kRolloffCustom = 2 };
    enum VelocityUpdateMode : int32_t { kVelocityAuto = 0, kVelocityFixed = 1, kVelocityDynamic = 2 };

    // A one-shot playback, owned by its source.
    struct OneShot {
        SoundKit::Channel channel;
        AudioClip* clip = nullptr;
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    // Applies everything when the audio manager exists (making the groups).
    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    // Stops every channel, releases the two groups, leaves the manager's lists.
    ~AudioSource() override;

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    // Every default but the clip; ignore listener pause cleared; the curves
    // emptied, then the consistency check gives them their default keys.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Kind 1 does nothing; any other runs the behaviour's and releases the groups.
    void Deactivate(int32_t mode) override;
    // The per-update channel work: Update in the dynamic velocity mode,
    // FixedUpdate in the fixed one (the automatic mode is resolved first).
    void Update() override;
    void FixedUpdate() override;
    // Plays at once when "m_PlayOnAwake" is set and the source is not playing.
    void AddToManager() override;
    // Stops with the one-shots.
    void RemoveFromManager() override;

    // ---- Playback ----

    // v = 0 now; v > 0 an absolute DSP time in seconds; v < 0 a delay of -v
    // seconds from the next audio update.
    void Play(double scheduleValue = 0.0);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    // Only with a main channel: a start delay of t seconds on the DSP clock.
    void SetScheduledStartTime(double time);
    // A reused channel has ended: stopped and forgotten.
    void ChannelEnded(const SoundKit::Channel& channel);

    // ---- Settings ----

    AudioClip* GetClip() const;
    // A different clip stops the source with its one-shots first.
    void SetClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    // Infinite and NaN values log and change nothing; no clamping.
    void SetPitch(float pitch);
    float GetTime() const;
    void SetTime(float seconds);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int32_t GetPriority() const { return m_Priority; }
    void SetPriority(int32_t priority);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float degrees);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int32_t mode) { m_VelocityUpdateMode = mode; }
    AnimationCurve& GetRolloffCurve() { return m_RolloffCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCurve; }

    // ---- State the manager reads ----

    const SoundKit::Channel& GetMainChannel() const { return m_Channel; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    bool IsPausedByScript() const { return m_Paused; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    double GetScheduleValue() const { return m_ScheduleValue; }
    AudioListNode& GetListNode() { return m_ListNode; }
    AudioListNode& GetPendingNode() { return m_PendingNode; }
    SoundKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    SoundKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }

    // The manager's pending step: the main channel starts at this DSP tick.
    void ApplyScheduledStart(uint64_t startTick);
    // The audio pause: a playing source pauses like a script pause; all its
    // one-shot channels pause. True when the source was playing.
    bool PauseForAudioPause();
    // After the audio pause: a scheduled start moves later by the pause.
    void DelayScheduledStart(uint64_t pauseTicks);
    // One-shot channels paused when audio is paused and the pause is not ignored.
    void UpdateOneShotPause();
    // The main channel paused by the source's own flag or the audio pause.
    bool ApplyPendingPause();
    // The manager's shutdown: stopped with the one-shots, groups released.
    void TearDown();

    // Pushes every setting to the kit's channels.
    void ApplyAll();
    // Makes the two groups when missing and routes them into the mix group
    // the bypass and ignore settings choose; the built-in filters' units are
    // active unless effects are bypassed; the reverb send of every channel.
    // The groups are routed again only when the mix group or the bypass
    // setting differs from the last routing.
    void SetupGroups();
    // Every filter unit of the game object (built-in and script filters), in
    // component order, moves into "Wet Group"; a script filter unit the
    // source plays as its own sound stays where it plays.
    void AttachFilters();
    // The distance gain of the rolloff mode (manager's rolloff scale s).
    float Rolloff(float distance, float rolloffScale) const;

    // The source of a channel through its kit user data, or null.
    static AudioSource* FromChannel(const SoundKit::Channel& channel);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The units of the game object's built-in and script filters (made when
    // missing).
    std::vector<SoundKit::DSP*> CollectFilterUnits();
    // Without a clip: the unit of the game object's first filter, when that
    // is a script filter, plays as the source's sound (a built-in one first
    // logs its warning). False when nothing plays.
    bool PlayScriptFilterUnit(AudioManager& manager);
    // The channel becomes the main channel and starts (scheduled or paused
    // as the source's state says).
    void StartMainChannel(SoundKit::Channel channel, double scheduleValue, AudioManager& manager);
    // The two groups made when missing and routed (SetupGroups without the
    // units and sends); false without a kit.
    bool RouteGroups();
    // Takes the filter units out of where they were attached, when some were.
    void RemoveFilterUnits();
    void ApplyDistanceLowPass(float x);
    bool IsActiveAndEnabled();
    // Audio on, and the source enabled on an active game object (else the
    // warning): the two refusals of play and one-shot.
    bool MayPlay(AudioManager* manager);
    bool ShouldPauseChannel() const;
    void LinkPlaying(bool paused);
    void ApplyChannel(const SoundKit::Channel& channel, float volumeScale, bool isMain);
    // `known` skips the handle check the caller has just made.
    bool Update3D(const SoundKit::Channel& channel, bool known = false);
    // The 3D pan level and spread of a channel; the main channel's are given
    // to the kit only when they change.
    void ApplyDistanceLevels(const SoundKit::Channel& channel, float panLevel, float spread);
    void ApplyAttributes(const SoundKit::Channel& channel, const Vector3f& position, const Vector3f& velocity);
    void ForgetMainChannelState();
    void UpdateChannels();
    void ResolveVelocityMode();
    void ReleaseGroups();
    void FreeOneShots();
    void LeaveManager();
    Vector3f WorldPosition();
    float CurveAtDistance(AnimationCurve& curve, float distance) const;

    PPtr<AudioClip> m_Clip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCurve;
    AnimationCurve m_PanLevelCurve;
    AnimationCurve m_SpreadCurve;

    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;
    int32_t m_VelocityUpdateMode = kVelocityAuto;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_StartPosition = 0;
    bool m_Paused = true;
    bool m_HasScheduledStart = false;
    double m_ScheduleValue = 0.0;

    SoundKit::Channel m_Channel;
    // The script filter unit m_Channel plays, or null (compared, never used).
    SoundKit::DSP* m_PlayedUnit = nullptr;
    // What the main channel was last given (NaN: nothing yet); the kit is
    // told only what changed.
    Vector3f m_MainPosition{NAN, NAN, NAN};
    Vector3f m_MainVelocity{NAN, NAN, NAN};
    float m_MainPanLevel = NAN;
    float m_MainSpread = NAN;
    SoundKit::ChannelGroup* m_DryGroup = nullptr;
    SoundKit::ChannelGroup* m_WetGroup = nullptr;
    // The mix group the two groups were last routed into (null: not routed)
    // and the effects bypass they were routed for.
    SoundKit::ChannelGroup* m_RoutedTarget = nullptr;
    bool m_RoutedBypassingEffects = false;
    // Whether AttachFilters has put filter units in place since they were
    // last removed: a stop of a source that attached none scans nothing.
    bool m_FilterUnitsAttached = false;
    std::vector<OneShot*> m_OneShots;
    AudioListNode m_ListNode{this};
    AudioListNode m_PendingNode{this};
};

// The kit's 3D rolloff callback: the gain of the channel's source, 0 for a
// channel without one.
float AudioSourceRolloff(SoundKit::Channel channel, float distance);

// Register callback: ("AudioSource", 82, base AudioBehaviour, concrete).
void DeclareAudioSourceClass();
// Initialise callback: a component added to a source's game object has the
// source attach its filters again.
void InitializeAudioSourceClass();
