/*
 * Keeps the settings, child groups and effect units of a mixing group, which together form a tree
 * of groups under one mixer. State is shared with the mixer and guarded by its recursive lock, not
 * by a lock per group. Releasing a group, counting its channels and adding a unit are left to the
 * core, which the other methods use for the lock and for ownership checks.
 */
#include "Platform/SoundKit/ChannelGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

int32_t ChannelGroup::Release() { return m_Core->ReleaseGroup(this); }

// Checked before locking; negative volumes and volumes above 1 are stored as given.
int32_t ChannelGroup::SetVolume(float volume) {
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    m_Volume = volume;
    return kOk;
}

int32_t ChannelGroup::GetVolume(float* volume) const {
    if (volume == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *volume = m_Volume;
    return kOk;
}

int32_t ChannelGroup::SetPaused(bool paused) {
    Guard guard(m_Core->Lock());
    m_Paused = paused;
    return kOk;
}

int32_t ChannelGroup::GetPaused(bool* paused) const {
    if (paused == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *paused = m_Paused;
    return kOk;
}

int32_t ChannelGroup::SetMute(bool mute) {
    Guard guard(m_Core->Lock());
    m_Mute = mute;
    return kOk;
}

int32_t ChannelGroup::GetMute(bool* mute) const {
    if (mute == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *mute = m_Mute;
    return kOk;
}

// Moves a group under this one, taking it from its old parent if it has one. All checks come
// before the first change, so a refused call leaves the tree as it was.
int32_t ChannelGroup::AddGroup(ChannelGroup* group) {
    Guard guard(m_Core->Lock());
    if (group == nullptr || !m_Core->OwnsGroup(group))
        return kErrInvalidParam;
    // Neither itself nor one of its own ancestors can become its child.
    for (const ChannelGroup* ancestor = this; ancestor != nullptr; ancestor = ancestor->m_Parent) {
        // With A above B above C, adding A to C walks C, B, A and stops here. Letting it through
        // would close a ring, and this walk up the parents would never end.
        if (ancestor == group)
            return kErrInvalidParam;
    }
    // Must run while m_Parent still names the old parent, or the group would stay listed under
    // two. Adding a group to the parent it already has just moves it to the end.
    if (group->m_Parent != nullptr) {
        auto& siblings = group->m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    group->m_Parent = this;
    m_Children.push_back(group);
    return kOk;
}

// Null is a valid answer here: it means the group has no parent.
int32_t ChannelGroup::GetParentGroup(ChannelGroup** parent) const {
    if (parent == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *parent = m_Parent;
    return kOk;
}

int32_t ChannelGroup::GetNumGroups(int* count) const {
    if (count == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *count = static_cast<int>(m_Children.size());
    return kOk;
}

// Indexes follow the order of adding and shift down when an earlier child moves away. The tree may
// change after GetNumGroups returns, so the index is checked again under the lock.
int32_t ChannelGroup::GetGroup(int index, ChannelGroup** group) const {
    if (group == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    if (index < 0 || index >= static_cast<int>(m_Children.size()))
        return kErrInvalidParam;
    *group = m_Children[static_cast<size_t>(index)];
    return kOk;
}

int32_t ChannelGroup::GetNumChannels(int* count) const {
    if (count == nullptr)
        return kErrInvalidParam;
    return m_Core->CountChannelsIn(this, count);
}

// Cuts a long name to fit and always ends it with a zero: "music" with length 4 gives "mus", and
// length 1 gives an empty string.
int32_t ChannelGroup::GetName(char* name, int length) const {
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    const size_t copied = std::min(m_Name.size(), static_cast<size_t>(length - 1));
    std::memcpy(name, m_Name.data(), copied);
    name[copied] = '\0';
    return kOk;
}

int32_t ChannelGroup::SetUserData(void* userData) {
    Guard guard(m_Core->Lock());
    m_UserData = userData;
    return kOk;
}

int32_t ChannelGroup::GetUserData(void** userData) const {
    if (userData == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *userData = m_UserData;
    return kOk;
}

int32_t ChannelGroup::GetSystemObject(System** system) const {
    if (system == nullptr)
        return kErrInvalidParam;
    *system = m_Core->Owner();
    return kOk;
}

}  // namespace SoundKit

namespace SoundKit {

int32_t ChannelGroup::AddDSP(DSP* unit) { return m_Core->AddUnitToGroup(this, unit); }

int32_t ChannelGroup::GetNumDSPs(int* count) const {
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Core->Lock());
    *count = static_cast<int>(m_Units.size());
    return kOk;
}

// The range check and the read share one lock, so the list cannot shrink between them under
// another holder of that lock.
int32_t ChannelGroup::GetDSP(int index, DSP** unit) const {
    if (unit == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Core->Lock());
    if (index < 0 || index >= static_cast<int>(m_Units.size()))
        return kErrInvalidParam;
    *unit = m_Units[static_cast<size_t>(index)];
    return kOk;
}

}  // namespace SoundKit
