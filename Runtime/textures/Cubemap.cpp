/*
 * Keeps a cube map as six consecutive images in the one pixel buffer inherited from Texture2D and
 * adds the cube rules on top. Sizes are checked before the base sets the texture up, mip chains
 * are built face by face, and the upload hands the whole buffer to the device in one call, after
 * which a texture that is not readable gives up its copy. The serialized form is the base's fields
 * followed by the source texture references, in the same order for reading, writing and the type
 * tree.
 */
#include "Runtime/textures/Cubemap.h"

#include <bit>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageLayout.h"

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(kFaceCount) {}

ClassID Cubemap::GetClassID() const
{
    return ClassIDs::Cubemap;
}

bool Cubemap::InitTexture(int width, int height, int32_t format, int32_t options, int, intptr_t nativeTexture)
{
    // Also refuses 0, which has no bit set; 64 passes, 96 (64 + 32) does not.
    if (!std::has_single_bit(static_cast<uint32_t>(width)) || !std::has_single_bit(static_cast<uint32_t>(height))) {
        ErrorString("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height) {
        ErrorString("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The image count passed in is ignored: kFaceCount takes its place, which is what
    // RebuildMipMap and UploadTexture check for.
    return Texture2D::InitTexture(width, width, format, options, kFaceCount, nativeTexture);
}

void Cubemap::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat)) {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != kFaceCount) {
        ErrorString("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // m_CompleteImageSize spans one face with all its mip levels, so face 2 starts at twice that
    // size. The size_t casts keep the offset out of int arithmetic.
    for (int face = 0; face < kFaceCount; ++face)
        BuildMipChain(m_ImageData + size_t(face) * size_t(m_CompleteImageSize), m_Width, m_Width, 1, m_TextureFormat);
}

void Cubemap::UploadTexture(bool forceFullUpload)
{
    if (m_ImageData == nullptr) {
        ErrorString("No Texture memory available to upload", GetInstanceID());
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (m_Width == 0 || device == nullptr)
        return;
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    // The flag is 1 when forced and on the first upload; m_Uploaded is set below, so later
    // unforced calls pass 0.
    device->UploadTextureCube(GetTextureID(), m_ImageData, static_cast<int>(int64_t(m_ImageCount) * m_CompleteImageSize),
                              m_CompleteImageSize, GetGLWidth(), m_TextureFormat, GetMipCount(),
                              forceFullUpload || !m_Uploaded ? 1u : 0u, GetActiveTextureColorSpace());
    AddTextureIDMapEntry(GetTextureID(), this);
    // Overwritten on each upload, before ApplySettings passes the settings on, so another wrap
    // mode set or loaded earlier does not survive.
    MutableSettings().m_WrapMode = 1;
    ApplySettings();
    m_Uploaded = true;
    // Has to follow the upload, which reads these pixels.
    if (!m_IsReadable)
        FreeImageData();
}

// ---- Serialized form ----

void Cubemap::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Texture2D::TransferTypeTree(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.AlignTo4();
}

void Cubemap::TransferWrite(BinaryWriteTransfer& transfer)
{
    Texture2D::TransferWrite(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.AlignTo4();
}

void Cubemap::TransferRead(BinaryReadTransfer& transfer)
{
    Texture2D::TransferRead(transfer);
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        // Kept in a resource image: located and passed over, the references stay.
        uint32_t count = 0;
        transfer.ReadResourceImageArray(sizeof(PPtr<Texture2D>), count);
    } else {
        transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    }
    transfer.AlignTo4();
}

void Cubemap::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Texture2D::TransferReferences(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
}

void DeclareCubemapClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture2D);
    Object::AddClassRecord(ClassIDs::Cubemap, ClassIDs::Texture2D, "Cubemap", sizeof(Cubemap),
                           &ProduceObject<Cubemap>, false);
}
