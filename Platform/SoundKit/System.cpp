#include "Platform/SoundKit/System.h"

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

System::System() : m_Core(std::make_unique<MixerCore>(this)) { KitMemory::SystemCreated(); }

System::~System() {
    m_Core.reset();
    KitMemory::SystemReleased();
}

int32_t System::Create(System** system) {
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new System();
    return kOk;
}

int32_t System::Release() {
    delete this;
    return kOk;
}

int32_t System::SetOutput(int32_t output) { return m_Core->SetOutput(output); }
int32_t System::GetOutput(int32_t* output) const { return m_Core->GetOutput(output); }
int32_t System::SetWavOutputPath(const std::string& path) { return m_Core->SetWavOutputPath(path); }
int32_t System::GetNumDrivers(int* count) { return m_Core->GetNumDrivers(count); }
int32_t System::GetDriver(int* driver) const { return m_Core->GetDriver(driver); }
int32_t System::SetDriver(int driver) { return m_Core->SetDriver(driver); }
int32_t System::GetDriverInfo(int driver, char* name, int nameLength) {
    return m_Core->GetDriverInfo(driver, name, nameLength);
}
int32_t System::GetDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int32_t* speakerMode) {
    return m_Core->GetDriverCaps(driver, caps, minFrequency, maxFrequency, speakerMode);
}
int32_t System::SetSpeakerMode(int32_t speakerMode) { return m_Core->SetSpeakerMode(speakerMode); }
int32_t System::GetSpeakerMode(int32_t* speakerMode) const { return m_Core->GetSpeakerMode(speakerMode); }
int32_t System::SetSoftwareFormat(int sampleRate, int32_t format, int outputChannels) {
    return m_Core->SetSoftwareFormat(sampleRate, format, outputChannels);
}
int32_t System::GetSoftwareFormat(int* sampleRate, int32_t* format, int* outputChannels) const {
    return m_Core->GetSoftwareFormat(sampleRate, format, outputChannels);
}
int32_t System::SetDSPBufferSize(uint32_t blockLength, int blockCount) {
    return m_Core->SetDSPBufferSize(blockLength, blockCount);
}
int32_t System::GetDSPBufferSize(uint32_t* blockLength, int* blockCount) const {
    return m_Core->GetDSPBufferSize(blockLength, blockCount);
}
int32_t System::SetStreamBufferSize(uint32_t size, uint32_t timeUnit) {
    return m_Core->SetStreamBufferSize(size, timeUnit);
}
int32_t System::GetStreamBufferSize(uint32_t* size, uint32_t* timeUnit) const {
    return m_Core->GetStreamBufferSize(size, timeUnit);
}

int32_t System::Init(int maxChannels, uint32_t flags, void* driverData) {
    return m_Core->Init(maxChannels, flags, driverData);
}
int32_t System::Close() { return m_Core->Close(); }
int32_t System::Update() { return m_Core->Update(); }
int32_t System::MixBlocks(int blockCount) { return m_Core->MixBlocks(blockCount); }

int32_t System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) {
    return m_Core->Set3DSettings(dopplerScale, distanceFactor, rolloffScale);
}
int32_t System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const {
    return m_Core->Get3DSettings(dopplerScale, distanceFactor, rolloffScale);
}
int32_t System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                        const Vector* forward, const Vector* up) {
    return m_Core->Set3DListenerAttributes(listener, position, velocity, forward, up);
}
int32_t System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                        Vector* up) const {
    return m_Core->Get3DListenerAttributes(listener, position, velocity, forward, up);
}
int32_t System::Set3DRolloffCallback(RolloffCallback callback) { return m_Core->Set3DRolloffCallback(callback); }
int32_t System::SetCallback(SystemCallback callback) { return m_Core->SetCallback(callback); }

int32_t System::GetDSPClock(uint32_t* high, uint32_t* low) const {
    if (high == nullptr || low == nullptr)
        return kErrInvalidParam;
    const uint64_t clock = m_Core->DSPClock();
    *high = static_cast<uint32_t>(clock >> 32);
    *low = static_cast<uint32_t>(clock);
    return kOk;
}

int32_t System::GetDSPClock(uint64_t* clock) const {
    if (clock == nullptr)
        return kErrInvalidParam;
    *clock = m_Core->DSPClock();
    return kOk;
}

int32_t System::CreateSound(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound) {
    return m_Core->CreateSound(name, mode, info, sound);
}
int32_t System::CreateStream(const char* name, uint32_t mode, const CreateSoundInfo* info, Sound** sound) {
    return m_Core->CreateSound(name, mode | kModeCreateStream, info, sound);
}
int32_t System::PlaySound(Sound* sound, bool paused, Channel* channel) {
    return m_Core->PlaySound(sound, paused, channel);
}
int32_t System::CreateChannelGroup(const char* name, ChannelGroup** group) {
    return m_Core->CreateChannelGroup(name, group);
}
int32_t System::GetMasterChannelGroup(ChannelGroup** group) { return m_Core->GetMasterChannelGroup(group); }
int32_t System::GetChannelsPlaying(int* count) const { return m_Core->GetChannelsPlaying(count); }

}  // namespace SoundKit
