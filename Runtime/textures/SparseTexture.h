#pragma once

#include <cstdint>

#include "Runtime/textures/Texture.h"

// The serialized description of a partially resident texture (ClassID 171,
// base Texture): size, mip count, format, colour space and sampler settings.
// It carries no pixels; nothing here creates its device surface, which it
// releases when it has one.
class SparseTexture : public Texture {
public:
    static constexpr const char* kTypeName = "SparseTexture";

    SparseTexture(MemoryLabel label, ObjectCreationMode mode);
    ~SparseTexture() override;

    bool ReleaseMainThreadResources() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    int32_t GetDimension() const override { return 2; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int GetMipCount() const override { return m_MipCount; }
    void UnloadFromDevice(bool forceUnloadAll) override;
    void UploadToDevice() override {}

    int32_t GetFormat() const { return m_Format; }
    bool IsCreated() const { return m_Created; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer, GLTextureSettings& settings, int32_t& colorSpace);
    void DeleteSurface();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MipCount = 1;
    int32_t m_Format = 5;
    bool m_Created = false;
};

// Register callback: ("SparseTexture", 171, base Texture).
void DeclareSparseTextureClass();
