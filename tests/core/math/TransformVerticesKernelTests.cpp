/*
 * Tests the vertex transform kernels, which read strided records and write tightly packed ones:
 * position, optional normal, a block of copied words, optional tangent. Transform looks up the
 * kernel for a layout and runs it, while Expected rebuilds the same output from the source with
 * scalar code for a byte comparison. Random source records have a fixed 64-byte layout with room
 * for every channel, and a TransformMember says which channels a kernel uses. Tests that need
 * another stride or end pointer call the kernel directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/TransformVerticesKernel.h"
#include "core/math/KernelReference.h"

namespace {

using KernelReference::GuardedBuffer;
using KernelReference::Random;
using KernelReference::SameBytes;

// Source records: position, normal, a 5-word copy block, tangent, padding.
constexpr int kStride = 64;
// The kernel is given no pointer to the normals, so they must directly follow the 12-byte
// position.
constexpr int kNormalOffset = 12;
// The block spans bytes 24 to 43, room for five words. Its address is passed separately.
constexpr int kCopyOffset = 24;
// The tangent takes bytes 44 to 59, leaving 4 bytes of padding at the end of the record.
constexpr int kTangentOffset = 44;

struct TransformMember {
    bool normals;
    bool tangents;
    int copyWords;
    // With both channels and five copied words this is 12 + 12 + 20 + 16 = 60 bytes.
    size_t OutputSize() const { return 12 + (normals ? 12 : 0) + 4 * copyWords + (tangents ? 16 : 0); }
};

std::vector<TransformMember> AllTransformMembers()
{
    std::vector<TransformMember> members;
    // Channel step 0 is position only, 1 adds normals, 2 adds tangents as well. Each is paired
    // with every copy length from 0 to the maximum.
    for (int channels = 0; channels < 3; ++channels)
        for (int k = 0; k <= kMaxTransformCopyWords; ++k)
            members.push_back({channels >= 1, channels == 2, k});
    return members;
}

std::vector<uint8_t> RandomSource(Random& random, int count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kStride);
    // Fills the whole record with floats, padding included, so reading from a wrong offset gives
    // wrong values instead of zeros.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const float f = random.Float();
        std::memcpy(&bytes[i], &f, 4);
    }
    return bytes;
}

// The output the kernel must produce, vertex by vertex from the source.
std::vector<uint8_t> Expected(const TransformMember& member, const Matrix4x4f& m, const uint8_t* source, int count)
{
    std::vector<uint8_t> out;
    auto append = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (int v = 0; v < count; ++v) {
        const uint8_t* vertex = source + v * kStride;
        // The fourth element is used only for the tangent's w; positions and normals fill the
        // first three.
        float in[4], result[3];
        std::memcpy(in, vertex, 12);
        KernelReference::PointFused(m, in, result);
        append(result, 12);
        if (member.normals) {
            std::memcpy(in, vertex + kNormalOffset, 12);
            KernelReference::Direction(m, in, result);
            append(result, 12);
        }
        // Copied as raw bytes; with zero words nothing is added and the tangent follows at once.
        append(vertex + kCopyOffset, 4 * member.copyWords);
        if (member.tangents) {
            std::memcpy(in, vertex + kTangentOffset, 16);
            KernelReference::Direction(m, in, result);
            append(result, 12);
            // Only the direction is transformed; w comes from the source unchanged.
            append(&in[3], 4);
        }
    }
    return out;
}

void Transform(const TransformMember& member, const uint8_t* source, int count, const Matrix4x4f& m, void* output,
         const uint8_t* end = nullptr)
{
    const TransformVerticesKernel kernel =
        GetTransformVerticesKernel(member.normals, member.tangents, member.copyWords);
    // On failure only this helper returns, so the caller's comparisons still run.
    ASSERT_NE(kernel, nullptr);
    // The copy and tangent pointers are null when the layout has no such data, so the kernel must
    // not need them then.
    kernel(source, end ? end : source + count * kStride, member.copyWords ? source + kCopyOffset : nullptr, m, output,
           kStride, member.tangents ? source + kTangentOffset : nullptr);
}

TEST(TransformVerticesKernel, EveryMemberMatchesScalarReferenceAndWritesExactlyItsOutput)
{
    Random random(11);
    // Odd, so kernels that handle several vertices at a time also have a remainder to process.
    const int count = 37;
    for (const TransformMember& member : AllTransformMembers()) {
        SCOPED_TRACE(testing::Message() << "normals " << member.normals << " tangents " << member.tangents << " k "
                                        << member.copyWords);
        const std::vector<uint8_t> source = RandomSource(random, count);
        const Matrix4x4f m = random.Matrix();
        const std::vector<uint8_t> expected = Expected(member, m, source.data(), count);
        // Checks Expected against OutputSize before the buffer is sized from it.
        ASSERT_EQ(expected.size(), count * member.OutputSize());

        GuardedBuffer out(expected.size());
        Transform(member, source.data(), count, m, out.data());
        EXPECT_TRUE(SameBytes(expected.data(), out.data(), expected.size()));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(TransformVerticesKernel, FiveWordCopyBlockCopiesTwentyBytesPerVertexUnchanged)
{
    Random random(12);
    const int count = 3;
    const Matrix4x4f m = random.Matrix();
    const std::vector<uint8_t> source = RandomSource(random, count);
    for (const TransformMember& member : {TransformMember{false, false, 5}, TransformMember{true, false, 5}, TransformMember{true, true, 5}}) {
        GuardedBuffer out(count * member.OutputSize());
        Transform(member, source.data(), count, m, out.data());
        // The block follows the position at byte 12, or the normal at byte 24. A tangent does not
        // move it, because it is written after the block.
        const size_t copyAt = member.normals ? 24 : 12;
        for (int v = 0; v < count; ++v)
            EXPECT_TRUE(SameBytes(out.data() + v * member.OutputSize() + copyAt,
                                     source.data() + v * kStride + kCopyOffset, 20));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(TransformVerticesKernel, NormalsAndTangentsStayUnnormalisedAndTangentWIsCopied)
{
    Matrix4x4f m = KernelReference::Identity();
    // Scales x, y, z by 2, 3, 4 and moves x by 10. The point (1, 1, 1) becomes (12, 3, 4), while
    // normal and tangent ignore the move.
    m.m_Data[0] = 2.0f;
    m.m_Data[5] = 3.0f;
    m.m_Data[10] = 4.0f;
    m.m_Data[12] = 10.0f;
    std::vector<uint8_t> source(kStride);
    const float vertex[] = {1, 1, 1, 0, 1, 0};
    const float tangent[] = {1, 0, 0, -1};
    std::memcpy(source.data(), vertex, sizeof vertex);
    std::memcpy(source.data() + kTangentOffset, tangent, sizeof tangent);

    // Position 12, normal 12, no copied words, tangent 16.
    GuardedBuffer out(40);
    Transform({true, true, 0}, source.data(), 1, m, out.data());
    // The normal (0, 1, 0) becomes (0, 3, 0): it goes through the matrix itself, where an inverse
    // transpose would give a third. The tangent becomes (2, 0, 0) and keeps w -1.
    const float expected[] = {12, 3, 4, 0, 3, 0, 2, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], out.FloatAt(4 * i)) << i;
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(TransformVerticesKernel, TransformsInPlaceWhenOutputIsTheSource)
{
    Random random(13);
    const Matrix4x4f m = random.Matrix();
    const int count = 5;
    // In-place use depends on the source stride equalling the output size, 12 + 12 + 4, so each
    // vertex is written over its own record.
    const int stride = 28; // position, normal, one copied word: the output layout itself
    std::vector<float> packed = random.Floats(count * 7);
    const TransformVerticesKernel kernel = GetTransformVerticesKernel(true, false, 1);
    ASSERT_NE(kernel, nullptr);

    std::vector<float> separate(packed.size());
    // The separate run has to come first, since the second call destroys the input. The copied
    // word is float 6, byte 24 of each record.
    kernel(packed.data(), packed.data() + packed.size(), packed.data() + 6, m, separate.data(), stride, nullptr);
    kernel(packed.data(), packed.data() + packed.size(), packed.data() + 6, m, packed.data(), stride, nullptr);
    EXPECT_TRUE(SameBytes(separate.data(), packed.data(), packed.size() * sizeof(float)));
}

TEST(TransformVerticesKernel, EmptyOrPartialRangesWriteOnlyWholeVertices)
{
    Random random(14);
    const Matrix4x4f m = random.Matrix();
    const std::vector<uint8_t> source = RandomSource(random, 3);
    const TransformMember member{true, true, 2};
    // Here 12 + 12 + 8 + 16 = 48 bytes per vertex.
    const size_t size = member.OutputSize();
    const TransformVerticesKernel kernel = GetTransformVerticesKernel(true, true, 2);
    ASSERT_NE(kernel, nullptr);

    struct Case {
        size_t endOffset;
        int stride;
        size_t verticesWritten;
    };
    // An end at 63 is one byte short of a vertex; 2 * 64 + 5 = 133 holds two whole ones. A stride
    // of zero or below must write nothing, though the range itself holds three records.
    const Case cases[] = {{0, kStride, 0}, {kStride - 1, kStride, 0}, {2 * kStride + 5, kStride, 2},
                          {3 * kStride, 0, 0}, {3 * kStride, -kStride, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "end " << c.endOffset << " stride " << c.stride);
        GuardedBuffer out(3 * size);
        // The initial contents are kept to show that bytes after the last whole vertex stay as
        // they were.
        std::vector<uint8_t> untouched(out.data(), out.data() + out.size());
        kernel(source.data(), source.data() + c.endOffset, source.data() + kCopyOffset, m, out.data(), c.stride,
               source.data() + kTangentOffset);
        const std::vector<uint8_t> expected = Expected(member, m, source.data(), static_cast<int>(c.verticesWritten));
        EXPECT_TRUE(SameBytes(expected.data(), out.data(), expected.size()));
        EXPECT_TRUE(SameBytes(untouched.data() + expected.size(), out.data() + expected.size(),
                                 out.size() - expected.size()));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(TransformVerticesKernel, UnsupportedLayoutsHaveNoKernel)
{
    // One past the maximum and one below zero must both be refused with null, as are tangents
    // without normals.
    EXPECT_EQ(GetTransformVerticesKernel(false, false, kMaxTransformCopyWords + 1), nullptr);
    EXPECT_EQ(GetTransformVerticesKernel(true, true, -1), nullptr);
    EXPECT_EQ(GetTransformVerticesKernel(false, true, 0), nullptr);
}

} // namespace
