#pragma once

#include <atomic>

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Runtime/devices/metal/RenderSurfaceMetal.h"

// The host's per-frame step on the Metal device: wraps the drawable (or an
// off-screen target) in surface records, starts the device frame with the
// next frame number, and after the player loop takes the command buffer,
// adds a completion handler that reports the frame and commits it.
class MetalFrameDriver {
public:
    // Starts the next frame on the surfaces; returns its index.
    int BeginFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
    // Presents (nothing to show here) and commits the frame's command buffer;
    // false when the device held none.
    bool EndFrame();
    int LastFrameIndex() const { return m_FrameCounter.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_FrameCounter{0};
    // The last committed buffer, kept while the GPU (its completion thread)
    // finishes it.
    mtl::CommandBufferRef m_InFlight;
};
