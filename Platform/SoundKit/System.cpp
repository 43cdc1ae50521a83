/*
 * Checks the public calls and passes them to one MixerCore, which holds the setup, the drivers and
 * the lock. Setters store into the core's setup under that lock, and those that shape the output
 * answer 34 once the core is initialised, so they belong before Init. Getters copy from the same
 * setup. Init, Close, Update, mixing, and the calls that create or play something go straight to
 * the core, with no lock taken here.
 */
#include "Platform/SoundKit/System.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

System::System() : m_Core(std::make_unique<MixerCore>(this)) { KitMemory::SystemCreated(); }

System::~System() {
    // Reset by hand so the core is gone before KitMemory is told; left to the member's own
    // destruction, it would go only after this body.
    m_Core.reset();
    KitMemory::SystemReleased();
}

int32_t System::Create(System** system) {
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new System();
    return kOk;
}

// Deletes the object itself, which works because the private constructor leaves Create's new as
// the way to make one. The pointer is dead once this returns, whatever the code.
int32_t System::Release() {
    delete this;
    return kOk;
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// With an empty driver list every index is refused, 0 included.
bool IsDriver(MixerCore& core, int driver) {
    return driver >= 0 && driver < static_cast<int>(core.Drivers().size());
}

}  // namespace

int32_t System::SetOutput(int32_t output) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    // The valid values have gaps (1 is no output), so they are listed instead of tested as a
    // range.
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputWavWriter && output != kOutputAlsa)
        return kErrInvalidParam;
    m_Core->Setup().outputType = output;
    // An index chosen for the previous output is dropped, so SetDriver has to come after SetOutput
    // to last.
    m_Core->Setup().driver = 0;
    return kOk;
}

int32_t System::GetOutput(int32_t* output) const {
    if (output == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *output = m_Core->Setup().outputType;
    return kOk;
}

int32_t System::SetWavOutputPath(const std::string& path) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    m_Core->Setup().wavPath = path;
    return kOk;
}

int32_t System::GetNumDrivers(int* count) {
    if (count == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *count = static_cast<int>(m_Core->Drivers().size());
    return kOk;
}

int32_t System::GetDriver(int* driver) const {
    if (driver == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *driver = m_Core->Setup().driver;
    return kOk;
}

int32_t System::SetDriver(int driver) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    if (!IsDriver(*m_Core, driver))
        return kErrInvalidParam;
    m_Core->Setup().driver = driver;
    return kOk;
}

int32_t System::GetDriverInfo(int driver, char* name, int nameLength) {
    Guard guard(m_Core->Lock());
    if (!IsDriver(*m_Core, driver) || name == nullptr || nameLength <= 0)
        return kErrInvalidParam;
    const std::string& text = m_Core->Drivers()[static_cast<size_t>(driver)].name;
    // One byte is kept for the terminator, so a longer name is cut: with nameLength 5, "default"
    // becomes "defa". A nameLength of 1 gives an empty string and still answers 0.
    const size_t length = std::min(text.size(), static_cast<size_t>(nameLength - 1));
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
    return kOk;
}

// Each output pointer may be null and is then skipped. Only the speaker mode comes from the
// driver's entry; the capability bits and the frequency range are the same for every driver, and
// the range matches what SetSoftwareFormat accepts.
int32_t System::GetDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int32_t* speakerMode) {
    Guard guard(m_Core->Lock());
    if (!IsDriver(*m_Core, driver))
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = kCapsNone;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 192000;
    if (speakerMode != nullptr)
        *speakerMode = m_Core->Drivers()[static_cast<size_t>(driver)].speakerMode;
    return kOk;
}

int32_t System::SetSpeakerMode(int32_t speakerMode) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    // kSpeakerModeCount is one past the last mode, so 0 to 7 pass.
    if (speakerMode < 0 || speakerMode >= kSpeakerModeCount)
        return kErrInvalidParam;
    m_Core->Setup().speakerMode = speakerMode;
    return kOk;
}

int32_t System::GetSpeakerMode(int32_t* speakerMode) const {
    if (speakerMode == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *speakerMode = m_Core->Setup().speakerMode;
    return kOk;
}

int32_t System::SetSoftwareFormat(int sampleRate, int32_t format, int outputChannels) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    // All three values are checked before any is stored, so a refused call leaves the earlier
    // format whole.
    if (sampleRate < 8000 || sampleRate > 192000 || outputChannels < 0 || outputChannels > 8 ||
        (format != kSampleFormatPCMFloat && format != kSampleFormatPCM16))
        return kErrInvalidParam;
    MixerSetup& setup = m_Core->Setup();
    setup.sampleRate = sampleRate;
    setup.format = format;
    setup.outputChannels = outputChannels;
    return kOk;
}

int32_t System::GetSoftwareFormat(int* sampleRate, int32_t* format, int* outputChannels) const {
    Guard guard(m_Core->Lock());
    const MixerSetup& setup = m_Core->Setup();
    if (sampleRate != nullptr)
        *sampleRate = setup.sampleRate;
    if (format != nullptr)
        *format = setup.format;
    // A stored 0 is resolved at the time of asking, so the answer follows a later SetSpeakerMode;
    // a count set explicitly doesn't.
    if (outputChannels != nullptr)
        *outputChannels = setup.outputChannels != 0 ? setup.outputChannels : OutputChannelsOfSpeakerMode(setup.speakerMode);
    return kOk;
}

int32_t System::SetDSPBufferSize(uint32_t blockLength, int blockCount) {
    Guard guard(m_Core->Lock());
    if (m_Core->IsInitialized())
        return kErrInitialized;
    // Both numbers set how much sound is buffered: 1,024 samples at 48,000 Hz last about 21.3 ms,
    // and 4 such blocks about 85.3 ms.
    if (blockLength < 64 || blockLength > 16384 || blockCount < 2 || blockCount > 16)
        return kErrInvalidParam;
    m_Core->Setup().blockLength = blockLength;
    m_Core->Setup().blockCount = blockCount;
    return kOk;
}

int32_t System::GetDSPBufferSize(uint32_t* blockLength, int* blockCount) const {
    Guard guard(m_Core->Lock());
    if (blockLength != nullptr)
        *blockLength = m_Core->Setup().blockLength;
    if (blockCount != nullptr)
        *blockCount = m_Core->Setup().blockCount;
    return kOk;
}

int32_t System::SetStreamBufferSize(uint32_t size, uint32_t timeUnit) {
    // Only the two byte units pass; milliseconds and PCM samples answer 37. There is no test for
    // an initialised core, so the call is accepted after Init too.
    if (size == 0 || (timeUnit != kTimeUnitRawBytes && timeUnit != kTimeUnitPCMBytes))
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    m_Core->Setup().streamBufferSize = size;
    m_Core->Setup().streamBufferUnit = timeUnit;
    return kOk;
}

int32_t System::GetStreamBufferSize(uint32_t* size, uint32_t* timeUnit) const {
    Guard guard(m_Core->Lock());
    if (size != nullptr)
        *size = m_Core->Setup().streamBufferSize;
    if (timeUnit != nullptr)
        *timeUnit = m_Core->Setup().streamBufferUnit;
    return kOk;
}

int32_t System::Init(int maxChannels, uint32_t flags, void* driverData) {
    return m_Core->Init(maxChannels, flags, driverData);
}
int32_t System::Close() { return m_Core->Close(); }
// Don't wrap this in a Guard: Update can wait for the mixer thread, which needs the kit's lock to
// render, and the two would block each other.
int32_t System::Update() { return m_Core->Update(); }
int32_t System::MixBlocks(int blockCount) { return m_Core->MixBlocks(blockCount); }

int32_t System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) {
    // The finite tests are needed because every comparison with NaN is false, so NaN would pass
    // the range tests. A Doppler or rolloff scale of 0 is allowed, but a distance factor of 0 is
    // not.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    m_Core->Setup().settings3D = Settings3D{dopplerScale, distanceFactor, rolloffScale};
    return kOk;
}

int32_t System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const {
    Guard guard(m_Core->Lock());
    const Settings3D& settings = m_Core->Setup().settings3D;
    if (dopplerScale != nullptr)
        *dopplerScale = settings.dopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = settings.distanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = settings.rolloffScale;
    return kOk;
}

int32_t System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                        const Vector* forward, const Vector* up) {
    if (listener != 0)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    Listener3D& kept = m_Core->Setup().listener;
    // Each pair joins an argument to the field it fills. The pairs are copied but hold pointers,
    // so the assignment reaches the kept listener. A null argument leaves its field alone: passing
    // only a position moves the listener without turning it.
    for (auto [given, field] : {std::pair{position, &kept.position}, std::pair{velocity, &kept.velocity},
                                std::pair{forward, &kept.forward}, std::pair{up, &kept.up}}) {
        if (given != nullptr)
            *field = *given;
    }
    return kOk;
}

int32_t System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                        Vector* up) const {
    if (listener != 0)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    const Listener3D& kept = m_Core->Setup().listener;
    // The listener is const here, so the fields can only be read; null arguments are skipped as in
    // the setter.
    for (auto [wanted, field] : {std::pair{position, &kept.position}, std::pair{velocity, &kept.velocity},
                                 std::pair{forward, &kept.forward}, std::pair{up, &kept.up}}) {
        if (wanted != nullptr)
            *wanted = *field;
    }
    return kOk;
}

int32_t System::Set3DRolloffCallback(RolloffCallback callback) {
    Guard guard(m_Core->Lock());
    // Rendering calls the rolloff callback with the kit's lock held, so another thread can't swap
    // it in the middle of a call. Null is stored like any other value.
    m_Core->Setup().rolloff = callback;
    return kOk;
}

int32_t System::SetCallback(SystemCallback callback) {
    Guard guard(m_Core->Lock());
    m_Core->Setup().systemCallback = callback;
    return kOk;
}

int32_t System::GetDSPClock(uint32_t* high, uint32_t* low) const {
    if (high == nullptr || low == nullptr)
        return kErrInvalidParam;
    // The clock is read once and then split, so both halves belong to the same moment:
    // 4,294,967,301 gives high 1 and low 5. The low half alone wraps after about 24.9 hours at
    // 48,000 Hz.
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
    // The stream bit is added to the caller's mode and the other bits stay: 0x12 becomes 0x92.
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

namespace SoundKit {

// The core's CreateDSP serves both kinds of unit: a custom one passes kDSPTypeUnknown with a
// description, a built-in one its type with null. A null description is therefore refused here,
// before it could look like the second kind.
int32_t System::CreateDSP(const DSPDescription* description, DSP** unit) {
    if (description == nullptr)
        return kErrInvalidParam;
    return m_Core->CreateDSP(kDSPTypeUnknown, description, unit);
}
int32_t System::CreateDSPByType(int32_t type, DSP** unit) { return m_Core->CreateDSP(type, nullptr, unit); }
int32_t System::PlayDSP(DSP* unit, bool paused, Channel* channel) { return m_Core->PlayDSP(unit, paused, channel); }
// A fixed answer that needs neither the lock nor an initialised core.
int32_t System::GetMaxInputChannels(int* channels) const {
    if (channels == nullptr)
        return kErrInvalidParam;
    *channels = 2;
    return kOk;
}
int32_t System::CreateReverb(Reverb3D** reverb) { return m_Core->CreateReverb(reverb); }

}  // namespace SoundKit
