/*
 * Holds a 4x4 float matrix stored column by column and gives scripts element access, products,
 * point transforms, comparison and text. Inversion, transposition, the identity test and the
 * building of TRS and projection matrices are passed to the engine, while the remaining arithmetic
 * runs here. Element access by row and column reduces to one flat index that is checked before
 * memory is touched. Column and row access check their own index against 3.
 */
#include "Scripts/EngineApi/Matrix4x4.h"


#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kMatrix4x4IndexMessage = "Matrix4x4 index out of range: 0 to 15, or rows and columns 0 to 3.";
// Placeholders run row by row, so the arguments must be given in row order although storage is by
// column. Every row, the last included, ends with a newline.
constexpr const char* kMatrix4x4Text =
    "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
    "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";
// The placeholders carry no number format because the caller's format is handed over separately in
// ToString(format).
constexpr const char* kMatrix4x4FormattedText =
    "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n";

void CheckMatrixIndex(int32_t index)
{
    // The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and fails just
    // as 16 does.
    if (static_cast<uint32_t>(index) > 15u)
        ValueTypeSupport::RaiseIndexOutOfRange(kMatrix4x4IndexMessage);
}

// row + 4·column, wrapping instead of overflowing.
int32_t FlatMatrixIndex(int32_t row, int32_t column)
{
    // Row 1, column 2 gives 1 + 2 * 4 = 9, which is m12. The accessors that use this leave the
    // range check to the flat overloads.
    return static_cast<int32_t>(static_cast<uint32_t>(row) + static_cast<uint32_t>(column) * 4u);
}

// Guards a whole row or column, so it must run before the index is scaled or used as an offset:
// column 3 already covers elements 12 to 15.
void CheckMatrixVectorIndex(int32_t i)
{
    if (static_cast<uint32_t>(i) > 3u)
        ValueTypeSupport::RaiseIndexOutOfRange(kMatrix4x4IndexMessage);
}

}  // namespace

using namespace ValueTypeSupport;

// ---- Elements, columns and rows ----

float Matrix4x4::get_Item(int32_t index) const
{
    CheckMatrixIndex(index);
    return Elements()[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    CheckMatrixIndex(index);
    Elements()[index] = value;
}

float Matrix4x4::get_Item(int32_t row, int32_t column) const { return get_Item(FlatMatrixIndex(row, column)); }

void Matrix4x4::set_Item(int32_t row, int32_t column, float value) { set_Item(FlatMatrixIndex(row, column), value); }

Vector4 Matrix4x4::GetColumnVector(int32_t i) const
{
    CheckMatrixVectorIndex(i);
    const float* c = Elements() + 4 * i;
    return {c[0], c[1], c[2], c[3]};
}

void Matrix4x4::SetColumnVector(int32_t i, Vector4 v)
{
    CheckMatrixVectorIndex(i);
    float* c = Elements() + 4 * i;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
    c[3] = v.w;
}

Vector4 Matrix4x4::GetRowVector(int32_t i) const
{
    CheckMatrixVectorIndex(i);
    const float* e = Elements();
    // Elements of one row lie 4 apart because each column fills 4 consecutive floats. Row 1 is
    // elements 1, 5, 9 and 13.
    return {e[i], e[i + 4], e[i + 8], e[i + 12]};
}

void Matrix4x4::SetRowVector(int32_t i, Vector4 v)
{
    CheckMatrixVectorIndex(i);
    float* e = Elements();
    e[i] = v.x;
    e[i + 4] = v.y;
    e[i + 8] = v.z;
    e[i + 12] = v.w;
}

// ---- Engine calls ----

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m) { return INTERNAL_CALL_Inverse(&m); }

// Inverse takes its matrix by value, so the engine is given the address of a copy and this const
// object stays untouched.
Matrix4x4 Matrix4x4::get_inverse() const { return Inverse(*this); }

Matrix4x4 Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4* m)
{
    static ScriptCallable<Matrix4x4(Matrix4x4*)> call(
        "OrvaneEngine.Matrix4x4::INTERNAL_CALL_Inverse(OrvaneEngine.Matrix4x4&)");
    return call(m);
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m) { return INTERNAL_CALL_Transpose(&m); }

Matrix4x4 Matrix4x4::get_transpose() const { return Transpose(*this); }

Matrix4x4 Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4* m)
{
    static ScriptCallable<Matrix4x4(Matrix4x4*)> call(
        "OrvaneEngine.Matrix4x4::INTERNAL_CALL_Transpose(OrvaneEngine.Matrix4x4&)");
    return call(m);
}

// The input is a copy, so a caller may pass the same matrix as input and result without the engine
// reading what it has just written.
bool Matrix4x4::Invert(Matrix4x4 in, Matrix4x4& result) { return INTERNAL_CALL_Invert(&in, &result); }

bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4* in, Matrix4x4* result)
{
    static ScriptCallable<bool(Matrix4x4*, Matrix4x4*)> call(
        "OrvaneEngine.Matrix4x4::INTERNAL_CALL_Invert(OrvaneEngine.Matrix4x4&,OrvaneEngine.Matrix4x4&)");
    return call(in, result);
}

bool Matrix4x4::get_isIdentity() const
{
    // Passes this object's own address, unlike the static wrappers above, because the engine
    // method is an instance method.
    static ScriptCallable<bool(const Matrix4x4*)> call("OrvaneEngine.Matrix4x4::get_isIdentity()");
    return call(this);
}

Matrix4x4 Matrix4x4::TRS(Vector3 translation, Quaternion rotation, Vector3 scale)
{
    // The engine method takes all three parts by reference; the addresses are those of the
    // by-value parameters and hold only during the call.
    return INTERNAL_CALL_TRS(&translation, &rotation, &scale);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_TRS(Vector3* translation, Quaternion* rotation, Vector3* scale)
{
    static ScriptCallable<Matrix4x4(Vector3*, Quaternion*, Vector3*)> call(
        "OrvaneEngine.Matrix4x4::INTERNAL_CALL_TRS(OrvaneEngine.Vector3&,OrvaneEngine.Quaternion&,OrvaneEngine."
        "Vector3&)");
    return call(translation, rotation, scale);
}

void Matrix4x4::SetFromTRS(Vector3 translation, Quaternion rotation, Vector3 scale)
{
    *this = TRS(translation, rotation, scale);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    static ScriptCallable<Matrix4x4(float, float, float, float, float, float)> call(
        "OrvaneEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,"
        "System.Single)");
    return call(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    static ScriptCallable<Matrix4x4(float, float, float, float)> call(
        "OrvaneEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)");
    return call(fov, aspect, zNear, zFar);
}

// ---- Transforming ----

Vector3 Matrix4x4::MultiplyPointProjective(Vector3 p) const
{
    // The affine part ignores the bottom row, which is brought in next as w. With a bottom row of
    // (0, 0, -1, 0) and p.z = -2, w is 2 and the affine result is halved. A w of 0 gives infinite
    // or NaN components.
    const Vector3 affine = MultiplyPointAffine(p);
    const float inverseW = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
    return affine * inverseW;
}

Vector3 Matrix4x4::MultiplyPointAffine(Vector3 p) const
{
    // Adds the translation column but never reads the bottom row, so it equals the projective
    // version only when that row is (0, 0, 0, 1). It saves the division in that case.
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyDirection(Vector3 d) const
{
    // Leaves out m03, m13 and m23, so moving an object does not change its directions. Scale still
    // applies, and the result is not normalised.
    return {m00 * d.x + m01 * d.y + m02 * d.z, m10 * d.x + m11 * d.y + m12 * d.z, m20 * d.x + m21 * d.y + m22 * d.z};
}

Matrix4x4 Matrix4x4::ScalingMatrix(Vector3 s)
{
    // Only the diagonal is set below, so this relies on a default-constructed matrix having zeros
    // elsewhere.
    Matrix4x4 m;
    m.m00 = s.x;
    m.m11 = s.y;
    m.m22 = s.z;
    m.m33 = 1.0f;
    return m;
}

// An identity matrix is a scaling by one on each axis, so it shares the reliance on zeroed
// defaults.
Matrix4x4 Matrix4x4::get_identityMatrix() { return ScalingMatrix(Vector3::get_allOnes()); }

Matrix4x4 Matrix4x4::op_Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    // Column c of the product is lhs's columns weighted by rhs's column c,
    // each row summed over k in order.
    const float* a = lhs.Elements();
    const float* b = rhs.Elements();
    // Writing into a separate matrix lets lhs and rhs be the same object, as when squaring a
    // matrix. Since vectors are columns, the product applied to a vector acts as rhs first and lhs
    // second.
    Matrix4x4 product;
    float* out = product.Elements();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[r + 4 * c] =
                a[r] * b[4 * c] + a[r + 4] * b[4 * c + 1] + a[r + 8] * b[4 * c + 2] + a[r + 12] * b[4 * c + 3];
    return product;
}

Vector4 Matrix4x4::op_Multiply(const Matrix4x4& m, Vector4 v)
{
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool Matrix4x4::op_Equality(const Matrix4x4& a, const Matrix4x4& b)
{
    // Compares through Vector4's equality operator, while Equals below goes through FloatEquals
    // for each element. A change to one rule does not reach the other.
    for (int32_t i = 0; i < 4; ++i)
        if (!Vector4::op_Equality(a.GetColumnVector(i), b.GetColumnVector(i)))
            return false;
    return true;
}

// ---- Hashing, comparison, text ----

int32_t Matrix4x4::GetHashCode() const
{
    // Has to stay in step with Equals: matrices that Equals accepts must give the same hash, or
    // hashed collections would lose them.
    return CombineHashes(GetColumnVector(0).GetHashCode(), GetColumnVector(1).GetHashCode(),
                         GetColumnVector(2).GetHashCode(), GetColumnVector(3).GetHashCode());
}

bool Matrix4x4::Equals(ScriptObject* other) const
{
    // A null result means the object cannot be read as a Matrix4x4, and the answer is then false
    // without touching any element.
    const auto* m = static_cast<const Matrix4x4*>(UnboxedExactly(other, typeid(Matrix4x4)));
    if (m == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        if (!FloatEquals(Elements()[i], m->Elements()[i]))
            return false;
    return true;
}

ScriptString* Matrix4x4::ToString() const
{
    // Fields are named one by one in row order; walking Elements() instead would print the
    // transposed matrix.
    return FormatBoxedFloats(kMatrix4x4Text, {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31,
                                              m32, m33});
}

ScriptString* Matrix4x4::ToString(ScriptString* format) const
{
    // Needs the same row order as the plain version, since its placeholders are laid out in the
    // same way.
    return FormatEachFloat(kMatrix4x4FormattedText, format, {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22,
                                                             m23, m30, m31, m32, m33});
}

}  // namespace OrvaneEngine

using Matrix4x4ToString = ScriptString*() const;
using Matrix4x4ToStringFormat = ScriptString*(ScriptString*) const;

// Fields are listed in storage order, down each column, so m10 follows m00. ToString is
// overloaded, so its name alone cannot select a method; the two aliases above spell out which
// signature each entry means.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Matrix4x4, FIELD(m00), FIELD(m10), FIELD(m20), FIELD(m30), FIELD(m01), FIELD(m11),
                     FIELD(m21), FIELD(m31), FIELD(m02), FIELD(m12), FIELD(m22), FIELD(m32), FIELD(m03), FIELD(m13),
                     FIELD(m23), FIELD(m33), METHOD(GetHashCode), METHOD(Equals),
                     METHOD_SIG(ToString, Matrix4x4ToString), METHOD_SIG(ToString, Matrix4x4ToStringFormat));
