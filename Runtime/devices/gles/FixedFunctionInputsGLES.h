#pragma once
// The fixed-function inputs both OpenGL ES devices keep between draws
// (material, fog, lights, texture transforms) and how they are written into
// the built-in shader values at draw time. Where the two devices differ by
// their shading language (the name of the light-model ambient value, the fog
// parameter arithmetic) the device passes or keeps its own part.
#include <cstdint>

class BuiltinShaderParamValues;
class Matrix4x4f;
struct DeviceStateGLES;
struct FogStateGLES;
struct GfxFogParams;
struct GfxVertexLight;
struct Vector4f;

// The vertex lights the generated fixed-function shaders hold.
constexpr int kMaxFixedFunctionLightsGLES = 4;

// The built-in vectors the fixed-function path and the per-draw commit write.
struct BuiltinVectorSlotsGLES {
    int constantColor;
    int textureEnvColor0;
    int materialEmission;
    int materialAmbient;
    int materialDiffuse;
    int materialSpecular;
    int materialShininess;
    int alphaReference;
    int fogColor;
    int fogParams;
    int lightModelAmbient;
};

// Looks the slots up by name; lightModelAmbientName is the device's name for
// the light-model ambient colour. Meant to be called once per device kind.
BuiltinVectorSlotsGLES FindBuiltinVectorSlotsGLES(const char* lightModelAmbientName);

// The material colours as last set; shininess is already scaled to 0..128.
struct FixedFunctionMaterialGLES {
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float emissive[4] = {};
    float shininess = 0.0f;
};

Vector4f ToVector4(const float v[4]);

// Scales the upper 3x3 of m by s.
void ScaleUpper3x3(Matrix4x4f& m, float s);
// Replaces the upper 3x3 of m by its inverse.
void InvertUpper3x3(Matrix4x4f& m);

// Keeps the colours (alpha from diffuse only, the others opaque) and the
// shininess clamped to 0..1 and scaled to 0..128.
void StoreMaterial(FixedFunctionMaterialGLES& material, const float ambient[4], const float diffuse[4],
                   const float specular[4], const float emissive[4], float shininess);
// Marks every material value unknown, so the next set is not taken for a repeat.
void InvalidateMaterial(FixedFunctionMaterialGLES& material);
void WriteMaterialBuiltins(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots,
                           const FixedFunctionMaterialGLES& material);

void StoreFog(FogStateGLES& fog, const GfxFogParams& params);
// Turns fog off (mode and density zero) when it is on.
void ClearFog(FogStateGLES& fog);

// Records light's type and writes its built-in values; out-of-range lights
// are ignored.
void StoreVertexLight(DeviceStateGLES& state, BuiltinShaderParamValues& builtins, int light,
                      const GfxVertexLight& data);
// Lights from startLight on (and past the device's maxLights) are turned off:
// black and pointing down the z axis.
void DisableVertexLights(DeviceStateGLES& state, BuiltinShaderParamValues& builtins, int startLight, int maxLights);

// Keeps unit's texture-coordinate generation and matrix, whether it
// projects, and the unit's bit in the masks of units whose generation needs
// positions or normals. Out-of-range units are ignored.
void StoreTextureTransform(DeviceStateGLES& state, int unit, int32_t dimension, int32_t texGenMode, bool identity,
                           const float matrix[16], uint32_t& positionMask, uint32_t& normalMask);

// The constant colour and the texture stages' environment colours.
void WriteCombinerColors(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots,
                         const float constantColor[4], const DeviceStateGLES& state);
// The values the fixed-function built-ins start from after a state reset.
void ResetFixedFunctionBuiltins(BuiltinShaderParamValues& builtins, const BuiltinVectorSlotsGLES& slots);
