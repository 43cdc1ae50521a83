#pragma once

#include <map>
#include <memory>
#include <tuple>

#include <GLES3/gl3.h>

#include "Runtime/devices/gles/FramebufferGLES30.h"

class RenderBufferGLES30;

// The OpenGL ES 3.0 device's framebuffers (among them the screen's, its
// default target), one per render-target
// combination, and its single-sampled scratch renderbuffers by format and
// size. The device owns one and destroys it with itself. Thread that owns
// the GL context.
class FramebufferCacheGLES30 {
public:
    FramebufferCacheGLES30() = default;
    // Clear.
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // The record of an equal key, else a new one. With an existing name (not
    // -1) the new record takes it as is; otherwise a framebuffer is made,
    // the key's surfaces attached and its completeness checked: an
    // incomplete one logs "Framebuffer is not complete: %s" once and is
    // still cached and used. The framebuffer binding is left as it was.
    FramebufferGLES30& GetOrCreate(const FramebufferKeyGLES30& key, int existingName = -1);
    // The cached single-sampled renderbuffer of the format and size, made on
    // first use.
    RenderBufferGLES30& GetScratchRenderbuffer(GLenum format, int width, int height);
    // A framebuffer of scratch renderbuffers for the non-zero formats.
    FramebufferGLES30& GetScratchFramebuffer(GLenum colorFormat, GLenum depthFormat, int width, int height);
    // Before a surface is destroyed: deletes every framebuffer that uses it
    // as a colour in use or as depth. Scratch renderbuffers stay.
    void ForgetSurface(const RenderSurfaceGLES30* surface);
    // Deletes every framebuffer (but the default one, name 0) and scratch
    // renderbuffer.
    void Clear();
    // After a context loss: empties the cache without deleting any GL object.
    void Abandon();

    // The screen's record (SetBackBufferGLES30), null before there is one and
    // after the record was freed here.
    FramebufferGLES30* GetDefault() const { return m_Default; }
    void SetDefault(FramebufferGLES30* framebuffer) { m_Default = framebuffer; }

    size_t FramebufferCount() const { return m_Framebuffers.size(); }
    size_t ScratchCount() const { return m_Scratch.size(); }

private:
    using ScratchKey = std::tuple<GLenum, int, int>;

    std::map<FramebufferKeyGLES30, std::unique_ptr<FramebufferGLES30>> m_Framebuffers;
    std::map<ScratchKey, RenderBufferGLES30*> m_Scratch;
    FramebufferGLES30* m_Default = nullptr;
};
