/*
 * Serializes a texture description and deletes the device surface at most once per creation.
 * Writing, reading and type tree building all run through one field template after the base class
 * has transferred its part, so the three share one field order. Sampler settings and colour space
 * live in the base class and pass through locals. Unloading, releasing and destruction all end in
 * DeleteSurface, which m_Created guards.
 */
#include "Runtime/textures/SparseTexture.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

SparseTexture::SparseTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

SparseTexture::~SparseTexture()
{
    SparseTexture::ReleaseMainThreadResources();
}

ClassID SparseTexture::GetClassID() const
{
    return ClassIDs::SparseTexture;
}

void SparseTexture::DeleteSurface()
{
    // Makes repeated calls harmless: the destructor may follow an unload that already deleted the
    // surface.
    if (!m_Created)
        return;
    // With no current device the delete is skipped, yet the flag is still cleared.
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteTexture(GetTextureID());
    m_Created = false;
}

bool SparseTexture::ReleaseMainThreadResources()
{
    // Runs before the base release, so the texture ID is read before base code can change it.
    DeleteSurface();
    return Texture::ReleaseMainThreadResources();
}

void SparseTexture::UnloadFromDevice(bool)
{
    DeleteSurface();
}

template <class TransferT>
void SparseTexture::TransferFields(TransferT& transfer, GLTextureSettings& settings, int32_t& colorSpace)
{
    // The format is transferred as an unsigned 32-bit value through a local, and the copy back
    // below matters only when reading.
    uint32_t format = static_cast<uint32_t>(m_Format);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    transfer.Transfer(settings, "m_TextureSettings");
    m_Format = static_cast<int32_t>(format);
}

void SparseTexture::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    GLTextureSettings settings = GetSettings();
    int32_t colorSpace = GetStoredColorSpace();
    TransferFields(transfer, settings, colorSpace);
}

void SparseTexture::TransferWrite(BinaryWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    GLTextureSettings settings = GetSettings();
    int32_t colorSpace = GetStoredColorSpace();
    TransferFields(transfer, settings, colorSpace);
}

void SparseTexture::TransferRead(BinaryReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    GLTextureSettings settings;
    int32_t colorSpace = 0;
    TransferFields(transfer, settings, colorSpace);
    MutableSettings() = settings;
    SetStoredColorSpace(colorSpace);
}

void DeclareSparseTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::SparseTexture, ClassIDs::Texture, "SparseTexture", sizeof(SparseTexture),
                           &ProduceObject<SparseTexture>, false);
}
