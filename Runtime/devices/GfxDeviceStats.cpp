/*
 * Keeps the screen buffers' description with the memory size it implies, and resets or copies the
 * per-frame counters. Both counter methods name their fields by hand and cover the same run from
 * renderTargetChanges to clearTime, so a counter added there has to go into both lists. The copy
 * also takes frameTime and renderThreadTime, which the reset leaves alone.
 */
#include "Runtime/devices/GfxDeviceStats.h"

#include <algorithm>

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                     int depthBytesPerPixel, int antiAlias)
{
    screenWidth = width;
    screenHeight = height;
    // The parameters hide the fields of the same name, so this-> is needed to reach the stored
    // values, here and in the sum below.
    if (backBytesPerPixel >= 0)
        this->backBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0)
        this->frontBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0)
        this->depthBytesPerPixel = depthBytesPerPixel;
    if (antiAlias >= 0)
        this->antiAlias = antiAlias;
    // An antiAlias of 0 still counts as one sample. 64 by 64 pixels with 4 bytes each for front,
    // back and depth give 4096 * (4 + 1 * 8) = 49152; with 4 samples it is 4096 * (4 + 4 * 8) =
    // 147456.
    const int64_t samples = std::max(this->antiAlias, 1);
    const int64_t bytes = static_cast<int64_t>(screenWidth) * screenHeight *
                          (this->frontBytesPerPixel + samples * (this->backBytesPerPixel + this->depthBytesPerPixel));
    // The 64-bit product saturates here instead of wrapping in the 32-bit field.
    screenBytes = static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

void GfxDeviceStats::ClearFrameCounters()
{
    renderTargetChanges = 0;
    vertexBufferUploads = 0;
    vertexBufferUploadBytes = 0;
    indexBufferUploads = 0;
    indexBufferUploadBytes = 0;
    drawCalls = 0;
    triangles = 0;
    primitives = 0;
    vertices = 0;
    batches = 0;
    batchedDrawCalls = 0;
    batchedTriangles = 0;
    batchedVertices = 0;
    drawTime = 0;
    batchTime = 0;
    shadowCasters = 0;
    clearTime = 0;
}

void GfxDeviceStats::CopyDrawStatsFrom(const GfxDeviceStats& other)
{
    renderTargetChanges = other.renderTargetChanges;
    vertexBufferUploads = other.vertexBufferUploads;
    vertexBufferUploadBytes = other.vertexBufferUploadBytes;
    indexBufferUploads = other.indexBufferUploads;
    indexBufferUploadBytes = other.indexBufferUploadBytes;
    drawCalls = other.drawCalls;
    triangles = other.triangles;
    primitives = other.primitives;
    vertices = other.vertices;
    batches = other.batches;
    batchedDrawCalls = other.batchedDrawCalls;
    batchedTriangles = other.batchedTriangles;
    batchedVertices = other.batchedVertices;
    drawTime = other.drawTime;
    batchTime = other.batchTime;
    shadowCasters = other.shadowCasters;
    clearTime = other.clearTime;
    frameTime = other.frameTime;
    renderThreadTime = other.renderThreadTime;
}
