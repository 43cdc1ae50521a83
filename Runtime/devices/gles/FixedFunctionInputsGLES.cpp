/*
 * Keeps the fixed-function material, fog, light and texture-transform inputs as they are set, and
 * writes them into the built-in shader vectors. Material, fog and texture matrices rest in records
 * first, and separate calls copy the material and combiner colours to the built-ins; light values
 * go there at once. The slots from FindBuiltinVectorSlotsGLES are needed before any call that
 * takes them. The light and texture calls also update the device state that
 * BuildFixedFunctionState condenses into a record.
 */
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"

#include <algorithm>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"

namespace {

int BuiltinVectorSlot(const char* name)
{
    int index = 0;
    FindBuiltinVectorParam(name, &index);
    return index;
}

}  // namespace

BuiltinVectorSlotsGLES FindBuiltinVectorSlotsGLES(const char* lightModelAmbientName)
{
    // The values fill BuiltinVectorSlotsGLES by position, so this order must follow the order of
    // its fields; all are int, and a swap would compile unnoticed.
    return {
        BuiltinVectorSlot("_glesFFColor"),
        BuiltinVectorSlot("_glesTextureEnvColor0"),
        BuiltinVectorSlot("_glesFrontMaterial.emission"),
        BuiltinVectorSlot("_glesFrontMaterial.ambient"),
        BuiltinVectorSlot("_glesFrontMaterial.diffuse"),
        BuiltinVectorSlot("_glesFrontMaterial.specular"),
        BuiltinVectorSlot("_glesFrontMaterial.shininess"),
        BuiltinVectorSlot("_glesAlphaTestReference"),
        BuiltinVectorSlot("_glesFogColor"),
        BuiltinVectorSlot("_glesFogParams"),
        BuiltinVectorSlot(lightModelAmbientName),
    };
}

Vector4f ToVector4(const float v[4])
{
    return Vector4f(v[0], v[1], v[2], v[3]);
}

void ScaleUpper3x3(Matrix4x4f& m, float s)
{
    // Column 3 and row 3 are left alone, so a translation held there is not scaled.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= s;
}

void InvertUpper3x3(Matrix4x4f& m)
{
    // The inverse is taken on a 3x3 copy, so the fourth row and column keep their values and the
    // result is not the inverse of the whole matrix.
    Matrix33f upper;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            upper.Get(row, column) = m.Get(row, column);
    upper.Invert();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = upper.Get(row, column);
}

void StoreMaterial(FixedFunctionMaterialGLES& material, const float ambient[4], const float diffuse[4],
                   const float specular[4], const float emissive[4], float shininess)
{
    // Both arrays list the colours in the same order; index 1 is diffuse, which the alpha choice
    // below relies on.
    const float* sources[4] = {ambient, diffuse, specular, emissive};
    float* targets[4] = {material.ambient, material.diffuse, material.specular, material.emissive};
    for (int i = 0; i < 4; ++i) {
        std::copy(sources[i], sources[i] + 3, targets[i]);
        // An ambient of (0.2, 0.2, 0.2, 0.5) is kept with alpha 1, while a diffuse alpha of 0.5
        // stays 0.5.
        targets[i][3] = i == 1 ? diffuse[3] : 1.0f;
    }
    // An input of 0.5 is kept as 64, and 2.0 is clamped to 1 and kept as 128.
    material.shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void InvalidateMaterial(FixedFunctionMaterialGLES& material)
{
    // StoreMaterial keeps alpha 1 for three of the colours and a shininess of at least 0, so a
    // stored material cannot equal one filled with -1.
    for (float* color : {material.ambient, material.diffuse, material.specular, material.emissive})
        std::fill(color, color + 4, -1.0f);
    material.shininess = -1.0f;
}

void WriteMaterialBuiltins(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots,
                           const FixedFunctionMaterialGLES& material)
{
    builtins.GetWritableVector(slots.materialEmission) = ToVector4(material.emissive);
    builtins.GetWritableVector(slots.materialAmbient) = ToVector4(material.ambient);
    builtins.GetWritableVector(slots.materialDiffuse) = ToVector4(material.diffuse);
    builtins.GetWritableVector(slots.materialSpecular) = ToVector4(material.specular);
    // The scalar fills all four components, so a shader reads the same value from whichever one it
    // uses.
    const float s = material.shininess;
    builtins.GetWritableVector(slots.materialShininess) = Vector4f(s, s, s, s);
}

void StoreFog(FogStateGLES& fog, const GfxFogParams& params)
{
    fog.mode = params.mode;
    std::copy(params.color, params.color + 4, fog.color);
    fog.start = params.start;
    fog.end = params.end;
    fog.density = params.density;
}

void ClearFog(FogStateGLES& fog)
{
    // Colour, start and end keep their last values; with mode 0 they no longer select any fog.
    if (fog.mode != 0) {
        fog.mode = 0;
        fog.density = 0.0f;
    }
}

void StoreVertexLight(DeviceStateGLES& state, BuiltinShaderParamValues& builtins, int light,
                      const GfxVertexLight& data)
{
    // The check comes before both writes, as light indexes the lightTypes array directly. The
    // light count is not touched here; DisableVertexLights sets it.
    if (light < 0 || light >= kMaxFixedFunctionLightsGLES)
        return;
    state.lightTypes[light] = data.type;
    SetupVertexLight(builtins, light, data);
}

void DisableVertexLights(DeviceStateGLES& state, BuiltinShaderParamValues& builtins, int startLight, int maxLights)
{
    // The smallest of the three limits wins, and a negative one gives 0. With startLight 2 and
    // maxLights 8 the count is 2 and lights 2 and 3 are cleared; with startLight 6 it is 4 and the
    // loop clears nothing.
    const int count = std::max(0, std::min({startLight, maxLights, kMaxFixedFunctionLightsGLES}));
    state.lightCount = count;
    for (int light = count; light < kMaxFixedFunctionLightsGLES; ++light) {
        // Only the built-in values are reset. The types past the count stay as they were, which
        // BuildFixedFunctionState does not notice because it reads types below lightCount only.
        builtins.GetWritableVector(kShaderVecLightColor0 + light) = Vector4f(0, 0, 0, 0);
        builtins.GetWritableVector(kShaderVecLightPosition0 + light) = Vector4f(0, 0, 1, 0);
    }
}

void StoreTextureTransform(DeviceStateGLES& state, int unit, int32_t dimension, int32_t texGenMode, bool identity,
                           const float matrix[16], uint32_t& positionMask, uint32_t& normalMask)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    TextureUnitStateGLES& record = state.textureUnits[unit];
    // Set before the masks are worked out at the end, since they read what the record says its
    // generation needs.
    SetTextureUnitTexGen(record, static_cast<TexGenMode>(texGenMode));
    // matrix is read only when identity is false, here and in the projection test below.
    if (identity)
        record.textureMatrix.MakeIdentity();
    else
        Matrix4x4f::CopyRaw(matrix, record.textureMatrix.GetPtr());
    record.identityMatrix = identity;
    // Entries 3, 7 and 11 at 0 with entry 15 at 1 mean no projection. A matrix[11] of 0.5 makes
    // the unit projected, but only for dimension 2.
    record.projected = dimension == 2 && !identity &&
                       (matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f);
    // Unit 2 owns bit 4: a mask of 3 becomes 7 when the unit needs the input, and a mask of 7 goes
    // back to 3 when it does not. Other units' bits are kept.
    const uint32_t bit = 1u << unit;
    positionMask = record.positionNeeded ? positionMask | bit : positionMask & ~bit;
    normalMask = record.normalNeeded ? normalMask | bit : normalMask & ~bit;
}

void WriteCombinerColors(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots,
                         const float constantColor[4], const DeviceStateGLES& state)
{
    builtins.GetWritableVector(slots.constantColor) = ToVector4(constantColor);
    // The environment colours take eight consecutive slots from textureEnvColor0. Stages at or
    // past the stage count keep what was last written.
    for (int stage = 0; stage < state.textureStageCount && stage < 8; ++stage)
        builtins.GetWritableVector(slots.textureEnvColor0 + stage) =
            ToVector4(state.textureUnits[stage].environmentColor);
}

void ResetFixedFunctionBuiltins(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots)
{
    const Vector4f one(1, 1, 1, 1);
    const Vector4f zero(0, 0, 0, 0);
    // lightModelAmbient is the one slot this reset leaves unchanged.
    builtins.GetWritableVector(slots.constantColor) = one;
    for (int stage = 0; stage < 8; ++stage)
        builtins.GetWritableVector(slots.textureEnvColor0 + stage) = zero;
    for (int slot : {slots.materialEmission, slots.materialAmbient, slots.materialDiffuse, slots.materialSpecular,
                     slots.materialShininess})
        builtins.GetWritableVector(slot) = one;
    for (int slot : {slots.alphaReference, slots.fogColor, slots.fogParams})
        builtins.GetWritableVector(slot) = zero;
}
