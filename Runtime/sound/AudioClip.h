#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/persistence/StreamedDataRef.h"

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
    ~AudioClip() override;

    ClassID GetClassID() const override;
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

private:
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
};

// Register callback: ("AudioClip", 83, base NamedObject, concrete).
void DeclareAudioClipClass();
