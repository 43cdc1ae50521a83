#pragma once

#include <cstdint>

#include <GLES3/gl3.h>

#include "Runtime/devices/RenderSurface.h"

class GfxDevice;

// A colour or depth target of the OpenGL ES 3.0 device: its GL texture or
// renderbuffer storage and how it is attached to a framebuffer. The engine
// passes surfaces around as their RenderSurfaceBase part (FromHandle finds
// the object again). Attach calls expect the surface's framebuffer bound to
// GL_FRAMEBUFFER. Thread that owns the GL context.
class RenderSurfaceGLES30 : public RenderSurfaceBase {
public:
    enum Kind : int32_t {
        kTexture2D = 0,
        kTextureCube = 1,
        kRenderbuffer = 2,
        kRenderbufferCube = 3,  // six renderbuffers
        kDummy = 4,             // no storage
    };
    // flags bit: the contents may be discarded at the next bind.
    static constexpr uint32_t kDiscardContents = 1u;

    RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
    RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;
    virtual ~RenderSurfaceGLES30() = default;
    // Colour attachment `index`; `face` picks a cube face (clamped to 0..5).
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepth(int face) = 0;

    // The object behind a handle; null stays null.
    static RenderSurfaceGLES30* FromHandle(RenderSurfaceHandle handle)
    {
        return static_cast<RenderSurfaceGLES30*>(handle);
    }
    RenderSurfaceHandle Handle() { return this; }

    Kind GetKind() const { return m_Kind; }
    GLenum GetInternalFormat() const { return m_InternalFormat; }
    uint32_t& DiscardFlags() { return m_Flags; }
    bool IsDummy() const { return m_Kind == kDummy; }
    // The packed depth-stencil formats are attached to depth and stencil.
    bool HasStencil() const;

protected:
    // Zeroes the common fields, then stores the size, sample count, kind and
    // format.
    RenderSurfaceGLES30(Kind kind, GLenum internalFormat, int width, int height, int samples);

private:
    Kind m_Kind;
    GLenum m_InternalFormat;
    uint32_t m_Flags = 0;
};

// A 2D texture target (level 0 only). Deletes its texture through the
// device when destroyed.
class RenderTexture2DGLES30 : public RenderSurfaceGLES30 {
public:
    // Unless wrapping an existing texture (whose id the caller has mapped),
    // takes the GL name mapped to the id (generating and mapping one when
    // there is none), binds it through the device's SetTexture and specifies
    // level 0 without data.
    RenderTexture2DGLES30(GfxDevice* device, TextureID texture, GLenum internalFormat, int width, int height,
                          int samples, bool wrapExisting);
    ~RenderTexture2DGLES30() override;
    // Multisampled through the multisampled render-to-texture entry point
    // when hasMultiSampleAutoResolve; the texture name is looked up now (0
    // when the id is not mapped).
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

private:
    GfxDevice* m_Device;
};

// A cube texture target: level 0 of the six faces. Its texture is left to
// its owner.
class RenderTextureCubeGLES30 : public RenderSurfaceGLES30 {
public:
    RenderTextureCubeGLES30(GfxDevice* device, TextureID texture, GLenum internalFormat, int width, int height);
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

// A renderbuffer, single- or multisampled, made here or adopted.
class RenderBufferGLES30 : public RenderSurfaceGLES30 {
public:
    // With an existing renderbuffer uses it (its owner deletes it);
    // otherwise makes one, leaves it bound to GL_RENDERBUFFER and allocates
    // its storage (multisampled from two samples on).
    RenderBufferGLES30(GLenum internalFormat, int width, int height, int samples, GLuint existing);
    // Deletes the renderbuffer it made.
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
    GLuint GetRenderbuffer() const { return m_Renderbuffer; }
    // Forgets the name (the context that made it is gone).
    void Disown() { m_Renderbuffer = 0; }

private:
    GLuint m_Renderbuffer = 0;
    bool m_Owned = false;
};

// Six renderbuffers of one format and size, one per cube face.
class RenderBufferCubeGLES30 : public RenderSurfaceGLES30 {
public:
    RenderBufferCubeGLES30(GLenum internalFormat, int width, int height, int samples);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
    RenderBufferGLES30* GetFace(int face) const { return m_Faces[face]; }

private:
    RenderBufferGLES30* m_Faces[6] = {};
};

// A surface without storage: it carries a size, attaches nothing.
class DummyRenderSurfaceGLES30 : public RenderSurfaceGLES30 {
public:
    DummyRenderSurfaceGLES30(int width, int height) : RenderSurfaceGLES30(kDummy, 0, width, height, 1) {}
    void AttachColor(int, int) override {}
    void AttachDepth(int) override {}
};

// Frees a surface made by this module (any of the classes above).
void DestroyRenderSurfaceGLES30(RenderSurfaceGLES30* surface);
