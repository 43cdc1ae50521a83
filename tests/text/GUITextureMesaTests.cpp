#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"

// The built-in GUI texture shader on the OpenGL ES 3.0 device over Mesa: a
// texture red on its left half and green on its right, tinted by the
// elements' neutral grey, drawn into a 64 x 64 screen in pixels.
TEST(GUITextureMesaTest, TheShaderShowsTheTextureAsItIsWhereTheQuadIs)
{
    constexpr int kSize = 64;
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(shader->SetScriptText(GUITextureShaderText().c_str()));
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::NewFromShader(shader, 0);
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(6, 4, TextureFormat::RGBA32, 0, 1));
    texture->SetFilterMode(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            texture->SetPixel(0, x, y, x < 3 ? ColorRGBA(1, 0, 0, 1) : ColorRGBA(0, 1, 0, 1));
    texture->Apply(false, false);

    device.SetViewport(0, 0, kSize, kSize);
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    SetupPixelOrtho(Rectf(0, 0, kSize, kSize), true, false);
    DrawGUITexture(Rectf(16, 8, 32, 48), texture, ColorRGBA32(128, 128, 128, 255), material);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));

    auto at = [&](int x, int y, int channel) { return int(pixels[size_t(4 * (y * kSize + x) + channel)]); };
    const struct {
        int x, y;
        int red, green;
    } probes[] = {
        {20, 32, 255, 0}, {44, 32, 0, 255}, // the halves, at full strength
        {16, 10, 255, 0}, {47, 54, 0, 255}, // the corners are inside
        {15, 32, 0, 0},   {48, 32, 0, 0},   // beside the quad
        {32, 7, 0, 0},    {32, 56, 0, 0},   // below and above it
    };
    for (const auto& p : probes) {
        EXPECT_NEAR(at(p.x, p.y, 0), p.red, 2) << p.x << ", " << p.y;
        EXPECT_NEAR(at(p.x, p.y, 1), p.green, 2) << p.x << ", " << p.y;
    }
    SetCurrentGfxDevice(nullptr);
}
