#include "Platform/Metal/MetalDevice.h"

#include "Platform/Metal/MetalCommandBuffer.h"

namespace mtl {

namespace {
std::atomic<uint64_t> g_ObjectsCreated{0};
}

uint64_t ObjectsCreated()
{
    return g_ObjectsCreated.load(std::memory_order_relaxed);
}

void CountObjectCreated()
{
    g_ObjectsCreated.fetch_add(1, std::memory_order_relaxed);
}

FunctionRef Library::newFunctionWithName(const std::string& name) const
{
    if (name.empty() || m_Source.find(name) == std::string::npos)
        return nullptr;
    CountObjectCreated();
    return std::make_shared<Function>(name);
}

BufferRef Device::newBuffer(size_t length)
{
    CountObjectCreated();
    return std::make_shared<Buffer>(length);
}

TextureRef Device::newTexture(const TextureDescriptor& desc)
{
    if (desc.pixelFormat == PixelFormat::Invalid || desc.width <= 0 || desc.height <= 0)
        return nullptr;
    CountObjectCreated();
    return std::make_shared<Texture>(desc);
}

SamplerStateRef Device::newSamplerState(const SamplerDescriptor& desc)
{
    CountObjectCreated();
    return std::make_shared<SamplerState>(desc);
}

DepthStencilStateRef Device::newDepthStencilState(const DepthStencilDescriptor& desc)
{
    CountObjectCreated();
    return std::make_shared<DepthStencilState>(desc);
}

RenderPipelineStateRef Device::newRenderPipelineState(const RenderPipelineDescriptor& desc, Error* error)
{
    const char* reason = nullptr;
    if (m_PipelineFailures > 0) {
        --m_PipelineFailures;
        reason = "forced pipeline failure";
    } else if (desc.vertexFunction == nullptr) {
        reason = "no vertex function";
    } else if (desc.fragmentFunction == nullptr) {
        reason = "no fragment function";
    }
    if (reason != nullptr) {
        if (error != nullptr)
            *error = {"Pipeline creation failed", reason};
        return nullptr;
    }
    ++m_PipelinesCreated;
    CountObjectCreated();
    return std::make_shared<RenderPipelineState>(desc);
}

LibraryRef Device::newLibraryWithSource(const std::string& source, Error* error)
{
    if (m_CompileFailures > 0) {
        --m_CompileFailures;
        if (error != nullptr)
            *error = {"Compilation failed", "forced compile failure"};
        return nullptr;
    }
    ++m_LibrariesCompiled;
    CountObjectCreated();
    return std::make_shared<Library>(source);
}

CommandQueueRef Device::newCommandQueue()
{
    CountObjectCreated();
    return std::make_shared<CommandQueue>();
}

}  // namespace mtl
