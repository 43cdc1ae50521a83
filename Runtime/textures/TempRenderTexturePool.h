#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/InstanceID.h"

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
// surfaces and waits on the free list, oldest first, for a request of the
// same shape; one that stays unused longer than the trim limit is destroyed.
// The pool keeps instance ids, so a pooled texture destroyed elsewhere just
// stops matching. Both lists keep their capacity, so a warm pool hands out
// and takes back without allocating. Main thread only.
class TempRenderTexturePool {
public:
    TempRenderTexturePool() = default;
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // A texture of the request, reused (the oldest released match) or made
    // new and named "TempBuffer <n>". Width or height below 1 take the
    // camera's size (a negative -n divides it by n); colour formats 7 and 9
    // mean the device's default and default HDR formats. Null, silently, for
    // a derived size without a camera or for a cube map, for a cube map that
    // is not square and a power of two, and for anti-aliasing other than 1,
    // 2, 4 or 8.
    RenderTexture* GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                int32_t readWrite, int antiAliasing);
    // Puts a texture handed out by the pool on the free list; null does
    // nothing, any other texture is an error.
    void Release(RenderTexture* texture);
    // Counts a frame, then destroys the free textures that were released
    // more than maxUnusedFrames frames ago.
    void TrimUnused(int maxUnusedFrames);
    // Destroys every texture of the pool, handed out or free.
    void DestroyAll();

    // The source of derived sizes (null: no camera is ever current).
    void SetCameraSizeSource(TempRenderTextureCameraSize source) { m_CameraSize = source; }

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrameCounter() const { return m_FrameCounter; }
    int GetFreeCount() const { return static_cast<int>(m_Free.size()); }
    int GetGivenOutCount() const { return static_cast<int>(m_GivenOut.size()); }

private:
    struct Entry {
        int32_t frameStamp;
        InstanceID id;
    };
    struct Request {
        int width;
        int height;
        int32_t depthFormat;
        int32_t colorFormat;
        int32_t dimension;
        bool sRGB;
        int antiAliasing;
    };

    bool Matches(const RenderTexture& texture, const Request& request) const;
    RenderTexture* TakeFree(const Request& request, bool fromScript);
    RenderTexture* CreateNew(const Request& request);
    void AddGivenOut(InstanceID id);

    // Released textures, oldest first.
    std::vector<Entry> m_Free;
    // Instance ids of the textures handed out, ascending.
    std::vector<InstanceID> m_GivenOut;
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
