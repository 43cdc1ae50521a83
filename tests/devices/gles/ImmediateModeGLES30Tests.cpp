// orvane-test: own-program
// Immediate mode of the OpenGL ES 3.0 device: batching, buffers and draws on
// the recording table; a quad on Mesa.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/ImmediateModeGLES30.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

// Stands in for the device behind immediate mode: it makes the test's program current before a
// draw and adds up what is reported.
class ImmediateHostStub : public ImmediateDrawHostGLES30 {
public:
    void BeforeImmediateDraw() override
    {
        ++commits;
        // Zero leaves the current program alone, as in the tests that run on the recording table
        // and have no program.
        if (program != 0)
            glUseProgram(program);
    }
    void CountImmediateDraw(int primitiveCount, int vertexCount) override
    {
        ++drawCalls;
        primitives += primitiveCount;
        vertices += vertexCount;
    }
    // Not owned: the test that links a program also deletes it.
    GLuint program = 0;
    int commits = 0;
    int drawCalls = 0;
    int primitives = 0;
    int vertices = 0;
};

class ImmediateModeTest : public ::testing::Test {
protected:
    // The capabilities are global to the process, so values left by an earlier test are cleared
    // first. Eleven attributes are position, colour, normal and 8 coordinates. The fixture's
    // members already exist when this runs.
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().maxVertexAttribs = 11;
        GetGraphicsCaps().maxTexCoords = 8;
    }
    void Emit(GfxPrimitiveType type, int count)
    {
        immediate.Begin(type);
        for (int i = 0; i < count; ++i)
            immediate.Vertex(static_cast<float>(i), 0, 0);
        immediate.End();
    }
    // Calls that start with one of the prefixes.
    size_t CallsStartingWith(std::initializer_list<const char*> prefixes)
    {
        // A search from the back limited to position 0 is a test for a prefix. A call that fits
        // two prefixes counts twice, so the prefixes given must not overlap.
        size_t found = 0;
        for (const std::string& call : gl.Calls())
            for (const char* prefix : prefixes)
                found += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return found;
    }
    // 34962 is GL_ARRAY_BUFFER; index uploads go to 34963, GL_ELEMENT_ARRAY_BUFFER, and are not
    // counted here.
    size_t VertexUploads() { return CallsStartingWith({"glBufferData(34962", "glBufferSubData(34962"}); }

    // The order of these members matters. The recorder comes first, so it outlives the others and
    // still receives GL calls from their destructors; immediate comes last because it is built
    // from host and pool.
    RecordingGL gl;
    DataBufferPoolGLES30 pool;
    ImmediateHostStub host;
    ImmediateModeGLES30 immediate{host, pool};
};

}  // namespace

TEST_F(ImmediateModeTest, QuadsAreCutEvery511AndDrawnThroughTheQuadIndices)
{
    Emit(GfxPrimitiveType::Quads, 16000);
    const std::vector<std::string> draws = gl.CallsTo("glDrawElements");
    ASSERT_EQ(draws.size(), 8u);
    // 511 quads are 2044 vertices and, at two triangles each, 3066 indices. The last batch has
    // 1692 / 4 = 423 quads, hence 2538 indices.
    EXPECT_EQ(draws.front(), "glDrawElements(4, 3066, 5123, p)");
    EXPECT_EQ(draws.back(), "glDrawElements(4, 2538, 5123, p)") << "16000 - 7 * 2044 = 1692 vertices";
    EXPECT_EQ(CallsStartingWith({"glBufferData(34963"}), 1u) << "one quad index buffer for every batch";
    EXPECT_EQ(host.drawCalls, 8);
    EXPECT_EQ(host.vertices, 16000);
    // Primitives are counted as triangles: 4000 quads make 8000.
    EXPECT_EQ(host.primitives, 8000);
}

TEST_F(ImmediateModeTest, TriangleListsAreCutEvery2046AndOtherTypesDrawArrays)
{
    Emit(GfxPrimitiveType::Triangles, 3000);
    Emit(GfxPrimitiveType::TriangleStrip, 5);
    Emit(GfxPrimitiveType::Lines, 6);
    Emit(GfxPrimitiveType::LineStrip, 6);
    Emit(GfxPrimitiveType::Points, 6);
    // 2046 is a multiple of 3, so the cut after 682 triangles splits none, and 954 vertices
    // remain.
    EXPECT_EQ(gl.CallsTo("glDrawArrays"),
              (std::vector<std::string>{"glDrawArrays(4, 0, 2046)", "glDrawArrays(4, 0, 954)",
                                        "glDrawArrays(5, 0, 5)", "glDrawArrays(1, 0, 6)"}));
    EXPECT_EQ(host.drawCalls, 4) << "line strips and points are collected, not drawn";
    // 3000 / 3 triangles, 5 - 2 from the strip and 6 / 2 lines.
    EXPECT_EQ(host.primitives, 1000 + 3 + 3);
    EXPECT_EQ(immediate.GetVertexCount(), 0u);
}

TEST_F(ImmediateModeTest, SmallBatchesDrawFromClientMemoryLargerOnesFromAPooledBuffer)
{
    // Four vertices are the most that still go without a buffer, and the fifth tips the batch
    // over. That neither count makes whole triangles does not matter here.
    Emit(GfxPrimitiveType::Triangles, 4);
    EXPECT_EQ(VertexUploads(), 0u);
    EXPECT_EQ(pool.InFlightCount(), 0u);
    Emit(GfxPrimitiveType::Triangles, 5);
    EXPECT_EQ(VertexUploads(), 1u);
    EXPECT_EQ(pool.InFlightCount(), 1u) << "released to the pool, in flight until the GPU is done";
    EXPECT_EQ(gl.CallsTo("glVertexAttribPointer").size(), 11u * 2) << "position, colour, normal, 8 coordinates";
}

TEST_F(ImmediateModeTest, ColoursClampAndTruncateAndBadUnitsAreRefused)
{
    ConsoleCapture console;
    immediate.Color(1.5f, -1.0f, 0.5f, 1.0f);
    const uint8_t* color = immediate.GetCurrentVertex().color;
    // 1.5 clamps to 255 and -1 to 0, while 0.5 * 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(std::vector<int>(color, color + 4), (std::vector<int>{255, 0, 127, 255}));
    immediate.TexCoordAll(1, 2, 3);
    immediate.TexCoord(7, 4, 5, 6);
    // Units run from 0 to 7 with a limit of 8, so this is the first one refused. Entry 8 staying
    // zero also shows that TexCoordAll stopped at the limit.
    immediate.TexCoord(8, 9, 9, 9);
    EXPECT_EQ(ConsoleCapture::Count("Invalid unit for texcoord"), 1u);
    EXPECT_EQ(immediate.GetCurrentVertex().texCoords[7][0], 4.0f);
    EXPECT_EQ(immediate.GetCurrentVertex().texCoords[0][2], 3.0f);
    EXPECT_EQ(immediate.GetCurrentVertex().texCoords[8][0], 0.0f) << "beyond maxTexCoords";
}

TEST(ImmediateModeMesaTest, AQuadCoversTheTargetInItsColour)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    // MesaGLES resets the capabilities and does not fill in this one, so it is set after the
    // context is made.
    GetGraphicsCaps().maxTexCoords = 8;
    GLuint color = 0, framebuffer = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glViewport(0, 0, 16, 16);
    // Cleared to zero, a pixel that no quad covers fails the check for 255 in either half.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    ImmediateHostStub host;
    host.program = MesaGLES::Link(
        "#version 300 es\nlayout(location = 0) in vec4 pos;\nlayout(location = 1) in vec4 col;\nout vec4 c;\n"
        "void main() { gl_Position = vec4(pos.xyz, 1.0); c = col; }\n",
        "#version 300 es\nprecision mediump float;\nin vec4 c;\nout vec4 o;\nvoid main() { o = c; }\n");
    ASSERT_NE(host.program, 0u);
    {
        // The inner scope ends the pool and immediate mode while the context and the program are
        // still there.
        DataBufferPoolGLES30 pool;
        ImmediateModeGLES30 immediate(host, pool);
        // Two quads (8 vertices, streamed through a pooled buffer): the left
        // half red, the right half blue.
        immediate.Begin(GfxPrimitiveType::Quads);
        immediate.Color(1, 0, 0, 1);
        immediate.Vertex(-1, -1, 0), immediate.Vertex(0, -1, 0), immediate.Vertex(0, 1, 0), immediate.Vertex(-1, 1, 0);
        immediate.Color(0, 0, 1, 1);
        immediate.Vertex(0, -1, 0), immediate.Vertex(1, -1, 0), immediate.Vertex(1, 1, 0), immediate.Vertex(0, 1, 0);
        immediate.End();
        std::vector<uint8_t> pixels(16 * 16 * 4);
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t* p = &pixels[(y * 16 + x) * 4];
                // The shared edge at x = 0 falls at (0 + 1) / 2 * 16 = 8, between pixel centres
                // 7.5 and 8.5, so no pixel is in doubt.
                EXPECT_EQ(p[0], x < 8 ? 255 : 0) << x << "," << y;
                EXPECT_EQ(p[2], x < 8 ? 0 : 255) << x << "," << y;
            }
        immediate.Invalidate();
    }
    glDeleteProgram(host.program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
}
