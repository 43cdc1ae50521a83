#include "Platform/SoundKit/Channel.h"


namespace SoundKit {

int32_t Channel::Stop() const { return kErrUnsupported; }
int32_t Channel::SetPaused(bool paused) const { return kErrUnsupported; }
int32_t Channel::GetPaused(bool* paused) const { return kErrUnsupported; }
int32_t Channel::IsPlaying(bool* playing) const { return kErrUnsupported; }
int32_t Channel::SetVolume(float volume) const { return kErrUnsupported; }
int32_t Channel::GetVolume(float* volume) const { return kErrUnsupported; }
int32_t Channel::SetFrequency(float frequency) const { return kErrUnsupported; }
int32_t Channel::GetFrequency(float* frequency) const { return kErrUnsupported; }
int32_t Channel::SetPan(float pan) const { return kErrUnsupported; }
int32_t Channel::GetPan(float* pan) const { return kErrUnsupported; }
int32_t Channel::SetMute(bool mute) const { return kErrUnsupported; }
int32_t Channel::GetMute(bool* mute) const { return kErrUnsupported; }
int32_t Channel::SetPriority(int priority) const { return kErrUnsupported; }
int32_t Channel::GetPriority(int* priority) const { return kErrUnsupported; }
int32_t Channel::SetMode(uint32_t mode) const { return kErrUnsupported; }
int32_t Channel::GetMode(uint32_t* mode) const { return kErrUnsupported; }
int32_t Channel::SetPosition(uint32_t position, uint32_t timeUnit) const { return kErrUnsupported; }
int32_t Channel::GetPosition(uint32_t* position, uint32_t timeUnit) const { return kErrUnsupported; }
int32_t Channel::SetStartDelay(uint64_t dspClockStart) const { return kErrUnsupported; }
int32_t Channel::GetStartDelay(uint64_t* dspClockStart) const { return kErrUnsupported; }
int32_t Channel::Set3DAttributes(const Vector* position, const Vector* velocity) const { return kErrUnsupported; }
int32_t Channel::Get3DAttributes(Vector* position, Vector* velocity) const { return kErrUnsupported; }
int32_t Channel::Set3DPanLevel(float level) const { return kErrUnsupported; }
int32_t Channel::Get3DPanLevel(float* level) const { return kErrUnsupported; }
int32_t Channel::Set3DSpread(float degrees) const { return kErrUnsupported; }
int32_t Channel::Get3DSpread(float* degrees) const { return kErrUnsupported; }
int32_t Channel::Set3DDopplerLevel(float level) const { return kErrUnsupported; }
int32_t Channel::Get3DDopplerLevel(float* level) const { return kErrUnsupported; }
int32_t Channel::Set3DMinMaxDistance(float minDistance, float maxDistance) const { return kErrUnsupported; }
int32_t Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const { return kErrUnsupported; }
int32_t Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) const { return kErrUnsupported; }
int32_t Channel::Get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const { return kErrUnsupported; }
int32_t Channel::SetUserData(void* userData) const { return kErrUnsupported; }
int32_t Channel::GetUserData(void** userData) const { return kErrUnsupported; }
int32_t Channel::SetChannelGroup(ChannelGroup* group) const { return kErrUnsupported; }
int32_t Channel::GetChannelGroup(ChannelGroup** group) const { return kErrUnsupported; }
int32_t Channel::GetCurrentSound(Sound** sound) const { return kErrUnsupported; }
int32_t Channel::GetSystemObject(System** system) const { return kErrUnsupported; }

}  // namespace SoundKit
