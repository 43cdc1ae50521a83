#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Metal/MetalTexture.h"
#include "Platform/Metal/MetalTypes.h"

namespace mtl {

// Number of stand-in objects made so far in the process (textures, buffers,
// states, functions, libraries, encoders, command buffers): benchmarks and
// tests check that warm paths make none.
uint64_t ObjectsCreated();
void CountObjectCreated();

// Plain memory of a given length.
class Buffer {
public:
    explicit Buffer(size_t length) : m_Bytes(length, 0) {}
    void* contents() { return m_Bytes.data(); }
    size_t length() const { return m_Bytes.size(); }
    std::string label;

private:
    std::vector<uint8_t> m_Bytes;
};

class SamplerState {
public:
    explicit SamplerState(const SamplerDescriptor& desc) : descriptor(desc) {}
    const SamplerDescriptor descriptor;
};

class DepthStencilState {
public:
    explicit DepthStencilState(const DepthStencilDescriptor& desc) : descriptor(desc) {}
    const DepthStencilDescriptor descriptor;
};

class VertexDescriptor {
public:
    VertexAttribute attributes[kMaxVertexAttributes];
    VertexBufferLayout layouts[kMaxVertexLayouts];
};

class Function {
public:
    explicit Function(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name;
};

// A compiled library: it holds a function of a name when the name occurs in
// its source text.
class Library {
public:
    explicit Library(std::string source) : m_Source(std::move(source)) {}
    FunctionRef newFunctionWithName(const std::string& name) const;
    const std::string& source() const { return m_Source; }

private:
    std::string m_Source;
};

class RenderPipelineState {
public:
    explicit RenderPipelineState(const RenderPipelineDescriptor& desc) : descriptor(desc) {}
    const RenderPipelineDescriptor descriptor;
};

// The stand-in device. Failures can be forced for tests: the next library
// compilations or pipeline creations fail until the count runs out.
class Device {
public:
    explicit Device(std::string name = "Orvane Metal stand-in") : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }
    BufferRef newBuffer(size_t length);
    TextureRef newTexture(const TextureDescriptor& desc);
    SamplerStateRef newSamplerState(const SamplerDescriptor& desc);
    DepthStencilStateRef newDepthStencilState(const DepthStencilDescriptor& desc);
    // Null with an error when a function is missing or a failure is forced.
    RenderPipelineStateRef newRenderPipelineState(const RenderPipelineDescriptor& desc, Error* error);
    // Null with an error when a failure is forced.
    LibraryRef newLibraryWithSource(const std::string& source, Error* error);
    CommandQueueRef newCommandQueue();

    void ForceCompileFailures(int count) { m_CompileFailures = count; }
    void ForcePipelineFailures(int count) { m_PipelineFailures = count; }
    int PipelinesCreated() const { return m_PipelinesCreated; }
    int LibrariesCompiled() const { return m_LibrariesCompiled; }

private:
    std::string m_Name;
    int m_CompileFailures = 0;
    int m_PipelineFailures = 0;
    int m_PipelinesCreated = 0;
    int m_LibrariesCompiled = 0;
};

}  // namespace mtl
