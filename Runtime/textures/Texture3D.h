#pragma once

#include <cstdint>

#include "Runtime/textures/Texture.h"

struct ColorRGBA;

// Largest side of a volume texture.
constexpr int32_t kMaxTexture3DSize = 1024;

// A volume texture (ClassID 117, base Texture): width x height x depth pixels
// of an uncompressed format (codes 1 to 9) with an optional mip chain (level
// i holds max(depth >> i, 1) slices), kept in CPU memory and uploaded when
// the device has volume textures. Main thread.
class Texture3D : public Texture {
public:
    static constexpr const char* kTypeName = "Texture3D";

    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    bool ReleaseMainThreadResources() override;
    void OnAwake(int32_t mode) override;
    void Reset() override;
    size_t GetMemoryFootprint() const override { return m_DataSize; }
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    int32_t GetDimension() const override { return 3; }
    // The first slice of level 0, scaled bilinearly; false without data.
    bool CopyToImage(const PixelImageRef& image, int imageIndex) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override;
    void UnloadFromDevice(bool forceUnloadAll) override;
    void UploadToDevice() override { Upload(true); }

    // Sides powers of two (or 0) up to 1024, a format of codes 1 to 9, and a
    // total within 31 bits; refused sizes keep the old data (reported).
    bool InitTexture(int width, int height, int depth, int32_t format, bool mipMap);
    // Writes the slices of one level as one image of w columns and h x depth rows.
    void SetPixels(int colourCount, const ColorRGBA* colours, int mipLevel);
    void Apply(bool updateMipmaps);
    // Only on devices with volume textures.
    void Upload(bool forceFullUpload);
    void RebuildMipMap();

    int GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const uint8_t* GetImageData() const { return m_ImageData; }
    // Level 0 first, slice by slice; null before InitTexture.
    uint8_t* GetWritableImageData() { return m_ImageData; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    template <class TransferT>
    void TransferHeader(TransferT& transfer, GLTextureSettings& settings);
    void FreeImageData();
    // The bytes of all levels, or -1 past 31 bits.
    int64_t ComputeDataSize(int width, int height, int depth, int32_t format, bool mipMap) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_ImageData = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
};

// Register callback: ("Texture3D", 117, base Texture).
void DeclareTexture3DClass();
