#pragma once

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Runtime/devices/metal/RenderSurfaceMetal.h"

// The entry points through which the platform layer drives the Metal device
// each frame. Main thread, except MetalFrameCompleted, which the command
// buffer's completion thread calls. Without a Metal device current they do
// nothing (and return null).

// Starts a frame on the given default surfaces: a command buffer, the back
// buffer (never loaded at frame start) as the target, the frame index.
void MetalBeginFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frameIndex);
// Hands the frame's command buffer to the caller and forgets it.
mtl::CommandBufferRef MetalTakeCommandBuffer();
// Records a frame whose command buffer the GPU completed (any thread).
void MetalFrameCompleted(int frameIndex);
// The index of the last completed frame (any thread; may be stale).
int MetalCompletedFrameIndex();
// Copies both records into the back buffer (their textures retained).
void MetalSetBackbufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
// Makes the pair current, level 0, face 0, without the change test.
void MetalSetRenderTargetsDirect(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
// Ends the open render encoder, generating mip maps of an auto-mipmapped
// colour target.
void MetalEndEncoding();
mtl::CommandBuffer* MetalCurrentCommandBuffer();
