/*
 * Turns encoded audio, held in memory, in a companion file or behind a web request, into sound kit
 * sounds and paused channels. Deserializing or an Init method fills in the settings and the data
 * source; LoadSound then derives the mode, makes the template sound and reads the real format
 * back. CreateChannel plays from that template or makes further sounds with the mode LoadSound
 * stored. The stream bit of that mode decides whether the bytes must stay in memory and whether
 * simultaneous playbacks need a sound each.
 */
#include "Runtime/sound/AudioClip.h"

#include <cstring>

#include "Platform/SoundKit/Sound.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioType.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kClassVersion = 4;
// The resource image that holds streamed data beside a serialized file.
constexpr int kStreamedResourceImage = 2;
// The awake mode bit of objects loaded on the loading thread.
constexpr int32_t kAwakeLoadedThreaded = 0x2;
constexpr int32_t kOggVorbisFormat = 2;

// Makes a clip at run time: an instance id, reset.
AudioClip* NewRuntimeClip()
{
    auto* clip = static_cast<AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    clip->Reset();
    return clip;
}

// Gives "theme.ogg" for "music/theme.ogg", the whole text when there is no slash, and an empty
// name when the path ends in one.
std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioClip* AudioClip::CreateFromWebRequest(WWW& request, bool is3D, bool stream, bool compressed, int32_t type)
{
    AudioClip* clip = NewRuntimeClip();
    // Set before InitWebStream, because the LoadSound inside it puts the 3D flag into the sound's
    // mode.
    clip->m_3D = is3D;
    if (clip->InitWebStream(request, stream, compressed, type))
        return clip;
    // InitWebStream fails only before it takes the request, so destroying the clip here leaves the
    // request's references alone.
    Object::DestroyByInstanceID(clip->GetInstanceID());
    return nullptr;
}

AudioClip* AudioClip::CreateFromDownloadedOgg(WWW& request)
{
    AudioClip* clip = NewRuntimeClip();
    clip->SetName(LastPathComponent(request.GetUrl() != nullptr ? request.GetUrl() : "").c_str());
    // The lock spans the whole load. InitFromMemory copies the bytes, so the clip keeps no pointer
    // into the request after the unlock.
    request.LockPartialData();
    const uint8_t* bytes = request.GetPartialData();
    const auto count = static_cast<uint32_t>(request.GetPartialSize());
    const bool loaded = clip->InitFromMemory(bytes, count, false, false, kCompressedInMemory, kAudioTypeOGGVORBIS,
                                             kOggVorbisFormat);
    request.UnlockPartialData();
    if (loaded)
        return clip;
    Object::DestroyByInstanceID(clip->GetInstanceID());
    return nullptr;
}

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    // Sounds go before the bytes, because a stream opened over memory still reads from
    // m_AudioData.
    ReleaseSounds();
    FreeAudioData();
    if (m_WebRequest != nullptr) {
        // The request must forget the clip before the reference is dropped: it may outlive the
        // clip, and the drop may be the last one.
        m_WebRequest->SetAudioClip(nullptr);
        m_WebRequest->DropReference();
    }
}

ClassID AudioClip::GetClassID() const
{
    return ClassIDs::AudioClip;
}

void AudioClip::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    if ((mode & kAwakeLoadedThreaded) == 0)
        LoadSound();
}

void AudioClip::OnAwakeThreaded()
{
    NamedObject::OnAwakeThreaded();
    LoadSound();
}

// Restores only the serialized settings. Audio bytes, the streamed reference and existing sounds
// stay as they are.
void AudioClip::Reset()
{
    NamedObject::Reset();
    m_Format = 0;
    m_Type = 0;
    m_3D = true;
    m_UseHardware = false;
    m_Stream = kDecompressOnLoad;
}

// Shared by writing, reading and the type tree, so the three keep one field order. The two ints
// and two bools take 10 bytes; the alignment adds 2 when the block starts on a multiple of 4, so
// "m_Stream" lies at offset 12.
template <class TransferT>
void AudioClip::TransferSettings(TransferT& transfer)
{
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Transfer(m_UseHardware, "m_UseHardware");
    transfer.AlignTo4();
    transfer.Transfer(m_Stream, "m_Stream");
}

void AudioClip::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferSettings(transfer);
    // Only a streamed clip with a known companion path stores a reference, size first and then
    // offset, the order ReadAudioData expects. A streamed clip whose bytes are in memory writes
    // them like any other clip.
    if (m_Stream == kStreamed && !m_Resource.path.empty()) {
        transfer.TypelessSize(m_Resource.size);
        transfer.TypelessSize(m_Resource.offset);
        return;
    }
    transfer.TypelessSize(m_AudioDataSize);
    transfer.TypelessBytes(m_AudioDataSize, m_AudioData);
}

void AudioClip::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferSettings(transfer);
    ReadAudioData(transfer);
}

void AudioClip::ReadAudioData(BinaryReadTransfer& transfer)
{
    // Drops the old bytes and the old reference first, so a clip that is read again never holds
    // both sources.
    FreeAudioData();
    m_Resource = StreamedDataRef();
    CacheReadCursor& cursor = transfer.GetCursor();
    if (m_Stream == kStreamed) {
        cursor.SelectResourceImage(kStreamedResourceImage);
        // Without a companion the data of a streamed clip is embedded, and reading goes on with
        // the byte count below.
        if (cursor.GetActiveResourceImage() != nullptr) {
            uint32_t size = 0;
            uint32_t offset = 0;
            transfer.TypelessSize(size);
            transfer.TypelessSize(offset);
            cursor.StreamedDataReference(offset, size, m_Resource);
            // Deselects the companion again, so that what is read next comes from the serialized
            // file itself.
            cursor.SelectResourceImage(-1);
            return;
        }
    }
    const uint32_t count = transfer.ReadElementCount(1);
    uint8_t* bytes = count > 0 ? static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::Audio, count)) : nullptr;
    transfer.TypelessBytes(count, bytes);
    m_AudioData = bytes;
    m_AudioDataSize = count;
}

void AudioClip::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kClassVersion);
    NamedObject::TransferTypeTree(transfer);
    TransferSettings(transfer);
    // Only the shape matters here: the empty vector stands for the byte count and bytes that the
    // other transfers handle by hand.
    std::vector<uint8_t> audioData;
    transfer.Transfer(audioData, "m_AudioData");
    transfer.AlignTo4();
}

void AudioClip::SetAudioData(const uint8_t* bytes, uint32_t count)
{
    // The old bytes are freed before the copy, so the argument must not point into the clip's own
    // data. A count of 0 leaves the clip without bytes.
    FreeAudioData();
    m_Resource = StreamedDataRef();
    if (count == 0)
        return;
    m_AudioData = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::Audio, count));
    std::memcpy(m_AudioData, bytes, count);
    m_AudioDataSize = count;
}

void AudioClip::FreeAudioData()
{
    if (m_AudioData != nullptr)
        ORVANE_FREE(MemoryLabel::Audio, m_AudioData);
    m_AudioData = nullptr;
    m_AudioDataSize = 0;
}

void AudioClip::SetStreamedResource(const StreamedDataRef& resource)
{
    FreeAudioData();
    m_Resource = resource;
}

// Channels already playing change at once. m_SoundMode keeps its old 3D bit, which does no harm
// since CreateChannel sets the current mode on each new channel.
void AudioClip::Set3D(bool is3D)
{
    m_3D = is3D;
    const uint32_t mode = is3D ? SoundKit::kMode3D : SoundKit::kMode2D;
    if (m_Sound != nullptr)
        m_Sound->SetMode(mode);
    for (const Instance& instance : m_Instances)
        instance.channel.SetMode(mode);
}

// ---- Sounds ----

uint32_t AudioClip::GetMode() const
{
    uint32_t mode = SoundKit::kModeLoopNormal | SoundKit::kModeSoftware | SoundKit::kModeMPEGSearch |
                    SoundKit::kMode3DCustomRolloff | (m_3D ? SoundKit::kMode3D : SoundKit::kMode2D);
    // The source is chosen in the order web request, companion file, memory. Both web and
    // companion clips are streams. Load mode 0 opens the bytes as a plain sample; modes 1 and 2
    // make a compressed sample where the type allows it and a stream otherwise. With mode 1 and no
    // bytes no open flag is set, and MakeSound then gives null.
    if (IsFromWeb()) {
        mode |= SoundKit::kModeCreateStream;
    } else if (!m_Resource.path.empty()) {
        mode |= SoundKit::kModeCreateStream;
    } else if (m_Stream != kCompressedInMemory && m_Stream != kStreamed) {
        mode |= SoundKit::kModeOpenMemory;
    } else if (m_AudioData != nullptr) {
        mode |= SoundKit::kModeOpenMemory;
        mode |= IsCompressedInMemoryAudioType(m_Type) ? SoundKit::kModeCreateCompressedSample
                                                      : SoundKit::kModeCreateStream;
    }
    if (IsAccurateTimeAudioType(m_Type))
        mode |= SoundKit::kModeAccurateTime;
    return mode;
}

SoundKit::Sound* AudioClip::MakeSound(uint32_t mode)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return nullptr;
    if (IsFromWeb()) {
        // A clip that is not streamed from the web has to wait for the whole download; until then
        // null means "not yet", and EnsureReady tries again.
        if (!m_WebStream && !m_WebRequest->IsDownloadingDone())
            return nullptr;
        return manager->CreateWebSound(*m_WebRequest, *this);
    }
    SoundKit::CreateSoundInfo info;
    // These are zero until known. After a first load they carry what ReadBackFormat found, so
    // further sounds of the clip are described alike.
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.defaultFrequency = m_Frequency;
    info.channels = m_Channels;
    info.userData = this;
    if (!m_Resource.path.empty()) {
        // Length and offset cut this clip's range out of the companion, which is opened by path.
        info.length = m_Resource.size;
        info.fileOffset = m_Resource.offset;
        return manager->CreateSound(m_Resource.path.c_str(), info, mode, m_UseHardware);
    }
    if (m_AudioData == nullptr)
        return nullptr;
    info.length = m_AudioDataSize;
    // The name parameter carries the address of the bytes here, which fits the open-memory flag
    // GetMode sets for clips with data in memory.
    return manager->CreateSound(reinterpret_cast<const char*>(m_AudioData), info, mode, m_UseHardware);
}

bool AudioClip::LoadSound()
{
    // Everything made earlier goes first, so a reload also stops the clip's current playbacks.
    ReleaseSounds();
    // The type read back below can change the mode: playbacks keep this one.
    m_SoundMode = GetMode();
    const bool stream = (m_SoundMode & SoundKit::kModeCreateStream) != 0;
    m_Sound = MakeSound(m_SoundMode);
    // A sample holds its own copy once made; the bytes go after any attempt
    // (none is made before the audio manager exists).
    if (!stream && !IsFromWeb() && m_Resource.path.empty() && GetAudioManager() != nullptr)
        FreeAudioData();
    if (m_Sound == nullptr)
        return false;
    m_LoadState = kLoadStateReady;
    // The template doubles as the first playback's sound, with a null channel that PlayInstance
    // takes as free. Web streams and hardware streams stay out, because CreateChannel makes a new
    // sound for each of their playbacks.
    if (stream && !m_WebStream && !m_UseHardware)
        m_Instances.push_back(Instance{m_Sound, SoundKit::Channel()});
    ReadBackFormat();
    // The template was needed only to read the format. CreateChannel makes the next one, and until
    // then GetLength answers 0.
    if (stream && m_UseHardware)
        ReleaseTemplateSound();
    return true;
}

// Type and format are filled in only where they are 0, so stored values win. Channels, bits,
// frequency and the 3D flag are overwritten with what the kit reports.
void AudioClip::ReadBackFormat()
{
    int32_t type = 0;
    int32_t format = 0;
    m_Sound->GetFormat(&type, &format, &m_Channels, &m_BitsPerSample);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    float frequency = 0.0f;
    m_Sound->GetDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = static_cast<int32_t>(frequency);
    uint32_t mode = 0;
    m_Sound->GetMode(&mode);
    m_3D = (mode & SoundKit::kMode3D) != 0;
}

// Instances that share the template are stopped and erased before it is released, so none keeps a
// pointer to a released sound. Other instances play on.
void AudioClip::ReleaseTemplateSound()
{
    if (m_Sound == nullptr)
        return;
    for (Instance& instance : m_Instances) {
        if (instance.sound == m_Sound) {
            instance.channel.Stop();
            instance = Instance();
        }
    }
    std::erase_if(m_Instances, [](const Instance& instance) { return instance.sound == nullptr; });
    m_Sound->Release();
    m_Sound = nullptr;
}

void AudioClip::ReleaseSounds()
{
    for (Instance& instance : m_Instances) {
        instance.channel.Stop();
        // The template can also sit in the instance list; skipping it here keeps it from being
        // released twice.
        if (instance.sound != nullptr && instance.sound != m_Sound)
            instance.sound->Release();
    }
    m_Instances.clear();
    if (m_Sound != nullptr)
        m_Sound->Release();
    m_Sound = nullptr;
}

bool AudioClip::EnsureReady()
{
    if (!IsFromWeb())
        return true;
    if (m_LoadState != kLoadStateReady)
        LoadSound();
    // The state follows the sound, so a web clip whose sound is missing goes back to not ready and
    // the next call loads again.
    m_LoadState = m_Sound != nullptr ? kLoadStateReady : kLoadStateNotReady;
    return m_Sound != nullptr;
}

void AudioClip::ReloadSound()
{
    // Samples have given up their bytes after loading and companion streams never had any, so
    // those clips must be read from disk again.
    if (m_AudioData != nullptr || IsFromWeb()) {
        LoadSound();
        return;
    }
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->ReloadObjectFromDisk(this);
}

SoundKit::Channel AudioClip::PlayPaused(SoundKit::Sound* sound)
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->PlaySoundPaused(sound) : SoundKit::Channel();
}

SoundKit::Channel AudioClip::CreateChannel()
{
    SoundKit::Channel channel;
    const bool stream = (m_SoundMode & SoundKit::kModeCreateStream) != 0;
    // One sample can play on several channels at once, so the template serves every playback.
    if (!stream) {
        channel = PlayPaused(m_Sound);
    } else if (IsFromWeb() && m_WebStream) {
        // One playback at a time: a fresh sound each.
        ReleaseTemplateSound();
        m_Sound = MakeSound(m_SoundMode);
        channel = PlayPaused(m_Sound);
    } else if (m_UseHardware) {
        // Releasing the template stops the playback that used it, so a hardware stream also has
        // one playback at a time.
        ReleaseTemplateSound();
        m_Sound = MakeSound(m_SoundMode);
        channel = PlayPaused(m_Sound);
    } else {
        channel = PlayInstance();
    }
    if (!channel.IsNull())
        channel.SetMode(m_3D ? SoundKit::kMode3D : SoundKit::kMode2D);
    return channel;
}

SoundKit::Channel AudioClip::PlayInstance()
{
    for (Instance& instance : m_Instances) {
        bool playing = false;
        // A null channel, or one whose state cannot be queried, counts as ended. With the first
        // instance playing and the second finished, the second sound is played again and no new
        // one is made.
        if (!instance.channel.IsNull() && instance.channel.IsPlaying(&playing) == SoundKit::kOk && playing)
            continue;
        instance.channel = PlayPaused(instance.sound);
        return instance.channel;
    }
    SoundKit::Sound* sound = MakeSound(m_SoundMode);
    if (sound == nullptr)
        return SoundKit::Channel();
    // The new sound is kept even when its channel is null, so that ReleaseSounds frees it and a
    // later playback can use it. The list grows to the largest number of simultaneous playbacks.
    m_Instances.push_back(Instance{sound, PlayPaused(sound)});
    return m_Instances.back().channel;
}

float AudioClip::GetLength() const
{
    uint32_t milliseconds = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&milliseconds, SoundKit::kTimeUnitMs) != SoundKit::kOk)
        return 0.0f;
    // 1500 milliseconds give 1.5 seconds.
    return static_cast<float>(milliseconds) / 1000.0f;
}

bool AudioClip::InitWebStream(WWW& request, bool stream, bool compressed, int32_t type)
{
    const char* url = request.GetUrl() != nullptr ? request.GetUrl() : "";
    const std::string extension = AudioExtensionOfPath(url);
    // A type given by the caller wins; the URL's extension is consulted only when it is unknown.
    if (type == kAudioTypeUnknown)
        type = AudioTypeFromExtension(extension);
    m_Type = type;
    if (type == kAudioTypeUnknown) {
        ErrorString(PrintfToString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                                   url).c_str(),
                    GetInstanceID());
        return false;
    }
    // Tracker types are refused only for streaming; with `stream` false they pass and play once
    // downloaded.
    if (stream && IsTrackerAudioType(type)) {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                    "before they can play.",
                    GetInstanceID());
        return false;
    }
    // Refused whether or not `stream` is set; CreateFromDownloadedOgg is the way for this type.
    if (type == kAudioTypeOGGVORBIS) {
        std::string lowered = extension;
        for (char& c : lowered)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        ErrorString(PrintfToString("Streaming of '%s' on this platform is not supported", lowered.c_str()).c_str(),
                    GetInstanceID());
        return false;
    }
    // Past all checks, the clip takes the reference that its destructor drops.
    request.AddReference();
    request.SetAudioClip(this);
    // Must be set before LoadSound, since IsFromWeb steers both the mode and the source of the
    // sound.
    m_WebRequest = &request;
    m_WebStream = stream;
    m_WebCompressed = compressed;
    // The result is ignored on purpose: a download still under way gives no sound yet, and
    // EnsureReady repeats the attempt.
    LoadSound();
    return true;
}

bool AudioClip::InitFromMemory(const uint8_t* bytes, uint32_t count, bool is3D, bool useHardware, int32_t loadMode,
                               int32_t type, int32_t format)
{
    // Bytes and settings must all be in place before LoadSound, which derives the mode from them
    // and may free the bytes again.
    SetAudioData(bytes, count);
    m_3D = is3D;
    m_UseHardware = useHardware;
    m_Stream = loadMode;
    m_Type = type;
    m_Format = format;
    return LoadSound();
}

void DeclareAudioClipClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::AudioClip, ClassIDs::NamedObject, "AudioClip", sizeof(AudioClip),
                           &ProduceObject<AudioClip>, false);
}
