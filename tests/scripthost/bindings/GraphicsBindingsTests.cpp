// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/Texture.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::GL;
using OrvaneEngine::Graphics;
using ScriptMatrix = OrvaneEngine::Matrix4x4;

// Only element (0, 0) differs from the identity, so a test can tell which matrix it got back by
// reading that one number, as DeviceScales does. MakeIdentity has to run first because it would
// overwrite the scale.
Matrix4x4f Scaled(float scale)
{
    Matrix4x4f matrix;
    matrix.MakeIdentity();
    matrix.Get(0, 0) = scale;
    return matrix;
}

// The script-side counterpart of an identity. Tests that need a recognisable matrix change one
// element afterwards, such as m00 = 4 for the projection.
ScriptMatrix ScriptIdentity()
{
    ScriptMatrix matrix;
    matrix.m00 = matrix.m11 = matrix.m22 = matrix.m33 = 1.0f;
    return matrix;
}

// A streaming buffer that lends plain memory and keeps, per draw, the
// vertices and indices released.
class CapturingChunks : public DynamicVBO {
public:
    // The drawing code fills this through a void pointer, so the order and sizes of the fields
    // must stay equal to the layout it writes: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates, 24 in total.
    struct Vertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    // Lends arrays sized to the largest counts the caller may need. The pointers hold until the
    // next GetChunk, whose assign may move the storage. Refilling with zeros keeps vertices of an
    // earlier draw from showing up in a later one.
    bool GetChunk(uint32_t, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices,
                  void** outIndices) override
    {
        m_Vertices.assign(maxVertices, Vertex{});
        m_Indices.assign(maxIndices, 0);
        *outVertices = m_Vertices.data();
        *outIndices = m_Indices.data();
        return true;
    }
    // Cuts the lent arrays down to what was really written, so a test can check the exact vertex
    // and index counts rather than the maximum asked for in GetChunk.
    void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) override
    {
        m_Vertices.resize(vertexCount);
        m_Indices.resize(indexCount);
    }
    // Stores copies, since the next GetChunk overwrites the lent arrays. The sizes are right only
    // if ReleaseChunk has run before this.
    void DrawChunk(const ChannelAssigns&) override
    {
        vertices.push_back(m_Vertices);
        indices.push_back(m_Indices);
    }

    // Both lists grow together in DrawChunk, so entry i of each belongs to the same draw.
    std::vector<std::vector<Vertex>> vertices;
    std::vector<std::vector<uint16_t>> indices;

private:
    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

class ChunkRecordingDevice : public RecordingGfxDevice {
public:
    // Streamed geometry ends up in the capturing buffer, while the other device calls are still
    // logged by the base class.
    DynamicVBO& GetDynamicVBO() override { return chunks; }
    CapturingChunks chunks;
};

class GraphicsBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caps are global to the process, so they are put back to their defaults before each
        // test.
        GetGraphicsCaps() = GraphicsCaps();
        StartScriptBindings();
        Tintscript::InitShaderGlobals();
    }

    // Searching backwards from position 0 can match only at the start of the string, so this is a
    // starts-with test. A longer call name that begins with the prefix is counted too.
    int CountCalls(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& call : device.calls)
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // The view, world and projection x scales of the device.
    std::vector<float> DeviceScales()
    {
        return {device.GetViewMatrix().Get(0, 0), device.GetWorldMatrix().Get(0, 0),
                device.GetProjectionMatrix().Get(0, 0)};
    }

    // A material over a compiled one-pass shader.
    static Material* OnePassMaterial()
    {
        // The shader has a single pass, so 0 is the only pass index a test can apply. Tests reach
        // the shader again through the material's GetShader.
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(R"(Shader "One" { SubShader { Pass { } } })");
        return Material::NewFromShader(shader, 0);
    }

    // Googletest builds a new fixture for each test, so the call log and the captured chunks start
    // empty.
    ChunkRecordingDevice device;
};

}  // namespace

// Script mode numbers are not the device's primitive numbers: 1 becomes 3, 4 becomes 0, 5 becomes
// 1 and 7 becomes 2.
TEST_F(GraphicsBindings, BeginTakesTheFourScriptModesAndRaisesForOthers)
{
    struct Case {
        int32_t mode;
        const char* begun;  // null: refused
    };
    // The refused values cover the gaps between accepted modes (2 and 6) as well as zero and a
    // negative number, so a plain range check would not pass.
    const Case cases[] = {{1, "ImmediateBegin 3"}, {4, "ImmediateBegin 0"}, {5, "ImmediateBegin 1"},
                          {7, "ImmediateBegin 2"}, {2, nullptr},          {0, nullptr},
                          {6, nullptr},            {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Cleared on each round so that the whole log can be compared, which also proves that no
        // further call was made.
        device.calls.clear();
        const std::string raised = RaisedBy([&] { GL::Begin(c.mode); });
        if (c.begun != nullptr) {
            EXPECT_EQ(raised, "");
            EXPECT_EQ(device.calls, std::vector<std::string>{c.begun});
        } else {
            EXPECT_EQ(raised, "OrvaneEngine.OrvaneException:Invalid mode for GL.Begin");
            // The mode is checked before the device is touched, so a refused Begin leaves no
            // half-open primitive behind.
            EXPECT_TRUE(device.calls.empty());
        }
    }
    // One complete Begin, Vertex, End sequence shows the order in which the calls arrive, with
    // QUADS reaching the device as 2.
    device.calls.clear();
    GL::Begin(GL::QUADS);
    GL::Vertex3(1.0f, 2.0f, 3.0f);
    GL::End();
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"ImmediateBegin 2", "ImmediateVertex 1.000 2.000 3.000", "ImmediateEnd 1"}));
}

// One push or pop works on the view, world and projection stacks together, which is why each
// message is expected three times.
TEST_F(GraphicsBindings, MatrixStacksHoldFifteenPushesAndRestoreInReverse)
{
    {
        // Nothing pushed yet: every stack logs and the identities are set.
        ConsoleCapture console;
        // Three different scales, none of them 1, make it visible that the pop replaced all three
        // matrices.
        device.SetViewMatrix(Scaled(5.0f));
        device.SetWorldMatrix(Scaled(6.0f));
        device.SetProjectionMatrix(Scaled(7.0f));
        GL::PopMatrix();
        EXPECT_EQ(ConsoleCapture::Count("Matrix stack empty"), 3u);
        EXPECT_EQ(DeviceScales(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }
    ConsoleCapture console;
    // The offsets 100 and 200 keep the stacks apart: push 3 stores 3, 103 and 203, so a value
    // restored from the wrong stack would be noticed.
    for (int i = 1; i <= 16; ++i) {
        device.SetViewMatrix(Scaled(float(i)));
        device.SetWorldMatrix(Scaled(float(100 + i)));
        device.SetProjectionMatrix(Scaled(float(200 + i)));
        GL::PushMatrix();
        // Fifteen pushes are silent. The sixteenth logs once for each stack and stores nothing.
        EXPECT_EQ(ConsoleCapture::Count("Matrix stack full depth reached"), i == 16 ? 3u : 0u) << i;
    }
    // Starts at 15 because the refused push never kept 16, 116 and 216. The first pop therefore
    // gives 15, 115 and 215, and the last one 1, 101 and 201.
    for (int i = 15; i >= 1; --i) {
        GL::PopMatrix();
        EXPECT_EQ(DeviceScales(), (std::vector<float>{float(i), float(100 + i), float(200 + i)})) << i;
    }
    EXPECT_EQ(ConsoleCapture::Count("Matrix stack empty"), 0u);
    // Empty again: the outermost push's matrices stay in the bottom slots.
    device.SetViewMatrix(Scaled(9.0f));
    // The view scale goes from 9 back to 1 even though the pop is logged as empty. A pop on an
    // empty stack still loads the bottom slot, which held the identity in the first block and now
    // holds what the push with i = 1 wrote.
    GL::PopMatrix();
    EXPECT_EQ(ConsoleCapture::Count("Matrix stack empty"), 3u);
    EXPECT_EQ(DeviceScales(), (std::vector<float>{1.0f, 101.0f, 201.0f}));
}

TEST_F(GraphicsBindings, ClearsTakeStencilWithDepthAndNothingWithoutFlags)
{
    const OrvaneEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        bool depth;
        bool colour;
        const char* cleared;
    };
    // The first number is the mask: colour contributes 1, and depth contributes 6 because stencil
    // goes with it, so both together give 7. With neither flag the call still reaches the device,
    // with mask 0.
    const Case cases[] = {{false, false, "Clear 0 (1, 0, 0, 1) 0.5 0"},
                          {true, false, "Clear 6 (1, 0, 0, 1) 0.5 0"},
                          {false, true, "Clear 1 (1, 0, 0, 1) 0.5 0"},
                          {true, true, "Clear 7 (1, 0, 0, 1) 0.5 0"}};
    for (const Case& c : cases) {
        device.calls.clear();
        GL::Clear(c.depth, c.colour, red, 0.5f);
        EXPECT_EQ(device.calls, std::vector<std::string>{c.cleared});
    }
    device.calls.clear();
    // Leaving out the last argument clears depth to 1.
    GL::Clear(true, false, red);
    EXPECT_EQ(device.calls, std::vector<std::string>{"Clear 6 (1, 0, 0, 1) 1 0"});
}

TEST_F(GraphicsBindings, DeviceStateCallsReachTheDevice)
{
    GL::SetRevertBackfacing(true);
    EXPECT_EQ(CountCalls("SetUserBackfaceMode 1"), 1);

    // A scale other than 1 is needed here, or the check after LoadIdentity would pass without any
    // reset.
    device.SetViewMatrix(Scaled(3.0f));
    device.SetWorldMatrix(Scaled(3.0f));
    GL::LoadIdentity();
    EXPECT_EQ(device.GetViewMatrix().Get(0, 0), 1.0f);
    ScriptMatrix projection = ScriptIdentity();
    projection.m00 = 4.0f;
    // The matrix is stored as given. The 4 in m00 also serves as a marker for the pixel matrix and
    // ortho checks further down.
    GL::LoadProjectionMatrix(projection);
    EXPECT_EQ(device.GetProjectionMatrix().Get(0, 0), 4.0f);

    // This device's clip depth is 0..1: row 2 becomes half of rows 2 and 3,
    // and row 1 flips when rendering into a texture.
    const ScriptMatrix converted = GL::GetGPUProjectionMatrix(ScriptIdentity(), true);
    // Traced from the identity: row 1 is negated, so m11 is -1. Row 2 becomes (row 2 + row 3) / 2,
    // which gives m22 = (1 + 0) / 2 and m23 = (0 + 1) / 2.
    EXPECT_EQ(converted.m11, -1.0f);
    EXPECT_EQ(converted.m22, 0.5f);
    EXPECT_EQ(converted.m23, 0.5f);
    // Only the render-to-texture flag causes the flip; without it row 1 stays as it was.
    EXPECT_EQ(GL::GetGPUProjectionMatrix(ScriptIdentity(), false).m11, 1.0f);

    // No camera is being rendered: the pixel matrix changes nothing.
    GL::LoadPixelMatrix();
    EXPECT_EQ(device.GetProjectionMatrix().Get(0, 0), 4.0f);
    // Unlike the pixel matrix, this one needs no camera, so the marker 4 must be gone from the
    // projection.
    GL::LoadOrtho();
    EXPECT_EQ(device.GetViewMatrix().Get(0, 0), 1.0f);
    EXPECT_NE(device.GetProjectionMatrix().Get(0, 0), 4.0f);

    // A null target binds the back buffer at mip 0 without a cube face.
    device.calls.clear();
    Graphics::BindRenderTarget(nullptr);
    // Asserted before the loop, which would otherwise pass without checking anything if no such
    // call had been logged.
    ASSERT_EQ(CountCalls("SetRenderTargets"), 1);
    for (const std::string& call : device.calls) {
        if (call.rfind("SetRenderTargets", 0) == 0) {
            EXPECT_TRUE(call.ends_with(" 0 -1")) << call;
        }
    }
}

// DrawMeshNow takes no material. It draws with the pass applied last by SetPass, so that pass must
// still exist at the time of the draw.
TEST_F(GraphicsBindings, DrawMeshNowNeedsALiveSetPass)
{
    Material* material = OnePassMaterial();
    Shader* shader = material->GetShader();
    Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    const Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(points, 3);
    const uint16_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    auto* scriptMesh = Script<OrvaneEngine::Mesh>(mesh);

    ASSERT_TRUE(Script<OrvaneEngine::Material>(material)->SetPass(0));
    // Drops whatever creating the objects and applying the pass logged, so that only the draw
    // itself is counted.
    device.calls.clear();
    Graphics::DrawMeshNow(scriptMesh, ScriptIdentity());
    // The mesh has not been drawn before, so its vertex buffer is created by this call and shows
    // that the draw went through.
    EXPECT_EQ(CountCalls("CreateVBO"), 1) << "drawn with the applied pass";

    EXPECT_EQ(RaisedBy([] { Graphics::DrawMeshNow(nullptr, ScriptIdentity()); }), "System.NullReferenceException:");

    // Destroying the shader takes the applied pass with it, although the mesh and the material
    // still exist. The next draw must log a message and leave the device alone.
    DestroyObjectAndFree(shader);
    ConsoleCapture console;
    device.calls.clear();
    Graphics::DrawMeshNow(scriptMesh, ScriptIdentity(), 0);
    EXPECT_EQ(ConsoleCapture::Count("DrawMesh requires material.SetPass before!"), 1u);
    EXPECT_TRUE(device.calls.empty());
}

// The refusals differ in kind: a blit without a material logs an error and returns, while a null
// buffer raises an exception in the script.
TEST_F(GraphicsBindings, BlitsWithoutMaterialAndTargetsWithoutBufferAreRefused)
{
    ConsoleCapture console;
    Graphics::Blit(nullptr, nullptr, nullptr);
    Graphics::BlitMultiTap(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Graphics.Blit: material is null"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Graphics.BlitMultiTap: material is null"), 1u);
    EXPECT_EQ(RaisedBy([] { Graphics::SetRandomWriteTarget(0, nullptr); }), "System.NullReferenceException:GetRef");
    Graphics::ClearRandomWriteTargets();
}

TEST_F(GraphicsBindings, DrawTextureDrawsAQuadOrANineSliceInWholePixels)
{
    Material* material = OnePassMaterial();
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    // The 16 x 8 size matters later, when borders given in pixels are turned into texture
    // coordinates.
    ASSERT_TRUE(texture->InitTexture(16, 8, 5, 0));
    OrvaneEngine::InternalDrawTextureArguments arguments;
    // The edges are rounded to whole pixels after adding the size: left 10.4 to 10, top 20.6 to
    // 21, right 110.4 to 110 and bottom 70.6 to 71.
    arguments.screenRect = OrvaneEngine::Rect{10.4f, 20.6f, 100.0f, 50.0f};
    arguments.texture = Script<OrvaneEngine::Texture>(texture);
    arguments.sourceRect = OrvaneEngine::Rect{0.0f, 0.0f, 1.0f, 1.0f};
    arguments.color = OrvaneEngine::Color32(1, 2, 3, 4);
    arguments.mat = Script<OrvaneEngine::Material>(material);
    Graphics::DrawTexture(&arguments);
    ASSERT_EQ(device.chunks.vertices.size(), 1u);
    // Refers into the list of draws, which may move when another draw is added, so it must not be
    // read after the second DrawTexture.
    const std::vector<CapturingChunks::Vertex>& quad = device.chunks.vertices[0];
    ASSERT_EQ(quad.size(), 4u);
    // Two triangles share the edge between vertices 1 and 2, leaving 0 and 3 as opposite corners.
    // Checking those two covers all four edges of the rectangle.
    EXPECT_EQ(device.chunks.indices[0], (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // (x0, bottom) first with uv (0, 0); the top row takes v = 1.
    EXPECT_EQ(quad[0].x, 10.0f);
    EXPECT_EQ(quad[0].y, 71.0f);
    EXPECT_EQ(quad[3].x, 110.0f);
    EXPECT_EQ(quad[3].y, 21.0f);
    EXPECT_EQ(quad[3].u, 1.0f);
    EXPECT_EQ(quad[3].v, 1.0f);
    EXPECT_EQ(quad[0].color, ColorRGBA32(1, 2, 3, 4).rgba);
    // The draw sets the texture on the caller's own material, and it stays there afterwards.
    EXPECT_EQ(material->GetTextureProperty("_MainTex"), texture);

    // Borders in texture pixels: a 4 x 4 grid, columns inset by the borders.
    arguments.leftBorder = 4;
    arguments.topBorder = 2;
    Graphics::DrawTexture(&arguments);
    ASSERT_EQ(device.chunks.vertices.size(), 2u);
    const std::vector<CapturingChunks::Vertex>& grid = device.chunks.vertices[1];
    ASSERT_EQ(grid.size(), 16u);
    // A 4 x 4 grid has 9 cells of two triangles each: 9 x 6 = 54 indices. The full grid is built
    // although only the left and top borders were set.
    ASSERT_EQ(device.chunks.indices[1].size(), 54u);
    // Second column of the bottom row: x = 10 + 4 = 14 and u = 4 / 16 = 0.25.
    EXPECT_EQ(grid[1].x, 14.0f);
    EXPECT_EQ(grid[1].u, 0.25f);
    // Index 8 is the first vertex of the third row, counted from the bottom. It lies 2 pixels
    // below the top edge, so y = 21 + 2 = 23 and v = 1 - 2 / 8 = 0.75.
    EXPECT_EQ(grid[8].y, 23.0f);
    EXPECT_EQ(grid[8].v, 0.75f);

    ConsoleCapture console;
    arguments.texture = nullptr;
    Graphics::DrawTexture(&arguments);
    EXPECT_EQ(ConsoleCapture::Count("DrawGUITexture: texture is null"), 1u);
    // Still the two earlier draws: a null texture is logged and nothing is streamed.
    EXPECT_EQ(device.chunks.vertices.size(), 2u);
}
