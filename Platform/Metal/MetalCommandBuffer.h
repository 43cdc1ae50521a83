#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/MetalTypes.h"

namespace mtl {

// One call a render encoder received, in order. Which fields are meaningful
// depends on the kind.
struct EncoderCall {
    enum Kind {
        SetPipeline,
        SetDepthStencil,
        SetStencilReference,
        SetVertexBuffer,
        SetFragmentBuffer,
        SetVertexTexture,
        SetFragmentTexture,
        SetVertexSampler,
        SetFragmentSampler,
        SetViewport,
        SetScissor,
        SetCull,
        SetWinding,
        SetDepthBias,
        SetFillMode,
        Draw,
        DrawIndexed,
    };
    Kind kind;
    int index = 0;               // buffer, texture or sampler index
    size_t offset = 0;           // buffer offset
    const void* object = nullptr;  // pipeline, state, buffer, texture, sampler
    int value = 0;               // stencil reference, cull, winding, fill, primitive
    int count = 0;               // vertex or index count
    float floats[6] = {};        // viewport, scissor, depth bias
};

// Records every call. Opening applies the pass's load actions (a Clear
// writes its clear value into the attachment); ending applies the resolves.
class RenderCommandEncoder {
public:
    explicit RenderCommandEncoder(const RenderPassDescriptor& pass);

    void setRenderPipelineState(const RenderPipelineStateRef& state);
    void setDepthStencilState(const DepthStencilStateRef& state);
    void setStencilReferenceValue(uint32_t value);
    void setVertexBuffer(const BufferRef& buffer, size_t offset, int index);
    void setVertexBufferOffset(size_t offset, int index);
    void setFragmentBuffer(const BufferRef& buffer, size_t offset, int index);
    void setVertexTexture(const TextureRef& texture, int index);
    void setFragmentTexture(const TextureRef& texture, int index);
    void setVertexSamplerState(const SamplerStateRef& sampler, int index);
    void setFragmentSamplerState(const SamplerStateRef& sampler, int index);
    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setCullMode(CullMode mode);
    void setFrontFacingWinding(Winding winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(FillMode mode);
    void drawPrimitives(PrimitiveType type, int start, int count);
    void drawIndexedPrimitives(PrimitiveType type, int indexCount, const BufferRef& indices, size_t offset);
    void endEncoding();

    bool IsEnded() const { return m_Ended; }
    const RenderPassDescriptor& Pass() const { return m_Pass; }
    const std::vector<EncoderCall>& Calls() const { return m_Calls; }
    // How many calls of a kind were recorded.
    int Count(EncoderCall::Kind kind) const;
    // Drops the calls recorded so far, keeping their storage (long runs).
    void ForgetCalls() { m_Calls.clear(); }

private:
    EncoderCall& Record(EncoderCall::Kind kind);

    RenderPassDescriptor m_Pass;
    std::vector<EncoderCall> m_Calls;
    bool m_Ended = false;
};

// Copies and mip generation, done at once on the textures' bytes.
class BlitCommandEncoder {
public:
    void copyFromTexture(const TextureRef& source, int sourceSlice, int sourceLevel, Origin sourceOrigin, Size size,
                         const TextureRef& destination, int destinationSlice, int destinationLevel,
                         Origin destinationOrigin);
    void generateMipmapsForTexture(const TextureRef& texture);
    void endEncoding() {}
    int Copies() const { return m_Copies; }
    int MipGenerations() const { return m_MipGenerations; }

private:
    int m_Copies = 0;
    int m_MipGenerations = 0;
};

// A command buffer: encoders in order, then commit. Drawables scheduled for
// presenting are shown, and let go, when it is committed. Completion handlers run on a
// thread of their own after commit; waitUntilCompleted waits for them.
class CommandBuffer {
public:
    using Handler = std::function<void(CommandBuffer&)>;

    // Completion order of one queue: a buffer completes after the buffers
    // committed before it.
    struct QueueOrder {
        std::mutex mutex;
        std::shared_future<void> lastCompletion;
    };

    explicit CommandBuffer(std::shared_ptr<QueueOrder> order = nullptr) : m_Order(std::move(order)) {}
    ~CommandBuffer();

    std::shared_ptr<RenderCommandEncoder> renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);
    std::shared_ptr<BlitCommandEncoder> blitCommandEncoder();
    void addCompletedHandler(Handler handler);
    // Shows the drawable when the buffer is committed (ignored afterwards).
    void presentDrawable(const DrawableRef& drawable);
    void commit();
    void waitUntilCompleted();
    bool IsCommitted() const { return m_Committed; }
    bool IsCompleted();

    const std::vector<std::shared_ptr<RenderCommandEncoder>>& RenderEncoders() const { return m_RenderEncoders; }
    const std::vector<std::shared_ptr<BlitCommandEncoder>>& BlitEncoders() const { return m_BlitEncoders; }

private:
    std::vector<std::shared_ptr<RenderCommandEncoder>> m_RenderEncoders;
    std::vector<std::shared_ptr<BlitCommandEncoder>> m_BlitEncoders;
    std::vector<Handler> m_Handlers;
    std::vector<DrawableRef> m_Presents;
    std::shared_ptr<QueueOrder> m_Order;
    std::thread m_CompletionThread;
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Committed = false;
    bool m_Completed = false;
};

class CommandQueue {
public:
    CommandBufferRef commandBuffer();
    int BuffersMade() const { return m_BuffersMade; }

private:
    int m_BuffersMade = 0;
    std::shared_ptr<CommandBuffer::QueueOrder> m_Order = std::make_shared<CommandBuffer::QueueOrder>();
};

}  // namespace mtl
