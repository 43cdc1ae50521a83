#pragma once

// A scene for the planar reflection on the OpenGL ES 3.0 device on Mesa, in
// a framebuffer of the caller's size: the script bindings with the game's
// scripts, a perspective main camera above and in front of a 6 x 6 floor
// that shows the reflection texture at each fragment's screen position, a
// red cube standing above the floor and a green one lying just under it
// (both drawn into the reflection through the replacement tag), and the
// reflection component over the floor. The test and the benchmark of the
// reflection share it. One program includes it once.

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/FrontEnd/SurfaceReflection.h"
#include "devices/gles/MesaScreen.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"

namespace ReflectionMesaScene {

namespace OE = OrvaneEngine;
using FrontEnd::SurfaceReflection;
using RaceTests::NewObject;

constexpr uint16_t kMainCameraTag = 5;
constexpr int kReflectedLayer = 4;

// One stage pair of GLSL ES 3.0 as a vertex program, the fragment slot
// filled by the same kind.
inline std::string Programs(const std::string& vertex, const std::string& fragment)
{
    return "Program \"vp\" { SubProgram \"gles3\" { \"!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex +
           "#endif\n#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\n" + fragment +
           "#endif\n\" } }\nProgram \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } }\n";
}

inline const std::string kPlainVertex = "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
inline const std::string kColourFragment = "uniform lowp vec4 _Color;\nvoid main() { _glesFragColor = _Color; }\n";

// Its colour, in the reflection too: its sub-shader carries the reflection tag.
inline std::string ReflectedShaderText()
{
    return std::string("Shader \"Test/Reflected\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
           "SubShader { Tags { \"" + SurfaceReflection::kReplacementTag + "\" = \"Opaque\" }\n" +
           "Pass { BindChannels { Bind \"vertex\", vertex }\n" + Programs(kPlainVertex, kColourFragment) +
           "} } Fallback Off }";
}

// What the reflection draws the tagged objects with: their colour.
inline std::string ReplacementShaderText()
{
    return std::string("Shader \"Test/ReflectionPass\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
           "SubShader { Tags { \"" + SurfaceReflection::kReplacementTag + "\" = \"Opaque\" }\n" +
           "Pass { BindChannels { Bind \"vertex\", vertex }\n" + Programs(kPlainVertex, kColourFragment) +
           "} } Fallback Off }";
}

// The floor: the reflection texture at the fragment's screen position.
inline std::string MirrorShaderText()
{
    const std::string vertex = "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                               "out highp vec4 screen;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "  screen = gl_Position; }\n";
    const std::string fragment = std::string("uniform lowp sampler2D ") + SurfaceReflection::kTextureProperty +
                                 ";\nin highp vec4 screen;\n"
                                 "void main() { _glesFragColor = vec4(texture(" +
                                 SurfaceReflection::kTextureProperty +
                                 ", screen.xy / screen.w * 0.5 + 0.5).rgb, 1.0); }\n";
    return std::string("Shader \"Test/Mirror\" { Properties { ") + SurfaceReflection::kTextureProperty +
           " (\"Reflection\", 2D) = \"white\" {} }\n"
           "SubShader { Pass { Cull Off BindChannels { Bind \"vertex\", vertex }\n" +
           Programs(vertex, fragment) + "} } Fallback Off }";
}

// A cube of side 2, or the square of side 2 in the xz plane facing up.
inline Mesh* MakeMesh(bool cube)
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    auto face = [&](const Vector3f& n, const Vector3f& u, const Vector3f& v) {
        const auto base = static_cast<uint16_t>(vertices.size());
        const Vector3f centre = cube ? n : Vector3f(0, 0, 0);
        for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            vertices.push_back(centre + u * a + v * b);
        // Clockwise seen from outside: the front faces of this engine's
        // left-handed world.
        for (int i : {0, 2, 1, 0, 3, 2})
            indices.push_back(static_cast<uint16_t>(base + i));
    };
    face(Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
    if (cube) {
        face(Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0));
        face(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
        face(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
        face(Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
        face(Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0));
    }
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                       Mesh::kIndices16Bit);
    return mesh;
}

class Scene {
public:
    Scene(int width, int height) : screen(width, height), width(width), height(height) {}
    ~Scene()
    {
        if (device == nullptr)
            return;
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, color);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, depth);
        SetCurrentGfxDevice(nullptr);
        delete device;
        ReleaseScreenManager();
        SetPersistentManagerInstance(nullptr);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The device, the camera and the objects; false without a context or
    // when a shader does not build.
    bool Start()
    {
        if (!screen.mesa.started || !screen.complete)
            return false;
        StartScriptBindings(true, true);
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        CreateScreenManager();
        device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(device);
        screen.AttachTo(*device, color, depth);
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)));
        quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, quality);
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time->ResetTime();

        // The main camera, above and in front of the floor, looking down at it.
        OE::GameObject* eye = NewObject("Main Camera", nullptr, OE::Vector3(0.0f, 1.5f, -5.0f));
        eye->get_transform()->set_eulerAngles(OE::Vector3(18.0f, 0.0f, 0.0f));
        static_cast<::GameObject*>(eye->nativeObject)->SetTag(kMainCameraTag);
        camera = static_cast<Camera*>(AddComponentByName(*static_cast<::GameObject*>(eye->nativeObject), "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->SetFieldOfView(60.0f);

        Material* mirror = MakeMaterial(MirrorShaderText(), ColorRGBA(1, 1, 1, 1));
        Material* red = MakeMaterial(ReflectedShaderText(), ColorRGBA(1, 0, 0, 1));
        Material* green = MakeMaterial(ReflectedShaderText(), ColorRGBA(0, 1, 0, 1));
        Shader* replacement = MakeShader(ReplacementShaderText());
        if (mirror == nullptr || red == nullptr || green == nullptr || replacement == nullptr)
            return false;
        floor = AddObject("Floor", MakeMesh(false), mirror, OE::Vector3(0, 0, 0), 3.0f, 0);
        AddObject("Red cube", MakeMesh(true), red, OE::Vector3(0.0f, 1.0f, 0.0f), 0.5f, kReflectedLayer);
        AddObject("Green cube", MakeMesh(true), green, OE::Vector3(0.0f, -0.35f, -1.5f), 0.25f, kReflectedLayer);

        reflection = NewObject("Water")->AddComponent<SurfaceReflection>();
        reflection->surfaces = Array<OE::Transform*>::New(1);
        (*reflection->surfaces)[0] = floor->get_transform();
        reflection->materials = Array<OE::Material*>::New(1);
        (*reflection->materials)[0] = Script<OE::Material>(mirror);
        reflection->replacementShader = Script<OE::Shader>(replacement);
        reflection->reflectionMask = OE::LayerMask(1 << kReflectedLayer);
        reflection->clearColor = OE::Color(0.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }

    // The frame's updates (the reflection renders after them) and the main
    // camera's render, waited for.
    void Frame()
    {
        time->AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
        UpdateAllRenderers();
        device->BeginFrame();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        device->EndFrame();
        glFinish();
    }
    bool Read()
    {
        pixels.assign(static_cast<size_t>(width * height * 4), 0);
        return device->CaptureScreenshot(0, 0, width, height, pixels.data());
    }
    // Window pixel (x, y) of the last Read, origin lower left.
    std::vector<int> At(int x, int y) const
    {
        const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    std::vector<int> AtWorld(const Vector3f& point) const
    {
        const Vector3f s = camera->WorldToScreenPoint(point);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    int CountPixels(int r, int g, int b) const
    {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == std::vector<int>{r, g, b})
                    ++count;
        return count;
    }

    MesaScreen screen;
    ConsoleCapture console;
    int width;
    int height;
    PathNamePersistentManager persistentManager;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    QualitySettings* quality = nullptr;
    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    OE::GameObject* floor = nullptr;
    SurfaceReflection* reflection = nullptr;
    std::vector<uint8_t> pixels;

private:
    Shader* MakeShader(const std::string& text)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        return shader->SetScriptText(text.c_str()) && shader->IsSupported() ? shader : nullptr;
    }
    Material* MakeMaterial(const std::string& text, const ColorRGBA& colour)
    {
        Shader* shader = MakeShader(text);
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::NewFromShader(shader, 0);
        material->SetColorProperty(ShaderPropertyID::FromName("_Color"), colour);
        return material;
    }
    // A mesh object at the position with the uniform scale, on the layer.
    static OE::GameObject* AddObject(const char* name, Mesh* mesh, Material* material, OE::Vector3 position,
                                     float scale, int layer)
    {
        OE::GameObject* go = NewObject(name, nullptr, position);
        go->get_transform()->set_localScale(OE::Vector3(scale, scale, scale));
        auto* native = static_cast<::GameObject*>(go->nativeObject);
        native->SetLayer(layer);
        auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
        native->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        renderer->SetMeshReference(PPtr<Mesh>(mesh));
        return go;
    }
};

}  // namespace ReflectionMesaScene
