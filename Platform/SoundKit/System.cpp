#include "Platform/SoundKit/System.h"


namespace SoundKit {

class MixerCore {};

int32_t System::Create(System** system) { return kErrUnsupported; }
int32_t System::Release() { return kErrUnsupported; }
int32_t System::SetOutput(int32_t output) { return kErrUnsupported; }
int32_t System::GetOutput(int32_t* output) const { return kErrUnsupported; }
int32_t System::SetWavOutputPath(const std::string& path) { return kErrUnsupported; }
int32_t System::GetNumDrivers(int* count) { return kErrUnsupported; }
int32_t System::GetDriver(int* driver) const { return kErrUnsupported; }
int32_t System::SetDriver(int driver) { return kErrUnsupported; }
int32_t System::GetDriverInfo(int driver, char* name, int nameLength) { return kErrUnsupported; }
int32_t System::GetDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int32_t* speakerMode) { return kErrUnsupported; }
int32_t System::SetSpeakerMode(int32_t speakerMode) { return kErrUnsupported; }
int32_t System::GetSpeakerMode(int32_t* speakerMode) const { return kErrUnsupported; }
int32_t System::SetSoftwareFormat(int sampleRate, int32_t format, int outputChannels) { return kErrUnsupported; }
int32_t System::GetSoftwareFormat(int* sampleRate, int32_t* format, int* outputChannels) const { return kErrUnsupported; }
int32_t System::SetDSPBufferSize(uint32_t blockLength, int blockCount) { return kErrUnsupported; }
int32_t System::GetDSPBufferSize(uint32_t* blockLength, int* blockCount) const { return kErrUnsupported; }
int32_t System::SetStreamBufferSize(uint32_t size, uint32_t timeUnit) { return kErrUnsupported; }
int32_t System::GetStreamBufferSize(uint32_t* size, uint32_t* timeUnit) const { return kErrUnsupported; }
int32_t System::Init(int maxChannels, uint32_t flags, void* driverData) { return kErrUnsupported; }
int32_t System::Close() { return kErrUnsupported; }
int32_t System::Update() { return kErrUnsupported; }
int32_t System::MixBlocks(int blockCount) { return kErrUnsupported; }
int32_t System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) { return kErrUnsupported; }
int32_t System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const { return kErrUnsupported; }
int32_t System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up) { return kErrUnsupported; }
int32_t System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const { return kErrUnsupported; }
int32_t System::Set3DRolloffCallback(RolloffCallback callback) { return kErrUnsupported; }
int32_t System::SetCallback(SystemCallback callback) { return kErrUnsupported; }
int32_t System::GetDSPClock(uint32_t* high, uint32_t* low) const { return kErrUnsupported; }
int32_t System::GetDSPClock(uint64_t* clock) const { return kErrUnsupported; }
int32_t System::CreateSound(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound) { return kErrUnsupported; }
int32_t System::CreateStream(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound) { return kErrUnsupported; }
int32_t System::PlaySound(Sound* sound, bool paused, Channel* channel) { return kErrUnsupported; }
int32_t System::CreateChannelGroup(const char* name, ChannelGroup** group) { return kErrUnsupported; }
int32_t System::GetMasterChannelGroup(ChannelGroup** group) { return kErrUnsupported; }
int32_t System::GetChannelsPlaying(int* count) const { return kErrUnsupported; }

}  // namespace SoundKit
