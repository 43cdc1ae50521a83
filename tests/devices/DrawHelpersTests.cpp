/*
 * Tests immediate-mode shapes and vertex lists, clears of a partial viewport, the matrix stack,
 * polygon paths and the checks before an indirect draw. A recording device turns calls into lines
 * of text, and the console capture counts the messages logged for refused calls. The graphics
 * capabilities are one shared object, which the last test puts back to its defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/MatrixStack.h"
#include "Runtime/devices/PolygonPathList.h"
#include "tests/devices/RecordingGfxDevice.h"

namespace {

size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.rfind(prefix, 0) == 0;
    }));
}

// An identity with one changed element, so a matrix can be recognised by a single number.
Matrix4x4f Scaled(float value)
{
    Matrix4x4f m;
    m.MakeIdentity();
    m.Get(0, 0) = value;
    return m;
}

}  // namespace

TEST(ImmediateShapeTest, ShapesEmitTheirVertexCountsAroundTheCentre)
{
    RecordingGfxDevice device;
    device.ImmediateShape(kShapeCube, 0, 0, 0, 1);
    // Six faces of four corners make 24. The dodecahedron below has 12 pentagons of three
    // triangles each, so 12 * 3 * 3 = 108.
    EXPECT_EQ(CountPrefix(device.calls, "ImmediateVertex"), 24u);
    EXPECT_EQ(device.calls.front(), "ImmediateBegin 2");
    EXPECT_EQ(device.calls.back(), "ImmediateEnd 24");
    for (const std::string& call : device.calls)
        if (call.rfind("ImmediateVertex", 0) == 0) {
            EXPECT_EQ(std::count(call.begin(), call.end(), '1'), 3) << call;  // every corner at +-1
        }

    device.calls.clear();
    device.ImmediateShape(kShapeDodecahedron, 0, 0, 0, 1);
    EXPECT_EQ(CountPrefix(device.calls, "ImmediateVertex"), 108u);
    EXPECT_EQ(device.calls.front(), "ImmediateBegin 0");
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "ImmediateVertex 0.764 0.000 1.000"),
              device.calls.end());

    device.calls.clear();
    ConsoleCapture console;
    // No shape has the value 2. It must be refused before the begin call, or an empty begin and
    // end pair would be recorded.
    device.ImmediateShape(2, 0, 0, 0, 1);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(ConsoleCapture::Count("Unknown ImmediateShape"), 1u);
}

TEST(ImmediateModeTest, FullListsAreDrawnEarlyOnlyAsWholePrimitives)
{
    struct Case {
        GfxPrimitiveType type;
        int collected;
        bool drawnEarly;
    };
    // 2046 vertices are 682 whole triangles, so the list is drawn and the next vertex starts a new
    // one. At 2044 or 2045 a triangle is still open and drawing would split it. For quads, 2044 is
    // 511 whole ones and 2043 is not a multiple of four.
    const Case cases[] = {
        {GfxPrimitiveType::Triangles, 2046, true}, {GfxPrimitiveType::Triangles, 2044, false},
        {GfxPrimitiveType::Triangles, 2045, false}, {GfxPrimitiveType::Quads, 2044, true},
        {GfxPrimitiveType::Quads, 2043, false},
    };
    for (const Case& c : cases) {
        GfxDeviceNull device;
        device.ImmediateBegin(c.type);
        for (int i = 0; i < c.collected; ++i)
            device.ImmediateVertex(0, 0, 0);
        device.ImmediateVertex(1, 2, 3);
        EXPECT_EQ(device.GetImmediateVertices().size(), c.drawnEarly ? 1u : static_cast<size_t>(c.collected + 1))
            << c.collected;
    }
}

TEST(ImmediateModeTest, VerticesCarryTheCurrentValues)
{
    GfxDeviceNull device;
    device.ImmediateBegin(GfxPrimitiveType::Lines);
    device.ImmediateColor(2.0f, 0.5f, -1.0f, 1.0f);
    device.ImmediateNormal(0, 1, 0);
    device.ImmediateTexCoordAll(0.5f, 0.25f, 0);
    ConsoleCapture console;
    device.ImmediateTexCoord(8, 9, 9, 9);
    EXPECT_EQ(ConsoleCapture::Count("Invalid unit for texcoord"), 1u);
    device.ImmediateVertex(1, 2, 3);
    const auto& vertex = device.GetImmediateVertices().at(0);
    // Components are clamped to 0..1 before packing: 2.0 becomes 255, -1.0 becomes 0, and 0.5
    // becomes 127 because 127.5 is cut. Red is in the lowest byte and alpha in the highest.
    EXPECT_EQ(vertex.color, 0xFF0000FFu | 127u << 8);
    EXPECT_EQ(vertex.normal[1], 1.0f);
    // Unit 7 is the last one; it keeps the value set for all units after the call for unit 8 was
    // refused.
    EXPECT_EQ(vertex.texCoords[7][1], 0.25f);
    EXPECT_EQ(vertex.position[2], 3.0f);
}

TEST(GraphicsClearTest, PartialClearsDrawAQuadUnlessTheDeviceClearsAnyViewport)
{
    RecordingGfxDevice device;
    device.targetWidth = 100;
    device.targetHeight = 100;
    const float color[4] = {0, 0, 0, 0};
    GetGraphicsCaps().hasNonFullscreenClear = false;
    device.SetViewport(0, 0, 100, 100);
    GraphicsClear(kClearColor, color, 1.0f, 0);
    EXPECT_EQ(CountPrefix(device.calls, "Clear"), 1u);
    // The calls are not cleared between the steps, so the expected count runs on: 1, still 1, then
    // 2.
    device.SetViewport(10, 0, 90, 100);
    GraphicsClear(kClearColor, color, 1.0f, 0);
    EXPECT_EQ(CountPrefix(device.calls, "Clear"), 1u) << "a partial viewport takes the quad";
    GetGraphicsCaps().hasNonFullscreenClear = true;
    GraphicsClear(kClearColor, color, 1.0f, 0);
    EXPECT_EQ(CountPrefix(device.calls, "Clear"), 2u);
}

TEST(MatrixStackTest, FifteenPushesFitAndMisuseLogsOnce)
{
    MatrixStack stack;
    ConsoleCapture console;
    // The depth starts at 1 and fifteen pushes bring it to 16, so one more is refused. Fifteen of
    // the sixteen pops below return it to 1 and the last is refused.
    for (int i = 0; i < 15; ++i)
        stack.Push(Scaled(static_cast<float>(i + 2)));
    EXPECT_EQ(ConsoleCapture::Text(), "");
    EXPECT_EQ(stack.Top().Get(0, 0), 1.0f) << "the top slot is the one the next push fills";
    stack.Push(Scaled(99.0f));
    EXPECT_EQ(ConsoleCapture::Count("Matrix stack full depth reached"), 1u);
    for (int i = 0; i < 16; ++i)
        stack.Pop();
    EXPECT_EQ(ConsoleCapture::Count("Matrix stack empty"), 1u);
    EXPECT_EQ(stack.GetDepth(), 1);
}

TEST(MatrixStackTest, OnePushAndPopAfterResetLeaveThePushedMatrixOnTop)
{
    MatrixStack stack;
    stack.Push(Scaled(5.0f));
    stack.Pop();
    // Push stores into the slot Top was reading and then moves on. Pop moves back without erasing,
    // so the pushed matrix shows up again.
    EXPECT_EQ(stack.Top().Get(0, 0), 5.0f);
    stack.Reset();
    EXPECT_TRUE(stack.Top().IsIdentity(1e-6f));
}

TEST(PolygonPathListTest, PathsOutsideTheListAreRefused)
{
    PolygonPathList paths;
    ConsoleCapture console;
    paths.SetPath(0, {{1, 2}});
    EXPECT_EQ(paths.GetPathCount(), 1);
    EXPECT_EQ(paths.GetPath(0)[0].y, 2.0f);
    paths.SetPath(-1, {{0, 0}});
    // Index 1 equals the current count and is refused: SetPath does not grow the list, which takes
    // SetPathCount.
    paths.SetPath(1, {{0, 0}});
    EXPECT_EQ(ConsoleCapture::Count("Failed setting path. Index is out of bounds."), 2u);
    paths.Reset();
    ASSERT_EQ(paths.GetPathCount(), 1);
    // A reset leaves one path of four points, not an empty list.
    EXPECT_EQ(paths.GetPath(0).size(), 4u);
    paths.SetPathCount(3);
    paths.SetPath(2, {{7, 7}});
    EXPECT_EQ(paths.GetPath(2)[0].x, 7.0f);
}

TEST(DrawProceduralTest, IndirectDrawsNeedInstancingComputeAndABuffer)
{
    RecordingGfxDevice device;
    ConsoleCapture console;
    DrawProceduralIndirect(GfxPrimitiveType::Triangles, nullptr, 0);
    EXPECT_EQ(ConsoleCapture::Count("Can't do indirect Graphics.DrawProcedural"), 1u);
    GetGraphicsCaps().hasInstancing = true;
    GetGraphicsCaps().hasComputeShaders = true;
    // With the capabilities present, the same call gets as far as the buffer check and reports the
    // null buffer instead.
    DrawProceduralIndirect(GfxPrimitiveType::Triangles, nullptr, 0);
    EXPECT_EQ(ConsoleCapture::Count("Graphics.DrawProcedural with invalid buffer"), 1u);
    EXPECT_TRUE(device.calls.empty());
    GetGraphicsCaps() = GraphicsCaps();
}
