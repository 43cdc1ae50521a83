/*
 * Recognises GPU program text by its prefix and decides from that whether the current device
 * accepts it, and carries texture stages from their description to the device. ResolveTextureStage
 * flattens a stage and its properties into a record, and ApplyTextureBinding unpacks such a record
 * into device calls. The two share the layout of the record's flags: bits 0-3 the dimension, bits
 * 4-7 the texture generation mode, bit 8 an identity matrix.
 */
#include "Runtime/devices/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

constexpr std::string_view kLegacyPrefixes[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0",
                                                "!!GLSL"};
constexpr std::string_view kOtherProfilePrefixes[] = {
    "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
    "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360",
    "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps", "sce_hs",
    "sce_ds", "sce_gs"};

template <size_t N>
bool StartsWithAny(std::string_view text, const std::string_view (&prefixes)[N])
{
    for (std::string_view prefix : prefixes)
        if (text.starts_with(prefix))
            return true;
    return false;
}

}  // namespace

// The object is made on first use and later calls return the same one, so callers can fill it
// piece by piece. Errors and Channels work the same way.
GpuProgramParameters& CreateGpuProgramOutput::Params()
{
    if (!params)
        params = std::make_unique<GpuProgramParameters>();
    return *params;
}

ShaderErrors& CreateGpuProgramOutput::Errors()
{
    if (!errors)
        errors = std::make_unique<ShaderErrors>();
    return *errors;
}

ChannelAssigns& CreateGpuProgramOutput::Channels()
{
    if (!channels)
        channels = std::make_unique<ChannelAssigns>();
    return *channels;
}

void ApplyTextureBinding(int unit, int samplerUnit, const Tintscript::TexEnvData& texEnv)
{
    GfxDevice* device = CurrentRealGfxDevice();
    if (device == nullptr)
        return;
    constexpr int32_t kFragmentShader = 2;
    const int32_t dimension = texEnv.flags & 0xF;
    device->SetTexture(kFragmentShader, unit, samplerUnit, texEnv.textureID, dimension, texEnv.mipBias);
    // The texture itself is set for whatever unit is passed, but a transform only for units 0 to
    // 7.
    if (unit >= 0 && unit < 8)
        device->SetTextureTransform(unit, dimension, (texEnv.flags >> 4) & 0xF, (texEnv.flags & 0x100) != 0,
                                    texEnv.matrix);
}

void ResolveTextureStage(const TexEnvDescription& stage, const Tintscript::PropertySheet* props, int texGenOverride,
                         Tintscript::TexEnvData& record, float color[4])
{
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Tintscript::StateVector& constant = stage.constantColor;
    // A whole-vector property wins over the component references. Without it, each component takes
    // its own float property if one is found, else its literal value, so a null props yields the
    // literals.
    const Vector4f* whole = constant.property != -1 && props != nullptr ? props->GetVector(constant.property) : nullptr;
    for (int c = 0; c < 4; ++c) {
        const Tintscript::StateValue& value = constant.components[c];
        const float* property = value.property != -1 && props != nullptr ? props->GetFloat(value.property) : nullptr;
        color[c] = whole != nullptr ? (&whole->x)[c] : property != nullptr ? *property : value.value;
    }
    record = Tintscript::TexEnvData();
    record.propertyID = stage.textureProperty;
    std::copy(kIdentity, kIdentity + 16, record.matrix);
    // Only 0 to 14 override the mode; -1 or 15, for example, keeps the environment's own. Either
    // way the mode fits the four bits it gets in the flags.
    const bool overridden = texGenOverride >= 0 && texGenOverride < 15;
    const Tintscript::TextureEnvironment* env = Tintscript::FindTexEnvForBinding(stage.textureProperty, props);
    if (env == nullptr) {
        // With no environment found, the record keeps its default texture id, the identity matrix
        // set above and dimension 2. An override of 3 gives 2 | 3 << 4 | 1 << 8 = 306; without an
        // override it is 258.
        record.flags = static_cast<uint16_t>(2 | (overridden ? texGenOverride << 4 : 0) | 1u << 8);
        return;
    }
    const int texGen = overridden ? texGenOverride : env->texGenMode & 15;
    record.textureID = env->texture;
    record.mipBias = env->mipBias;
    record.flags =
        static_cast<uint16_t>((env->dimension & 15) | texGen << 4 | (env->identityMatrix ? 1u << 8 : 0u));
    std::memcpy(record.matrix, env->matrix, sizeof(record.matrix));
}

GpuProgramTextKind ClassifyGpuProgramText(std::string_view text)
{
    if (StartsWithAny(text, kLegacyPrefixes))
        return GpuProgramTextKind::Legacy;
    // This test must come before the next one, because text starting with "!!GLES3" also starts
    // with "!!GLES".
    if (text.starts_with("!!GLES3"))
        return GpuProgramTextKind::GLES3;
    if (text.starts_with("!!GLES"))
        return GpuProgramTextKind::GLES;
    if (text.starts_with("!!ATIfs1.0"))
        return GpuProgramTextKind::ATIfs;
    if (StartsWithAny(text, kOtherProfilePrefixes))
        return GpuProgramTextKind::OtherProfile;
    if (text.starts_with("metal_vs") || text.starts_with("metal_fs"))
        return GpuProgramTextKind::Metal;
    // Unlike the prefixes above, this marker has to be the entire text; anything following it
    // makes the text Unrecognized.
    if (text == "!!error")
        return GpuProgramTextKind::Error;
    return text.empty() ? GpuProgramTextKind::Empty : GpuProgramTextKind::Unrecognized;
}

bool IsGpuProgramSupported(const char* text)
{
    const GfxDevice* device = CurrentGfxDevice();
    const int renderer = static_cast<int>(device != nullptr ? device->GetRenderer() : GfxRenderer::None);
    // A missing device counts as None, and then every text is reported as supported, legacy
    // profiles included, before it is even classified.
    if (renderer == static_cast<int>(GfxRenderer::None))
        return true;
    // Null text is classified as empty.
    switch (ClassifyGpuProgramText(text != nullptr ? text : "")) {
    case GpuProgramTextKind::Legacy:
    case GpuProgramTextKind::OtherProfile:
        return false;
    case GpuProgramTextKind::GLES3:
        // The kinds do not overlap between renderers: 11 (OpenGL ES 3.0) takes "!!GLES3" text but
        // not plain "!!GLES", and 8 (OpenGL ES 2.0) the reverse.
        return renderer == 11;
    case GpuProgramTextKind::GLES:
        return renderer == 8 || renderer == 10;
    case GpuProgramTextKind::ATIfs:
        ConsolePrint("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    case GpuProgramTextKind::Metal:
        return renderer == 16;
    // Error, empty and unrecognized texts end here, so a true result does not mean that the text
    // holds a program.
    default:
        return true;
    }
}
