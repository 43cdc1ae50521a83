/*
 * Models command encoding without drawing: render encoders apply clears, record calls and copy
 * resolves, while blit encoders copy texture bytes at once. Clears happen when an encoder is
 * created and resolves when it ends, so texture contents change before the command buffer is
 * committed. Committing presents the queued drawables on the calling thread and then starts a
 * thread that runs the completed handlers. Buffers of one queue share an order object whose last
 * future chains those threads, so their handlers run in commit order. Each buffer's mutex guards
 * its handler and drawable lists and its committed and completed flags.
 */
#include "Platform/Metal/MetalCommandBuffer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/math/HalfConversionTables.h"

namespace mtl {

namespace {

uint8_t Unorm8(double value)
{
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128. The clamp comes
    // first, so 1.5 gives 255 and a negative value gives 0.
    return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

// The bytes of one pixel of the clear colour; 0 when the format has no
// plain encoding here (the attachment then reads zero).
size_t EncodeClearColor(PixelFormat format, const ClearColor& c, uint8_t out[16])
{
    // Built on the first call and shared by all later ones.
    static HalfConversionTables halves;
    const float f[4] = {float(c.red), float(c.green), float(c.blue), float(c.alpha)};
    switch (format) {
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
        out[0] = Unorm8(c.red), out[1] = Unorm8(c.green), out[2] = Unorm8(c.blue), out[3] = Unorm8(c.alpha);
        return 4;
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
        // Blue goes first in memory: opaque red (1, 0, 0, 1) is written as 0, 0, 255, 255.
        out[0] = Unorm8(c.blue), out[1] = Unorm8(c.green), out[2] = Unorm8(c.red), out[3] = Unorm8(c.alpha);
        return 4;
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
        out[0] = Unorm8(c.red);
        return 1;
    case PixelFormat::A8Unorm:
        out[0] = Unorm8(c.alpha);
        return 1;
    case PixelFormat::RGBA16Float:
        for (int i = 0; i < 4; ++i) {
            const uint16_t h = halves.ConvertFloatToHalf(f[i]);
            std::memcpy(out + 2 * i, &h, 2);
        }
        return 8;
    case PixelFormat::RGBA32Float:
        std::memcpy(out, f, 16);
        return 16;
    case PixelFormat::R32Float:
        std::memcpy(out, f, 4);
        return 4;
    default: return 0;
    }
}

void ApplyLoad(const RenderPassAttachment& a, const uint8_t* pixel, size_t pixelBytes)
{
    // Any load action other than a clear leaves the texture as it was.
    if (a.texture == nullptr || a.loadAction != LoadAction::Clear)
        return;
    if (pixelBytes == 0) {
        std::vector<uint8_t>& image = a.texture->Image(a.level, a.slice);
        std::fill(image.begin(), image.end(), 0);
        return;
    }
    a.texture->Fill(a.level, a.slice, pixel, pixelBytes);
}

void ApplyResolve(const RenderPassAttachment& a)
{
    if (a.texture == nullptr || a.storeAction != StoreAction::MultisampleResolve || a.resolveTexture == nullptr)
        return;
    const std::vector<uint8_t>& from = a.texture->Image(a.level, a.slice);
    std::vector<uint8_t>& to = a.resolveTexture->Image(0, 0);
    // The bytes are copied as they stand, without averaging samples, and go to level 0, slice 0 of
    // the target. The smaller of the two sizes bounds the copy, so neither image is overrun.
    std::memcpy(to.data(), from.data(), std::min(from.size(), to.size()));
}

}  // namespace

RenderCommandEncoder::RenderCommandEncoder(const RenderPassDescriptor& pass) : m_Pass(pass)
{
    // Room for the first 64 calls without reallocation, not a limit.
    m_Calls.reserve(64);
    uint8_t pixel[16];
    // EncodeClearColor writes into the shared pixel buffer while the arguments are evaluated, so
    // ApplyLoad finds it filled. Empty attachment slots are skipped here because the texture's
    // format is read before ApplyLoad could test for null.
    for (const RenderPassColorAttachment& a : m_Pass.colorAttachments)
        if (a.texture != nullptr)
            ApplyLoad(a, pixel, EncodeClearColor(a.texture->pixelFormat(), a.clearColor, pixel));
    // The clear value is narrowed to a 32-bit float because Fill receives its raw bytes, four of
    // them here.
    const float depth = static_cast<float>(m_Pass.depthAttachment.clearDepth);
    ApplyLoad(m_Pass.depthAttachment, reinterpret_cast<const uint8_t*>(&depth), sizeof depth);
    const uint8_t stencil = static_cast<uint8_t>(m_Pass.stencilAttachment.clearStencil);
    ApplyLoad(m_Pass.stencilAttachment, &stencil, 1);
}

// The returned reference is good only until the next Record, which may move the stored calls.
EncoderCall& RenderCommandEncoder::Record(EncoderCall::Kind kind)
{
    // Made in place: the caller fills its fields in the record itself.
    EncoderCall& call = m_Calls.emplace_back();
    call.kind = kind;
    return call;
}

void RenderCommandEncoder::setRenderPipelineState(const RenderPipelineStateRef& state)
{
    // Only the raw pointer is stored, here and in the other setters, so the record does not keep
    // the object alive. Code that follows the pointer later depends on another owner.
    Record(EncoderCall::SetPipeline).object = state.get();
}

void RenderCommandEncoder::setDepthStencilState(const DepthStencilStateRef& state)
{
    Record(EncoderCall::SetDepthStencil).object = state.get();
}

void RenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    Record(EncoderCall::SetStencilReference).value = static_cast<int>(value);
}

void RenderCommandEncoder::setVertexBuffer(const BufferRef& buffer, size_t offset, int index)
{
    EncoderCall& call = Record(EncoderCall::SetVertexBuffer);
    call.object = buffer.get(), call.offset = offset, call.index = index;
}

void RenderCommandEncoder::setVertexBufferOffset(size_t offset, int index)
{
    // Recorded under the same kind as a full buffer binding but with no buffer filled in, so a
    // reader has to take the buffer from an earlier call for that index.
    EncoderCall& call = Record(EncoderCall::SetVertexBuffer);
    call.offset = offset, call.index = index;
}

void RenderCommandEncoder::setFragmentBuffer(const BufferRef& buffer, size_t offset, int index)
{
    EncoderCall& call = Record(EncoderCall::SetFragmentBuffer);
    call.object = buffer.get(), call.offset = offset, call.index = index;
}

void RenderCommandEncoder::setVertexTexture(const TextureRef& texture, int index)
{
    EncoderCall& call = Record(EncoderCall::SetVertexTexture);
    call.object = texture.get(), call.index = index;
}

void RenderCommandEncoder::setFragmentTexture(const TextureRef& texture, int index)
{
    EncoderCall& call = Record(EncoderCall::SetFragmentTexture);
    call.object = texture.get(), call.index = index;
}

void RenderCommandEncoder::setVertexSamplerState(const SamplerStateRef& sampler, int index)
{
    EncoderCall& call = Record(EncoderCall::SetVertexSampler);
    call.object = sampler.get(), call.index = index;
}

void RenderCommandEncoder::setFragmentSamplerState(const SamplerStateRef& sampler, int index)
{
    EncoderCall& call = Record(EncoderCall::SetFragmentSampler);
    call.object = sampler.get(), call.index = index;
}

void RenderCommandEncoder::setViewport(const Viewport& v)
{
    EncoderCall& call = Record(EncoderCall::SetViewport);
    // This order is the layout of the recorded floats: origin, size, then the depth range. The
    // values are narrowed from double.
    const double values[6] = {v.originX, v.originY, v.width, v.height, v.znear, v.zfar};
    for (int i = 0; i < 6; ++i)
        call.floats[i] = static_cast<float>(values[i]);
}

void RenderCommandEncoder::setScissorRect(const ScissorRect& r)
{
    EncoderCall& call = Record(EncoderCall::SetScissor);
    // Held as x, y, width, height; a float keeps whole numbers exact up to 16777216.
    call.floats[0] = float(r.x), call.floats[1] = float(r.y), call.floats[2] = float(r.width),
    call.floats[3] = float(r.height);
}

void RenderCommandEncoder::setCullMode(CullMode mode)
{
    Record(EncoderCall::SetCull).value = static_cast<int>(mode);
}

void RenderCommandEncoder::setFrontFacingWinding(Winding winding)
{
    Record(EncoderCall::SetWinding).value = static_cast<int>(winding);
}

void RenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    EncoderCall& call = Record(EncoderCall::SetDepthBias);
    call.floats[0] = bias, call.floats[1] = slopeScale, call.floats[2] = clamp;
}

void RenderCommandEncoder::setTriangleFillMode(FillMode mode)
{
    Record(EncoderCall::SetFillMode).value = static_cast<int>(mode);
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, int start, int count)
{
    EncoderCall& call = Record(EncoderCall::Draw);
    // The start vertex travels in the index field, which the binding calls use for their slot.
    call.value = static_cast<int>(type), call.index = start, call.count = count;
}

void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, int indexCount, const BufferRef& indices,
                                                 size_t offset)
{
    EncoderCall& call = Record(EncoderCall::DrawIndexed);
    call.value = static_cast<int>(type), call.count = indexCount, call.object = indices.get(), call.offset = offset;
}

void RenderCommandEncoder::endEncoding()
{
    // Repeated calls do nothing, so the resolve copies run once and cannot overwrite later changes
    // to the target.
    if (m_Ended)
        return;
    m_Ended = true;
    for (const RenderPassColorAttachment& a : m_Pass.colorAttachments)
        ApplyResolve(a);
}

int RenderCommandEncoder::Count(EncoderCall::Kind kind) const
{
    return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                          [kind](const EncoderCall& call) { return call.kind == kind; }));
}

void BlitCommandEncoder::copyFromTexture(const TextureRef& source, int sourceSlice, int sourceLevel,
                                         Origin sourceOrigin, Size size, const TextureRef& destination,
                                         int destinationSlice, int destinationLevel, Origin destinationOrigin)
{
    // The bytes are moved without conversion, so both textures must have the same format.
    if (source == nullptr || destination == nullptr || source->pixelFormat() != destination->pixelFormat())
        return;
    const size_t row = RowBytes(source->pixelFormat(), size.width);
    // The region passes through a tightly packed temporary. It is read in full before anything is
    // written, so overlapping regions of one texture copy correctly. A negative height counts as
    // zero rows.
    std::vector<uint8_t> bytes(row * std::max(size.height, 0));
    if (!source->getBytes(bytes.data(), row, {sourceOrigin, size}, sourceLevel, sourceSlice))
        return;
    // Only a copy whose read and write both succeed is counted.
    if (destination->replaceRegion({destinationOrigin, size}, destinationLevel, destinationSlice, bytes.data(), row,
                                   bytes.size()))
        ++m_Copies;
}

void BlitCommandEncoder::generateMipmapsForTexture(const TextureRef& texture)
{
    if (texture == nullptr)
        return;
    texture->GenerateMipmaps();
    ++m_MipGenerations;
}

// The completion thread uses this buffer through a raw pointer, so it has to finish before the
// members go. Destroying a thread that is still joinable would also end the process.
CommandBuffer::~CommandBuffer()
{
    if (m_CompletionThread.joinable())
        m_CompletionThread.join();
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::renderCommandEncoderWithDescriptor(
    const RenderPassDescriptor& pass)
{
    CountObjectCreated();
    // The buffer keeps its own reference, so the recorded calls outlive the caller's use of the
    // encoder.
    m_RenderEncoders.push_back(std::make_shared<RenderCommandEncoder>(pass));
    return m_RenderEncoders.back();
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::blitCommandEncoder()
{
    CountObjectCreated();
    m_BlitEncoders.push_back(std::make_shared<BlitCommandEncoder>());
    return m_BlitEncoders.back();
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // commit takes the list away, so a handler added afterwards would never run; it is dropped
    // instead.
    if (!m_Committed)
        m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::presentDrawable(const DrawableRef& drawable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Committed && drawable != nullptr)
        m_Presents.push_back(drawable);
}

void CommandBuffer::commit()
{
    std::vector<Handler> handlers;
    std::vector<DrawableRef> presents;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Committed)
            return;
        m_Committed = true;
        // Both lists are taken out under the lock and used without it, so a handler can call
        // IsCompleted or addCompletedHandler on this buffer without deadlock.
        handlers.swap(m_Handlers);
        presents.swap(m_Presents);
    }
    for (const DrawableRef& drawable : presents)
        drawable->present();
    // Nothing is rasterised, so the work completes at once on the runtime's
    // own thread (after the queue's earlier buffers), which then runs the
    // handlers.
    std::shared_future<void> previous;
    auto done = std::make_shared<std::promise<void>>();
    if (m_Order != nullptr) {
        std::lock_guard<std::mutex> lock(m_Order->mutex);
        // Taking the previous future and leaving this buffer's own is one step under the queue's
        // lock. With A, B and C committed in turn, B waits for A and C waits for B. The first
        // buffer finds no valid future and does not wait.
        previous = m_Order->lastCompletion;
        m_Order->lastCompletion = done->get_future().share();
    }
    m_CompletionThread = std::thread([this, handlers = std::move(handlers), previous, done]() {
        if (previous.valid())
            previous.wait();
        // The buffer still counts as incomplete while its handlers run, so a handler must not call
        // waitUntilCompleted on it: that wait would never end.
        for (const Handler& handler : handlers)
            handler(*this);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Completed = true;
            m_Done.notify_all();
        }
        // Signalled last, so the next buffer's handlers start only after this buffer reads as
        // completed.
        done->set_value();
    });
}

void CommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Without a commit no thread would ever signal completion, so the call returns instead of
    // blocking.
    if (!m_Committed)
        return;
    m_Done.wait(lock, [this] { return m_Completed; });
}

bool CommandBuffer::IsCompleted()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completed;
}

CommandBufferRef CommandQueue::commandBuffer()
{
    ++m_BuffersMade;
    CountObjectCreated();
    // Every buffer gets the queue's one order object, which is what links their completions.
    return std::make_shared<CommandBuffer>(m_Order);
}

}  // namespace mtl
