#pragma once

#include <cstring>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class Matrix33f;

// A 4x4 float matrix in column-major order: element (row r, column c) is
// m_Data[4 * c + r]. Points are column vectors transformed as M·p, so the
// translation lives in entries 12, 13, 14 and the last row in 3, 7, 11, 15.
//
// The default constructor leaves the entries uninitialised (arrays of bone
// matrices are filled by the batch kernels); the Make/Compose/Set members
// overwrite all sixteen entries and return *this.
class Matrix4x4f {
public:
    static constexpr const char* kTypeName = "Matrix4x4f";

    float m_Data[16];

    Matrix4x4f() = default;

    float& Get(int row, int column) { return m_Data[4 * column + row]; }
    float Get(int row, int column) const { return m_Data[4 * column + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    // Serialized row by row as "e00", "e01", "e02", "e03", "e10", ... "e33"
    // (floats), each from or into its column-major place.
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[4 * row + column]);
    }
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    Vector3f GetColumn3(int column) const
    {
        return {m_Data[4 * column], m_Data[4 * column + 1], m_Data[4 * column + 2]};
    }
    Vector3f GetPosition() const { return GetColumn3(3); }

    // M·(p, 1) without perspective division.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return {m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]};
    }
    // The upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return {m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z};
    }

    // Copies the sixteen floats of one matrix to another.
    static void CopyRaw(const float* source, float* destination)
    {
        std::memcpy(destination, source, 16 * sizeof(float));
    }

    Matrix4x4f& MakeIdentity();
    Matrix4x4f& Copy(const Matrix4x4f& other);
    Matrix4x4f& MakeTranslation(const Vector3f& v);
    // Diagonal v.x, v.y, v.z, 1.
    Matrix4x4f& MakeScale(const Vector3f& v);

    // The rotation of q (not normalised) with translation t.
    Matrix4x4f& ComposeTR(const Vector3f& t, const Quaternionf& q);
    // The rotation of q with its columns 0, 1, 2 scaled by s.x, s.y, s.z, and
    // translation t: T·R·S.
    Matrix4x4f& ComposeTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    // R(conjugate q)·T(−t): the inverse of ComposeTR(t, q) for a unit q.
    Matrix4x4f& ComposeInverseTR(const Vector3f& t, const Quaternionf& q);

    // Rows 0, 1, 2 of the upper 3x3 are a, b, c; no translation.
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // Columns 0, 1, 2 are the axes and column 3 the position.
    Matrix4x4f& SetBasisAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                    const Vector3f& zAxis);
    // m in the upper left, no translation, last row 0, 0, 0, 1.
    Matrix4x4f& FromMatrix33(const Matrix33f& m);

    // self = self·b.
    Matrix4x4f& operator*=(const Matrix4x4f& b);

    // self = self·S(v): columns 0, 1, 2 (all four rows) scaled by v.x, v.y, v.z.
    Matrix4x4f& ScaleAxes(const Vector3f& v);
    // self = self·T(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // Transposes in place.
    Matrix4x4f& Transpose();

    // Gauss-Jordan inversion with partial pivoting. A singular input gives
    // false and an all-zero `out`. `in` and `out` may be the same matrix.
    static bool InvertGeneral(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine transform (the last row of `in` is ignored).
    // A near-singular 3x3 (det² < 1e-25) gives false and an all-zero `out`.
    // `in` and `out` may be the same matrix.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);
    // The determinant, computed in double precision.
    double Determinant() const;

    // Every entry differs from the identity's by strictly less than epsilon.
    bool IsIdentity(float epsilon) const;
    // All sixteen differences are strictly below epsilon.
    static bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

    // Projections from a view space looking down −z to clip space with depth
    // −1 … 1. Note the order of top and bottom in MakeFrustum.
    Matrix4x4f& MakeFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    Matrix4x4f& MakePerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& MakePerspectiveFromCotangent(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& MakeOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
};

// out = a·b using only the upper 3x4 of both; the last row of out is set to
// 0, 0, 0, 1. `out` may be `a` or `b`.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// Classifies the scale of m's upper 3x3 from the lengths of its columns:
// 0 no scale (all lengths within epsilon of 1), 1 uniform (`scale` receives
// the smallest length), 2 non-uniform. `scale` is 1 unless the result is 1.
int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float epsilon);
