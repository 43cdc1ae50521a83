// orvane-test: own-program
// Vertex buffers of the OpenGL ES 3.0 device: the GL calls of draws, chunks,
// stream mapping and context loss on the recording table; pixels on Mesa.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/DynamicGLES3VBO.h"
#include "Runtime/devices/gles/GLES3VBO.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"
#include "devices/gles/RecordingMapGL.h"
#include "devices/gles/VertexDrawHostStub.h"

namespace {

// Keeps the bytes of every glBufferData and glBufferSubData before the
// recorder logs the call.
class UploadCapture {
public:
    // Two copies of the current table are taken: one gets the hooks and is installed, the other
    // stays unhooked so the hooks can forward to it. The recorder therefore has to be installed
    // before a capture is made.
    UploadCapture()
    {
        Instance() = this;
        m_Table = GL();
        m_Next = m_Table;
        m_Table.glBufferData = &BufferData;
        m_Table.glBufferSubData = &BufferSubData;
        m_Previous = SetGLFunctions(&m_Table);
    }
    // The old table goes back before the instance is cleared, so no hook can run without an
    // instance. There is one shared instance pointer, so two captures must not be alive together.
    ~UploadCapture()
    {
        SetGLFunctions(m_Previous);
        Instance() = nullptr;
    }
    // The 16-bit values of the last upload.
    std::vector<uint16_t> LastShorts() const
    {
        // Needs at least one upload, as back() on an empty vector is undefined. An upload of 24
        // bytes gives 12 values; an odd last byte would be dropped.
        std::vector<uint16_t> values(uploads.back().size() / 2);
        std::memcpy(values.data(), uploads.back().data(), values.size() * 2);
        return values;
    }

    // One entry per upload call, in call order, so the size of the list is also the number of
    // uploads.
    std::vector<std::vector<uint8_t>> uploads;

private:
    // GL entry points are plain function pointers without a user argument, so the static hooks
    // find their object through this pointer.
    static UploadCapture*& Instance()
    {
        static UploadCapture* instance = nullptr;
        return instance;
    }
    static void Keep(const void* data, GLsizeiptr size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // A call with null data just reserves storage. It is kept as an empty entry, so it still
        // counts as an upload without its size being read from null.
        Instance()->uploads.emplace_back(bytes, bytes + (data != nullptr ? size : 0));
    }
    static void GL_APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
    {
        Keep(data, size);
        Instance()->m_Next.glBufferData(target, size, data, usage);
    }
    static void GL_APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
    {
        Keep(data, size);
        Instance()->m_Next.glBufferSubData(target, offset, size, data);
    }

    // SetGLFunctions receives the address of this member, so the object has to stay in place for
    // as long as the table is installed.
    GLFunctions m_Table;
    GLFunctions m_Next;
    const GLFunctions* m_Previous = nullptr;
};

// Position (float 3) and colour (4 bytes) in one 16-byte stream.
struct Vertex {
    float position[3];
    uint8_t color[4];
};

// The result points into the caller's vector and owns nothing, so the vector must outlive its use.
// The eight-vertex quad below gives a stride of 16 and a dataSize of 128.
VertexBufferData PositionColorData(const std::vector<Vertex>& vertices)
{
    VertexBufferData data;
    data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // Starts at byte 12, behind the three floats. The dimension is 1 because the colour format
    // counts four bytes as one value; the draws still set it up as a four-component attribute.
    data.channels[kChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.streams[0].channelMask = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.vertexCount = static_cast<uint32_t>(vertices.size());
    data.dataSize = vertices.size() * sizeof(Vertex);
    return data;
}

// Slots 1 and 2 arrive at attributes 0 and 1, as the recorded pointer calls in the tests show.
ChannelAssigns PositionColorAssigns()
{
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    assigns.Bind(kChannelColor, 2);
    return assigns;
}

// Runs the buffers against recorded GL calls. Members are destroyed in reverse order, so the pool
// goes while the recorder is still there, and each test's own buffers go before the pool and the
// host they refer to.
class GLES3VBOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caps are global and some tests lower them, so each test starts again from fresh
        // values.
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().maxVertexAttribs = 11;
        GetGraphicsCaps().maxTexCoords = 8;
        GetGraphicsCaps().allowMappedBufferWrites = true;
        pool.OnFrameEnd();
        pool.OnFrameEnd();
    }
    // Two of these calls are enough for a used buffer to count as idle again, which the ring test
    // below relies on.
    void EndFrame() { pool.OnFrameEnd(); }

    RecordingGL gl;
    RecordingMapGL mapping{gl};
    DataBufferPoolGLES30 pool;
    VertexDrawHostStub host;
    // Two separate quads of four corners each, with zero colours: 8 vertices of 16 bytes.
    std::vector<Vertex> quad = {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{1, 1, 0}, {}}, {{0, 1, 0}, {}},
                                {{2, 0, 0}, {}}, {{3, 0, 0}, {}}, {{3, 1, 0}, {}}, {{2, 1, 0}, {}}};
};

TEST_F(GLES3VBOTest, QuadsAreDrawnAsTrianglesFromTheIndexCopy)
{
    GLES3VBO vbo(host, &pool);
    vbo.UpdateVertexData(PositionColorData(quad));
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7};
    vbo.UpdateIndexData({indices, 8});
    ChannelAssigns assigns = PositionColorAssigns();

    struct Case {
        const char* name;
        bool custom;
    };
    for (const Case c : {Case{"DrawVBO", false}, Case{"DrawCustomIndexed", true}}) {
        // Made anew for each case and after the index upload above, so it holds just what the draw
        // itself sends.
        UploadCapture uploads;
        gl.Calls().clear();
        // The vbo reports to this same object, so it is overwritten in place to bring its counts
        // back to zero for the next case.
        host = VertexDrawHostStub();
        if (c.custom)
            vbo.DrawCustomIndexed(assigns, indices, 8, GfxPrimitiveType::Quads, 0, 8, 8);
        else
            vbo.DrawVBO(assigns, 0, 8, GfxPrimitiveType::Quads, 0, 8);
        EXPECT_EQ(gl.CallsTo("glDrawElements"), (std::vector<std::string>{"glDrawElements(4, 12, 5123, p)"}))
            << c.name;
        // A quad a, b, c, d becomes the triangles a, b, c and a, c, d. Eight indices thus turn
        // into 12, which makes the 4 primitives counted below.
        EXPECT_EQ(uploads.LastShorts(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7})) << c.name;
        EXPECT_EQ(host.drawCalls, 1) << c.name;
        EXPECT_EQ(host.primitives, 4) << c.name;
        EXPECT_EQ(host.vertices, 8) << c.name;
        EXPECT_EQ(host.prepared, (std::vector<std::string>{"prepare color8=1 topology=0"})) << c.name;
    }
    // A quad range past the index copy draws nothing.
    gl.Calls().clear();
    // The copy holds eight indices, so eight more counted from a non-zero start cannot all be
    // there. The draw is dropped whole, not shortened to the part that exists.
    vbo.DrawVBO(assigns, 8, 8, GfxPrimitiveType::Quads, 0, 8);
    EXPECT_TRUE(gl.CallsTo("glDrawElements").empty());
}

TEST_F(GLES3VBOTest, AnIndexedDrawBindsTheStreamsAndRecordsUse)
{
    GLES3VBO vbo(host, &pool);
    vbo.UpdateVertexData(PositionColorData(quad));
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    vbo.UpdateIndexData({indices, 6});
    ChannelAssigns assigns = PositionColorAssigns();
    gl.Calls().clear();
    vbo.DrawVBO(assigns, 6, 3, GfxPrimitiveType::Triangles, 0, 4);
    // Buffer names are handed out at run time, so the expected text is built from the ones the vbo
    // really got.
    const GLuint vertexName = vbo.GetStreamBuffer(0)->GetName(), indexName = vbo.GetIndexBuffer()->GetName();
    const std::string v = std::to_string(vertexName), i = std::to_string(indexName);
    // The whole order is fixed here. Both attributes share one stream and so one bind of 34962,
    // the array buffer. The element buffer, 34963, is released after the draw, since with it bound
    // a later draw's client-memory index pointer would be taken as an offset.
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{
                              "glBindBuffer(34962, 0)", "glEnableVertexAttribArray(0)", "glBindBuffer(34962, " + v + ")",
                              "glVertexAttribPointer(0, 3, 5126, 0, 16, p)", "glEnableVertexAttribArray(1)",
                              "glVertexAttribPointer(1, 4, 5121, 1, 16, p)", "glBindBuffer(34963, " + i + ")",
                              "glDrawElements(4, 3, 5123, p)", "glBindBuffer(34963, 0)"}));
    EXPECT_EQ(host.primitives, 1);
    // Both buffers are marked by the draw. Later updates and maps consult that mark to decide
    // whether they may write in place.
    EXPECT_TRUE(vbo.GetStreamBuffer(0)->IsInFlight());
    EXPECT_TRUE(vbo.GetIndexBuffer()->IsInFlight());
    // A second draw enables nothing again.
    gl.Calls().clear();
    vbo.DrawVBO(assigns, 0, 6, GfxPrimitiveType::TriangleStrip, 0, 4);
    EXPECT_TRUE(gl.CallsTo("glEnableVertexAttribArray").empty());
    // A strip of 6 indices makes 6 - 2 = 4 triangles, added to the single triangle of the first
    // draw.
    EXPECT_EQ(host.primitives, 1 + 4);
}

TEST_F(GLES3VBOTest, EachShaderInputTakesItsOwnAttribute)
{
    // Position, UV and UV2 in one 28-byte stream.
    VertexBufferData data;
    data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kChannelUV] = {0, 12, kChannelFormatFloat, 2};
    data.channels[kChannelUV2] = {0, 20, kChannelFormatFloat, 2};
    data.streams[0].channelMask = ChannelBit(kChannelVertex) | ChannelBit(kChannelUV) | ChannelBit(kChannelUV2);
    // 12 bytes of position plus two UV pairs of 8 bytes each, which also gives the offsets 12 and
    // 20 above.
    data.streams[0].stride = 28;
    const std::vector<float> vertices(4 * 7, 0.5f);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.vertexCount = 4;
    data.dataSize = vertices.size() * sizeof(float);
    GLES3VBO vbo(host, &pool);
    vbo.UpdateVertexData(data);
    const uint16_t indices[] = {0, 1, 2};
    vbo.UpdateIndexData({indices, 3});
    // Input slot -> the attribute it reads; slot 4 has none.
    const struct {
        int uvSlot;
        int uv2Slot;
        const char* uvAttribute;
        // Null when the slot feeds no attribute. The channel is then expected to cause no pointer
        // call at all, even though its data is in the stream.
        const char* uv2Attribute;
    } cases[] = {
        {5, 12, "glVertexAttribPointer(3, 2, 5126, 0, 28, p)", "glVertexAttribPointer(10, 2, 5126, 0, 28, p)"},
        {7, 4, "glVertexAttribPointer(5, 2, 5126, 0, 28, p)", nullptr},
        {3, 6, "glVertexAttribPointer(2, 2, 5126, 0, 28, p)", "glVertexAttribPointer(4, 2, 5126, 0, 28, p)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uvSlot);
        ChannelAssigns assigns;
        assigns.Bind(kChannelVertex, 1);
        assigns.Bind(kChannelUV, c.uvSlot);
        assigns.Bind(kChannelUV2, c.uv2Slot);
        gl.Calls().clear();
        vbo.DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 4);
        std::vector<std::string> expected = {"glVertexAttribPointer(0, 3, 5126, 0, 28, p)", c.uvAttribute};
        if (c.uv2Attribute != nullptr)
            expected.push_back(c.uv2Attribute);
        // The order in which attributes are set does not matter here. Both lists are sorted as
        // text, where attribute 10 comes before attribute 3, so they have to be sorted the same
        // way.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> pointers = gl.CallsTo("glVertexAttribPointer");
        std::sort(pointers.begin(), pointers.end());
        EXPECT_EQ(pointers, expected);
    }
}

TEST(VertexAttributeSetGLES30Test, ByteFormatsAreNormalisedExceptOnAttributeZero)
{
    RecordingGL gl;
    GetGraphicsCaps().maxVertexAttribs = 11;
    // The record of enabled attributes is kept outside any set and outlives a test, so it is
    // cleared first. Otherwise the enable and disable calls would depend on what ran before.
    DisableVertexAttributesGLES30();
    VertexAttributeSetGLES30 set;
    // Attributes 0 and 1 get the same colour data, so their recorded calls differ just in the
    // index and the normalised flag. The buffers run 7, 7, 9, 9, 7 to cover both sharing a bind
    // and returning to an earlier buffer.
    set.Set(0, 7, nullptr, kChannelFormatColor, 4, 8);
    set.Set(1, 7, nullptr, kChannelFormatColor, 4, 8);
    set.Set(2, 9, nullptr, kChannelFormatByte, 4, 8);
    set.Set(3, 9, nullptr, kChannelFormatFloat16, 2, 8);
    set.Set(4, 7, nullptr, kChannelFormatByte, 4, 8);
    gl.Calls().clear();
    SetVertexAttributesGLES30(set);
    EXPECT_EQ(gl.CallsTo("glVertexAttribPointer"),
              (std::vector<std::string>{"glVertexAttribPointer(0, 4, 5121, 0, 8, p)",
                                        "glVertexAttribPointer(1, 4, 5121, 1, 8, p)",
                                        "glVertexAttribPointer(2, 4, 5120, 1, 8, p)",
                                        "glVertexAttribPointer(3, 2, 5131, 0, 8, p)",
                                        "glVertexAttribPointer(4, 4, 5120, 1, 8, p)"}));
    // The array buffer is rebound only when it changes between attributes.
    EXPECT_EQ(gl.CallsTo("glBindBuffer"), (std::vector<std::string>{"glBindBuffer(34962, 0)", "glBindBuffer(34962, 7)",
                                                                    "glBindBuffer(34962, 9)", "glBindBuffer(34962, 7)"}));
    // One bit per attribute: 0 to 4 are enabled, which is binary 11111.
    EXPECT_EQ(EnabledVertexAttributesGLES30(), 0x1Fu);
    // Fewer attributes disable only what is no longer used.
    VertexAttributeSetGLES30 fewer;
    // Attributes 0 and 3 remain in use. Against the five enabled before, that leaves 1, 2 and 4 to
    // be switched off and nothing to be switched on.
    fewer.Set(0, 7, nullptr, kChannelFormatFloat, 3, 12);
    fewer.Set(3, 7, nullptr, kChannelFormatFloat, 2, 12);
    gl.Calls().clear();
    SetVertexAttributesGLES30(fewer);
    EXPECT_TRUE(gl.CallsTo("glEnableVertexAttribArray").empty());
    EXPECT_EQ(gl.CallsTo("glDisableVertexAttribArray"),
              (std::vector<std::string>{"glDisableVertexAttribArray(1)", "glDisableVertexAttribArray(2)",
                                        "glDisableVertexAttribArray(4)"}));
    DisableVertexAttributesGLES30();
    EXPECT_EQ(EnabledVertexAttributesGLES30(), 0u);
}

TEST_F(GLES3VBOTest, TextureGenerationTakesThePositionAndNormal)
{
    GLES3VBO vbo(host, &pool);
    VertexBufferData data = PositionColorData(quad);
    data.channels[kChannelNormal] = {1, 0, kChannelFormatFloat, 3};
    data.streams[1].channelMask = ChannelBit(kChannelNormal);
    data.streams[1].stride = 12;
    // The normals start at byte 0 and so overlap the positions. That is enough here, as the calls
    // are checked and not pixels, and 8 x 12 = 96 bytes fit into the 128 supplied.
    data.streams[1].offset = 0;
    vbo.UpdateVertexData(data);
    const uint16_t indices[] = {0, 1, 2};
    vbo.UpdateIndexData({indices, 3});
    ChannelAssigns assigns = PositionColorAssigns();
    assigns.Bind(kChannelNormal, 3);
    // One bit per texture unit: units 0 and 2 take the position, unit 1 takes the normal.
    host.positionUnits = 0b101;
    host.normalUnits = 0b010;
    GetGraphicsCaps().maxTexCoords = 2;  // unit 2 is past the coordinates
    gl.Calls().clear();
    vbo.DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    // The last two calls are the generated coordinates. Unit 0 lands on attribute 3 and reads the
    // position with stride 16; unit 1 lands on attribute 4 and reads the normal with stride 12.
    // Unit 2 gets no call because of the limit of two.
    EXPECT_EQ(gl.CallsTo("glVertexAttribPointer"),
              (std::vector<std::string>{"glVertexAttribPointer(0, 3, 5126, 0, 16, p)",
                                        "glVertexAttribPointer(1, 4, 5121, 1, 16, p)",
                                        "glVertexAttribPointer(2, 3, 5126, 0, 12, p)",
                                        "glVertexAttribPointer(3, 3, 5126, 0, 16, p)",
                                        "glVertexAttribPointer(4, 3, 5126, 0, 12, p)"}));
}

TEST_F(GLES3VBOTest, StreamsWithoutChannelsGetNothingAndMappingWalksTheRing)
{
    GLES3VBO vbo(host, &pool);
    // The mode comes before the data, because the upload creates the buffer and its kind follows
    // the mode.
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    vbo.UpdateVertexData(PositionColorData(quad));
    EXPECT_EQ(vbo.GetStreamBuffer(1), nullptr);
    EXPECT_EQ(vbo.GetStreamCopy(1), nullptr);
    EXPECT_EQ(vbo.GetStreamBuffer(0)->GetKind(), DataBufferKind::VertexDynamic);
    VertexStreamData out;
    EXPECT_FALSE(vbo.MapVertexStream(out, 1));

    // Each map of a buffer a draw read moves one ring slot on, wrapping
    // after three; an idle buffer is mapped again in place.
    const uint32_t expected[] = {1, 2, 0, 0};
    for (int step = 0; step < 4; ++step) {
        // Steps 0 to 2 mark the current buffer as used, which moves the ring 0 to 1, 1 to 2 and 2
        // back to 0. Step 3 lets two frames end instead, so the slot stays at 0.
        if (step < 3)
            vbo.GetStreamBuffer(0)->RecordUse();
        else
            for (int i = 0; i < 2; ++i)
                EndFrame();
        ASSERT_TRUE(vbo.MapVertexStream(out, 0));
        EXPECT_EQ(vbo.GetRingIndex(0), expected[step]) << step;
        EXPECT_EQ(out.stride, 16u);
        EXPECT_EQ(out.vertexCount, 8u);
        EXPECT_TRUE(vbo.IsVertexStreamMapped(0));
        vbo.UnmapVertexStream(0);
    }
    EXPECT_EQ(gl.CallsTo("glMapBufferRange").size(), 4u);
    EXPECT_EQ(gl.CallsTo("glUnmapBuffer").size(), 4u);
    // Three ring buffers of 8 x 16 = 128 bytes each; the CPU copy adds nothing to the sum.
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 3 * 128);

    // Without mapped writes the CPU copy is handed out and uploaded whole.
    GetGraphicsCaps().allowMappedBufferWrites = false;
    vbo.GetStreamBuffer(0)->RecordUse();
    ASSERT_TRUE(vbo.MapVertexStream(out, 0));
    EXPECT_EQ(out.buffer, vbo.GetStreamCopy(0));
    out.buffer[0] = 42;
    // Starts between the write and the unmap, so the one upload it sees is the one made by
    // unmapping. It carries all 128 bytes although a single byte changed.
    UploadCapture uploads;
    vbo.UnmapVertexStream(0);
    ASSERT_EQ(uploads.uploads.size(), 1u);
    EXPECT_EQ(uploads.uploads[0].size(), 128u);
    EXPECT_EQ(uploads.uploads[0][0], 42);
}

TEST_F(GLES3VBOTest, WithoutAGLMappingWritesGoThroughTheCPU)
{
    // The caps still allow mapped writes, so the missing function alone has to send both kinds of
    // buffer down the CPU path.
    GlesEntryPoints30().mapBufferRange = nullptr;
    GLES3VBO vbo(host, &pool);
    vbo.SetVertexStreamMode(0, kStreamModeWritable);
    vbo.UpdateVertexData(PositionColorData(quad));
    VertexStreamData out;
    ASSERT_TRUE(vbo.MapVertexStream(out, 0));
    EXPECT_EQ(out.buffer, vbo.GetStreamCopy(0));
    gl.Calls().clear();
    vbo.UnmapVertexStream(0);
    EXPECT_EQ(gl.CallsTo("glBufferData").size(), 1u);

    DynamicGLES3VBO chunks(host, &pool);
    void* vertices = nullptr;
    void* indices = nullptr;
    // 100 positions take 1,200 bytes and 600 indices another 1,200, a size that is mapped when
    // mapping is available. Here the caller gets CPU memory, and no vertex buffer exists until the
    // release.
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 100, 600, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_NE(vertices, nullptr);
    EXPECT_NE(indices, nullptr);
    EXPECT_EQ(chunks.GetChunkVertexBuffer(), nullptr);
    chunks.ReleaseChunk(100, 600);
    EXPECT_NE(chunks.GetChunkVertexBuffer(), nullptr);  // copied into a buffer
}

TEST_F(GLES3VBOTest, ByteNormalsAreUploadedAsTheSignedBytesTheyMean)
{
    GLES3VBO vbo(host, &pool);
    // Covers both ends, the two values next to the middle and some in between. A byte b means b /
    // 255 * 2 - 1, so 0 is -1, 255 is 1, and 127 and 128 lie just either side of zero.
    const uint8_t bytes[] = {0, 255, 128, 127, 64, 191, 1, 254};
    VertexBufferData data;
    data.channels[kChannelNormal] = {0, 0, kChannelFormatByte, 4};
    data.streams[0].channelMask = ChannelBit(kChannelNormal);
    data.streams[0].stride = 4;
    data.data = bytes;
    data.vertexCount = 2;
    data.dataSize = sizeof(bytes);
    UploadCapture uploads;
    vbo.UpdateVertexData(data);
    ASSERT_EQ(uploads.uploads.size(), 1u);
    const std::vector<uint8_t>& sent = uploads.uploads[0];
    for (size_t i = 0; i < sizeof(bytes); ++i) {
        const float meant = bytes[i] / 255.0f * 2.0f - 1.0f;
        // ES 3.0 reads a normalised signed byte as c / 127 and clamps it at -1, since -128 would
        // otherwise fall below the range.
        const float read = std::max(static_cast<int8_t>(sent[i]) / 127.0f, -1.0f);
        // Half a step of 1/127 is the error left by rounding to the nearest signed byte. For
        // example, 64 means -0.498, which is -63.25 steps; sent as -63 it reads back as -0.496.
        EXPECT_NEAR(read, meant, 0.5f / 127.0f) << "byte " << int(bytes[i]);
    }
    // The CPU copy keeps the bytes as given.
    EXPECT_EQ(std::memcmp(vbo.GetStreamCopy(0), bytes, sizeof(bytes)), 0);
}

TEST_F(GLES3VBOTest, RefusedVertexDataKeepsTheOldStreams)
{
    GLES3VBO vbo(host, &pool);
    vbo.UpdateVertexData(PositionColorData(quad));
    DataBufferGLES30* before = vbo.GetStreamBuffer(0);
    VertexBufferData data = PositionColorData(quad);
    // 127 bytes cannot hold 8 vertices of 16 bytes, so the update is refused as a whole and the
    // existing buffer object stays in use.
    data.dataSize -= 1;
    vbo.UpdateVertexData(data);
    EXPECT_EQ(vbo.GetStreamBuffer(0), before);
}

TEST_F(GLES3VBOTest, RecreateUploadsTheCopiesWithoutDeletingLostNames)
{
    GLES3VBO vbo(host, &pool);
    vbo.UpdateVertexData(PositionColorData(quad));
    const uint16_t indices[] = {0, 1, 2};
    vbo.UpdateIndexData({indices, 3});
    gl.Calls().clear();
    UploadCapture uploads;
    vbo.Recreate();
    // The old names died with their context. Deleting them in the new one could remove buffers
    // that have since been given the same numbers.
    EXPECT_TRUE(gl.CallsTo("glDeleteBuffers").empty());
    EXPECT_EQ(gl.CallsTo("glGenBuffers").size(), 2u);
    ASSERT_EQ(uploads.uploads.size(), 2u);
    // The order is part of the check: the three indices, 6 bytes, go up first and the vertex
    // stream second.
    EXPECT_EQ(uploads.uploads[0].size(), 6u);
    EXPECT_EQ(std::memcmp(uploads.uploads[1].data(), quad.data(), quad.size() * sizeof(Vertex)), 0);
}

TEST_F(GLES3VBOTest, IndexBuffersTheGPUMayReadAreReplaced)
{
    GLES3VBO vbo(host, &pool);
    const uint16_t indices[] = {0, 1, 2};
    vbo.UpdateIndexData({indices, 3});
    DataBufferGLES30* first = vbo.GetIndexBuffer();
    vbo.UpdateIndexData({indices, 3});
    EXPECT_EQ(vbo.GetIndexBuffer(), first);  // idle: written in place
    // Marks the buffer as one a pending draw may still read. Writing into it could change the
    // indices under that draw, so the next update has to take another buffer.
    first->RecordUse();
    vbo.UpdateIndexData({indices, 3});
    EXPECT_NE(vbo.GetIndexBuffer(), first);
    // The copy is replaced by each update, not appended to: three updates of three indices still
    // leave three.
    EXPECT_EQ(vbo.GetIndexCopy().size(), 3u);
}

TEST_F(GLES3VBOTest, SmallChunksAreDrawnFromClientMemory)
{
    DynamicGLES3VBO chunks(host, &pool);
    // The channels are packed into 12 + 4 + 8 = 24 bytes per vertex. Forty vertices are 960 bytes,
    // which stays in client memory, while the 1,200 bytes of the next test are mapped.
    const uint32_t mask = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(chunks.GetChunk(mask, 40, 0, kDrawTriangleStrip, &vertices, &indices));
    // No indices were asked for, so the index pointer comes back as null.
    EXPECT_EQ(indices, nullptr);
    chunks.ReleaseChunk(40, 0);
    ChannelAssigns assigns = PositionColorAssigns();
    assigns.Bind(kChannelUV, 5);
    gl.Calls().clear();
    chunks.DrawChunk(assigns);
    EXPECT_TRUE(gl.CallsTo("glMapBufferRange").empty());
    EXPECT_TRUE(gl.CallsTo("glBufferData").empty());
    // Both targets have to be unbound: with a buffer bound, GL would read a client-memory pointer
    // as an offset into that buffer.
    EXPECT_EQ(gl.CallsTo("glBindBuffer"),
              (std::vector<std::string>{"glBindBuffer(34962, 0)", "glBindBuffer(34963, 0)"}));
    EXPECT_EQ(gl.CallsTo("glVertexAttribPointer"),
              (std::vector<std::string>{"glVertexAttribPointer(0, 3, 5126, 0, 24, p)",
                                        "glVertexAttribPointer(1, 4, 5121, 1, 24, p)",
                                        "glVertexAttribPointer(3, 2, 5126, 0, 24, p)"}));
    EXPECT_EQ(gl.CallsTo("glDrawArrays"), (std::vector<std::string>{"glDrawArrays(5, 0, 40)"}));
    // A strip of 40 vertices makes 40 - 2 = 38 triangles.
    EXPECT_EQ(host.primitives, 38);
    EXPECT_EQ(host.prepared, (std::vector<std::string>{"prepare color8=1 topology=1"}));
}

TEST_F(GLES3VBOTest, LargeChunksAreMappedAndFlushed)
{
    DynamicGLES3VBO chunks(host, &pool);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 100, 600, kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(chunks.GetChunkVertexBuffer(), nullptr);
    ASSERT_NE(chunks.GetChunkIndexBuffer(), nullptr);
    // Sizes are rounded up to a multiple of 64: 100 x 12 and 600 x 2 are both 1,200 bytes and
    // become 1,216. The flags add up to 58 from write (2), invalidate buffer (8), flush explicit
    // (16) and unsynchronized (32).
    EXPECT_EQ(gl.CallsTo("glMapBufferRange"),
              (std::vector<std::string>{"glMapBufferRange(34962, 0, 1216, 58)",
                                        "glMapBufferRange(34963, 0, 1216, 58)"}));
    // Fewer vertices and indices are released than were lent, and just the used part is flushed.
    // 90 x 12 = 1,080 bytes round up to 1,088 and 300 x 2 = 600 round up to 640.
    chunks.ReleaseChunk(90, 300);
    EXPECT_EQ(gl.CallsTo("glFlushMappedBufferRange"),
              (std::vector<std::string>{"glFlushMappedBufferRange(34962, 0, 1088)",
                                        "glFlushMappedBufferRange(34963, 0, 640)"}));
    gl.Calls().clear();
    chunks.DrawChunk(PositionColorAssigns());
    EXPECT_EQ(gl.CallsTo("glDrawElements"), (std::vector<std::string>{"glDrawElements(4, 300, 5123, p)"}));
    EXPECT_EQ(host.primitives, 100);
    EXPECT_TRUE(chunks.GetChunkVertexBuffer()->IsInFlight());
    // Without mapped writes a large chunk is copied into a pooled buffer.
    GetGraphicsCaps().allowMappedBufferWrites = false;
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 100, 0, kDrawTriangleStrip, &vertices, &indices));
    // Taking a new chunk lets go of the previous chunk's buffer, and this one gets none before its
    // release.
    EXPECT_EQ(chunks.GetChunkVertexBuffer(), nullptr);
    chunks.ReleaseChunk(100, 0);
    ASSERT_NE(chunks.GetChunkVertexBuffer(), nullptr);
    EXPECT_EQ(chunks.GetChunkVertexBuffer()->GetSize(), 1216);
}

TEST_F(GLES3VBOTest, AQuadChunkDrawsWholeQuadsThroughTheCachedIndexBuffer)
{
    DynamicGLES3VBO chunks(host, &pool);
    void* vertices = nullptr;
    void* indices = nullptr;
    // Six vertices are one whole quad and two left over. The remainder is dropped, which leaves 6
    // indices and 2 triangles.
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 6, 0, kDrawQuads, &vertices, &indices));
    chunks.ReleaseChunk(6, 0);
    UploadCapture uploads;
    chunks.DrawChunk(PositionColorAssigns());
    EXPECT_EQ(gl.CallsTo("glDrawElements"), (std::vector<std::string>{"glDrawElements(4, 6, 5123, p)"}));
    // These are the triangles 0, 1, 2 and 0, 2, 3, each rotated so that vertex 0 comes last.
    // Rotation keeps the winding, so culling is not affected.
    EXPECT_EQ(uploads.LastShorts(), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    EXPECT_EQ(host.primitives, 2);
    EXPECT_TRUE(chunks.GetQuadIndexBuffer()->IsInFlight());
    // The same number of quads again reuses the buffer.
    chunks.DrawChunk(PositionColorAssigns());
    // The vertices are drawn from client memory, so the one upload is the quad index list, and the
    // second draw adds none.
    EXPECT_EQ(uploads.uploads.size(), 1u);
    // A chunk released with more vertices than it lent draws what was lent.
    ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), 4, 0, kDrawQuads, &vertices, &indices));
    // Four vertices were lent, so the count of 400 is cut to 4 and one quad is drawn. Using the
    // count as given would read past the lent memory.
    chunks.ReleaseChunk(400, 0);
    gl.Calls().clear();
    chunks.DrawChunk(PositionColorAssigns());
    EXPECT_EQ(gl.CallsTo("glDrawElements"), (std::vector<std::string>{"glDrawElements(4, 6, 5123, p)"}));
}

// ---- Pixels on Mesa ----

const char* const kColorVertexShader = R"(#version 300 es
layout(location = 0) in vec4 position;
layout(location = 2) in vec4 normal;
out vec4 shade;
void main() { gl_Position = position; shade = normal * 0.5 + 0.5; }
)";
// A non-zero constant paints solid red, which suits coverage checks. Zero shows the interpolated
// normal, which the vertex shader has moved from -1..1 to 0..1 to fit a colour.
const char* const kShadeFragmentShader = R"(#version 300 es
precision highp float;
in vec4 shade;
out vec4 color;
uniform int constant;
void main() { color = constant != 0 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(shade.xyz, 1.0); }
)";

// A 64x64 RGBA8 framebuffer on a Mesa ES 3.0 context.
class MesaTarget {
public:
    // Stops early when Mesa did not start, since the GL calls below need a context. Tests
    // therefore check mesa.started before they use the target.
    MesaTarget() : mesa(3)
    {
        if (!mesa.started)
            return;
        GL().glGenRenderbuffers(1, &m_Color);
        GL().glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        GL().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
        GL().glGenFramebuffers(1, &m_Framebuffer);
        GL().glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The entry point table is global and the recording tests change it, so the driver's real
        // functions are put in before any buffer is mapped.
        GlesEntryPoints30().mapBufferRange = &glMapBufferRange;
        GlesEntryPoints30().flushMappedBufferRange = &glFlushMappedBufferRange;
        GlesEntryPoints30().unmapBuffer = &glUnmapBuffer;
        CurrentGlesEntryPoints = &GlesEntryPoints30();
    }
    // Pixels come back tightly packed with the bottom row first, so pixel x, y starts at byte (y *
    // 64 + x) * 4.
    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels(64 * 64 * 4);
        glFinish();
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    MesaGLES mesa;

private:
    GLuint m_Color = 0;
    GLuint m_Framebuffer = 0;
};

TEST(GLES3VBOMesaTest, ATriangleCoversTheLowerLeftHalf)
{
    MesaTarget target;
    ASSERT_TRUE(target.mesa.started);
    const GLuint program = MesaGLES::Link(kColorVertexShader, kShadeFragmentShader);
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "constant"), 1);
    DataBufferPoolGLES30 pool;
    VertexDrawHostStub host;
    GLES3VBO vbo(host, &pool);
    const std::vector<Vertex> corners = {{{-1, -1, 0}, {}}, {{1, -1, 0}, {}}, {{-1, 1, 0}, {}}};
    vbo.UpdateVertexData(PositionColorData(corners));
    const uint16_t indices[] = {0, 1, 2};
    vbo.UpdateIndexData({indices, 3});
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    vbo.DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    const std::vector<uint8_t> pixels = target.Read();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t red = pixels[(y * 64 + x) * 4];
            // The slanted edge runs through the centres of the pixels where x + y is 63. Those are
            // left unchecked because the rasteriser's tie rule decides them; a sum of 62 or less
            // is inside and 64 or more is outside.
            if (x + y <= 62) {
                EXPECT_EQ(red, 255) << x << "," << y;
            } else if (x + y >= 64) {
                EXPECT_EQ(red, 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(host.drawCalls, 1);
    EXPECT_EQ(host.primitives, 1);
    EXPECT_EQ(host.vertices, 3);

    // After a context loss the buffers are made anew from the CPU copies and
    // draw the same pixels.
    pool.ForgetAll();
    vbo.Recreate();
    // Wipes the first image, so the comparison below cannot pass on pixels left over from the
    // earlier draw.
    glClear(GL_COLOR_BUFFER_BIT);
    vbo.DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    EXPECT_EQ(target.Read(), pixels);
    // The record of enabled attributes outlives this context. It is emptied so that the next
    // test's new context, which starts with none enabled, agrees with it.
    DisableVertexAttributesGLES30();
}

TEST(GLES3VBOMesaTest, AByteNormalMeshShadesLikeItsFloatTwin)
{
    MesaTarget target;
    ASSERT_TRUE(target.mesa.started);
    GetGraphicsCaps().maxVertexAttribs = 11;
    const GLuint program = MesaGLES::Link(kColorVertexShader, kShadeFragmentShader);
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "constant"), 0);
    DataBufferPoolGLES30 pool;
    VertexDrawHostStub host;
    // A full-screen quad whose corners carry different normals.
    const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    // The fourth byte of each normal just fills it up to four bytes. The first three use the b /
    // 255 * 2 - 1 encoding, which the float version below works out by hand.
    const uint8_t byteNormals[4][4] = {{0, 128, 255, 0}, {255, 0, 64, 0}, {32, 200, 100, 0}, {128, 128, 0, 0}};
    // Builds the same quad with byte or float normals and returns the image. The quad covers the
    // whole target, so the second draw replaces the first without a clear. The pixels are read
    // before the vbo and its data go out of scope.
    auto draw = [&](bool bytes) {
        GLES3VBO vbo(host, &pool);
        std::vector<uint8_t> block;
        VertexBufferData data;
        // 12 bytes of position followed by either 4 normal bytes or 12 bytes of floats.
        const int stride = bytes ? 16 : 24;
        data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kChannelNormal] = {0, 12, static_cast<uint8_t>(bytes ? kChannelFormatByte : kChannelFormatFloat),
                                         static_cast<uint8_t>(bytes ? 4 : 3)};
        data.streams[0].channelMask = ChannelBit(kChannelVertex) | ChannelBit(kChannelNormal);
        data.streams[0].stride = static_cast<uint8_t>(stride);
        block.resize(4 * stride);
        for (int v = 0; v < 4; ++v) {
            std::memcpy(&block[v * stride], positions[v], 12);
            if (bytes) {
                std::memcpy(&block[v * stride + 12], byteNormals[v], 4);
            } else {
                float normal[3];
                for (int d = 0; d < 3; ++d)
                    normal[d] = byteNormals[v][d] / 255.0f * 2.0f - 1.0f;
                std::memcpy(&block[v * stride + 12], normal, 12);
            }
        }
        data.data = block.data();
        data.vertexCount = 4;
        data.dataSize = block.size();
        vbo.UpdateVertexData(data);
        const uint16_t indices[] = {0, 1, 2, 3};
        vbo.UpdateIndexData({indices, 4});
        ChannelAssigns assigns;
        assigns.Bind(kChannelVertex, 1);
        assigns.Bind(kChannelNormal, 3);
        vbo.DrawVBO(assigns, 0, 4, GfxPrimitiveType::TriangleStrip, 0, 4);
        return target.Read();
    };
    const std::vector<uint8_t> floats = draw(false);
    const std::vector<uint8_t> bytes = draw(true);
    int worst = 0;
    for (size_t i = 0; i < floats.size(); ++i)
        worst = std::max(worst, std::abs(floats[i] - bytes[i]));
    // Rounding a normal to a signed byte is off by at most 0.5 / 127. The shader halves that,
    // which leaves about half a colour level out of 255, so the stored values can differ by one.
    EXPECT_LE(worst, 1);
    // Without this check two flat images would pass as equal. The lower left corner has a red byte
    // of 0 and the upper right one of 128, so their shades must differ.
    EXPECT_NE(floats[0], floats[(63 * 64 + 63) * 4]);  // the normals do shade
    DisableVertexAttributesGLES30();
}

TEST(GLES3VBOMesaTest, ChunksDrawFromClientMemoryAndMappedBuffers)
{
    MesaTarget target;
    ASSERT_TRUE(target.mesa.started);
    GetGraphicsCaps().maxVertexAttribs = 11;
    GetGraphicsCaps().allowMappedBufferWrites = true;
    const GLuint program = MesaGLES::Link(kColorVertexShader, kShadeFragmentShader);
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "constant"), 1);
    DataBufferPoolGLES30 pool;
    VertexDrawHostStub host;
    DynamicGLES3VBO chunks(host, &pool);
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    // The left half as one quad from client memory; the right half as 100
    // quads (1,200 bytes of vertices) through a mapped buffer.
    for (const int quads : {1, 100}) {
        void* vertices = nullptr;
        void* indices = nullptr;
        // One quad is 4 x 12 = 48 bytes; a hundred are 400 x 12 = 4,800 bytes. The two passes so
        // take the client-memory path and the mapped path, which the buffer check after the
        // release confirms.
        ASSERT_TRUE(chunks.GetChunk(ChannelBit(kChannelVertex), quads * 4, 0, kDrawQuads, &vertices, &indices));
        float* out = static_cast<float*>(vertices);
        for (int q = 0; q < quads; ++q) {
            // The single quad spans x from -1 to 0. The hundred are strips 0.01 wide from 0 up to
            // 1, the last one starting at 0.99.
            const float x0 = quads == 1 ? -1.0f : 0.0f + q / 100.0f, x1 = quads == 1 ? 0.0f : x0 + 0.01f;
            const float corners[4][3] = {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
            // Each quad takes 12 floats, four corners of three, so quad q starts at float q * 12.
            std::memcpy(out + q * 12, corners, sizeof(corners));
        }
        chunks.ReleaseChunk(quads * 4, 0);
        EXPECT_EQ(chunks.GetChunkVertexBuffer() != nullptr, quads == 100);
        chunks.DrawChunk(assigns);
    }
    const std::vector<uint8_t> pixels = target.Read();
    int covered = 0;
    for (int i = 0; i < 64 * 64; ++i)
        covered += pixels[i * 4] == 255;
    // There is no clear between the two draws, so their halves add up. A missing half or a gap
    // between strips would leave pixels that are not red and lower the count.
    EXPECT_EQ(covered, 64 * 64);
    DisableVertexAttributesGLES30();
}

}  // namespace
