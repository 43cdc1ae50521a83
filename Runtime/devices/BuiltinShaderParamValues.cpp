/*
 * Sets the starting state of the built-in values and turns one fixed-function light into four
 * vectors that share its index. SetupVertexLight reads the view matrix held in the same params, so
 * the view has to be written before the lights; a later change of view leaves the light vectors as
 * they were.
 */
#include "Runtime/devices/BuiltinShaderParamValues.h"

#include <cmath>
#include <cstring>
#include <numbers>

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& matrix : m_Matrices)
        std::memset(matrix.GetPtr(), 0, sizeof(float) * 16);
    for (int light = 0; light < 8; ++light)
        m_Vectors[kShaderVecLightPosition0 + light].x = 1.0f;
}

void SetupVertexLight(BuiltinShaderParamValues& params, int index, const GfxVertexLight& light)
{
    const Matrix4x4f& view = params.GetMatrix(kShaderMatView);
    params.GetWritableVector(kShaderVecLightColor0 + index) = light.color;
    Vector4f& position = params.GetWritableVector(kShaderVecLightPosition0 + index);
    if (light.type == kLightTypeDirectional) {
        // Negated, so the vector points against the light's direction; w = 0 keeps it a direction,
        // where the other branch writes a point with w = 1.
        const Vector3f direction = view.MultiplyVector3(light.position);
        position = Vector4f(-direction.x, -direction.y, -direction.z, 0.0f);
    } else {
        position = Vector4f(view.MultiplyPoint3(light.position), 1.0f);
    }
    Vector4f& spotDirection = params.GetWritableVector(kShaderVecSpotDirection0 + index);
    Vector4f& attenuation = params.GetWritableVector(kShaderVecLightAtten0 + index);
    const float rangeSquared = light.range * light.range;
    if (light.spotAngle > 0.0f) {
        const Vector3f direction = view.MultiplyVector3(light.spotDirection);
        spotDirection = Vector4f(-direction.x, -direction.y, -direction.z, 0.0f);
        // For a spot angle of 60 degrees radians is 1.047, cosQuarter 0.966 and cosHalf 0.866, so
        // y becomes 1 / 0.0999, about 10. Equal cosines would divide by zero, hence the fallback
        // of 1.
        const float radians = light.spotAngle / 360.0f * 2.0f * std::numbers::pi_v<float>;
        const float cosQuarter = std::cos(radians / 4.0f);
        const float cosHalf = std::cos(radians / 2.0f);
        const float difference = cosQuarter - cosHalf;
        attenuation = Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, rangeSquared);
    } else {
        spotDirection = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
        attenuation = Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSquared);
    }
}
