#pragma once

#include <string>
#include <vector>

#include "Platform/SoundKit/KitMemory.h"
#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;

// A node of the system's group tree. A channel's gain is its own volume
// times the volume of its group and of every group above it; pause and mute
// reach down the tree the same way. The master group belongs to the system
// (Release answers 37 for it). Releasing a group moves its channels and its
// child groups to the master group. Calls are safe from any thread.
class ChannelGroup {
public:
    int32_t Release();

    int32_t SetVolume(float volume);
    int32_t GetVolume(float* volume) const;
    int32_t SetPaused(bool paused);
    int32_t GetPaused(bool* paused) const;
    int32_t SetMute(bool mute);
    int32_t GetMute(bool* mute) const;

    // Makes the group a child of this one (taking it from its old parent).
    // A group cannot become a child of itself or of one of its children (37).
    int32_t AddGroup(ChannelGroup* group);
    int32_t GetParentGroup(ChannelGroup** parent) const;
    int32_t GetNumGroups(int* count) const;
    int32_t GetGroup(int index, ChannelGroup** group) const;
    // Channels playing in this group itself (not in its children).
    int32_t GetNumChannels(int* count) const;
    int32_t GetName(char* name, int length) const;

    // The group's chain of effect units: they process the group's mixed
    // block (its channels and child groups) in order, before the group's
    // volume applies and the block joins the parent. AddDSP appends the unit
    // at the end, taking it from wherever it is in the graph.
    int32_t AddDSP(DSP* unit);
    int32_t GetNumDSPs(int* count) const;
    int32_t GetDSP(int index, DSP** unit) const;
    int32_t SetUserData(void* userData);
    int32_t GetUserData(void** userData) const;
    int32_t GetSystemObject(System** system) const;

private:
    friend class MixerCore;
    ChannelGroup(MixerCore* core, std::string name) : m_Core(core), m_Name(std::move(name)) {}
    ~ChannelGroup() = default;

    MixerCore* m_Core;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    std::vector<DSP*> m_Units;
    KitBuffer m_Block{kMemoryDSPBuffer};  // the mixer's planar stereo block
    bool m_BlockUsed = false;
    // Channel slots naming this group: a release with none looks at no slot.
    int32_t m_SlotCount = 0;
    float m_Volume = 1.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    void* m_UserData = nullptr;
};

}  // namespace SoundKit
