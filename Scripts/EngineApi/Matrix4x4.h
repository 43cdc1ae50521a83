#pragma once

namespace OrvaneEngine {

// A 4x4 matrix of floats in column-major order, laid out like the engine's
// Matrix4x4f: mRC is row R, column C, and the fields run down each column
// (m00, m10, m20, m30, m01, ...). The translation is m03, m13, m23.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;
};

}  // namespace OrvaneEngine
