#include "Runtime/sound/AudioClip.h"

#include <cstring>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kClassVersion = 4;
// The resource image that holds streamed data beside a serialized file.
constexpr int kStreamedResourceImage = 2;

}  // namespace

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    FreeAudioData();
}

ClassID AudioClip::GetClassID() const
{
    return ClassIDs::AudioClip;
}

void AudioClip::Reset()
{
    NamedObject::Reset();
    m_Format = 0;
    m_Type = 0;
    m_3D = true;
    m_UseHardware = false;
    m_Stream = kDecompressOnLoad;
}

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
    FreeAudioData();
    m_Resource = StreamedDataRef();
    CacheReadCursor& cursor = transfer.GetCursor();
    if (m_Stream == kStreamed) {
        cursor.SelectResourceImage(kStreamedResourceImage);
        if (cursor.GetActiveResourceImage() != nullptr) {
            uint32_t size = 0;
            uint32_t offset = 0;
            transfer.TypelessSize(size);
            transfer.TypelessSize(offset);
            cursor.StreamedDataReference(offset, size, m_Resource);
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
    std::vector<uint8_t> audioData;
    transfer.Transfer(audioData, "m_AudioData");
    transfer.AlignTo4();
}

void AudioClip::SetAudioData(const uint8_t* bytes, uint32_t count)
{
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

void AudioClip::Set3D(bool is3D)
{
    m_3D = is3D;
}

void DeclareAudioClipClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::AudioClip, ClassIDs::NamedObject, "AudioClip", sizeof(AudioClip),
                           &ProduceObject<AudioClip>, false);
}
