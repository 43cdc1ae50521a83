#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "devices/gles/MesaScreen.h"
#include "QuadFrameScene.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"

// One frame of 1,000 meshes, each with its own vertex and index buffer and
// world matrix, drawn with one GLSL program taking a plain matrix uniform
// into a 64 x 64 framebuffer on Mesa, ending in glFinish: through the
// OpenGL ES 3.0 device, and as a raw ES 3.0 loop issuing the same GL calls
// the device issues for a draw (the matrix upload, the buffer binds with the
// vertex buffers' unbinding, the attribute pointer and the draw).

namespace {

constexpr int kMeshes = 1000;
constexpr int kSize = 64;

struct Scene {
    Scene()
    {
        SilenceConsole();
        screen.emplace(kSize);
        ready = screen->mesa.started;
        if (!ready)
            return;
        device = std::make_unique<GfxDeviceGLES30>();
        SetUpFlatView(*device, kSize);
        program = device->CreateGpuProgram(CoreString((std::string("!!GLES3") + kQuadProgramES3).c_str()), output);
        assigns.Bind(kChannelVertex, 1);
        for (int i = 0; i < kMeshes; ++i) {
            vbos.push_back(CreateQuadVBO(*device));
            worlds.push_back(GridWorld(i, 40, 25));
            rawBuffers.push_back(CreateRawQuadBuffers());
        }
        UseProgramOnDevice();
        glslProgram = static_cast<GlslGpuProgramGLES*>(program)->Program(0);
        mvpLocation = glGetUniformLocation(glslProgram, "glstate_matrix_mvp");
        WarmUp();
    }

    // The pass's program, as the pass set-up hands it to the device.
    void UseProgramOnDevice() { UsePassProgram(*device, program, output.Params()); }

    // Both paths draw a few frames first, so that neither pays for the
    // driver's first draws of this state.
    void WarmUp();

    std::optional<MesaScreen> screen;
    bool ready = false;
    std::unique_ptr<GfxDeviceGLES30> device;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    ChannelAssigns assigns;
    std::vector<VBO*> vbos;
    std::vector<Matrix4x4f> worlds;
    std::vector<RawQuadBuffers> rawBuffers;
    GLuint glslProgram = 0;
    GLint mvpLocation = -1;
};

void DeviceFrame(Scene& scene);
void RawFrame(Scene& scene);

void Scene::WarmUp()
{
    for (int frame = 0; frame < 20; ++frame)
        DeviceFrame(*this);
    glUseProgram(glslProgram);
    glEnableVertexAttribArray(0);
    for (int frame = 0; frame < 20; ++frame)
        RawFrame(*this);
    device->InvalidateState();
    UseProgramOnDevice();
    for (int frame = 0; frame < 5; ++frame)
        DeviceFrame(*this);
}

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void DeviceFrame(Scene& scene)
{
    GfxDeviceGLES30& device = *scene.device;
    for (int i = 0; i < kMeshes; ++i) {
        device.SetWorldMatrix(scene.worlds[i]);
        scene.vbos[i]->DrawVBO(scene.assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
    }
    GL().glFinish();
}

void RawFrame(Scene& scene)
{
    const Matrix4x4f& projection = scene.device->GetProjectionMatrix();
    const Matrix4x4f& view = scene.device->GetViewMatrix();
    for (int i = 0; i < kMeshes; ++i) {
        Matrix4x4f worldView;
        Matrix4x4f mvp;
        MultiplyMatrices4x4(view, scene.worlds[i], worldView);
        MultiplyMatrices4x4(projection, worldView, mvp);
        glUniformMatrix4fv(scene.mvpLocation, 1, GL_FALSE, mvp.GetPtr());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, scene.rawBuffers[i].vertices);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.rawBuffers[i].indices);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glFinish();
}

void BM_DeviceFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    for (auto _ : state)
        DeviceFrame(scene);
}
BENCHMARK(BM_DeviceFrame1000Meshes)->Unit(benchmark::kMicrosecond);

void BM_RawFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    glUseProgram(scene.glslProgram);
    glEnableVertexAttribArray(0);
    for (auto _ : state)
        RawFrame(scene);
    // The device's caches no longer describe GL.
    scene.device->InvalidateState();
    scene.UseProgramOnDevice();
}
BENCHMARK(BM_RawFrame1000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
