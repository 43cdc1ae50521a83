#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Runtime/devices/metal/RenderSurfaceMetal.h"

// The current render targets. Compared as raw bytes, so every byte that is
// not in use holds zero: build it with MakeMetalTargetSet.
struct MetalTargetSet {
    RenderSurfaceMetal* colors[4];
    RenderSurfaceMetal* depth;
    int32_t count;
    int32_t mipLevel;
    int32_t face;  // 0..5
};

// A zeroed set of the first `count` colours (at most 4), the depth surface,
// the mip level and the face clamped to 0..5.
MetalTargetSet MakeMetalTargetSet(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel,
                                  int face);
bool SameMetalTargets(const MetalTargetSet& a, const MetalTargetSet& b);

// The process-wide state the Metal device and the platform layer's entry
// points share. Main thread, except completedFrameIndex, which the command
// buffer's completion thread writes.
struct MetalRenderContext {
    enum EncoderState { kTargetsSet = 0, kEncoderOpen = 1, kEncoderEnded = 2 };

    mtl::Device* device = nullptr;
    mtl::CommandBufferRef commandBuffer;
    std::shared_ptr<mtl::RenderCommandEncoder> encoder;
    int encoderState = kTargetsSet;
    MetalTargetSet targets = {};
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    RenderSurfaceMetal backbufferColor;
    RenderSurfaceMetal backbufferDepth;
    int currentFrameIndex = 0;
    std::atomic<int> completedFrameIndex{0};
};

MetalRenderContext& GetMetalRenderContext();
// Forgets everything the context holds (device teardown, tests).
void ResetMetalRenderContext();
