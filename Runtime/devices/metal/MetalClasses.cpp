/*
 * Keeps one table of Metal class names found in the framework bundle, for callers to test before
 * they use a class. ResolveMetalClasses fills it and forgets earlier reports; until then each
 * entry is null.
 */
#include "Runtime/devices/metal/MetalClasses.h"

#include <set>
#include <string>

#include "Platform/Metal/MetalPlatform.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

MetalClasses g_Classes = {};
std::set<std::string> g_Reported;

const char* Lookup(const MetalBundle* bundle, const char* name)
{
    return bundle != nullptr ? bundle->classNamed(name) : nullptr;
}

}  // namespace

void ResolveMetalClasses()
{
    const MetalBundle* b = MetalFrameworkBundle();
    // The order must match the fields of MetalClasses: all are const char*, so a swapped pair
    // would still compile and put a class under the wrong name.
    g_Classes = {Lookup(b, "MTLDepthStencilDescriptor"),
                 Lookup(b, "MTLStencilDescriptor"),
                 Lookup(b, "MTLRenderPipelineDescriptor"),
                 Lookup(b, "MTLRenderPipelineColorAttachmentDescriptor"),
                 Lookup(b, "MTLRenderPassDescriptor"),
                 Lookup(b, "MTLRenderPassAttachmentDescriptor"),
                 Lookup(b, "MTLRenderPassColorAttachmentDescriptor"),
                 Lookup(b, "MTLRenderPassDepthAttachmentDescriptor"),
                 Lookup(b, "MTLRenderPassStencilAttachmentDescriptor"),
                 Lookup(b, "MTLSamplerDescriptor"),
                 Lookup(b, "MTLVertexDescriptor"),
                 Lookup(b, "MTLVertexAttributeDescriptor"),
                 Lookup(b, "MTLVertexBufferLayoutDescriptor"),
                 Lookup(b, "MTLTextureDescriptor")};
    g_Reported.clear();
}

const MetalClasses& GetMetalClasses()
{
    return g_Classes;
}

bool HaveMetalClass(const char* resolved, const char* name)
{
    if (resolved != nullptr)
        return true;
    // insert tells whether the name was new, so a class tested on every draw logs one error.
    if (g_Reported.insert(name).second)
        ErrorString((std::string("Metal: the framework has no class ") + name + "; what needs it is skipped").c_str());
    return false;
}
