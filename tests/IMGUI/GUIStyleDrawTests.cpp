/*
 * Draws, measures and clicks GUI styles against a device that records draws instead of rendering
 * them, then checks the recorded vertices, view matrices and clip rectangles. The fixture's
 * constructor opens a repaint frame, so a test can call the style's methods straight away. A test
 * that needs another event closes that frame with End and opens a new one with Begin, or lets
 * Button do both. The hot control and the captured draws outlive a frame, which is how a press in
 * one frame meets its release in a later one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "shading/ShaderAssetFixture.h"
#include "text/BitmapTextFont.h"
#include "text/GUITestSupport.h"

namespace {

// Draws through GUIChunkCapture and keeps the GUI clip rectangle of each draw.
class StyleChunkCapture : public GUIChunkCapture {
public:
    void DrawChunk(const ChannelAssigns& channels) override
    {
        // Read at the moment of drawing, since a style may set a clip for its text and put the old
        // one back straight after. Entry i belongs to captured draw i.
        clips.push_back(GetGUIClipRect());
        GUIChunkCapture::DrawChunk(channels);
    }
    std::vector<Rectf> clips;
};

// A null device that hands out the capturing VBO, so what the GUI code sends through GetDynamicVBO
// ends up in chunks.
class StyleCaptureDevice : public GfxDeviceNull {
public:
    StyleCaptureDevice() : GfxDeviceNull(GfxRenderer::None) {}
    DynamicVBO& GetDynamicVBO() override { return chunks; }
    StyleChunkCapture chunks;
};

// The GUI shaders (all three the plain GUI texture shader) at their places
// in the default resources, a bitmap font, and a GUI state in a repaint frame.
class GUIStyleDraw : public ShaderAssetTest {
protected:
    GUIStyleDraw()
    {
        // Made current before the shaders, font and GUI state below are created. The capture
        // device is a member of this class and dies before the base class does, so the destructor
        // has to make the base's device current again.
        SetCurrentGfxDevice(&capture);
        for (int32_t id : {9000, 9001, 9002, 9003})
            AddBuiltinShader(id, GUITextureShaderText());
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        style.font = font->GetInstanceID();
        CreateGUIState();
        state = &GetGUIState();
        state->currentEvent = &event;
        // The mouse starts at (-100, -100), outside the rectangles the tests draw, so nothing is
        // hovered by accident.
        Begin(GUIInputEvent::kRepaint, Vector2f(-100, -100));
    }
    ~GUIStyleDraw() override
    {
        // The frame is closed first because End works through state, which DestroyGUIState takes
        // away.
        End();
        TextMeshCache::Clear();
        DestroyGUIState();
        SetCurrentGfxDevice(&device);
    }

    void Begin(int64_t type, Vector2f mouse)
    {
        // BeginFrame is handed the event, so its type and mouse position are filled in first. End
        // undoes the two start calls in reverse order.
        event.type = type;
        event.mousePosition = mouse;
        state->clipState.BeginFrame(event);
        state->StartGUICall(owner);
        inFrame = true;
    }
    void End()
    {
        // A second End does nothing, so Button and the destructor can call it whether or not the
        // test has closed its frame already.
        if (!inFrame)
            return;
        state->EndGUICall();
        state->clipState.EndFrame(event);
        inFrame = false;
    }
    // One event through a button (a fresh frame each).
    bool Button(int64_t type, Vector2f mouse, const Rectf& rect, uint16_t keyCode = 0)
    {
        End();
        Begin(type, mouse);
        // Written on each call, so a key from an earlier event does not linger in the shared
        // event; mouse events get 0.
        event.keyCode = keyCode;
        return GUI::DoButton(*state, rect, content, style);
    }

    Texture2D* MakeTexture(int width, int height)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        // EXPECT rather than ASSERT, as gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(texture->InitTexture(width, height, 5, 0));
        made.push_back(texture);
        return texture;
    }
    // The corners of a captured draw's vertices.
    Rectf Bounds(size_t draw) const
    {
        // at() throws for a draw that was not captured instead of reading past the end.
        const std::vector<GUITextureVertex>& vertices = capture.chunks.vertices.at(draw);
        // Inverted start values, so the first vertex replaces all four. A draw without vertices
        // keeps them and comes out with a negative width, which matches no expected rectangle.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const GUITextureVertex& v : vertices)
        {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return Rectf(x0, y0, x1 - x0, y1 - y0);
    }
    // Counts from the fixture's construction; no frame resets it, so draw indices run on through a
    // whole test.
    size_t Draws() const { return capture.chunks.vertices.size(); }

    StyleCaptureDevice capture;
    Font* font = nullptr;
    GUIStyle style;
    NativeGUIContent content;
    GUIInputEvent event;
    OwnerGUIState owner;
    GUIState* state = nullptr;
    bool inFrame = false;
};

}  // namespace

TEST_F(GUIStyleDraw, BackgroundsSnapToWholePixelsAndGrowByOverflow)
{
    style.states[0].background = MakeTexture(4, 4)->GetInstanceID();
    style.Draw(*state, Rectf(10.4f, 10.2f, 20.2f, 0.2f), content, false, false, false, false);
    ASSERT_EQ(Draws(), 1u);
    // The edges are rounded, not the size: left 10.4 becomes 10 and right 30.6 becomes 31, so the
    // width is 21 where rounding 20.2 would give 20. Top 10.2 and bottom 10.4 both become 10, and
    // the flat quad is still drawn.
    EXPECT_EQ(Bounds(0), Rectf(10, 10, 21, 0));

    style.overflow = {1, 2, 3, 4};
    style.fixedWidth = 8;
    style.Draw(*state, Rectf(10, 10, 20, 20), content, false, false, false, false);
    ASSERT_EQ(Draws(), 2u);
    // The fixed width 8 replaces 20 before the overflow (left, right, top, bottom) is added: x 10
    // - 1, y 10 - 3, width 8 + 1 + 2, height 20 + 3 + 4.
    EXPECT_EQ(Bounds(1), Rectf(9, 7, 11, 27));
}

TEST_F(GUIStyleDraw, OnlyStatesWithABackgroundAreChosen)
{
    const InstanceID texture = MakeTexture(4, 4)->GetInstanceID();
    // Indices into GUIStyle::states: four plain states, then the same four for a control that is
    // on.
    enum { kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused };
    struct Case {
        const char* what;
        std::vector<int> backgrounds;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    // The flags in a row read hover, active, on, focus, enabled. Note the row with focus alone:
    // without a background on the focused state the choice falls to hover, although the hover flag
    // is false.
    const Case cases[] = {
        {"hover without background draws normal", {kNormal}, true, false, false, false, true, kNormal},
        {"hover with background", {kNormal, kHover}, true, false, false, false, true, kHover},
        {"active needs hover too", {kNormal, kHover, kActive}, false, true, false, false, true, kNormal},
        {"active over hover", {kNormal, kHover, kActive}, true, true, false, false, true, kActive},
        {"focus over hover", {kNormal, kHover, kFocused}, true, false, false, true, true, kFocused},
        {"focus without focused state takes hover", {kNormal, kHover}, false, false, false, true, true, kHover},
        {"disabled draws normal", {kNormal, kHover, kActive}, true, true, false, false, false, kNormal},
        {"on draws onNormal", {kNormal, kOnNormal}, false, false, true, false, true, kOnNormal},
        {"on and hovered", {kOnNormal, kOnHover}, true, false, true, false, true, kOnHover},
        {"disabled and on draws onNormal, never onHover", {kOnNormal, kOnHover}, true, false, true, false, false,
         kOnNormal},
        {"on without onNormal falls back to normal", {kNormal}, false, false, true, false, true, kNormal},
        {"nothing with a background is normal", {}, true, true, false, true, true, kNormal},
    };
    for (const Case& c : cases)
    {
        GUIStyle s;
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
            s.states[i].textColor = ColorRGBA(float(i), 0, 0, 1);
        for (int i : c.backgrounds)
            s.states[i].background = texture;
        // Being disabled comes from the GUI state and not from an argument, so it is set anew for
        // each row.
        state->enabled = c.enabled ? 1 : 0;
        // Comparing addresses pins down the chosen slot itself, not just equal contents.
        EXPECT_EQ(&s.GetStyleState(*state, c.hover, c.active, c.on, c.focus), &s.states[c.expected]) << c.what;
    }
}

TEST_F(GUIStyleDraw, DisabledGUIHalvesTheTintedBackgroundAlpha)
{
    style.states[0].background = MakeTexture(4, 4)->GetInstanceID();
    state->color = ColorRGBA(1, 1, 1, 0.5f);
    state->backgroundColor = ColorRGBA(1, 0.5f, 1, 1);
    state->enabled = 0;
    style.Draw(*state, Rectf(0, 0, 10, 10), content, false, false, false, false);
    ASSERT_EQ(Draws(), 1u);
    // Alpha is 0.5 from color, times 1 from backgroundColor, halved for the disabled GUI: 0.25 *
    // 255 rounds to 64. Green is 0.5 * 255, rounded to 128.
    EXPECT_EQ(capture.chunks.vertices[0][0].color, ColorRGBA32(255, 128, 255, 64).rgba);
}

TEST_F(GUIStyleDraw, ControlsOutsideTheVisibleRowsAreSkipped)
{
    // Without a background the style would have nothing to draw here, and a count of zero would
    // prove nothing.
    style.states[0].background = MakeTexture(4, 4)->GetInstanceID();
    const float bottom = state->clipState.GetVisibleRect().y + state->clipState.GetVisibleRect().height;
    style.Draw(*state, Rectf(0, bottom + 1, 10, 10), content, false, false, false, false);
    // Ten pixels high and starting 12 above the visible top, so it ends 2 pixels short of it.
    style.Draw(*state, Rectf(0, state->clipState.GetVisibleRect().y - 12, 10, 10), content, false, false, false,
               false);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(GUIStyleDraw, ALeftImageShrinksAndTheTextFollowsIt)
{
    content.text = TextBuffer("WWWWWWWWWW");
    // Measured before the image and the padding are set, so this is the width of the text alone.
    const float textWidth = style.CalcSize(*state, content).x;
    ASSERT_GT(textWidth, 0.0f);
    content.image = MakeTexture(64, 64)->GetInstanceID();
    style.padding = {4, 4, 2, 2};
    // The padded rectangle leaves the image half its width beside the text.
    style.Draw(*state, Rectf(10, 20, 32 + textWidth + 8, 64 + 4), content, false, false, false, false);
    ASSERT_EQ(Draws(), 2u);  // the text, then the image
    const Rectf image = Bounds(1);
    // The padding moves the corner to (14, 22) and leaves 32 + textWidth across. The text keeps
    // its full width, so the 64 pixel square is scaled to 32 and its height follows to keep the
    // shape.
    EXPECT_EQ(image, Rectf(14, 22, 32, 32));
    // Text is placed through the view matrix, whose element (0, 3) is the x translation: the 32
    // pixel image plus a gap of one pixel.
    EXPECT_EQ(capture.chunks.views[0].Get(0, 3), image.x + 33);
}

TEST_F(GUIStyleDraw, TextClippingCutsContentToThePaddedRectangle)
{
    content.text = TextBuffer("WWWWWWWWWW");
    style.padding = {2, 2, 2, 2};
    const Rectf rect(10, 10, 40, 20);
    style.Draw(*state, rect, content, false, false, false, false);
    style.textClipping = 1;
    style.contentOffset = Vector2f(1, 0);
    style.Draw(*state, rect, content, false, false, false, false);
    ASSERT_EQ(Draws(), 2u);
    EXPECT_EQ(capture.chunks.clips[0], state->clipState.GetVisibleRect());
    // The padded rectangle (12, 12, 36, 16) moved right by the content offset of 1.
    EXPECT_EQ(capture.chunks.clips[1], Rectf(13, 12, 36, 16));
    // The clip set for the text must not leak into whatever is drawn next.
    EXPECT_EQ(GetGUIClipRect(), state->clipState.GetVisibleRect());
}

TEST_F(GUIStyleDraw, SizesOfEmptyImageAndWrappingContent)
{
    style.padding = {2, 2, 3, 3};
    // Empty content still takes one line of text in height; the width is the padding alone.
    EXPECT_EQ(style.CalcSize(*state, content), Vector2f(4, BitmapTextFont::kLineSpacing + 6));
    style.fixedWidth = 50;
    EXPECT_EQ(style.CalcSize(*state, content), Vector2f(50, BitmapTextFont::kLineSpacing + 6));
    style.fixedHeight = 7;
    // Fixed sizes replace the computed ones outright, with no padding added on top.
    EXPECT_EQ(style.CalcSize(*state, content), Vector2f(50, 7));
    EXPECT_EQ(style.CalcHeight(*state, content, 100), 7);
    style.fixedWidth = style.fixedHeight = 0;

    content.text = TextBuffer(std::string(20, 'W').c_str());
    const float textWidth = style.CalcSize(*state, content).x - 4;
    // Guards the wrapping check below: more than 150 pixels of text cannot fit in two lines of 64.
    ASSERT_GT(textWidth, 150.0f);
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    EXPECT_EQ(minWidth, textWidth + 4);
    EXPECT_EQ(maxWidth, textWidth + 4);
    style.wordWrap = true;
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    // Wrapping lowers the minimum width only; the maximum stays that of the unwrapped line.
    EXPECT_EQ(minWidth, 32 + 4);
    EXPECT_EQ(maxWidth, textWidth + 4);
    // Wrapped at 64 the text takes several lines.
    EXPECT_GT(style.CalcHeight(*state, content, 64 + 4), 2 * BitmapTextFont::kLineSpacing + 6);

    content.image = MakeTexture(16, 8)->GetInstanceID();
    style.imagePosition = GUIStyle::kImageOnly;
    // An image-only style has no text to generate, so callers must expect null, even with text in
    // the content.
    EXPECT_EQ(style.GetTextGenerator(*state, Rectf(0, 0, 100, 100), content, ColorRGBA(1, 1, 1, 1)), nullptr);
    EXPECT_EQ(style.CalcSize(*state, content), Vector2f(16 + 4, 8 + 6));
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 16 + 4);
    EXPECT_EQ(maxWidth, 16 + 4);
}

TEST_F(GUIStyleDraw, CursorPositionsStopAfterTheLastCharacter)
{
    content.text = TextBuffer("WWW");
    style.padding = {5, 0, 7, 0};
    style.contentOffset = Vector2f(1, 2);
    const Rectf rect(10, 20, 200, 40);
    const Vector2f start = style.GetCursorPixelPosition(*state, rect, content, 0);
    // Rectangle corner plus left and top padding plus content offset: 10 + 5 + 1 and 20 + 7 + 2.
    EXPECT_EQ(start, Vector2f(16, 29));
    const Vector2f end = style.GetCursorPixelPosition(*state, rect, content, 3);
    EXPECT_EQ(end.x, 16 + 3 * BitmapTextFont::kWideAdvance);
    // An index past the end is clamped to the position after the last character.
    EXPECT_EQ(style.GetCursorPixelPosition(*state, rect, content, 99), end);
    content.text = TextBuffer();
    style.wordWrap = true;
    style.imagePosition = GUIStyle::kImageOnly;
    // Image-only styles have no text to put a cursor in and give zero, not the corner of the
    // content.
    EXPECT_EQ(style.GetCursorPixelPosition(*state, rect, content, 1), Vector2f(0, 0));
}

TEST_F(GUIStyleDraw, AButtonClicksOnceOnTheReleaseInside)
{
    const Rectf rect(10, 10, 50, 20);
    const Vector2f inside(20, 15), outside(100, 100);
    EXPECT_FALSE(Button(GUIInputEvent::kMouseDown, inside, rect));
    EXPECT_EQ(event.type, GUIInputEvent::kUsed);
    // Kept for the keyboard part below, where it serves as the button's control ID; this relies on
    // the button getting the same ID in each fresh frame.
    const uint32_t hot = GetGUIControlState().hotControl;
    EXPECT_NE(hot, 0u);
    // The hot control takes the drag even with the mouse outside its rectangle, without counting
    // as changed.
    EXPECT_FALSE(Button(GUIInputEvent::kMouseDrag, outside, rect));
    EXPECT_EQ(event.type, GUIInputEvent::kUsed);
    EXPECT_EQ(state->changed, 0);
    EXPECT_TRUE(Button(GUIInputEvent::kMouseUp, inside, rect));
    EXPECT_EQ(state->changed, 1);
    EXPECT_EQ(GetGUIControlState().hotControl, 0u);
    // The same release again finds no hot control, so it is no click.
    EXPECT_FALSE(Button(GUIInputEvent::kMouseUp, inside, rect));

    // Released outside: no click, the hot control is given up.
    EXPECT_FALSE(Button(GUIInputEvent::kMouseDown, inside, rect));
    EXPECT_FALSE(Button(GUIInputEvent::kMouseUp, outside, rect));
    EXPECT_EQ(event.type, GUIInputEvent::kUsed);
    EXPECT_EQ(GetGUIControlState().hotControl, 0u);
    // It was 1 after the click above; a fresh frame starts from 0.
    EXPECT_EQ(state->changed, 0);

    // Space clicks only the control with keyboard focus.
    EXPECT_FALSE(Button(GUIInputEvent::kKeyDown, outside, rect, GUIInputEvent::kKeySpace));
    // The key is left unused, so another control can still take it.
    EXPECT_EQ(event.type, GUIInputEvent::kKeyDown);
    state->keyboardControl = hot;
    EXPECT_FALSE(Button(GUIInputEvent::kKeyDown, outside, rect, 'a'));
    EXPECT_TRUE(Button(GUIInputEvent::kKeyDown, outside, rect, GUIInputEvent::kKeySpace));
    EXPECT_EQ(event.type, GUIInputEvent::kUsed);
}

TEST_F(GUIStyleDraw, ButtonsAndTogglesDrawTheirStateInRepaint)
{
    const InstanceID texture = MakeTexture(4, 4)->GetInstanceID();
    for (int i : {0, 1, 2, 4})
        style.states[i].background = texture;
    // State i is written as blue i / 7 and read back by rounding. State 2 is stored as 73, and (73
    // * 7 + 127) / 255 gives 2 again. The text has to be the last draw for this to work, so the
    // content has no image.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        style.states[i].textColor = ColorRGBA(0, 0, float(i) / 7.0f, 1);
    content.text = TextBuffer("W");
    const Rectf rect(10, 10, 50, 20);
    // The blue channel of the text names the state drawn.
    auto drawnState = [&] { return int(((capture.chunks.vertices.back()[0].color >> 16 & 0xff) * 7 + 127) / 255); };

    Button(GUIInputEvent::kRepaint, Vector2f(100, 100), rect);
    EXPECT_EQ(drawnState(), 0);
    EXPECT_EQ(state->mouseUsed, 0);
    Button(GUIInputEvent::kRepaint, Vector2f(20, 15), rect);
    EXPECT_EQ(drawnState(), 1);
    EXPECT_EQ(state->mouseUsed, 1);
    Button(GUIInputEvent::kMouseDown, Vector2f(20, 15), rect);
    Button(GUIInputEvent::kRepaint, Vector2f(20, 15), rect);
    EXPECT_EQ(drawnState(), 2);
    // The press above had no release, so the hot control is dropped by hand before the toggle is
    // tried.
    GetGUIControlState().hotControl = 0;

    End();
    Begin(GUIInputEvent::kRepaint, Vector2f(100, 100));
    EXPECT_TRUE(GUI::DoToggle(*state, rect, 77, true, content, style));
    EXPECT_EQ(drawnState(), 4);
    End();
    Begin(GUIInputEvent::kMouseDown, Vector2f(20, 15));
    // The press returns the value passed in; the release inside returns the opposite.
    EXPECT_TRUE(GUI::DoToggle(*state, rect, 77, true, content, style));
    End();
    Begin(GUIInputEvent::kMouseUp, Vector2f(20, 15));
    EXPECT_FALSE(GUI::DoToggle(*state, rect, 77, true, content, style));
    EXPECT_EQ(state->changed, 1);

    // A label draws only in Repaint.
    const size_t before = Draws();
    End();
    Begin(GUIInputEvent::kMouseDown, Vector2f(20, 15));
    GUI::DoLabel(*state, rect, content, style);
    EXPECT_EQ(Draws(), before);
    End();
    Begin(GUIInputEvent::kRepaint, Vector2f(20, 15));
    GUI::DoLabel(*state, rect, content, style);
    // The mouse is over the label and the hover state has a background, yet a label draws normal.
    EXPECT_EQ(drawnState(), 0);
}
