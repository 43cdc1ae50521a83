/*
 * Builds a working render environment for each test in SetUp and takes it apart in TearDown, with
 * the fixture's fields holding what the steps share. A test fills the scene, calls Frame to
 * advance time and run the behaviours' updates, then RenderAndRead to draw through the camera and
 * copy the framebuffer into pixels. At reads single pixels from that copy, so it shows the last
 * RenderAndRead and not later changes to the scene.
 */
#pragma once

// A 320 x 240 OpenGL ES 3.0 framebuffer on Mesa for the toolkit's picture
// tests: the script bindings over the mesh scene runtime, the toolkit's
// shader set, and an orthographic camera that sees one unit as one pixel
// with the screen's middle at (0, 0). Tests skip without a context. One
// program includes it once.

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
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"


namespace PelkMesaScene {

using namespace RaceTests;

class Screen : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // The Mesa screen is made here, before SetUp runs, so that SetUp can look at its state and
    // decide whether to skip.
    Screen() : screen(kWidth, kHeight) {}

    void SetUp() override
    {
        // The skip leaves SetUp at once with device still null. GoogleTest still calls TearDown,
        // which uses that null to tell that nothing was built.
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
        // One default level is enough to give the quality settings a current entry.
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, quality);
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time->ResetTime();

        const PelkShaderSetSupport::LoadedShaders shaders = PelkShaderSetSupport::LoadPelkShaders();
        // A failure here ends SetUp and keeps the test body from running, but device is already
        // set, so TearDown still cleans up.
        ASSERT_EQ(shaders.failed, "") << console.Text();
        defaultShader = shaders.defaultShader;
        ASSERT_NE(defaultShader, nullptr);

        // The camera sees one unit as one pixel, the screen's middle at (0, 0).
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        // Things at z 0 lie 10 units from the camera, inside its range of 0.3 to 100.
        eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height: 240 / 2 = 120 shows y from -120 to
        // 120, and the 320 x 240 shape gives x from -160 to 160.
        camera->SetOrthographicSize(kHeight / 2.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        // Draw calls go first, while the device is still current.
        Pelk::UIDrawCall::DestroyAll();
        SetManagerSlot(kScriptMapperSlot, nullptr);
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        // Both surfaces are destroyed through the device, so this has to come before it is
        // deleted.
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
        // Changes made since the last frame must reach the renderers before the camera culls them.
        UpdateAllRenderers();
        device->BeginFrame();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        device->EndFrame();
        pixels.assign(kWidth * kHeight * 4, 0);
        // A failed assertion leaves only this function; the calling test goes on with the zeroed
        // buffer.
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    }
    // Window pixel (x, y), origin lower left.
    std::vector<int> At(int x, int y) const
    {
        // Four bytes per pixel, row by row from the bottom: (10, 2) starts at byte (2 * 320 + 10)
        // * 4 = 2600. The point must lie on the screen and RenderAndRead must have run. Alpha is
        // left out of the result.
        const uint8_t* p = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // A material of the default toolkit shader over the texture.
    OE::Material* TextureMaterial(Texture2D* texture)
    {
        Material* material = Material::NewFromShader(defaultShader, 0);
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), texture);
        return Script<OE::Material>(material);
    }
    // The same over a solid texture.
    OE::Material* SolidMaterial(ColorRGBA colour) { return TextureMaterial(MakeSolidTexture(colour)); }

    // Declared first, so it is constructed before the other members and destroyed after them.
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

}  // namespace PelkMesaScene
