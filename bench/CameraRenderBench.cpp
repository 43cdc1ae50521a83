/*
 * Builds one scene on first use and times whole frames of it, drawn by the camera or by a bare
 * device loop; a second pair times sorting alone and needs no GL context. The scene sets up the
 * context, an offscreen framebuffer, the device and then the objects, in that order, because each
 * step relies on the ones before. Both kinds of frame wait for GL to finish, so no iteration
 * leaves its drawing for the next to pay for. Without a context the frame benchmarks skip
 * themselves.
 */
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RenderObject.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "TemporaryFolder.h"
#include "scene/GameObjectTestSupport.h"

// 1,000 small meshes of one material under one directional light on the
// OpenGL ES 3.0 device over Mesa with a 16 x 16 viewport, so the CPU side
// shows: a camera's cull and forward render (render objects, light blocks,
// sorting, the pass set-up once, the draws), beside a raw device loop drawing
// the same meshes (world matrix, the pass applied once, the draw). And the
// forward opaque sort of 2,000 pass items beside std::sort of 2,000 keys.

namespace {

constexpr int kMeshes = 1000;
constexpr int kSize = 16;

int ConsoleSilencer(int, const char*, va_list)
{
    return 0;
}

// The one GLES3 text holds both stages, parted by the VERTEX and FRAGMENT conditions, which is why
// the "fp" program carries nothing but the marker. The fragment stage writes the light's colour,
// so the picture depends on the light set-up.
std::string ShaderText()
{
    const std::string es3 =
        "!!GLES3#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
        "out lowp vec4 _glesFragColor;\nuniform lowp vec4 _LightColor0;\n"
        "void main() { _glesFragColor = _LightColor0; }\n#endif\n";
    return "Shader \"Bench/Forward\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n"
           "BindChannels { Bind \"vertex\", vertex }\n"
           "Program \"vp\" { SubProgram \"gles3\" { \"" +
           es3 + "\" } }\nProgram \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } } } } Fallback Off }";
}

Mesh* MakeQuad()
{
    const Vector3f vertices[4] = {{-0.05f, -0.05f, 0}, {0.05f, -0.05f, 0}, {0.05f, 0.05f, 0}, {-0.05f, 0.05f, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2, both clockwise when x
    // points right and y up.
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->SetVertices(vertices, 4);
    mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return mesh;
}

GameObject* MakeObject(const char* name, const Vector3f& position)
{
    GameObject* go = MakeGameObject(name, false);
    // The reset comes before the position, so that the position is what remains.
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(position);
    return go;
}

// If no context can be made, the constructor returns early and the device, camera, material and
// mesh stay null. Check ready before calling either frame method.
struct Scene {
    Scene()
    {
        // Gives Mesa a shader cache folder of its own, so programs cached by earlier runs play no
        // part. It has to be set before the context is created, when the driver starts up.
        setenv("MESA_SHADER_CACHE_DIR", driverCache.Path().c_str(), 1);
        SetConsoleLogHook(&ConsoleSilencer);
        ready = GLESContextInit(3);
        if (!ready)
            return;
        InitCapsGLES30Device(GetGraphicsCaps());
        GLuint renderbuffers[2];
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        // The framebuffer stays bound from here on, so drawing lands in the 16 x 16 renderbuffers
        // and needs no window. Depth and stencil share the second one.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);

        StartSceneRuntime();
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
        // Matches the renderbuffers' size, so the camera's view fills the target exactly.
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));

        camera = static_cast<Camera*>(AddComponentByName(*MakeObject("camera", Vector3f(0, 0, 0)), "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        auto* light = static_cast<Light*>(AddComponentByName(*MakeObject("light", Vector3f(0, 0, 0)), "Light"));
        light->SetType(kLightDirectional);

        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(ShaderText().c_str());
        material = Material::NewFromShader(shader, 0);
        mesh = MakeQuad();
        for (int i = 0; i < kMeshes; ++i) {
            // Lays the meshes out in 40 columns and 25 rows, 0.1 apart, which is also a quad's
            // width, so neighbours meet at their edges. Mesh 41 is in column 1 of row 1, at about
            // (-1.9, -1.15, 5.041). The small step in depth gives every mesh a different z.
            const Vector3f position(-2.0f + 4.0f * static_cast<float>(i % 40) / 40.0f,
                                    -1.25f + 2.5f * static_cast<float>(i / 40) / 25.0f, 5.0f + 0.001f * i);
            GameObject* go = MakeObject("mesh", position);
            auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
            go->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            renderer->SetMaterialAt(0, PPtr<Material>(material));
            renderer->SetMeshReference(PPtr<Mesh>(mesh));
            renderers.push_back(renderer);
        }
        // Runs after the loop so that it takes in all the new renderers before the first frame is
        // drawn.
        UpdateAllRenderers();
        // Ten untimed rounds let first-use work, such as compiling the shader, happen before any
        // measurement. The camera frame goes first because the raw frame draws with the state it
        // leaves behind.
        for (int frame = 0; frame < 10; ++frame) {
            CameraFrame();
            RawFrame();
        }
    }

    // The cull must come before the render, which draws what it found. glFinish then blocks until
    // the drawing is done, so the time covers the driver's work as well as the engine's.
    void CameraFrame()
    {
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        GL().glFinish();
    }

    // The same meshes with the view, projection and light the camera set,
    // the pass applied once.
    void RawFrame()
    {
        GfxDeviceGLES30& gfx = *device;
        const ChannelAssigns* channels = material->ApplyPass(0, 0);
        if (channels == nullptr)
            return;
        // The loop works on its own copy, so it does not depend on the storage behind the returned
        // pointer while it changes device state.
        ChannelAssigns assigns = *channels;
        for (MeshRenderer* renderer : renderers) {
            const TransformInfo& info = renderer->GetTransformInfo();
            gfx.SetWorldMatrix(info.worldMatrix);
            DrawMeshWithChannels(assigns, *mesh, 0);
        }
        GL().glFinish();
    }

    // Declared first and therefore destroyed last, so the cache folder is still there while the
    // device is torn down.
    TemporaryFolder driverCache;
    bool ready = false;
    std::unique_ptr<GfxDeviceGLES30> device;
    Camera* camera = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
};

// The scene is made on the first call and shared by both frame benchmarks, including the repeated
// calls the library makes. They call this before their timed loop, so building it is not measured.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_CameraForward1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    for (auto _ : state)
        scene.CameraFrame();
}
BENCHMARK(BM_CameraForward1000Meshes);

void BM_RawDeviceLoop1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    for (auto _ : state)
        scene.RawFrame();
}
BENCHMARK(BM_RawDeviceLoop1000Meshes);

// ---- Sorting ----

constexpr int kSortObjects = 2000;

// Objects of 16 materials at random distances, each with one pass item.
struct SortInput {
    // The fixed seed gives both sorting benchmarks the same materials and distances, although each
    // holds its own copy of the input.
    SortInput()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> distance(-400.0f, -1.0f);
        objects.resize(kSortObjects);
        items.resize(kSortObjects);
        keys.resize(kSortObjects);
        for (int i = 0; i < kSortObjects; ++i) {
            RenderObject& object = objects[size_t(i)];
            // Queue and shader are the same for all objects, which leaves material and distance to
            // decide the order.
            object.queue = 2000;
            object.materialID = 100 + static_cast<int32_t>(random() % 16);
            // A made-up address that tells materials apart, with equal IDs giving equal pointers.
            // There is no Material behind it, so it must not be dereferenced.
            object.material = reinterpret_cast<Material*>(static_cast<uintptr_t>(object.materialID) * 64);
            object.shaderID = 5;
            object.sortDistance = distance(random);
            items[size_t(i)] = RenderPassItem{i, (4u << 8) | RenderPassItem::kForwardFirstPass};
            // The material fills the high half and so outweighs distance. Distances are negative,
            // and the factor turns them into positive whole numbers of at most 400,000, which fit
            // the low half: material 103 at -12.5 gives (103 << 32) | 12500. Ascending order thus
            // puts the distance closest to zero first within a material.
            keys[size_t(i)] = (static_cast<uint64_t>(object.materialID) << 32) |
                              static_cast<uint32_t>(object.sortDistance * -1000.0f);
        }
    }
    RenderObjectList objects{LabelAllocator<RenderObject>(MemoryLabel::Renderer)};
    std::vector<RenderPassItem> items;
    std::vector<uint64_t> keys;
};

void BM_SortForwardOpaque2000(benchmark::State& state)
{
    static SortInput input;
    std::vector<RenderPassItem> items;
    for (auto _ : state) {
        // Restores the unsorted order, as otherwise every iteration after the first would sort
        // sorted items. The copy is part of the measured time, as it is in the baseline.
        items = input.items;
        SortForwardOpaque(input.objects.data(), items.data(), items.size());
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortForwardOpaque2000);

// Baseline: std::sort of one 64-bit key per object (material, then distance).
void BM_BaselineStdSortKeys2000(benchmark::State& state)
{
    static SortInput input;
    std::vector<uint64_t> keys;
    for (auto _ : state) {
        // Copies 2,000 keys of 8 bytes; after the first iteration the vector already has room, so
        // no allocation is timed.
        keys = input.keys;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_BaselineStdSortKeys2000);

}  // namespace

BENCHMARK_MAIN();
