// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// The planar reflection drawn for real through the OpenGL ES 3.0 device on
// Mesa into a 160 x 120 framebuffer: a red cube stands above a reflective
// floor and a green one lies under it. The floor shows what the hidden camera
// rendered into its texture: the red cube mirrored below the floor line, and
// nothing of the green cube, which the oblique near plane cuts away. The
// picture is kept as SurfaceReflection.png in the test's working folder.
#include <gtest/gtest.h>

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
#include "devices/gles/NoLeakCheckAtExit.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"

namespace SurfaceReflectionMesaTests {

namespace OE = OrvaneEngine;
using FrontEnd::SurfaceReflection;
using RaceTests::NewObject;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr uint16_t kMainCameraTag = 5;
constexpr int kReflectedLayer = 4;

// One stage pair of GLSL ES 3.0 as a vertex program, the fragment slot
// filled by the same kind.
std::string Programs(const std::string& vertex, const std::string& fragment)
{
    return "Program \"vp\" { SubProgram \"gles3\" { \"!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex +
           "#endif\n#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\n" + fragment +
           "#endif\n\" } }\nProgram \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } }\n";
}

const std::string kPlainVertex = "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const std::string kColourFragment = "uniform lowp vec4 _Color;\nvoid main() { _glesFragColor = _Color; }\n";

// Its colour, in the reflection too: its sub-shader carries the reflection tag.
std::string ReflectedShaderText()
{
    return std::string("Shader \"Test/Reflected\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
           "SubShader { Tags { \"" + SurfaceReflection::kReplacementTag + "\" = \"Opaque\" }\n" +
           "Pass { BindChannels { Bind \"vertex\", vertex }\n" + Programs(kPlainVertex, kColourFragment) +
           "} } Fallback Off }";
}

// What the reflection draws the tagged objects with: their colour.
std::string ReplacementShaderText()
{
    return std::string("Shader \"Test/ReflectionPass\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
           "SubShader { Tags { \"" + SurfaceReflection::kReplacementTag + "\" = \"Opaque\" }\n" +
           "Pass { BindChannels { Bind \"vertex\", vertex }\n" + Programs(kPlainVertex, kColourFragment) +
           "} } Fallback Off }";
}

// The floor: the reflection texture at the fragment's screen position.
std::string MirrorShaderText()
{
    const std::string vertex = "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                               "out highp vec4 screen;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; screen = gl_Position; }\n";
    const std::string fragment = std::string("uniform lowp sampler2D ") + SurfaceReflection::kTextureProperty +
                                 ";\nin highp vec4 screen;\n"
                                 "void main() { _glesFragColor = vec4(texture(" +
                                 SurfaceReflection::kTextureProperty +
                                 ", screen.xy / screen.w * 0.5 + 0.5).rgb, 1.0); }\n";
    return std::string("Shader \"Test/Mirror\" { Properties { ") + SurfaceReflection::kTextureProperty +
           " (\"Reflection\", 2D) = \"white\" {} }\nSubShader { Pass { Cull Off BindChannels { Bind \"vertex\", vertex }\n" +
           Programs(vertex, fragment) + "} } Fallback Off }";
}

// A cube of side 2, or the square of side 2 in the xz plane facing up.
Mesh* MakeMesh(bool cube)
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
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                                   Mesh::kIndices16Bit));
    return mesh;
}

class ReflectionOnMesa : public ::testing::Test {
protected:
    ReflectionOnMesa() : screen(kWidth, kHeight) {}

    void SetUp() override
    {
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        StartScriptBindings(true, true);
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        CreateScreenManager();
        device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(device);
        screen.AttachTo(*device, color, depth);
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kWidth, kHeight));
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
    }
    void TearDown() override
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

    Material* MakeMaterial(const std::string& text, const ColorRGBA& colour)
    {
        Shader* shader = MakeShader(text);
        Material* material = Material::NewFromShader(shader, 0);
        material->SetColorProperty(ShaderPropertyID::FromName("_Color"), colour);
        return material;
    }
    Shader* MakeShader(const std::string& text)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        EXPECT_TRUE(shader->SetScriptText(text.c_str())) << console.Text();
        EXPECT_TRUE(shader->IsSupported()) << console.Text();
        return shader;
    }
    // A mesh object at the position with the uniform scale.
    OE::GameObject* AddObject(const char* name, Mesh* mesh, Material* material, OE::Vector3 position, float scale,
                              int layer)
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
    // The frame's updates, then the main camera's picture read back.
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
        pixels.assign(kWidth * kHeight * 4, 0);
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    }
    // Window pixel (x, y), origin lower left.
    std::vector<int> At(int x, int y) const
    {
        const uint8_t* p = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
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
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) == std::vector<int>{r, g, b})
                    ++count;
        return count;
    }

    MesaScreen screen;
    ConsoleCapture console;
    PathNamePersistentManager persistentManager;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    QualitySettings* quality = nullptr;
    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_F(ReflectionOnMesa, TheRedCubeShowsMirroredInTheFloorAndNothingBelowTheFloorReachesIt)
{
    Material* mirror = MakeMaterial(MirrorShaderText(), ColorRGBA(1, 1, 1, 1));
    OE::GameObject* floor = AddObject("Floor", MakeMesh(false), mirror, OE::Vector3(0, 0, 0), 3.0f, 0);
    AddObject("Red cube", MakeMesh(true), MakeMaterial(ReflectedShaderText(), ColorRGBA(1, 0, 0, 1)),
              OE::Vector3(0.0f, 1.0f, 0.0f), 0.5f, kReflectedLayer);
    AddObject("Green cube", MakeMesh(true), MakeMaterial(ReflectedShaderText(), ColorRGBA(0, 1, 0, 1)),
              OE::Vector3(0.0f, -0.35f, -1.5f), 0.25f, kReflectedLayer);

    auto* reflection = NewObject("Water")->AddComponent<SurfaceReflection>();
    reflection->surfaces = Array<OE::Transform*>::New(1);
    (*reflection->surfaces)[0] = floor->get_transform();
    reflection->materials = Array<OE::Material*>::New(1);
    (*reflection->materials)[0] = Script<OE::Material>(mirror);
    reflection->replacementShader = Script<OE::Shader>(MakeShader(ReplacementShaderText()));
    reflection->reflectionMask = OE::LayerMask(1 << kReflectedLayer);
    reflection->clearColor = OE::Color(0.0f, 0.0f, 1.0f, 1.0f);

    // The first frame sees the floor; the second renders its reflection.
    Frame();
    Frame();
    Frame();
    WriteScreenPicture(pixels, kWidth, kHeight, "SurfaceReflection.png");
    ASSERT_NE(reflection->reflectionCamera, nullptr) << console.Text();
    EXPECT_EQ(reflection->reflectionCamera->get_targetTexture()->get_width(), kWidth / 2);

    // The cube itself, and its mirror image on the floor below the floor line
    // (the cube's middle mirrored in the plane 0.07 above the floor).
    EXPECT_EQ(AtWorld(Vector3f(0.0f, 1.0f, 0.0f)), (std::vector<int>{255, 0, 0}));
    const Vector3f floorLine = camera->WorldToScreenPoint(Vector3f(0.0f, 0.0f, -0.5f));
    const Vector3f mirrored = camera->WorldToScreenPoint(Vector3f(0.0f, 0.14f - 1.0f, 0.0f));
    ASSERT_LT(mirrored.y, floorLine.y);
    EXPECT_EQ(At(static_cast<int>(mirrored.x), static_cast<int>(mirrored.y)), (std::vector<int>{255, 0, 0}));
    // Elsewhere the floor shows the reflection's background.
    EXPECT_EQ(AtWorld(Vector3f(-2.5f, 0.0f, -2.0f)), (std::vector<int>{0, 0, 255}));
    // The green cube under the floor is neither seen nor reflected.
    EXPECT_EQ(CountPixels(0, 255, 0), 0);
    EXPECT_GT(CountPixels(255, 0, 0), 100);
}

}  // namespace SurfaceReflectionMesaTests
