/*
 * Implements the channel handle as thin calls into the mixer: each one checks its arguments, then
 * runs a short body on the slot that m_Id names, inside MixerCore::WithChannel. The handle holds
 * no playback state itself, so copies of it read and change the same slot. Simple fields are
 * written straight into the slot, while stopping, mode, position and group changes go through the
 * mixer core.
 */
#include "Platform/SoundKit/Channel.h"

#include <cmath>

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

namespace {

// Turns away NaN and both infinities, which would otherwise be stored in the slot and reach later
// arithmetic.
bool Finite(float value) { return std::isfinite(value); }

}  // namespace

// Every call reaches the channel's slot through the mixer's lock; an ended
// or default-made handle answers 36.
#define ORVANE_CHANNEL_CALL(body)                                                  \
    if (m_Core == nullptr)                                                         \
        return kErrInvalidHandle;                                                  \
    return m_Core->WithChannel(m_Id, [&](ChannelSlot & slot) -> int32_t { body; })

// The null check comes before the handle check, so a null pointer on an ended channel answers
// kErrInvalidParam, not 36. The value is evaluated inside the locked body, which is why callers
// can write slot in it. A comma outside parentheses would split a macro argument, so bodies must
// avoid one.
#define ORVANE_CHANNEL_GET(out, value)                                             \
    if (out == nullptr)                                                            \
        return kErrInvalidParam;                                                   \
    ORVANE_CHANNEL_CALL(*out = (value); return kOk)

int32_t Channel::Stop() const { ORVANE_CHANNEL_CALL(m_Core->StopSlot(slot); return kOk); }

int32_t Channel::SetPaused(bool paused) const { ORVANE_CHANNEL_CALL(slot.paused = paused; return kOk); }
int32_t Channel::GetPaused(bool* paused) const { ORVANE_CHANNEL_GET(paused, slot.paused); }
// An ended playback answers 36 and not a false flag, so callers must look at the return code
// before the result.
int32_t Channel::IsPlaying(bool* playing) const { ORVANE_CHANNEL_GET(playing, slot.active); }

// Only non-finite values are refused: negative volumes and volumes above 1 are stored unchanged.
// The check runs before the handle is looked up, so NaN on an ended channel answers
// kErrInvalidParam.
int32_t Channel::SetVolume(float volume) const {
    if (!Finite(volume))
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.volume = volume; return kOk);
}
int32_t Channel::GetVolume(float* volume) const { ORVANE_CHANNEL_GET(volume, slot.volume); }

// No range check, because the sign carries the direction of play and 0 is a valid way to hold the
// channel.
int32_t Channel::SetFrequency(float frequency) const {
    if (!Finite(frequency))
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.frequency = frequency; return kOk);
}
int32_t Channel::GetFrequency(float* frequency) const { ORVANE_CHANNEL_GET(frequency, slot.frequency); }

// Out-of-range pans are clamped, not refused as in Set3DPanLevel: 1.5 is stored as 1. The Finite
// check must come first, since fmin and fmax skip a NaN argument and would turn it into 1, full
// right.
int32_t Channel::SetPan(float pan) const {
    if (!Finite(pan))
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.pan = std::fmax(-1.0f, std::fmin(1.0f, pan)); return kOk);
}
int32_t Channel::GetPan(float* pan) const { ORVANE_CHANNEL_GET(pan, slot.pan); }

int32_t Channel::SetMute(bool mute) const { ORVANE_CHANNEL_CALL(slot.mute = mute; return kOk); }
int32_t Channel::GetMute(bool* mute) const { ORVANE_CHANNEL_GET(mute, slot.mute); }

// Both ends are allowed, so 257 different values pass; -1 and 257 are refused and leave the slot
// as it was.
int32_t Channel::SetPriority(int priority) const {
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.priority = priority; return kOk);
}
int32_t Channel::GetPriority(int* priority) const { ORVANE_CHANNEL_GET(priority, slot.priority); }

int32_t Channel::SetMode(uint32_t mode) const { ORVANE_CHANNEL_CALL(m_Core->SetSlotMode(slot, mode); return kOk); }
int32_t Channel::GetMode(uint32_t* mode) const { ORVANE_CHANNEL_GET(mode, slot.mode); }

// The core's own result is passed back here, so this can fail on a live channel, unlike the
// setters that end in kOk.
int32_t Channel::SetPosition(uint32_t position, uint32_t timeUnit) const {
    ORVANE_CHANNEL_CALL(return m_Core->SetSlotPosition(slot, position, timeUnit));
}
int32_t Channel::GetPosition(uint32_t* position, uint32_t timeUnit) const {
    ORVANE_CHANNEL_CALL(return m_Core->GetSlotPosition(slot, position, timeUnit));
}

// Takes a point on the DSP clock, not a length of time: to wait, read the clock and add the delay
// to it.
int32_t Channel::SetStartDelay(uint64_t dspClockStart) const {
    ORVANE_CHANNEL_CALL(slot.startDelay = dspClockStart; return kOk);
}
int32_t Channel::GetStartDelay(uint64_t* dspClockStart) const { ORVANE_CHANNEL_GET(dspClockStart, slot.startDelay); }

// A null pointer leaves that half unchanged, so position can be moved without touching velocity.
// Both null is accepted and changes nothing. When both are given they are stored within one
// WithChannel call.
int32_t Channel::Set3DAttributes(const Vector* position, const Vector* velocity) const {
    ORVANE_CHANNEL_CALL(if (position != nullptr) slot.placement.position = *position;
                        if (velocity != nullptr) slot.placement.velocity = *velocity; return kOk);
}
int32_t Channel::Get3DAttributes(Vector* position, Vector* velocity) const {
    ORVANE_CHANNEL_CALL(if (position != nullptr) *position = slot.placement.position;
                        if (velocity != nullptr) *velocity = slot.placement.velocity; return kOk);
}

// The Finite test is not redundant: NaN compares false with both bounds and would slip through the
// range check alone.
int32_t Channel::Set3DPanLevel(float level) const {
    if (!Finite(level) || level < 0.0f || level > 1.0f)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.placement.panLevel = level; return kOk);
}
int32_t Channel::Get3DPanLevel(float* level) const { ORVANE_CHANNEL_GET(level, slot.placement.panLevel); }

int32_t Channel::Set3DSpread(float degrees) const {
    if (!Finite(degrees) || degrees < 0.0f || degrees > 360.0f)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.placement.spread = degrees; return kOk);
}
int32_t Channel::Get3DSpread(float* degrees) const { ORVANE_CHANNEL_GET(degrees, slot.placement.spread); }

int32_t Channel::Set3DDopplerLevel(float level) const {
    if (!Finite(level) || level < 0.0f || level > 5.0f)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.placement.dopplerLevel = level; return kOk);
}
int32_t Channel::Get3DDopplerLevel(float* level) const { ORVANE_CHANNEL_GET(level, slot.placement.dopplerLevel); }

// The two distances are checked and stored as a pair, so the slot never takes a maximum below its
// minimum from here. Equal values pass: 5 and 5 is accepted, 10 and 5 is refused.
int32_t Channel::Set3DMinMaxDistance(float minDistance, float maxDistance) const {
    if (!Finite(minDistance) || !Finite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.placement.minDistance = minDistance; slot.placement.maxDistance = maxDistance;
                        return kOk);
}
// Either pointer may be null to skip that value, unlike the single-value getters, which refuse
// null.
int32_t Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const {
    ORVANE_CHANNEL_CALL(if (minDistance != nullptr) *minDistance = slot.placement.minDistance;
                        if (maxDistance != nullptr) *maxDistance = slot.placement.maxDistance; return kOk);
}

int32_t Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) const {
    ORVANE_CHANNEL_CALL(slot.coneInside = insideAngle; slot.coneOutside = outsideAngle;
                        slot.coneOutsideVolume = outsideVolume; return kOk);
}
int32_t Channel::Get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const {
    ORVANE_CHANNEL_CALL(if (insideAngle != nullptr) *insideAngle = slot.coneInside;
                        if (outsideAngle != nullptr) *outsideAngle = slot.coneOutside;
                        if (outsideVolume != nullptr) *outsideVolume = slot.coneOutsideVolume; return kOk);
}

// The pointer is only stored and handed back; nothing here reads or frees what it points to, so
// its lifetime stays with the caller.
int32_t Channel::SetUserData(void* userData) const { ORVANE_CHANNEL_CALL(slot.userData = userData; return kOk); }
int32_t Channel::GetUserData(void** userData) const { ORVANE_CHANNEL_GET(userData, slot.userData); }

// A group of another mixer is refused before the slot changes. Null skips that check and goes to
// SetSlotGroup as it is. The return in the body leaves the lambda, and its value becomes the
// result of the call.
int32_t Channel::SetChannelGroup(ChannelGroup* group) const {
    ORVANE_CHANNEL_CALL(if (group != nullptr && !m_Core->OwnsGroup(group)) return kErrInvalidParam;
                        m_Core->SetSlotGroup(slot, group); return kOk);
}
// A slot with a null group belongs to the master group, so the core is asked for that one instead
// of handing the null to the caller.
int32_t Channel::GetChannelGroup(ChannelGroup** group) const {
    if (group == nullptr)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(if (slot.group != nullptr) *group = slot.group;
                        else return m_Core->GetMasterChannelGroup(group); return kOk);
}
int32_t Channel::GetCurrentSound(Sound** sound) const { ORVANE_CHANNEL_GET(sound, slot.sound); }

// The owner does not depend on the slot, but going through WithChannel makes an ended handle
// answer 36 like the other calls. The cast keeps the unused parameter from raising a warning.
int32_t Channel::GetSystemObject(System** system) const {
    if (system == nullptr)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL((void)slot; *system = m_Core->Owner(); return kOk);
}

// The null test must stay first, as the range tests read through the pointer. Both ends are
// allowed: -10000 and 0 pass, -10001 and 1 do not. The whole struct is copied, so to change one
// field, get the current properties first.
int32_t Channel::SetReverbProperties(const ReverbChannelProperties* properties) const {
    if (properties == nullptr || properties->direct < -10000 || properties->direct > 0 || properties->room < -10000 ||
        properties->room > 0)
        return kErrInvalidParam;
    ORVANE_CHANNEL_CALL(slot.reverb = *properties; return kOk);
}
int32_t Channel::GetReverbProperties(ReverbChannelProperties* properties) const {
    ORVANE_CHANNEL_GET(properties, slot.reverb);
}

#undef ORVANE_CHANNEL_GET
#undef ORVANE_CHANNEL_CALL

}  // namespace SoundKit
