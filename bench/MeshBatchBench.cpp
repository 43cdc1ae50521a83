/*
 * Builds one scene on first use and times whole frames over it, with the frame function passed to
 * RunFrames as a template argument. Both rows share the device, material, meshes and matrices, so
 * only the way of drawing differs. RunFrames checks that the scene is ready, runs a few untimed
 * frames, then times the pass setup, the draws, the wait for GL and EndFrame. The ready check must
 * come first, because a scene without a context has no device, material or renderers.
 */
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdarg>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "devices/gles/MesaScreen.h"
#include "rendering/QuadRenderer.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "core/objects/ObjectTestSupport.h"

// One frame of 1,000 small meshes (a quad each, its own mesh and world
// matrix) of one material into a 64 x 64 framebuffer on Mesa through the
// OpenGL ES 3.0 device, ending in glFinish: gathered by the batch collector
// and drawn as dynamic batches, beside the same meshes drawn one by one
// (world matrix, then the mesh's sub-mesh from its buffer).

namespace {

constexpr int kMeshes = 1000;
constexpr int kSize = 64;

int ConsoleSilencer(int, const char*, va_list) { return 0; }

struct Scene {
    Scene()
    {
        SetMainThreadID();
        StartObjectRuntime();
        SetConsoleLogHook(&ConsoleSilencer);
        screen.emplace(kSize, MesaScreen::kColorOnly);
        ready = screen->mesa.started;
        // Leaves the device, material and renderers null and the matrices empty, so no frame may
        // run on this scene.
        if (!ready)
            return;
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
        device->SetViewport(0, 0, kSize, kSize);
        Matrix4x4f identity;
        identity.MakeIdentity();
        // With identity projection and view, world positions are clip coordinates: the visible
        // range is -1 to 1 on both axes.
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        Tintscript::InitShaderGlobals();
        shader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        const std::string text = FlatColorShaderText("Bench/Flat", "vec4(1.0, 0.5, 0.0, 1.0)");
        // A shader that fails here only clears ready; the material and meshes are still made, and
        // RunFrames skips the row.
        ready = shader->SetScriptText(text.c_str()) && shader->IsSupported();
        material = Material::NewFromShader(shader, 0);
        renderers = std::make_unique<QuadRenderer[]>(kMeshes);
        // Each quad is 0.04 wide, about 1.3 pixels of the 64 across, so little of the frame goes
        // into filling pixels.
        const Vector3f corners[4] = {{-0.02f, -0.02f, 0}, {0.02f, -0.02f, 0}, {0.02f, 0.02f, 0}, {-0.02f, 0.02f, 0}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < kMeshes; ++i) {
            auto* mesh = static_cast<Mesh*>(
                Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
            mesh->OnAwake(0);
            mesh->SetVertices(corners, 4);
            mesh->SetTrianglesFromScript(triangles, 6);
            renderers[i].mesh = mesh;
            Matrix4x4f world;
            world.MakeIdentity();
            // Lays the meshes out in 40 columns and 25 rows. Mesh 41 has column 1 and row 1, which
            // gives x = -0.95 + 1.9 / 40 = -0.9025 and y = -0.95 + 1.9 / 25 = -0.874.
            world.Get(0, 3) = -0.95f + 1.9f * static_cast<float>(i % 40) / 40.0f;
            world.Get(1, 3) = -0.95f + 1.9f * static_cast<float>(i / 40) / 25.0f;
            worlds.push_back(world);
        }
    }

    // Declared before the device so that it is destroyed after it, which keeps the screen alive
    // while the device is torn down.
    std::optional<MesaScreen> screen;
    bool ready = false;
    std::unique_ptr<GfxDeviceGLES30> device;
    Shader* shader = nullptr;
    Material* material = nullptr;
    std::unique_ptr<QuadRenderer[]> renderers;
    std::vector<Matrix4x4f> worlds;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const ChannelAssigns* ApplyPass(Scene& scene)
{
    return scene.material->ApplyPass(0, scene.shader->GetActiveSubShaderIndex());
}

void BatchedFrame(Scene& scene)
{
    const ChannelAssigns* channels = ApplyPass(scene);
    BatchRenderer batch(&QuadMesh);
    for (int i = 0; i < kMeshes; ++i)
        batch.Add(&scene.renderers[i], 0, channels, scene.worlds[i], 0);
    // Draws whatever is still gathered. It has to come before glFinish, or that work would fall
    // outside the wait.
    batch.Flush();
    // Blocks until GL has completed the frame; without it the timer could stop with drawing still
    // pending.
    GL().glFinish();
}

void SeparateFrame(Scene& scene)
{
    const ChannelAssigns* channels = ApplyPass(scene);
    GfxDeviceGLES30& device = *scene.device;
    for (int i = 0; i < kMeshes; ++i) {
        // The matrix is device state read by the draw that follows, so it is set before each one.
        device.SetWorldMatrixAndType(scene.worlds[i], TransformType(0));
        scene.renderers[i].Draw(0, *channels);
    }
    GL().glFinish();
}

template <void (*Frame)(Scene&)>
void RunFrames(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context or the shader did not build");
        return;
    }
    // Keeps costs that only the first frames pay out of the timed loop.
    for (int frame = 0; frame < 10; ++frame)
        Frame(scene);
    for (auto _ : state) {
        Frame(scene);
        scene.device->EndFrame();
    }
}

void BM_BatchCollector1000Meshes(benchmark::State& state) { RunFrames<&BatchedFrame>(state); }
BENCHMARK(BM_BatchCollector1000Meshes)->Unit(benchmark::kMicrosecond);

void BM_SeparateDraws1000Meshes(benchmark::State& state) { RunFrames<&SeparateFrame>(state); }
BENCHMARK(BM_SeparateDraws1000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
