#pragma once

#include <GLES3/gl3.h>

#include <cstdarg>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/VBO.h"
#include "devices/PositionVertexData.h"

// What the many-small-quads frame the device benchmarks draw is built from: one
// quad's vertices and indices, the OpenGL ES 3.0 program that draws it in
// flat orange, and the buffers and matrices each device's scene makes.

// The program's stage text for an ES 3.0 device (without the "!!GLES3" tag).
inline const char* const kQuadProgramES3 =
    "#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nout lowp vec4 color;\nvoid main() {\n  color = vec4(1.0, 0.5, 0.0, 1.0);\n}\n#endif\n";

inline const float kQuad[12] = {-0.02f, -0.02f, 0, 0.02f, -0.02f, 0, 0.02f, 0.02f, 0, -0.02f, 0.02f, 0};
inline const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Keeps the engine's console output out of the benchmark's report.
inline void SilenceConsole()
{
    SetConsoleLogHook([](int, const char*, va_list) { return 0; });
}

// The quad's positions as a vertex buffer's contents.
inline VertexBufferData QuadVertexData()
{
    return PositionVertexData(kQuad, 4);
}

// A vertex buffer of the device holding the quad and its indices.
inline VBO* CreateQuadVBO(GfxDevice& device)
{
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(QuadVertexData());
    vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
    return vbo;
}

// Identity view and projection over a size x size viewport, no culling, no
// depth test.
inline void SetUpFlatView(GfxDevice& device, int size)
{
    device.SetViewport(0, 0, size, size);
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetRasterState(device.CreateRasterState(RasterSetup{kCullOff, 0, 0.0f}));
    device.SetDepthState(device.CreateDepthState(DepthSetup{0, kFuncDisabled}));
}

// The world matrix of quad `i` of a grid of `columns` x `rows` spread over
// clip space.
inline Matrix4x4f GridWorld(int i, int columns, int rows)
{
    Matrix4x4f world;
    world.MakeIdentity();
    world.Get(0, 3) = -0.95f + 1.9f * static_cast<float>(i % columns) / static_cast<float>(columns);
    world.Get(1, 3) = -0.95f + 1.9f * static_cast<float>(i / columns) / static_cast<float>(rows);
    return world;
}

// One vertex-and-fragment program with its parameters, as the pass set-up
// hands it to a device.
inline void UsePassProgram(GfxThreadableDevice& device, GpuProgram* program, const GpuProgramParameters& parameters)
{
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* params[6] = {nullptr, &parameters};
    const uint8_t* values[6] = {};
    device.SetShadersThreadable(nullptr, programs, params, values);
}

// The quad in plain GL buffers, for the raw loops beside the device.
struct RawQuadBuffers {
    GLuint vertices;
    GLuint indices;
};

inline RawQuadBuffers CreateRawQuadBuffers()
{
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    return {buffers[0], buffers[1]};
}
