// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "canvas/CanvasComponentTestSupport.h"
#include "devices/gles/MesaScreen.h"
#include "textures/PictureTextures.h"

namespace {

// Width and height in pixels, shared by the surface, the window rectangle, the viewport and the
// capture, so one canvas unit comes out as one pixel.
constexpr int kSize = 64;

// A quad over (x0, y0) .. (x1, y1) of its canvas in one colour.
void SetQuad(CanvasRenderer* renderer, float x0, float y0, float x1, float y1, ColorRGBA32 color)
{
    UIVertex v[4];
    // The corners run round the edge from the lower left: up, right, then down.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = Vector3f(corners[i][0], corners[i][1], 0);
        v[i].color = color;
    }
    renderer->SetVertices(v, 4);
}

}  // namespace

// Two overlay canvases on the OpenGL ES 3.0 device over Mesa: the first
// holds a mask (green, 20 pixels square in the middle) with a red image 40
// pixels square below it; the second, with the higher sorting order but
// listed first, a blue quad over the lower right of the mask and beyond.
TEST(CanvasMesaTest, AMaskedImageShowsOnlyInsideItsMaskAndTheHigherCanvasDrawsOnTop)
{
    // Set before the screen is made, because Mesa reads the variable from the environment when a
    // context is created.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartCanvasRuntime();
    // This manager and the device below live on the stack but are registered globally, so both are
    // unregistered at the end of the test, before they go out of scope.
    PathNamePersistentManager persistentManager;
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    GetHeadlessScreen().SetSurfaceSize(kSize, kSize);
    CreateScreenManager();
    CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(shader->SetScriptText(UIDefaultShaderText().c_str())) << console.Text();
    ASSERT_TRUE(shader->IsSupported());
    Material* plain = Material::NewFromShader(shader, 0);
    Material* masked = Material::NewFromShader(shader, 0);
    // With reference 1, read mask 1 and an equal comparison, the image passes only where bit 0 of
    // the stencil is set. That is the bit a mask with a plain material (stencil 0) writes.
    masked->SetFloatProperty(ShaderPropertyID::FromName("_Stencil"), 1);
    masked->SetFloatProperty(ShaderPropertyID::FromName("_StencilComp"), 3);  // equal
    masked->SetFloatProperty(ShaderPropertyID::FromName("_StencilReadMask"), 1);
    Texture2D* white = MakeSolidTexture(ColorRGBA(1, 1, 1, 1));
    ASSERT_NE(white, nullptr);

    // The top canvas first: the registry orders overlays by sorting order.
    GameObject* topRoot = MakeUIObject("top", nullptr, false);
    auto* top = AddCanvasComponent<Canvas>(topRoot, "Canvas");
    top->SetRenderMode(Canvas::kScreenSpaceOverlay);
    top->SetSortingOrder(5);
    topRoot->Activate();
    auto* cover = AddCanvasComponent<CanvasRenderer>(MakeUIObject("cover", topRoot), "CanvasRenderer");
    // In pixels this is x 37 to 57 and y 7 to 37, as canvas (0, 0) lies at (32, 32).
    SetQuad(cover, 5, -25, 25, 5, ColorRGBA32(0, 0, 255, 255));
    cover->SetMaterial(plain, white);

    GameObject* baseRoot = MakeUIObject("base", nullptr, false);
    auto* base = AddCanvasComponent<Canvas>(baseRoot, "Canvas");
    base->SetRenderMode(Canvas::kScreenSpaceOverlay);
    baseRoot->Activate();
    GameObject* maskObject = MakeUIObject("mask", baseRoot);
    auto* mask = AddCanvasComponent<CanvasRenderer>(maskObject, "CanvasRenderer");
    SetQuad(mask, -10, -10, 10, 10, ColorRGBA32(0, 255, 0, 255));
    mask->SetMaterial(plain, white);
    mask->SetIsMask(true);
    // The image is a child of the mask object, so it is drawn after the mask has written the
    // stencil. It spans pixels 12 to 52, the mask 22 to 42.
    auto* image = AddCanvasComponent<CanvasRenderer>(MakeUIObject("image", maskObject), "CanvasRenderer");
    SetQuad(image, -20, -20, 20, 20, ColorRGBA32(255, 0, 0, 255));
    image->SetMaterial(masked, white);
    // The base canvas was made last but keeps its default sorting order, which places it before
    // the top canvas with 5.
    ASSERT_EQ(UI::GetCanvasRegistry()->IndexOf(base), 0);

    const float black[4] = {0, 0, 0, 1};
    device.SetViewport(0, 0, kSize, kSize);
    // The stencil must start at 0: a leftover bit outside the mask would let the red image through
    // there.
    device.Clear(kClearColor | kClearDepth | kClearStencil, black, 1.0f, 0);
    // The root canvases are fitted to the screen before they are drawn, since the quads are placed
    // relative to them.
    CallPlayerLoopHook(GetPlayerLoopHooks().CanvasFitRootCanvases);
    CallPlayerLoopHook(GetPlayerLoopHooks().CanvasDrawOverlay);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    WriteScreenPicture(pixels, kSize, kSize, "CanvasOverlay.png");

    // Canvas (0, 0) is the screen's middle, (32, 32); rows counted from the bottom.
    auto at = [&](int x, int y) {
        // Four bytes per pixel, row after row: (32, 32) starts at byte 4 x (32 x 64 + 32) = 8320.
        // The alpha byte is left out.
        const uint8_t* p = &pixels[size_t(4 * (y * kSize + x))];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Subtract 32 to get canvas coordinates. (24, 40) is (-8, 8), inside the mask's 10 units; (16,
    // 16) is (-16, -16), inside the image but outside the mask; (40, 30) is (8, -2), where cover,
    // image and mask overlap; (40, 10) is (8, -22), below the image's edge at -20.
    const struct {
        int x, y;
        std::vector<int> rgb;
        const char* what;
    } probes[] = {
        {32, 32, {255, 0, 0}, "image inside the mask"},
        {24, 40, {255, 0, 0}, "image near the mask's corner"},
        {16, 16, {0, 0, 0}, "image outside the mask: clear colour"},
        {48, 48, {0, 0, 0}, "image outside the mask, other corner"},
        {40, 30, {0, 0, 255}, "the higher canvas over the masked image"},
        {40, 10, {0, 0, 255}, "the higher canvas beside the image"},
        {2, 2, {0, 0, 0}, "far off"},
    };
    for (const auto& p : probes) {
        const std::vector<int> got = at(p.x, p.y);
        // A difference of 2 in 255 is allowed for rounding on the way through the device.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[size_t(c)], p.rgb[size_t(c)], 2) << p.what << " at " << p.x << ", " << p.y;
    }
    SetCurrentGfxDevice(nullptr);
    ReleaseScreenManager();
    SetPersistentManagerInstance(nullptr);
}
