/*
 * Skins vertices on the GPU: a vertex shader applies the bone matrices and transform feedback
 * writes the results into the destination vertex buffer, with rasterization switched off. For each
 * object, UpdateSourceData fills the source buffer, UpdateSourceBones uploads poses and makes the
 * program and vertex array if they are missing, SkinOnGPU queues a pass and the flush runs what is
 * queued. UpdateSourceData has to come first, because the vertex array records the source buffer's
 * name. Changing the layout drops the vertex array, and passes then do nothing until the next
 * UpdateSourceBones. Programs are shared between objects through a cache.
 */
#include "Runtime/devices/gles/TransformFeedbackSkinningInfo.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLES3VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

namespace {

constexpr uint32_t kPositionBit = 1u << 0;
constexpr uint32_t kNormalBit = 1u << 1;
constexpr uint32_t kTangentBit = 1u << 5;
// These values index both kAttributeNames and the attribute locations stored with a program, so
// the enum and the name list must keep the same order.
enum Attribute { kInVertex, kInNormal, kInTangent, kInBoneIndices, kInBoneWeights };
constexpr const char* kAttributeNames[5] = {"in_vertex", "in_normal", "in_tangent", "in_boneIndices",
                                            "in_boneWeights"};
constexpr int kInfoLogSize = 512;

// OpenGL ES needs a fragment shader to link a program, even though its output is never seen here.
// One shader serves all the skinning programs.
const char* const kFragmentShaderText =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, "
    "1.0); }\n";

// Module state of the GL thread: the program cache, the shared fragment
// shader and the passes waiting for the next flush, keyed by (program name
// << 32 | transform feedback name).
std::map<uint64_t, SkinningProgramGLES30>& ProgramCache()
{
    // Objects keep pointers to entries of this map. std::map does not move its entries on
    // insertion, so the pointers hold until the cache is cleared; a container that relocates
    // entries would break them.
    static std::map<uint64_t, SkinningProgramGLES30> cache;
    return cache;
}

GLuint& SharedFragmentShader()
{
    static GLuint shader = 0;
    return shader;
}

std::map<uint64_t, TransformFeedbackSkinningInfo*>& PendingPasses()
{
    // Holds plain pointers without ownership, which is why the destructor takes its object out.
    // The program name sits in the upper half of the key, so passes that share a program run one
    // after another.
    static std::map<uint64_t, TransformFeedbackSkinningInfo*> pending;
    return pending;
}

int NormalizedBonesPerVertex(int bones)
{
    // Anything except 1 and 2 is treated as four influences, including 0 and 3.
    // GetSourceFloatsPerVertex applies the same rule, so the shader and the buffer layout agree.
    return bones == 1 || bones == 2 ? bones : 4;
}

uint64_t ProgramKey(uint32_t channelMap, int bonesPerVertex, int kind, int boneCount)
{
    // Packs the fields into separate bit ranges: channels below bit 16, bones (1, 2 or 4) in bits
    // 16 to 18, the kind from bit 19 and the bone count from bit 25. Keys stay distinct as long as
    // the channel map is below 65536 and the kind below 64. Channels 3, four bones and 24 matrices
    // give 3 + 262144 + 805306368, plus the kind's share.
    return static_cast<uint64_t>(channelMap) + (static_cast<uint64_t>(bonesPerVertex) << 16) +
           (static_cast<uint64_t>(kind) << 19) + (static_cast<uint64_t>(boneCount) << 25);
}

// Keeps the device's record of the current program right.
void UseSkinningProgram(GLuint program)
{
    if (GfxDeviceGLES30* device = CurrentGLES30Device())
        device->UseProgram(program);
    else
        GL().glUseProgram(program);
}

// Compiles; on failure prints the message with the info log and false.
bool CompileSkinningShader(GLuint shader, const std::string& text, const char* failure)
{
    // The failure text is a format string and must hold exactly one %s for the log. The shader
    // object stays with the caller, who deletes it when this returns false.
    const char* source = text.c_str();
    GL().glShaderSource(shader, 1, &source, nullptr);
    GL().glCompileShader(shader);
    GLint compiled = GL_FALSE;
    GL().glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    // Zero-filled and offered to GL one byte short, so it is a terminated string even if GL writes
    // nothing.
    char log[kInfoLogSize] = {};
    GL().glGetShaderInfoLog(shader, kInfoLogSize - 1, nullptr, log);
    ConsolePrint(failure, log);
    return false;
}

bool EnsureFragmentShader()
{
    GLuint& shader = SharedFragmentShader();
    if (shader != 0)
        return true;
    const GLuint made = GL().glCreateShader(GL_FRAGMENT_SHADER);
    if (!CompileSkinningShader(made, kFragmentShaderText,
                               "ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s")) {
        GL().glDeleteShader(made);
        return false;
    }
    // Stored only after a successful compile. A failure leaves 0 behind, so the next program build
    // tries again.
    shader = made;
    return true;
}

// Builds, links and queries one program; null when any step fails.
const SkinningProgramGLES30* BuildProgram(uint64_t key, uint32_t channelMap, int bones, int kind, int boneCount)
{
    if (!EnsureFragmentShader())
        return nullptr;
    SkinningProgramGLES30 record;
    record.program = GL().glCreateProgram();
    record.vertexShader = GL().glCreateShader(GL_VERTEX_SHADER);
    // Frees what belongs to this program alone; the shared fragment shader stays for the others.
    // Nothing enters the cache on failure, so a later request builds again.
    auto fail = [&record] {
        GL().glDeleteProgram(record.program);
        GL().glDeleteShader(record.vertexShader);
        return nullptr;
    };
    if (!CompileSkinningShader(record.vertexShader, SkinningVertexShaderTextGLES30(channelMap, bones, kind, boneCount),
                               "ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s"))
        return fail();
    GL().glAttachShader(record.program, record.vertexShader);
    GL().glAttachShader(record.program, SharedFragmentShader());
    // The order here is the order of the interleaved output, which the destination buffer's layout
    // has to match. With position, normal and tangent, each vertex comes out as 3 + 3 + 4 floats,
    // 40 bytes.
    const char* varyings[3];
    int varyingCount = 0;
    if (channelMap & kPositionBit)
        varyings[varyingCount++] = "out_pos";
    if (channelMap & kNormalBit)
        varyings[varyingCount++] = "out_normal";
    if (channelMap & kTangentBit)
        varyings[varyingCount++] = "out_tangent";
    // Varyings take effect only at the next link, so this call must stay ahead of glLinkProgram.
    GL().glTransformFeedbackVaryings(record.program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    GL().glLinkProgram(record.program);
    GLint linked = GL_FALSE;
    GL().glGetProgramiv(record.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[kInfoLogSize] = {};
        GL().glGetProgramInfoLog(record.program, kInfoLogSize - 1, nullptr, log);
        ConsolePrint("ERROR: Unable to link Transform Feedback shader! Error: \n%s", log);
        return fail();
    }
    if (kind == TFMethod::kUniformBuffer) {
        const GLuint block = GL().glGetUniformBlockIndex(record.program, "MtxBlock");
        // The field has two meanings: for the uniform buffer kind it holds the block index, for
        // the other kinds a uniform location. Whatever binds the bones must read it according to
        // the kind.
        record.boneLocation = static_cast<GLint>(block);
        if (block != GL_INVALID_INDEX)
            GL().glUniformBlockBinding(record.program, block, 0);
    } else {
        record.boneLocation = GL().glGetUniformLocation(record.program, "bones");
        if (kind == TFMethod::kTexture) {
            // glUniform1i writes to the current program, so the program is made current before its
            // sampler is pointed at texture unit 0.
            UseSkinningProgram(record.program);
            GL().glUniform1i(record.boneLocation, 0);
        }
    }
    // An attribute the shader does not have gets -1, as in_boneWeights does with one bone per
    // vertex. PointAttribute skips such locations.
    for (int i = 0; i < 5; ++i)
        record.attributes[i] = GL().glGetAttribLocation(record.program, kAttributeNames[i]);
    // Takes a recorded GL error off, so that a later check does not come across it.
    GL().glGetError();
    return &ProgramCache().emplace(key, record).first->second;
}

void PointAttribute(GLint location, int count, bool integer, int stride, int offset)
{
    if (location < 0)
        return;
    // With a buffer bound to GL_ARRAY_BUFFER, GL takes this pointer as a byte offset into that
    // buffer.
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    if (integer)
        GL().glVertexAttribIPointer(static_cast<GLuint>(location), count, GL_INT, stride, pointer);
    else
        GL().glVertexAttribPointer(static_cast<GLuint>(location), count, GL_FLOAT, GL_FALSE, stride, pointer);
    GL().glEnableVertexAttribArray(static_cast<GLuint>(location));
}

}  // namespace

std::string SkinningVertexShaderTextGLES30(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCount)
{
    // The text is assembled from the same values that make up the cache key. Any new input that
    // changes the text must therefore go into ProgramKey too, or two different shaders would share
    // one cache entry.
    const bool normal = (channelMap & kNormalBit) != 0;
    const bool tangent = (channelMap & kTangentBit) != 0;
    const int bones = NormalizedBonesPerVertex(bonesPerVertex);
    std::string t;
    t.reserve(2048);
    t += "#version 300 es\n\nconst int max_bone_count = " + std::to_string(boneCount) +
         ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = "
         "0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        t += "in vec3 in_normal;\n";
    if (tangent)
        t += "in vec4 in_tangent;\n";
    if (bones == 2)
        t += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bones == 4)
        t += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        t += "in int in_boneIndices;\n";
    t += "out vec3 out_pos;\n";
    if (normal)
        t += "out vec3 out_normal;\n";
    if (tangent)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    if (methodKind == TFMethod::kUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (methodKind == TFMethod::kTexture)
        t += "uniform highp sampler2D bones;\n";  // a vertex shader's samplers are lowp unless told

    else
        t += "uniform vec4 bones[max_bone_count*3];\n";
    // Each variant leaves its mat4( open, and the text added after the branches supplies the
    // fourth vector and the closing bracket. The three bone vectors are matrix rows, but the
    // constructor takes columns, so the result is the transposed matrix. That is why the shader
    // multiplies with the vector on the left: x becomes the dot product of the position and row 0.
    t += "#define GET_MATRIX(idx) ";
    if (methodKind == TFMethod::kUniformBuffer)
        t += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (methodKind == TFMethod::kTexture)
        t += "mat4("
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        t += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bones == 1) {
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    } else {
        // The first influence is added without a test, so the matrix always has a starting value.
        // The others are skipped when their weight is 0, which saves the matrix fetch.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n";
        t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bones == 4) {
            t += "\tif(in_boneWeights[2] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // Normals and tangents enter with w = 0, so the bone's translation drops out and normalize
    // measures only x, y and z. The tangent's own w is passed through unchanged.
    if (normal)
        t += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        t += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
             "in_tangent.w);\n";
    t += "}\n";
    return t;
}

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // One object can be queued under several keys if its program changed between calls, so the
    // whole map is searched. An entry left behind would make the next flush call a destroyed
    // object.
    std::map<uint64_t, TransformFeedbackSkinningInfo*>& pending = PendingPasses();
    for (auto it = pending.begin(); it != pending.end();)
        it = it->second == this ? pending.erase(it) : std::next(it);
    m_Method.reset();
    if (m_SourceBuffer != 0)
        GL().glDeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray != 0)
        GL().glDeleteVertexArrays(1, &m_VertexArray);
    if (m_TransformFeedback != 0)
        GL().glDeleteTransformFeedbacks(1, &m_TransformFeedback);
}

void TransformFeedbackSkinningInfo::SetChannelMap(uint32_t channels)
{
    // The channels select both the program and the attribute offsets, so a change invalidates the
    // two together. An unchanged value costs nothing and may be set each frame.
    if (channels != m_ChannelMap)
        ForgetVertexArray();
    m_ChannelMap = channels;
}

void TransformFeedbackSkinningInfo::SetStride(int stride)
{
    if (stride != m_Stride)
        ForgetVertexArray();
    m_Stride = stride;
}

void TransformFeedbackSkinningInfo::SetBonesPerVertex(int bones)
{
    if (bones != m_BonesPerVertex)
        ForgetVertexArray();
    m_BonesPerVertex = bones;
}

int TransformFeedbackSkinningInfo::GetSourceFloatsPerVertex() const
{
    // One influence is a single index word, two are 2 weights and 2 indices, four are 4 and 4. A
    // 40-byte vertex with four influences gives 10 + 8 = 18 words, or 72 bytes.
    const int skinWords = m_BonesPerVertex == 1 ? 1 : m_BonesPerVertex == 2 ? 4 : 8;
    return std::max(m_Stride, 0) / 4 + skinWords;
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const void* skin, bool dirty)
{
    const int words = GetSourceFloatsPerVertex();
    const int count = std::max(m_VertexCount, 0);
    // Stride, bones per vertex and vertex count must be set before this call, as they fix the
    // record size and the number of records.
    const int64_t needed = static_cast<int64_t>(words) * 4 * count;
    bool grown = false;
    if (m_SourceBuffer == 0) {
        GL().glGenBuffers(1, &m_SourceBuffer);
        grown = true;
    }
    GL().glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    // The buffer only grows, so a smaller mesh reuses the larger storage. glBufferData keeps the
    // buffer's name, and a vertex array that refers to it stays valid.
    if (m_SourceCapacity < needed) {
        GL().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(needed), nullptr, GL_STATIC_DRAW);
        m_SourceCapacity = static_cast<int32_t>(needed);
        grown = true;
    }
    // New storage has undefined contents and must be filled even if the caller did not mark the
    // data dirty. When either pointer is null, the buffer is sized but not filled.
    if ((grown || dirty) && vertices != nullptr && skin != nullptr) {
        // The stride is cut to whole floats, so 42 becomes 40. Input vertices are stepped by this
        // size too and must therefore be packed that tightly.
        const size_t vertexBytes = static_cast<size_t>(std::max(m_Stride, 0) / 4 * 4);
        const size_t skinBytes = static_cast<size_t>(words) * 4 - vertexBytes;
        std::vector<float>& records = m_SourceRecords;
        // Kept as a member after the upload, because it is the copy from which the buffer is
        // refilled after a context loss.
        records.assign(static_cast<size_t>(words) * count, 0.0f);
        const uint8_t* vertex = static_cast<const uint8_t*>(vertices);
        const uint8_t* influence = static_cast<const uint8_t*>(skin);
        uint8_t* out = reinterpret_cast<uint8_t*>(records.data());
        for (int i = 0; i < count; ++i) {
            std::memcpy(out, vertex, vertexBytes);
            std::memcpy(out + vertexBytes, influence, skinBytes);
            out += vertexBytes + skinBytes;
            vertex += vertexBytes;
            influence += skinBytes;
        }
        GL().glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(needed), records.data());
    }
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const Matrix4x4f* poses)
{
    const int count = poses != nullptr ? std::max(boneCount, 0) : 0;
    // Rounding up to a multiple of 8 lets meshes with similar bone counts share a program: 9 to 16
    // bones all use 16. A null pose array counts as no bones.
    const int rounded = (count + 7) & ~7;
    if (rounded != m_BoneCount && m_Method) {
        if (!m_Method->SupportsBoneCount(rounded))
            m_Method.reset();
        // The bone count is part of the program key and written into the shader text, so the old
        // program no longer fits even when the upload method can stay.
        ForgetVertexArray();
    }
    m_BoneCount = rounded;
    if (!m_Method)
        m_Method = TFMethod::Choose(rounded);
    float* rows = m_Method->BeginUpdate(12 * m_BoneCount);
    for (int i = 0; i < count; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                rows[12 * i + 4 * r + c] = poses[i].Get(r, c);
    m_Method->EndUpdate();
    EnsureProgramAndVertexArray();
}

void TransformFeedbackSkinningInfo::ForgetVertexArray()
{
    if (m_VertexArray != 0)
        GL().glDeleteVertexArrays(1, &m_VertexArray);
    // Clearing both together keeps the rule that a vertex array other than 0 means the program is
    // current as well; EnsureProgramAndVertexArray tests nothing else.
    m_VertexArray = 0;
    m_Program = nullptr;
}

void TransformFeedbackSkinningInfo::EnsureProgramAndVertexArray()
{
    if (m_VertexArray != 0 || !m_Method)
        return;
    const int bones = NormalizedBonesPerVertex(m_BonesPerVertex);
    const int kind = m_Method->GetKind();
    const uint64_t key = ProgramKey(m_ChannelMap, bones, kind, m_BoneCount);
    auto found = ProgramCache().find(key);
    m_Program = found != ProgramCache().end() ? &found->second
                                               : BuildProgram(key, m_ChannelMap, bones, kind, m_BoneCount);
    // If the build fails, the vertex array stays 0, so RunPass skips this object and the next
    // UpdateSourceBones tries again.
    if (m_Program != nullptr)
        BuildVertexArray();
}

void TransformFeedbackSkinningInfo::BuildVertexArray()
{
    const GLint* at = m_Program->attributes;
    const int stride = GetSourceFloatsPerVertex() * 4;
    const bool normal = (m_ChannelMap & kNormalBit) != 0;
    GL().glGenVertexArrays(1, &m_VertexArray);
    GL().glBindVertexArray(m_VertexArray);
    // glVertexAttribPointer stores the buffer bound at this moment in the vertex array, so the
    // source buffer must be bound before the attributes are set.
    GL().glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    PointAttribute(at[kInVertex], 3, false, stride, 0);
    if (normal)
        PointAttribute(at[kInNormal], 3, false, stride, 12);
    // The tangent follows the normal at byte 24, or the position at byte 12 when there is no
    // normal. The skin words start after the whole vertex part.
    if (m_ChannelMap & kTangentBit)
        PointAttribute(at[kInTangent], 4, false, stride, normal ? 24 : 12);
    const int skin = std::max(m_Stride, 0) / 4 * 4;
    switch (NormalizedBonesPerVertex(m_BonesPerVertex)) {
    case 1:
        PointAttribute(at[kInBoneIndices], 1, true, stride, skin);
        break;
    case 2:
        // Weights come before indices in each record, two floats taking 8 bytes or four taking 16.
        // The caller's skin data is copied unchanged and must have this order.
        PointAttribute(at[kInBoneWeights], 2, false, stride, skin);
        PointAttribute(at[kInBoneIndices], 2, true, stride, skin + 8);
        break;
    default:
        PointAttribute(at[kInBoneWeights], 4, false, stride, skin);
        PointAttribute(at[kInBoneIndices], 4, true, stride, skin + 16);
        break;
    }
    GL().glBindVertexArray(0);
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::SkinOnGPU(bool lastThisFrame)
{
    if (m_TransformFeedback == 0)
        GL().glGenTransformFeedbacks(1, &m_TransformFeedback);
    const uint64_t program = m_Program != nullptr ? m_Program->program : 0;
    // emplace keeps an existing entry, so queuing the same object twice before a flush runs one
    // pass. The pass uses the object's state at flush time, not at this call.
    PendingPasses().emplace(program << 32 | m_TransformFeedback, this);
    if (lastThisFrame)
        FlushTransformFeedbackSkinningGLES30();
}

void TransformFeedbackSkinningInfo::RunPass()
{
    GLES3VBO* destination = dynamic_cast<GLES3VBO*>(m_DestVBO);
    // Also covers a destination that is null or of another type, since the cast gives null for
    // both. The object is passed over and the rest of the flush goes on.
    if (m_Program == nullptr || m_VertexArray == 0 || !m_Method || destination == nullptr)
        return;
    if (GetGraphicsCaps().isMaliEmulator)
        GL().glFlush();
    // The output buffer binding is stored in the transform feedback object, so that object has to
    // be bound first.
    GL().glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_TransformFeedback);
    GL().glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, destination->GetTransformFeedbackBuffer());
    UseSkinningProgram(m_Program->program);
    m_Method->Bind(m_Program->boneLocation);
    GL().glBindVertexArray(m_VertexArray);
    // The program may not be changed while feedback is active, so all the setup comes before this.
    // Points give one output record per source vertex, in the same order, and the draw mode must
    // match.
    GL().glBeginTransformFeedback(GL_POINTS);
    GL().glDrawArrays(GL_POINTS, 0, std::max(m_VertexCount, 0));
    GL().glEndTransformFeedback();
    GL().glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    m_Method->Unbind();
    GL().glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
}

void TransformFeedbackSkinningInfo::RecreateAfterContextLoss()
{
    if (m_Method) {
        // The method is told first that its GL objects are gone, and only then destroyed.
        m_Method->ForgetLostObjects();
        m_Method.reset();
    }
    // The names died with the old context and are zeroed without a delete call, which could hit
    // new objects that got the same numbers. Bones are not restored here: passes are skipped until
    // UpdateSourceBones has chosen a method again.
    m_SourceBuffer = 0;
    m_SourceCapacity = 0;
    m_VertexArray = 0;
    m_TransformFeedback = 0;
    m_Program = nullptr;
    if (!m_SourceRecords.empty())
        UploadSourceRecords();
}

void TransformFeedbackSkinningInfo::UploadSourceRecords()
{
    const auto bytes = static_cast<GLsizeiptr>(m_SourceRecords.size() * sizeof(float));
    GL().glGenBuffers(1, &m_SourceBuffer);
    GL().glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    GL().glBufferData(GL_ARRAY_BUFFER, bytes, m_SourceRecords.data(), GL_STATIC_DRAW);
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Recording the capacity lets a following UpdateSourceData of the same size skip the refill
    // when its data is not dirty.
    m_SourceCapacity = static_cast<int32_t>(bytes);
}

void FlushTransformFeedbackSkinningGLES30()
{
    std::map<uint64_t, TransformFeedbackSkinningInfo*> passes;
    // The queue is emptied before the passes run, so the loop works on its own map and anything
    // queued meanwhile waits for the next flush.
    passes.swap(PendingPasses());
    GL().glEnable(GL_RASTERIZER_DISCARD);
    for (auto& [key, info] : passes)
        info->RunPass();
    // Left enabled, this would make later draws show nothing. The bindings below are reset too, so
    // that other code does not write to the skinning objects by accident.
    GL().glDisable(GL_RASTERIZER_DISCARD);
    GL().glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    GL().glBindVertexArray(0);
    GL().glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    GL().glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

size_t PendingTransformFeedbackSkinningCount()
{
    return PendingPasses().size();
}

size_t TransformFeedbackSkinningProgramCount()
{
    return ProgramCache().size();
}

void ReleaseTransformFeedbackSkinningResources()
{
    // Needs a live context. Objects still hold pointers into the cache, so they must drop their
    // program before they run another pass.
    for (auto& [key, record] : ProgramCache()) {
        GL().glDeleteProgram(record.program);
        GL().glDeleteShader(record.vertexShader);
    }
    ProgramCache().clear();
    if (SharedFragmentShader() != 0)
        GL().glDeleteShader(SharedFragmentShader());
    SharedFragmentShader() = 0;
}

void ForgetLostTransformFeedbackSkinningResources()
{
    // No delete calls, because the objects vanished with the context. Queued passes go as well,
    // since their keys contain old names. Each object needs its own RecreateAfterContextLoss to
    // let go of its pointer into the cache.
    ProgramCache().clear();
    SharedFragmentShader() = 0;
    PendingPasses().clear();
}
