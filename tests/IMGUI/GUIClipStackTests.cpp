/*
 * Checks how a stack of nested clip rectangles cuts each clip to its parent, re-expresses the
 * event's mouse in the top clip's local coordinates and reports misuse. BeginFrame puts the root
 * clip on the stack; Push, Pop and SetMatrix then rewrite the one shared event in place, and
 * EndFrame takes it back to screen coordinates. With an identity matrix, screen and local
 * positions differ by the clip's physical origin plus its scroll offset. Under a repaint event the
 * same calls also load the projection, viewport and clip rectangle into the graphics device.
 */
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/player/ScreenManager.h"
#include "devices/RecordingGfxDevice.h"

namespace {

// The texts are matched letter for letter, closing parenthesis included. The unbalanced-frame test
// also compares these pointers to choose the line number it looks for, so its table must use the
// constants and not copies of the text.
constexpr const char* kPushingMore =
    "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
constexpr const char* kPoppingMore =
    "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";

// A clip stack framed around an event with the mouse at (15, 20), moved by
// (3, 4) since the last position.
class GUIClipStackTest : public ::testing::Test {
protected:
    // BeginFrame runs in this base constructor, so a derived fixture has to hand its event type in
    // as an argument; setting it in its own body would come after the frame has begun.
    explicit GUIClipStackTest(int64_t type = GUIInputEvent::kMouseDown)
    {
        event.type = type;
        event.mousePosition = Vector2f(15, 20);
        event.delta = Vector2f(3, 4);
        clips.BeginFrame(event);
    }
    void Push(Rectf rect, Vector2f scroll = Vector2f(), Vector2f offset = Vector2f(), bool reset = false)
    {
        clips.Push(event, rect, scroll, offset, reset);
    }

    ConsoleCapture console;
    GUIInputEvent event;
    GUIClipStack clips;
};

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST_F(GUIClipStackTest, TheRootClipKeepsScreenCoordinates)
{
    ASSERT_EQ(clips.GetCount(), 1);
    // The scroll offset cancels the far origin: local x is 15 - (-10000) - 10000 = 15, so
    // coordinates under the root are screen coordinates.
    ExpectRect(clips.GetTop()->physicalRect, Rectf(-10000, -10000, 40000, 40000));
    EXPECT_EQ(clips.GetTop()->scrollOffset, Vector2f(10000, 10000));
    EXPECT_EQ(event.mousePosition, Vector2f(15, 20));
    EXPECT_EQ(event.delta, Vector2f(3, 4));
    EXPECT_TRUE(clips.IsMouseInClip());
    EXPECT_EQ(clips.Unclip(Vector2f(7, 8)), Vector2f(7, 8));
}

TEST_F(GUIClipStackTest, NestedClipsCutToTheirParentAndMoveTheMouseIntoLocalCoordinates)
{
    Push(Rectf(10, 10, 100, 50));
    ExpectRect(clips.GetTop()->physicalRect, Rectf(10, 10, 100, 50));
    EXPECT_EQ(clips.GetTop()->scrollOffset, Vector2f(0, 0));
    EXPECT_EQ(event.mousePosition, Vector2f(5, 10));
    EXPECT_EQ(event.delta, Vector2f(3, 4));
    EXPECT_TRUE(clips.IsMouseInClip());
    ExpectRect(clips.GetVisibleRect(), Rectf(0, 0, 100, 50));

    Push(Rectf(-20, 0, 50, 50));
    // In screen x the clip would span -10 to 40, but the parent starts at 10, so 30 of the 50
    // units remain. The 20 cut off go into the scroll offset as -20, which keeps local x = 0 at
    // screen x = -10, and the mouse gets 15 - 10 + 20 = 25.
    ExpectRect(clips.GetTop()->physicalRect, Rectf(10, 10, 30, 50));
    EXPECT_EQ(clips.GetTop()->scrollOffset, Vector2f(-20, 0));
    EXPECT_EQ(clips.Unclip(Vector2f(0, 0)), Vector2f(-10, 10));
    EXPECT_EQ(clips.ToLocal(Vector2f(-10, 10)), Vector2f(0, 0));
    EXPECT_EQ(event.mousePosition, Vector2f(25, 10));
    ExpectRect(clips.GetVisibleRect(), Rectf(20, 0, 30, 50));

    clips.Pop(event);
    EXPECT_EQ(event.mousePosition, Vector2f(5, 10));
    clips.Pop(event);
    EXPECT_EQ(event.mousePosition, Vector2f(15, 20));
    clips.EndFrame(event);
    EXPECT_TRUE(console.Text().empty()) << console.Text();
}

TEST_F(GUIClipStackTest, AClipOutsideItsParentIsEmptyAndNeverHoldsTheMouse)
{
    Push(Rectf(10, 10, 100, 50));
    Push(Rectf(200, 0, 30, 30));
    EXPECT_EQ(clips.GetTop()->physicalRect.width, 0.0f);
    EXPECT_FALSE(clips.IsMouseInClip());
    clips.Pop(event);
    // Spans -40 to 0 on screen in both axes, wholly before the parent's start at 10. The sizes
    // must come out as 0 and not as the negative difference of the edges.
    Push(Rectf(-50, -50, 40, 40));
    EXPECT_EQ(clips.GetTop()->physicalRect.width, 0.0f);
    EXPECT_EQ(clips.GetTop()->physicalRect.height, 0.0f);
    EXPECT_FALSE(clips.IsMouseInClip());
}

TEST_F(GUIClipStackTest, RenderOffsetsAddUpOrStartAnewWithReset)
{
    Push(Rectf(10, 10, 100, 50), Vector2f(), Vector2f(2, 3));
    EXPECT_EQ(clips.GetTop()->renderOffset, Vector2f(2, 3));
    Push(Rectf(5, 5, 20, 20), Vector2f(), Vector2f(1, 1));
    EXPECT_EQ(clips.GetTop()->renderOffset, Vector2f(3, 4));
    // The middle clip starts at screen (15, 15), so this one would start at (10, 17) and is cut to
    // (15, 17). With reset, the (3, 4) gathered so far is dropped.
    Push(Rectf(-5, 2, 20, 20), Vector2f(4, 0), Vector2f(1, 1), true);
    // Cut at the left by 5: scroll 4 - 5; reset: scroll + origin (15, 17) + offset.
    EXPECT_EQ(clips.GetTop()->scrollOffset, Vector2f(-1, 0));
    EXPECT_EQ(clips.GetTop()->renderOffset, Vector2f(15, 18));
}

TEST(GUIClipStackDeltaTest, AScrollWheelKeepsItsDeltaOtherEventsGetItReexpressed)
{
    for (int64_t type : {GUIInputEvent::kScrollWheel, GUIInputEvent::kMouseDrag}) {
        GUIInputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(15, 20);
        event.delta = Vector2f(3, 4);
        GUIClipStack clips;
        clips.BeginFrame(event);
        Matrix4x4f scale;
        // Scaling by 2 makes one local unit two pixels, so local values are half the screen ones:
        // 15 / 2 = 7.5 and, for the drag, 3 / 2 = 1.5. EndFrame has to undo this.
        clips.SetMatrix(event, scale.MakeScale(Vector3f(2, 2, 1)));
        EXPECT_EQ(event.mousePosition, Vector2f(7.5f, 10));
        const Vector2f expected = type == GUIInputEvent::kScrollWheel ? Vector2f(3, 4) : Vector2f(1.5f, 2);
        EXPECT_EQ(event.delta, expected) << type;
        clips.EndFrame(event);
        EXPECT_EQ(event.mousePosition, Vector2f(15, 20));
        EXPECT_EQ(event.delta, Vector2f(3, 4));
    }
}

TEST_F(GUIClipStackTest, PoppingTheRootAndPushingOnAnEmptyStackAreRefused)
{
    clips.Pop(event);
    EXPECT_EQ(console.Count("Invalid GUIClip stack popping"), 1u);
    EXPECT_NE(console.Text().find("Line: 101"), std::string::npos);
    EXPECT_EQ(clips.GetCount(), 1);
    // Clear takes the root away too, which leaves Push no parent to cut against. Both conversions
    // then answer (0, 0) rather than passing (4, 4) through.
    clips.Clear();
    Push(Rectf(0, 0, 10, 10));
    EXPECT_EQ(console.Count("GUIClip pushing empty stack not allowed."), 1u);
    EXPECT_EQ(clips.GetCount(), 0);
    EXPECT_EQ(clips.Unclip(Vector2f(4, 4)), Vector2f(0, 0));
    EXPECT_EQ(clips.ToLocal(Vector2f(4, 4)), Vector2f(0, 0));
}

TEST_F(GUIClipStackTest, ASingularMatrixIsRefusedAndTheMouseStays)
{
    Push(Rectf(10, 10, 100, 50));
    Matrix4x4f flat;
    // Scaling z by 0 makes the determinant 2 * 2 * 0 = 0, so no inverse exists to take the mouse
    // into local coordinates. The former matrix stays, with 1 as its first element.
    clips.SetMatrix(event, flat.MakeScale(Vector3f(2, 2, 0)));
    EXPECT_EQ(console.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                            "you scale by 0 on Z-axis?"),
              1u);
    EXPECT_NE(console.Text().find("Line: 211"), std::string::npos);
    EXPECT_EQ(event.mousePosition, Vector2f(5, 10));
    EXPECT_EQ(clips.GetMatrix().Get(0, 0), 1.0f);
}

TEST(GUIClipStackFrameTest, UnbalancedFramesAreReportedForLiveEventsOnly)
{
    const struct {
        int64_t type;
        int pushes;  // beyond the root; -1: the stack emptied
        const char* message;
    } cases[] = {
        {GUIInputEvent::kMouseDown, 1, kPushingMore}, {GUIInputEvent::kRepaint, 1, kPushingMore},
        {GUIInputEvent::kUsed, 1, nullptr},           {GUIInputEvent::kIgnore, 2, nullptr},
        {GUIInputEvent::kRepaint, 0, nullptr},        {GUIInputEvent::kLayout, -1, kPoppingMore},
        {GUIInputEvent::kUsed, -1, nullptr},
    };
    for (const auto& row : cases) {
        ConsoleCapture console;
        RecordingGfxDevice device;
        GUIInputEvent event;
        event.type = row.type;
        event.mousePosition = Vector2f(15, 20);
        GUIClipStack clips;
        clips.BeginFrame(event);
        for (int i = 0; i < row.pushes; ++i)
            clips.Push(event, Rectf(10, 10, 100, 50), Vector2f(), Vector2f(), false);
        // Emptying the stack stands for one pop too many, as Pop itself refuses to remove the
        // root.
        if (row.pushes < 0)
            clips.Clear();
        clips.EndFrame(event);
        const std::string& text = console.Text();
        if (row.message == nullptr) {
            EXPECT_TRUE(text.empty()) << row.type << ": " << text;
        } else {
            EXPECT_EQ(console.Count(row.message), 1u) << row.type << ": " << text;
            EXPECT_NE(text.find(row.message == kPushingMore ? "Line: 398" : "Line: 402"), std::string::npos);
        }
        EXPECT_EQ(event.mousePosition, Vector2f(15, 20)) << row.type;
    }
}

// A repaint on a 200 x 100 screen through a null device.
class GUIClipStackRepaintTest : public GUIClipStackTest {
protected:
    GUIClipStackRepaintTest() : GUIClipStackTest(GUIInputEvent::kRepaint) {}
    static void SetUpTestSuite()
    {
        GetHeadlessScreen().SetSurfaceSize(200, 100);
        CreateScreenManager();
    }
    static void TearDownTestSuite() { ReleaseScreenManager(); }

    // The target pixel (y down) a local point is drawn at.
    Vector2f PixelOf(Vector2f local)
    {
        // Only the projection is applied, so it alone must carry the clip's offset, its scroll and
        // the GUI matrix. The point has z = 0, which is why column 2 is left out.
        const Matrix4x4f& m = device.GetProjectionMatrix();
        const float x = m.Get(0, 0) * local.x + m.Get(0, 1) * local.y + m.Get(0, 3);
        const float y = m.Get(1, 0) * local.x + m.Get(1, 1) * local.y + m.Get(1, 3);
        const float w = m.Get(3, 0) * local.x + m.Get(3, 1) * local.y + m.Get(3, 3);
        // Goes from -1..1 to pixels with y turned over: (-0.9, 0.8) gives (0.1 * 100, 0.2 * 50) =
        // (10, 10).
        return {(x / w + 1.0f) * 100.0f, (1.0f - y / w) * 50.0f};
    }
    static void ExpectNear(Vector2f actual, Vector2f expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    // Constructed after the base constructor has begun the frame, so what the tests read from it
    // was loaded by a later Push or SetMatrix.
    RecordingGfxDevice device;
};

TEST_F(GUIClipStackRepaintTest, EachClipLoadsTheProjectionViewportAndClipRectForItsLocalCoordinates)
{
    Push(Rectf(10, 10, 100, 50));
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);
    ExpectNear(PixelOf(Vector2f(0, 0)), Vector2f(10, 10));
    ExpectNear(PixelOf(Vector2f(100, 50)), Vector2f(110, 60));
    ExpectRect(GetGUIClipRect(), Rectf(0, 0, 100, 50));

    Push(Rectf(-20, 0, 50, 50));
    ExpectNear(PixelOf(Vector2f(0, 0)), Vector2f(-10, 10));
    ExpectNear(PixelOf(Vector2f(20, 0)), Vector2f(10, 10));
    ExpectRect(GetGUIClipRect(), Rectf(20, 0, 30, 50));
    const Matrix4x4f clipMatrix = GUIClipMatrixForRect(Rectf(20, 0, 30, 50));
    const Matrix4x4f& loaded = device.GetBuiltinParamValues().GetMatrix(kShaderMatGUIClip);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(loaded[i], clipMatrix[i]) << i;

    Matrix4x4f scale;
    clips.SetMatrix(event, scale.MakeScale(Vector3f(2, 2, 1)));
    // The matrix acts on screen positions, after the clip offset: (10, 10) * 2 = (20, 20). Scaling
    // before the offset would give x = 20 * 2 - 10 = 30.
    ExpectNear(PixelOf(Vector2f(20, 0)), Vector2f(20, 20));
}

TEST_F(GUIClipStackTest, OnlyARepaintTouchesTheDevice)
{
    RecordingGfxDevice device;
    device.SetViewport(1, 2, 3, 4);
    SetGUIClipRect(Rectf(0, 0, 1, 1));
    Push(Rectf(10, 10, 100, 50));
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[0] + viewport[1] + viewport[2] + viewport[3], 10);
    ExpectRect(GetGUIClipRect(), Rectf(0, 0, 1, 1));
}

}  // namespace
