/*
 * Keeps one GL framebuffer for each distinct combination of render surfaces, plus shared scratch
 * renderbuffers. Lookups go through GetOrCreate, which builds a missing framebuffer and leaves the
 * binding as it was; GetScratchFramebuffer first finds its renderbuffers and then takes the same
 * path. Keys hold plain pointers to surfaces, so ForgetSurface has to run before a surface is
 * destroyed, or a later surface at the same address would match an old entry. Clear and Abandon
 * both empty the cache, but Abandon first strips the GL names so that nothing is deleted in GL.
 */
#include "Runtime/devices/gles/FramebufferCacheGLES30.h"

#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/gles/FramebufferStatusGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"

namespace {

void DeleteFramebuffer(const FramebufferGLES30& framebuffer)
{
    // Name 0 is the platform's own framebuffer or a record that Abandon has stripped, and a host's
    // framebuffer is the host's to delete.
    if (framebuffer.name != 0 && !framebuffer.hostOwned)
        GL().glDeleteFramebuffers(1, &framebuffer.name);
}

}  // namespace

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    Clear();
}

FramebufferGLES30& FramebufferCacheGLES30::GetOrCreate(const FramebufferKeyGLES30& key, int existingName)
{
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return *found->second;
    auto framebuffer = std::make_unique<FramebufferGLES30>();
    framebuffer->key = key;
    const GLFunctions& gl = GL();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // An existing name of 0 is valid and registers the default framebuffer, which is why -1 means
    // "none". Nothing is attached or checked on this path.
    if (existingName != -1) {
        framebuffer->name = static_cast<GLuint>(existingName);
        framebuffer->hostOwned = true;
    } else {
        gl.glGenFramebuffers(1, &framebuffer->name);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
        for (int i = 0; i < key.colorCount && i < FramebufferKeyGLES30::kMaxColors; ++i)
            if (key.colors[i] != nullptr && !key.colors[i]->IsDummy())
                key.colors[i]->AttachColor(i, key.face);
        if (key.depth != nullptr)
            key.depth->AttachDepth(key.face);
        // The check looks at the bound framebuffer, so it has to come after the attachments and
        // before the old binding returns.
        const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            ErrorString(PrintfToString("Framebuffer is not complete: %s", FramebufferStatusTextGLES(status)).c_str());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return *m_Framebuffers.emplace(key, std::move(framebuffer)).first->second;
}

RenderBufferGLES30& FramebufferCacheGLES30::GetScratchRenderbuffer(GLenum format, int width, int height)
{
    // The reference points into the map: a new entry starts as null, and the assignment below
    // fills it without a second lookup.
    RenderBufferGLES30*& scratch = m_Scratch[ScratchKey(format, width, height)];
    if (scratch == nullptr)
        scratch = ORVANE_NEW(RenderBufferGLES30, MemoryLabel::GfxDevice)(format, width, height, 1, 0);
    return *scratch;
}

FramebufferGLES30& FramebufferCacheGLES30::GetScratchFramebuffer(GLenum colorFormat, GLenum depthFormat, int width,
                                                                 int height)
{
    FramebufferKeyGLES30 key;
    // A format of 0 leaves its part out of the key, so a depth-only request keeps a colour count
    // of 0.
    if (colorFormat != 0) {
        key.colorCount = 1;
        key.colors[0] = &GetScratchRenderbuffer(colorFormat, width, height);
    }
    if (depthFormat != 0)
        key.depth = &GetScratchRenderbuffer(depthFormat, width, height);
    return GetOrCreate(key);
}

void FramebufferCacheGLES30::ForgetSurface(const RenderSurfaceGLES30* surface)
{
    // Keys are copied out first because erasing inside the range loop would invalidate its
    // iterator.
    std::vector<FramebufferKeyGLES30> stale;
    for (const auto& [key, framebuffer] : m_Framebuffers)
        if (key.References(surface))
            stale.push_back(key);
    for (const FramebufferKeyGLES30& key : stale) {
        auto found = m_Framebuffers.find(key);
        // m_Default does not own its record, so it is reset before the erase frees it.
        if (found->second.get() == m_Default)
            m_Default = nullptr;
        DeleteFramebuffer(*found->second);
        m_Framebuffers.erase(found);
    }
}

void FramebufferCacheGLES30::Clear()
{
    // Framebuffers go before the scratch renderbuffers that may be attached to them.
    for (const auto& entry : m_Framebuffers)
        DeleteFramebuffer(*entry.second);
    m_Framebuffers.clear();
    m_Default = nullptr;
    for (auto& entry : m_Scratch)
        ORVANE_DELETE(static_cast<RenderSurfaceGLES30*>(entry.second), MemoryLabel::GfxDevice);
    m_Scratch.clear();
}

void FramebufferCacheGLES30::Abandon()
{
    // With name 0, DeleteFramebuffer skips the record when Clear runs below.
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_Scratch)
        entry.second->Disown();
    Clear();
}
