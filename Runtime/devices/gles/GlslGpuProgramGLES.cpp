/*
 * Builds OpenGL ES programs from GLSL text, reflects their uniforms into parameter lists and sends
 * packed values to them at draw time. GlslGpuProgramGLES keeps the base program at index 0 and an
 * optional program for each fog mode above it, with separate shaders, locations and value caches.
 * Creation splits the text, binds attributes, compiles or loads a cached binary, then reflects.
 * GetFogVariant repeats this on patched copies of the stored text, and ApplyGLES picks a program
 * and walks the value buffer. That buffer carries no names, so its order has to match the
 * reflected parameters.
 */
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GLSLPatching.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace {

constexpr int kInfoLogSize = 4096;
constexpr int kNameSize = 1024;
constexpr int kMaxArraySize = 99;

// Attributes bound by name before linking: GL location (-1: never bound),
// the vertex channel they carry and the shader input slot it goes to.
struct AttributeBinding {
    const char* name;
    int location;
    const char* channel;
    int slot;
};
// For texture coordinates the slot is the location plus 2, the difference held in kSlotToLocation:
// TexCoord2 has slot 7 and location 5. The row with location -1 is skipped by both binding loops.
constexpr AttributeBinding kAttributes[12] = {
    {"_glesVertex", 0, "Vertex", 1},          {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},          {"_gles_unused__", -1, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5}, {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7}, {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9}, {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11}, {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};
constexpr int kFirstTangentSlot = 7;
constexpr int kLastTangentSlot = 11;
constexpr int kSlotToLocation = 2;

// Builds the message in a fixed stack buffer, and snprintf cuts off what does not fit; shader
// source, which can be longer, goes to PrintLongText instead. The format may hold one %s and no
// other conversion.
std::string Format(const char* format, const char* value)
{
    char buffer[kInfoLogSize + 64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// Moves on by one character after a hit, so overlapping occurrences count too. A word inside a
// longer identifier also counts, as TANGENT does in _glesTANGENT.
size_t CountOf(const std::string& text, const char* word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The engine's names of the fixed-function light and light-model uniforms.
std::string RenamedUniform(const std::string& name)
{
    static const char* const kMembers[4][2] = {{"].diffuse", "orvane_LightColor"},
                                               {"].position", "orvane_LightPosition"},
                                               {"].spotDirection", "orvane_SpotDirection"},
                                               {"].atten", "orvane_LightAtten"}};
    if (name == "_glesLightModel.ambient")
        return "glstate_lightmodel_ambient";
    const char* prefix = "_glesLightSource[";
    // The prefix is 17 characters long, so name[17] is the digit of the light and substr(18)
    // starts at the closing bracket: _glesLightSource[2].diffuse yields "].diffuse" and becomes
    // orvane_LightColor2. Only lights 0 to 3 and the four listed members are renamed; other names
    // come back unchanged.
    if (name.size() > 18 && name.compare(0, 17, prefix) == 0 && name[17] >= '0' && name[17] <= '3') {
        const std::string member = name.substr(18);
        for (const auto& entry : kMembers)
            if (member == entry[0])
                return entry[1] + std::string(1, name[17]);
    }
    return name;
}

bool IsIntegerType(int type)
{
    // GL numbers the int vectors, GL_BOOL and the bool vectors consecutively, so one range test
    // covers them. GL_INT lies outside that range and needs its own test.
    return (type >= GL_INT_VEC2 && type <= GL_BOOL_VEC4) || type == GL_INT || type == GL_BOOL;
}

// Components of a vector type, 0 for anything else.
int VectorComponents(GLenum type)
{
    switch (type) {
        case GL_FLOAT: case GL_INT: case GL_BOOL: return 1;
        case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: return 2;
        case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: return 3;
        case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: return 4;
        default: return 0;
    }
}

// Texture dimension of a sampler type, 0 for anything else.
int SamplerDimension(GLenum type)
{
    // These are codes, not coordinate counts: a cube map gives 4. A result of 0 makes
    // ReflectUniforms treat the uniform as a value.
    switch (type) {
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: return 2;
        case GL_SAMPLER_3D: return 3;
        case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: return 4;
        default: return 0;
    }
}

void ReflectUniformBlocks(GLuint program, GpuProgramParameters& params)
{
    const GlesEntryPointTable& entries = *CurrentGlesEntryPoints;
    // Without all three functions a block can't be both described and bound, so no block is
    // registered.
    if (entries.getActiveUniformBlockiv == nullptr || entries.getActiveUniformBlockName == nullptr ||
        entries.uniformBlockBinding == nullptr)
        return;
    GLint blocks = 0;
    GL().glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        char name[kNameSize] = {};
        GLsizei length = 0;
        entries.getActiveUniformBlockName(program, i, kNameSize, &length, name);
        GLint size = 0;
        entries.getActiveUniformBlockiv(program, i, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        params.AddConstantBuffer(name, size);
        // Block i is tied to binding point i, so the buffer bound at that index feeds it.
        entries.uniformBlockBinding(program, i, i);
    }
}

// Registers one uniform (or array element) of a non-sampler type.
void RegisterValue(GpuProgramParameters& params, const std::string& name, int location, GLenum type,
                   int constantBuffer, PropertyNameSet* used)
{
    // A type that is neither a vector nor a 3x3 or 4x4 float matrix, such as GL_FLOAT_MAT2, is
    // dropped without a message. For a member of a uniform block, location holds a byte offset
    // instead of a GL location.
    if (const int components = VectorComponents(type))
        params.AddVectorParam(name.c_str(), location, type, components, constantBuffer, used);
    else if (type == GL_FLOAT_MAT3)
        params.AddMatrixParam(name.c_str(), location, type, 3, 3, constantBuffer, used);
    else if (type == GL_FLOAT_MAT4)
        params.AddMatrixParam(name.c_str(), location, type, 4, 4, constantBuffer, used);
}

void SendMatrix(int rows, int location, const float* values)
{
    if (rows == 3) {
        // The values are laid out as a 4x4 matrix even for a mat3, so the fourth element of each
        // column and the whole last column are left out: indices 3, 7 and 11 to 15.
        const float m3[9] = {values[0], values[1], values[2], values[4], values[5],
                             values[6], values[8], values[9], values[10]};
        GL().glUniformMatrix3fv(location, 1, GL_FALSE, m3);
    } else {
        GL().glUniformMatrix4fv(location, 1, GL_FALSE, values);
    }
}

// The built-in vector or matrix a property id names; null for another kind,
// an index outside the table or no table.
const Vector4f* BuiltinVector(const BuiltinShaderParamValues* builtins, int32_t id)
{
    if (builtins == nullptr || !ShaderPropertyID::IsBuiltinVector(id) ||
        ShaderPropertyID::BuiltinIndex(id) >= kBuiltinVectorCount)
        return nullptr;
    return &builtins->GetVector(ShaderPropertyID::BuiltinIndex(id));
}
const Matrix4x4f* BuiltinMatrix(const BuiltinShaderParamValues* builtins, int32_t id)
{
    if (builtins == nullptr || !ShaderPropertyID::IsBuiltinMatrix(id) ||
        ShaderPropertyID::BuiltinIndex(id) >= kBuiltinMatrixCount)
        return nullptr;
    return &builtins->GetMatrix(ShaderPropertyID::BuiltinIndex(id));
}

void DeleteIfMade(GLuint& object, void(GL_APIENTRY* remove)(GLuint))
{
    if (object != 0 && remove != nullptr)
        remove(object);
    object = 0;
}

}  // namespace

void BindAllAttributeLocations(GLuint program)
{
    // Binds without looking at the source, since GL accepts names the program does not use. Rows
    // at or past the device limit are passed over silently, while BindAttributesFromSource reports
    // them. A binding takes effect at the next link, so this has to run before linking.
    const int maxAttributes = GetGraphicsCaps().maxVertexAttribs;
    for (const AttributeBinding& row : kAttributes)
        if (row.location >= 0 && row.location < maxAttributes)
            GL().glBindAttribLocation(program, static_cast<GLuint>(row.location), row.name);
}

void ReportConstantBuffers(const GpuProgramParameters& params)
{
    GfxDevice* device = CurrentRealGfxDevice();
    if (device == nullptr)
        return;
    for (const ConstantBufferParams& buffer : params.GetConstantBuffers())
        device->SetConstantBufferInfo(buffer.propertyID, buffer.size);
}

// ---- value cache ----

void UniformValueCacheGLES::Create(const GpuProgramParameters& params, int fogColorLocation, int fogParamsLocation)
{
    // Slots are indexed by uniform location, so the array needs the highest cached location plus
    // one. Matrices and arrays are not counted. With vectors at locations 0, 3 and 7 there are 8
    // slots; with no vectors and both fog locations -1 there are none.
    int highest = std::max(fogColorLocation, fogParamsLocation);
    for (const ValueParameter& param : params.GetValueParams())
        if (param.rowCount == 1 && param.arraySize < 2)
            highest = std::max(highest, static_cast<int>(param.index));
    // All bits set is a NaN pattern that ordinary values do not match, so the first Set at a
    // location reaches GL.
    m_Slots.assign(static_cast<size_t>(highest + 1), Slot{{~0u, ~0u, ~0u, ~0u}});
}

void UniformValueCacheGLES::Free()
{
    m_Slots.clear();
    // clear keeps the capacity of the vector; this asks for the memory itself to be released.
    m_Slots.shrink_to_fit();
}

// Sends a vector uniform to the program in use unless the same bits were sent to it before. GL
// keeps uniform values in the program object, so a slot stays true across program switches as long
// as vector updates go through this cache. components must be 1 to 4, because it indexes the
// setter tables.
void UniformValueCacheGLES::Set(int components, bool isInt, int location, const float* value)
{
    if (location >= 0 && location < Count()) {
        uint32_t* slot = m_Slots[location].bits;
        // The comparison is on bits, not on float values: 0.0 and -0.0 differ and are sent again,
        // while a repeated NaN is skipped. Only the components in use are compared and stored.
        // Locations outside the array bypass this test and are sent on each call.
        if (std::memcmp(slot, value, components * sizeof(float)) == 0)
            return;
        std::memcpy(slot, value, components * sizeof(float));
    }
    if (isInt) {
        // Int and bool uniforms arrive as floats and the cast drops the fraction, so 2.9 is sent
        // as 2. The slot holds the float, so a following 2.1 still counts as a change and sends 2
        // again.
        GLint ints[4];
        for (int i = 0; i < components; ++i)
            ints[i] = static_cast<GLint>(value[i]);
        using SetInts = void(GL_APIENTRY*)(GLint, GLsizei, const GLint*);
        const SetInts setters[4] = {GL().glUniform1iv, GL().glUniform2iv, GL().glUniform3iv, GL().glUniform4iv};
        setters[components - 1](location, 1, ints);
    } else {
        using SetFloats = void(GL_APIENTRY*)(GLint, GLsizei, const GLfloat*);
        const SetFloats setters[4] = {GL().glUniform1fv, GL().glUniform2fv, GL().glUniform3fv, GL().glUniform4fv};
        setters[components - 1](location, 1, value);
    }
}

void SetUniform1(UniformValueCacheGLES& cache, bool isInt, int location, const float* value)
{
    cache.Set(1, isInt, location, value);
}
void SetUniform2(UniformValueCacheGLES& cache, bool isInt, int location, const float* value)
{
    cache.Set(2, isInt, location, value);
}
void SetUniform3(UniformValueCacheGLES& cache, bool isInt, int location, const float* value)
{
    cache.Set(3, isInt, location, value);
}
void SetUniform4(UniformValueCacheGLES& cache, bool isInt, int location, const float* value)
{
    cache.Set(4, isInt, location, value);
}

void SetVectorOverrideGLES(UniformValueCacheGLES& cache, int location, int components, const float* value)
{
    // Any other count would index outside the setter tables in Set, so it is ignored.
    if (components >= 1 && components <= 4)
        cache.Set(components, false, location, value);
}

void SetMatrixOverrideGLES(int location, const float* matrix)
{
    // Goes straight to GL, because the value cache holds vectors only.
    GL().glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

void SetTextureOverrideGLES(GfxDevice& device, TextureID texture, int unit, int samplerUnit, int32_t dimension)
{
    constexpr int32_t kFragmentStage = 2;
    device.SetTexture(kFragmentStage, unit, samplerUnit, texture, dimension, std::numeric_limits<float>::infinity());
}

// Walks the parameters in list order and takes each value from the packed buffer, or from the
// built-ins when there is no buffer. On return *valueBuffer points just past the last value, which
// is where ApplyGLES expects the texture records.
void SetUniformValues(UniformValueCacheGLES& cache, GpuProgramParameters& params,
                      const BuiltinShaderParamValues* builtins, const uint8_t** valueBuffer)
{
    if (params.GetStatus() != GpuProgramParameters::kReady)
        params.MakeReady();
    const uint8_t* at = valueBuffer != nullptr ? *valueBuffer : nullptr;
    for (const ValueParameter& param : params.GetValueParams()) {
        if (param.rowCount == 1 && param.arraySize < 2) {
            float value[4];
            if (at != nullptr) {
                // A vector occupies four floats whatever its component count, so a single float
                // parameter still advances by 16 bytes.
                std::memcpy(value, at, sizeof(value));
                at += sizeof(value);
            } else if (const Vector4f* builtin = BuiltinVector(builtins, param.propertyID)) {
                std::memcpy(value, builtin, sizeof(value));
            } else {
                // Neither source has a value, so the uniform keeps the one GL already holds.
                continue;
            }
            if (param.colCount >= 1 && param.colCount <= 4)
                cache.Set(param.colCount, IsIntegerType(param.type), param.index, value);
        } else if (at != nullptr) {
            int32_t count;
            std::memcpy(&count, at, sizeof(count));
            const float* values = reinterpret_cast<const float*>(at + sizeof(count));
            // A matrix record is an int32 count followed by that many floats; 16 floats make 68
            // bytes. A count below 16 cannot fill the matrix and is not sent, but its bytes are
            // still stepped over so that later parameters stay in step with their data.
            if (count >= 16)
                SendMatrix(param.rowCount, param.index, values);
            at += sizeof(count) + static_cast<size_t>(count) * sizeof(float);
        } else if (const Matrix4x4f* builtin = BuiltinMatrix(builtins, param.propertyID)) {
            SendMatrix(param.rowCount, param.index, builtin->GetPtr());
        }
    }
    if (valueBuffer != nullptr)
        *valueBuffer = at;
}

// Registers the active uniforms in params, samplers as textures and the rest as values. With
// assignSamplers the program must be in use, since glUniform1i writes to the current program; the
// callers in this file bind it first.
void ReflectUniforms(GLuint program, GpuProgramParameters& params, PropertyNameSet* used, bool assignSamplers)
{
    if (GetGraphicsCaps().builtinsInUniformBlocks)
        ReflectUniformBlocks(program, params);
    GLint uniforms = 0;
    GL().glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int textureUnits = 0;
    for (GLint i = 0; i < uniforms; ++i) {
        char buffer[kNameSize] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().glGetActiveUniform(program, i, kNameSize, &length, &size, &type, buffer);
        const std::string reported(buffer, std::max(length, 0));
        // ApplyGLES sends the fog uniforms itself. A variant that registered them as parameters
        // would read buffer bytes meant for other values.
        if (reported == "_orvane_FogParams" || reported == "_orvane_FogColor" || reported.compare(0, 3, "gl_") == 0)
            continue;
        std::string name = RenamedUniform(reported);
        // GL knows the uniform only by its reported name, so the query uses that and not the
        // renamed one.
        int location = GL().glGetUniformLocation(program, reported.c_str());
        int constantBuffer = GpuProgramParameters::kNoConstantBuffer;
        int arrayStride = 0;
        // A member of a uniform block has no location and GL answers -1. Its byte offset then
        // takes the place of the location, and the block index and array stride are fetched with
        // it.
        if (location == -1 && CurrentGlesEntryPoints != nullptr && CurrentGlesEntryPoints->getActiveUniformsiv) {
            const GLuint index = static_cast<GLuint>(i);
            CurrentGlesEntryPoints->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            CurrentGlesEntryPoints->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &constantBuffer);
            CurrentGlesEntryPoints->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &arrayStride);
        }

        const bool indexed = name.size() >= 4 && name.compare(name.size() - 3, 3, "[0]") == 0;
        // A longer array is reported and cut to its first 99 elements; the others are not
        // registered.
        if (size >= 100) {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            size = kMaxArraySize;
        }
        // GL reports an array under its first element. The registered names drop the brackets:
        // _Weights[0] with size 3 becomes _Weights0, _Weights1 and _Weights2. reportedBase keeps
        // the GL spelling for the location queries.
        const std::string base = indexed ? name.substr(0, name.size() - 3) : name;
        const std::string reportedBase = indexed ? reported.substr(0, reported.size() - 3) : reported;
        if (indexed)
            name = base + "0";

        if (const int dimension = SamplerDimension(type)) {
            if (!assignSamplers)
                continue;
            // Units are handed out in the order GL lists the samplers. The same number goes into
            // params, so ApplyGLES later binds the texture to the unit the sampler reads.
            GL().glUniform1i(location, textureUnits);
            params.AddTextureParam(name.c_str(), textureUnits, textureUnits, dimension, used);
            ++textureUnits;
            continue;
        }
        if (size < 2) {
            RegisterValue(params, name, location, type, constantBuffer, used);
            continue;
        }
        for (int k = 0; k < size; ++k) {
            const std::string element = reportedBase + "[" + std::to_string(k) + "]";
            // Outside a block each element is queried by name. Inside one its offset is computed:
            // an offset of 32 and a stride of 16 put element 2 at 64.
            const int elementLocation = constantBuffer == GpuProgramParameters::kNoConstantBuffer
                                            ? GL().glGetUniformLocation(program, element.c_str())
                                            : location + k * arrayStride;
            RegisterValue(params, base + std::to_string(k), elementLocation, type, constantBuffer, used);
        }
    }
}

void FogParamsGLES(int fogMode, float density, float start, float end, float out[4])
{
    out[0] = density * 1.2011224f;
    out[1] = density * 1.442695f;
    out[2] = 0.0f;
    out[3] = 0.0f;
    if (fogMode == 1) {
        // Linear fog becomes a scale and an offset. Start 10 and end 60 give -0.02 and 1.2, so z *
        // out[2] + out[3] is 1 at 10 and 0 at 60. When start and end nearly coincide, c is 0,
        // which avoids dividing by zero and leaves both terms at 0.
        const float range = end - start;
        const float c = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        out[2] = -c;
        out[3] = c * end;
    }
}

// ---- compile and link ----

bool CompileShader(GLuint shader, int kind, const char* text)
{
    // The null length array tells GL that the text ends at its terminating zero.
    GL().glShaderSource(shader, 1, &text, nullptr);
    GL().glCompileShader(shader);
    GLint compiled = GL_FALSE;
    GL().glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
        LogGLSLErrors(shader, kind, text);
    return compiled == GL_TRUE;
}

// kind is 0 for a vertex shader, 1 for a fragment shader and 2 for a program, which has its own
// log query. The result says whether a log was printed, not whether the object is valid; with an
// empty log nothing is printed, not even the source.
bool LogGLSLErrors(GLuint object, int kind, const char* source)
{
    if (kind < 0 || kind > 2)
        return false;
    char log[kInfoLogSize] = {};
    GLsizei length = 0;
    if (kind == 2)
        GL().glGetProgramInfoLog(object, kInfoLogSize, &length, log);
    else
        GL().glGetShaderInfoLog(object, kInfoLogSize, &length, log);
    if (length <= 0 || log[0] == '\0')
        return false;
    if (source != nullptr) {
        ErrorString(Format("-------- %s\n", CurrentShaderName().c_str()).c_str());
        ErrorString(Format("-------- failed compiling %s:\n", kind == 0 ? "vertex program" : "fragment shader").c_str());
        PrintLongText(source);
    }
    ErrorString(Format("-------- GLSL error: %s\n\n", log).c_str());
    return true;
}

bool BindAttributesFromSource(const std::string& vertexText, ChannelAssigns& channels, GLuint program)
{
    const int maxAttributes = GetGraphicsCaps().maxVertexAttribs;
    for (const AttributeBinding& row : kAttributes) {
        // Only attributes whose name occurs in the text are bound, so channels asks for just the
        // vertex data the shader mentions.
        if (row.location < 0 || vertexText.find(row.name) == std::string::npos)
            continue;
        if (row.location >= maxAttributes) {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        GL().glBindAttribLocation(program, row.location, row.name);
        const int channel = VertexChannelFromName(row.channel);
        if (channel >= 0)
            channels.Bind(channel, row.slot);
    }
    // Two occurrences are needed, as a declaration and a use give; a lone declaration binds
    // nothing.
    if (CountOf(vertexText, "TANGENT") >= 2) {
        for (int slot = kFirstTangentSlot; slot <= kLastTangentSlot; ++slot) {
            // Tangents have no row in kAttributes and take the first slot from 7 to 11 that the
            // loop above left free, so that loop has to run first. If TexCoord2 is taken and
            // TexCoord3 is not, the tangent gets slot 8 and location 6. With all five taken it is
            // not bound.
            if (channels.GetSourceForTarget(slot) == -1) {
                GL().glBindAttribLocation(program, slot - kSlotToLocation, "_glesTANGENT");
                channels.Bind(kChannelTangent, slot);
                break;
            }
        }
    }
    return true;
}

// Gives a fog variant the attribute locations of the base program, so the same vertex setup serves
// both. The source program must already be linked, since active attributes are known only after a
// link; the target picks the bindings up at its own next link.
void CopyAttributeBindings(GLuint to, GLuint from)
{
    GLint attributes = 0;
    GL().glGetProgramiv(from, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().glGetActiveAttrib(from, i, sizeof(name), &length, &size, &type, name);
        const GLint location = GL().glGetAttribLocation(from, name);
        if (location >= 0)
            GL().glBindAttribLocation(to, location, name);
    }
}

// ---- the program ----

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    implType = kGLESProgramKind;
    output.outputKind = 1;
    if (text.empty())
        return;
    // Set before the first step that can fail and cleared only at the end, so the early returns
    // below leave the program marked unsupported.
    notSupported = true;
    if (!Create(text, output.Channels())) {
        ConsolePrint("Warning: Creation of shader '%s' failed.", CurrentShaderName().c_str());
        return;
    }
    GpuProgramParameters& params = output.Params();
    // The binds below bypass UseProgramCached, so the program in use is read first and put back
    // afterwards.
    GLint previous = 0;
    GL().glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    GL().glUseProgram(m_Programs[0]);
    ReflectUniforms(m_Programs[0], params, output.propertyNames, true);
    GL().glUseProgram(static_cast<GLuint>(previous));
    // ApplyGLES sends no fog values to the base program, hence -1 for both fog locations.
    m_Caches[0].Create(params, -1, -1);
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits) {
        ConsolePrint("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.",
                     CurrentShaderName().c_str());
        return;
    }
    notSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (int m = 0; m < kFogModeCount; ++m) {
        DeleteIfMade(m_VertexShaders[m], GL().glDeleteShader);
        DeleteIfMade(m_FragmentShaders[m], GL().glDeleteShader);
        DeleteIfMade(m_Programs[m], GL().glDeleteProgram);
        m_Caches[m].Free();
    }
}

bool GlslGpuProgramGLES::Create(const std::string& text, ChannelAssigns& channels)
{
    m_Programs[0] = GL().glCreateProgram();
    std::string rest = text;
    const std::string vertexBody = ExtractShaderSection("VERTEX", text, &rest);
    const std::string fragmentBody = ExtractShaderSection("FRAGMENT", rest, &rest);
    // What remains after both extractions is put ahead of each body, so shared declarations reach
    // both shaders.
    std::string vertexText = rest + vertexBody;
    std::string fragmentText = rest + fragmentBody;
    if (!CompileAndLink(0, vertexText, fragmentText, channels)) {
        LogGLSLErrors(m_Programs[0], 2, nullptr);
        return false;
    }
    // The texts are kept only on success: GetFogVariant takes an empty m_FragmentText to mean that
    // there is no base to patch.
    m_VertexText = std::move(vertexText);
    m_FragmentText = std::move(fragmentText);
    sourceText = CoreString(m_FragmentText.c_str());
    return true;
}

bool GlslGpuProgramGLES::CompileAndLink(int m, const std::string& vertexText, const std::string& fragmentText,
                                        ChannelAssigns& channels)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint program = m_Programs[m];
    const std::string key = caps.hasProgramBinaryCache ? ShaderBinaryCacheKey(vertexText, fragmentText) : "";
    // Attributes are bound on this path too; for the base program that step also fills channels.
    // If the binary does not load, control falls through to a normal compile.
    if (caps.hasProgramBinaryCache && ProgramBinaryCacheHas(key)) {
        const bool bound = m > 0 ? (CopyAttributeBindings(program, m_Programs[0]), true)
                                 : BindAttributesFromSource(vertexText, channels, program);
        if (bound && LinkProgramFromBinaryCache(program, key))
            return true;
    }
    // This is a plain text search: either name anywhere in the vertex text, even in a comment,
    // rejects the shader on a device without vertex texture units.
    if (caps.maxVertexTextureUnits == 0 &&
        (vertexText.find("texture2D") != std::string::npos || vertexText.find("tex2D") != std::string::npos)) {
        ErrorString(Format("GLES20: %s:\n", CurrentShaderName().c_str()).c_str());
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    m_VertexShaders[m] = GL().glCreateShader(GL_VERTEX_SHADER);
    if (m > 0)
        CopyAttributeBindings(program, m_Programs[0]);
    else
        BindAttributesFromSource(vertexText, channels, program);
    if (!CompileShader(m_VertexShaders[m], 0, vertexText.c_str()))
        return false;
    m_FragmentShaders[m] = GL().glCreateShader(GL_FRAGMENT_SHADER);
    const std::string fragment = InsertDefaultPrecision(fragmentText, caps.highPrecisionFragment);
    if (!CompileShader(m_FragmentShaders[m], 1, fragment.c_str()))
        return false;
    GL().glAttachShader(program, m_VertexShaders[m]);
    GL().glAttachShader(program, m_FragmentShaders[m]);
    GL().glLinkProgram(program);
    GLint linked = GL_FALSE;
    GL().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        LogGLSLErrors(program, 2, nullptr);
        return false;
    }
    // Only a program that has linked is stored, under the key of its source texts.
    if (caps.hasProgramBinaryCache)
        WriteProgramToBinaryCache(program, key);
    return true;
}

// Returns the index of a ready program for fog mode m, building it on the first request. It
// returns 0, the base program, when m is out of range, the base has no text or the variant could
// not be built.
int GlslGpuProgramGLES::GetFogVariant(int m, GpuProgramParameters&, ChannelAssigns& channels)
{
    if (m <= 0 || m >= kFogModeCount || m_Failed[m] || m_FragmentText.empty())
        return 0;
    if (m_Programs[m] != 0)
        return m;
    std::string vertex = m_VertexText;
    std::string fragment = m_FragmentText;
    const bool perVertex = FitsPerVertexFog(vertex);
    if (!PatchFogIntoGLSL(vertex, fragment, m, perVertex)) {
        ConsolePrint("failed to patch fog code into shader");
        // Remembering the failure keeps later requests from patching the same text again.
        m_Failed[m] = true;
        return 0;
    }
    m_Programs[m] = GL().glCreateProgram();
    if (!CompileAndLink(m, vertex, fragment, channels)) {
        // The program handle must go back to 0, because both this method and ApplyGLES take a
        // non-zero one to mean a finished variant.
        DeleteIfMade(m_VertexShaders[m], GL().glDeleteShader);
        DeleteIfMade(m_FragmentShaders[m], GL().glDeleteShader);
        DeleteIfMade(m_Programs[m], GL().glDeleteProgram);
        m_Failed[m] = true;
        return 0;
    }
    // The variant's own locations of the same uniforms: the packed values of
    // a draw keep their order (fog uniforms are not parameters).
    m_FogParams[m] = std::make_unique<GpuProgramParameters>();
    GLint previous = 0;
    GL().glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    GL().glUseProgram(m_Programs[m]);
    ReflectUniforms(m_Programs[m], *m_FogParams[m], nullptr, true);
    GL().glUseProgram(static_cast<GLuint>(previous));
    m_FogParams[m]->MakeReady();
    m_FogColorLocations[m] = GL().glGetUniformLocation(m_Programs[m], "_orvane_FogColor");
    m_FogParamsLocations[m] = GL().glGetUniformLocation(m_Programs[m], "_orvane_FogParams");
    m_Caches[m].Create(*m_FogParams[m], m_FogColorLocations[m], m_FogParamsLocations[m]);
    return m;
}

int GlslGpuProgramGLES::ApplyGLES(DeviceStateGLES& state, GpuProgramParameters& params, const uint8_t* valueBuffer,
                                  const FogStateGLES& fog)
{
    if (m_Programs[0] == 0)
        return 0;
    // No variant is built here. A mode that GetFogVariant has not prepared falls back to the base
    // program, and the returned index tells the caller which one was used.
    int m = fog.mode;
    if (m < 0 || m >= kFogModeCount || m_Programs[m] == 0)
        m = 0;
    UseProgramCached(state, m_Programs[m]);
    // Locations belong to one program, so a variant is fed through its own parameter list and
    // cache, while the buffer is the same for both.
    GpuProgramParameters& applied = m > 0 ? *m_FogParams[m] : params;
    // No built-ins are passed, so without a value buffer no parameter is sent.
    SetUniformValues(m_Caches[m], applied, nullptr, &valueBuffer);
    // The sampler records follow the values: each program sampler's unit gets
    // the texture the pass resolved for it.
    if (valueBuffer != nullptr) {
        for (const TextureParameter& texture : applied.GetTextureParams()) {
            TexEnvData record;
            // Copying the record out lets it start at any byte of the packed buffer, whatever its
            // alignment.
            std::memcpy(&record, valueBuffer, sizeof(record));
            valueBuffer += sizeof(record);
            ApplyTextureBinding(texture.index, texture.samplerIndex, record);
        }
    }
    if (m > 0) {
        // Fog values pass through the cache of the variant, which Create sized to include both
        // locations, so unchanged fog costs no GL call.
        if (m_FogColorLocations[m] != -1)
            SetUniform4(m_Caches[m], false, m_FogColorLocations[m], fog.color);
        float fogParams[4];
        FogParamsGLES(m, fog.density, fog.start, fog.end, fogParams);
        if (m_FogParamsLocations[m] != -1)
            SetUniform4(m_Caches[m], false, m_FogParamsLocations[m], fogParams);
    }
    return m;
}
