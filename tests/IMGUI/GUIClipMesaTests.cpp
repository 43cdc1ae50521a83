// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"

// The GUI clip shader on the OpenGL ES 3.0 device over Mesa: a red quad over
// the whole 64 x 64 screen, drawn in a repaint inside a pushed clip, lands
// only inside the clip.
TEST(GUIClipMesaTest, NothingLandsOutsideThePushedClip)
{
    constexpr int kSize = 64;
    // Keeps the log so that a shader that fails to build can show its messages in the assertion
    // below.
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    PathNamePersistentManager persistentManager;
    // The manager is installed before the built-in resources are filled and before the shader asks
    // it for an ID.
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    GetHeadlessScreen().SetSurfaceSize(kSize, kSize);
    CreateScreenManager();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    // The shader is registered under the ID that this path and local ID give, and that happens
    // before the clip material is asked for.
    const InstanceID shaderID =
        persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, 9000);
    auto* shader = static_cast<Shader*>(
        Object::CreateByClassID(ClassIDs::Shader, shaderID, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_TRUE(shader->SetScriptText(GUIClipShaderText().c_str())) << console.Text();
    ASSERT_TRUE(shader->IsSupported());
    Material* material = GetGUIClipMaterial();
    ASSERT_NE(material, nullptr);
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0, 1));
    // One solid colour means that the point where the texture is sampled cannot affect the result.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(0, x, y, ColorRGBA(1, 0, 0, 1));
    texture->Apply(false, false);

    device.SetViewport(0, 0, kSize, kSize);
    // Black leaves the red channel at 0 wherever the quad does not land.
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    GUIInputEvent event;
    event.type = GUIInputEvent::kRepaint;
    GUIClipStack clips;
    clips.BeginFrame(event);
    // Rows 16 .. 47 either way up; columns 10 .. 39.
    clips.Push(event, Rectf(10, 16, 30, 32), Vector2f(), Vector2f(), false);
    // The position is relative to the clip, whose origin is (10, 16), so -10 and -16 bring the
    // quad back to (0, 0) and it covers the whole screen. Only the clip can hold it back.
    DrawGUITexture(Rectf(-10, -16, kSize, kSize), texture, ColorRGBA32(255, 255, 255, 255), material);
    clips.Pop(event);
    clips.EndFrame(event);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));

    // Four bytes per pixel with red first: (10, 16) is read at 4 * (16 * 64 + 10) = 4136.
    auto red = [&](int x, int y) { return int(pixels[size_t(4 * (y * kSize + x))]); };
    // The probes sit on both sides of the edges: column 39 is the last inside, since 10 + 30 = 40.
    // Rows 16 and 47 mirror each other (63 - 16 = 47), so the row order of the read-back does not
    // matter.
    const struct {
        int x, y;
        int red;
    } probes[] = {
        {10, 16, 255}, {39, 47, 255}, {25, 32, 255},  // the clip's corners and middle
        {9, 32, 0},    {40, 32, 0},                   // beside it
        {25, 15, 0},   {25, 48, 0},   {2, 2, 0},      // below, above, far off
    };
    for (const auto& p : probes)
        EXPECT_NEAR(red(p.x, p.y), p.red, 2) << p.x << ", " << p.y;
    // The device and the persistent manager are locals, so the global pointers to them are cleared
    // before they go out of scope.
    SetCurrentGfxDevice(nullptr);
    ReleaseScreenManager();
    SetPersistentManagerInstance(nullptr);
}
