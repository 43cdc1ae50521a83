#pragma once

#include <cstdint>

#include "Runtime/textures/Texture.h"

// Base of the textures whose pixels change while they play (ClassID 27's
// branch; the webcam texture is the concrete kind). It holds the video size,
// the texture size the device takes (the video size, or each side rounded up
// to a power of two on a device without non-power-of-two textures), the
// padded size (one more pixel each way where the texture has room, filled by
// repeating the last row and column so that bilinear sampling at the edge
// stays in the picture), an optional CPU image buffer and the upload of
// frames to the device. Every texture is listed in VideoTextureRegistry for
// its life. Main thread.
class BaseVideoTexture : public Texture {
public:
    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    // Texture width x texture height x 4 bytes.
    size_t GetMemoryFootprint() const override;

    int32_t GetDimension() const override { return 2; }
    bool CopyToImage(const PixelImageRef& image, int imageIndex) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    int GetGLWidth() const override { return m_TextureWidth; }
    int GetGLHeight() const override { return m_TextureHeight; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    // The device data goes with the texture and comes with the frames.
    void UnloadFromDevice(bool /*forceUnloadAll*/) override {}
    void UploadToDevice() override {}

    // The video-sized part of the image buffer (rows padded width x 4 bytes
    // apart, in the buffer format) into the image; false without a buffer.
    bool ExtractImage(const PixelImageRef& image) const;

    // Sizes the texture for a video of width x height: the texture and padded
    // sizes above; in CPU upload mode a buffer of padded width x (padded
    // height + 1) pixels whose picture starts one padded row in, filled with
    // the 32-bit value 255 (an overflowing size reports "integer overflow in
    // addition" or "integer overflow in multiplication" and makes no buffer).
    // Then CreateGfxTexture(true).
    virtual void InitVideoMemory(int width, int height);
    // Frees the image buffer.
    virtual void ReleaseVideoMemory();
    // The picture as CPU pixels (4 bytes each), null when there is none.
    virtual uint8_t* GetImageBuffer() { return m_ImageBuffer; }
    // Takes the newest frame (called each frame while playing).
    virtual void Update() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const { return m_IsPlaying; }
    // The texture format of the image buffer (ARGB32 here).
    virtual int32_t GetBufferTextureFormat() const { return 5; }

    // In CPU upload mode the device texture is made from the buffer (the
    // whole buffer when the texture size is the padded size, else a
    // texture-sized block of the value 255 followed, with upload, by
    // UploadFrame). Always: bilinear, clamped sampling without anisotropy
    // or mip bias, the UV scale video size / texture size, told to the users.
    void CreateGfxTexture(bool upload);
    // Repeats the last video row and column into the padding, then uploads
    // the padded picture at (0, 0). Updated this frame: true with a buffer,
    // else the negation of CPU upload mode.
    void UploadFrame();

    bool IsUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    bool IsCPUUploadMode() const { return m_CPUUploadMode; }

protected:
    void SetPlaying(bool playing) { m_IsPlaying = playing; }
    void SetCPUUploadMode(bool cpu) { m_CPUUploadMode = cpu; }
    void SetVideoSize(int width, int height)
    {
        m_VideoWidth = width;
        m_VideoHeight = height;
    }
    void SetTextureAndPaddedSize(int width, int height);
    // Frees the buffer (whichever way it was allocated).
    void FreeImageBuffer();
    // A buffer of width x height pixels for the picture alone.
    uint8_t* AllocateImageBuffer(int width, int height);
    // Re-applies the bilinear, clamped sampler state to the device texture.
    void ApplyVideoSamplerState();

private:
    uint8_t* m_ImageBuffer = nullptr;
    // The block the buffer lives in (one padded row before it in CPU upload mode).
    uint8_t* m_ImageBlock = nullptr;
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_PaddedWidth = 0;
    int m_PaddedHeight = 0;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
    bool m_CPUUploadMode = true;
};
