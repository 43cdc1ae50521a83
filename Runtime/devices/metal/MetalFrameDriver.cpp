/*
 * Numbers frames from 1 and ties each committed command buffer to its number, so that its
 * completion can be reported.
 */
#include "Runtime/devices/metal/MetalFrameDriver.h"

#include "Runtime/devices/metal/MetalEntryPoints.h"

int MetalFrameDriver::BeginFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    const int frame = m_FrameCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    MetalBeginFrame(color, depth, frame);
    return frame;
}

bool MetalFrameDriver::EndFrame()
{
    mtl::CommandBufferRef buffer = MetalTakeCommandBuffer();
    if (buffer == nullptr)
        return false;
    const int frame = m_FrameCounter.load(std::memory_order_relaxed);
    // Metal requires handlers to be added before commit; the number is captured by value because
    // the counter moves on.
    buffer->addCompletedHandler([frame](mtl::CommandBuffer&) { MetalFrameCompleted(frame); });
    buffer->commit();
    m_InFlight = std::move(buffer);
    return true;
}
