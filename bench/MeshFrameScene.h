#pragma once

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "QuadFrameScene.h"

// The frame both device-frame benchmarks draw, on whichever OpenGL ES device
// they make: 1,000 meshes, each with its own vertex and index buffer and
// world matrix, in a 40 x 25 grid, drawn with one GLSL program taking a plain
// matrix uniform into a 64 x 64 framebuffer, ending in glFinish. Beside it,
// the same meshes in plain GL buffers for the benchmark's raw loop.

constexpr int kFrameMeshes = 1000;
constexpr int kFrameSize = 64;

struct MeshFrameScene;
// A benchmark's raw loop: one frame of the same GL calls the device issues.
using RawFrameFunction = void (*)(const MeshFrameScene& scene);

struct MeshFrameScene {
    // Takes the device (made over a current context) and builds the scene
    // with the program text (tag included).
    void Build(std::unique_ptr<GfxThreadableDevice> madeDevice, const std::string& programText)
    {
        device = std::move(madeDevice);
        SetUpFlatView(*device, kFrameSize);
        program = device->CreateGpuProgram(CoreString(programText.c_str()), output);
        assigns.Bind(kChannelVertex, 1);
        for (int i = 0; i < kFrameMeshes; ++i) {
            vbos.push_back(CreateQuadVBO(*device));
            worlds.push_back(GridWorld(i, 40, 25));
            rawBuffers.push_back(CreateRawQuadBuffers());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        UseProgramOnDevice();
        glslProgram = static_cast<GlslGpuProgramGLES*>(program)->Program(0);
        mvpLocation = glGetUniformLocation(glslProgram, "glstate_matrix_mvp");
        projection = &device->GetProjectionMatrix();
        view = &device->GetViewMatrix();
    }

    // The pass's program, as the pass set-up hands it to the device.
    void UseProgramOnDevice() { UsePassProgram(*device, program, output.Params()); }

    // One frame through the device.
    void DeviceFrame()
    {
        for (int i = 0; i < kFrameMeshes; ++i) {
            device->SetWorldMatrix(worlds[i]);
            vbos[i]->DrawVBO(assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
        }
        GL().glFinish();
    }

    // The raw loops' matrix upload: mesh i's model-view-projection matrix,
    // computed as the device computes it, into the program's uniform.
    void SendMeshMVP(int i) const
    {
        Matrix4x4f worldView;
        Matrix4x4f mvp;
        MultiplyMatrices4x4(*view, worlds[i], worldView);
        MultiplyMatrices4x4(*projection, worldView, mvp);
        glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.GetPtr());
    }

    // The raw loop takes GL over from the device, and gives it back.
    void BeginRawFrames()
    {
        glUseProgram(glslProgram);
        glEnableVertexAttribArray(0);
    }
    void EndRawFrames()
    {
        // The device's caches no longer describe GL.
        device->InvalidateState();
        UseProgramOnDevice();
    }

    // Both paths draw a few frames first, so that neither pays for the
    // driver's first draws of this state.
    void WarmUp(RawFrameFunction rawFrame)
    {
        for (int frame = 0; frame < 20; ++frame)
            DeviceFrame();
        BeginRawFrames();
        for (int frame = 0; frame < 20; ++frame)
            rawFrame(*this);
        EndRawFrames();
        for (int frame = 0; frame < 5; ++frame)
            DeviceFrame();
    }

    std::unique_ptr<GfxThreadableDevice> device;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    ChannelAssigns assigns;
    std::vector<VBO*> vbos;
    std::vector<Matrix4x4f> worlds;
    std::vector<RawQuadBuffers> rawBuffers;
    GLuint glslProgram = 0;
    GLint mvpLocation = -1;
    // The device's view and projection (they stay where they are).
    const Matrix4x4f* projection = nullptr;
    const Matrix4x4f* view = nullptr;
};

// The benchmark loops of the two rows: the frame through the device, and the
// raw loop; skipped with the reason when the scene has no context.
inline void RunDeviceFrames(benchmark::State& state, MeshFrameScene* scene, const char* noContext)
{
    if (scene == nullptr) {
        state.SkipWithError(noContext);
        return;
    }
    for (auto _ : state)
        scene->DeviceFrame();
}

inline void RunRawFrames(benchmark::State& state, MeshFrameScene* scene, const char* noContext,
                         RawFrameFunction rawFrame)
{
    if (scene == nullptr) {
        state.SkipWithError(noContext);
        return;
    }
    scene->BeginRawFrames();
    for (auto _ : state)
        rawFrame(*scene);
    scene->EndRawFrames();
}

// Registers the two rows, in microseconds: deviceRow, the frame through the
// device, and rawRow, the benchmark's raw loop. scene gives the scene (made
// on first use), null without a context.
inline bool RegisterMeshFrameRows(const char* deviceRow, const char* rawRow, MeshFrameScene* (*scene)(),
                                  const char* noContext, RawFrameFunction rawFrame)
{
    benchmark::RegisterBenchmark(deviceRow, [=](benchmark::State& state) {
        RunDeviceFrames(state, scene(), noContext);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(rawRow, [=](benchmark::State& state) {
        RunRawFrames(state, scene(), noContext, rawFrame);
    })->Unit(benchmark::kMicrosecond);
    return true;
}
