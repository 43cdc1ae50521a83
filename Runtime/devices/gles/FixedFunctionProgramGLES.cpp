/*
 * Links a generated vertex and fragment shader into one GL program and sends it the built-in
 * values at draw time. The constructor links, reflects the uniforms into the parameters and builds
 * the value cache from them; Apply then makes the program current and uploads through that cache.
 * A failed link leaves program 0, which Apply and the destructor check for.
 */
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"

#include <string>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"

namespace {

constexpr int kSamplerCount = 8;

// The fixed-function fragment shader samples stage i through "u_sampler<i>".
void AssignSamplerUnits(GLuint program)
{
    for (int i = 0; i < kSamplerCount; ++i) {
        const std::string name = "u_sampler" + std::to_string(i);
        const GLint location = GL().glGetUniformLocation(program, name.c_str());
        // GL returns -1 for a name that is not an active uniform, as when a shader samples fewer
        // stages.
        if (location != -1)
            GL().glUniform1i(location, i);
    }
}

}  // namespace

FixedFunctionProgramGLES::FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader)
    : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    m_Program = GL().glCreateProgram();
    // Attribute bindings take effect only at the next link, so they must precede glLinkProgram.
    BindAllAttributeLocations(m_Program);
    GL().glAttachShader(m_Program, vertexShader);
    GL().glAttachShader(m_Program, fragmentShader);
    GL().glLinkProgram(m_Program);
    GLint linked = GL_FALSE;
    GL().glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
        LogGLSLErrors(m_Program, 2, nullptr);
        GL().glDeleteProgram(m_Program);
        m_Program = 0;
        // The parameters are still empty here; the cache is created all the same, as the
        // destructor frees it on either path.
        m_Cache.Create(m_Params, -1, -1);
        return;
    }
    // glUniform1i writes to the current program, so this one is made current for the setup and the
    // earlier one is put back afterwards.
    GLint previous = 0;
    GL().glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    GL().glUseProgram(m_Program);
    ReflectUniforms(m_Program, m_Params, nullptr, false);
    AssignSamplerUnits(m_Program);
    GL().glUseProgram(static_cast<GLuint>(previous));
    ReportConstantBuffers(m_Params);
    m_Cache.Create(m_Params, -1, -1);
}

FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    if (m_Program != 0)
        GL().glDeleteProgram(m_Program);
    m_Cache.Free();
}

void FixedFunctionProgramGLES::Apply(DeviceStateGLES& state, const BuiltinShaderParamValues& builtins,
                                     UniformBufferSetGLES& buffers)
{
    if (m_Program == 0)
        return;
    // Must come before SetUniformValues, whose values are meant for the current program.
    UseProgramCached(state, m_Program);
    if (GetGraphicsCaps().builtinsInUniformBlocks)
        buffers.ResetBindings();
    SetUniformValues(m_Cache, m_Params, &builtins, nullptr);
}
