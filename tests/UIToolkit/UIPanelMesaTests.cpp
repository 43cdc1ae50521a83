// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// A soft-edged panel clips two quads, drawn by an orthographic camera
// through the OpenGL ES 3.0 device on Mesa into a 320 x 240 framebuffer:
// inside the clip region the quads keep their colour, outside it the clear
// colour shows, and over the last 4 pixels inside each edge the alpha ramps
// down. The picture is kept as PanelSoftClip.png in the test's working
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkShaderSetSupport.h"
#include "UIToolkit/PelkTestQuad.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"

using namespace RaceTests;

namespace UIPanelMesaTests {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class PanelOnMesa : public ::testing::Test {
protected:
    PanelOnMesa() : screen(kWidth, kHeight) {}

    void SetUp() override
    {
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        StartScriptBindings(true, &StartMeshSceneRuntime);
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        CreateScreenManager();
        device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(device);
        GLESSurfaceParams params;
        params.width = kWidth;
        params.height = kHeight;
        params.highPrecision = true;
        params.isBackBuffer = true;
        params.renderbufferName = screen.renderbuffers[0];
        color = device->CreateColorSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
        params.renderbufferName = screen.renderbuffers[1];
        depth = device->CreateDepthSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
        device->SetRenderSurfaceGLES(GLESDeviceLayer{}, color, depth, screen.framebuffer);
        device->SetBackBufferGLES(GLESDeviceLayer{}, color, depth);
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, quality);
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time->ResetTime();

        const PelkShaderSetSupport::LoadedShaders shaders = PelkShaderSetSupport::LoadPelkShaders();
        ASSERT_EQ(shaders.failed, "") << console.Text();
        defaultShader = shaders.defaultShader;
        ASSERT_NE(defaultShader, nullptr);

        // The camera sees one unit as one pixel, the screen's middle at (0, 0).
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kHeight / 2.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        Pelk::UIDrawCall::DestroyAll();
        SetManagerSlot(kScriptMapperSlot, nullptr);
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, color);
        device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, depth);
        SetCurrentGfxDevice(nullptr);
        delete device;
        ReleaseScreenManager();
        SetPersistentManagerInstance(nullptr);
    }

    void Frame()
    {
        time->AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }
    void RenderAndRead()
    {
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
    // A material of the default toolkit shader over a solid texture.
    OE::Material* SolidMaterial(ColorRGBA colour)
    {
        Material* material = Material::NewFromShader(defaultShader, 0);
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), MakeSolidTexture(colour));
        return Script<OE::Material>(material);
    }

    MesaScreen screen;
    ConsoleCapture console;
    PathNamePersistentManager persistentManager;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    QualitySettings* quality = nullptr;
    TimeManager* time = nullptr;
    Shader* defaultShader = nullptr;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace UIPanelMesaTests

using namespace UIPanelMesaTests;

TEST_F(PanelOnMesa, ASoftEdgePanelShowsItsQuadsInsideAndRampsOverFourPixels)
{
    OE::GameObject* panelObject = NewObject("Panel");
    auto* panel = Add<Pelk::UIPanel>(panelObject);
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 100));
    panel->SetClipSoftness(OE::Vector2(4, 4));
    // A red quad across the region's left edge, a green one across its
    // top right corner.
    struct Quad {
        OE::Vector3 position;
        ColorRGBA colour;
        int32_t depth;
    };
    for (const Quad q : {Quad{{-100, 0, 0}, ColorRGBA(1, 0, 0, 1), 1}, Quad{{90, 40, 0}, ColorRGBA(0, 1, 0, 1), 2}})
    {
        OE::GameObject* go = NewObject("Quad", panelObject, q.position);
        auto* quad = Add<PelkTests::PelkTestQuad>(go);
        quad->quadMaterial = SolidMaterial(q.colour);
        quad->depth = q.depth;
        quad->SetSize(60, 60);
    }
    Frame();
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 2) << console.Text();
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "PanelSoftClip.png");

    // Panel (0, 0) is window pixel (160, 120); the region spans x 60..260
    // and y 70..170.
    const struct {
        int x, y;
        std::vector<int> rgb;
        const char* what;
    } probes[] = {
        {80, 120, {255, 0, 0}, "red quad inside the region"},
        {50, 120, {0, 0, 0}, "red quad outside the left edge"},
        {250, 160, {0, 255, 0}, "green quad inside the corner"},
        {250, 175, {0, 0, 0}, "green quad above the top edge"},
        {265, 160, {0, 0, 0}, "green quad right of the region"},
        {160, 120, {0, 0, 0}, "between the quads: clear"},
    };
    for (const auto& p : probes)
    {
        const std::vector<int> got = At(p.x, p.y);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], p.rgb[c], 8) << p.what << " at " << p.x << ", " << p.y;
    }
    // The ramp: red rises over the 4 pixels inside the left edge.
    const int edge = At(60, 120)[0];
    const int ramp = At(62, 120)[0];
    const int full = At(65, 120)[0];
    EXPECT_LT(edge, ramp);
    EXPECT_LT(ramp, full);
    EXPECT_GT(full, 240);
}
