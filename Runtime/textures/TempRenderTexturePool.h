#pragma once

#include <cstdint>
#include <vector>


class RenderTexture;

// Request flags of TempRenderTexturePool::GetTemporary.
enum TempRenderTextureFlags : uint32_t {
    kTempRenderTextureCube = 1u << 0,
    // The request comes from a script: a reused texture's contents are
    // discarded before it is handed out.
    kTempRenderTextureFromScript = 1u << 1,
};

// Where a derived size comes from: the current camera's pixel rectangle,
// rounded to whole pixels. False when no camera is current.
using TempRenderTextureCameraSize = bool (*)(int& width, int& height);

// The process-wide pool of render textures lent out for a frame or two
// (image effects, grab passes, scripts). A released texture keeps its device
// surfaces and waits, free, for a request of the same shape (the one released
// first wins); one that stays unused longer than the trim limit is destroyed.
// The pool keeps one small packed record per texture: its shape as released,
// the texture and its release order, so the hot path compares plain values
// and touches no texture but the one it hands out. A pooled texture tells the
// pool when it is destroyed elsewhere (RenderTexture::SetTempPool), and is
// then forgotten. The records keep their capacity, so a warm pool hands out
// and takes back without allocating. Main thread only.
class TempRenderTexturePool {
public:
    TempRenderTexturePool() = default;
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;
    // Lets go of the textures still pooled (they live on, unpooled).
    ~TempRenderTexturePool();

    // A texture of the request, reused (the match released first) or made
    // new and named "TempBuffer <n>". Width or height below 1 take the
    // camera's size (a negative -n divides it by n); colour formats 7 and 9
    // mean the device's default and default HDR formats. Null, silently, for
    // a derived size without a camera or for a cube map, for a cube map that
    // is not square and a power of two, and for anti-aliasing other than 1,
    // 2, 4 or 8.
    RenderTexture* GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                int32_t readWrite, int antiAliasing);
    // Frees a texture handed out by the pool, to be matched by its shape at
    // this point; null does nothing, any other texture is an error.
    void Release(RenderTexture* texture);
    // Counts a frame, then destroys the free textures that were released
    // more than maxUnusedFrames frames ago.
    void TrimUnused(int maxUnusedFrames);
    // Destroys every texture of the pool, handed out or free.
    void DestroyAll();
    // Drops the record of a pooled texture that is being destroyed.
    void Forget(RenderTexture& texture);

    // The source of derived sizes (null: no camera is ever current).
    void SetCameraSizeSource(TempRenderTextureCameraSize source) { m_CameraSize = source; }

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrameCounter() const { return m_FrameCounter; }
    int GetFreeCount() const;
    int GetGivenOutCount() const;

    // What a request asks for, and a free texture's shape as released; in
    // the order the texture keeps these values, so a release copies runs.
    struct Shape {
        int32_t width;
        int32_t height;
        int32_t antiAliasing;
        int32_t colorFormat;
        int32_t depthFormat;
        int32_t dimension;
        int32_t sRGB;
    };

private:
    struct Slot {
        Shape shape;  // as released
        RenderTexture* texture;
        uint64_t releaseOrder;
        int32_t frameStamp;
        bool free;
    };

    static Shape ShapeOf(const RenderTexture& texture);
    RenderTexture* TakeFree(const Shape& request, bool fromScript);
    // GetTemporary for any request: resolves the default formats, sRGB and
    // derived sizes first, and turns unpoolable requests away.
    [[gnu::noinline]] RenderTexture* GetNormalised(int width, int height, int32_t depthFormat, int32_t colorFormat,
                                                   uint32_t flags, int32_t readWrite, int antiAliasing);
    RenderTexture* CreateNew(const Shape& request);
    Slot* FindSlot(const RenderTexture* texture);
    // Takes the slot out and detaches its texture, which it returns.
    RenderTexture* RemoveSlot(size_t index);

    std::vector<Slot> m_Slots;
    uint64_t m_ReleaseCounter = 0;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameCounter = 0;
    TempRenderTextureCameraSize m_CameraSize = nullptr;
};

// Made empty at start-up (before graphics), freed at shutdown once its
// textures are gone.
void CreateTempRenderTexturePool();
void DestroyTempRenderTexturePool();
// The pool, or null before creation and after destruction.
TempRenderTexturePool* CurrentTempRenderTexturePool();
