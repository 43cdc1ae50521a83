#pragma once

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/shading/PropertySheet.h"

// Built-in vector indices the device base writes.
enum BuiltinVectorIndex : int {
    kShaderVecLightColor0 = 0,      // 8 light colours
    kShaderVecLightPosition0 = 8,   // 8 light positions (eye space)
    kShaderVecSpotDirection0 = 16,  // 8 spot directions (eye space)
    kShaderVecLightAtten0 = 24,     // 8 attenuation vectors
    kShaderVecProjectionParams = 36,  // x: the projection sign
    kBuiltinVectorCount = 118,
};

// Built-in matrix indices (the matrices beside the per-draw ones).
enum BuiltinMatrixIndex : int {
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatGUIClip = 13,  // "_GUIClipTextureMatrix"
    kBuiltinMatrixCount = 15,
};

// The built-in textures ("white" ... "orvane_RandomRotation16").
constexpr int kBuiltinTextureCount = 14;

// The built-in shader parameter values every device keeps and feeds to GPU
// programs: the built-in vectors and matrices in index order, the texture
// records of the built-in textures and the inverse-scale vector. All zero at
// construction, except that the x of the eight light positions is 1 and the
// texture records hold no texture with an identity matrix and scale (1, 1).
class BuiltinShaderParamValues {
public:
    BuiltinShaderParamValues();

    const Vector4f& GetVector(int index) const { return m_Vectors[index]; }
    Vector4f& GetWritableVector(int index) { return m_Vectors[index]; }
    const Matrix4x4f& GetMatrix(int index) const { return m_Matrices[index]; }
    Matrix4x4f& GetWritableMatrix(int index) { return m_Matrices[index]; }
    const Tintscript::TextureProperty& GetTexture(int index) const { return m_Textures[index]; }
    Tintscript::TextureProperty& GetWritableTexture(int index) { return m_Textures[index]; }
    // The texture environments of the built-in textures, by the same index.
    Tintscript::TextureEnvironment& GetTextureEnvironment(int index) { return m_TextureEnvironments[index]; }
    const Tintscript::TextureEnvironment& GetTextureEnvironment(int index) const
    {
        return m_TextureEnvironments[index];
    }
    const Vector4f& GetInverseScale() const { return m_InverseScale; }
    void SetInverseScale(const Vector4f& value) { m_InverseScale = value; }

private:
    Vector4f m_Vectors[kBuiltinVectorCount];
    Matrix4x4f m_Matrices[kBuiltinMatrixCount];
    Tintscript::TextureProperty m_Textures[kBuiltinTextureCount];
    Tintscript::TextureEnvironment m_TextureEnvironments[kBuiltinTextureCount];
    Vector4f m_InverseScale;
};

// One fixed-function light as SetLight receives it.
struct GfxVertexLight {
    Vector3f position;  // or the direction of a directional light
    Vector3f spotDirection;
    Vector4f color;
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f;  // degrees; 0 or less: no spot
    int type = 0;            // 1: directional
};
constexpr int kLightTypeDirectional = 1;

// Writes light `index` (0-7) into the built-in light vectors, in the eye space
// of the built-in view matrix.
void SetupVertexLight(BuiltinShaderParamValues& params, int index, const GfxVertexLight& light);
