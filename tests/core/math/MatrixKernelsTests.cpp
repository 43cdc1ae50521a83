/*
 * Runs the matrix kernels on random input and compares them with the reference routines value for
 * value, with no tolerance. Single products, arrays of products and triple products are covered,
 * each also with the output laid over an input where the test name says so. A kernel that rounds
 * differently, for instance by adding the terms in another order, can therefore fail here although
 * its result is close.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/MatrixKernels.h"
#include "core/math/KernelReference.h"

namespace {

using KernelReference::Random;

// Equality is by value, so 0 and −0 match while a NaN never does.
void ExpectSame(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m_Data[i], actual.m_Data[i]) << "entry " << i;
}

TEST(MatrixKernels, TransposeSwapsRowsAndColumnsAlsoInPlace)
{
    Random random(1);
    const Matrix4x4f source = random.Matrix();
    Matrix4x4f out;
    TransposeMatrix4x4(source, out);
    // The two factors of the index trade places: entry 1 of the source must turn up as entry 4 of
    // the output.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(source.m_Data[4 * c + r], out.m_Data[4 * r + c]);

    // In place, each mirrored pair has to be read before either half is written, or one value
    // would be lost.
    Matrix4x4f inPlace = source;
    TransposeMatrix4x4(inPlace, inPlace);
    ExpectSame(out, inPlace);
}

TEST(MatrixKernels, MultiplyByIdentityReturnsTheOtherOperandExactly)
{
    Random random(2);
    const Matrix4x4f identity = KernelReference::Identity();
    for (int round = 0; round < 20; ++round) {
        const Matrix4x4f m = random.Matrix();
        // Multiplying by 1 and adding zeros loses nothing, so even float arithmetic has to return
        // the operand unchanged, on either side.
        Matrix4x4f out;
        MultiplyMatrices4x4(identity, m, out);
        ExpectSame(m, out);
        MultiplyMatrices4x4(m, identity, out);
        ExpectSame(m, out);
    }
}

TEST(MatrixKernels, MultiplyMatchesScalarReferenceAndMayWriteOverAnOperand)
{
    Random random(3);
    for (int round = 0; round < 50; ++round) {
        const Matrix4x4f a = random.Matrix();
        const Matrix4x4f b = random.Matrix();
        Matrix4x4f out;
        MultiplyMatrices4x4(a, b, out);
        ExpectSame(KernelReference::Product(a, b), out);

        // Overlaps the target with the left operand first and with the right one further down,
        // since a kernel could cope with one overlap and spoil the other.
        Matrix4x4f left = a;
        MultiplyMatrices4x4(left, b, left);
        ExpectSame(KernelReference::Product(a, b), left);
        Matrix4x4f right = b;
        MultiplyMatrices4x4(a, right, right);
        ExpectSame(KernelReference::Product(a, b), right);
    }
}

TEST(MatrixKernels, ArrayProductMatchesReferenceForOddCounts)
{
    Random random(4);
    // 1 and 7 leave a remainder for a loop that works in pairs or fours; 2 is one full pair.
    for (int count : {1, 2, 7}) {
        // The output has one matrix more than count. It is filled with a known value below, so a
        // write past the end is noticed.
        std::vector<Matrix4x4f> a(count), b(count), out(count + 1);
        for (int i = 0; i < count; ++i) {
            a[i] = random.Matrix();
            b[i] = random.Matrix();
        }
        const Matrix4x4f sentinel = random.Matrix();
        out[count] = sentinel;
        MultiplyMatrixArray4x4(a.data(), b.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            ExpectSame(KernelReference::Product(a[i], b[i]), out[i]);
        ExpectSame(sentinel, out[count]);
    }
}

TEST(MatrixKernels, TripleProductMatchesReferenceAlsoInPlaceOverTheBoneArray)
{
    Random random(5);
    const int count = 9;
    const Matrix4x4f base = random.Matrix();
    std::vector<Matrix4x4f> bones(count), bindPoses(count), out(count);
    for (int i = 0; i < count; ++i) {
        bones[i] = random.Matrix();
        bindPoses[i] = random.Matrix();
    }
    MultiplyMatrixArrayTriple4x4(base, bones.data(), bindPoses.data(), out.data(), count);
    // The grouping matters: float products are not associative, so base · bones[i] has to be
    // formed first for the values to match exactly.
    for (int i = 0; i < count; ++i)
        ExpectSame(KernelReference::Product(KernelReference::Product(base, bones[i]), bindPoses[i]), out[i]);

    std::vector<Matrix4x4f> inPlace = bones;
    // The output replaces the bones while they are being read, so each bone must be used before
    // its slot is written.
    MultiplyMatrixArrayTriple4x4(base, inPlace.data(), bindPoses.data(), inPlace.data(), count);
    for (int i = 0; i < count; ++i)
        ExpectSame(out[i], inPlace[i]);
}

TEST(MatrixKernels, ArraysOfNoMatricesAreLeftUntouched)
{
    Random random(6);
    const Matrix4x4f a = random.Matrix();
    const Matrix4x4f b = random.Matrix();
    const Matrix4x4f before = random.Matrix();
    // Zero and negative counts both mean that there is nothing to do, and the output must keep its
    // former value.
    for (int count : {0, -1}) {
        Matrix4x4f out = before;
        MultiplyMatrixArray4x4(&a, &b, &out, count);
        ExpectSame(before, out);
        MultiplyMatrixArrayTriple4x4(a, &a, &b, &out, count);
        ExpectSame(before, out);
    }
}

} // namespace
