#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

// A 4x4 matrix of floats in column-major order, laid out like the engine's
// Matrix4x4f: mRC is row R, column C, and the fields run down each column
// (m00, m10, m20, m30, m01, ...), so the flat index of mRC is R + 4·C. The
// translation is m03, m13, m23. All zeros by default.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    // ---- Elements, columns and rows ----
    // Flat index 0..15 in storage order, or (row, column). An index outside
    // the matrix raises "System"."IndexOutOfRangeException"; a row or
    // column vector outside 0..3 raises it with the matrix unchanged.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_Item(int32_t row, int32_t column) const;
    void set_Item(int32_t row, int32_t column, float value);
    Vector4 GetColumnVector(int32_t i) const;
    void SetColumnVector(int32_t i, Vector4 v);
    Vector4 GetRowVector(int32_t i) const;
    void SetRowVector(int32_t i, Vector4 v);

    // ---- Engine calls ----
    // A singular matrix has the all-zero matrix as its inverse.
    static Matrix4x4 Inverse(Matrix4x4 m);
    Matrix4x4 get_inverse() const;
    static Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4* m);
    static Matrix4x4 Transpose(Matrix4x4 m);
    Matrix4x4 get_transpose() const;
    static Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4* m);
    // False (and an all-zero result) for a singular matrix.
    static bool Invert(Matrix4x4 in, Matrix4x4& result);
    static bool INTERNAL_CALL_Invert(Matrix4x4* in, Matrix4x4* result);
    // Every element differs from the identity's by less than 1e-5.
    bool get_isIdentity() const;
    // Translation · rotation · scale.
    static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    static Matrix4x4 INTERNAL_CALL_TRS(Vector3* translation, Quaternion* rotation, Vector3* scale);
    void SetFromTRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    // ---- Transforming ----
    // M·(p, 1) divided by its w (a w of 0 gives infinities or NaN).
    Vector3 MultiplyPointProjective(Vector3 p) const;
    // The upper 3x4 times (p, 1), no division.
    Vector3 MultiplyPointAffine(Vector3 p) const;
    // The upper 3x3 times d.
    Vector3 MultiplyDirection(Vector3 d) const;

    static Matrix4x4 ScalingMatrix(Vector3 s);
    static Matrix4x4 get_zeroMatrix() { return {}; }
    static Matrix4x4 get_identityMatrix();

    static Matrix4x4 op_Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs);
    static Vector4 op_Multiply(const Matrix4x4& m, Vector4 v);
    // Column by column under Vector4's equality operator: a NaN makes the
    // matrices unequal.
    static bool op_Equality(const Matrix4x4& a, const Matrix4x4& b);
    static bool op_Inequality(const Matrix4x4& a, const Matrix4x4& b) { return !op_Equality(a, b); }

    // c0 ^ (c1 << 2) ^ (c2 >> 2) ^ (c3 >> 1) over the columns' Vector4 hashes.
    int32_t GetHashCode() const;
    // True only for a boxed Matrix4x4 whose elements are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    // Four lines, one per row, the elements separated by tabs.
    ScriptString* ToString() const;
    ScriptString* ToString(ScriptString* format) const;

    friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) { return op_Multiply(lhs, rhs); }
    friend Vector4 operator*(const Matrix4x4& m, Vector4 v) { return op_Multiply(m, v); }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return op_Equality(a, b); }
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return op_Inequality(a, b); }

private:
    float* Elements() { return &m00; }
    const float* Elements() const { return &m00; }
};

}  // namespace OrvaneEngine
