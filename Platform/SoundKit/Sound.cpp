/*
 * Gives callers their view of one sound's state, which the mixer core shares. Whatever can change
 * after creation (defaults, mode bits, user data) is read and written under the core's recursive
 * lock, so a thread already holding that lock may call in again. The decoded format is read
 * without the lock. Arguments are checked before the lock is taken, so a refused call changes
 * nothing.
 */
#include "Platform/SoundKit/Sound.h"

#include <algorithm>
#include <cmath>

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

Sound::Sound(std::unique_ptr<SoundState> state) : m_State(std::move(state)) {}

Sound::~Sound() = default;

// The core does the releasing and is handed this very object, so nothing here touches a member
// after the call.
int32_t Sound::Release() { return m_State->core->ReleaseSound(this); }

int32_t Sound::GetLength(uint32_t* length, uint32_t timeUnit) const {
    if (length == nullptr)
        return kErrInvalidParam;
    const DecodedFormat& format = m_State->format;
    // The unknown marker is passed on as it stands in whatever unit was asked, before the unit is
    // checked. Converting it would give a number that looks like a real length.
    if (format.lengthFrames == kUnknownLength) {
        *length = kUnknownLength;
        return kOk;
    }
    // Widened to 64 bits so the products below don't wrap. 66150 frames at 44100 Hz give 66150 *
    // 1000 / 44100 = 1500 ms; 1000 frames of 16-bit stereo give 1000 * 2 * 16 / 8 = 4000 bytes.
    const uint64_t frames = format.lengthFrames;
    uint64_t value = 0;
    switch (timeUnit) {
        case kTimeUnitPCM: value = frames; break;
        case kTimeUnitMs: value = frames * 1000 / static_cast<uint64_t>(format.frequency); break;
        case kTimeUnitPCMBytes:
            value = frames * static_cast<uint64_t>(format.channels) * static_cast<uint64_t>(format.bits) / 8;
            break;
        default: return kErrInvalidParam;
    }
    *length = static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFEu));
    return kOk;
}

int32_t Sound::GetDefaults(float* frequency, float* volume, float* pan, int* priority) const {
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    if (frequency != nullptr)
        *frequency = m_State->defaultFrequency;
    if (volume != nullptr)
        *volume = m_State->defaultVolume;
    if (pan != nullptr)
        *pan = m_State->defaultPan;
    if (priority != nullptr)
        *priority = m_State->defaultPriority;
    return kOk;
}

int32_t Sound::SetDefaults(float frequency, float volume, float pan, int priority) {
    // A NaN would pass through the clamp below unchanged, so non-finite values are refused here.
    // Priority takes 0 to 256 inclusive; frequency and volume have no range check, while pan is
    // pulled into -1 to 1 instead of being refused.
    if (!std::isfinite(frequency) || !std::isfinite(volume) || !std::isfinite(pan) || priority < 0 || priority > 256)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    m_State->defaultFrequency = frequency;
    m_State->defaultVolume = volume;
    m_State->defaultPan = std::clamp(pan, -1.0f, 1.0f);
    m_State->defaultPriority = priority;
    return kOk;
}

int32_t Sound::GetFormat(int32_t* type, int32_t* format, int* channels, int* bits) const {
    const DecodedFormat& decoded = m_State->format;
    if (type != nullptr)
        *type = decoded.type;
    if (format != nullptr)
        *format = decoded.format;
    if (channels != nullptr)
        *channels = decoded.channels;
    if (bits != nullptr)
        *bits = decoded.bits;
    return kOk;
}

int32_t Sound::SetMode(uint32_t mode) {
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    // The new bits are merged into the stored ones, a read and a write that must happen under one
    // hold of the lock.
    m_State->mode = MergeModeBits(m_State->mode, mode);
    return kOk;
}

int32_t Sound::GetMode(uint32_t* mode) const {
    if (mode == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    *mode = m_State->mode;
    return kOk;
}

int32_t Sound::SetUserData(void* userData) {
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    m_State->userData = userData;
    return kOk;
}

int32_t Sound::GetUserData(void** userData) const {
    if (userData == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_State->core->Lock());
    *userData = m_State->userData;
    return kOk;
}

int32_t Sound::GetSystemObject(System** system) const {
    if (system == nullptr)
        return kErrInvalidParam;
    *system = m_State->core->Owner();
    return kOk;
}

}  // namespace SoundKit
