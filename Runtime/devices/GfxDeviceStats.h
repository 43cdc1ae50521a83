#pragma once

#include <cstdint>

// What a graphics device counted for the current frame (draws, uploads,
// batching, times) and the description of the screen buffers with their
// memory. Times are in the platform's monotonic ticks unless named seconds.
class GfxDeviceStats {
public:
    // Stores the screen description and recomputes screenBytes; a negative
    // value keeps the stored one for the four last arguments.
    void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel, int depthBytesPerPixel,
                         int antiAlias);
    // Every counter and time from renderTargetChanges to clearTime back to 0;
    // the screen description and renderTextureBytes stay.
    void ClearFrameCounters();
    // Copies the counters and times from renderTargetChanges to clearTime,
    // frameTime and renderThreadTime of the other record.
    void CopyDrawStatsFrom(const GfxDeviceStats& other);

    int32_t renderTargetChanges = 0;
    int32_t vertexBufferUploads = 0;
    int32_t vertexBufferUploadBytes = 0;
    int32_t indexBufferUploads = 0;
    int32_t indexBufferUploadBytes = 0;
    int32_t drawCalls = 0;
    int32_t triangles = 0;
    int32_t primitives = 0;
    int32_t vertices = 0;
    int32_t batches = 0;
    int32_t batchedDrawCalls = 0;
    int32_t batchedTriangles = 0;
    int32_t batchedVertices = 0;
    int64_t drawTime = 0;
    int64_t batchTime = 0;
    int32_t shadowCasters = 0;
    int64_t clearTime = 0;
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t frontBytesPerPixel = 4;
    int32_t backBytesPerPixel = 4;
    int32_t depthBytesPerPixel = 4;
    int32_t antiAlias = 0;       // multisample count of the back buffer; 0 none
    int32_t screenBytes = 49152;  // memory of the screen buffers
    int64_t renderTextureBytes = 0;
    double frameStartTime = 0.0;  // seconds
    float frameTime = 0.0f;       // seconds
    float renderThreadTime = 0.0f;  // seconds
    bool timingActive = false;
};
