#pragma once

// The Metal descriptor classes, looked up by name in the framework bundle
// when the device starts, so that the program runs where the framework
// lacks some of them: a missing class is null, and what needs it reports
// once and is skipped. Main thread.
struct MetalClasses {
    const char* depthStencilDescriptor;
    const char* stencilDescriptor;
    const char* renderPipelineDescriptor;
    const char* renderPipelineColorAttachmentDescriptor;
    const char* renderPassDescriptor;
    const char* renderPassAttachmentDescriptor;
    const char* renderPassColorAttachmentDescriptor;
    const char* renderPassDepthAttachmentDescriptor;
    const char* renderPassStencilAttachmentDescriptor;
    const char* samplerDescriptor;
    const char* vertexDescriptor;
    const char* vertexAttributeDescriptor;
    const char* vertexBufferLayoutDescriptor;
    const char* textureDescriptor;
};

// Looks every class up again (all null without a bundle).
void ResolveMetalClasses();
const MetalClasses& GetMetalClasses();
// True when the class exists; otherwise reports the missing class (once per
// name until the next resolve) and answers false.
bool HaveMetalClass(const char* resolved, const char* name);
