#include "Platform/SoundKit/ChannelGroup.h"


namespace SoundKit {

int32_t ChannelGroup::Release() { return kErrUnsupported; }
int32_t ChannelGroup::SetVolume(float volume) { return kErrUnsupported; }
int32_t ChannelGroup::GetVolume(float* volume) const { return kErrUnsupported; }
int32_t ChannelGroup::SetPaused(bool paused) { return kErrUnsupported; }
int32_t ChannelGroup::GetPaused(bool* paused) const { return kErrUnsupported; }
int32_t ChannelGroup::SetMute(bool mute) { return kErrUnsupported; }
int32_t ChannelGroup::GetMute(bool* mute) const { return kErrUnsupported; }
int32_t ChannelGroup::AddGroup(ChannelGroup* group) { return kErrUnsupported; }
int32_t ChannelGroup::GetParentGroup(ChannelGroup** parent) const { return kErrUnsupported; }
int32_t ChannelGroup::GetNumGroups(int* count) const { return kErrUnsupported; }
int32_t ChannelGroup::GetGroup(int index, ChannelGroup** group) const { return kErrUnsupported; }
int32_t ChannelGroup::GetNumChannels(int* count) const { return kErrUnsupported; }
int32_t ChannelGroup::GetName(char* name, int length) const { return kErrUnsupported; }
int32_t ChannelGroup::SetUserData(void* userData) { return kErrUnsupported; }
int32_t ChannelGroup::GetUserData(void** userData) const { return kErrUnsupported; }
int32_t ChannelGroup::GetSystemObject(System** system) const { return kErrUnsupported; }

}  // namespace SoundKit
