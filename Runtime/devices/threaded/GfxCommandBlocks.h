#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/RenderSurface.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/threaded/GfxCommand.h"

// The argument blocks of the records whose fields are not a plain run of
// 32-bit values, as the client writes them and the render thread reads them.
// Each block is reserved at 8-byte alignment unless noted.

class GpuProgram;
class GpuProgramParameters;
class ImageReference;
struct CreateGpuProgramOutput;
namespace Tintscript {
class SubProgram;
}

struct GfxCmdClearBlock {  // 4-byte alignment
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxCmdClearBlock) == 28);

struct GfxCmdSetTextureBlock {
    int32_t shaderType, unit, samplerUnit, pad;
    GfxCmdIdSlot tex;
    int32_t dimension;
    float mipBias;
};
static_assert(sizeof(GfxCmdSetTextureBlock) == 32);

struct GfxCmdTextureParamsBlock {
    GfxCmdIdSlot tex;
    int32_t dimension, filter, wrap, aniso;
    uint8_t hasMipMap, pad[3];
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdTextureParamsBlock) == 32);

struct GfxCmdTextureNameBlock {  // then the name with its NUL, 1-byte alignment
    GfxCmdIdSlot tex;
    int32_t length, pad;
};
static_assert(sizeof(GfxCmdTextureNameBlock) == 16);

// Texture uploads: the block, then the bytes (WriteBulkData).
struct GfxCmdUpload2DBlock {
    GfxCmdIdSlot tex;
    int32_t dimension, srcSize, width, height, format, mipCount;
    uint32_t uploadFlags;
    int32_t skipMipLevels, usage, colorSpace;
};
static_assert(sizeof(GfxCmdUpload2DBlock) == 48);

struct GfxCmdUploadSubBlock {
    GfxCmdIdSlot tex;
    int32_t srcSize, mipLevel, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxCmdUploadSubBlock) == 40);

struct GfxCmdUploadCubeBlock {
    GfxCmdIdSlot tex;
    int32_t srcSize, faceDataSize, size, format, mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace, pad;
};
static_assert(sizeof(GfxCmdUploadCubeBlock) == 40);

struct GfxCmdUpload3DBlock {
    GfxCmdIdSlot tex;
    int32_t srcSize, width, height, depth, format, mipCount;
    uint32_t uploadFlags;
    int32_t pad;
};
static_assert(sizeof(GfxCmdUpload3DBlock) == 40);

struct GfxCmdSparseTextureBlock {  // answered; the client waits
    GfxCmdIdSlot tex;
    int32_t width, height, format, mipCount, colorSpace, pad;
    SparseTextureInfo* result;
};
static_assert(sizeof(GfxCmdSparseTextureBlock) == 40);

struct GfxCmdSparseTileBlock {  // then srcSize bytes when srcSize is not 0
    GfxCmdIdSlot tex;
    int32_t tileX, tileY, mip, srcSize, srcPitch, pad;
};
static_assert(sizeof(GfxCmdSparseTileBlock) == 32);

struct GfxCmdCreateGpuProgramBlock {  // answered; the client waits
    const char* source;
    CreateGpuProgramOutput* output;
    GpuProgram** result;
};
static_assert(sizeof(GfxCmdCreateGpuProgramBlock) == 24);

// Then, per stage with a size above 0, that many parameter bytes at 1-byte
// alignment.
struct GfxCmdSetShadersBlock {
    GpuProgram* programs[6];
    GpuProgramParameters* params[6];
    int32_t sizes[6];
};
static_assert(sizeof(GfxCmdSetShadersBlock) == 120);

struct GfxCmdCompileForFogBlock {  // answered; the client waits
    Tintscript::SubProgram* subProgram;
    int32_t fogMode, pad;
};
static_assert(sizeof(GfxCmdCompileForFogBlock) == 16);

struct GfxCmdStaticBatchMeshBlock {
    uint32_t firstVertex, vertexCount;
    IndexBufferData indices;
    uint32_t firstIndexByte, indexCount;
};
static_assert(sizeof(GfxCmdStaticBatchMeshBlock) == 32);

struct GfxCmdColorSurfaceBlock {  // after the client surface's pointer
    GfxCmdIdSlot tex;
    int32_t width, height, samples, depth, dimension, format;
    uint32_t flags, pad;
};
static_assert(sizeof(GfxCmdColorSurfaceBlock) == 40);

struct GfxCmdDepthSurfaceBlock {  // after the client surface's pointer
    GfxCmdIdSlot tex;
    int32_t width, height, samples, dimension, depthFormat;
    uint32_t flags;
};
static_assert(sizeof(GfxCmdDepthSurfaceBlock) == 32);

struct GfxCmdTargetsBlock {  // the flags record adds a 32-bit word
    RenderSurfaceHandle colors[4];
    RenderSurfaceHandle depth;
    int32_t count, mipLevel, face, pad;
};
static_assert(sizeof(GfxCmdTargetsBlock) == 56);

struct GfxCmdSurfaceFlagsBlock {
    RenderSurfaceHandle surface;
    uint32_t flags, keep;
};
static_assert(sizeof(GfxCmdSurfaceFlagsBlock) == 16);

struct GfxCmdGrabBlock {
    RenderSurfaceHandle color, depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdGrabBlock) == 32);

struct GfxCmdCaptureBlock {  // answered; the client waits
    int32_t x, y, width, height;
    uint8_t* destination;
    bool* result;
};
static_assert(sizeof(GfxCmdCaptureBlock) == 32);

struct GfxCmdReadbackBlock {  // answered; the client waits
    ImageReference* image;
    int32_t left, bottom, width, height, destX, destY;
    bool* result;
};
static_assert(sizeof(GfxCmdReadbackBlock) == 40);

struct GfxCmdGetComputeDataBlock {  // answered; the client waits
    GfxCmdIdSlot buffer;
    void* destination;
    uint64_t size;
};
static_assert(sizeof(GfxCmdGetComputeDataBlock) == 24);

// ---- Vertex buffers ----

// Where the render thread keeps the API buffer behind a client's buffer:
// written once when it executes the creation record; every record about the
// buffer carries the cell's address.
struct VBOHandleCell {
    std::atomic<VBO*> buffer{nullptr};
};

struct GfxCmdDrawVBOBlock {  // DrawVBO; DrawCustomIndexed reads its fields as noted
    VBOHandleCell* cell;
    uint8_t channels[40];  // ChannelAssigns
    uint32_t firstIndexByte;  // index count
    uint32_t indexCount;      // topology
    uint32_t topology;        // vertex range begin
    uint32_t firstVertex;     // vertex range end
    uint32_t vertexCount;     // draw vertex count
    uint32_t pad;
};
static_assert(sizeof(GfxCmdDrawVBOBlock) == 72);

struct GfxCmdStreamBlock {  // unmap: the byte count; stream mode: the mode
    VBOHandleCell* cell;
    uint32_t stream;
    uint32_t value;
};
static_assert(sizeof(GfxCmdStreamBlock) == 16);

struct GfxCmdDynamicChunkBlock {  // 4-byte alignment
    uint32_t channelMask, stride, vertices, indices, renderMode;
};
static_assert(sizeof(GfxCmdDynamicChunkBlock) == 20);
