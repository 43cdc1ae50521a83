// orvane-test: own-program
// A render texture on the OpenGL ES 3.0 device over Mesa, cleared, read back
// into a texture and encoded as PNG.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "ConsoleCapture.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"

// The PNG is decoded again into a second texture, and all 128 pixels are compared with the clear
// colour.
TEST(RenderTextureReadbackMesaTest, AClearedRenderTextureEncodesItsClearColour)
{
    ConsoleCapture console;
    MesaScreen screen(32, MesaScreen::kColorOnly);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    StartSceneRuntime();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    auto* target = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    target->SetWidth(16);
    target->SetHeight(8);
    target->OnAwake(4);
    // Binding also creates the device surfaces; nothing here calls Create itself.
    ASSERT_TRUE(RenderTexture::MakeActive(target));
    ASSERT_TRUE(target->IsCreated());
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    device.Clear(kClearColor | kClearDepth, colour, 1.0f, 0);

    auto* copy = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    copy->Reset();
    ASSERT_TRUE(copy->InitTexture(16, 8, TextureFormat::RGB24, 0, 1));
    // Reads from the active target, so it has to run before the back buffer is bound again.
    copy->ReadPixels(0, 0, 0, 16, 8, 0, 0, device.TargetFlippedY(), false);
    LabeledArray<uint8_t> png{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    ASSERT_TRUE(copy->EncodeToPNG(png));
    // Unbound before it is destroyed, since destroying the active render texture logs an error.
    RenderTexture::MakeActive(nullptr);

    auto* decoded = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    decoded->Reset();
    ASSERT_TRUE(decoded->LoadEncodedImage(png.data(), png.size(), false, false));
    ASSERT_EQ(decoded->GetDataWidth(), 16);
    ASSERT_EQ(decoded->GetDataHeight(), 8);
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Half a pixel is added so that the sample falls on a pixel centre, where bilinear
            // filtering mixes in no neighbour; x = 0 samples at 0.03125.
            const ColorRGBA pixel = decoded->GetPixelBilinear(0, (x + 0.5f) / 16.0f, (y + 0.5f) / 8.0f);
            // Storing 0.5 in 8 bits gives 127 or 128 out of 255, about 0.002 off and well inside
            // the 0.01 allowed.
            wrong += std::abs(pixel.r - 1.0f) > 0.01f || std::abs(pixel.g - 0.5f) > 0.01f ||
                     std::abs(pixel.b - 0.25f) > 0.01f;
        }
    EXPECT_EQ(wrong, 0);

    DestroyObjectAndFree(decoded);
    DestroyObjectAndFree(copy);
    DestroyObjectAndFree(target);
    // The device is a local, so the global pointer is cleared before it goes away.
    SetCurrentGfxDevice(nullptr);
}
