/*
 * Tests the batching transforms, which turn 20-byte source vertices into wider records carrying a
 * colour and, depending on the function, a normal and a tangent. One table drives every test, and
 * Expected builds the reference bytes in output order: position, normal, colour, texture
 * coordinate, tangent. Normal and tangent come from the matrix instead of the source, so they are
 * the same for a whole batch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/TransformBatchVertices.h"
#include "core/math/KernelReference.h"

namespace {

using KernelReference::GuardedBuffer;
using KernelReference::Random;
using KernelReference::SameBytes;

using BatchFunction = void (*)(const void*, const void*, const Matrix4x4f&, void*, uint32_t);

// The flags tell Expected and the tests which fields to look for in the output of the function.
struct BatchMember {
    BatchFunction function;
    bool normal;
    bool tangent;
    // Bytes per output vertex: 12 for position, 4 for colour and 8 for texture coordinate make 24;
    // a normal adds 12 and a tangent 16, up to 52.
    size_t outputSize;
};

const BatchMember kBatchMembers[] = {
    {&TransformBatchVertices, false, false, 24},
    {&TransformBatchVerticesWithNormal, true, false, 36},
    {&TransformBatchVerticesWithNormalTangent, true, true, 52},
};

constexpr int kSourceFloats = 5; // position, then an 8-byte texture coordinate
// Its four bytes all differ, so a swapped byte order would show.
constexpr uint32_t kColor = 0x80FF4020u;

std::vector<uint8_t> Expected(const BatchMember& member, const Matrix4x4f& m, const std::vector<float>& source)
{
    std::vector<uint8_t> out;
    auto append = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    // The normal is elements 8 to 10 negated and the tangent is elements 0 to 2 with w -1. Neither
    // is normalised, so a scaled matrix yields scaled vectors.
    const float normal[] = {-m.m_Data[8], -m.m_Data[9], -m.m_Data[10]};
    const float tangent[] = {m.m_Data[0], m.m_Data[1], m.m_Data[2], -1.0f};
    for (size_t v = 0; v < source.size() / kSourceFloats; ++v) {
        const float* vertex = &source[v * kSourceFloats];
        float position[3];
        // The fused form is chosen to round as the kernel does; the result is compared by bytes.
        KernelReference::PointFused(m, vertex, position);
        append(position, 12);
        if (member.normal)
            append(normal, 12);
        append(&kColor, 4);
        // The texture coordinate is copied as 8 raw bytes and never touched by the matrix.
        append(vertex + 3, 8);
        if (member.tangent)
            append(tangent, 16);
    }
    return out;
}

TEST(TransformBatchVertices, IdentityGivesNormalMinusZAndTangentPlusXWithHandednessMinusOne)
{
    const std::vector<float> source = {1.5f, -2.0f, 3.0f, 0.25f, 0.75f};
    const Matrix4x4f identity = KernelReference::Identity();
    for (const BatchMember& member : kBatchMembers) {
        SCOPED_TRACE(member.outputSize);
        GuardedBuffer out(member.outputSize);
        member.function(source.data(), source.data() + source.size(), identity, out.data(), kColor);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(source[i], out.FloatAt(4 * i));
        // Running byte offset of the next field. With a normal, the colour sits at 24 and the
        // texture coordinate at 28; a tangent then fills 36 to 51.
        size_t at = 12;
        if (member.normal) {
            // Negating the matrix's zeros may give -0, which still compares equal to 0.
            EXPECT_EQ(0.0f, out.FloatAt(at));
            EXPECT_EQ(0.0f, out.FloatAt(at + 4));
            EXPECT_EQ(-1.0f, out.FloatAt(at + 8));
            at += 12;
        }
        uint32_t color;
        // The colour is read as an integer, since its bits are not meant as a float.
        std::memcpy(&color, out.data() + at, 4);
        EXPECT_EQ(kColor, color);
        EXPECT_EQ(0.25f, out.FloatAt(at + 4));
        EXPECT_EQ(0.75f, out.FloatAt(at + 8));
        at += 12;
        if (member.tangent) {
            EXPECT_EQ(1.0f, out.FloatAt(at));
            EXPECT_EQ(0.0f, out.FloatAt(at + 4));
            EXPECT_EQ(0.0f, out.FloatAt(at + 8));
            EXPECT_EQ(-1.0f, out.FloatAt(at + 12));
            at += 16;
        }
        // The offset reached after the last field must equal the table's size, which ties the
        // field list to outputSize.
        EXPECT_EQ(member.outputSize, at);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(TransformBatchVertices, EveryMemberMatchesScalarReferenceAndWritesNothingPastTheEnd)
{
    Random random(21);
    const int count = 33;
    for (const BatchMember& member : kBatchMembers) {
        SCOPED_TRACE(member.outputSize);
        const std::vector<float> source = random.Floats(count * kSourceFloats);
        const Matrix4x4f m = random.Matrix();
        const std::vector<uint8_t> expected = Expected(member, m, source);
        // Stops early if Expected and the table disagree on the record size; otherwise the buffer
        // would be sized wrongly for the function.
        ASSERT_EQ(expected.size(), count * member.outputSize);

        GuardedBuffer out(expected.size());
        member.function(source.data(), source.data() + source.size(), m, out.data(), kColor);
        EXPECT_TRUE(SameBytes(expected.data(), out.data(), expected.size()));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(TransformBatchVertices, EmptyOrPartialRangesWriteOnlyWholeVertices)
{
    Random random(22);
    const std::vector<float> source = random.Floats(2 * kSourceFloats);
    const Matrix4x4f m = random.Matrix();
    // A byte pointer lets the end fall inside a vertex or even inside a float.
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
    for (const BatchMember& member : kBatchMembers) {
        // An end at 19 is one byte short of a vertex and gives none; 36 is one vertex plus 16
        // bytes and gives one.
        for (size_t endOffset : {size_t{0}, size_t{19}, size_t{36}}) {
            SCOPED_TRACE(testing::Message() << member.outputSize << " end " << endOffset);
            GuardedBuffer out(2 * member.outputSize);
            // Snapshot of the initial contents, compared later with the bytes after the last whole
            // vertex.
            const std::vector<uint8_t> untouched(out.data(), out.data() + out.size());
            member.function(bytes, bytes + endOffset, m, out.data(), kColor);
            const size_t whole = endOffset / 20;
            const size_t written = whole * member.outputSize;
            const std::vector<float> wholeVertices(source.begin(), source.begin() + whole * kSourceFloats);
            const std::vector<uint8_t> expected = Expected(member, m, wholeVertices);
            EXPECT_TRUE(SameBytes(expected.data(), out.data(), written));
            EXPECT_TRUE(SameBytes(untouched.data() + written, out.data() + written, out.size() - written));
            EXPECT_TRUE(out.GuardsIntact());
        }
    }
}

} // namespace
