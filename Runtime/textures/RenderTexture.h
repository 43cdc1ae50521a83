#pragma once

#include <cstdint>

#include "Runtime/devices/RenderSurface.h"
#include "Runtime/textures/Texture.h"

// A texture the graphics device renders into (ClassID 84, base Texture). Its
// device surfaces (colour, a resolve surface for multisampling, depth) are
// made by Create after ordered checks and counted in the device's render
// texture memory; setters that change the surfaces' shape are refused once
// it is created. Always clamped. Main thread.
class TempRenderTexturePool;

class RenderTexture : public Texture {
public:
    static constexpr const char* kTypeName = "RenderTexture";

    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    // Brings the settings into range (sizes at least 1, anti-aliasing 1..8,
    // no mips on depth, clamped when not a power of two or depth) and turns a
    // depth, shadow-map or half-float target to point filtering unless the
    // device can filter half floats.
    void OnAwake(int32_t mode) override;
    size_t GetMemoryFootprint() const override { return size_t(MemoryFootprint()); }
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    int32_t GetDimension() const override { return m_Dimension; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromDevice(bool) override { Release(); }
    void UploadToDevice() override {}

    // Creates the device surfaces; false with a message when a check fails,
    // without one when render textures are unsupported.
    bool Create();
    // Destroys the surfaces and takes the texture out of the memory counter.
    void Release();
    // Release; when this is the active render texture the back buffer
    // becomes active first (with an error).
    void ReleaseChecked();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    // Binds rt (null: the back buffer) as the single render target, creating
    // it when needed; false when the same surfaces were bound already.
    static bool MakeActive(RenderTexture* rt, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    // Releases every texture of the render texture list (the device drops
    // its resources), the back buffer bound first.
    static void ReleaseAll();

    // Tells the device that the contents of the surfaces will be restored
    // (the devices of this engine ignore it).
    void MarkRestoreExpected();

    // Copies a rectangle of the current target into this texture's surface,
    // clipped to both; nothing when nothing remains.
    void GrabScreenRegion(int x, int y, int width, int height);
    void DiscardContents(bool color, bool depth);

    // ---- Settings, refused once created ----
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int32_t depthFormat);
    void SetColorFormat(int32_t colorFormat);
    void SetDimension(int32_t dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    // The temporary pool that lends this texture out (null: none). The
    // texture tells it when it is destroyed.
    void SetTempPool(TempRenderTexturePool* pool) { m_TempPool = pool; }
    TempRenderTexturePool* GetTempPool() const { return m_TempPool; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    int64_t GetMemorySize() const { return m_MemorySize; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    // Bytes on the device: samples x RenderTextureMemorySize.
    int64_t MemoryFootprint() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer, GLTextureSettings& settings);
    void UpdateTexelSize();
    // Logs message when the texture is created; true then.
    bool RefusedWhenCreated(const char* message) const;
    // Halves the size until the device accepts it; false with the message.
    bool FitDeviceSize();
    bool IsNativeDepth() const;
    void LinkAtListHead();
    void UnlinkFromList();

    friend class RenderTextureList;
    friend void ApplyRenderTargetYFlip(RenderTexture* rt, bool flipped);

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_CreatedFromScript = false;
    bool m_DepthIsTexture = false;
    TextureID m_DepthTextureID;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_ResolveSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    int64_t m_MemorySize = 0;
    // Membership of the render texture list: the next texture and the link
    // that points at this one (null while not listed).
    RenderTexture* m_ListNext = nullptr;
    RenderTexture** m_ListPrevNext = nullptr;
    TempRenderTexturePool* m_TempPool = nullptr;
};

// Every render texture that has been awakened, the most recent first
// (process-wide; main thread). Destruction takes a texture out.
class RenderTextureList {
public:
    static RenderTexture* First();
    static RenderTexture* Next(const RenderTexture& rt) { return rt.m_ListNext; }
    static bool Contains(const RenderTexture& rt) { return rt.m_ListPrevNext != nullptr; }
    // Takes every texture out (at exit).
    static void UnlinkAll();
};

// Binds count (1 to 4) colour surfaces and one depth surface;
// renderTextures holds the render texture of each colour surface (null for
// the back buffer or a surface of no texture). The mip level is limited to
// the first surface's chain; flags bit 0 keeps the viewport, bit 1 resolves
// multisampled targets even when they stay bound, bits 2-3 go to the device.
// Targets that stop being bound are resolved. Without render-texture
// support everything goes to the back buffer. False, with the active
// record, viewport and projection left as they were, when the first colour
// surface (not the back buffer) and the depth surface were bound already.
// The viewport becomes the first surface's mip size, or for the back buffer
// GetBackBufferViewport (BackBufferViewport.h).
bool SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                      RenderTexture* const* renderTextures, int mipLevel, int face, uint32_t flags);
// sRGB writes on while the colour space is linear and rt is null (the back
// buffer) or reads and writes sRGB; off otherwise.
void UpdateSRGBWriteForTarget(const RenderTexture* rt);
// On a device that does not render targets upright, rt's texel height is
// made negative when flipped and positive when not; nothing otherwise.
void ApplyRenderTargetYFlip(RenderTexture* rt, bool flipped);

// Bytes of a render texture's surfaces without multisampling.
int64_t RenderTextureMemorySize(int width, int height, int volumeDepth, int32_t colorFormat, int32_t depthFormat,
                                int32_t dimension, bool mipMap);
// The active render texture (null: the back buffer).
RenderTexture* ActiveRenderTexture();
bool RenderTexturesSupported();
// Assigns rt to the named texture property of the global shader properties
// with untransformed coordinates: scale (1, 1), offset (0, 0), an identity
// matrix and no matrix property.
void SetGlobalRenderTexture(RenderTexture* rt, const char* propertyName);

// Register callback: ("RenderTexture", 84, base Texture).
void DeclareRenderTextureClass();
