/*
 * Plays a clip or a script filter's unit on one main channel and further clips on one-shot
 * channels, and keeps them in step with the source's settings. Play passes MayPlay and SetupGroups
 * on its way to StartMainChannel, which fills in the channel before letting it run. Channels feed
 * a dry group that lies under a wet group carrying the filter units, or directly under a manager
 * group when effects are bypassed. Update or FixedUpdate refreshes position, velocity and distance
 * levels. Stop and ChannelEnded take the filter units off and leave the manager's lists once no
 * channel is left.
 */
#include "Runtime/sound/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioFilter.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioLowPassFilter.h"
#include "Runtime/sound/AudioManager.h"

namespace {

constexpr const char* kOnlyCustomFiltersMessage =
    "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).";
constexpr const char* kDisabledSourceMessage = "Can not play a disabled audio source";
constexpr const char* kInfinitePitchMessage = "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!";
constexpr const char* kNaNPitchMessage = "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!";
// Lowest bit of a channel's user data: set for a OneShot pointer, clear for an AudioSource
// pointer. Both types are aligned to more than one byte, so the bit is free to use.
constexpr uintptr_t kOneShotTag = 1;
// The reverb-send room level that sends nothing.
constexpr int32_t kNoReverbRoom = -10000;
// Awake modes whose source takes its current position as the last one.
constexpr int32_t kAwakeModesTakingPosition = 0x1 | 0x4 | 0x8;
constexpr int32_t kDeactivateKeepGroups = 1;

AudioManager* Manager()
{
    return GetAudioManager();
}

// The manager's kit check for a call of this source; goes on either way.
void CheckKit(int32_t result)
{
    if (result == SoundKit::kOk)
        return;
    if (AudioManager* manager = Manager())
        manager->CheckKitResult(result, "");
}

void AddDefaultKeys(AnimationCurve& curve, std::initializer_list<KeyframeTpl<float>> keys)
{
    // Fills an empty curve and holds a lone key's value in 0 to 1, so 2.5 becomes 1; the keys of
    // longer curves are not changed.
    if (curve.GetKeyCount() == 0) {
        for (const KeyframeTpl<float>& key : keys)
            curve.AddKey(key);
    } else if (curve.GetKeyCount() == 1) {
        curve.GetKeys()[0].value = std::clamp(curve.GetKeys()[0].value, 0.0f, 1.0f);
    }
    curve.ResetEvalCaches();
}

void ReplaceBySingleKey(AnimationCurve& curve, float value)
{
    curve.GetKeys().clear();
    curve.AddKey(KeyframeTpl<float>(0.0f, value));
    curve.ResetEvalCaches();
}

// The curve's value when it has one key, else the curve at x within its key range.
float SingleOrClamped(const AnimationCurve& curve, float x)
{
    // The last branch needs the keys in time order. With keys at 0.2 and 0.8, x = 1.5 is sampled
    // at 0.8; an empty curve gives 0 and does not reach GetKey.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    const float first = curve.GetKey(0).time;
    const float last = curve.GetKey(curve.GetKeyCount() - 1).time;
    return curve.SampleWithoutCache(std::clamp(x, first, last));
}

SoundKit::Vector KitVector(const Vector3f& v)
{
    SoundKit::Vector kit;
    kit.x = v.x;
    kit.y = v.y;
    kit.z = v.z;
    return kit;
}

}  // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    AddDefaultKeys(m_RolloffCurve, {KeyframeTpl<float>(0.0f, 1.0f), KeyframeTpl<float>(1.0f, 0.0f)});
    AddDefaultKeys(m_PanLevelCurve, {KeyframeTpl<float>(0.0f, 1.0f)});
    AddDefaultKeys(m_SpreadCurve, {KeyframeTpl<float>(0.0f, 0.0f)});
    // No channel exists yet, so this only makes and routes the two groups; without a kit system
    // that is left to a later awake or play.
    if (Manager() != nullptr && Manager()->GetSystem() != nullptr)
        ApplyAll();
}

AudioSource::~AudioSource()
{
    // Channels stop first: their user data points to this source or to its one-shots, and the
    // groups they play in are released after them.
    m_Channel.Stop();
    for (OneShot* shot : m_OneShots)
        shot->channel.Stop();
    FreeOneShots();
    ReleaseGroups();
    LeaveManager();
}

ClassID AudioSource::GetClassID() const
{
    return ClassIDs::AudioSource;
}

// ---- Serialization ----

template <class TransferT>
void AudioSource::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Clip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    // Padding after a run of flags brings the next field back to a 4-byte boundary; these calls
    // are part of the stored layout.
    transfer.AlignTo4();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.AlignTo4();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.AlignTo4();
    transfer.Transfer(m_RolloffCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCurve, "spreadCustomCurve");
}

void AudioSource::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioBehaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioSource::TransferRead(BinaryReadTransfer& transfer)
{
    AudioBehaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioSource::TransferReferences(ReferenceRemapTransfer& transfer)
{
    AudioBehaviour::TransferReferences(transfer);
    // The clip is the only object reference among the fields above, so nothing else needs
    // remapping here.
    transfer.Transfer(m_Clip, "m_audioClip");
}

void AudioSource::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioBehaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    // NaN from a file fails every comparison: it becomes the range's low end.
    auto clampTo = [](float value, float low, float high) { return value >= low ? std::min(value, high) : low; };
    m_Volume = clampTo(m_Volume, 0.0f, 1.0f);
    m_Pitch = clampTo(m_Pitch, -3.0f, 3.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_DopplerLevel = clampTo(m_DopplerLevel, 0.0f, 5.0f);
    // Written as a negated comparison so that NaN is caught too. The minimum is settled first
    // because the maximum is measured against it: 10 and 5 become 10 and about 10.000001. At a
    // minimum of 100 the tiny step is lost in float rounding, so a smaller maximum ends at 100 as
    // well.
    if (!(m_MinDistance >= 0.0f))
        m_MinDistance = 0.0f;
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    AddDefaultKeys(m_RolloffCurve, {KeyframeTpl<float>(0.0f, 1.0f), KeyframeTpl<float>(1.0f, 0.0f)});
    AddDefaultKeys(m_PanLevelCurve, {KeyframeTpl<float>(0.0f, 1.0f)});
    AddDefaultKeys(m_SpreadCurve, {KeyframeTpl<float>(0.0f, 0.0f)});
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    // The curves are emptied so that CheckConsistency below puts the default keys back in.
    m_RolloffCurve.GetKeys().clear();
    m_PanLevelCurve.GetKeys().clear();
    m_SpreadCurve.GetKeys().clear();
    CheckConsistency();
}

// ---- Life ----

void AudioSource::OnAwake(int32_t mode)
{
    AudioBehaviour::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // Sets the groups up (or finds them kept from before a deactivation).
    ApplyAll();
    // Without this the first velocity would be measured from the place held before the awake, as
    // if the source had crossed the whole distance in one update. Mode 5 shares bits with the mask
    // 13 and takes the position; mode 2 does not.
    if (active && (mode & kAwakeModesTakingPosition) != 0)
        m_LastPosition = WorldPosition();
}

void AudioSource::Deactivate(int32_t mode)
{
    // Mode 1 returns before the base class is told, so groups and channels are left as they are.
    if (mode == kDeactivateKeepGroups)
        return;
    AudioBehaviour::Deactivate(mode);
    // A source switched off keeps its kit groups, routed as they were, for
    // when it wakes again (a pooled object parked and reused makes none);
    // they go with the source, or with the kit on a reload (TearDown).
    if (mode != kNormalDeactivate)
        ReleaseGroups();
}

void AudioSource::AddToManager()
{
    // The IsPlaying test keeps a source that was already started from being started over.
    if (m_PlayOnAwake && !IsPlaying() && IsActiveAndEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Includes the one-shots, so the source also leaves the manager's lists.
    Stop(true);
}

void AudioSource::TearDown()
{
    Stop(true);
    ReleaseGroups();
}

bool AudioSource::IsActiveAndEnabled()
{
    GameObject* gameObject = GetGameObjectPtr();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void AudioSource::ReleaseGroups()
{
    for (SoundKit::ChannelGroup** group : {&m_DryGroup, &m_WetGroup}) {
        if (*group != nullptr)
            CheckKit((*group)->Release());
        *group = nullptr;
    }
    // The routing is forgotten with the groups, so that RouteGroups wires new ones instead of
    // taking them for routed.
    m_RoutedTarget = nullptr;
}

void AudioSource::FreeOneShots()
{
    // Frees the records without stopping their channels. Callers stop them first, since a running
    // channel still holds the record's address as user data.
    for (OneShot* shot : m_OneShots)
        delete shot;
    m_OneShots.clear();
}

void AudioSource::LeaveManager()
{
    m_PendingNode.Unlink();
    m_ListNode.Unlink();
}

Vector3f AudioSource::WorldPosition()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Playback ----

bool AudioSource::ShouldPauseChannel() const
{
    AudioManager* manager = Manager();
    // Only the manager's pause counts here, not the source's own Pause; without a manager nothing
    // is held back.
    return manager != nullptr && manager->IsPaused() && !m_IgnoreListenerPause;
}

void AudioSource::LinkPlaying(bool paused)
{
    if (AudioManager* manager = Manager())
        manager->MoveSourceToList(m_ListNode, paused);
}

bool AudioSource::MayPlay(AudioManager* manager)
{
    // A missing manager, a missing kit system and switched-off audio are refused silently; only a
    // disabled or inactive source gets the warning.
    if (manager == nullptr || manager->GetSettings().disableAudio || manager->GetSystem() == nullptr)
        return false;
    if (IsActiveAndEnabled())
        return true;
    WarningString(kDisabledSourceMessage, GetInstanceID());
    return false;
}

void AudioSource::Play(double scheduleValue)
{
    AudioManager* manager = Manager();
    if (!MayPlay(manager))
        return;
    SetupGroups();
    AudioClip* clip = GetClip();
    // A clip that is not ready ends the call here, before the current channel is stopped, so what
    // plays now goes on.
    if (clip != nullptr && !clip->EnsureReady())
        return;
    if (!m_Channel.IsNull()) {
        m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        // A paused channel is resumed where it stands: the schedule value and the start position
        // are not used. It is still held while the manager is paused, unless the source ignores
        // that.
        if (m_Channel.GetPaused(&paused) == SoundKit::kOk && paused) {
            ApplyAll();
            const bool pause = ShouldPauseChannel();
            m_Channel.SetPaused(pause);
            LinkPlaying(pause);
            return;
        }
        // One-shots go on; only the old main channel gives way to the new one.
        Stop(false);
    }
    if (clip == nullptr) {
        if (PlayScriptFilterUnit(*manager))
            StartMainChannel(m_Channel, scheduleValue, *manager);
        return;
    }
    SoundKit::Channel channel = clip->CreateChannel();
    if (channel.IsNull())
        return;
    // Must be cleared before StartMainChannel attaches the filters, or a unit played earlier would
    // be passed over and stay out of the wet group.
    m_PlayedUnit = nullptr;
    StartMainChannel(channel, scheduleValue, *manager);
}

bool AudioSource::PlayScriptFilterUnit(AudioManager& manager)
{
    // Only a script filter can be played as the source's own sound; the
    // built-in ones process a sound but make none.
    Component* first = FirstFilterComponent(GetGameObject());
    if (first == nullptr)
        return false;
    if (dynamic_cast<AudioFilter*>(first) != nullptr) {
        WarningString(PrintfToString(kOnlyCustomFiltersMessage, GetGameObject().GetName()).c_str(), GetInstanceID());
        return false;
    }
    SoundKit::DSP* unit = FilterUnitOf(*first, true);
    SoundKit::Channel channel;
    if (unit == nullptr || !manager.CheckKitResult(manager.GetSystem()->PlayDSP(unit, true, &channel), ""))
        return false;
    // Recorded before StartMainChannel attaches the filters, so that the unit which is the sound
    // itself is not also hung on the wet group.
    m_PlayedUnit = unit;
    m_Channel = channel;
    return true;
}

void AudioSource::StartMainChannel(SoundKit::Channel channel, double scheduleValue, AudioManager& manager)
{
    m_Channel = channel;
    // Must come before Update3D: otherwise values equal to those of the last channel would count
    // as already sent, and the new channel would miss them.
    ForgetMainChannelState();
    m_Channel.SetChannelGroup(m_DryGroup);
    AttachFilters();
    m_Channel.SetUserData(this);
    ApplyAll();
    Update3D(m_Channel);
    // Starts at the sample that SetTime stored, so a position chosen while stopped takes effect
    // here.
    m_Channel.SetPosition(m_StartPosition, SoundKit::kTimeUnitPCM);
    m_ScheduleValue = scheduleValue;
    manager.AddPendingSource(m_PendingNode);
    m_Paused = false;
    // Decided last, once group, filters, volume and position are set, so the channel is let run
    // only with its settings in place.
    const bool pause = ShouldPauseChannel();
    m_Channel.SetPaused(pause);
    LinkPlaying(pause);
}

// Plays a clip beside the main channel. Each shot has its own record and volume scale but shares
// the source's groups, filters and settings; looping does not apply to it. A disabled source warns
// even with a null clip, as MayPlay is asked first.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (!MayPlay(Manager()))
        return;
    if (clip == nullptr)
        return;
    SetupGroups();
    auto* shot = new OneShot{SoundKit::Channel(), clip, volumeScale, this};
    shot->channel = clip->CreateChannel();
    AttachFilters();
    if (shot->channel.IsNull()) {
        delete shot;
        return;
    }
    // The tag lets FromChannel tell this record from the plain source pointer of the main channel.
    // The record must keep its address while the channel lives; m_OneShots holds pointers, so
    // growing the list does not move it.
    shot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(shot) | kOneShotTag));
    if (m_DryGroup != nullptr)
        shot->channel.SetChannelGroup(m_DryGroup);
    const SoundKit::Vector position = KitVector(WorldPosition());
    const SoundKit::Vector still;
    shot->channel.Set3DAttributes(&position, &still);
    m_OneShots.push_back(shot);
    // The shot must be in the list by now, as ApplyAll reaches the shots only through m_OneShots.
    ApplyAll();
    const bool pause = ShouldPauseChannel();
    shot->channel.SetPaused(pause);
    LinkPlaying(pause);
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    m_Channel.Stop();
    m_Channel = SoundKit::Channel();
    if (stopOneShots) {
        for (OneShot* shot : m_OneShots)
            shot->channel.Stop();
        FreeOneShots();
    }
    // Shots left playing still sound through the same groups, so the filter units and list links
    // stay until they are done too.
    if (m_OneShots.empty()) {
        RemoveFilterUnits();
        LeaveManager();
    }
}

void AudioSource::Pause()
{
    // Remembered apart from the kit's own flag, so that ApplyPendingPause does not set the channel
    // running again. One-shots are not paused here.
    m_Paused = true;
    m_Channel.SetPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel.IsNull())
        return false;
    bool paused = false;
    if (m_Channel.GetPaused(&paused) != SoundKit::kOk)
        return false;
    // Without a Pause call a live channel counts as playing even while the kit holds it, such as
    // one started during the manager's pause. After a Pause call the kit decides, since Play may
    // have set the channel running again.
    if (!m_Paused)
        return true;
    bool playing = false;
    return m_Channel.IsPlaying(&playing) == SoundKit::kOk && playing && !paused;
}

void AudioSource::SetScheduledStartTime(double time)
{
    AudioManager* manager = Manager();
    if (m_Channel.IsNull() || manager == nullptr)
        return;
    m_HasScheduledStart = true;
    // Turns seconds into output samples and adds the ticks spent paused: 2.0 s at 48000 Hz with
    // 4800 paused ticks gives 96000 + 4800 = 100800.
    const uint64_t tick = static_cast<uint64_t>(time * manager->GetOutputSampleRate());
    m_Channel.SetStartDelay(tick + manager->GetTotalPausedTicks());
}

void AudioSource::ApplyScheduledStart(uint64_t startTick)
{
    // The tick is taken as given; unlike in SetScheduledStartTime, nothing is added for pauses.
    m_Channel.SetStartDelay(startTick);
    m_HasScheduledStart = true;
}

bool AudioSource::ApplyPendingPause()
{
    // Either reason is enough to hold the channel, and the return value tells the caller which
    // state was set.
    const bool pause = m_Paused || ShouldPauseChannel();
    m_Channel.SetPaused(pause);
    return pause;
}

bool AudioSource::PauseForAudioPause()
{
    // Asked before pausing, as Pause changes the answer; the result tells the caller whether the
    // main channel was running. The one-shots are paused in either case.
    const bool playing = IsPlaying();
    if (playing)
        Pause();
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(true);
    return playing;
}

void AudioSource::DelayScheduledStart(uint64_t pauseTicks)
{
    // Only a channel with a scheduled start is moved: a start at 96000 with 4800 pause ticks
    // becomes 100800.
    if (!m_HasScheduledStart)
        return;
    uint64_t start = 0;
    if (m_Channel.GetStartDelay(&start) == SoundKit::kOk)
        m_Channel.SetStartDelay(start + pauseTicks);
}

void AudioSource::UpdateOneShotPause()
{
    const bool pause = ShouldPauseChannel();
    for (OneShot* shot : m_OneShots)
        shot->channel.SetPaused(pause);
}

void AudioSource::ChannelEnded(const SoundKit::Channel& channel)
{
    if (channel == m_Channel) {
        m_Channel.Stop();
        m_Channel = SoundKit::Channel();
        m_HasScheduledStart = false;
    } else {
        auto found = std::find_if(m_OneShots.begin(), m_OneShots.end(),
                                  [&](const OneShot* shot) { return shot->channel == channel; });
        // A channel that is neither the main one nor a listed shot changes nothing.
        if (found == m_OneShots.end())
            return;
        (*found)->channel.Stop();
        delete *found;
        m_OneShots.erase(found);
    }
    if (m_Channel.IsNull() && m_OneShots.empty()) {
        RemoveFilterUnits();
        LeaveManager();
    }
}

AudioSource* AudioSource::FromChannel(const SoundKit::Channel& channel)
{
    void* userData = nullptr;
    if (channel.GetUserData(&userData) != SoundKit::kOk || userData == nullptr)
        return nullptr;
    // The lowest bit chooses the reading. Set, the remaining bits are the address of a OneShot,
    // whose source is returned; clear, the value is the source itself.
    const auto bits = reinterpret_cast<uintptr_t>(userData);
    if ((bits & kOneShotTag) != 0)
        return reinterpret_cast<OneShot*>(bits & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(userData);
}

// ---- Settings ----

AudioClip* AudioSource::GetClip() const
{
    return m_Clip.Resolve();
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Compared by instance ID, with 0 for null, so setting the same clip again does not interrupt
    // playback. A real change stops the one-shots as well.
    if (m_Clip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_Clip = PPtr<AudioClip>(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_Channel.SetVolume(m_Volume);
    // Each shot keeps its own scale: volume 0.5 with a scale of 0.5 gives 0.25.
    for (OneShot* shot : m_OneShots)
        shot->channel.SetVolume(m_Volume * shot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    // Infinity and NaN are refused before m_Pitch is written, so the old pitch stays in force.
    if (std::isinf(pitch)) {
        ErrorString(kInfinitePitchMessage, GetInstanceID());
        return;
    }
    if (std::isnan(pitch)) {
        ErrorString(kNaNPitchMessage, GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    auto applyPitch = [this](const SoundKit::Channel& channel) {
        SoundKit::Sound* sound = nullptr;
        if (channel.GetCurrentSound(&sound) != SoundKit::kOk || sound == nullptr)
            return;
        float frequency = 0.0f;
        // Multiplies the sound's default frequency, not the channel's present one, so repeated
        // calls do not add up: pitch 1.5 on 44100 Hz gives 66150.
        if (sound->GetDefaults(&frequency, nullptr, nullptr, nullptr) == SoundKit::kOk)
            channel.SetFrequency(m_Pitch * frequency);
    };
    if (GetClip() != nullptr)
        applyPitch(m_Channel);
    for (OneShot* shot : m_OneShots)
        applyPitch(shot->channel);
}

float AudioSource::GetTime() const
{
    // With a channel the kit's position counts, 1500 ms giving 1.5. Without one the answer is the
    // stored start: 22050 samples of a 44100 Hz clip give 0.5.
    if (!m_Channel.IsNull()) {
        uint32_t milliseconds = 0;
        m_Channel.GetPosition(&milliseconds, SoundKit::kTimeUnitMs);
        return static_cast<float>(milliseconds) / 1000.0f;
    }
    AudioClip* clip = GetClip();
    if (clip != nullptr && clip->GetFrequency() > 0)
        return static_cast<float>(m_StartPosition) / static_cast<float>(clip->GetFrequency());
    return 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    // Negative, infinite and NaN times become 0. A time of 2.5 moves a live channel to 2500 ms
    // and, for a 44100 Hz clip, stores 110250 samples as the start of the next Play; without a
    // clip that start is 0.
    const float time = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(static_cast<uint32_t>(time * 1000.0f), SoundKit::kTimeUnitMs);
    AudioClip* clip = GetClip();
    m_StartPosition = clip != nullptr ? static_cast<uint32_t>(time * static_cast<float>(clip->GetFrequency())) : 0;
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // Only the main channel is told, since one-shots are not looped.
    m_Channel.SetMode(loop ? SoundKit::kModeLoopNormal : SoundKit::kModeLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyAll();
}

void AudioSource::SetPriority(int32_t priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ApplyAll();
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ApplyAll();
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyAll();
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyAll();
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    ApplyAll();
}

float AudioSource::GetPanLevel() const
{
    return m_PanLevelCurve.GetKeyCount() > 0 ? m_PanLevelCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetPanLevel(float level)
{
    // A single key makes the level the same at every distance and drops a curve set before. The
    // channel gets it at the next Update3D that finds a listener.
    ReplaceBySingleKey(m_PanLevelCurve, std::clamp(level, 0.0f, 1.0f));
}

float AudioSource::GetSpread() const
{
    return m_SpreadCurve.GetKeyCount() > 0 ? 360.0f * m_SpreadCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetSpread(float degrees)
{
    // Stored as a share of the full circle: 90 degrees become 0.25, and GetSpread gives 90 back.
    ReplaceBySingleKey(m_SpreadCurve, std::clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // The wanted routing now differs from the recorded one, so the groups are wired again, whether
    // or not anything plays.
    SetupGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    SetupGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    SetupGroups();
}

// ---- Kit state ----

void AudioSource::ApplyChannel(const SoundKit::Channel& channel, float volumeScale, bool isMain)
{
    channel.Set3DConeSettings(360.0f, 360.0f, 1.0f);
    channel.Set3DDopplerLevel(m_DopplerLevel);
    SoundKit::Sound* sound = nullptr;
    float frequency = 0.0f;
    // The frequency is left alone when the kit gives no sound or no default for it, so pitch then
    // has no effect.
    if (channel.GetCurrentSound(&sound) == SoundKit::kOk && sound != nullptr &&
        sound->GetDefaults(&frequency, nullptr, nullptr, nullptr) == SoundKit::kOk)
        channel.SetFrequency(m_Pitch * frequency);
    channel.SetPriority(m_Priority);
    channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    channel.SetPan(m_Pan);
    channel.SetVolume(m_Volume * volumeScale);
    channel.SetMode(isMain && m_Loop ? SoundKit::kModeLoopNormal : SoundKit::kModeLoopOff);
    channel.SetMute(m_Mute);
}

void AudioSource::ApplyAll()
{
    // Nothing playing, there is no channel to tell: the filter units and
    // reverb sends wait for the next play, which sets them up whole.
    if (m_Channel.IsNull() && m_OneShots.empty()) {
        RouteGroups();
        return;
    }
    SetupGroups();
    ApplyChannel(m_Channel, 1.0f, true);
    for (OneShot* shot : m_OneShots)
        ApplyChannel(shot->channel, shot->volumeScale, false);
    AudioClip* clip = GetClip();
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Is3D() ? SoundKit::kMode3D : SoundKit::kMode2D);
}

void AudioSource::SetupGroups()
{
    // False means there is no manager or kit system, so there is nothing to set up below.
    if (!RouteGroups())
        return;
    for (SoundKit::DSP* unit : CollectFilterUnits())
        CheckKit(unit->SetActive(!m_BypassEffects));
    SoundKit::ReverbChannelProperties send;
    send.direct = 0;
    send.room = m_BypassReverbZones ? kNoReverbRoom : 0;
    m_Channel.SetReverbProperties(&send);
    for (OneShot* shot : m_OneShots)
        shot->channel.SetReverbProperties(&send);
}

bool AudioSource::RouteGroups()
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return false;
    SoundKit::System* system = manager->GetSystem();
    // A group made below has no parent yet, so the recorded routing must not count as done.
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        m_RoutedTarget = nullptr;
    if (m_DryGroup == nullptr)
        CheckKit(system->CreateChannelGroup("Dry Group", &m_DryGroup));
    if (m_WetGroup == nullptr)
        CheckKit(system->CreateChannelGroup("Wet Group", &m_WetGroup));
    SoundKit::ChannelGroup* target = nullptr;
    if (m_BypassListenerEffects)
        target = m_IgnoreListenerVolume ? manager->GetChannelGroupNoFXIgnoreVolume()
                                        : manager->GetChannelGroupNoFXUseVolume();
    else
        target = m_IgnoreListenerVolume ? manager->GetChannelGroupFXIgnoreVolume()
                                        : manager->GetChannelGroupFXUseVolume();
    // Wiring is redone only when the target or the bypass has changed, as ApplyAll comes through
    // here on many setting changes.
    const bool routed = target == m_RoutedTarget && m_BypassEffects == m_RoutedBypassingEffects;
    if (target != nullptr && m_DryGroup != nullptr && m_WetGroup != nullptr && !routed) {
        m_RoutedTarget = target;
        m_RoutedBypassingEffects = m_BypassEffects;
        // Bypassed, the dry group goes straight under the target, past the wet group and its
        // filter units. Otherwise sound runs from dry to wet to target.
        if (m_BypassEffects) {
            CheckKit(target->AddGroup(m_DryGroup));
        } else {
            CheckKit(m_WetGroup->AddGroup(m_DryGroup));
            CheckKit(target->AddGroup(m_WetGroup));
        }
    }
    return true;
}

std::vector<SoundKit::DSP*> AudioSource::CollectFilterUnits()
{
    std::vector<SoundKit::DSP*> units;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return units;
    // Component order becomes the order in which AttachFilters adds the units.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (SoundKit::DSP* unit = FilterUnitOf(*gameObject->GetComponentAtIndex(i), true))
            units.push_back(unit);
    return units;
}

void AudioSource::AttachFilters()
{
    if (m_WetGroup == nullptr)
        return;
    for (SoundKit::DSP* unit : CollectFilterUnits()) {
        m_FilterUnitsAttached = true;
        // This unit is the main channel's own sound, so it is not moved to the wet group. The
        // channel test matters because Stop leaves m_PlayedUnit set: with no main channel the unit
        // is treated like the others.
        if (unit == m_PlayedUnit && !m_Channel.IsNull())
            continue;
        // Taken off first, so that attaching again on the next play or after a new component moves
        // the unit instead of adding it twice.
        CheckKit(unit->Remove());
        CheckKit(m_WetGroup->AddDSP(unit));
    }
}

void AudioSource::RemoveFilterUnits()
{
    GameObject* gameObject = GetGameObjectPtr();
    // The flag spares a walk through the components when nothing was attached.
    if (gameObject == nullptr || !m_FilterUnitsAttached)
        return;
    m_FilterUnitsAttached = false;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (SoundKit::DSP* unit = FilterUnitOf(*gameObject->GetComponentAtIndex(i), false))
            CheckKit(unit->Remove());
}

void AudioSource::ApplyDistanceLowPass(float x)
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* lowPass = gameObject != nullptr
                        ? static_cast<AudioLowPassFilter*>(gameObject->QueryComponentExact(ClassIDs::AudioLowPassFilter))
                        : nullptr;
    // With no key or a single one, the cutoff set on the filter itself stays.
    if (lowPass == nullptr || lowPass->GetCustomLowpassLevelCurve().GetKeyCount() <= 1)
        return;
    // A curve value of 0 gives 22000, 0.5 gives 11005 and 1 gives 10, so a higher level muffles
    // more.
    lowPass->SetCutoffFrequency(22000.0f - 21990.0f * SingleOrClamped(lowPass->GetCustomLowpassLevelCurve(), x));
    lowPass->ApplyParameters();
}

// ---- Per-update work ----

bool AudioSource::Update3D(const SoundKit::Channel& channel, bool known)
{
    if (channel.IsNull())
        return false;
    bool paused = false;
    // Callers that have just asked the kit about the channel pass known and spare this call.
    // Errors other than an invalid handle do not stop the update.
    if (!known && channel.GetPaused(&paused) == SoundKit::kErrInvalidHandle)
        return false;
    const Vector3f position = WorldPosition();
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    GameObject* gameObject = GetGameObjectPtr();
    auto* body = gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->QueryComponentExact(ClassIDs::Rigidbody))
                                       : nullptr;
    if (body != nullptr && PhysicsInterface() != nullptr) {
        velocity = PhysicsInterface()->GetRigidbodyVelocity(*body);
    } else {
        // Without a rigid body the velocity comes from movement: 0.5 units since the last position
        // with an inverse delta of 50 gives 25 per second.
        velocity = (position - m_LastPosition) * AudioManager::InverseDeltaTime();
    }
    ApplyAttributes(channel, position, velocity);

    AudioManager* manager = Manager();
    auto* listener = manager != nullptr ? static_cast<AudioListener*>(manager->GetActiveListener()) : nullptr;
    if (listener != nullptr) {
        const Vector3f offset = position - listener->GetLastPosition();
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        // Distance as a share of the maximum: 125 of 500 is 0.25. Values past a curve's last key
        // are held to that key by SingleOrClamped.
        const float x = m_MaxDistance > 0.0f ? distance / m_MaxDistance : 0.0f;
        // A clip reference is enough here: a destroyed clip's channel has gone.
        const float spread = m_Clip.GetInstanceID() != 0 ? 360.0f * SingleOrClamped(m_SpreadCurve, x) : NAN;
        // A NaN spread tells ApplyDistanceLevels to leave the channel's spread as it is.
        ApplyDistanceLevels(channel, SingleOrClamped(m_PanLevelCurve, x), spread);
        ApplyDistanceLowPass(x);
    }
    m_LastPosition = position;
    return true;
}

void AudioSource::ForgetMainChannelState()
{
    // NaN equals nothing, not even itself, so the next comparison fails and the values are sent.
    m_MainPosition = Vector3f(NAN, NAN, NAN);
    m_MainVelocity = Vector3f(NAN, NAN, NAN);
    m_MainPanLevel = NAN;
    m_MainSpread = NAN;
}

void AudioSource::ApplyAttributes(const SoundKit::Channel& channel, const Vector3f& position,
                                  const Vector3f& velocity)
{
    const bool isMain = channel == m_Channel;
    // Only the main channel has remembered values: one-shots are sent theirs at each update, while
    // an unmoved main channel costs no kit call.
    if (isMain && position == m_MainPosition && velocity == m_MainVelocity)
        return;
    const SoundKit::Vector kitPosition = KitVector(position);
    const SoundKit::Vector kitVelocity = KitVector(velocity);
    channel.Set3DAttributes(&kitPosition, &kitVelocity);
    if (isMain) {
        m_MainPosition = position;
        m_MainVelocity = velocity;
    }
}

void AudioSource::ApplyDistanceLevels(const SoundKit::Channel& channel, float panLevel, float spread)
{
    const bool isMain = channel == m_Channel;
    if (!isMain || panLevel != m_MainPanLevel)
        channel.Set3DPanLevel(panLevel);
    if (!std::isnan(spread) && (!isMain || spread != m_MainSpread))
        channel.Set3DSpread(spread);
    if (isMain) {
        m_MainPanLevel = panLevel;
        // May store NaN, which makes the next real spread differ and be sent.
        m_MainSpread = spread;
    }
}

void AudioSource::ResolveVelocityMode()
{
    // Auto is settled on the first update that finds a game object, and the result is kept in the
    // member for later updates.
    if (m_VelocityUpdateMode == kVelocityAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(*GetGameObjectPtr());
}

void AudioSource::Update()
{
    ResolveVelocityMode();
    // Update and FixedUpdate test for different modes, so at most one of them moves the channels
    // of a given source.
    if (m_VelocityUpdateMode == kVelocityDynamic)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    ResolveVelocityMode();
    if (m_VelocityUpdateMode == kVelocityFixed)
        UpdateChannels();
}

void AudioSource::UpdateChannels()
{
    if (!IsActiveAndEnabled())
        return;
    for (size_t i = 0; i < m_OneShots.size();) {
        OneShot* shot = m_OneShots[i];
        bool playing = false;
        if (shot->channel.IsPlaying(&playing) == SoundKit::kOk && playing && Update3D(shot->channel, true)) {
            ++i;
            continue;
        }
        shot->channel.Stop();
        delete shot;
        // The index is not advanced, because erase moves the next shot into this place.
        m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    bool paused = false;
    // An invalid handle means the kit has given the channel up, so it is forgotten here. A paused
    // channel is kept but not moved.
    if (m_Channel.GetPaused(&paused) == SoundKit::kErrInvalidHandle) {
        m_HasScheduledStart = false;
        m_Channel = SoundKit::Channel();
    } else if (!paused) {
        Update3D(m_Channel, true);
    }
}

// ---- Rolloff ----

float AudioSource::Rolloff(float distance, float rolloffScale) const
{
    const float m = m_MinDistance;
    const float M = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode) {
    case kRolloffLogarithmic:
        // The scale stretches only the part beyond the minimum: minimum 1, distance 4 and scale 2
        // give 1 + 2 * 3 = 7, so the gain is 1/7 instead of 1/4.
        if (distance > m && rolloffScale != 1.0f)
            distance = m + rolloffScale * (distance - m);
        // The lower bound avoids a division by zero at distance 0; gains above 1, found inside the
        // minimum, are cut by the clamp at the end.
        gain = m / std::max(distance, 0.000001f);
        break;
    case kRolloffLinear:
        // Minimum 10, maximum 50 and distance 20 give 30 / 40 = 0.75. SetMaxDistance allows equal
        // radii, and such an empty range gives full gain instead of a division by zero.
        gain = M - m <= 0.0f ? 1.0f : (M - distance) / (M - m);
        break;
    case kRolloffCustom:
        gain = M <= 0.0f ? 1.0f : SingleOrClamped(m_RolloffCurve, distance / M);
        break;
    // CheckConsistency does not limit the mode, so an unknown value ends here with full gain.
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// Finds the source through the channel's user data, so it serves the main channel and one-shots
// alike. A channel without a source gets gain 0; without a manager the rolloff scale is 1.
float AudioSourceRolloff(SoundKit::Channel channel, float distance)
{
    const AudioSource* source = AudioSource::FromChannel(channel);
    if (source == nullptr)
        return 0.0f;
    AudioManager* manager = GetAudioManager();
    const float scale = manager != nullptr ? manager->GetSettings().rolloffScale : 1.0f;
    return source->Rolloff(distance, scale);
}

// ---- Registration ----

namespace {

void HandleSourceDidAddComponent(Object* receiver, int32_t, MessagePayload&)
{
    // A filter added to the game object is hung on the wet group at once instead of waiting for
    // the next play; before that group is made, AttachFilters does nothing.
    if (auto* source = dynamic_cast<AudioSource*>(receiver))
        source->AttachFilters();
}

}  // namespace

void DeclareAudioSourceClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioBehaviour);
    Object::AddClassRecord(ClassIDs::AudioSource, ClassIDs::AudioBehaviour, "AudioSource", sizeof(AudioSource),
                           &ProduceObject<AudioSource>, false, ComponentCallbackTraitsOf<AudioSource>());
}

void InitializeAudioSourceClass()
{
    RegisterMessageHandler(ClassIDs::AudioSource, kOnDidAddComponent, &HandleSourceDidAddComponent, 0);
}
