// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// A camera with a GUI layer draws, through the OpenGL ES 3.0 device on Mesa
// into a 128 x 128 framebuffer, a pixel-correct GUIText, a bordered
// GUITexture and a TextMesh in the scene; read back, the text's pixels lie
// within their rectangles and the texture's borders keep their width. The
// picture is kept as ScreenText.png in the test's working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "Runtime/text/TextMesh.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"
#include "text/FontTestSupport.h"
#include "textures/PictureTextures.h"

namespace {

// Side of the square framebuffer in pixels. It serves as both the row length and the row count
// when pixels are indexed.
constexpr int kSize = 128;
// The local ID under which SetUp registers the GUI texture shader in the default resources.
constexpr int kGUITextureShaderLocalID = 9002;
// Used for the red band in the texture and for the element's borders. The two must agree, or the
// red band would be stretched with the middle and lose its 4 pixel width on screen.
constexpr int kBorder = 4;

const FontFixtureFolder kFixture({{"DejaVuSans.ttf", "sans.ttf"}});

// Colour channels from 0 to 255, with alpha left out.
struct Pixel {
    int r, g, b;
    // The brightest channel decides, so pure red, blue or yellow count as much as white. The
    // threshold of 48 leaves out the faint edge pixels of smoothed glyphs.
    bool Lit() const { return std::max({r, g, b}) > 48; }
};

// Inclusive pixel bounds.
struct Box {
    // The bounds start inside out, so the first Add sets all four sides and a box that got no
    // pixel is recognised by right < left.
    int left = kSize, bottom = kSize, right = -1, top = -1;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    bool Empty() const { return right < left; }
    // The bounds are inclusive while a rectangle ends at x + width, hence the + 1: pixel 59
    // reaches up to 60, the end of a rectangle at 4 that is 56 wide. The slack widens the
    // rectangle on each side. Callers make sure the box is not empty first.
    bool Within(const Rectf& r, float slack) const
    {
        return left >= r.x - slack && right + 1 <= r.x + r.width + slack && bottom >= r.y - slack &&
               top + 1 <= r.y + r.height + slack;
    }
};

// A 16 x 16 texture: a red band kBorder texels wide around a blue middle.
Texture2D* MakeBorderedTexture()
{
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(16, 16, TextureFormat::RGBA32, 0, 1));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Texels 0 to 3 and 12 to 15 on either axis are red, which leaves an 8 x 8 blue
            // middle.
            const bool band = x < kBorder || y < kBorder || x >= 16 - kBorder || y >= 16 - kBorder;
            texture->SetPixel(0, x, y, band ? ColorRGBA(1, 0, 0, 1) : ColorRGBA(0, 0, 1, 1));
        }
    texture->SetFilterMode(0);
    // Has to follow the SetPixel loop, so that the texels written there are part of what is
    // applied.
    texture->Apply(false, false);
    return texture;
}

class ScreenTextMesaTest : public ::testing::Test {
protected:
    ScreenTextMesaTest() : screen(kSize) {}

    void SetUp() override
    {
        // A machine without a usable context skips the test instead of failing it. The skip
        // returns before m_Device is set, and gtest still calls TearDown, which is why that checks
        // for null.
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        // The order matters from here on: the runtime first, then the persistent manager and
        // built-in resources, then the device, and after these the shaders, font and scene objects
        // that use them.
        StartSceneRuntime();
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        // Owned by the fixture through a plain pointer and deleted in TearDown.
        m_Device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(m_Device);
        // The two surface handles kept here are needed again in TearDown to destroy the surfaces.
        screen.AttachTo(*m_Device, m_ScreenColor, m_ScreenDepth);
        // The window has the framebuffer's size, so GUI rectangles computed from it can be
        // compared directly with pixels read back.
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));
        // The capabilities are shared by the whole process, so TearDown puts this flag back to
        // false.
        GetGraphicsCaps().glyphTexturesInMainMemory = true;

        m_Quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        // The list needs an allocator with a memory label, and gets a single level with default
        // values.
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        m_Quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, m_Quality);
        m_Time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        m_Time->Reset();
        // The slots hold plain references to objects of this test and are emptied again in
        // TearDown.
        SetManagerSlot(kTimeManagerSlot, m_Time);

        // The GUI texture shader where the default resources keep it.
        const InstanceID id = persistentManager.InstanceIDForPathAndLocalID(
            BuiltinResourceTable::kDefaultResourcesPath, kGUITextureShaderLocalID);
        // The shader is created under the instance ID that belongs to its path and local ID, not
        // under a fresh scene ID, so that a lookup in the default resources finds this object.
        auto* guiShader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        guiShader->SetHideFlags(15);
        // On failure the captured console text is added to the message, as that is where shader
        // errors would show up.
        ASSERT_TRUE(guiShader->SetScriptText(GUITextureShaderText().c_str())) << ConsoleCapture::Text();

        // DejaVu Sans at 16 pixels with the font shader's material.
        auto* fontShader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(fontShader->SetScriptText(FontShaderText().c_str())) << ConsoleCapture::Text();
        font = MakeDejaVuSans16();
        fontMaterial = Material::NewFromShader(fontShader, 0);
        // The glyphs live in the font's texture, so the material must sample it. The same material
        // is later given to the text mesh's renderer.
        fontMaterial->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), font->GetTexture());
        font->SetMaterial(fontMaterial);

        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        // Clearing to solid black means that a lit pixel must come from one of the drawn elements.
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        // The text mesh stands 3 units ahead, between the two clipping planes.
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        // The GUI text and the GUI texture are drawn by the camera's GUI layer; the text mesh is
        // drawn as part of the scene.
        ASSERT_NE(AddComponentByName(*eye, "GUILayer"), nullptr);
    }
    void TearDown() override
    {
        // Null after a skipped SetUp, when there is nothing to undo.
        if (m_Device == nullptr)
            return;
        // Whatever holds device resources goes first, while the device is still current: the
        // cached text meshes, then the two screen surfaces. The device is then detached and
        // deleted, in that order, so the current device pointer does not dangle.
        TextMeshCache::Clear();
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        SetManagerSlot(kTimeManagerSlot, nullptr);
        GetGraphicsCaps().glyphTexturesInMainMemory = false;
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenColor);
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenDepth);
        SetCurrentGfxDevice(nullptr);
        delete m_Device;
        // The manager is a member of this fixture and is about to be destroyed, so the global
        // pointer to it is cleared.
        SetPersistentManagerInstance(nullptr);
    }

    void RenderAndRead()
    {
        // Renderers are brought up to date before culling, so that the text and transforms just
        // set are what the camera sees.
        UpdateAllRenderers();
        m_Device->BeginFrame();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        m_Device->EndFrame();
        // Four bytes for each pixel, 128 * 128 * 4 = 65536 in all. Zeroing them first keeps an
        // earlier picture from being mistaken for this one. The ASSERT below leaves only this
        // helper, and the calling test goes on.
        pixels.assign(kSize * kSize * 4, 0);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    }
    // (x, y) in window pixels, origin lower left, as read back.
    Pixel At(int x, int y) const
    {
        // Rows follow each other from the bottom without padding: pixel (4, 8) starts at byte (8 *
        // 128 + 4) * 4 = 4112. The coordinates are not range checked.
        const uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
        return Pixel{p[0], p[1], p[2]};
    }
    // The lit pixels of the rows [bottom, top) and columns [left, right).
    Box LitIn(int left, int bottom, int right, int top) const
    {
        // The search area excludes its right and top ends, while the box returned includes its
        // last pixels.
        Box box;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y).Lit())
                    box.Add(x, y);
        return box;
    }
    void WritePicture() const { WriteScreenPicture(pixels, kSize, kSize, "ScreenText.png"); }

    // Declared first, so it is built before the other members and destroyed after them, which
    // keeps the context alive around everything that may use it.
    MesaScreen screen;
    ConsoleCapture console;
    // Registered globally by address in SetUp, so it must live until TearDown has withdrawn it.
    PathNamePersistentManager persistentManager;
    Camera* camera = nullptr;
    Font* font = nullptr;
    Material* fontMaterial = nullptr;
    std::vector<uint8_t> pixels;

private:
    // Stays null until SetUp is past the skip check, and so tells TearDown whether there is
    // anything to release.
    GfxDevice* m_Device = nullptr;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    QualitySettings* m_Quality = nullptr;
    TimeManager* m_Time = nullptr;
};

TEST_F(ScreenTextMesaTest, GUITextGUITextureAndTextMeshDrawWhereTheyClaim)
{
    // Top half: the GUI text, centred at (64, 96).
    GameObject* label = MakeGameObject("label", false);
    label->GetTransform()->Reset();
    // Fractions of the screen: 0.5 * 128 = 64 and 0.75 * 128 = 96.
    label->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.75f, 0));
    auto* text = static_cast<GUIText*>(AddComponentByName(*label, "GUIText"));
    ASSERT_NE(text, nullptr);
    text->SetText("Orvane");
    text->SetFont(font);
    text->SetAnchor(4);
    text->SetPixelCorrect(true);

    // Lower left: the 16 x 16 bordered texture drawn 56 x 32 at (4, 8).
    GameObject* panel = MakeGameObject("panel", false);
    panel->GetTransform()->Reset();
    panel->GetTransform()->SetLocalPosition(Vector3f(0, 0, 1));
    // A scale of 0 in x and y leaves the size to the inset alone, so the panel covers x from 4 to
    // 60 and y from 8 to 40.
    panel->GetTransform()->SetLocalScale(Vector3f(0, 0, 1));
    auto* image = static_cast<GUITexture*>(AddComponentByName(*panel, "GUITexture"));
    ASSERT_NE(image, nullptr);
    image->SetTexture(MakeBorderedTexture());
    image->SetPixelInset(Rectf(4, 8, 56, 32));
    // The borders keep 4 texels on 4 pixels, so the 8 x 8 blue middle is stretched to 48 x 24.
    image->SetBorders(kBorder, kBorder, kBorder, kBorder);

    // Lower right: the text mesh, yellow, in the scene 3 units ahead.
    GameObject* sign = MakeGameObject("sign", false);
    sign->GetTransform()->Reset();
    sign->GetTransform()->SetLocalPosition(Vector3f(0.9f, -0.9f, 3));
    auto* textMesh = static_cast<TextMesh*>(AddComponentByName(*sign, "TextMesh"));
    ASSERT_NE(textMesh, nullptr);
    // No renderer is added by this test; it relies on the one that comes with the TextMesh
    // component.
    auto* renderer = static_cast<MeshRenderer*>(sign->QueryComponentExact(ClassIDs::MeshRenderer));
    // The list needs a slot before a material can be set at index 0.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(fontMaterial));
    textMesh->SetFont(font);
    textMesh->SetAnchor(4);
    textMesh->SetCharacterSize(0.15f);
    // Yellow has no blue in it, which lets the check at the end tell this text from the white and
    // blue pixels of other elements.
    textMesh->SetColor(ColorRGBA32(255, 255, 0, 255));
    textMesh->SetText("Text");

    RenderAndRead();
    // Written ahead of the checks, so the picture is there to look at when one of them fails.
    WritePicture();

    // The GUI text: lit pixels in the top half, all within its rectangle.
    const Rectf textRect = text->GetScreenRect(Rectf(0, 0, kSize, kSize));
    // Only rows 64 to 127 are searched, which keeps the panel and the mesh text out of the box.
    const Box textPixels = LitIn(0, kSize / 2, kSize, kSize);
    ASSERT_FALSE(textPixels.Empty()) << ConsoleCapture::Text();
    EXPECT_TRUE(textPixels.Within(textRect, 1.0f))
        << "text at " << textPixels.left << ".." << textPixels.right << " x " << textPixels.bottom << ".."
        << textPixels.top << ", rectangle " << textRect.x << ", " << textRect.y << ", " << textRect.width << " x "
        << textRect.height;
    // Centred to the pixel about (64, 96).
    EXPECT_NEAR(textRect.x + textRect.width / 2, 64.0f, 1.0f);
    EXPECT_NEAR(textRect.y + textRect.height / 2, 96.0f, 1.0f);

    // The texture: its rectangle exactly, the red band 4 pixels wide at
    // every side and corner, the blue middle stretched.
    const Box panelPixels = LitIn(0, 0, kSize / 2, kSize / 2);
    // The last pixel is one short of the rectangle's end: 4 + 56 - 1 = 59 across and 8 + 32 - 1 =
    // 39 up. No slack is given, because the edges fall on whole pixels.
    EXPECT_EQ(panelPixels.left, 4);
    EXPECT_EQ(panelPixels.right, 59);
    EXPECT_EQ(panelPixels.bottom, 8);
    EXPECT_EQ(panelPixels.top, 39);
    // Both tests leave room for rounding but reject a mixture: an even blend of red and blue,
    // about (128, 0, 128), passes neither.
    auto red = [](const Pixel& p) { return p.r > 200 && p.g < 40 && p.b < 40; };
    auto blue = [](const Pixel& p) { return p.b > 200 && p.r < 40 && p.g < 40; };
    // The corners are walked along their diagonals. The straight bands are crossed halfway along
    // the panel, at row 8 + 16 = 24 and column 4 + 28 = 32.
    for (int i = 0; i < kBorder; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(red(At(4 + i, 8 + i)));    // lower-left corner
        EXPECT_TRUE(red(At(59 - i, 39 - i)));  // upper-right corner
        EXPECT_TRUE(red(At(4 + i, 24)));       // left band
        EXPECT_TRUE(red(At(32, 39 - i)));      // top band
    }
    // The first pixel past each band, at x 8 and 55 and y 12 and 35, must already be blue.
    // Together with the loop above this fixes the band at exactly 4 pixels.
    EXPECT_TRUE(blue(At(4 + kBorder, 24)));
    EXPECT_TRUE(blue(At(59 - kBorder, 24)));
    EXPECT_TRUE(blue(At(32, 8 + kBorder)));
    EXPECT_TRUE(blue(At(32, 39 - kBorder)));

    // The text mesh: yellow pixels in the lower right, within the screen
    // rectangle of its mesh's world bounds.
    const AABB& local = textMesh->GetMesh()->GetBounds();
    // x and y collect the smallest projected values and start at the far side of the screen; right
    // and top collect the largest. The width and height are only valid once the loop is done.
    Rectf meshRect(kSize, kSize, 0, 0);
    float right = 0, top = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the counter pick the sides of the bounds: corner 5, binary 101, is
        // +x, -y, +z.
        const Vector3f offset((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        // Adding the position is enough because the sign was reset and then only moved. With a
        // rotation or scale the corners would have to go through its full transform.
        const Vector3f world = Vector3f(0.9f, -0.9f, 3) + local.m_Center +
                               Vector3f(offset.x * local.m_Extent.x, offset.y * local.m_Extent.y,
                                        offset.z * local.m_Extent.z);
        const Vector3f p = camera->WorldToScreenPoint(world);
        meshRect.x = std::min(meshRect.x, p.x);
        meshRect.y = std::min(meshRect.y, p.y);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
    meshRect.width = right - meshRect.x;
    meshRect.height = top - meshRect.y;
    Box yellow;
    for (int y = 0; y < kSize / 2; ++y)
        for (int x = kSize / 2; x < kSize; ++x) {
            const Pixel p = At(x, y);
            if (p.Lit()) {
                // A lit pixel with a noticeable blue part would belong to something other than the
                // yellow text.
                EXPECT_LT(p.b, 40) << x << ", " << y;
                yellow.Add(x, y);
            }
        }
    // Bounds of an empty box mean nothing, so the test stops here if no pixel was found.
    ASSERT_FALSE(yellow.Empty()) << ConsoleCapture::Text();
    EXPECT_TRUE(yellow.Within(meshRect, 1.0f))
        << "mesh text at " << yellow.left << ".." << yellow.right << " x " << yellow.bottom << ".." << yellow.top
        << ", bounds " << meshRect.x << ", " << meshRect.y << ", " << meshRect.width << " x " << meshRect.height;
    // A stray dot would also lie within the bounds; the text has to span at least 12 columns.
    EXPECT_GT(yellow.right - yellow.left, 10);
}

}  // namespace
