#include "Platform/SoundKit/Sound.h"


namespace SoundKit {

int32_t Sound::Release() { return kErrUnsupported; }
int32_t Sound::GetLength(uint32_t* length, uint32_t timeUnit) const { return kErrUnsupported; }
int32_t Sound::GetDefaults(float* frequency, float* volume, float* pan, int* priority) const { return kErrUnsupported; }
int32_t Sound::SetDefaults(float frequency, float volume, float pan, int priority) { return kErrUnsupported; }
int32_t Sound::GetFormat(int32_t* type, int32_t* format, int* channels, int* bits) const { return kErrUnsupported; }
int32_t Sound::SetMode(uint32_t mode) { return kErrUnsupported; }
int32_t Sound::GetMode(uint32_t* mode) const { return kErrUnsupported; }
int32_t Sound::SetUserData(void* userData) { return kErrUnsupported; }
int32_t Sound::GetUserData(void** userData) const { return kErrUnsupported; }
int32_t Sound::GetSystemObject(System** system) const { return kErrUnsupported; }

}  // namespace SoundKit
