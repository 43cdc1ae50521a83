#include "Platform/Metal/MetalPlatform.h"

#include <set>

namespace {

std::shared_ptr<mtl::Device> g_Device;
std::shared_ptr<mtl::CommandQueue> g_Queue;
MetalBundle g_Bundle;

constexpr const char* kDescriptorClasses[] = {
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLSamplerDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
};
// Classes a test took out of the framework.
std::set<std::string> g_HiddenClasses;

}  // namespace

mtl::Device* SelectedMetalDevice()
{
    return g_Device.get();
}

void InstallMetalStandIn(std::shared_ptr<mtl::Device> device)
{
    g_Device = std::move(device);
    g_Queue.reset();
    g_HiddenClasses.clear();
}

void HideMetalBundleClass(const std::string& name)
{
    g_HiddenClasses.insert(name);
}

mtl::CommandQueue* MainDisplayCommandQueue()
{
    return g_Queue.get();
}

void SetMainDisplayCommandQueue(std::shared_ptr<mtl::CommandQueue> queue)
{
    g_Queue = std::move(queue);
}

const char* MetalBundle::classNamed(const std::string& name) const
{
    if (g_HiddenClasses.count(name) != 0)
        return nullptr;
    for (const char* known : kDescriptorClasses)
        if (name == known)
            return known;
    return nullptr;
}

const MetalBundle* MetalFrameworkBundle()
{
    return g_Device != nullptr ? &g_Bundle : nullptr;
}
