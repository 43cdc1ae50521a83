#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

class DataBufferGLES30;

// How the bone matrices of transform-feedback skinning reach the vertex
// shader. Each bone is 12 floats: the first three rows of its matrix (the
// shader appends 0, 0, 0, 1). An update writes the rows between BeginUpdate
// and EndUpdate; a skinning pass Binds before its draw and Unbinds after.
// Thread that owns the GL context.
class TFMethod {
public:
    enum Kind : int32_t { kUniform = 0, kUniformBuffer = 1, kTexture = 2 };

    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where to write floatCount floats of bone rows.
    virtual float* BeginUpdate(int floatCount) = 0;
    virtual void EndUpdate() = 0;
    // location: the program's uniform location, or its block index.
    virtual void Bind(int location) = 0;
    virtual void Unbind() = 0;
    virtual bool SupportsBoneCount(int boneCount) const = 0;
    // After a context loss (its GL objects are gone): lets go of them without
    // a GL call, so that destroying the method touches nothing of the new
    // context.
    virtual void ForgetLostObjects() {}
    Kind GetKind() const { return m_Kind; }

    // The method for a bone count (a multiple of 8) by the capabilities:
    // uniforms while the count stays below (vertex uniform components / 4 −
    // 10) / 3, else a uniform buffer when those are usable and a block holds
    // 48 bytes per bone, else a texture.
    static std::unique_ptr<TFMethod> Choose(int boneCount);

private:
    Kind m_Kind;
};

// Bone rows in a uniform vec4 array ("bones"), sent with glUniform4fv.
class UniformTFMethod : public TFMethod {
public:
    UniformTFMethod() : TFMethod(kUniform) {}
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override {}
    void Bind(int location) override;
    void Unbind() override {}
    bool SupportsBoneCount(int boneCount) const override;

private:
    std::vector<float> m_Values;
};

// Bone rows in a pooled uniform buffer ("MtxBlock", binding point 0): a
// fresh buffer per update, written mapped when the capabilities allow mapped
// writes and GL maps it, else from a scratch copy; given back to the pool
// after the pass that read it.
class UniformBufferTFMethod : public TFMethod {
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(int location) override;
    void Unbind() override;
    bool SupportsBoneCount(int boneCount) const override;
    // The pool frees its buffers itself after a loss.
    void ForgetLostObjects() override { m_Buffer = nullptr; }

private:
    DataBufferGLES30* m_Buffer = nullptr;
    int m_Size = 0;
    bool m_Mapped = false;
};

// Bone rows in an RGBA32F texture of 3 x bone-count texels ("bones",
// unit 0), one bone per texel row. Three textures take turns, one per pass,
// so that an update never writes the texture a pass still in flight reads.
// A texture is specified anew whenever the row count changes (the shader
// addresses rows as fractions of the height), else updated in place.
class TextureTFMethod : public TFMethod {
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(int location) override;
    void Unbind() override;
    bool SupportsBoneCount(int boneCount) const override;
    void ForgetLostObjects() override;

    GLuint GetTexture(int index) const { return m_Textures[index]; }
    int GetCurrentIndex() const { return m_Current; }

private:
    void BindCurrentOnUnitZero();

    GLuint m_Textures[3] = {};
    int m_Rows[3] = {};
    int m_Current = 0;
    int m_RowsWanted = 0;
};
