#pragma once

#include <cstdint>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/persistence/StreamedDataRef.h"

class WWW;
namespace SoundKit {
class Sound;
}

// The sound asset (ClassID 83): encoded audio data, or where it lies, turned
// into sounds of the sound kit.
//
// Serialized (class version 4) after the name: "m_Format" int, "m_Type" int
// (an AudioType code), "m_3D" bool, "m_UseHardware" bool, padding to 4,
// "m_Stream" int (0 decompress on load, 1 compressed in memory, 2 streamed),
// "m_AudioData" (a 32-bit byte count, the bytes, padding to 4). A streamed
// clip of a file that has a streamed-resource companion stores the byte
// count and the offset into the companion in place of the bytes, and keeps
// the companion's path, offset and count instead of reading anything.
//
// The bytes in memory (label "Audio") are freed once the kit holds its own
// copy of a decompressed or compressed sample. Main thread, except the
// threaded awake on the loading thread.
class AudioClip : public NamedObject {
public:
    enum LoadMode : int32_t { kDecompressOnLoad = 0, kCompressedInMemory = 1, kStreamed = 2 };
    // The load states: no sound yet, and a sound made.
    enum LoadState : int32_t { kLoadStateReady = 0, kLoadStateNotReady = 3 };

    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    // Releases the kit sounds; a web request forgets the clip and loses the
    // clip's reference.
    ~AudioClip() override;

    // A clip over a web request (the script API's audio clip of a request):
    // null, after the error, when the type cannot be told from the URL, a
    // tracker is to be streamed or Ogg Vorbis is asked for.
    static AudioClip* CreateFromWebRequest(WWW& request, bool is3D, bool stream, bool compressed, int32_t type);
    // A 2D Ogg Vorbis clip of the request's whole downloaded body, named
    // after the URL's last path component; null when it does not load.
    static AudioClip* CreateFromDownloadedOgg(WWW& request);

    ClassID GetClassID() const override;
    // LoadSound, unless the mode has bit 0x2 (the loading thread did it).
    void OnAwake(int32_t mode) override;
    // LoadSound on the loading thread.
    void OnAwakeThreaded() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Data ----

    // Replaces the bytes in memory with a copy of these (and forgets any
    // streamed resource).
    void SetAudioData(const uint8_t* bytes, uint32_t count);
    const uint8_t* GetAudioData() const { return m_AudioData; }
    uint32_t GetAudioDataSize() const { return m_AudioDataSize; }
    void FreeAudioData();
    // Where the bytes lie in a streamed-resource companion file; an empty
    // path when they are in memory. The data builder sets it before writing a
    // streamed clip beside its companion (forgetting the bytes in memory).
    const StreamedDataRef& GetStreamedResource() const { return m_Resource; }
    void SetStreamedResource(const StreamedDataRef& resource);

    int32_t GetFormat() const { return m_Format; }
    void SetFormat(int32_t format) { m_Format = format; }
    int32_t GetType() const { return m_Type; }
    void SetType(int32_t type) { m_Type = type; }
    bool Is3D() const { return m_3D; }
    // Stores "m_3D" and gives the template sound and every playing instance
    // the 3D or 2D mode.
    void Set3D(bool is3D);
    bool GetUseHardware() const { return m_UseHardware; }
    void SetUseHardware(bool useHardware) { m_UseHardware = useHardware; }
    int32_t GetLoadMode() const { return m_Stream; }
    void SetLoadMode(int32_t mode) { m_Stream = mode; }

    int32_t GetFrequency() const { return m_Frequency; }
    int32_t GetChannelCount() const { return m_Channels; }
    int32_t GetBitsPerSample() const { return m_BitsPerSample; }

    // ---- Sounds ----

    // The kit mode of the clip's sounds.
    uint32_t GetMode() const;
    // Releases every kit sound of the clip and makes the template sound;
    // false when none could be made (the load state stays).
    bool LoadSound();
    // Stops every instance's channel, releases every instance's sound and
    // the template sound.
    void ReleaseSounds();
    // For a web clip that is not ready: tries LoadSound again. Whether a
    // sound exists; other clips always answer true.
    bool EnsureReady();
    // LoadSound when the bytes are in memory (or the clip is a web clip);
    // otherwise the clip is read again from its file.
    void ReloadSound();
    // A paused channel to play the clip on, or a null handle: the template
    // sound for samples; for streams a sound per simultaneous playback,
    // reusing the first instance whose playback has ended.
    SoundKit::Channel CreateChannel();
    // Seconds of the template sound (0 without one).
    float GetLength() const;

    SoundKit::Sound* GetSound() const { return m_Sound; }
    int32_t GetLoadState() const { return m_LoadState; }
    size_t GetInstanceCount() const { return m_Instances.size(); }
    bool IsFromWeb() const { return m_WebRequest != nullptr; }
    bool IsWebStream() const { return m_WebStream; }
    bool IsWebCompressed() const { return m_WebCompressed; }

    // The two ways a clip is made at run time; false when the clip cannot be.
    bool InitWebStream(WWW& request, bool stream, bool compressed, int32_t type);
    bool InitFromMemory(const uint8_t* bytes, uint32_t count, bool is3D, bool useHardware, int32_t loadMode,
                        int32_t type, int32_t format);

private:
    // One simultaneous playback of a streamed clip.
    struct Instance {
        SoundKit::Sound* sound = nullptr;
        SoundKit::Channel channel;
    };

    // A new sound of the mode from the clip's web request, resource path or bytes.
    SoundKit::Sound* MakeSound(uint32_t mode);
    void ReadBackFormat();
    void ReleaseTemplateSound();
    SoundKit::Channel PlayPaused(SoundKit::Sound* sound);
    SoundKit::Channel PlayInstance();

    template <class TransferT>
    void TransferSettings(TransferT& transfer);
    void ReadAudioData(BinaryReadTransfer& transfer);

    int32_t m_Format = 0;
    int32_t m_Type = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int32_t m_Stream = kDecompressOnLoad;
    uint8_t* m_AudioData = nullptr;
    uint32_t m_AudioDataSize = 0;
    StreamedDataRef m_Resource;

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;

    WWW* m_WebRequest = nullptr;
    bool m_WebStream = false;
    bool m_WebCompressed = false;

    SoundKit::Sound* m_Sound = nullptr;
    // The mode of the last LoadSound, which every playback's sound takes.
    uint32_t m_SoundMode = 0;
    int32_t m_LoadState = kLoadStateNotReady;
    std::vector<Instance> m_Instances;
};

// Register callback: ("AudioClip", 83, base NamedObject, concrete).
void DeclareAudioClipClass();
