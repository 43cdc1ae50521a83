#pragma once

#include "Runtime/core/math/Vector3f.h"

class Matrix4x4f;

// A 3x3 float matrix in column-major order: element (row r, column c) is
// m_Data[3 * c + r]. Vectors are columns transformed as M·v.
//
// The default constructor leaves the entries uninitialised; the Make/Set
// members overwrite all nine entries.
class Matrix33f {
public:
    float m_Data[9];

    Matrix33f() = default;

    float& Get(int row, int column) { return m_Data[3 * column + row]; }
    float Get(int row, int column) const { return m_Data[3 * column + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const
    {
        return {m_Data[3 * column], m_Data[3 * column + 1], m_Data[3 * column + 2]};
    }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[3 * column] = v.x;
        m_Data[3 * column + 1] = v.y;
        m_Data[3 * column + 2] = v.z;
    }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return {m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z};
    }

    Matrix33f& MakeIdentity();
    // Diagonal v.x, v.y, v.z.
    Matrix33f& MakeScale(const Vector3f& v);
    // Rows 0, 1, 2 are a, b, c.
    Matrix33f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // The upper left 3x3 of m.
    Matrix33f& FromMatrix4x4(const Matrix4x4f& m);

    // self = self·b.
    Matrix33f& operator*=(const Matrix33f& b);
    Matrix33f& Transpose();

    // Inverts in place; a singular matrix becomes all zeros and gives false.
    bool Invert();
    // Invert, then transpose: the matrix that transforms normals.
    bool InvertTranspose();

    // Rotation by `angle` radians about `axis` (used as given, not normalised).
    Matrix33f& SetAxisAngle(const Vector3f& axis, float angle);
    // The rotation that maps the unit vector `from` onto the unit vector `to`.
    Matrix33f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    // The basis looking along `forward` with `up` as near its y axis as
    // possible (columns right, up, forward). A tiny forward, or one parallel to
    // up, gives the identity and false; a basis that fails to come out
    // orthonormal leaves the matrix unchanged and gives false.
    bool LookRotation(const Vector3f& forward, const Vector3f& up);
    // Euler angles in radians for R = Ry(y)·Rx(x)·Rz(z), each in 0 … 2π
    // (angles just below 0 are kept). Returns false at the poles
    // (|(1,2)| ≥ 0.999), where z is set to 0 and y carries the rotation.
    bool ToEuler(Vector3f& euler) const;
};
