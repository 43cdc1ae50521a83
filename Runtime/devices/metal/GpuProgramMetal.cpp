/*
 * Compiles Metal shader text into functions and feeds them a draw's constants and textures. The
 * plain function goes into slot 0 at creation; GetFunction later patches a copy of the kept source
 * for a fog mode, compiles it and caches it in the slot of that number, or marks the mode as
 * failed. ApplyGpuProgram walks one packed byte stream in the order of the parameter lists: loose
 * values, constant buffers, then texture records. Nothing in the stream marks these sections, so
 * every reader must consume exactly what was packed.
 */
#include "Runtime/devices/metal/GpuProgramMetal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Metal/MetalPlatform.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/HalfConversionTables.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/shading/PropertySheet.h"

namespace {

constexpr const char* kEntry = "xlatMtlMain";
// The prefix line ("metal_vs" or "metal_fs" and its line break).
constexpr size_t kPrefixLength = 9;

HalfConversionTables& Halves()
{
    static HalfConversionTables tables;
    return tables;
}

bool InsertBefore(std::string& text, const char* anchor, const std::string& insert, size_t from = 0)
{
    const size_t at = text.find(anchor, from);
    if (at == std::string::npos)
        return false;
    text.insert(at, insert);
    return true;
}

// The first "};" after the head is taken as the struct's end, so the new member becomes its last
// one.
bool InsertBeforeStructEnd(std::string& text, const char* structHead, const char* member)
{
    const size_t head = text.find(structHead);
    if (head == std::string::npos)
        return false;
    return InsertBefore(text, "};", member, head);
}

std::string FogBufferDeclaration(int index)
{
    char text[96];
    std::snprintf(text, sizeof text, "constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", index);
    return text;
}

}  // namespace

void GpuProgramMetal::WriteValue(uint8_t* destination, const float* source, int count, int type)
{
    // Components are packed without gaps, at 4, 4, 1, 2 and 2 bytes for types 0 to 4, so three
    // halves take 6 bytes. An unknown type writes nothing.
    switch (type) {
    case 0: std::memcpy(destination, source, sizeof(float) * count); return;
    case 1:
        for (int i = 0; i < count; ++i) {
            // The cast drops the fraction: 2.7 becomes 2 and -2.7 becomes -2.
            const int32_t value = static_cast<int32_t>(source[i]);
            std::memcpy(destination + 4 * i, &value, 4);
        }
        return;
    case 2:
        for (int i = 0; i < count; ++i)
            destination[i] = source[i] != 0.0f ? 1 : 0;
        return;
    case 3:
        for (int i = 0; i < count; ++i) {
            const uint16_t value = Halves().ConvertFloatToHalf(source[i]);
            std::memcpy(destination + 2 * i, &value, 2);
        }
        return;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int16_t value = static_cast<int16_t>(source[i]);
            std::memcpy(destination + 2 * i, &value, 2);
        }
        return;
    default: return;
    }
}

namespace {

// Steps over one packed value of the parameter and returns its floats.
const float* NextValue(const ValueParameter& param, const uint8_t*& values, int& count)
{
    // A vector occupies 16 bytes in the stream whatever its width: a colCount of 2 yields count 2
    // and still advances by 16.
    if (param.rowCount == 1) {
        const auto* floats = reinterpret_cast<const float*>(values);
        values += 16;
        count = std::clamp<int>(param.colCount, 1, 4);
        return floats;
    }
    // Anything else is stored as a float count followed by the floats, so a stored count of 16
    // advances by 4 + 64 = 68 bytes.
    int32_t floatCount;
    std::memcpy(&floatCount, values, 4);
    const auto* floats = reinterpret_cast<const float*>(values + 4);
    values += 4 + 4 * static_cast<size_t>(std::max(floatCount, 0));
    count = 16;
    return floats;
}

}  // namespace

mtl::LibraryRef MetalCompileLibrary(const std::string& source)
{
    mtl::Device* device = SelectedMetalDevice();
    if (device == nullptr)
        return nullptr;
    mtl::Error error;
    mtl::LibraryRef library = device->newLibraryWithSource(source, &error);
    if (library == nullptr) {
        ConsolePrint("%s\n%s\n\n",
                     error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                     error.localizedFailureReason.c_str());
        PrintLongText(source.c_str());
    }
    return library;
}

bool PatchMetalVertexFog(std::string& text, int fogMode)
{
    static const char* const kFogCode[] = {
        "",
        "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n",
        "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n",
        "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n",
    };
    if (fogMode < 1 || fogMode > 3)
        return false;
    // The chain stops at the first missing anchor and leaves earlier insertions in text, so
    // callers need a copy they can discard. The struct goes ahead of the function because the new
    // parameter names it, and gl_Position is required because the fog code reads its z. In mode 2,
    // fogParams.y 0.5 and z 4 give exp2(-2) = 0.25; in mode 3, fogParams.x 0.5 gives exp2(-4) =
    // 0.0625.
    return InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n") &&
           InsertBefore(text, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", FogBufferDeclaration(6)) &&
           InsertBeforeStructEnd(text, "struct xlatMtlShaderOutput {", "  half fogVar;\n") &&
           text.find("float4 gl_Position [[position]]") != std::string::npos &&
           InsertBefore(text, "return _mtl_o;", kFogCode[fogMode]);
}

bool PatchMetalFragmentFog(std::string& text)
{
    // fogVar weighs the mix: 1 keeps the shaded colour, 0 leaves only the fog colour. No mode is
    // needed here, since the vertex function has already evaluated the curve.
    return InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n") &&
           InsertBefore(text, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", FogBufferDeclaration(1)) &&
           InsertBeforeStructEnd(text, "struct xlatMtlShaderInput {", "  half fogVar;\n") &&
           text.find("half4 _glesFragData_0 [[color(0)]]") != std::string::npos &&
           InsertBefore(text, "return _mtl_o;",
                        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                        "_mtl_i.fogVar);\n");
}

GpuProgramMetal::GpuProgramMetal(int stage) : m_Stage(stage)
{
    implType = stage;
}

// The slot changes only on success. A null library counts as a plain failure, which lets callers
// pass a compile result straight in.
bool GpuProgramMetal::TakeFunction(const mtl::LibraryRef& library, const std::string& entry, int slot)
{
    if (library == nullptr)
        return false;
    mtl::FunctionRef function = library->newFunctionWithName(entry);
    if (function == nullptr) {
        ConsolePrint("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
        return false;
    }
    m_Functions[slot] = std::move(function);
    return true;
}

GpuProgramMetal* GpuProgramMetal::CreateFromText(const std::string& text)
{
    auto* program = new GpuProgramMetal(text.rfind("metal_vs", 0) == 0 ? kVertex : kFragment);
    // The source is kept with its prefix line, so GetFunction has to strip the same 9 characters
    // before it compiles a variant.
    program->m_Source = text;
    const std::string body = text.size() > kPrefixLength ? text.substr(kPrefixLength) : std::string();
    program->notSupported = !program->TakeFunction(MetalCompileLibrary(body), kEntry, 0);
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromSource(int stage, const std::string& source, const std::string& entry)
{
    return CreateFromLibrary(stage, MetalCompileLibrary(source), entry);
}

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(int stage, const mtl::LibraryRef& library,
                                                    const std::string& entry)
{
    // m_Source stays empty on this path, so fog modes 1 to 3 of such a program end up at function
    // 0.
    auto* program = new GpuProgramMetal(stage);
    if (!program->TakeFunction(library, entry, 0)) {
        delete program;
        return nullptr;
    }
    return program;
}

mtl::FunctionRef GpuProgramMetal::GetFunction(int fogMode)
{
    if (fogMode < 1 || fogMode > 3)
        return m_Functions[0];
    if (m_Functions[fogMode] != nullptr)
        return m_Functions[fogMode];
    // One bit per mode: a failed mode 2 sets the value 4. Without it, each request would patch and
    // compile the same text again.
    if ((m_FailedFogVariants >> fogMode & 1) != 0)
        return m_Functions[0];
    // Patching a copy keeps m_Source whole for the other modes.
    std::string text = m_Source;
    const bool patched = m_Stage == kVertex ? PatchMetalVertexFog(text, fogMode) : PatchMetalFragmentFog(text);
    if (!patched || text.size() <= kPrefixLength ||
        !TakeFunction(MetalCompileLibrary(text.substr(kPrefixLength)), kEntry, fogMode)) {
        m_FailedFogVariants |= 1u << fogMode;
        return m_Functions[0];
    }
    return m_Functions[fogMode];
}

const uint8_t* GpuProgramMetal::UploadValues(const GpuProgramParameters& params, const uint8_t* values,
                                             uint8_t* destination)
{
    int count = 0;
    for (const ValueParameter& param : params.GetValueParams())
        NextValue(param, values, count);
    const std::vector<ConstantBufferParams>& buffers = params.GetConstantBuffers();
    for (size_t b = 0; b < buffers.size(); ++b) {
        // Later buffers are stepped through but not written, and so is the first when destination
        // is null: the returned pointer must still land behind all the values, where the texture
        // records begin.
        for (const ValueParameter& param : buffers[b].valueParams) {
            const float* source = NextValue(param, values, count);
            if (b == 0 && destination != nullptr)
                WriteValue(destination + param.index, source, count, param.type);
        }
    }
    return values;
}

void GpuProgramMetal::UploadBuiltinValues(const GpuProgramParameters& params, const float* builtinVectors,
                                          const float* builtinMatrices, uint8_t* destination)
{
    const std::vector<ConstantBufferParams>& buffers = params.GetConstantBuffers();
    if (buffers.empty() || destination == nullptr)
        return;
    for (const ValueParameter& param : buffers[0].valueParams) {
        // The top two bits are dropped: 0x40000005 gives 5, which selects floats 20 to 23 of the
        // vectors or 80 to 95 of the matrices.
        const int index = param.propertyID & 0x3FFFFFFF;
        if (param.rowCount == 1)
            WriteValue(destination + param.index, builtinVectors + 4 * index, std::clamp<int>(param.colCount, 1, 4),
                            param.type);
        else
            WriteValue(destination + param.index, builtinMatrices + 16 * index, 16, param.type);
    }
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valuesBuffer)
{
    GfxDevice* device = CurrentRealGfxDevice();
    if (device == nullptr || valuesBuffer == nullptr)
        return;
    uint8_t* destination = nullptr;
    // The cast holds only for a Metal device. With another renderer destination stays null, and
    // UploadValues still finds the texture records.
    if (device->GetRenderer() == GfxRenderer::Metal)
        destination = static_cast<GfxDeviceMetal*>(device)->MetalConstantData(m_Stage);
    const uint8_t* values = UploadValues(params, valuesBuffer, destination);
    for (const TextureParameter& texture : params.GetTextureParams()) {
        TexEnvData env;
        std::memcpy(&env, values, sizeof env);
        values += sizeof env;
        // flags packs the dimension in bits 0 to 3, another 4-bit value in bits 4 to 7 and a
        // boolean in bit 8: 0x112 splits into 2, 1 and true.
        const int dimension = env.flags & 0xF;
        device->SetTexture(m_Stage, texture.index, texture.samplerIndex, env.textureID, dimension,
                           m_Stage == kFragment ? env.mipBias : 0.0f);
        if (m_Stage == kFragment && texture.index >= 0 && texture.index < 8)
            device->SetTextureTransform(texture.index, dimension, env.flags >> 4 & 0xF, (env.flags >> 8 & 1) != 0,
                                        env.matrix);
    }
}
