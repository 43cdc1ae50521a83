#pragma once

// The picture side of the camera effect tests: a 64 x 64 OpenGL ES 3.0
// screen on Mesa with the script bindings, the temporary pool and the copy
// shader; a test card (a grey gradient, a checker, colour bars and one
// bright spot) in a source render texture of any size; an effect's output
// read back and compared with a reference computed from the read-back
// source, within a tolerance per channel. Each output and its reference are
// written as PNG files into the folder "effects" beside the test program.
// For the effects that read depth, a scene of grey planes drawn by a camera
// like the effects' own, with its depth and depth-normals textures published.
// Tests skip without a context. One program includes it once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "textures/PictureTextures.h"

namespace EffectScene {

namespace OE = OrvaneEngine;

struct Rgba {
    int r, g, b, a;
};

// Pixels bottom row first, as the device reads them back.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Rgba At(int x, int y) const
    {
        const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, Rgba c)
    {
        uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
        p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
        p[3] = static_cast<uint8_t>(std::clamp(c.a, 0, 255));
    }
};

// The card: the upper half a horizontal grey gradient, the lower left an
// 8-pixel checker of black and white, the lower right eight colour bars, a
// 3 x 3 white spot in the gradient's dark end.
inline Picture TestCard(int width, int height)
{
    Picture card{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4))};
    static constexpr Rgba kBars[8] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
                                      {0, 255, 0, 255},     {255, 0, 255, 255}, {255, 0, 0, 255},
                                      {0, 0, 255, 255},     {32, 32, 32, 255}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (y >= height / 2)
            {
                const int grey = width > 1 ? x * 255 / (width - 1) : 128;
                card.Set(x, y, {grey, grey, grey, 255});
            }
            else if (x < width / 2)
            {
                const int v = ((x / 8 + y / 8) % 2) * 255;
                card.Set(x, y, {v, v, v, 255});
            }
            else
            {
                const int bar = std::min(7, (x - width / 2) * 8 / std::max(1, width - width / 2));
                card.Set(x, y, kBars[bar]);
            }
        }
    for (int y = height * 3 / 4 - 1; y <= height * 3 / 4 + 1; ++y)
        for (int x = 2; x <= 4 && x < width; ++x)
            if (y >= 0 && y < height)
                card.Set(x, y, {255, 255, 255, 255});
    return card;
}

// The most any channel (alpha too) differs; -1 for pictures of other sizes.
inline int LargestDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

// The reference of a per-pixel formula over the picture.
inline Picture PerPixel(const Picture& source, const std::function<Rgba(Rgba)>& formula)
{
    Picture out = source;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            out.Set(x, y, formula(source.At(x, y)));
    return out;
}

class Screen : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    Screen() : screen(kSize) {}

    void SetUp() override
    {
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        StartScriptBindings(true);
        device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(device);
        screen.AttachTo(*device, color, depth);
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));
        CreateTempRenderTexturePool();
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(copy->SetScriptText(BlitCopyShaderText().c_str())) << console.Text();
        mapper->AddShader(copy, "Hidden/BlitCopy");
        cameraObject = OE::GameObject::New(ScriptString::NewUtf8("Eye"));
        camera = static_cast<OE::Camera*>(cameraObject->AddComponent(TypeOf<OE::Camera>()));
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        CurrentTempRenderTexturePool()->DestroyAll();
        DestroyTempRenderTexturePool();
        SetManagerSlot(kScriptMapperSlot, nullptr);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, color);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, depth);
        SetCurrentGfxDevice(nullptr);
        delete device;
    }

    // A shader of the effects, built for this device.
    OE::Shader* EffectShader(const std::string& text)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        EXPECT_TRUE(shader->SetScriptText(text.c_str())) << console.Text();
        EXPECT_TRUE(shader->IsSupported()) << console.Text();
        return Script<OE::Shader>(shader);
    }

    // A texture of the picture, sampled bilinearly and clamped to its edges.
    static OE::Texture2D* TextureOf(const Picture& picture)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(picture.width, picture.height, TextureFormat::RGBA32, 0, 1));
        std::copy(picture.rgba.begin(), picture.rgba.end(), texture->GetWritableImageData());
        texture->Apply(false, false);
        auto* script = Script<OE::Texture2D>(texture);
        script->set_wrapMode(OE::TextureWrapMode(1));
        script->set_filterMode(OE::FilterMode(1));
        return script;
    }

    // A render texture holding the picture, copied in by a plain blit.
    OE::RenderTexture* SourceOf(const Picture& picture)
    {
        OE::RenderTexture* source = OE::RenderTexture::New(picture.width, picture.height, 0);
        OE::Texture2D* texture = TextureOf(picture);
        texture->set_filterMode(OE::FilterMode(0));
        OE::Graphics::Blit(texture, source);
        return source;
    }

    Picture ReadBack(OE::RenderTexture* texture)
    {
        Picture picture{texture->get_width(), texture->get_height(), {}};
        picture.rgba.assign(static_cast<size_t>(picture.width * picture.height * 4), 0);
        auto* engine = static_cast<::RenderTexture*>(ScriptApi::WrapperCachedPointer(texture));
        EXPECT_TRUE(::RenderTexture::MakeActive(engine));
        ImageReference image(picture.width, picture.height, picture.width * 4, TextureFormat::RGBA32,
                             picture.rgba.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, picture.width, picture.height, 0, 0));
        return picture;
    }

    // Runs the frame of the effect from a card of that size (or the
    // picture); the source and the output read back.
    std::pair<Picture, Picture> Run(int width, int height,
                                    const std::function<void(OE::RenderTexture*, OE::RenderTexture*)>& frame)
    {
        return Run(TestCard(width, height), frame);
    }
    std::pair<Picture, Picture> Run(const Picture& picture,
                                    const std::function<void(OE::RenderTexture*, OE::RenderTexture*)>& frame)
    {
        OE::RenderTexture* source = SourceOf(picture);
        OE::RenderTexture* destination = OE::RenderTexture::New(picture.width, picture.height, 0);
        frame(source, destination);
        return {ReadBack(source), ReadBack(destination)};
    }

    // Writes <name>.png and <name>-reference.png for a person to open.
    static void Keep(const std::string& name, const Picture& output, const Picture& reference)
    {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "effects";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        WriteScreenPicture(output.rgba, output.width, output.height, (folder / (name + ".png")).c_str());
        WriteScreenPicture(reference.rgba, reference.width, reference.height,
                           (folder / (name + "-reference.png")).c_str());
    }

    // ---- The scene ----
    // The scene's camera and the effects' camera both see 0.3 to 100 units
    // ahead at the default field of view, from the origin along +z.
    static constexpr float kNear = 0.3f;
    static constexpr float kFar = 100.0f;

    // A grey plane of the scene: the side-2 square of the xy plane facing -z,
    // scaled, turned about y (degrees) and placed; drawn unlit, both sides.
    void AddPlane(const Vector3f& position, float yawDegrees, const Vector3f& scale, float grey)
    {
        if (sceneEye == nullptr)
            StartScene();
        GameObject* go = MakeGameObject("Plane", false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetRotation(
            QuaternionFromEulerRadians(Vector3f(0.0f, yawDegrees * 3.14159265f / 180.0f, 0.0f)));
        go->GetTransform()->SetLocalScale(scale);
        auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
        go->AddComponentInternal(renderer);
        Material* material = Material::NewFromShader(planeShader, 0);
        material->SetColorProperty(ShaderPropertyID::FromName("_Color"), ColorRGBA(grey, grey, grey, 1.0f));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        renderer->SetMeshReference(PPtr<Mesh>(planeMesh));
        planes.push_back(go);
    }
    // Takes every plane out of the scene.
    void ClearPlanes()
    {
        for (GameObject* go : planes)
            DestroyGameObject(go);
        planes.clear();
    }
    // Whether the device renders the depth textures the scene publishes.
    static bool SceneHasDepthTextures()
    {
        return GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth];
    }

    // The scene drawn into a new render texture of that size with a depth
    // buffer; the camera's depth texture and depth-normals texture are
    // published for the effects until the next render.
    OE::RenderTexture* RenderScene(int width, int height)
    {
        if (sceneEye == nullptr)
            StartScene();
        OE::RenderTexture* target = OE::RenderTexture::New(width, height, 24);
        auto* engineTarget = static_cast<::RenderTexture*>(ScriptApi::WrapperCachedPointer(target));
        engineTarget->Create();
        sceneEye->SetTargetTexture(engineTarget);
        UpdateAllRenderers();
        sceneEye->Cull(::Camera::kCullFlagNeedsLighting);
        sceneEye->Render(::Camera::kRenderFlagSetRenderTarget);
        sceneEye->SetTargetTexture(nullptr);
        return target;
    }

    // Runs the frame of the effect on the scene; the scene and the output
    // read back.
    std::pair<Picture, Picture> RunOnScene(const std::function<void(OE::RenderTexture*, OE::RenderTexture*)>& frame)
    {
        OE::RenderTexture* source = RenderScene(kSize, kSize);
        OE::RenderTexture* destination = OE::RenderTexture::New(kSize, kSize, 0);
        frame(source, destination);
        return {ReadBack(source), ReadBack(destination)};
    }

    template <class T>
    T* AddEffect()
    {
        return static_cast<T*>(cameraObject->AddComponent(TypeOf<T>()));
    }

    MesaScreen screen;
    ConsoleCapture console;
    ::Camera* sceneEye = nullptr;
    ::Shader* planeShader = nullptr;
    Mesh* planeMesh = nullptr;
    std::vector<GameObject*> planes;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    OE::GameObject* cameraObject = nullptr;
    OE::Camera* camera = nullptr;

private:
    // The camera's hidden depth shaders, the plane's shader and mesh, and a
    // camera that clears to black with both depth textures.
    void StartScene()
    {
        auto* mapper = static_cast<ScriptMapper*>(ManagerFromSlot(kScriptMapperSlot));
        for (const auto& [name, text] :
             {std::pair<const char*, std::string>{"Hidden/Camera-DepthTexture", DepthTextureShaderText()},
              {"Hidden/Camera-DepthNormalTexture", DepthNormalTextureShaderText()}})
        {
            auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
            EXPECT_TRUE(shader->SetScriptText(text.c_str())) << name << console.Text();
            mapper->AddShader(shader, name);
        }
        planeShader = CreateSceneObject<Shader>(ClassIDs::Shader);
        EXPECT_TRUE(planeShader->SetScriptText(PlaneShaderText().c_str())) << console.Text();
        planeMesh = PlaneMesh();

        GameObject* go = MakeGameObject("Scene eye", false);
        go->GetTransform()->Reset();
        sceneEye = static_cast<::Camera*>(AddComponentByName(*go, "Camera"));
        sceneEye->SetClearFlags(::Camera::kClearSolidColor);
        sceneEye->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        sceneEye->SetNear(kNear);
        sceneEye->SetFar(kFar);
        sceneEye->SetDepthTextureMode(3);
        camera->set_nearClipPlane(kNear);
        camera->set_farClipPlane(kFar);
    }

    static std::string PlaneShaderText()
    {
        return "Shader \"Test/Effect Scene Plane\" {\n"
               "    Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
               "    SubShader {\n"
               "        Tags { \"RenderType\" = \"Opaque\" }\n"
               "        Pass {\n"
               "            Cull Off\n"
               "            BindChannels { Bind \"vertex\", vertex }\n" +
               ProgramBlocks("attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
                             "    gl_Position = glstate_matrix_mvp * _glesVertex;\n", "uniform lowp vec4 _Color;\n",
                             "_Color") +
               "        }\n"
               "    }\n"
               "    Fallback Off\n"
               "}\n";
    }

    static Mesh* PlaneMesh()
    {
        const Vector3f vertices[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const uint16_t indices[] = {0, 2, 1, 0, 3, 2};
        auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        EXPECT_TRUE(mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        mesh->RecomputeBounds();
        return mesh;
    }
};

}  // namespace EffectScene
