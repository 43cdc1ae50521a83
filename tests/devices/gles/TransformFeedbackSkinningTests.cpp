// GPU skinning by transform feedback on Mesa's OpenGL ES 3.0: skinned
// vertices against the CPU skinning kernel for every layout, bone count per
// vertex and bone-matrix transport, and how infos choose and keep their
// transports, programs and vertex arrays.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/SkinVerticesKernel.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLES3VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/devices/gles/TransformFeedbackSkinningInfo.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace tf_skinning_tests {

constexpr uint32_t kPosition = 1u << 0;
constexpr uint32_t kNormal = 1u << 1;
constexpr uint32_t kTangent = 1u << 5;
// More vertices than any mesh here has bones (at most 32), so each bone is the first influence of
// at least one vertex.
constexpr int kVertexCount = 37;

// The order has to match TFMethod's kinds: tests compare the two as integers, and one turns a loop
// index into a Transport.
enum class Transport { Uniform, UniformBuffer, Texture };

// Caps that make the rounded bone counts of these tests go to one transport.
void ForceTransport(Transport transport)
{
    // The transports are tried in the order uniform, uniform buffer, texture. Zero uniform
    // components rule out the first, and a false useUniformBuffers the second, which leaves the
    // texture. Tests call this before UpdateSkinBonePoses, where an info gets its method.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxVertexUniformComponents = transport == Transport::Uniform ? 4096 : 0;
    caps.useUniformBuffers = transport == Transport::UniformBuffer;
}

// A bone: a rotation about a tilted axis, a scale and a translation.
Matrix4x4f Bone(int i)
{
    // The angle is not zero even for bone 0, so no bone is a plain identity that would hide a
    // matrix left out. The y component of the axis is 1 before normalising, so its length cannot
    // be zero.
    const float angle = 0.3f + 0.41f * static_cast<float>(i);
    float axis[3] = {0.2f * static_cast<float>(i % 3), 1.0f, 0.5f - 0.1f * static_cast<float>(i % 4)};
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (float& a : axis)
        a /= length;
    // Rodrigues' formula: the matrix of a rotation by an angle about a unit axis, which is why the
    // axis was normalised first.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    const float rotation[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                                  {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                                  {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    // The same scale on all three axes: for a single bone it changes the length of a normal but
    // not its direction, and the length is divided out later.
    const float scale = 0.8f + 0.05f * static_cast<float>(i % 5);
    Matrix4x4f m;
    m.MakeIdentity();
    // Just the upper three rows are changed. The last stays (0, 0, 0, 1) from the identity, so
    // three rows of four floats describe a bone completely.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m.Get(r, col) = rotation[r][col] * scale;
    m.Get(0, 3) = 0.1f * static_cast<float>(i);
    m.Get(1, 3) = -0.05f * static_cast<float>(i);
    m.Get(2, 3) = 0.3f;
    return m;
}

std::vector<Matrix4x4f> Bones(int count)
{
    // A bone depends on its index alone, so the first 8 of Bones(24) equal Bones(8). Tests use
    // this to cut a shorter set of poses out of a longer one.
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < count; ++i)
        bones.push_back(Bone(i));
    return bones;
}

// A mesh of kVertexCount vertices in the layout of a channel map, with its
// skin for 1, 2 or 4 bones per vertex over boneCount bones.
struct SkinnedMesh {
    SkinnedMesh(uint32_t channels, int bonesPerVertex, int boneCount) : channelMap(channels), bones(bonesPerVertex)
    {
        // Bytes per vertex: 40 with both extras, 28 with position and tangent, 12 with position
        // alone. An absent channel leaves no gap.
        stride = 12 + (channels & kNormal ? 12 : 0) + (channels & kTangent ? 16 : 0);
        const int floats = stride / 4;
        vertices.resize(static_cast<size_t>(floats) * kVertexCount);
        // With one bone a vertex stores just an index. With more it stores that many weights and
        // then as many indices: 4 words for two bones, 8 for four.
        const int skinWords = bones == 1 ? 1 : bones == 2 ? 4 : 8;
        skin.resize(static_cast<size_t>(skinWords) * kVertexCount);
        for (int v = 0; v < kVertexCount; ++v) {
            float* out = &vertices[static_cast<size_t>(floats) * v];
            // Distinct values for each vertex and component, so data read at a wrong offset shows.
            // The normals and tangents made this way are not of unit length.
            for (int k = 0; k < floats; ++k)
                out[k] = std::sin(0.7f * static_cast<float>(v) + 1.3f * static_cast<float>(k));
            // The tangent comes last in the vertex, so its w is the last float.
            if (channels & kTangent)
                out[floats - 1] = v % 2 ? 1.0f : -1.0f;  // handedness
            int32_t* influence = &skin[static_cast<size_t>(skinWords) * v];
            const int first = v % boneCount;
            if (bones == 1) {
                // No weight is stored: the single bone counts in full.
                influence[0] = first;
                continue;
            }
            float weights[4] = {0.55f, 0.45f, 0.0f, 0.0f};
            if (bones == 4) {
                // Every third vertex has a fourth weight of zero, which covers an unused
                // influence. Its weights then add up to 0.9, and both the kernel and the shader
                // get them as they are.
                weights[0] = 0.4f, weights[1] = 0.3f, weights[2] = 0.2f, weights[3] = v % 3 ? 0.1f : 0.0f;
            }
            for (int k = 0; k < bones; ++k) {
                // Weights and indices share an array of integers, so the bits of the float are
                // copied instead of its value being converted.
                std::memcpy(&influence[k], &weights[k], sizeof(float));
                // Steps of 5 give four different bones for 8, 13 and 32 bones. Vertex 12 over 13
                // bones uses 12, 4, 9 and 1.
                influence[bones + k] = (first + 5 * k) % boneCount;
            }
        }
    }

    // What the CPU kernel makes of the mesh, normals and tangents normalised.
    std::vector<float> Reference(const std::vector<Matrix4x4f>& poses) const
    {
        // The kernel is asked for normals and tangents in every case, so it works on a fixed
        // vertex of 10 floats: position at 0, normal at 3, tangent at 6. The mesh is widened to
        // that before the call and narrowed again after it.
        std::vector<float> full(static_cast<size_t>(10) * kVertexCount);
        std::vector<float> source(full.size(), 0.0f);
        const int floats = stride / 4;
        for (int v = 0; v < kVertexCount; ++v) {
            const float* in = &vertices[static_cast<size_t>(floats) * v];
            float* out = &source[static_cast<size_t>(10) * v];
            std::memcpy(out, in, 12);
            // A channel the mesh lacks gets the placeholder (1, 0, 0), which the kernel transforms
            // like real data and the loop at the end leaves out.
            if (channelMap & kNormal)
                std::memcpy(out + 3, in + 3, 12);
            else
                out[3] = 1.0f;
            // The tangent is taken from the end of the vertex, since its offset depends on whether
            // there is a normal: float 3 without one, float 6 with one.
            if (channelMap & kTangent)
                std::memcpy(out + 6, in + floats - 4, 16);
            else
                out[6] = 1.0f;
        }
        GetSkinVerticesKernel(bones, true, true)(poses.data(), static_cast<int>(poses.size()), source.data(),
                                                 source.data() + source.size(), skin.data(), full.data());
        std::vector<float> expected;
        for (int v = 0; v < kVertexCount; ++v) {
            const float* r = &full[static_cast<size_t>(10) * v];
            expected.insert(expected.end(), r, r + 3);
            // The parts are the offsets of normal and tangent in the wide vertex. Taking them in
            // this order gives the mesh's own layout, which is also the order of the floats
            // Skinned returns.
            for (int part : {3, 6}) {
                if (!(channelMap & (part == 3 ? kNormal : kTangent)))
                    continue;
                const float length = std::sqrt(r[part] * r[part] + r[part + 1] * r[part + 1] + r[part + 2] * r[part + 2]);
                for (int k = 0; k < 3; ++k)
                    expected.push_back(r[part + k] / length);
                // The handedness is a sign and not part of the direction, so it is copied without
                // dividing.
                if (part == 6)
                    expected.push_back(r[9]);
            }
        }
        return expected;
    }

    uint32_t channelMap;
    int bones;
    // In bytes, unlike the local counts of floats derived from it.
    int stride = 0;
    std::vector<float> vertices;
    // Raw words whose meaning depends on bones; they are passed to the device as BoneInfluence.
    std::vector<int32_t> skin;
};

// The ES 3.0 context with a complete framebuffer bound (draws, even with
// rasterisation off, need one), the device current, and a destination
// buffer per mesh.
class SkinningOnMesa {
public:
    // Without a context the constructor stops early and device stays null, so each test asserts
    // mesa.started before using it.
    SkinningOnMesa() : mesa(3)
    {
        if (!mesa.started)
            return;
        SetGLESExtensionString(nullptr);
        // Fills the global caps before the device is created. Tests call ForceTransport after this
        // constructor, so their limits are the ones that count.
        InitCapsGLES30Device(GetGraphicsCaps());
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
    }
    ~SkinningOnMesa()
    {
        if (!mesa.started)
            return;
        // Buffers and infos go through the device that made them, so they must be deleted before
        // it is reset. The GL context outlives this body because mesa is a member.
        for (VBO* vbo : vbos)
            device->DeleteVBO(vbo);
        for (GPUSkinningInfo* info : infos)
            device->DeleteGPUSkinningInfo(info);
        SetCurrentGfxDevice(nullptr);
        device.reset();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    }

    // An info over a fresh destination buffer, with the mesh's source.
    TransformFeedbackSkinningInfo& Info(const SkinnedMesh& mesh)
    {
        // Describes one interleaved stream. Each entry gives stream, byte offset, format and
        // number of components; the offset moves on just for channels that are present, so a
        // tangent is at 24 after a normal and at 12 without one.
        VertexBufferData data;
        data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        uint8_t offset = 12;
        if (mesh.channelMap & kNormal) {
            data.channels[kChannelNormal] = {0, offset, kChannelFormatFloat, 3};
            offset += 12;
        }
        if (mesh.channelMap & kTangent)
            data.channels[kChannelTangent] = {0, offset, kChannelFormatFloat, 4};
        data.streams[0].channelMask = mesh.channelMap;
        data.streams[0].stride = static_cast<uint8_t>(mesh.stride);
        data.data = reinterpret_cast<const uint8_t*>(mesh.vertices.data());
        data.vertexCount = kVertexCount;
        data.dataSize = mesh.vertices.size() * sizeof(float);
        VBO* vbo = device->CreateVBO();
        // The destination starts out with the unskinned vertices. A pass that writes nothing
        // therefore leaves data that does not match the reference.
        vbo->UpdateVertexData(data);
        vbos.push_back(vbo);
        GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
        // The destructor deletes what is in this list. A test that deletes an info itself has to
        // take it out first.
        infos.push_back(info);
        info->SetVertexCount(kVertexCount);
        info->SetChannelMap(mesh.channelMap);
        info->SetStride(mesh.stride);
        info->SetDestVBO(vbo);
        // Count, layout and bones per vertex are set before the source data is handed over, since
        // the call below receives bare pointers without any sizes.
        info->SetBonesPerVertex(mesh.bones);
        device->UpdateSkinSourceData(info, mesh.vertices.data(), reinterpret_cast<const BoneInfluence*>(mesh.skin.data()),
                                     true);
        return static_cast<TransformFeedbackSkinningInfo&>(*info);
    }

    // The skinned floats transform feedback wrote into the destination.
    std::vector<float> Skinned(const TransformFeedbackSkinningInfo& info)
    {
        const GLES3VBO& vbo = static_cast<const GLES3VBO&>(*info.GetDestVBO());
        const size_t bytes = static_cast<size_t>(info.GetStride()) * kVertexCount;
        // If mapping fails the filler stays, and it is far from any skinned value, so the
        // comparison fails instead of passing on old data.
        std::vector<float> floats(bytes / sizeof(float), -999.0f);
        glBindBuffer(GL_ARRAY_BUFFER, vbo.GetStreamBuffer(0)->GetName());
        // Mapping for reading without the unsynchronized flag makes GL finish the transform
        // feedback writes first, so no explicit wait is needed.
        if (const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT)) {
            std::memcpy(floats.data(), mapped, bytes);
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return floats;
    }

    // Binds the framebuffer again (after a context loss, say).
    void BindFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer); }

    // Declared before mesa and device, so console output is captured while both are set up and
    // torn down.
    ConsoleCapture console;
    MesaGLES mesa;
    std::unique_ptr<GfxDeviceGLES30> device;
    // Both lists hold plain pointers that the device must delete; clearing them would free
    // nothing.
    std::vector<VBO*> vbos;
    std::vector<GPUSkinningInfo*> infos;

private:
    GLuint m_Renderbuffer = 0;
    GLuint m_Framebuffer = 0;
};

// Largest difference between two float arrays of the same size (infinity
// when the sizes differ).
float LargestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // Infinity fails every "less than" check, so a result of the wrong length is reported as a
    // mismatch and not read out of bounds.
    if (a.size() != b.size())
        return INFINITY;
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

TEST(TransformFeedbackSkinningTest, SkinnedVerticesMatchTheCpuKernelForEveryLayoutAndTransport)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    struct Case {
        uint32_t channels;
        int bonesPerVertex;
        Transport transport;
    };
    // Nine cases cross three transports with three bone counts on the full layout. Two more leave
    // out channels: one has a tangent without a normal, the other has positions alone.
    std::vector<Case> cases;
    for (Transport transport : {Transport::Uniform, Transport::UniformBuffer, Transport::Texture})
        for (int bones : {1, 2, 4})
            cases.push_back({kPosition | kNormal | kTangent, bones, transport});
    cases.push_back({kPosition | kTangent, 2, Transport::Uniform});
    cases.push_back({kPosition, 4, Transport::Texture});
    const std::vector<Matrix4x4f> poses = Bones(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << ", " << c.bonesPerVertex
                                        << " bones, transport " << static_cast<int>(c.transport));
        ForceTransport(c.transport);
        const SkinnedMesh mesh(c.channels, c.bonesPerVertex, 13);
        TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
        mesa.device->UpdateSkinBonePoses(&info, 13, poses.data());
        ASSERT_NE(info.GetMethod(), nullptr);
        EXPECT_EQ(info.GetMethod()->GetKind(), static_cast<int>(c.transport));
        // 13 bones are rounded up to 16, so nearby bone counts can use the same program.
        EXPECT_EQ(info.GetBoneCount(), 16);
        // True marks the last info of a batch and runs it at once; with false the info would only
        // be queued.
        mesa.device->SkinOnGPU(&info, true);
        // The tolerance allows for rounding differences between the shader and the CPU kernel.
        EXPECT_LT(LargestDifference(mesa.Skinned(info), mesh.Reference(poses)), 1e-4f);
    }
    EXPECT_EQ(ConsoleCapture::Text().find("ERROR"), std::string::npos) << ConsoleCapture::Text();
}

TEST(TransformFeedbackSkinningTest, TheTransportFollowsTheLimits)
{
    RecordingGL gl;
    // Starts from default caps, as the object is global and earlier tests change it.
    GetGraphicsCaps() = GraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxVertexUniformComponents = 1024;
    caps.maxUniformBlockSize = 16384;
    caps.maxTextureSize = 4096;
    struct Case {
        int bones;
        bool uniformBuffers;
        int blockSize;
        TFMethod::Kind expected;
    };
    // A bone takes 12 components or 48 bytes. 80 bones need 960 of the 1024 components and fit; 88
    // need 1056 and do not. For the block the limit is inclusive: 88 * 48 = 4224 bytes suffice,
    // while 4223 send the bones to a texture.
    const Case cases[] = {
        {80, true, 16384, TFMethod::kUniform},        {88, true, 16384, TFMethod::kUniformBuffer},
        {88, false, 16384, TFMethod::kTexture},       {88, true, 88 * 48, TFMethod::kUniformBuffer},
        {88, true, 88 * 48 - 1, TFMethod::kTexture},
    };
    for (const Case& c : cases) {
        caps.useUniformBuffers = c.uniformBuffers;
        caps.maxUniformBlockSize = c.blockSize;
        EXPECT_EQ(TFMethod::Choose(c.bones)->GetKind(), c.expected) << c.bones << " " << c.uniformBuffers;
    }
}

TEST(TransformFeedbackSkinningTest, ThirteenBonesMakeTheSixteenBoneUniformProgram)
{
    // Looks at the generated text alone, so this part needs no GL context.
    EXPECT_NE(SkinningVertexShaderTextGLES30(kPosition | kNormal, 4, TFMethod::kUniform, 16)
                  .find("const int max_bone_count = 16;"),
              std::string::npos);
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Uniform);
    const SkinnedMesh mesh(kPosition | kNormal, 4, 13);
    TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
    const std::vector<Matrix4x4f> poses = Bones(13);
    mesa.device->UpdateSkinBonePoses(&info, 13, poses.data());
    // Recording starts after the poses were set, so the uniform upload found below belongs to the
    // skinning pass and not to UpdateSkinBonePoses.
    RecordingGL gl(true);
    mesa.device->SkinOnGPU(&info, true);
    ASSERT_EQ(gl.CallsTo("glUniform4fv").size(), 1u);
    // 48 vectors are three rows for each of 16 bones, although 13 were given. Finding the text at
    // position 0 makes this a prefix check, which leaves the matrix values out.
    EXPECT_EQ(gl.CallsTo("glUniform4fv")[0].rfind("glUniform4fv(" + std::to_string(info.GetProgram()->boneLocation) + ", 48, [", 0), 0u);
    GLint size = 0;
    GLenum type = 0;
    char name[32] = {};
    // Asks the linked program itself: its bone array must have the same 48 elements as the upload.
    glGetActiveUniform(info.GetProgram()->program, 0, sizeof(name), nullptr, &size, &type, name);
    EXPECT_EQ(size, 48) << name;
}

TEST(TransformFeedbackSkinningTest, PositionAndTangentPutTheTangentAtTwelveAndCaptureTwoOutputs)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Uniform);
    const SkinnedMesh mesh(kPosition | kTangent, 1, 8);
    TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
    const std::vector<Matrix4x4f> poses = Bones(8);
    mesa.device->UpdateSkinBonePoses(&info, 8, poses.data());
    const SkinningProgramGLES30* program = info.GetProgram();
    ASSERT_NE(program, nullptr);
    // Attribute pointers are part of the vertex array object, so the info's own must be bound
    // before asking for one.
    glBindVertexArray(info.GetVertexArray());
    void* offset = nullptr;
    glGetVertexAttribPointerv(static_cast<GLuint>(program->attributes[2]), GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    // With a buffer bound, the pointer is a byte offset. 12 puts the tangent right behind the
    // position, with no room kept for the missing normal.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), 12u);
    glBindVertexArray(0);
    GLint varyings = 0;
    glGetProgramiv(program->program, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    ASSERT_EQ(varyings, 2);
    const char* expected[2] = {"out_pos", "out_tangent"};
    // The index follows the order of capture, so this checks both which outputs are captured and
    // that they are written in the order of the destination's layout.
    for (GLuint i = 0; i < 2; ++i) {
        char name[32] = {};
        GLsizei length = 0, size = 0;
        GLenum type = 0;
        glGetTransformFeedbackVarying(program->program, i, sizeof(name), &length, &size, &type, name);
        EXPECT_STREQ(name, expected[i]);
    }
}

TEST(TransformFeedbackSkinningTest, TheBatchSkinsEachQueuedInfoOnceAndForgetsDestroyedOnes)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Uniform);
    const SkinnedMesh mesh(kPosition | kNormal | kTangent, 2, 8);
    const std::vector<Matrix4x4f> poses = Bones(8);
    TransformFeedbackSkinningInfo& kept = mesa.Info(mesh);
    mesa.device->UpdateSkinBonePoses(&kept, 8, poses.data());
    TransformFeedbackSkinningInfo* dropped = &mesa.Info(mesh);
    // Just the info leaves the lists. Its destination buffer stays in vbos and is deleted by the
    // destructor.
    mesa.infos.pop_back();  // deleted below
    mesa.device->UpdateSkinBonePoses(dropped, 8, poses.data());

    mesa.device->SkinOnGPU(&kept, false);
    mesa.device->SkinOnGPU(&kept, false);
    mesa.device->SkinOnGPU(dropped, false);
    // Three calls but two entries: queuing the same info again adds nothing.
    EXPECT_EQ(PendingTransformFeedbackSkinningCount(), 2u);
    // Deleting an info must also take it out of the queue, or the flush below would use a
    // destroyed object.
    mesa.device->DeleteGPUSkinningInfo(dropped);
    EXPECT_EQ(PendingTransformFeedbackSkinningCount(), 1u);
    RecordingGL gl(true);
    FlushTransformFeedbackSkinningGLES30();
    // One pass in all: the kept info runs once despite being queued twice, and the deleted one not
    // at all.
    EXPECT_EQ(gl.CallsTo("glBeginTransformFeedback").size(), 1u);
    EXPECT_EQ(PendingTransformFeedbackSkinningCount(), 0u);
    EXPECT_LT(LargestDifference(mesa.Skinned(kept), mesh.Reference(poses)), 1e-4f);
}

TEST(TransformFeedbackSkinningTest, FewerBonesKeepTheUniformBufferAndRebuildTheVertexArray)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::UniformBuffer);
    // The mesh refers to bones 0 to 7 alone, so it is valid with 24 poses as well as with 8.
    const SkinnedMesh mesh(kPosition | kNormal | kTangent, 4, 8);
    TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
    const std::vector<Matrix4x4f> poses = Bones(24);
    mesa.device->UpdateSkinBonePoses(&info, 24, poses.data());
    const TFMethod* method = info.GetMethod();
    const SkinningProgramGLES30* program = info.GetProgram();
    ASSERT_NE(program, nullptr);
    // Recording starts after the first update, so the deletion and creation counted below both
    // come from the change from 24 bones to 8.
    RecordingGL gl(true);
    mesa.device->UpdateSkinBonePoses(&info, 8, poses.data());
    EXPECT_EQ(info.GetMethod(), method);
    EXPECT_EQ(info.GetMethod()->GetKind(), TFMethod::kUniformBuffer);
    // The program changes with the bone count, and the vertex array is tied to the program's
    // attribute locations, so it is replaced exactly once while the method object stays.
    EXPECT_EQ(gl.CallsTo("glDeleteVertexArrays").size(), 1u);
    EXPECT_EQ(gl.CallsTo("glGenVertexArrays").size(), 1u);
    ASSERT_NE(info.GetProgram(), nullptr);
    EXPECT_NE(info.GetProgram(), program);
    mesa.device->SkinOnGPU(&info, true);
    const std::vector<Matrix4x4f> eight(poses.begin(), poses.begin() + 8);
    EXPECT_LT(LargestDifference(mesa.Skinned(info), mesh.Reference(eight)), 1e-4f);
}

TEST(TransformFeedbackSkinningTest, TheTextureTransportSpecifiesATextureOnlyWhenItsRowsChange)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Texture);
    const SkinnedMesh mesh(kPosition | kNormal | kTangent, 2, 32);
    TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
    const std::vector<Matrix4x4f> poses = Bones(40);
    // The three textures take turns, one per pass: the fourth pass writes
    // the first one again. Steps: bone count, then whether the upload
    // specifies the texture (a texture written with 32 rows is specified
    // anew for 40).
    const std::pair<int, bool> steps[] = {{40, true},  {40, true},  {40, true},  {40, false},
                                          {32, true},  {40, false}, {40, false}, {40, true}};
    for (const auto& [bones, specifies] : steps) {
        // A new recorder for each step keeps its counts separate from the earlier ones.
        RecordingGL gl(true);
        mesa.device->UpdateSkinBonePoses(&info, bones, poses.data());
        EXPECT_EQ(gl.CallsTo("glTexImage2D").size(), specifies ? 1u : 0u) << bones;
        EXPECT_EQ(gl.CallsTo("glTexSubImage2D").size(), specifies ? 0u : 1u) << bones;
        // The pass is needed in each step even where the result is not in doubt, because the
        // textures move on once per pass.
        mesa.device->SkinOnGPU(&info, true);
        const std::vector<Matrix4x4f> used(poses.begin(), poses.begin() + bones);
        EXPECT_LT(LargestDifference(mesa.Skinned(info), mesh.Reference(used)), 1e-4f) << bones;
    }
}

TEST(TransformFeedbackSkinningTest, ANewSourceLayoutRebuildsTheVertexArrayAtTheSameBoneCount)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Uniform);
    const std::vector<Matrix4x4f> poses = Bones(8);
    const SkinnedMesh twoBones(kPosition | kNormal | kTangent, 2, 8);
    TransformFeedbackSkinningInfo& info = mesa.Info(twoBones);
    mesa.device->UpdateSkinBonePoses(&info, 8, poses.data());
    // This pass uses the vertex array for the two-bone skin, the one that must not be used again
    // later.
    mesa.device->SkinOnGPU(&info, true);
    // The mesh changes to four bones a vertex; the bone count stays.
    const SkinnedMesh fourBones(kPosition | kNormal | kTangent, 4, 8);
    // Has to come before the new source. A skin entry grows from 16 to 32 bytes and its indices
    // move from byte 8 to byte 16, so a vertex array kept from before would read weights as
    // indices.
    info.SetBonesPerVertex(4);
    mesa.device->UpdateSkinSourceData(&info, fourBones.vertices.data(),
                                      reinterpret_cast<const BoneInfluence*>(fourBones.skin.data()), true);
    mesa.device->UpdateSkinBonePoses(&info, 8, poses.data());
    mesa.device->SkinOnGPU(&info, true);
    // Both meshes have identical vertices and differ in the skin alone, so a match shows that the
    // new weights and indices were used.
    EXPECT_LT(LargestDifference(mesa.Skinned(info), fourBones.Reference(poses)), 1e-4f);
}

// The loaded GL table with one change: skinning vertex shaders arrive broken.
const GLFunctions* g_RealGL = nullptr;
void GL_APIENTRY BreakSkinningShaders(GLuint shader, GLsizei count, const GLchar* const* texts, const GLint* lengths)
{
    static const char* const kBroken = "#version 300 es\nvoid main(void) { not_declared = 1.0; }\n";
    // Skinning vertex shaders are recognised by the name of their input and by coming as a single
    // string. Other sources, such as a fragment shader, pass through unchanged.
    if (count == 1 && std::strstr(texts[0], "in_vertex") != nullptr)
        return g_RealGL->glShaderSource(shader, 1, &kBroken, nullptr);
    g_RealGL->glShaderSource(shader, count, texts, lengths);
}

TEST(TransformFeedbackSkinningTest, AVertexShaderThatDoesNotCompileIsReportedAndItsInfoSkipped)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    ForceTransport(Transport::Uniform);
    const SkinnedMesh mesh(kPosition | kNormal, 1, 8);
    TransformFeedbackSkinningInfo& info = mesa.Info(mesh);
    // Taken before the tables are swapped, so that the replacement function forwards to the real
    // entry and not to itself.
    g_RealGL = &GL();
    GLFunctions broken = GL();
    broken.glShaderSource = &BreakSkinningShaders;
    const GLFunctions* previous = SetGLFunctions(&broken);
    const std::vector<Matrix4x4f> poses = Bones(8);
    // Drops what the setup printed, because the error is expected at the very start of the text.
    ConsoleCapture::Text().clear();
    mesa.device->UpdateSkinBonePoses(&info, 8, poses.data());
    // Put back right after the one call under test: the modified table is a local variable and
    // must not stay installed beyond this function.
    SetGLFunctions(previous);
    // Compares the beginning alone, as the compiler log that follows is worded by the driver.
    EXPECT_EQ(ConsoleCapture::Text().rfind("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n", 0),
              0u)
        << ConsoleCapture::Text();
    // A failed compile leaves nothing behind: no program or vertex array on the info and no entry
    // in the program cache.
    EXPECT_EQ(info.GetProgram(), nullptr);
    EXPECT_EQ(info.GetVertexArray(), 0u);
    EXPECT_EQ(TransformFeedbackSkinningProgramCount(), 0u);
    RecordingGL gl(true);
    mesa.device->SkinOnGPU(&info, true);
    // An info without a program is passed over, even as the last of its batch.
    EXPECT_TRUE(gl.CallsTo("glBeginTransformFeedback").empty());
}

TEST(TransformFeedbackSkinningTest, AfterAContextLossEveryTransportSkinsAsBefore)
{
    SkinningOnMesa mesa;
    ASSERT_TRUE(mesa.mesa.started);
    const std::vector<Matrix4x4f> poses = Bones(13);
    struct Skinned {
        const SkinnedMesh* mesh;
        TransformFeedbackSkinningInfo* info;
        std::vector<float> before;
    };
    // Held by pointer so that each mesh keeps its address while the vector grows; the entries of
    // skinned point to them.
    std::vector<std::unique_ptr<SkinnedMesh>> meshes;
    std::vector<Skinned> skinned;
    // One info per transport, all in one batch as in a frame.
    for (Transport transport : {Transport::Uniform, Transport::UniformBuffer, Transport::Texture}) {
        ForceTransport(transport);
        meshes.push_back(std::make_unique<SkinnedMesh>(kPosition | kNormal | kTangent, 4, 13));
        TransformFeedbackSkinningInfo& info = mesa.Info(*meshes.back());
        mesa.device->UpdateSkinBonePoses(&info, 13, poses.data());
        skinned.push_back({meshes.back().get(), &info, {}});
    }
    // True for the last index alone, so all three transports run in one batch.
    for (size_t i = 0; i < skinned.size(); ++i)
        mesa.device->SkinOnGPU(skinned[i].info, i + 1 == skinned.size());
    for (Skinned& s : skinned) {
        // Copied to the CPU now, because the destination buffers do not survive the loss.
        s.before = mesa.Skinned(*s.info);
        ASSERT_LT(LargestDifference(s.before, s.mesh->Reference(poses)), 1e-4f);
    }

    // The order matters: the loss is reported, the objects of the old context are dropped, and the
    // device then recovers. The framebuffer is bound last, since the passes below need a complete
    // one.
    ReportGLESContextLost();
    DeleteGLObjectsOfALostContext(true);
    ASSERT_TRUE(mesa.device->HandleInvalidState());
    mesa.BindFramebuffer();
    // The renderer's next frame: its source was handed over once, before the
    // loss, so only the bones come again.
    for (size_t i = 0; i < skinned.size(); ++i) {
        // The infos were added in the order of the enum, so the index is also the transport. The
        // limits are set again before each update because the method is chosen from them.
        ForceTransport(static_cast<Transport>(i));
        mesa.device->UpdateSkinBonePoses(skinned[i].info, 13, poses.data());
    }
    for (size_t i = 0; i < skinned.size(); ++i)
        mesa.device->SkinOnGPU(skinned[i].info, i + 1 == skinned.size());
    for (size_t i = 0; i < skinned.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "transport " << i);
        EXPECT_EQ(skinned[i].info->GetMethod()->GetKind(), static_cast<int>(i));
        // Exact equality and no tolerance: the same program gets the same input on the same
        // driver, so even a small difference would mean that something was restored wrongly.
        EXPECT_EQ(mesa.Skinned(*skinned[i].info), skinned[i].before);
    }
    EXPECT_EQ(ConsoleCapture::Text().find("ERROR"), std::string::npos) << ConsoleCapture::Text();
}

}  // namespace tf_skinning_tests
