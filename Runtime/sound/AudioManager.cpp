/*
 * Brings the sound kit up, feeds it each frame and shuts it down, while keeping the linked lists
 * that decide which sources get updated. Control enters through OnAwake, which builds the kit with
 * InitSystem or rebuilds it with ReloadAudio; both rely on CloseSystem leaving a closed but
 * reusable system object. A source waits on the pending list until ProcessPendingSources turns its
 * schedule value into a clock tick and files it as playing or paused, and SetPause moves sources
 * between those two lists. The pause also keeps a running total of paused ticks, which GetDSPTime
 * subtracts and ScheduledStartTick adds. Set-up failures go through CheckKitResult and are logged;
 * failures to create or play a sound are only stored as the last error.
 */
#include "Runtime/sound/AudioManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/core/utility/UnicodeConversion.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioCustomFilter.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioSource.h"
#include "Runtime/sound/AudioFilter.h"
#include "Runtime/sound/AudioReverbZone.h"
#include "Runtime/sound/WebSoundFile.h"

namespace {

// Each prefix ends in a space because CheckKitResult appends the kit's error text directly after
// it.
constexpr const char* kInitializePrefix = "FMOD failed to initialize ... ";
constexpr const char* kSystemCallbacksPrefix = "FMOD failed to setup system callbacks ... ";
constexpr const char* kChannelCallbacksPrefix = "FMOD failed to setup channel callbacks ... ";
constexpr const char* kChannelGroupsPrefix = "FMOD failed to setup channel groups ... ";
constexpr const char* kDriverCountPrefix = "FMOD failed to get number of drivers ... ";
constexpr const char* kNoSoundPrefix = "FMOD failed to initialize nosound device ... ";
constexpr const char* kDriverCapsPrefix = "FMOD failed to get driver capabilities ... ";
constexpr const char* kSpeakerModePrefix = "FMOD failed to set speaker mode ... ";
constexpr const char* kDSPBufferPrefix = "FMOD failed to set DSP Buffer size ... ";
constexpr const char* kSpeakerModeFallback =
    "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.";
// The single %s takes the kit's error text in OnSystemCallback; the format and that one argument
// have to change together.
constexpr const char* kDeviceChangeFailure =
    "Default audio device was changed, but the audio system failed to initialize it (%s). This may be because the "
    "audio device that Orvane was started on and the device switched to have different sampling rates or speaker "
    "configurations. To get sound back you can either adjust the sampling rate on the new device (on Windows using "
    "the control panel, on Mac via the Audio MIDI Setup application), switch back to the old device or restart "
    "Orvane.";

constexpr int kKitChannelCount = 100;
constexpr uint32_t kStreamFileBufferBytes = 64000;
// Handed over only together with a nonzero "m_DSPBufferSize"; with 0 neither the length nor this
// count reaches the kit.
constexpr int kDSPBufferCount = 4;
// A configured speaker mode the driver's own never lowers.
constexpr int32_t kSpeakerModeNeverLowered = SoundKit::kSpeakerModeMatrixStereo;
constexpr uint32_t kWebDecodeBufferBytes = 16384;
constexpr int32_t kRigidbodyClassID = 54;
constexpr int32_t kVelocityUpdateFixed = 1;
constexpr int32_t kVelocityUpdateDynamic = 2;

// The three memory callbacks derive the label from the type code the kit passes, so a block is
// resized and freed under the label it was allocated with as long as that code maps to the same
// label. Running out of memory returns null to the kit, which can then report the failure as a
// result code.
void* AllocateKitMemory(uint32_t size, uint32_t memoryType)
{
    return AllocateWithLabel(size, 16, AudioManager::MemoryLabelOfKitMemoryType(memoryType),
                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* ReallocateKitMemory(void* pointer, uint32_t size, uint32_t memoryType)
{
    // The alignment repeats the 16 of AllocateKitMemory, so a block that moves while growing keeps
    // the alignment it started with.
    return ReallocateWithLabel(pointer, size, 16, AudioManager::MemoryLabelOfKitMemoryType(memoryType),
                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeKitMemory(void* pointer, uint32_t memoryType)
{
    FreeWithLabel(pointer, AudioManager::MemoryLabelOfKitMemoryType(memoryType));
}

// The path as UTF-16 with two 16-bit zeros after it, as bytes.
std::vector<char16_t> WidePath(const char* path)
{
    std::vector<char16_t> units;
    Utf8StringToUtf16(path, units);
    units.push_back(0);
    units.push_back(0);
    return units;
}

// Looks the component up by class number, so this code needs no physics header.
bool HasRigidbody(GameObject& gameObject)
{
    return gameObject.QueryComponentExact(kRigidbodyClassID) != nullptr;
}

}  // namespace

MemoryLabel AudioManager::MemoryLabelOfKitMemoryType(uint32_t memoryType)
{
    // Only the low 16 bits hold the code compared here; without the mask, a flag in the upper half
    // would send a stream block to the default label.
    switch (memoryType & 0xFFFFu) {
    case SoundKit::kMemoryStreamFile:
    case SoundKit::kMemoryStreamDecode:
        return MemoryLabel::FMODStream;
    case SoundKit::kMemorySample:
        return MemoryLabel::FMODSample;
    case SoundKit::kMemoryDSPBuffer:
        return MemoryLabel::FMODExtraDSP;
    default:
        return MemoryLabel::FMOD;
    }
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager()
{
    // The kit is closed first, while the filter array is still held. The shared pointer is then
    // cleared before its handle is freed, so a later GetSharedFilterBuffer reads null and not an
    // array whose handle is gone.
    CloseSystem();
    m_FilterBuffer.store(nullptr);
    ScriptApi::FreeHandle(m_FilterBufferHandle);
    // CloseSystem leaves the system object in place, so it is released here; it is null when
    // creating it never succeeded.
    if (m_System != nullptr)
        m_System->Release();
    m_System = nullptr;
}

ClassID AudioManager::GetClassID() const
{
    return ClassIDs::AudioManager;
}

// One template serves writing, reading and the type tree, so the three cannot disagree on names or
// order. The order is the serialized layout and the strings are the field names, spaces included:
// changing either changes the format.
template <class TransferT>
void AudioManager::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Settings.volume, "m_Volume");
    transfer.Transfer(m_Settings.rolloffScale, "Rolloff Scale");
    transfer.Transfer(m_Settings.speedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_Settings.dopplerFactor, "Doppler Factor");
    transfer.Transfer(m_Settings.defaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_Settings.dspBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_Settings.disableAudio, "m_DisableAudio");
}

void AudioManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    // The base's fields precede these in the stream, so each of the three transfer methods calls
    // the base first.
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioManager::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    // This branch runs on the first wake, or on a later one if no system object could be created
    // before. The second null test covers a failed creation; a failure in a later step leaves
    // m_System set, and the mix groups may then be null, which is why they are tested below.
    if (m_System == nullptr) {
        InitSystem();
        m_IsPaused = false;
        if (m_System == nullptr)
            return;
    }
    // After a successful InitSystem the two values are equal, so a fresh kit is not reloaded at
    // once. They differ when the setting was changed by a read or by SetSettings. The speaker mode
    // is the one setting compared: a new buffer size or disable flag alone waits for the next
    // InitSystem.
    if (m_Settings.defaultSpeakerMode != m_SpeakerModeInUse) {
        ReloadAudio();
        if (m_System == nullptr)
            return;
    }
    // Waking puts the volume back to the serialized setting, replacing what SetListenerVolume
    // stored before.
    m_ListenerVolume = m_Settings.volume;
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->SetVolume(m_ListenerVolume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->SetVolume(m_ListenerVolume);
    // The middle argument is the kit's distance factor; 1 means one world unit counts as one
    // metre.
    m_System->Set3DSettings(m_Settings.dopplerFactor, 1.0f, m_Settings.rolloffScale);
}

// ---- The kit's life ----

bool AudioManager::InitSystem()
{
    // The level is read as a decimal number; text that does not start with one gives 0.
    const CoreString debugLevel = GetFirstCommandLineValue("fmoddebuglevel");
    if (!debugLevel.empty())
        SoundKit::DebugSetLevel(static_cast<uint32_t>(std::strtol(debugLevel.c_str(), nullptr, 10)));

    // Skipped after CloseSystem, which keeps the object: a reload then configures and starts the
    // same system again.
    if (m_System == nullptr) {
        // Installing the callbacks fails once another system object exists;
        // they are the same callbacks, so that is not a failure of this one.
        SoundKit::MemoryInitialize(nullptr, 0, &AllocateKitMemory, &ReallocateKitMemory, &FreeKitMemory,
                                   SoundKit::kMemoryAll);
        // Created into a local, so m_System stays null when creation fails and callers can go by
        // that one test.
        SoundKit::System* system = nullptr;
        if (!CheckKitResult(SoundKit::System::Create(&system), kInitializePrefix))
            return false;
        m_System = system;
    }
    if (!ConfigureOutput())
        return false;
    if (!CheckKitResult(m_System->SetStreamBufferSize(kStreamFileBufferBytes, SoundKit::kTimeUnitRawBytes),
                        kInitializePrefix))
        return false;
    if (!CheckKitResult(m_System->SetCallback(&AudioManager::OnSystemCallback), kSystemCallbacksPrefix))
        return false;
    if (!CheckKitResult(m_System->Set3DRolloffCallback(&AudioSourceRolloff), kChannelCallbacksPrefix))
        return false;
    if (!CreateMixGroups())
        return false;
    // Overwrites the possibly lowered mode that ChooseSpeakerMode stored with the configured one.
    // OnAwake compares this field with the setting; if it kept the lowered mode, a driver with
    // fewer speakers than configured would cause a reload at every wake.
    m_SpeakerModeInUse = m_Settings.defaultSpeakerMode;
    return true;
}

// Everything that shapes the output (output type, speaker mode, buffer size) is set before InitKit
// starts the kit. A step that changes the output belongs ahead of that last call.
bool AudioManager::ConfigureOutput()
{
    const char* wavPath = GetCommandLineEntryAfter("audiowav");
    // The WAV writer is chosen before the drivers are counted, so the count is asked with that
    // output selected. With audio disabled it is left out, since the no-sound output is selected
    // below anyway.
    if (wavPath != nullptr && !m_Settings.disableAudio) {
        m_System->SetWavOutputPath(wavPath);
        m_System->SetOutput(SoundKit::kOutputWavWriter);
    }
    int driverCount = 0;
    if (!CheckKitResult(m_System->GetNumDrivers(&driverCount), kDriverCountPrefix))
        return false;
    // A machine without a sound device still gets a running kit, only a silent one, so the rest of
    // the set-up proceeds as usual.
    if (driverCount == 0 || m_Settings.disableAudio) {
        if (!CheckKitResult(m_System->SetOutput(SoundKit::kOutputNoSound), kNoSoundPrefix))
            return false;
    }
    int driver = 0;
    m_System->GetDriver(&driver);
    int minFrequency = 0;
    int maxFrequency = 0;
    // Fills m_DriverSpeakerMode, which ChooseSpeakerMode reads next, so this call has to come
    // before it.
    if (!CheckKitResult(m_System->GetDriverCaps(driver, &m_DriverCaps, &minFrequency, &maxFrequency,
                                                &m_DriverSpeakerMode),
                        kDriverCapsPrefix))
        return false;
    if (!ChooseSpeakerMode())
        return false;
    if (m_Settings.dspBufferSize != 0 &&
        !CheckKitResult(m_System->SetDSPBufferSize(static_cast<uint32_t>(m_Settings.dspBufferSize), kDSPBufferCount),
                        kDSPBufferPrefix))
        return false;
    return InitKit();
}

bool AudioManager::ChooseSpeakerMode()
{
    int32_t mode = m_Settings.defaultSpeakerMode;
    // Takes the smaller of the setting and the driver's mode, except for the exempt one. For a
    // mode that is not exempt, a setting of 3 on a driver of 2 gives 2, while a setting of 2 on a
    // driver of 3 stays 2: the driver can lower the mode but does not raise it.
    if (mode != kSpeakerModeNeverLowered && m_DriverSpeakerMode < mode)
        mode = m_DriverSpeakerMode;
    m_SpeakerModeInUse = mode;
    if (m_System->SetSpeakerMode(mode) == SoundKit::kOk)
        return true;
    // A refused mode is logged but does not stop the set-up; only a refusal of stereo as well
    // makes this step fail.
    ErrorString(kSpeakerModeFallback);
    return CheckKitResult(m_System->SetSpeakerMode(SoundKit::kSpeakerModeStereo), kSpeakerModePrefix);
}

bool AudioManager::InitKit()
{
    SoundKit::SessionDriverData session;
    // Without player settings in their slot, the session keeps the category and mixing defaults of
    // its own type.
    if (HasManagerInSlot(kPlayerSettingsSlot)) {
        const PlayerSettings& settings = PlayerSettingsInstance();
        session.sessionCategory = static_cast<uint32_t>(settings.GetAudioCategory());
        session.mixWithOthers = settings.GetMixWithOtherAudio();
    }
    session.forceSpeakerOutput = false;
    const uint32_t flags = HasCommandLineArgument("fmodprofiler") ? SoundKit::kInitProfiler : SoundKit::kInitNormal;
    return CheckKitResult(m_System->Init(kKitChannelCount, flags, &session), kInitializePrefix);
}

bool AudioManager::CreateMixGroups()
{
    if (!CheckKitResult(m_System->GetMasterChannelGroup(&m_MasterGroup), kChannelGroupsPrefix))
        return false;
    struct GroupLink {
        const char* name;
        SoundKit::ChannelGroup** group;
        SoundKit::ChannelGroup** parent;
    };
    // The table holds the addresses of the members, not their values, because the groups do not
    // exist yet when it is built. The result is two chains, master to "FX_IgnoreVol" to
    // "FX_UseVol" and master to "NoFX_IgnoreVol" to "NoFX_UseVol". The listener volume is set on
    // the two inner groups, so sound routed straight to an outer group is not scaled by it.
    const GroupLink links[] = {
        {"FX_IgnoreVol", &m_FXIgnoreVolume, &m_MasterGroup},
        {"FX_UseVol", &m_FXUseVolume, &m_FXIgnoreVolume},
        {"NoFX_IgnoreVol", &m_NoFXIgnoreVolume, &m_MasterGroup},
        {"NoFX_UseVol", &m_NoFXUseVolume, &m_NoFXIgnoreVolume},
    };
    for (const GroupLink& link : links) {
        if (!CheckKitResult(m_System->CreateChannelGroup(link.name, link.group), kChannelGroupsPrefix))
            return false;
    }
    // Linking waits until all four groups exist, since each parent pointer is read through the
    // table only now.
    for (const GroupLink& link : links) {
        if (!CheckKitResult((*link.parent)->AddGroup(*link.group), kChannelGroupsPrefix))
            return false;
    }
    return true;
}

void AudioManager::ReleaseMixGroups()
{
    // Each group is tested, so this also works after CreateMixGroups stopped halfway or when
    // nothing was made.
    for (SoundKit::ChannelGroup** group : {&m_FXIgnoreVolume, &m_NoFXIgnoreVolume, &m_FXUseVolume, &m_NoFXUseVolume}) {
        if (*group != nullptr)
            (*group)->Release();
        *group = nullptr;
    }
    // The master group belongs to the system object; it is forgotten here, not released.
    m_MasterGroup = nullptr;
}

// The order runs from users to what they use: sources let go of their channels and groups first,
// then the mix groups go, then the clips' sounds, then units and reverbs, and the kit closes last.
// Closing earlier would leave those objects releasing handles the kit had already destroyed.
// Without a system object nothing is done.
void AudioManager::CloseSystem()
{
    if (m_System == nullptr)
        return;
    LabeledArray<Object*> sources{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::AudioSource, &sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->TearDown();
    ReleaseMixGroups();
    LabeledArray<Object*> clips{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::AudioClip, &clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReleaseSounds();
    ReleaseFilterUnitsAndZoneReverbs();
    m_System->Close();
}

// The kit's close destroys every unit and reverb it made: the filters, the
// zones and the script filters forget theirs first, so none is used or released again afterwards.
void AudioManager::ReleaseFilterUnitsAndZoneReverbs()
{
    LabeledArray<Object*> objects{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::AudioFilter, &objects, false);
    for (Object* filter : objects)
        static_cast<AudioFilter*>(filter)->ReleaseUnit();
    // The one array serves three searches and is emptied between them, so that no object of the
    // previous class is cast to the next type.
    objects.clear();
    Object::FindObjectsOfClass(ClassIDs::AudioReverbZone, &objects, false);
    for (Object* zone : objects)
        static_cast<AudioReverbZone*>(zone)->ReleaseReverb();
    objects.clear();
    Object::FindObjectsOfClass(ClassIDs::ScriptBehaviour, &objects, false);
    for (Object* script : objects)
        if (AudioCustomFilter* filter = static_cast<ScriptBehaviour*>(script)->GetAudioFilter())
            filter->ReleaseUnit();
}

ScriptArray* AudioManager::GetFilterBuffers()
{
    // The array is made once and every later call returns it.
    if (ScriptArray* existing = m_FilterBuffer.load())
        return existing;
    ScriptingManager* scripting = FindScriptingManager();
    // Nothing is stored on this path, so a call that comes before the script runtime or the kit is
    // ready can succeed later.
    if (m_System == nullptr || scripting == nullptr || scripting->GetCommonClasses().floatSingle == nullptr)
        return nullptr;
    uint32_t blockLength = 0;
    int blockCount = 0;
    int outputChannels = 0;
    int inputChannels = 0;
    m_System->GetDSPBufferSize(&blockLength, &blockCount);
    m_System->GetSoftwareFormat(nullptr, nullptr, &outputChannels);
    m_System->GetMaxInputChannels(&inputChannels);
    // Sized for the widest signal in either direction. With blocks of 1024, 2 output channels and
    // up to 6 input channels it holds 1024 × 6 = 6144 floats. The cast comes first so the product
    // is formed in pointer width.
    const intptr_t length = static_cast<intptr_t>(blockLength) * std::max(outputChannels, inputChannels);
    ScriptArray* array = ScriptApi::NewArray(scripting->GetCommonClasses().floatSingle, sizeof(float), length);
    // The strong handle is taken before the pointer is published, so a mixer thread that reads the
    // pointer finds an array the collector already has to keep.
    m_FilterBufferHandle = ScriptApi::NewStrongHandle(reinterpret_cast<ScriptObject*>(array));
    m_FilterBuffer.store(array);
    return array;
}

// Linked zones make their reverbs again on the new kit; enabling relinks a
// zone at the end of the list, so the zones are gathered first.
void AudioManager::RecreateZoneReverbs()
{
    std::vector<AudioReverbZone*> zones;
    for (AudioListNode* node = m_ReverbZones.Front(); node != nullptr; node = m_ReverbZones.Next(*node))
        zones.push_back(static_cast<AudioReverbZone*>(node->GetOwner()));
    for (AudioReverbZone* zone : zones)
        zone->OnEnable();
}

// Rebuilds from the bottom up: the kit, then the reverbs and the clips' sounds, then the sources
// that play those sounds, and finally the listeners' filters, whose units went with the old kit.
void AudioManager::ReloadAudio()
{
    CloseSystem();
    InitSystem();
    RecreateZoneReverbs();
    LabeledArray<Object*> clips{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::AudioClip, &clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReloadSound();
    LabeledArray<Object*> sources{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::AudioSource, &sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->OnAwake(0);
    ForEachInList(m_Listeners, [](Behaviour* listener) { static_cast<AudioListener*>(listener)->ApplyFilters(); });
}

// Called by the kit with the affected system, so it works on that argument and does not look up
// the manager. Other events, and a device list that cannot be read or is empty, are answered with
// success and change nothing.
int32_t AudioManager::OnSystemCallback(SoundKit::System* system, int32_t type, void*, void*)
{
    if (type != SoundKit::kSystemCallbackDeviceListChanged || system == nullptr)
        return SoundKit::kOk;
    int driverCount = 0;
    if (system->GetNumDrivers(&driverCount) != SoundKit::kOk || driverCount == 0)
        return SoundKit::kOk;
    // Driver 0 is the system's default device, so sound follows the default when it changes.
    const int32_t result = system->SetDriver(0);
    if (result != SoundKit::kOk)
        ErrorString(PrintfToString(kDeviceChangeFailure, SoundKit::ErrorString(result)).c_str());
    return result;
}

// Visits the owners of a list; the next node is read before the visit, so
// the visited owner may leave the list.
template <class Visit>
void AudioManager::ForEachInList(const AudioList& list, Visit visit)
{
    for (AudioListNode* node = list.Front(); node != nullptr;) {
        // A visit may unlink its own node, but the node saved here has to stay linked until its
        // turn.
        AudioListNode* next = list.Next(*node);
        visit(node->GetOwner());
        node = next;
    }
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;
    // Pending sources go first, so one that moves to the playing list now is also updated in this
    // frame. The kit's own update comes last and picks up the positions and settings the
    // listeners, sources and zones have just set.
    ProcessPendingSources();
    ForEachInList(m_Listeners, [](Behaviour* listener) { listener->Update(); });
    ForEachInList(m_Playing, [](Behaviour* source) { source->Update(); });
    ForEachInList(m_ReverbZones, [](Behaviour* zone) { static_cast<AudioReverbZone*>(zone)->Update(); });
    m_System->Update();
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    ForEachInList(m_Listeners, [](Behaviour* listener) { listener->FixedUpdate(); });
    ForEachInList(m_Playing, [](Behaviour* source) { source->FixedUpdate(); });
}

void AudioManager::ProcessPendingSources()
{
    // The clock is read once for the whole pass, so two sources with the same delay get the same
    // start tick even though the mixer keeps running between them.
    const uint64_t clock = GetDSPClock();
    ForEachInList(m_Pending, [&](Behaviour* owner) {
        auto* source = static_cast<AudioSource*>(owner);
        const double value = source->GetScheduleValue();
        // 0 means no schedule, so the source's start is left alone.
        if (value != 0.0)
            source->ApplyScheduledStart(ScheduledStartTick(value, GetOutputSampleRate(), m_TotalPausedTicks, clock));
        // The source's list node is not its pending node, so it can join the playing or paused
        // list while this walk is still on the pending list; that list is emptied in one go
        // afterwards.
        MoveSourceToList(source->GetListNode(), source->ApplyPendingPause());
    });
    m_Pending.Clear();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                         const Vector3f& up)
{
    if (m_System == nullptr)
        return;
    const SoundKit::Vector kitPosition{position.x, position.y, position.z};
    const SoundKit::Vector kitVelocity{velocity.x, velocity.y, velocity.z};
    const SoundKit::Vector kitForward{forward.x, forward.y, forward.z};
    const SoundKit::Vector kitUp{up.x, up.y, up.z};
    m_System->Set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

// ---- Pause, clock and volume ----

void AudioManager::SetPause(bool paused)
{
    // A repeated call has to stop here: pausing twice would move the start of the pause, and
    // resuming twice would count the same ticks again.
    if (paused == m_IsPaused)
        return;
    m_IsPaused = paused;
    const uint64_t clock = GetDSPClock();
    if (paused) {
        m_PauseStartClock = clock;
        ForEachInList(m_Playing, [this](Behaviour* owner) {
            auto* source = static_cast<AudioSource*>(owner);
            // A source that answers false stays on the playing list.
            if (source->PauseForAudioPause())
                MoveSourceToList(source->GetListNode(), true);
        });
        return;
    }
    // At 48000 Hz, a pause at tick 96000 holds GetDSPTime at 96000 / 48000 = 2 s. Resuming at tick
    // 144000 adds 48000 paused ticks, and (144000 - 48000) / 48000 is again 2 s, so the time goes
    // on without a jump.
    const uint64_t pauseTicks = clock - m_PauseStartClock;
    m_TotalPausedTicks += pauseTicks;
    ForEachInList(m_Paused, [pauseTicks](Behaviour* owner) {
        auto* source = static_cast<AudioSource*>(owner);
        // Playing comes before the delay, which then shifts the start of the source that was just
        // resumed.
        source->Play(0.0);
        source->DelayScheduledStart(pauseTicks);
    });
    ForEachInList(m_Playing, [](Behaviour* owner) { static_cast<AudioSource*>(owner)->UpdateOneShotPause(); });
}

// The setting "m_Volume" is not touched, so the value lasts until the next OnAwake. Without a
// system object the call has no effect, not even on the stored volume.
void AudioManager::SetListenerVolume(float volume)
{
    if (m_System == nullptr)
        return;
    if (m_FXUseVolume != nullptr)
        m_FXUseVolume->SetVolume(volume);
    if (m_NoFXUseVolume != nullptr)
        m_NoFXUseVolume->SetVolume(volume);
    m_ListenerVolume = volume;
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_System == nullptr)
        return 0;
    uint32_t high = 0;
    uint32_t low = 0;
    m_System->GetDSPClock(&high, &low);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // A high word of 1 and a low word of 5 give 4294967301.
    return (static_cast<uint64_t>(high) << 32) | low;
}

int AudioManager::GetOutputSampleRate() const
{
    int sampleRate = 0;
    if (m_System != nullptr)
        m_System->GetSoftwareFormat(&sampleRate, nullptr, nullptr);
    return sampleRate;
}

double AudioManager::GetDSPTime() const
{
    const int sampleRate = GetOutputSampleRate();
    // Also covers the missing system object, for which the rate is 0, and so avoids the division
    // by zero.
    if (sampleRate <= 0)
        return 0.0;
    // During a pause the mixer clock keeps counting, so the clock stored when the pause began is
    // used in its place.
    const uint64_t clock = m_IsPaused ? m_PauseStartClock : GetDSPClock();
    return static_cast<double>(clock - m_TotalPausedTicks) / sampleRate;
}

uint64_t AudioManager::ScheduledStartTick(double scheduleValue, int sampleRate, uint64_t totalPausedTicks,
                                          uint64_t clock)
{
    // At 48000 Hz with 1000 paused ticks, a value of 2.5 gives 120000 + 1000 = 121000: the paused
    // ticks turn DSP time back into the raw clock. A value of -0.5 at clock 100000 gives 24000 +
    // 100000 = 124000, with no paused ticks added because the clock already contains them.
    if (scheduleValue > 0.0)
        return static_cast<uint64_t>(scheduleValue * sampleRate) + totalPausedTicks;
    return static_cast<uint64_t>(-scheduleValue * sampleRate) + clock;
}

// ---- Lists ----

Behaviour* AudioManager::GetActiveListener() const
{
    const AudioListNode* node = m_Listeners.Back();
    return node != nullptr ? node->GetOwner() : nullptr;
}

void AudioManager::MoveSourceToList(AudioListNode& node, bool paused)
{
    (paused ? m_Paused : m_Playing).PushBack(node);
}

// Both nodes are unlinked because a source can wait on the pending list while it is still linked
// as playing or paused.
void AudioManager::RemoveSource(AudioListNode& pendingNode, AudioListNode& listNode)
{
    pendingNode.Unlink();
    listNode.Unlink();
}

float AudioManager::InverseDeltaTime()
{
    if (!HasManagerInSlot(kTimeManagerSlot))
        return 1.0f;
    const TimeManager& time = TimeManagerInstance();
    // A delta of zero or nearly zero has no usable inverse; 1 keeps a rate computed from it
    // finite.
    return time.GetDeltaTime() <= 0.00001f ? 1.0f : time.GetInvDeltaTime();
}

int32_t AudioManager::ResolveVelocityUpdateMode(GameObject& gameObject)
{
    // Tested on the object itself first, so an object without a transform is still covered; the
    // walk up the parents then finds a body that moves it from above.
    if (HasRigidbody(gameObject))
        return kVelocityUpdateFixed;
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr; transform = transform->GetParent()) {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && HasRigidbody(*owner))
            return kVelocityUpdateFixed;
    }
    return kVelocityUpdateDynamic;
}

// ---- Kit services ----

void AudioManager::StoreLastError(int32_t result)
{
    m_LastErrorText = SoundKit::ErrorString(result);
    m_LastErrorCode = result;
}

// Replaces the last error only on failure, so an earlier error stays readable after later
// successes.
bool AudioManager::CheckKitResult(int32_t result, const char* prefix)
{
    if (result == SoundKit::kOk)
        return true;
    StoreLastError(result);
    ErrorString((CoreString(prefix) + m_LastErrorText).c_str());
    return false;
}

// The info comes in by value, so the type and decoder changes below stay out of the caller's copy.
SoundKit::Sound* AudioManager::CreateSound(const char* source, SoundKit::CreateSoundInfo info, uint32_t mode,
                                           bool useHardware)
{
    if (m_System == nullptr || source == nullptr)
        return nullptr;
    // Declared outside the branch because source points into it for both attempts at creating the
    // sound.
    std::vector<char16_t> widePath;
    constexpr uint32_t kNotAPath = SoundKit::kModeOpenUser | SoundKit::kModeOpenMemory |
                                   SoundKit::kModeOpenMemoryPoint | SoundKit::kModeUnicode;
    // With any of these flags the pointer is memory, a name for the user callbacks or already
    // UTF-16, and converting it as a UTF-8 path would corrupt it.
    if ((mode & kNotAPath) == 0) {
        widePath = WidePath(source);
        source = reinterpret_cast<const char*>(widePath.data());
        mode |= SoundKit::kModeUnicode;
    }
    if ((mode & SoundKit::kModeCreateStream) != 0) {
        if (info.suggestedSoundType == SoundKit::kSoundTypeMPEG)
            info.suggestedSoundType = SoundKit::kSoundTypeHardwareDecoder;
        info.decoderPolicy = useHardware ? SoundKit::kDecoderHardwarePreferred : SoundKit::kDecoderSoftwareOnly;
    }
    SoundKit::Sound* sound = nullptr;
    int32_t result = m_System->CreateSound(source, mode, &info, &sound);
    // The second attempt also covers MPEG streams whose type was switched to the hardware decoder
    // above: if that is refused, they are opened as plain MPEG. Source, mode and decoder policy
    // stay the same.
    if (result == SoundKit::kErrFormat) {
        info.suggestedSoundType = SoundKit::kSoundTypeMPEG;
        result = m_System->CreateSound(source, mode, &info, &sound);
    }
    if (result != SoundKit::kOk || sound == nullptr) {
        // A success code without a sound is stored as an invalid handle, so the last error does
        // not read as success when null is returned.
        StoreLastError(result != SoundKit::kOk ? result : SoundKit::kErrInvalidHandle);
        return nullptr;
    }
    sound->SetMode(SoundKit::kModeLoopOff);
    return sound;
}

SoundKit::Sound* AudioManager::CreateWebSound(WWW& request, AudioClip& clip)
{
    if (m_System == nullptr)
        return nullptr;
    // Raw data has no header to describe it, so the kit depends on the frequency, format and
    // channel count filled in here.
    SoundKit::CreateSoundInfo info;
    info.decodeBufferSize = kWebDecodeBufferBytes;
    info.suggestedSoundType = clip.GetType();
    info.defaultFrequency = clip.GetFrequency();
    info.format = clip.GetFormat();
    info.channels = clip.GetChannelCount();
    // Installs the file callbacks that read from the request; together with the open-user mode
    // below, the URL passed to the kit serves as a name and the kit does not open it itself.
    WebSoundFile::Install(info, &request);

    uint32_t mode = SoundKit::kModeLoopNormal | SoundKit::kMode3DCustomRolloff | SoundKit::kModeSoftware |
                    (clip.Is3D() ? SoundKit::kMode3D : SoundKit::kMode2D) | SoundKit::kModeOpenUser;
    mode |= clip.GetType() == SoundKit::kSoundTypeMPEG ? SoundKit::kModeMPEGSearch : SoundKit::kModeIgnoreTags;
    if (clip.GetType() == SoundKit::kSoundTypeRaw)
        mode |= SoundKit::kModeOpenRaw;
    // Stream, compressed sample and decoded sample exclude one another, and streaming wins when a
    // clip reports both.
    if (clip.IsWebStream())
        mode |= SoundKit::kModeCreateStream;
    else if (clip.IsWebCompressed())
        mode |= SoundKit::kModeCreateCompressedSample;
    else
        mode |= SoundKit::kModeCreateSample;
    // Accurate time makes the kit scan the whole MPEG for its exact length, so it is left out for
    // streams, whose data is still arriving.
    if (!clip.IsWebStream() && clip.GetType() == SoundKit::kSoundTypeMPEG)
        mode |= SoundKit::kModeAccurateTime;

    SoundKit::Sound* sound = nullptr;
    const int32_t result = m_System->CreateSound(request.GetUrl(), mode, &info, &sound);
    if (result != SoundKit::kOk || sound == nullptr) {
        StoreLastError(result != SoundKit::kOk ? result : SoundKit::kErrInvalidHandle);
        return nullptr;
    }
    sound->SetMode(SoundKit::kModeLoopOff);
    return sound;
}

SoundKit::Channel AudioManager::PlaySoundPaused(SoundKit::Sound* sound)
{
    SoundKit::Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    // Starting paused lets the caller set up the channel before anything is heard; the caller has
    // to unpause it.
    const int32_t result = m_System->PlaySound(sound, true, &channel);
    if (result == SoundKit::kOk)
        return channel;
    StoreLastError(result);
    // A fresh handle is returned, not the local one, which the failed call may have written to.
    return SoundKit::Channel();
}

AudioManager* GetAudioManager()
{
    return static_cast<AudioManager*>(ManagerFromSlot(kAudioManagerSlot));
}

void DeclareAudioManagerClass()
{
    // The base class is declared before the record that names it as its parent.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::AudioManager, ClassIDs::GlobalGameManager, "AudioManager",
                           sizeof(AudioManager), &ProduceObject<AudioManager>, false);
}
