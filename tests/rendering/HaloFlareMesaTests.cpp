#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"

namespace {

constexpr int kMesaScreenSize = 64;

// Pixels of a colour channel above half, with the range of their columns.
struct ChannelCoverage {
    int count = 0;
    int minX = kMesaScreenSize;
    int maxX = -1;
};

ChannelCoverage Cover(const std::vector<uint8_t>& pixels, int channel)
{
    ChannelCoverage coverage;
    for (int i = 0; i < kMesaScreenSize * kMesaScreenSize; ++i)
        if (pixels[static_cast<size_t>(4 * i + channel)] > 128) {
            ++coverage.count;
            coverage.minX = std::min(coverage.minX, i % kMesaScreenSize);
            coverage.maxX = std::max(coverage.maxX, i % kMesaScreenSize);
        }
    return coverage;
}

}  // namespace

// The built-in halo and flare shaders on the OpenGL ES 3.0 device over Mesa,
// drawn through the device's streaming buffer into a 64 x 64 screen; camera at
// the origin looking down +z, 60 degrees (half a unit at depth 10 is about
// 2.8 pixels).
TEST(HaloFlareMesaTest, AHaloAndAFlareReachTheScreen)
{
    ConsoleCapture console;
    MesaScreen screen(kMesaScreenSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    const std::pair<const char*, std::string> shaders[] = {{"Hidden/Internal-Halo", HaloShaderText()},
                                                           {"Hidden/Internal-Flare", FlareShaderText()}};
    for (const auto& [name, text] : shaders) {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        mapper->AddShader(shader, name);
        ASSERT_TRUE(shader->SetScriptText(text.c_str())) << name;
    }
    Texture2D* white = MakeSolidTexture(ColorRGBA(1, 1, 1, 1));
    ASSERT_NE(white, nullptr);
    Tintscript::GlobalShaderPropertySheet().SetTexture(ShaderPropertyID::FromName("_HaloFalloff"), white);

    GameObject* go = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    camera->SetAspect(1.0f);
    CurrentCameraRegistry()->SetCurrentCamera(camera);
    device.SetViewport(0, 0, kMesaScreenSize, kMesaScreenSize);
    device.SetProjectionMatrix(camera->ProjectionMatrix());
    const float black[4] = {0, 0, 0, 1};
    std::vector<uint8_t> pixels(kMesaScreenSize * kMesaScreenSize * 4);

    // A red halo of size 1 straight ahead at depth 10: a square of about 11
    // pixels around the centre.
    auto* halos = CreateSceneObject<HaloManager>(ClassIDs::HaloManager);
    SetManagerSlot(kHaloManagerSlot, halos);
    halos->UpdateHalo(halos->AddHalo(), Vector3f(0, 0, 10), ColorRGBA32(255, 0, 0, 255), 1.0f, 1u);
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    device.SetViewMatrix(camera->ViewMatrix());
    halos->RenderHalos();
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kMesaScreenSize, kMesaScreenSize, pixels.data()));
    const ChannelCoverage red = Cover(pixels, 0);
    EXPECT_GT(red.count, 100);
    EXPECT_LT(red.count, 196);
    EXPECT_GT(red.minX, 24);
    EXPECT_LT(red.maxX, 40);

    // A green flare element of half size 20 x 10 x 0.01 = 2 at (2, 0, 10):
    // a square of about 22 pixels centred 11 pixels right of the centre.
    FlareManager& flares = FlareManager::Get();
    flares.AddCamera(camera);
    auto* flare = CreateSceneObject<Flare>(ClassIDs::Flare);
    flare->Reset();
    flare->SetTexture(white);
    flare->GetElements()[0].m_Color = ColorRGBA(0, 1, 0, 1);
    flare->GetElements()[0].m_Size = 20.0f;
    flares.UpdateFlare(flares.AddFlare(), flare, Vector3f(2, 0, 10), false, ColorRGBA(1, 1, 1, 1), 1u, 6u, 1.0f,
                       1.0f);
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    flares.RenderFlares();
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kMesaScreenSize, kMesaScreenSize, pixels.data()));
    const ChannelCoverage green = Cover(pixels, 1);
    EXPECT_GT(green.count, 400);
    EXPECT_GT(green.minX, 28);
    EXPECT_LT(green.maxX, 58);
    EXPECT_EQ(Cover(pixels, 0).count, 0);

    SetCurrentGfxDevice(nullptr);
}
