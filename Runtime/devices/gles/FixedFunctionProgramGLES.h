#pragma once

#include <GLES3/gl3.h>

#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"

class BuiltinShaderParamValues;
class UniformBufferSetGLES;
struct DeviceStateGLES;

// The GL program that a fixed-function state's generated vertex and fragment
// shaders are linked into. The shaders belong to the device's shader caches
// and outlive the program; the program, its parameters and its value cache
// are its own. Thread that owns the GL context.
class FixedFunctionProgramGLES {
public:
    // Binds every attribute location the GPU has, links the two shaders and
    // reflects the uniforms; the samplers "u_sampler0" ... "u_sampler7" take
    // units 0-7. A program that does not link is reported and deleted:
    // Program() is then 0.
    FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader);
    // Deletes the program, not the shaders.
    ~FixedFunctionProgramGLES();
    FixedFunctionProgramGLES(const FixedFunctionProgramGLES&) = delete;
    FixedFunctionProgramGLES& operator=(const FixedFunctionProgramGLES&) = delete;

    // Uses the program (when it is not the current one), clears the uniform
    // buffer bindings when built-ins live in uniform blocks, and sends the
    // built-in values its uniforms take (unchanged vectors cost no call).
    void Apply(DeviceStateGLES& state, const BuiltinShaderParamValues& builtins, UniformBufferSetGLES& buffers);

    GLuint Program() const { return m_Program; }
    GLuint VertexShader() const { return m_VertexShader; }
    GLuint FragmentShader() const { return m_FragmentShader; }
    GpuProgramParameters& Params() { return m_Params; }
    UniformValueCacheGLES& Cache() { return m_Cache; }

private:
    UniformValueCacheGLES m_Cache;
    GLuint m_Program = 0;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameters m_Params;
};
