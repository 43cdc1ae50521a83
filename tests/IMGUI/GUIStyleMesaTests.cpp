// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// A repaint of a native button (a solid red background) and a label on the
// OpenGL ES 3.0 device over Mesa into a 128 x 64 framebuffer, through the
// built-in GUI shaders: read back, the button's rectangle is red, the label's
// holds glyph pixels and everything else keeps the clear colour; inside a
// pushed clip nothing lands outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"
#include "text/FontTestSupport.h"

namespace {

// The framebuffer, the screen size, the viewport and the readback all use this one size, so a GUI
// unit is one pixel.
constexpr int kWidth = 128;
constexpr int kHeight = 64;

const FontFixtureFolder kFixture({{"DejaVuSans.ttf", "sans.ttf"}});

struct Pixel {
    int r, g, b;
    // The clear colour is black, so anything well above it counts as drawn. Red button pixels are
    // lit too, which lets the counts outside a rectangle catch stray background as well as stray
    // text.
    bool Lit() const { return std::max({r, g, b}) > 48; }
    bool Red() const { return r > 200 && g < 40 && b < 40; }
};

// Builds by hand the parts of the runtime that GUI drawing needs, on a real device, and takes them
// down again in TearDown. A test draws between BeginRepaint and EndRepaintAndRead, then looks at
// the result through At.
class GUIStyleMesaTest : public ::testing::Test {
protected:
    GUIStyleMesaTest() : screen(kWidth, kHeight) {}

    void SetUp() override
    {
        // Skipping leaves SetUp before the device exists. gtest still runs TearDown, which tells
        // this case by the null m_Device.
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        StartSceneRuntime();
        // Has to be in place before AddBuiltinShader, which asks this manager for the instance
        // IDs.
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        m_Device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(m_Device);
        // Fills in the two surface handles that TearDown destroys before it deletes the device.
        screen.AttachTo(*m_Device, m_ScreenColor, m_ScreenDepth);
        GetHeadlessScreen().SetSurfaceSize(kWidth, kHeight);
        CreateScreenManager();
        // A process-wide setting, so TearDown puts it back to false.
        GetGraphicsCaps().glyphTexturesInMainMemory = true;
        m_Time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        m_Time->Reset();
        SetManagerSlot(kTimeManagerSlot, m_Time);

        // The GUI shaders where the default resources keep them.
        AddBuiltinShader(9000, GUIClipShaderText());
        AddBuiltinShader(9001, GUIClipTextShaderText());

        // DejaVu Sans at 16 pixels.
        font = MakeDejaVuSans16();

        red = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        red->Reset();
        ASSERT_TRUE(red->InitTexture(4, 4, TextureFormat::RGBA32, 0, 1));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                red->SetPixel(0, x, y, ColorRGBA(1, 0, 0, 1));
        red->SetFilterMode(0);
        // Comes after the last SetPixel, so that the device samples the finished red texture.
        red->Apply(false, false);

        // The button has a background and the label has none, so lit pixels in the label's
        // rectangle can only come from glyphs.
        button.states[0].background = red->GetInstanceID();
        button.font = font->GetInstanceID();
        label.font = font->GetInstanceID();
        label.states[0].textColor = ColorRGBA(1, 1, 1, 1);
        CreateGUIState();
        state = &GetGUIState();
        // The GUI state keeps a pointer to the fixture's event, which BeginRepaint then changes in
        // place.
        state->currentEvent = &event;
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // The GUI state, text meshes and screen surfaces go while the device is still there; the
        // device is deleted after them.
        DestroyGUIState();
        TextMeshCache::Clear();
        ReleaseScreenManager();
        SetManagerSlot(kTimeManagerSlot, nullptr);
        GetGraphicsCaps().glyphTexturesInMainMemory = false;
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenColor);
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenDepth);
        SetCurrentGfxDevice(nullptr);
        delete m_Device;
        SetPersistentManagerInstance(nullptr);
    }

    void AddBuiltinShader(int32_t localID, const std::string& text)
    {
        // The shader is created under the ID that belongs to this local ID in the default
        // resources, so a lookup of the built-in resource finds it.
        const InstanceID id =
            persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, localID);
        auto* shader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        shader->SetHideFlags(15);
        // The captured console text is added to the failure, to show what was logged while the
        // script was being parsed.
        ASSERT_TRUE(shader->SetScriptText(text.c_str())) << ConsoleCapture::Text();
        ASSERT_TRUE(shader->IsSupported()) << localID;
    }

    // A repaint frame: the screen cleared black, the root clip loaded.
    void BeginRepaint()
    {
        // The device frame is opened and cleared before the clip state starts its own frame;
        // EndRepaintAndRead closes the two in the opposite order and reads the pixels last.
        m_Device->BeginFrame();
        m_Device->SetViewport(0, 0, kWidth, kHeight);
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        event.type = GUIInputEvent::kRepaint;
        event.mousePosition = Vector2f(-100, -100);
        state->clipState.BeginFrame(event);
    }
    void EndRepaintAndRead()
    {
        state->clipState.EndFrame(event);
        m_Device->EndFrame();
        // Four bytes per pixel, set to zero so that no pixels of an earlier frame remain.
        pixels.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    }
    // (x, y) in GUI pixels, origin top left.
    Pixel At(int x, int y) const
    {
        // The rows read back start at the bottom, so y is flipped: At(0, 0) reads row 63, at byte
        // 63 * 128 * 4 = 32256.
        const uint8_t* p = &pixels[size_t(((kHeight - 1 - y) * kWidth + x) * 4)];
        return Pixel{p[0], p[1], p[2]};
    }
    bool Inside(const Rectf& r, int x, int y) const
    {
        // The right and bottom edges are excluded, so a rectangle with whole coordinates holds
        // exactly width * height pixels.
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    }

    MesaScreen screen;
    ConsoleCapture console;
    PathNamePersistentManager persistentManager;
    Font* font = nullptr;
    Texture2D* red = nullptr;
    GUIStyle button;
    GUIStyle label;
    NativeGUIContent content;
    GUIInputEvent event;
    GUIState* state = nullptr;
    std::vector<uint8_t> pixels;

private:
    GfxDevice* m_Device = nullptr;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    TimeManager* m_Time = nullptr;
};

}  // namespace

TEST_F(GUIStyleMesaTest, AButtonAndALabelDrawWhereTheyClaim)
{
    // The two rectangles do not touch (the button ends at x 48, the label starts at 64), so each
    // pixel falls into one of the three counts below.
    const Rectf buttonRect(8, 8, 40, 24);
    const Rectf labelRect(64, 16, 56, 32);
    BeginRepaint();
    GUI::DoButton(*state, buttonRect, content, button);
    NativeGUIContent go;
    go.text = TextBuffer("Go");
    GUI::DoLabel(*state, labelRect, go, label);
    EndRepaintAndRead();

    int redInside = 0, litInLabel = 0, litElsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Pixel p = At(x, y);
            if (Inside(buttonRect, x, y))
                redInside += p.Red() ? 1 : 0;
            else if (Inside(labelRect, x, y))
                litInLabel += p.Lit() ? 1 : 0;
            else
                litElsewhere += p.Lit() ? 1 : 0;
        }
    // All 40 * 24 = 960 pixels must be red: a quad shifted by one pixel would leave a row or
    // column black here.
    EXPECT_EQ(redInside, int(buttonRect.width * buttonRect.height));
    // A loose lower bound, since the exact number depends on how the glyphs are rasterised.
    EXPECT_GT(litInLabel, 20);
    EXPECT_EQ(litElsewhere, 0);
}

TEST_F(GUIStyleMesaTest, NothingLandsOutsideAPushedClip)
{
    const Rectf clip(10, 10, 50, 30);
    BeginRepaint();
    // From here rectangles are relative to the clip's corner: the button at (-20, -20) lands at
    // (-10, -10) and reaches to (190, 90), past all four screen edges. Without clipping the whole
    // screen would be red.
    state->clipState.Push(event, clip, Vector2f(0, 0), Vector2f(0, 0), false);
    // A button over the whole screen, in the clip's coordinates.
    GUI::DoButton(*state, Rectf(-20, -20, 200, 100), content, button);
    // Popped before the frame is ended, to match the Push.
    state->clipState.Pop(event);
    EndRepaintAndRead();

    int redInside = 0, litOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (Inside(clip, x, y))
                redInside += At(x, y).Red() ? 1 : 0;
            else
                litOutside += At(x, y).Lit() ? 1 : 0;
        }
    // The clip is filled completely, 50 * 30 = 1500 pixels, so drawing nothing at all does not
    // pass.
    EXPECT_EQ(redInside, int(clip.width * clip.height));
    EXPECT_EQ(litOutside, 0);
}

// Adds reading back the colour of a label's text; each call draws a whole frame of its own.
class GUIStyleMesaTextColourTest : public GUIStyleMesaTest {
protected:
    Pixel DrawLabelAndReadCore(const ColorRGBA& contentColor)
    {
        const Rectf labelRect(4, 4, 120, 56);
        label.states[0].textColor = ColorRGBA(115 / 255.0f, 170 / 255.0f, 210 / 255.0f, 1);
        // Stays set on the GUI state, so each call gives its own value.
        state->contentColor = contentColor;
        BeginRepaint();
        NativeGUIContent text;
        text.text = TextBuffer("HIM");
        GUI::DoLabel(*state, labelRect, text, label);
        EndRepaintAndRead();
        return Brightest(labelRect);
    }
    // The brightest pixel of the rectangle: a glyph's fully covered core,
    // where the drawn colour shows unblended.
    Pixel Brightest(const Rectf& r) const
    {
        Pixel best{0, 0, 0};
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x)
            {
                const Pixel p = At(x, y);
                // Glyph edges blend towards the black background, which lowers all three channels,
                // so the largest sum belongs to the best covered pixel. An empty rectangle gives
                // black.
                if (p.r + p.g + p.b > best.r + best.g + best.b)
                    best = p;
            }
        return best;
    }
};

// The text is drawn in the style's text colour times the content colour, the
// colour applied once.
TEST_F(GUIStyleMesaTextColourTest, ALabelDrawsItsTextColourOnce)
{
    struct Case {
        ColorRGBA content;
        int r, g, b;
    };
    // The second row halves green alone: 170 * 0.5 = 85. Applying the text colour twice would show
    // at once, as red would drop from 115 to 115 * 115 / 255, about 52.
    const Case cases[] = {{ColorRGBA(1, 1, 1, 1), 115, 170, 210}, {ColorRGBA(1, 0.5f, 1, 1), 115, 85, 210}};
    for (const Case& c : cases)
    {
        const Pixel core = DrawLabelAndReadCore(c.content);
        // The tolerance of 2 leaves room for rounding. Green is printed because it is the value
        // that tells the two rows apart.
        EXPECT_NEAR(core.r, c.r, 2) << c.g;
        EXPECT_NEAR(core.g, c.g, 2) << c.g;
        EXPECT_NEAR(core.b, c.b, 2) << c.g;
    }
}
