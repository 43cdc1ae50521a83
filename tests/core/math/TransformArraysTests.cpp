/*
 * Tests the array forms that transform points and directions, both tightly packed and with byte
 * strides. The fixture supplies one random matrix and 37 vectors; the packed forms are checked
 * against a hand-written sum, and their results then serve as the exact reference for the strided
 * forms. Pack and Unpack move vectors in and out of raw byte records, which need not be aligned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MathTestHelpers.h"
#include "Runtime/core/math/TransformArrays.h"

namespace {

class TransformArrays : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Matrix = m_Random.AnyMatrix(3.0f);
        // A transform that divided by w or used this row would give visibly different points.
        m_Matrix.Get(3, 0) = 0.5f;  // perspective row is ignored
        m_Matrix.Get(3, 3) = 4.0f;
        for (int i = 0; i < kCount; ++i)
            m_Input.push_back(m_Random.InBox(10.0f));
    }

    // Copies the vectors into records of `stride` bytes starting at an odd offset.
    std::vector<unsigned char> Pack(size_t stride, size_t offset) const
    {
        // The size includes the padding after the last record: offset 3 and stride 21 give 3 + 21
        // * 37 = 780 bytes.
        std::vector<unsigned char> bytes(offset + stride * kCount, 0xAB);
        for (int i = 0; i < kCount; ++i)
            std::memcpy(&bytes[offset + stride * i], &m_Input[i].x, sizeof(Vector3f));
        return bytes;
    }

    static Vector3f Unpack(const std::vector<unsigned char>& bytes, size_t offset)
    {
        Vector3f v;
        // Copied by bytes because the offset may not be aligned for a float.
        std::memcpy(&v.x, &bytes[offset], sizeof(Vector3f));
        return v;
    }

    static constexpr int kCount = 37;
    MathRandom m_Random;
    Matrix4x4f m_Matrix;
    std::vector<Vector3f> m_Input;
};

TEST_F(TransformArrays, PackedFormsApplyTheUpperThreeRows)
{
    std::vector<Vector3f> points(kCount), directions(kCount);
    TransformPointArray(m_Matrix, m_Input.data(), points.data(), kCount);
    TransformDirectionArray(m_Matrix, m_Input.data(), directions.data(), kCount);
    for (int i = 0; i < kCount; ++i) {
        const Vector3f p = m_Input[i];
        Vector3f expected;
        // The sum leaves out translation, so it is the expected direction as it stands; the
        // expected point adds the matrix position below.
        for (int r = 0; r < 3; ++r)
            expected[r] = m_Matrix.Get(r, 0) * p.x + m_Matrix.Get(r, 1) * p.y + m_Matrix.Get(r, 2) * p.z;
        EXPECT_TRUE(VectorsNear(directions[i], expected, 1e-4f));
        EXPECT_TRUE(VectorsNear(points[i], expected + m_Matrix.GetPosition(), 1e-4f));
    }

    std::vector<Vector3f> inPlace = m_Input;
    TransformPointArray(m_Matrix, inPlace.data(), inPlace.data(), kCount);
    // In-place output must match the separate run bit for bit, so no input may be read after its
    // slot was overwritten.
    EXPECT_EQ(std::memcmp(inPlace.data(), points.data(), sizeof(Vector3f) * kCount), 0);
}

TEST_F(TransformArrays, StridedFormsStepByTheirOwnStrides)
{
    std::vector<Vector3f> points(kCount), directions(kCount);
    TransformPointArray(m_Matrix, m_Input.data(), points.data(), kCount);
    TransformDirectionArray(m_Matrix, m_Input.data(), directions.data(), kCount);

    // Unaligned records with padding between them; the padding is untouched.
    const std::vector<unsigned char> source = Pack(21, 3);
    // Output records start at byte 1 and repeat every 17 bytes: 12 of vector, then 5 of padding
    // that must keep 0xCD.
    std::vector<unsigned char> pointOut(1 + 17 * kCount, 0xCD), directionOut(1 + 17 * kCount, 0xCD);
    // Source and destination strides differ, so swapping them or using one for both would misplace
    // every record after the first.
    TransformPointArrayStrided(m_Matrix, &source[3], 21, &pointOut[1], 17, kCount);
    TransformDirectionArrayStrided(m_Matrix, &source[3], 21, &directionOut[1], 17, kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(VectorsNear(Unpack(pointOut, 1 + 17 * i), points[i], 0.0f));
        EXPECT_TRUE(VectorsNear(Unpack(directionOut, 1 + 17 * i), directions[i], 0.0f));
        // For record 0 this covers bytes 13 to 17; the next vector starts at 18.
        for (size_t pad = 1 + 17 * i + 12; pad < size_t(1 + 17 * (i + 1)) && pad < pointOut.size(); ++pad)
            ASSERT_EQ(pointOut[pad], 0xCD);
    }
    EXPECT_EQ(pointOut[0], 0xCD);

    // In place, as vertex streams are transformed.
    std::vector<unsigned char> stream = Pack(20, 0);
    TransformPointArrayStrided(m_Matrix, stream.data(), 20, stream.data(), 20, kCount);
    for (int i = 0; i < kCount; ++i)
        EXPECT_TRUE(VectorsNear(Unpack(stream, 20 * i), points[i], 0.0f));
}

TEST_F(TransformArrays, CountsBelowOneWriteNothing)
{
    // The count is signed. Read as unsigned, -1 would become a huge count and run far past the
    // two-element output.
    for (int count : {0, -1, -100}) {
        std::vector<Vector3f> out(2, Vector3f(5, 5, 5));
        TransformPointArray(m_Matrix, m_Input.data(), out.data(), count);
        TransformDirectionArray(m_Matrix, m_Input.data(), out.data(), count);
        TransformPointArrayStrided(m_Matrix, m_Input.data(), 12, out.data(), 12, count);
        TransformDirectionArrayStrided(m_Matrix, m_Input.data(), 12, out.data(), 12, count);
        EXPECT_EQ(out[0], Vector3f(5, 5, 5));
        EXPECT_EQ(out[1], Vector3f(5, 5, 5));
    }
}

} // namespace
