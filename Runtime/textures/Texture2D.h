#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/textures/Texture.h"

class PixelImageRef;
struct ColorRGBA;
struct Rectf;
struct ColorRGBA32;

// InitTexture option bits.
enum Texture2DOptions : int32_t {
    kTextureOptionMipMaps = 1 << 0,
    // The previous buffer is neither freed nor its device surfaces deleted.
    kTextureOptionKeepPreviousStorage = 1 << 2,
    // Handed to the device as bit 1 of the upload flags.
    kTextureOptionDeviceFlag = 1 << 3,
};

// Largest width or height InitTexture accepts.
constexpr int32_t kMaxTextureDimension = 10000;
// Queued uploads of at most this many bytes run after the queue's mutex is
// released; more keep it held so that loading threads wait.
constexpr int64_t kUploadQueueUnlockedBytes = 524288;

// The device's size of one dimension: rounded up to the format's block edge,
// then to a power of two unless the device samples this size.
int GetDeviceSize(int size, bool hasMipMaps, int32_t format);
// Whether the device samples non-power-of-two sizes: full support with mip
// maps, any support without.
bool HasNPOTSupport(bool hasMipMaps);

// A two-dimensional texture asset (ClassID 28, base Texture), the base of
// the cube map. It keeps an optional CPU copy of its pixels (the readable
// copy: m_ImageCount images of m_CompleteImageSize bytes, each with its mip
// chain) and uploads it. When the device cannot take the texture at its own
// size it uploads a copy scaled to the device size under the texture id and
// a padded copy under a second, unscaled id. A texture that is not readable
// drops its CPU copy after each upload and reads it again from its file.
class Texture2D : public Texture {
public:
    static constexpr const char* kTypeName = "Texture2D";

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    bool ReleaseMainThreadResources() override;
    void OnAwake(int32_t mode) override;
    // Runs on the loading thread: queues the texture for upload.
    void OnAwakeThreaded() override;
    void Reset() override;
    size_t GetMemoryFootprint() const override { return sizeof(*this); }
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    int32_t GetDimension() const override { return m_TextureDimension; }
    bool CopyToImage(const PixelImageRef& image, int imageIndex) const override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool CanUseNPOTSize() const override;
    int GetGLWidth() const override { return m_DeviceWidth; }
    int GetGLHeight() const override { return m_DeviceHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override;
    void ApplySettings() override;
    // Deletes the device surfaces unless the texture is pinned (Apply made
    // it unreadable) and forceUnloadAll is false.
    void UnloadFromDevice(bool forceUnloadAll) override;
    // Uploads the readable copy again, or reads the object again from its
    // file when the copy was dropped, keeping the sampler settings set since.
    void UploadToDevice() override;

    // Uploads the readable copy (both surfaces when the sizes differ).
    virtual void UploadTexture(bool forceFullUpload);
    // (Re)creates the storage: sizes up to 10000, a valid format, imageCount
    // images, each with its mip chain when options has kTextureOptionMipMaps,
    // filled with 0xCD. False, keeping the old state, for a refused size or
    // format (reported) or a total past 32 bits (silent). With nativeTexture,
    // the device adopts it under the texture id and no CPU copy is made.
    virtual bool InitTexture(int width, int height, int32_t format, int32_t options = kTextureOptionMipMaps,
                             int imageCount = 1, intptr_t nativeTexture = 0);
    // RebuildMipMap, then UploadTexture (false).
    virtual void UpdateImageData();
    virtual void UpdateImageDataKeepMips();
    // Rebuilds the mip chains from level 0; refuses compressed formats.
    virtual void RebuildMipMap();

    // makeNoLongerReadable pins the texture unreadable; then the mips are
    // rebuilt (uncompressed, updateMipmaps) and the texture uploaded.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // The stored mip levels.
    int CountMipLevels() const;
    // A view of one level of one image; false without a readable copy or
    // for a compressed format.
    bool ExtractImage(PixelImageRef& out, int imageIndex, int mipLevel) const;
    // Converts one image into the caller's image, scaled (bilinear) or
    // copied into its corner with padded edges.
    bool CopyToImage(const PixelImageRef& image, bool scale, int imageIndex) const;

    // Decodes JPEG or PNG bytes into the texture (RGB24 or ARGB32 of the
    // file's size, mips kept as they were) and uploads it. Data neither
    // decoder takes, or a size InitTexture refuses, leaves the 8 x 8 RGB24
    // error image, uploaded, and answers false. No device compresses loaded
    // images, so compress is not honoured. markNonReadable pins the texture
    // unreadable as Apply does.
    bool LoadEncodedImage(const uint8_t* bytes, size_t size, bool compress, bool markNonReadable);

    // ---- Pixel access on the readable copy (main thread) ----
    // Failures are reported as errors and leave the texture unchanged.

    // True when the readable copy exists; otherwise reports that the texture
    // has no data (readable) or is not readable, and answers false.
    bool CheckReadable() const;
    // Writes one pixel of level 0, clamped or wrapped by the wrap mode; the
    // device sees it after Apply.
    void SetPixel(int imageIndex, int x, int y, const ColorRGBA& colour);
    // The bilinear sample at (u, v) of level 0; white on any failure.
    ColorRGBA GetPixelBilinear(int imageIndex, float u, float v) const;
    // blockWidth x blockHeight colours of a mip level, row by row. An empty
    // block answers true before any check.
    bool GetPixelBlock(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA* colours,
                       int imageIndex) const;
    // A whole mip level of image 0 as RGBA32. Compressed levels are decoded
    // (PVRTC and ETC2 only) at their stored size: the destination must hold
    // max(width >> mip, block size) x max(height >> mip, block size) pixels.
    bool GetPixels32(int mipLevel, ColorRGBA32* destination) const;
    // Copies a rectangle of the current render target into level 0 at
    // (destX, destY), clipped to both; flipY reverses the rows written.
    // Formats RGB24 and ARGB32 (Alpha8 too on the OpenGL ES and Metal devices).
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipY,
                    bool recalculateMipMaps);
    // Level 0 of image 0 encoded as kind 0 PNG or kind 1 JPG (quality 1-100).
    bool EncodeTo(LabeledArray<uint8_t>& output, int kind, int quality) const;
    bool EncodeToPNG(LabeledArray<uint8_t>& output) const { return EncodeTo(output, 0, 0); }
    // New size and format (pixels discarded); only readable, uncompressed.
    bool Resize(int width, int height, int32_t format, bool hasMipMap);

    // Packs textures into target (PackAtlas, TextureAtlas.h) with maxSize
    // capped at the device's largest texture. Duplicates share one place;
    // a null texture gets (0, 0, 0, 0). With apply the mips are rebuilt
    // (uncompressed atlases) and the target uploaded, made unreadable when
    // asked, also when there was nothing to pack. False when the textures do
    // not fit: target and the rectangles of non-null inputs stay unchanged.
    static bool PackTextures(Texture2D& target, int32_t maxSize, int32_t count, Texture2D* const* textures,
                             Rectf* rects, int32_t padding, bool apply, bool makeNoLongerReadable);

    // Called on the main thread while background loads are integrated:
    // uploads every queued texture that still has a readable copy.
    static void UploadQueuedTextures();

    // The readable copy, or null.
    const uint8_t* GetImageData() const { return m_ImageData; }
    uint8_t* GetWritableImageData() { return m_ImageData; }
    int32_t GetTextureFormat() const { return m_TextureFormat; }
    int32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    bool IsUnreloadable() const { return m_Unreloadable; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }

protected:
    // Frees the readable copy and forgets its size.
    void FreeImageData();
    // Sets the power-of-two flag; a non-power-of-two texture without mips on
    // a restricted device is clamped.
    void UpdatePowerOfTwo();
    // Device size and texel size from the data size.
    void UpdateDeviceSize();
    // After reading: refuses (with an error, dropping the pixels) a header or
    // byte count that does not describe the bytes read.
    bool ValidateReadData(int64_t byteCount, int32_t requiredImageCount);

    uint8_t* m_ImageData = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = 5;
    int32_t m_CompleteImageSize = 0;
    TextureID m_UnscaledTextureID;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = 0;
    int32_t m_DeviceWidth = 0;
    int32_t m_DeviceHeight = 0;
    int32_t m_InitOptions = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_Unreloadable = false;

private:
    // The serialized fields before the image data, in their order.
    template <class TransferT>
    void TransferHeader(TransferT& transfer, GLTextureSettings& settings, int32_t& lightmapFormat,
                        int32_t& colorSpace);
    MemoryLabel ImageDataLabel() const;
    uint8_t* AllocateImageData(int64_t bytes) const;
    void FreeBuffer(uint8_t* data) const;
};

// A texture made from code: allocated with the label, given a new run-time
// id, reset and awoken with awakeMode (4 for objects made by code).
Texture2D* CreateTexture2DObject(int32_t awakeMode, MemoryLabel label);

// Whether the screen may be read back into textures: set at start, cleared
// for the rest of the process once a texture was filled from a download
// without a valid security policy.
bool ScreenReadAllowed();
void SetScreenReadAllowed(bool allowed);

// Register callback: ("Texture2D", 28, base Texture).
void DeclareTexture2DClass();
