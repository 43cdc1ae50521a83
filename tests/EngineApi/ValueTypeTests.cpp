// orvane-test: engine-api
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <cmath>
#include <utility>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/BoneWeight.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

using OrvaneEngine::BoneWeight;
using OrvaneEngine::Bounds;
using OrvaneEngine::Color;
using OrvaneEngine::Color32;
using OrvaneEngine::Mathf;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Plane;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

namespace {

// NaN is unequal even to itself, so a plain EXPECT_EQ against it fails. Tests use isnan, SameBits
// or a boxed Equals instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ValueTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime is needed for the boxes, strings and exceptions the tests make, and the
        // registered functions for the calls that go through the engine.
        ScriptRuntime::Get();
        RegisterAllScriptCallables();
    }
};

// Wraps a value in a script object of exactly the class of T. Equals tests use it to hand over the
// right type, or a different type with the same numbers.
template <class T>
ScriptObject* Boxed(const T& value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

std::string Text(ScriptString* s) { return ScriptString::ToUtf8(s); }

ScriptString* Str(const char* text) { return ScriptString::NewUtf8(text); }

// The class name of the script exception `call` raises; "" when none.
template <class F>
std::string RaisedClass(F&& call)
{
    // Just script exceptions are turned into a name. Any other C++ exception passes through and
    // gtest reports it as a failure.
    try
    {
        call();
    }
    catch (const ScriptException& e)
    {
        return e.Object()->GetClass()->Name();
    }
    return "";
}

// Equal values, or NaN on both sides. Plus and minus zero count as equal here, so checks on the
// sign of a zero use signbit.
bool SameBits(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

::testing::AssertionResult Same(Vector3 got, Vector3 expected, float tolerance = 0.0f)
{
    // A tolerance of 0 asks for exact equality. A NaN component makes this test false, and so does
    // the same infinity on both sides, as their difference is NaN; the exact comparison below
    // accepts both.
    const bool ok = std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
                    std::fabs(got.z - expected.z) <= tolerance;
    if (ok || (SameBits(got.x, expected.x) && SameBits(got.y, expected.y) && SameBits(got.z, expected.z)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Same(Quaternion got, Quaternion expected, float tolerance = 0.0f)
{
    // There is no NaN case here, so a NaN component fails. q and -q count as different too,
    // although they turn a vector the same way.
    if (std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
        std::fabs(got.z - expected.z) <= tolerance && std::fabs(got.w - expected.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << ") instead of (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ", " << expected.w << ")";
}

}  // namespace

// ---- Vectors ----

TEST_F(ValueTypes, VectorResultsFollowTheThresholdsClampsAndNaNRules)
{
    struct Case {
        const char* what;
        Vector3 got;
        Vector3 expected;
    };
    // A vector of length 1e-6 is too short to normalize and becomes zero, while 2e-5 is long
    // enough. Minimum and maximum take the second operand when the comparison fails, so NaN in the
    // first gives 5. Interpolation holds t in [0, 1], so 2 returns the end point and -1 the start.
    const Case cases[] = {
        {"unit below the threshold", Vector3(0, 0, 1e-6f).get_unit(), Vector3(0, 0, 0)},
        {"unit just above it", Vector3(0, 0, 2e-5f).get_unit(), Vector3(0, 0, 1)},
        {"UnitOf", Vector3::UnitOf(Vector3(3, 0, 4)), Vector3(0.6f, 0, 0.8f)},
        {"interpolate past 1", Vector3::Interpolate(Vector3(1, 2, 3), Vector3(5, 6, 7), 2), Vector3(5, 6, 7)},
        {"interpolate below 0", Vector3::Interpolate(Vector3(1, 2, 3), Vector3(5, 6, 7), -1), Vector3(1, 2, 3)},
        {"minimum with NaN first", Vector3::ComponentMinimum(Vector3(1, kNaN, 3), Vector3(2, 5, 0)), Vector3(1, 5, 0)},
        {"maximum with NaN first", Vector3::ComponentMaximum(Vector3(1, kNaN, 3), Vector3(2, 5, 0)), Vector3(2, 5, 3)},
        {"cross", Vector3::CrossProduct(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1)},
        {"2D to 3D", Vector2::op_Implicit(Vector2(1, 2)), Vector3(1, 2, 0)},
        {"4D to 3D", Vector4::op_Implicit(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.got, c.expected)) << c.what;

    // Normalizing in place is checked apart from get_unit: the length is 5, so (0, 3, 4) becomes
    // (0, 0.6, 0.8).
    Vector3 v(0, 3, 4);
    v.NormalizeInPlace();
    EXPECT_TRUE(Same(v, Vector3(0, 0.6f, 0.8f)));
    EXPECT_EQ(Vector2(0, 1e-6f).get_unit().y, 0.0f);
}

TEST_F(ValueTypes, VectorAnglesAndComparisons)
{
    struct Angle {
        Vector3 from, to;
        float degrees;
    };
    // A zero vector has no direction; its dot product with anything is 0, which reads as 90
    // degrees and not as NaN. Lengths don't matter otherwise: (1, 0, 0) and (-2, 0, 0) are 180
    // degrees apart.
    const Angle angles[] = {
        {Vector3(0, 0, 0), Vector3(1, 0, 0), 90.0f},
        {Vector3(1, 0, 0), Vector3(0, 0, 0), 90.0f},
        {Vector3(0, 0, 2), Vector3(0, 0, 2), 0.0f},
        {Vector3(1, 0, 0), Vector3(-2, 0, 0), 180.0f},
        {Vector3(1, 0, 0), Vector3(0, 5, 0), 90.0f},
    };
    for (const Angle& a : angles)
        EXPECT_NEAR(Vector3::AngleBetween(a.from, a.to), a.degrees, 1e-3f) << a.from.x << " " << a.to.x;
    EXPECT_NEAR(Vector2::AngleBetween(Vector2(1, 0), Vector2(-1, 0)), 180.0f, 1e-3f);

    struct Compare {
        Vector3 a, b;
        // Both operators are listed because one isn't the negation of the other: with a NaN
        // component each of them is false.
        bool equal, unequal;
    };
    // Equality allows a distance below 1e-5. Exactly 1e-5 is already unequal and 9e-6 is still
    // equal, so the limit itself is outside.
    const Compare compares[] = {
        {Vector3(1, 2, 3), Vector3(1, 2, 3 + 1e-5f), false, true},
        {Vector3(0, 0, 0), Vector3(0, 0, 1e-5f), false, true},
        {Vector3(0, 0, 0), Vector3(0, 0, 9e-6f), true, false},
        {Vector3(0, kNaN, 0), Vector3(0, kNaN, 0), false, false},
    };
    for (const Compare& c : compares)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.z;
        EXPECT_EQ(c.a != c.b, c.unequal) << c.b.z;
    }
    // Boxed Equals is exact, NaN equal to NaN, and wants exactly its own type.
    const Vector3 nan(0, kNaN, 0);
    EXPECT_TRUE(nan.Equals(Boxed(nan)));
    // The same pair that == accepts above. The boxed form compares component by component without
    // a tolerance.
    EXPECT_FALSE(Vector3(0, 0, 0).Equals(Boxed(Vector3(0, 0, 9e-6f))));
    // A Vector2 converts to this very Vector3, but a boxed one is of another class and so isn't
    // equal.
    EXPECT_FALSE(Vector3(1, 2, 0).Equals(Boxed(Vector2(1, 2))));
    EXPECT_FALSE(Vector3(1, 2, 0).Equals(nullptr));
    EXPECT_TRUE(Vector4(1, 2, 3, kNaN).Equals(Boxed(Vector4(1, 2, 3, kNaN))));
}

TEST_F(ValueTypes, IndexersRaiseOutsideTheirRangeAndLeaveTheValue)
{
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v.get_Item(2), 3.0f);
    v.set_Item(0, 9.0f);
    EXPECT_EQ(v.x, 9.0f);
    // The values just outside both ends, and one far away that would show an index being used in
    // arithmetic before it is checked.
    for (int index : {-1, 3, INT_MIN})
    {
        EXPECT_EQ(RaisedClass([&] { v.get_Item(index); }), "IndexOutOfRangeException") << index;
        EXPECT_EQ(RaisedClass([&] { v.set_Item(index, 5.0f); }), "IndexOutOfRangeException") << index;
    }
    // The 9 comes from the valid write above; the failed writes of 5 must have left no trace.
    EXPECT_TRUE(Same(v, Vector3(9, 2, 3)));
    Vector2 v2;
    Vector4 v4;
    // Each type has its own limit: 2 is the first bad index for Vector2 and 4 for Vector4, whose
    // index 3 still works.
    EXPECT_EQ(RaisedClass([&] { v2.get_Item(2); }), "IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { v4.set_Item(4, 1.0f); }), "IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { v4.set_Item(3, 1.0f); }), "");
}

TEST_F(ValueTypes, HashesCombineTheBitPatternsWithArithmeticShifts)
{
    // Copies the bits of the float into an integer. memcpy is the defined way to do this; reading
    // the float through an integer pointer would break the aliasing rules.
    const auto h = [](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits;
    };
    // Negative components have the sign bit set: the right shifts keep it.
    const Vector3 v(-1.5f, 2.0f, -3.25f);
    // The left shift goes through uint32_t, because shifting a negative signed value left was
    // undefined before C++20. The right shift stays signed so that copies of the sign bit fill the
    // top.
    EXPECT_EQ(v.GetHashCode(), h(v.x) ^ static_cast<int32_t>(static_cast<uint32_t>(h(v.y)) << 2) ^ (h(v.z) >> 2));
    // Guards the example itself: if z weren't negative, arithmetic and logical shifts would give
    // the same hash and the check above would prove less.
    EXPECT_LT(h(v.z) >> 2, 0);
    const Vector4 v4(-1.0f, -2.0f, -3.0f, -4.0f);
    const int32_t expected4 = h(-1.0f) ^ static_cast<int32_t>(static_cast<uint32_t>(h(-2.0f)) << 2) ^
                              (h(-3.0f) >> 2) ^ (h(-4.0f) >> 1);
    EXPECT_EQ(v4.GetHashCode(), expected4);
    // Quaternion and Color share the formula of Vector4, so equal components must give equal
    // hashes across the three types.
    EXPECT_EQ(Quaternion(-1, -2, -3, -4).GetHashCode(), expected4);
    EXPECT_EQ(Color(-1, -2, -3, -4).GetHashCode(), expected4);
    EXPECT_EQ(Vector2(-1, -2).GetHashCode(), h(-1.0f) ^ static_cast<int32_t>(static_cast<uint32_t>(h(-2.0f)) << 2));
    // The order of mixing is x, width, y, height and not the order of the constructor: for (1, 2,
    // 3, 4) the width 3 is shifted left by 2 and the y of 2 right by 2.
    const Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.GetHashCode(),
              h(1) ^ static_cast<int32_t>(static_cast<uint32_t>(h(3)) << 2) ^ (h(2) >> 2) ^ (h(4) >> 1));
}

TEST_F(ValueTypes, BoneWeightsHashAndCompareIndicesFirst)
{
    const auto h = [](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits;
    };
    const auto left = [](int32_t v, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(v) << bits); };
    // Negative indices and weights are mixed in so that sign-keeping right shifts show in the
    // result: -9 >> 2 is -3, where a logical shift would give a large positive number.
    BoneWeight a;
    a.weight0 = 0.5f;
    a.weight1 = -0.25f;
    a.weight2 = 0.125f;
    a.weight3 = -2.0f;
    a.boneIndex0 = 3;
    a.boneIndex1 = -7;
    a.boneIndex2 = -9;
    a.boneIndex3 = 11;
    // Indices enter as plain integers and weights as their float bits. All terms are joined by
    // xor, so the order of the terms doesn't matter, but each shift does.
    EXPECT_EQ(a.GetHashCode(), 3 ^ left(-7, 2) ^ (-9 >> 2) ^ (11 >> 1) ^ left(h(0.5f), 5) ^ left(h(-0.25f), 4) ^
                                   (h(0.125f) >> 4) ^ (h(-2.0f) >> 3));

    BoneWeight near = a;
    near.weight0 += 1e-6f;
    EXPECT_TRUE(a == near) << "weights compare as an approximate vector";
    EXPECT_FALSE(a.Equals(Boxed(near))) << "the boxed form compares exactly";
    EXPECT_TRUE(a.Equals(Boxed(a)));
    // The four weights match, but a Vector4 isn't a BoneWeight, so the type check refuses it.
    EXPECT_FALSE(a.Equals(Boxed(Vector4(0.5f, -0.25f, 0.125f, -2.0f))));
    BoneWeight other = a;
    // Indices have no tolerance: with the weights unchanged, 11 against 12 is enough to make the
    // two differ.
    other.boneIndex3 = 12;
    EXPECT_TRUE(a != other);
}

TEST_F(ValueTypes, SlerpOfVectorsGoesThroughTheEngineWithTClamped)
{
    // Halfway between the x and y axes lies the unit vector at 45 degrees, whose components are
    // the square root of one half.
    EXPECT_TRUE(Same(Vector3::Slerp(Vector3(1, 0, 0), Vector3(0, 1, 0), 0.5f), Vector3(0.70710677f, 0.70710677f, 0),
                     1e-5f));
    // t = 7 counts as 1 and gives the end point with its own length of 2; t = -1 below counts as 0
    // and gives the start.
    EXPECT_TRUE(Same(Vector3::Slerp(Vector3(1, 0, 0), Vector3(0, 2, 0), 7.0f), Vector3(0, 2, 0), 1e-5f));
    EXPECT_TRUE(Same(Vector3::Slerp(Vector3(1, 0, 0), Vector3(0, 2, 0), -1.0f), Vector3(1, 0, 0), 1e-5f));
}

// ---- Rotations and matrices ----

TEST_F(ValueTypes, RotationEngineCallsKeepTheirFallbacks)
{
    struct Case {
        const char* what;
        Quaternion got;
        Quaternion expected;
    };
    const Quaternion a = Quaternion::AngleAxis(30, Vector3(0, 1, 0));
    const Quaternion b = Quaternion::AngleAxis(120, Vector3(0, 1, 0));
    // A zero axis gives no rotation, and a long axis is normalized first, so 90 degrees about (0,
    // 2, 0) has sin 45 and cos 45 as its parts. Inverse just negates x, y and z without dividing
    // by the squared length: (0, 0, 0, 2) stays as it is, where a full inverse would have w = 0.5.
    // Looking straight along the up vector must still give a defined rotation.
    const Case cases[] = {
        {"zero axis", Quaternion::AngleAxis(90, Vector3(0, 0, 0)), Quaternion(0, 0, 0, 1)},
        {"long axis", Quaternion::AngleAxis(90, Vector3(0, 2, 0)), Quaternion(0, 0.7071068f, 0, 0.7071068f)},
        {"slerp past 1", Quaternion::Slerp(a, b, 2), Quaternion::Slerp(a, b, 1)},
        {"slerp below 0", Quaternion::Slerp(a, b, -1), Quaternion::Slerp(a, b, 0)},
        {"inverse keeps the length", Quaternion::Inverse(Quaternion(0, 0, 0, 2)), Quaternion(0, 0, 0, 2)},
        {"inverse is the conjugate", Quaternion::Inverse(Quaternion(1, 2, 3, 4)), Quaternion(-1, -2, -3, 4)},
        {"look along z", Quaternion::LookRotation(Vector3(0, 0, 5)), Quaternion(0, 0, 0, 1)},
        {"look along x", Quaternion::LookRotation(Vector3(1, 0, 0)), Quaternion::AngleAxis(90, Vector3(0, 1, 0))},
        {"look along up", Quaternion::LookRotation(Vector3(0, 3, 0), Vector3(0, 1, 0)),
         Quaternion::AngleAxis(-90, Vector3(1, 0, 0))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.got, c.expected, 1e-6f)) << c.what;

    // A zero direction returns no rotation and logs one message. The capture starts after the
    // table above was built, so just this call is counted.
    ConsoleCapture capture;
    EXPECT_TRUE(Same(Quaternion::LookRotation(Vector3(0, 0, 0)), Quaternion(0, 0, 0, 1)));
    EXPECT_EQ(ConsoleCapture::Count("Look rotation viewing vector is zero"), 1u);
}

namespace {

// p rotated by the rotation matrix of q, written out one component at a time.
Vector3 RotatedByMatrixOf(Quaternion q, Vector3 p)
{
    // Grouping and order of the operations count as much as the formula, since the caller compares
    // bits. Regrouping the additions can round differently and break the match. The length of q
    // isn't divided out, so a q that isn't a unit also scales p.
    const float X = q.x * 2.0f, Y = q.y * 2.0f, Z = q.z * 2.0f;
    const float xx = q.x * X, yy = q.y * Y, zz = q.z * Z;
    const float xy = q.x * Y, xz = q.x * Z, yz = q.y * Z;
    const float wx = q.w * X, wy = q.w * Y, wz = q.w * Z;
    const float rx = (1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z;
    const float ry = (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z;
    const float rz = (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z;
    return {rx, ry, rz};
}

}  // namespace

TEST_F(ValueTypes, RotatingAVectorGivesTheBitsOfTheMatrixFormEvenForLongRotations)
{
    // A fixed pseudo-random walk over unit and non-unit rotations and points.
    uint32_t state = 12345u;
    // The unsigned state wraps around by definition. Dropping its low 8 bits leaves 24, which a
    // float holds exactly; dividing by 2^24 gives [0, 1), and the last step stretches that to [-4,
    // 4). The fixed seed makes a failure repeatable.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 8.0f - 4.0f;
    };
    for (int i = 0; i < 10000; ++i) {
        const Quaternion q(next(), next(), next(), next());
        const Vector3 p(next(), next(), next());
        const Vector3 got = q * p;
        const Vector3 expected = RotatedByMatrixOf(q, p);
        // Comparing bytes is stricter than ==, since it also tells plus zero from minus zero.
        // ASSERT stops at the first mismatch, which saves up to 10000 reports of the same cause.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof(Vector3)), 0)
            << "q = (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "), p = (" << p.x << ", " << p.y
            << ", " << p.z << ")";
    }
    // Nothing is normalized: w alone leaves p as it is; x = 2 makes the diagonal 1, -7, -7.
    EXPECT_TRUE(Same(Quaternion(0, 0, 0, 2) * Vector3(1, 2, 3), Vector3(1, 2, 3)));
    // With x = 2 the doubled factor is 4 and xx is 8, so y and z are scaled by 1 - 8 = -7: 2
    // becomes -14 and 3 becomes -21.
    EXPECT_TRUE(Same(Quaternion(2, 0, 0, 0) * Vector3(1, 2, 3), Vector3(1, -14, -21)));
    EXPECT_TRUE(std::isnan((Quaternion(kNaN, 0, 0, 1) * Vector3(1, 2, 3)).y));
}

TEST_F(ValueTypes, EulerAnglesAreDegreesInZeroTo360)
{
    // A turn of -90 degrees must read as 270, as angles are brought into the range from 0 to 360.
    // The radian form below is wrapped the same way.
    const Quaternion turn = Quaternion::AngleAxis(-90, Vector3(0, 1, 0));
    EXPECT_NEAR(turn.get_eulerAngles().y, 270.0f, 1e-3f);
    EXPECT_NEAR(turn.ToEulerRadians().y, 270.0f * 0.017453292f, 1e-5f);
    EXPECT_TRUE(Same(Quaternion::FromEulerDegrees(0, 90, 0), Quaternion::AngleAxis(90, Vector3(0, 1, 0)), 1e-6f));
    EXPECT_TRUE(Same(Quaternion::FromEulerDegrees(Vector3(30, 0, 0)), Quaternion::AngleAxis(30, Vector3(1, 0, 0)),
                     1e-6f));
    // A rotation too short to normalize reads as no rotation.
    EXPECT_TRUE(Same(Quaternion(0, 0, 0, 1e-6f).get_eulerAngles(), Vector3(0, 0, 0)));
}

TEST_F(ValueTypes, RotationProductsAndInequality)
{
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    // A quarter turn about y takes +x to -z, and the product of two such turns takes it on to -x.
    // This fixes the direction of rotation.
    EXPECT_TRUE(Same(yaw * Vector3(1, 0, 0), Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(Same(yaw * yaw * Vector3(1, 0, 0), Vector3(-1, 0, 0), 1e-6f));
    // Negating all of a rotation's components gives the same turn, yet the operator calls the two
    // different.
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) != Quaternion(0, 0, 0, -1));
    EXPECT_FALSE(yaw != yaw);
    // With a NaN component the comparison behind != fails, so the answer is false here too.
    EXPECT_FALSE(Quaternion(kNaN, 0, 0, 1) != Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(yaw.Equals(Boxed(yaw)));
    EXPECT_FALSE(yaw.Equals(Boxed(Vector4(yaw.x, yaw.y, yaw.z, yaw.w))));
}

TEST_F(ValueTypes, MatrixElementsRowsAndColumns)
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m.set_Item(i, static_cast<float>(i));
    // The flat index is row + column * 4, so row 1, column 2 is 1 + 2 * 4 = 9. For the same reason
    // y of row 1 is element 5 and x of column 3 is element 12.
    EXPECT_EQ(m.get_Item(1, 2), 9.0f);
    EXPECT_EQ(m.m12, 9.0f);
    EXPECT_EQ(m.GetRowVector(1).y, 5.0f);
    EXPECT_EQ(m.GetColumnVector(3).x, 12.0f);

    const Matrix4x4 before = m;
    // Compares all 16 elements with the copy taken before, so a write that went partly through
    // before raising is noticed.
    const auto unchanged = [&] {
        for (int i = 0; i < 16; ++i)
            if (m.get_Item(i) != before.get_Item(i))
                return false;
        return true;
    };
    struct Bad {
        const char* what;
        std::function<void()> call;
    };
    // Row 4 maps to the flat slots 4, 8, 12 and 16, and just the last is out of range. Writing
    // them one by one would change three elements before raising, so SetRowVector has to check the
    // row first. For INT_MAX the product with 4 doesn't fit an int; even wrapped to 32 bits it is
    // -4 and must be refused.
    const Bad bads[] = {
        {"flat 16", [&] { m.set_Item(16, 1.0f); }},
        {"flat -1", [&] { m.get_Item(-1); }},
        {"row 4 of column 3", [&] { m.get_Item(4, 3); }},
        {"huge column", [&] { m.get_Item(0, INT_MAX); }},
        {"set row 4", [&] { m.SetRowVector(4, Vector4(1, 1, 1, 1)); }},
        {"set row -1", [&] { m.SetRowVector(-1, Vector4(1, 1, 1, 1)); }},
        {"set column 4", [&] { m.SetColumnVector(4, Vector4(1, 1, 1, 1)); }},
        {"get row 4", [&] { m.GetRowVector(4); }},
    };
    for (const Bad& b : bads)
    {
        EXPECT_EQ(RaisedClass(b.call), "IndexOutOfRangeException") << b.what;
        EXPECT_TRUE(unchanged()) << b.what;
    }
}

TEST_F(ValueTypes, MatrixEngineCallsAndIdentityTolerance)
{
    Matrix4x4 zero;
    // Starts as the identity so that the check below proves a failed Invert overwrites its output
    // with zeros.
    Matrix4x4 result = Matrix4x4::get_identityMatrix();
    EXPECT_FALSE(Matrix4x4::Invert(zero, result));
    EXPECT_TRUE(result == Matrix4x4::get_zeroMatrix());
    EXPECT_TRUE(Matrix4x4::Inverse(zero) == Matrix4x4::get_zeroMatrix());

    // Scale comes first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2,
    // 0), then (1, 4, 3). A direction leaves out the translation and stops at (0, 2, 0).
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::AngleAxis(90, Vector3(0, 0, 1)), Vector3(2, 2, 2));
    EXPECT_TRUE(Same(trs.MultiplyPointAffine(Vector3(1, 0, 0)), Vector3(1, 4, 3), 1e-5f));
    EXPECT_TRUE(Same(trs.MultiplyDirection(Vector3(1, 0, 0)), Vector3(0, 2, 0), 1e-5f));
    EXPECT_TRUE(Same(trs.get_inverse().MultiplyPointAffine(Vector3(1, 4, 3)), Vector3(1, 0, 0), 1e-5f));
    // Inverting and multiplying rounds, so this relies on get_isIdentity having a tolerance; its
    // limit is tested below.
    EXPECT_TRUE((trs * trs.get_inverse()).get_isIdentity());
    EXPECT_EQ(trs.get_transpose().m30, trs.m03);
    Matrix4x4 inverted;
    EXPECT_TRUE(Matrix4x4::Invert(trs, inverted));
    EXPECT_TRUE(inverted == trs.get_inverse());

    struct Identity {
        float m03;
        bool isIdentity;
    };
    // A deviation of 0.000009 still passes and 0.00001 doesn't, so the limit itself is outside.
    for (const Identity c : {Identity{0.0f, true}, Identity{0.000009f, true}, Identity{0.00001f, false}})
    {
        Matrix4x4 m = Matrix4x4::get_identityMatrix();
        m.m03 = c.m03;
        EXPECT_EQ(m.get_isIdentity(), c.isIdentity) << c.m03;
    }

    // A point projected through a perspective matrix lands in clip space.
    const Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 1, 100);
    // The camera looks along -z: the near plane at z = -1 maps to -1 and the far plane at -100 to
    // 1. The far check has a wider tolerance of 1e-4.
    EXPECT_NEAR(projection.MultiplyPointProjective(Vector3(0, 0, -1)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(projection.MultiplyPointProjective(Vector3(0, 0, -100)).z, 1.0f, 1e-4f);
    // x from 0 to 2 is mapped to the range from -1 to 1, so the right edge at 2 lands on 1.
    EXPECT_NEAR(Matrix4x4::Ortho(0, 2, 0, 2, -1, 1).MultiplyPointAffine(Vector3(2, 2, 0)).x, 1.0f, 1e-6f);
}

TEST_F(ValueTypes, MatrixComparisonAndProducts)
{
    const Matrix4x4 scale = Matrix4x4::ScalingMatrix(Vector3(2, 3, 4));
    const Vector4 v = scale * Vector4(1, 1, 1, 1);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.w, 1.0f);
    Matrix4x4 translate = Matrix4x4::get_identityMatrix();
    translate.m03 = 5.0f;
    // The product applies the right operand first.
    EXPECT_TRUE(Same((translate * scale).MultiplyPointAffine(Vector3(1, 1, 1)), Vector3(7, 3, 4)));
    // Here the translation runs first: (1 + 5) * 2 = 12, against 1 * 2 + 5 = 7 with the factors
    // the other way round.
    EXPECT_TRUE(Same((scale * translate).MultiplyPointAffine(Vector3(1, 1, 1)), Vector3(12, 3, 4)));

    Matrix4x4 nan = scale;
    nan.m22 = kNaN;
    EXPECT_FALSE(nan == nan);
    // For matrices != is the opposite of == even with NaN, unlike the vector operators, where both
    // are false.
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(nan.Equals(Boxed(nan)));
    Matrix4x4 near = scale;
    // 5e-6 is within the tolerance of ==, while the boxed Equals below compares exactly.
    near.m33 += 5e-6f;
    EXPECT_TRUE(near == scale);
    EXPECT_FALSE(near.Equals(Boxed(scale)));
}

// ---- Colours, rectangles, boxes, rays, planes ----

TEST_F(ValueTypes, ColoursConvertAndCombineWithoutClamping)
{
    // Each channel is held to [0, 1], scaled by 255 and cut off: 0.5 gives 127.5 and so 127, and
    // 0.999 gives 254.7 and so 254. NaN becomes 0.
    const Color32 bytes = Color32::op_Implicit(Color(1.5f, -0.2f, 0.5f, 0.999f));
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 0);
    EXPECT_EQ(bytes.b, 127);
    EXPECT_EQ(bytes.a, 254);
    EXPECT_EQ(Color32::op_Implicit(Color(kNaN, 1, 1, 1)).r, 0);
    const Color back = Color32::op_Implicit(Color32(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(back.b, 0.2f);

    // The factor applies to alpha as well, and nothing is held at 1: red becomes 4 and alpha 0.5 *
    // 2 = 1.
    const Color product = Color(2, 0.5f, 1, 0.5f) * 2.0f;
    EXPECT_EQ(product.r, 4.0f);
    EXPECT_EQ(product.a, 1.0f);
    // Colour arithmetic isn't clamped, but t is: 3 counts as 1 and gives the end colour.
    EXPECT_EQ(Color::Interpolate(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 3.0f).a, 1.0f);
    EXPECT_TRUE(Color(1, 0, 0) != Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(Color::get_pureRed() != Color(1, 0, 0));
    EXPECT_TRUE(Color::get_midGrey().Equals(Boxed(Color::get_halfGrey())));
}

TEST_F(ValueTypes, RectanglesContainTheirLeftAndTopEdgesOnly)
{
    // x runs from 0 up to but not including 10, and y from 0 up to but not including 5, so
    // rectangles side by side don't share a point.
    const Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {Vector2(0, 0), true}, {Vector2(9.99f, 4.99f), true}, {Vector2(10, 2), false},
        {Vector2(5, 5), false}, {Vector2(-0.01f, 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.ContainsPoint(c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_TRUE(r.ContainsPoint(Vector3(1, 1, 99)));
    // With a negative width a point would have to be at or right of 10 and left of 0, so nothing
    // is inside.
    EXPECT_FALSE(Rect(10, 0, -10, 5).ContainsPoint(Vector2(5, 2)));

    Rect moved = r;
    // Moving the left edge keeps the right one in place: the width becomes 10 - 12 = -2 and isn't
    // corrected. Moving the top keeps the bottom at 5 in the same way.
    moved.set_left(12);
    EXPECT_EQ(moved.get_width(), -2.0f);
    EXPECT_EQ(moved.get_right(), 10.0f);
    moved.set_top(1);
    EXPECT_EQ(moved.get_bottom(), 5.0f);
    EXPECT_TRUE(Rect::FromEdges(1, 2, 4, 6) == Rect(1, 2, 3, 4));
    // Rectangles are compared without a tolerance, so one float step in the height is enough to
    // differ.
    EXPECT_TRUE(Rect(0, 0, 1, 1) != Rect(0, 0, 1, 1.0000001f));
}

TEST_F(ValueTypes, BoundsCornersOverlapsAndEngineTests)
{
    // The constructor takes the centre and the full size, so a size of 2 gives an extent of 1 on
    // each side of the centre.
    Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_TRUE(Same(box.get_extent(), Vector3(1, 1, 1)));
    // The point is already inside, so the box stays as it is.
    box.Encapsulate(Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(Same(box.get_min(), Vector3(-1, -1, -1)));
    // Grows one side only: x now runs from -1 to 3, which moves the centre to 1 while y and z
    // stay.
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(Same(box.get_max(), Vector3(3, 1, 1)));
    EXPECT_TRUE(Same(box.get_center(), Vector3(1, 0, 0)));

    const Bounds unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The two boxes share just the face at x = 0.5, and touching counts as overlapping. At 1.01
    // there is a gap, and a NaN centre fails the comparisons.
    EXPECT_TRUE(unit.Overlaps(Bounds(Vector3(1, 0, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(unit.Overlaps(Bounds(Vector3(1.01f, 0, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(unit.Overlaps(Bounds(Vector3(kNaN, 0, 0), Vector3(1, 1, 1))));

    EXPECT_TRUE(unit.ContainsPoint(Vector3(0.5f, 0, 0)));
    EXPECT_FALSE(unit.ContainsPoint(Vector3(0.6f, 0, 0)));
    // The point lies 1 beyond the box in x and 1 in y, so the result is 1 + 1 = 2 with no square
    // root taken. A point inside gives 0.
    EXPECT_FLOAT_EQ(unit.SquaredDistanceTo(Vector3(1.5f, 1.5f, 0)), 2.0f);
    EXPECT_EQ(unit.SquaredDistanceTo(Vector3(0.1f, 0, 0)), 0.0f);

    float distance = 0.0f;
    // The ray normalizes its direction, so the length of 2 doesn't matter: from -5 to the face at
    // -0.5 is 4.5.
    EXPECT_TRUE(unit.HitByRay(OrvaneEngine::Ray(Vector3(-5, 0, 0), Vector3(2, 0, 0)), distance));
    EXPECT_FLOAT_EQ(distance, 4.5f);
    // Starting inside the box still counts as a hit. The distance is that to the face behind the
    // start, hence negative, so callers can't take it as 0 or more.
    EXPECT_TRUE(unit.HitByRay(OrvaneEngine::Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), distance));
    EXPECT_FLOAT_EQ(distance, -0.5f);
    // A marker value: both misses below must leave the caller's distance alone. In the second the
    // line would cross the box, but behind the start of the ray.
    distance = 42.0f;
    EXPECT_FALSE(unit.HitByRay(OrvaneEngine::Ray(Vector3(-5, 3, 0), Vector3(1, 0, 0)), distance));
    EXPECT_FALSE(unit.HitByRay(OrvaneEngine::Ray(Vector3(5, 0, 0), Vector3(1, 0, 0)), distance));
    EXPECT_EQ(distance, 42.0f);
    EXPECT_TRUE(unit.HitByRay(OrvaneEngine::Ray(Vector3(0, 5, 0), Vector3(0, -1, 0))));
}

TEST_F(ValueTypes, RaysAndPlanes)
{
    const OrvaneEngine::Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 10));
    EXPECT_TRUE(Same(ray.get_heading(), Vector3(0, 0, 1)));
    // GetPoint works along the normalized heading, so 2 means two units: z goes from 3 to 5 and
    // not to 23.
    EXPECT_TRUE(Same(ray.GetPoint(2), Vector3(1, 2, 5)));
    // Directions too short to normalize give a zero heading, so such a ray stays at its start
    // point.
    EXPECT_TRUE(Same(OrvaneEngine::Ray(Vector3(), Vector3(0, 1e-6f, 0)).get_heading(), Vector3(0, 0, 0)));
    EXPECT_TRUE(Same(OrvaneEngine::Ray(Vector3(), Vector3(0, 0, 1e-6f)).get_heading(), Vector3(0, 0, 0)));
    EXPECT_TRUE(Same(OrvaneEngine::Ray(Vector3(), Vector3(0, 3, 4)).get_heading(), Vector3(0, 0.6f, 0.8f)));
    const OrvaneEngine::Ray up = OrvaneEngine::Ray::get_upRay();
    // The ready-made ray starts one unit up, not at the origin.
    EXPECT_TRUE(Same(up.get_startPoint(), Vector3(0, 1, 0)));
    EXPECT_TRUE(Same(up.get_heading(), Vector3(0, 1, 0)));

    // Made from a normal and a point. The normal is normalized, and the distance is minus its dot
    // product with the point: -(1 * 1) = -1 for a plane at y = 1.
    const Plane floor(Vector3(0, 2, 0), Vector3(0, 1, 0));
    EXPECT_TRUE(Same(floor.get_normalVector(), Vector3(0, 1, 0)));
    EXPECT_EQ(floor.get_planeDistance(), -1.0f);
    // The order of the points decides which way the normal faces: (0, 0, 1) cross (1, 0, 0) is (0,
    // 1, 0), and swapping the last two would turn it round.
    const Plane throughPoints(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
    EXPECT_TRUE(Same(throughPoints.get_normalVector(), Vector3(0, 1, 0)));
    EXPECT_EQ(throughPoints.get_planeDistance(), -1.0f);

    struct Cast {
        const char* what;
        OrvaneEngine::Ray ray;
        bool hit;
        float enter;
    };
    const Cast casts[] = {
        {"down onto it", OrvaneEngine::Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), true, 4.0f},
        {"parallel", OrvaneEngine::Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), false, 0.0f},
        {"away from it", OrvaneEngine::Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), false, -4.0f},
    };
    for (const Cast& c : casts)
    {
        // The start value shows that Raycast writes enter even when it reports no hit: 0 for a
        // parallel ray, and -4 when the plane lies behind. The sign therefore tells the two misses
        // apart.
        float enter = 99.0f;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit) << c.what;
        EXPECT_FLOAT_EQ(enter, c.enter) << c.what;
    }
}

// ---- Float helpers ----

TEST_F(ValueTypes, MathfRoundingAndIntConversions)
{
    struct Case {
        float value;
        int32_t round, ceiling, floor;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values an int can't hold
    // stop at INT_MAX or INT_MIN, and NaN gives 0; a bare C++ cast would be undefined for these.
    const Case cases[] = {
        {2.5f, 2, 3, 2},
        {3.5f, 4, 4, 3},
        {-0.5f, 0, 0, -1},
        {-2.5f, -2, -2, -3},
        {1.5f, 2, 2, 1},
        {0.4f, 0, 1, 0},
        {1e10f, INT_MAX, INT_MAX, INT_MAX},
        {-1e10f, INT_MIN, INT_MIN, INT_MIN},
        {kNaN, 0, 0, 0},
        {std::numeric_limits<float>::infinity(), INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::RoundAsInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::CeilingAsInt(c.value), c.ceiling) << c.value;
        EXPECT_EQ(Mathf::FloorAsInt(c.value), c.floor) << c.value;
    }
    EXPECT_EQ(Mathf::RoundToNearest(0.5f), 0.0f);
    // Nearest whole number, halves to the even one, a zero result keeping
    // the sign of a negative value (a zero itself gives plus zero), over
    // halves, near-halves and large values of both signs.
    for (const float v : {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49999997f, -0.49999997f, 1.50000012f, 8388607.5f,
                          -8388607.5f, 16777215.0f, 1e30f, -1e30f, 0.0f, -0.0f, -0.3f, 3.7f, -3.7f})
    {
        // The expected value is worked out in double, where the gap keeps its exact size. In
        // float, adding 0.5 to 0.49999997 already gives 1, so rounding by adding a half and
        // cutting off would go wrong there.
        const double below = std::floor(static_cast<double>(v));
        const double gap = static_cast<double>(v) - below;
        // Adds 1 when the lower neighbour is odd. For -2.5 that neighbour is -3, and fmod gives
        // -1, so the test is for not zero and the result is -2.
        const double odd = std::fmod(below, 2.0) != 0.0 ? 1.0 : 0.0;
        double expected = gap < 0.5 ? below : gap > 0.5 ? below + 1.0 : below + odd;
        if (expected == 0.0)
            expected = v < 0.0f ? -0.0 : 0.0;
        const float rounded = Mathf::RoundToNearest(v);
        EXPECT_EQ(rounded, static_cast<float>(expected)) << v;
        // Needed beside the check above, because == treats plus and minus zero as equal.
        EXPECT_EQ(std::signbit(rounded), std::signbit(static_cast<float>(expected))) << v;
    }
    EXPECT_TRUE(std::isnan(Mathf::RoundToNearest(kNaN)));
    EXPECT_EQ(Mathf::RoundToNearest(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
    // The positive counterpart of INT_MIN doesn't fit an int, so the value comes back unchanged
    // and still negative.
    EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MIN);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    EXPECT_EQ(Mathf::SignNonZero(kNaN), 1.0f);
    EXPECT_EQ(Mathf::SignNonZero(-0.1f), -1.0f);
    // The logarithm of 1 is 0, and dividing it by the negative logarithm of 0.5 would give minus
    // zero; the result must be plus zero.
    EXPECT_FALSE(std::signbit(Mathf::LogBase(1.0f, 0.5f)));
    EXPECT_FLOAT_EQ(Mathf::LogBase(8.0f, 2.0f), 3.0f);
}

TEST_F(ValueTypes, MathfComparisonsInterpolationAndArrays)
{
    struct Near {
        float a, b;
        bool nearlyEqual;
    };
    // Close to zero a tiny absolute tolerance applies, somewhere between 9e-38 and 1e-37. For
    // larger values the tolerance grows with them, yet 0.01 at 1000 is still too much. NaN isn't
    // near anything, itself included.
    for (const Near& c : {Near{1, 1.0000001f, true}, Near{0, 1e-37f, false}, Near{0, 9e-38f, true},
                          Near{1000, 1000.01f, false}, Near{kNaN, kNaN, false}})
        EXPECT_EQ(Mathf::NearlyEqual(c.a, c.b), c.nearlyEqual) << c.a << " " << c.b;

    struct Angle {
        float a, b, t, result;
    };
    // The shorter way round is taken and the result isn't wrapped: from 350 to 10 is +20, so
    // halfway is 360 and not 0. From 10 to 350 is -20 and halfway is 0. A t of 2 counts as 1.
    for (const Angle& c : {Angle{350, 10, 0.5f, 360}, Angle{10, 350, 0.5f, 0}, Angle{0, 180, 0.5f, 90},
                           Angle{0, 90, 2.0f, 90}})
        EXPECT_FLOAT_EQ(Mathf::InterpolateAngle(c.a, c.b, c.t), c.result) << c.a << " " << c.b;

    struct Inverse {
        float a, b, v, result;
    };
    // The ends may run downwards: from 10 to 0 the value 2 is (2 - 10) / (0 - 10) = 0.8. Values
    // outside are held at the nearer end, and equal ends give 0 instead of a division by zero.
    for (const Inverse& c : {Inverse{0, 10, 5, 0.5f}, Inverse{0, 10, -1, 0}, Inverse{0, 10, 11, 1},
                             Inverse{10, 0, 2, 0.8f}, Inverse{10, 0, 11, 0}, Inverse{3, 3, 3, 0}})
        EXPECT_FLOAT_EQ(Mathf::InverseInterpolate(c.a, c.b, c.v), c.result) << c.a << " " << c.b << " " << c.v;

    // t is clamped to [0, 1] first.
    for (auto [t, result] : {std::pair{1.5f, 7.0f}, std::pair{-1.0f, 3.0f}, std::pair{0.25f, 4.0f}})
        EXPECT_EQ(Mathf::Interpolate(3, 7, t), result) << t;
    // The second argument is returned when the comparison fails, so with NaN the order of the
    // arguments matters.
    EXPECT_EQ(Mathf::Maximum(kNaN, 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(Mathf::Maximum(2.0f, kNaN)));

    EXPECT_FLOAT_EQ(Mathf::Wrap(-30, 360), 330);
    EXPECT_TRUE(std::isnan(Mathf::Wrap(5, 0)));

    Array<float>* values = Array<float>::New(4);
    const float items[] = {3, kNaN, 1, 5};
    for (uintptr_t i = 0; i < 4; ++i)
        (*values)[i] = items[i];
    // The search starts from the first element and a NaN later on loses its comparison, so it is
    // passed over. When the NaN comes first, as set below, nothing compares as smaller and it
    // stays the result.
    EXPECT_EQ(Mathf::Minimum(values), 1.0f);
    EXPECT_EQ(Mathf::Maximum(values), 5.0f);
    (*values)[0] = kNaN;
    EXPECT_TRUE(std::isnan(Mathf::Minimum(values)));
    // An empty array gives 0, whereas a null one raises.
    EXPECT_EQ(Mathf::Minimum(Array<float>::New(0)), 0.0f);
    EXPECT_EQ(RaisedClass([] { Mathf::Minimum(nullptr); }), "NullReferenceException");
    EXPECT_EQ(RaisedClass([] { Mathf::Maximum(nullptr); }), "NullReferenceException");
}

TEST_F(ValueTypes, DampingSettlesWithoutOvershootAndSurvivesAStoppedClock)
{
    // From below and from above, with and without a speed limit: the value
    // approaches the target monotonically and never passes it.
    struct Case {
        float from, to, maxSpeed;
    };
    for (const Case& c : {Case{0, 10, std::numeric_limits<float>::infinity()}, Case{10, -3, 4.0f},
                          Case{0, 1, std::numeric_limits<float>::infinity()}})
    {
        // Velocity is passed by reference and carries the motion from one call to the next, so it
        // must live outside the loop. 600 frames of 1/60 make ten seconds, enough for the case
        // limited to a speed of 4 to cover its 13 units.
        float value = c.from;
        float velocity = 0.0f;
        for (int frame = 0; frame < 600; ++frame)
        {
            const float next = Mathf::DampToward(value, c.to, velocity, 0.3f, c.maxSpeed, 1.0f / 60.0f);
            // Equality is allowed because the value stops moving once it has settled.
            EXPECT_LE(std::fabs(c.to - next), std::fabs(c.to - value)) << frame;
            EXPECT_TRUE(c.to > c.from ? next <= c.to : next >= c.to) << frame;
            value = next;
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
    }
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::DampToward(5, 5, velocity, 0.3f, 100, 0.02f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    // With time standing still the target is kept and the velocity stays a number.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::DampToward(5, 5, velocity, 0.3f, 100, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Away from the target with a speed of 3 and no time passing, a division by the time step
    // would spoil the velocity for every later frame, so it must stay a number.
    velocity = 3.0f;
    Mathf::DampToward(1, 5, velocity, 0.3f, 100, 0.0f);
    EXPECT_FALSE(std::isnan(velocity));
}

// ---- Text ----

TEST_F(ValueTypes, TextForms)
{
    struct Case {
        // A copy as std::string, so the table doesn't hold on to script strings while later rows
        // create more.
        std::string got;
        const char* expected;
    };
    // Halves are rounded away from zero, so 2.25 shows as 2.3, and -0.04 loses its minus sign when
    // it rounds to 0. An empty format gives the shortest form, and E2 writes three exponent
    // digits. Boxes print the extent, half the size they were made with, and rays the normalized
    // heading.
    const Case cases[] = {
        {Text(Vector3(1, 2.25f, -3).ToString()), "(1.0, 2.3, -3.0)"},
        {Text(Vector3(1, 2.25f, -3).ToString(Str("F3"))), "(1.000, 2.250, -3.000)"},
        {Text(Vector3(0.5f, 0, 0).ToString(Str(""))), "(0.5, 0, 0)"},
        {Text(Vector2(-0.04f, 1).ToString()), "(0.0, 1.0)"},
        {Text(Vector4(1, 2, 3, 4).ToString()), "(1.0, 2.0, 3.0, 4.0)"},
        {Text(Quaternion(0, 0, 0, 1).ToString()), "(0.0, 0.0, 0.0, 1.0)"},
        {Text(Quaternion(0, 0, 0, 1).ToString(Str("E2"))), "(0.00E+000, 0.00E+000, 0.00E+000, 1.00E+000)"},
        {Text(Color(1, 0.5f, 0, 1).ToString()), "Color(1.000, 0.500, 0.000, 1.000)"},
        {Text(Color32(255, 0, 7, 128).ToString()), "Color32(255, 0, 7, 128)"},
        {Text(Rect(1, 2, 3.5f, 4).ToString()), "Rect at (1.00, 2.00), size 3.50 x 4.00"},
        {Text(Bounds(Vector3(1, 2, 3), Vector3(2, 2, 2)).ToString()), "Centre (1.0, 2.0, 3.0), extent (1.0, 1.0, 1.0)"},
        {Text(Bounds(Vector3(1, 2, 3), Vector3(2, 2, 2)).ToString(Str("F0"))), "Centre (1, 2, 3), extent (1, 1, 1)"},
        {Text(OrvaneEngine::Ray(Vector3(0, 0, 0), Vector3(0, 0, 2)).ToString()),
         "Start (0.0, 0.0, 0.0), heading (0.0, 0.0, 1.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);

    // The matrix runs row by row, one line per row.
    Matrix4x4 m;
    // m01 is row 0, column 1, so the 1 must be the second number of the first line. A mix-up of
    // rows and columns would swap it with the 2.
    m.m01 = 1.0f;
    m.m10 = 2.0f;
    EXPECT_EQ(Text(m.ToString(Str("F0"))), "0\t1\t0\t0\n2\t0\t0\t0\n0\t0\t0\t0\n0\t0\t0\t0\n");
    // By default each number has five decimals; with its tab that makes 8 characters, so 16 cover
    // the first two.
    EXPECT_EQ(Text(m.ToString()).substr(0, 16), "0.00000\t1.00000\t");
    EXPECT_EQ(RaisedClass([] { Vector3().ToString(Str("Q")); }), "FormatException");
}

TEST_F(ValueTypes, RotationSlerpAllocatesNothing)
{
    const Quaternion a = Quaternion::AngleAxis(10, Vector3(0, 1, 0));
    const Quaternion b = Quaternion::AngleAxis(80, Vector3(1, 0, 0));
    Quaternion q = Quaternion::Slerp(a, b, 0.5f);  // fills the slot
    // Counted after the first Slerp, so that whatever the first call creates is left out.
    const size_t objects = ScriptRuntime::Get().Heap().ObjectCount();
    float sum = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        q = Quaternion::Slerp(a, b, static_cast<float>(i) / 1000.0f);
        sum += q.w;
    }
    // Were a single script object made and kept per call, 1000 calls would show up here.
    EXPECT_EQ(ScriptRuntime::Get().Heap().ObjectCount(), objects);
    EXPECT_GT(sum, 0.0f);
}
