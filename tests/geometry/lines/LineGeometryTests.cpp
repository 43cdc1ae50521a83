/*
 * Checks the ribbons built from lists of points, from the vertex builder up to the line and trail
 * renderers that use it. The builder tests call it directly with an identity view, while the
 * renderer tests draw through a capturing device and compare the result with points transformed by
 * the camera. The trail fixture extends the line fixture with a clock, because trail points are
 * recorded and dropped as time passes. Pending renderers must be processed after points, time or
 * position change and before scene membership is read. Saving and loading are checked through the
 * type tree and the written bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/geometry/lines/StripBuildState.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "rendering/StreamCaptureDevice.h"
#include "scene/GameObjectTestSupport.h"
#include "tests/core/memory/LogCapture.h"

namespace {

std::vector<StripVertex> Build(StripBuildState& state, const std::vector<Vector3f>& points)
{
    // The builder writes two vertices per point into memory it does not size itself, so the room
    // has to be made here first.
    std::vector<StripVertex> vertices(points.size() * 2);
    state.vertices = vertices.data();
    // With an identity matrix, view space equals the space of the input points, and the expected
    // positions can be written down directly.
    state.viewMatrix.MakeIdentity();
    BuildStripVertices(state, points.data(), points.size());
    return vertices;
}

void ExpectPointNear(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

} // namespace

TEST(StripBuildTest, PointsBecomeTwoSidedVerticesAcrossTheLine)
{
    // A line along x in front of the camera: the sides lie along view y, the
    // width runs from 1 to 3, the colour from red to blue, and the last point
    // keeps the direction of the one before it.
    StripBuildState state;
    state.startWidth = 1.0f;
    state.endWidth = 3.0f;
    state.startColor = ColorRGBA32(255, 0, 0, 255);
    state.endColor = ColorRGBA32(0, 0, 255, 255);
    // The box starts inside out, with a huge minimum and a very low maximum, so the first point
    // replaces both.
    Vector3f bounds[2] = {Vector3f(1e9f, 1e9f, 1e9f), Vector3f(-1e9f, -1e9f, -1e9f)};
    state.bounds = bounds;
    const std::vector<StripVertex> v =
        Build(state, {Vector3f(0.0f, 0.0f, -5.0f), Vector3f(1.0f, 0.0f, -5.0f), Vector3f(2.0f, 0.0f, -5.0f)});
    // The width at the three points is 1, 2 and 3, which puts the sides 0.5, 1 and 1.5 away from
    // the line.
    ExpectPointNear(v[0].position, Vector3f(0.0f, -0.5f, -5.0f));
    ExpectPointNear(v[1].position, Vector3f(0.0f, 0.5f, -5.0f));
    ExpectPointNear(v[2].position, Vector3f(1.0f, -1.0f, -5.0f));
    ExpectPointNear(v[5].position, Vector3f(2.0f, 1.5f, -5.0f));
    // u runs along the line as 0, 0.5 and 1; within a pair the first vertex has v = 1 and the
    // second v = 0.
    const float uv[6][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_EQ(v[i].v, uv[i][1]) << i;
    }
    EXPECT_EQ(v[0].color.rgba, state.startColor.rgba);
    // Half-way between 0 and 255 is 127.5, rounded to 128 in both the falling red and the rising
    // blue.
    EXPECT_EQ(v[2].color.rgba, ColorRGBA32(128, 0, 128, 255).rgba);
    EXPECT_EQ(v[5].color.rgba, state.endColor.rgba);
    // The box holds the points of the line without the ribbon's width, so y stays 0.
    ExpectPointNear(bounds[0], Vector3f(0.0f, 0.0f, -5.0f));
    ExpectPointNear(bounds[1], Vector3f(2.0f, 0.0f, -5.0f));

    // Points on one line of sight have no side: both vertices coincide.
    // Width 0 collapses the ribbon onto the line.
    state.startWidth = state.endWidth = 0.0f;
    const std::vector<StripVertex> sight = Build(state, {Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, -5.0f)});
    ExpectPointNear(sight[0].position, sight[1].position);
    ExpectPointNear(sight[2].position, Vector3f(0.0f, 0.0f, -5.0f));
    // The same points with a real width: now it is the missing side direction, not the width, that
    // makes the pair coincide.
    state.startWidth = state.endWidth = 2.0f;
    const std::vector<StripVertex> aligned =
        Build(state, {Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, -5.0f)});
    ExpectPointNear(aligned[0].position, aligned[1].position);
}

TEST(StripBuildTest, GradientSamplesBlendNeighbouringKeysPerChannel)
{
    const ColorRGBA32 keys[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255),
                                 ColorRGBA32(255, 0, 255, 0), ColorRGBA32(10, 200, 30, 250),
                                 ColorRGBA32(250, 20, 200, 5)};
    // 16.16 key positions: whole keys, half-way, and t = 1 (keys 3 and 4,
    // 255/256 of the way).
    const uint32_t positions[] = {0u, 0x8000u, 0x18000u, 0x20000u, 0x24000u, 0x3FFFFu, uint32_t(1.0f * 262143.0f)};
    for (uint32_t position : positions) {
        const uint32_t k = position >> 16;
        // The upper 16 bits pick the key and the next 8 bits the blend. For 0x24000 that is key 2
        // and 64 / 256 = 0.25, so red goes from 255 towards 10 and gives 193.75.
        const float f = float((position >> 8) & 255u) / 256.0f;
        const ColorRGBA32 got = SampleColorGradient(keys, position);
        for (int channel = 0; channel < 4; ++channel) {
            const int a = int((keys[k].rgba >> (8 * channel)) & 255u);
            const int b = int((keys[k + 1].rgba >> (8 * channel)) & 255u);
            const int have = int((got.rgba >> (8 * channel)) & 255u);
            // One level of tolerance leaves the sampler free to round or to cut off.
            EXPECT_LE(std::abs(have - (a + (b - a) * f)), 1.0f) << std::hex << position << " channel " << channel;
        }
    }

    // The builder samples the gradient at t × 262143.
    StripBuildState state;
    state.gradient = keys;
    const std::vector<StripVertex> v = Build(state, {Vector3f(0, 0, -1), Vector3f(1, 0, -1), Vector3f(2, 0, -1)});
    EXPECT_EQ(v[0].color.rgba, keys[0].rgba);
    // Half of 262143 is 131071.5, cut down to 131071: still in the second segment, 255/256 of the
    // way to the middle key.
    EXPECT_EQ(v[2].color.rgba, SampleColorGradient(keys, 131071u).rgba);
    EXPECT_EQ(v[4].color.rgba, SampleColorGradient(keys, 262143u).rgba);
}

namespace {

// A scene with a camera at the origin (looking down +z) drawing through a
// capturing device, and a line renderer on its own game object.
class LineRendererTest : public testing::Test {
protected:
    LineRendererTest()
    {
        StartSceneRuntime();
        m_Previous = CurrentGfxDevice();
        SetCurrentGfxDevice(&capture);
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        GameObject* go = MakeGameObject("line", false);
        go->GetTransform()->Reset();
        line = static_cast<LineRenderer*>(AddComponentByName(*go, "LineRenderer"));
        // Settles the renderers made above, so a test starts without pending changes from the
        // setup.
        Renderer::ProcessPendingRenderers();
    }
    // Set back while the capturing device still exists, since it is destroyed together with the
    // fixture's members.
    ~LineRendererTest() override { SetCurrentGfxDevice(m_Previous); }

    void Place(const std::vector<Vector3f>& points)
    {
        line->SetPositions(points.data(), points.size());
        // The point count decides whether the line is in the scene, and that is brought up to date
        // by this call.
        Renderer::ProcessPendingRenderers();
    }

    // Each drawn pair's midpoint is the view-space point.
    void ExpectDrawnAt(const std::vector<Vector3f>& world)
    {
        // Exactly one strip is expected, so callers clear the captured draws before drawing again.
        ASSERT_EQ(capture.stream.drawn.size(), 1u);
        ASSERT_EQ(capture.stream.released.back(), uint32_t(world.size() * 2));
        for (size_t i = 0; i < world.size(); ++i) {
            const CapturingStreamVBO::Vertex a = capture.stream.At(0, 2 * i), b = capture.stream.At(0, 2 * i + 1);
            // Averaging the pair cancels the width, which is added on one side and taken off on
            // the other. The depth is read from the first vertex.
            ExpectPointNear(Vector3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, a.z),
                       camera->ViewMatrix().MultiplyPoint3(world[i]));
            // The divisor is the number of segments, so at least two points are needed here.
            EXPECT_FLOAT_EQ(a.u, float(i) / float(world.size() - 1));
            EXPECT_EQ(a.v, 1.0f);
            EXPECT_EQ(b.v, 0.0f);
        }
    }

    StreamCaptureDevice capture;
    Camera* camera = nullptr;
    LineRenderer* line = nullptr;
    ChannelAssigns channels;

private:
    GfxDevice* m_Previous = nullptr;
};

} // namespace

TEST_F(LineRendererTest, DrawsOneStripOfTwoVerticesPerPointInViewSpace)
{
    line->Reset();
    line->SetWidth(0.5f, 0.5f);
    const std::vector<Vector3f> world = {Vector3f(0.0f, 0.0f, 5.0f), Vector3f(1.0f, 2.0f, 6.0f)};
    Place(world);
    line->Draw(0, channels);
    EXPECT_EQ(capture.stream.askedMask, 13u);
    EXPECT_EQ(capture.stream.askedMode, int(kDrawTriangleStrip));
    ExpectDrawnAt(world);
    EXPECT_EQ(capture.stream.At(0, 0).color, 0xFFFFFFFFu);

    // Local points follow the game object; world points stay put.
    line->GetGameObject().GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    capture.stream.drawn.clear();
    line->Draw(0, channels);
    ExpectDrawnAt(world);
    line->SetUseWorldSpace(false);
    capture.stream.drawn.clear();
    line->Draw(0, channels);
    // The object's position of 10 along x is added to local points at draw time: x = 0 and 1
    // become 10 and 11.
    ExpectDrawnAt({Vector3f(10.0f, 0.0f, 5.0f), Vector3f(11.0f, 2.0f, 6.0f)});
    // The stored points are left as they were given; the offset is applied for drawing and not
    // written back.
    EXPECT_EQ(line->GetPosition(0).x, 0.0f);

    // A one-point line never enters the scene and is never drawn.
    EXPECT_TRUE(line->IsInScene());
    Place({Vector3f(1.0f, 1.0f, 1.0f)});
    EXPECT_FALSE(line->IsInScene());
    capture.stream.drawn.clear();
    // Draw is called directly although the line is out of the scene, so the renderer itself has to
    // turn down a single point.
    line->Draw(0, channels);
    EXPECT_TRUE(capture.stream.drawn.empty());
    Place(world);
    EXPECT_TRUE(line->IsInScene());

    // A refused chunk draws nothing that frame.
    capture.stream.drawn.clear();
    capture.stream.failChunk = true;
    line->Draw(0, channels);
    EXPECT_TRUE(capture.stream.drawn.empty());
}

TEST_F(LineRendererTest, OutOfRangePointsLogAndBoundsIgnoreTheWidth)
{
    line->Reset();
    line->SetWidth(10.0f, 10.0f);
    Place({Vector3f(-1.0f, 2.0f, 3.0f), Vector3f(5.0f, 2.0f, 3.0f)});
    {
        LogCapture log;
        // With two points, index 2 is the first one past the end. Both bad calls log an error and
        // leave the points and their count alone.
        line->SetPosition(2, Vector3f(9.0f, 9.0f, 9.0f));
        line->SetPosition(-1, Vector3f(9.0f, 9.0f, 9.0f));
        ASSERT_EQ(LogCapture::Entries().size(), 2u);
        EXPECT_NE(LogCapture::Entries()[0].message.find("LineRenderer.SetPosition index out of bounds!"),
                  std::string::npos);
    }
    EXPECT_EQ(line->GetPositionCount(), 2);
    ExpectPointNear(line->GetPosition(1), Vector3f(5.0f, 2.0f, 3.0f));

    line->GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 100.0f, 0.0f));
    // This is a reference to the line's own data, so the later call to GetTransformInfo refreshes
    // the same object.
    const TransformInfo& info = line->GetTransformInfo();
    // x runs from -1 to 5, giving centre 2 and extent 3. The width of 10 adds nothing, and the
    // object's height of 100 does not move world points.
    ExpectPointNear(info.worldAABB.m_Center, Vector3f(2.0f, 2.0f, 3.0f));
    ExpectPointNear(info.worldAABB.m_Extent, Vector3f(3.0f, 0.0f, 0.0f));
    // The local box is seen from the object, so its height is 2 - 100 = -98.
    ExpectPointNear(info.localAABB.m_Center, Vector3f(2.0f, -98.0f, 3.0f));
    line->SetUseWorldSpace(false);
    line->GetTransformInfo();
    // The same numbers now count as local, so the world centre rises to 2 + 100 = 102.
    ExpectPointNear(info.worldAABB.m_Center, Vector3f(2.0f, 102.0f, 3.0f));
    ExpectPointNear(info.localAABB.m_Extent, Vector3f(3.0f, 0.0f, 0.0f));
}

TEST_F(LineRendererTest, SavedPointsParametersAndSpaceReadBackIntoAnotherLine)
{
    line->Reset();
    const std::vector<Vector3f> points = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    Place(points);
    line->SetWidth(0.25f, 2.0f);
    line->SetColors(ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8));
    line->SetUseWorldSpace(false);

    TypeTree tree;
    BuildTypeTree(*line, tree, 0);
    // The fields are found by counting back from the end, so adding one after them in the line's
    // layout means changing these offsets.
    const TypeTree& space = tree.m_Children.back();
    const TypeTree& parameters = *std::prev(tree.m_Children.end(), 2);
    const TypeTree& positions = *std::prev(tree.m_Children.end(), 3);
    EXPECT_EQ(std::string(positions.m_Name.c_str()), "m_Positions");
    EXPECT_EQ(positions.m_MetaFlag & 2048, 2048);
    EXPECT_EQ(std::string(parameters.m_Type.c_str()), "LineParameters");
    std::vector<std::string> children;
    for (const TypeTree& child : parameters.m_Children)
        children.emplace_back(child.m_Name.c_str());
    EXPECT_EQ(children, (std::vector<std::string>{"startWidth", "endWidth", "m_StartColor", "m_EndColor"}));
    EXPECT_EQ(std::string(space.m_Name.c_str()), "m_UseWorldSpace");
    EXPECT_EQ(space.m_MetaFlag & 2048, 0);

    GameObject* go = MakeGameObject("copy", false);
    auto* copy = static_cast<LineRenderer*>(AddComponentByName(*go, "LineRenderer"));
    const Vector3f one(0, 0, 0);
    // The copy already holds one point, so reading has to replace the array and change its size,
    // not just fill it.
    copy->SetPositions(&one, 1);
    LabeledArray<uint8_t> bytes;
    WriteObjectToBytes(*line, bytes, 0);
    ReadObjectFromBytes(*copy, bytes, 0);
    ASSERT_EQ(copy->GetPositionCount(), 3);
    ExpectPointNear(copy->GetPosition(2), points[2]);
    EXPECT_EQ(copy->GetEndWidth(), 2.0f);
    EXPECT_EQ(copy->GetParameters().endColor.rgba, ColorRGBA32(5, 6, 7, 8).rgba);
    EXPECT_FALSE(copy->GetUseWorldSpace());
    // The copy went from one point to three by reading, which must be enough to bring it into the
    // scene.
    Renderer::ProcessPendingRenderers();
    EXPECT_TRUE(copy->IsInScene());
}

// Older files name the space flag "m_WorldSpace"; the rename maps it onto
// "m_UseWorldSpace", and the stored byte sits where the flag is read.
TEST_F(LineRendererTest, AFileStoringTheOldWorldSpaceNameLoadsIntoUseWorldSpace)
{
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    const char* renamed = GetFieldRenameRegistry()->FindNewName("LineRenderer", "m_WorldSpace");
    ASSERT_NE(renamed, nullptr);
    TypeTree tree;
    BuildTypeTree(*line, tree, 0);
    // The flag has to be the last field in the tree, since the byte edited below is the last one
    // written.
    EXPECT_EQ(std::string(tree.m_Children.back().m_Name.c_str()), renamed);

    line->SetUseWorldSpace(false);
    LabeledArray<uint8_t> bytes;
    WriteObjectToBytes(*line, bytes, 0);
    // A zero here agrees with the false just set, before the byte is changed by hand.
    ASSERT_EQ(bytes[bytes.size() - 1], 0);
    bytes[bytes.size() - 1] = 1; // the old file's "m_WorldSpace": true
    ReadObjectFromBytes(*line, bytes, 0);
    EXPECT_TRUE(line->GetUseWorldSpace());
}

namespace {

// A trail on a moving game object, stepped frame by frame: the clock moves,
// the object is placed and the pending renderers are processed.
class TrailRendererTest : public LineRendererTest {
protected:
    TrailRendererTest()
    {
        // The base fixture has already started the scene runtime, so the clock can be created and
        // put in its slot before the trail exists.
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        TimeManagerInstance().SetTime(0.0);
        GameObject* go = MakeGameObject("trail", false);
        go->GetTransform()->Reset();
        trail = static_cast<TrailRenderer*>(AddComponentByName(*go, "TrailRenderer"));
        trail->Reset();
    }
    // The slot is emptied before the base destructor runs.
    ~TrailRendererTest() override { SetManagerSlot(kTimeManagerSlot, nullptr); }

    void Frame(double dt, const Vector3f& position)
    {
        // Time and position are both set before the renderers are processed, because that step
        // records new points and drops old ones using the two. The step is added to a running
        // clock, so callers pass differences.
        m_Clock += dt;
        TimeManagerInstance().SetTime(m_Clock);
        trail->GetGameObject().GetTransform()->SetPosition(position);
        Renderer::ProcessPendingRenderers();
    }

    TrailRenderer* trail = nullptr;

private:
    double m_Clock = 0.0;
};

} // namespace

TEST_F(TrailRendererTest, ResetDefaultsAndRecordingBeyondTheMinimumDistance)
{
    EXPECT_EQ(trail->GetTime(), 5.0f);
    EXPECT_FLOAT_EQ(trail->GetMinVertexDistance(), 0.1f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(trail->GetColor(i).rgba, 0xFFFFFFFFu);
    // The last of the five colours has zero alpha, so by default the old end of a trail fades out.
    EXPECT_EQ(trail->GetColor(4).rgba, ColorRGBA32(255, 255, 255, 0).rgba);

    // The first update records the position at once; a move of exactly the
    // minimum distance records nothing, a farther one records.
    trail->SetMinVertexDistance(0.5f);
    Frame(0.1, Vector3f(0.0f, 0.0f, 10.0f));
    ASSERT_EQ(trail->GetPointCount(), 1);
    Frame(0.1, Vector3f(0.5f, 0.0f, 10.0f));
    EXPECT_EQ(trail->GetPointCount(), 1);
    // 0.6 away from the point recorded at z = 10, beyond the minimum of 0.5. The distance counts
    // from the last recorded point, not from the previous frame's position.
    Frame(0.1, Vector3f(0.0f, 0.0f, 10.6f));
    ASSERT_EQ(trail->GetPointCount(), 2);
    // The newest point is kept at index 0.
    ExpectPointNear(trail->GetPoint(0), Vector3f(0.0f, 0.0f, 10.6f));
    EXPECT_TRUE(trail->HadTrail());

    // Two points draw with the newest end at the object's current position.
    trail->GetGameObject().GetTransform()->SetPosition(Vector3f(0.2f, 0.0f, 10.6f));
    trail->Draw(0, channels);
    ASSERT_EQ(capture.stream.drawn.size(), 1u);
    EXPECT_EQ(capture.stream.askedMask, 13u);
    const CapturingStreamVBO::Vertex a = capture.stream.At(0, 0), b = capture.stream.At(0, 1);
    ExpectPointNear(Vector3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, a.z),
               camera->ViewMatrix().MultiplyPoint3(Vector3f(0.2f, 0.0f, 10.6f)));
    EXPECT_EQ(a.color, 0xFFFFFFFFu);
    // The stored box becomes the drawn points' box plus half the width.
    const TransformInfo& info = trail->GetTransformInfo();
    // The drawn points span x from 0 to 0.2 and z from 10 to 10.6. Half the width, 0.5, is then
    // added to the half-sizes 0.1, 0 and 0.3.
    ExpectPointNear(info.worldAABB.m_Center, Vector3f(0.1f, 0.0f, 10.3f));
    ExpectPointNear(info.worldAABB.m_Extent, Vector3f(0.6f, 0.5f, 0.8f));

    // The points age away m_Time after they were recorded; the moved object
    // starts again from one point.
    Frame(6.0, Vector3f(3.0f, 0.0f, 10.6f));
    ASSERT_EQ(trail->GetPointCount(), 1);
    ExpectPointNear(trail->GetPoint(0), Vector3f(3.0f, 0.0f, 10.6f));
}

TEST_F(TrailRendererTest, ZeroTimeNeverHoldsTwoPointsAndReadingAutodestructOffForgetsThePastTrail)
{
    trail->SetTime(0.0f);
    for (int frame = 0; frame < 5; ++frame) {
        // A step of 1 is far beyond the default minimum distance of 0.1, so it is the zero
        // lifetime that keeps a second point from staying.
        Frame(0.1, Vector3f(float(frame), 0.0f, 10.0f));
        EXPECT_LE(trail->GetPointCount(), 1);
    }
    EXPECT_FALSE(trail->HadTrail());
    capture.stream.drawn.clear();
    trail->Draw(0, channels);
    EXPECT_TRUE(capture.stream.drawn.empty());

    // Reading m_Autodestruct false forgets a past trail; true keeps it.
    trail->SetTime(5.0f);
    Frame(0.1, Vector3f(20.0f, 0.0f, 10.0f));
    // One point was left from the loop, and the move to x = 20 adds a second, which is what makes
    // a past trail.
    ASSERT_TRUE(trail->HadTrail());
    // True has to come first: reading false clears the past trail, and nothing in the loop would
    // bring it back.
    for (bool autodestruct : {true, false}) {
        trail->SetAutodestruct(autodestruct);
        LabeledArray<uint8_t> bytes;
        WriteObjectToBytes(*trail, bytes, 0);
        ReadObjectFromBytes(*trail, bytes, 0);
        EXPECT_EQ(trail->HadTrail(), autodestruct);
    }
    TypeTree tree;
    BuildTypeTree(*trail, tree, 0);
    // The colours are the third field from the end, with one child for each of the five keys.
    const TypeTree& colors = *std::prev(tree.m_Children.end(), 3);
    EXPECT_EQ(std::string(colors.m_Type.c_str()), "Gradient");
    ASSERT_EQ(colors.m_Children.size(), 5u);
    EXPECT_EQ(std::string(colors.m_Children.back().m_Name.c_str()), "m_Color[4]");
}
