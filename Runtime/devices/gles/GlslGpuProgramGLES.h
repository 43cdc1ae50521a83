#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/TextureID.h"

class BuiltinShaderParamValues;
class GfxDevice;
struct DeviceStateGLES;

// GLSL ES programs of the OpenGL ES devices. Thread that owns the GL context.

// The last value sent to each uniform location of one GL program (16 bytes a
// location, all bits set at first), so unchanged vectors cost no GL call.
class UniformValueCacheGLES {
public:
    // Room for the single-element vectors of the parameters and the two fog
    // locations (-1 when absent).
    void Create(const GpuProgramParameters& params, int fogColorLocation, int fogParamsLocation);
    void Free();
    int Count() const { return static_cast<int>(m_Slots.size()); }

    // Sends the first n values (glUniformNfv, or glUniformNiv after
    // truncating each value toward zero when isInt) unless the location
    // already holds them bit for bit. A location outside the cache is sent
    // without caching.
    void Set(int components, bool isInt, int location, const float* value);

private:
    struct alignas(16) Slot {
        uint32_t bits[4];
    };
    std::vector<Slot> m_Slots;
};

void SetUniform1(UniformValueCacheGLES& cache, bool isInt, int location, const float* value);
void SetUniform2(UniformValueCacheGLES& cache, bool isInt, int location, const float* value);
void SetUniform3(UniformValueCacheGLES& cache, bool isInt, int location, const float* value);
void SetUniform4(UniformValueCacheGLES& cache, bool isInt, int location, const float* value);

// Per-renderer property overrides applied at draw time. A float vector of 1-4
// components goes through the cache (other counts send nothing); a 4x4
// matrix is always sent, as it is (no transposition); a texture goes to the
// device's SetTexture for the fragment stage with the mip bias +infinity.
void SetVectorOverrideGLES(UniformValueCacheGLES& cache, int location, int components, const float* value);
void SetMatrixOverrideGLES(int location, const float* matrix);
void SetTextureOverrideGLES(GfxDevice& device, TextureID texture, int unit, int samplerUnit, int32_t dimension);

// Sends the parameters' values, vectors through the cache and matrices
// always. With a value buffer they come from the packed values (the buffer is
// advanced past what is read); without one (null) from the built-in values,
// by the kind and index of each parameter's property id. A parameter that
// names no built-in of its kind is then left as it is.
void SetUniformValues(UniformValueCacheGLES& cache, GpuProgramParameters& params,
                      const BuiltinShaderParamValues* builtins, const uint8_t** valueBuffer);

// Registers the program's active uniforms (and, with uniform blocks, its
// blocks) in the parameters; samplers get texture units in order when
// assignSamplers is set.
void ReflectUniforms(GLuint program, GpuProgramParameters& params, PropertyNameSet* used, bool assignSamplers);

// The fog parameters vector of a draw: (density / sqrt(ln 2), density / ln 2,
// -c, c x end) for linear fog with c = 1 / (end - start) (0 when start and
// end meet), z and w 0 for the other modes.
void FogParamsGLES(int fogMode, float density, float start, float end, float out[4]);

// The fog of the coming draw, as the device holds it.
struct FogStateGLES {
    int mode = 0;  // 0 none, 1 linear, 2 exp, 3 exp2
    float color[4] = {0, 0, 0, 0};
    float density = 0;
    float start = 0;
    float end = 0;
};

// A GPU program made from one GLSL ES text holding a VERTEX and a FRAGMENT
// block, with one GL program per fog mode (0 none, 1 linear, 2 exp, 3 exp2):
// the fog variants are patched from the same text on the first draw that
// needs them. Linked programs go through the program binary cache when the
// capabilities allow it.
class GlslGpuProgramGLES : public GpuProgramGL {
public:
    static constexpr int kGLESProgramKind = 6;
    static constexpr int kFogModeCount = 4;

    // Builds fog mode 0 and reflects it into the output's parameters; a
    // failure leaves the program unsupported (with a console warning).
    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}

    bool Create(const std::string& text, ChannelAssigns& channels);
    bool CompileAndLink(int fogMode, const std::string& vertexText, const std::string& fragmentText,
                        ChannelAssigns& channels);
    // The fog mode whose program serves draws in that mode: the mode itself
    // once its variant is made, 0 when it cannot be (never tried again).
    int GetFogVariant(int fogMode, GpuProgramParameters& params, ChannelAssigns& channels);
    // Binds the program of the fog mode (program 0 when that variant does not
    // exist) and sends one draw's values; the fog mode bound.
    int ApplyGLES(DeviceStateGLES& state, GpuProgramParameters& params, const uint8_t* valueBuffer,
                  const FogStateGLES& fog);

    GLuint Program(int fogMode) const { return m_Programs[fogMode]; }
    // The parameters and value cache of the variant ApplyGLES bound
    // (boundFogMode is what it returned); `params` stands for mode 0.
    GpuProgramParameters& VariantParams(int boundFogMode, GpuProgramParameters& params)
    {
        return boundFogMode > 0 ? *m_FogParams[boundFogMode] : params;
    }
    UniformValueCacheGLES& VariantCache(int boundFogMode) { return m_Caches[boundFogMode]; }
    const std::string& VertexText() const { return m_VertexText; }

private:
    GLuint m_Programs[kFogModeCount] = {};
    GLuint m_VertexShaders[kFogModeCount] = {};
    GLuint m_FragmentShaders[kFogModeCount] = {};
    UniformValueCacheGLES m_Caches[kFogModeCount];
    // Each fog variant's own locations of the same parameters.
    std::unique_ptr<GpuProgramParameters> m_FogParams[kFogModeCount];
    int m_FogColorLocations[kFogModeCount] = {-1, -1, -1, -1};
    int m_FogParamsLocations[kFogModeCount] = {-1, -1, -1, -1};
    bool m_Failed[kFogModeCount] = {};
    std::string m_VertexText;
    std::string m_FragmentText;
};

// Compiles one stage from its text; on failure the errors are reported
// (LogGLSLErrors with the text). Returns whether it compiled.
bool CompileShader(GLuint shader, int kind, const char* text);
// Reports the info log of a vertex shader (kind 0), fragment shader (1) or
// program (2); with a source text, the shader name, the stage and the source
// come first. False when the log is empty or the kind unknown.
bool LogGLSLErrors(GLuint object, int kind, const char* source);
// Binds the attribute names the vertex text uses to their locations and
// their vertex channels to input slots; false (with an error) when one needs
// a location the GPU lacks.
bool BindAttributesFromSource(const std::string& vertexText, ChannelAssigns& channels, GLuint program);
// Binds every attribute name to its location, for the rows whose location
// the GPU has.
void BindAllAttributeLocations(GLuint program);
// Tells the current device (when there is one) the id and size of each
// constant buffer of the parameters.
void ReportConstantBuffers(const GpuProgramParameters& params);
// Gives the program to the active attributes of another program the same
// locations.
void CopyAttributeBindings(GLuint to, GLuint from);
