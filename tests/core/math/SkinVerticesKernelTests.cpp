/*
 * Checks the skinning kernels chosen by GetSkinVerticesKernel against results worked out one
 * vertex at a time in scalar code. A test draws bones, vertices and influences from a seeded
 * generator, lets Expected blend and apply the matrices, and runs the kernel through Skin on the
 * influences as Packed lays them out. Several comparisons are byte for byte, so reference and
 * kernel must round alike, not merely come close. Influences stay plain arrays until the call,
 * which lets a test overwrite single indices or weights first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/SkinVerticesKernel.h"
#include "core/math/KernelReference.h"

namespace {

using KernelReference::GuardedBuffer;
using KernelReference::Random;
using KernelReference::SameBytes;

// Drawn indices lie in 0 to 7, and the clamping test derives its out-of-range values from this
// count.
constexpr int kBoneCount = 8;

struct SkinMember {
    int bones;
    bool normals;
    bool tangents;
    // Floats per vertex, the same for input and output: 3 for position alone, 6 with normals, 10
    // with normals and tangents, whose fourth float is w.
    int VertexFloats() const { return 3 + (normals ? 3 : 0) + (tangents ? 4 : 0); }
};

std::vector<SkinMember> AllSkinMembers()
{
    std::vector<SkinMember> members;
    // Three bone counts times three channel sets give nine members. Tangents are paired only with
    // normals, because the lookup returns null for tangents alone.
    for (int bones : {1, 2, 4})
        for (int channels = 0; channels < 3; ++channels)
            members.push_back({bones, channels >= 1, channels == 2});
    return members;
}

// Influences of every vertex as plain arrays, packed into the kernel's format on demand.
struct Influences {
    int bones = 1;
    std::vector<int32_t> index;  // bones per vertex
    std::vector<float> weight;   // bones per vertex

    // Copies the raw bytes of each vertex's influence record one after another, so the layout is
    // that of BoneInfluence2 and BoneInfluence4 themselves. With one bone a record is just the
    // 4-byte index and the weight is dropped.
    std::vector<uint8_t> Packed() const
    {
        std::vector<uint8_t> bytes;
        auto append = [&bytes](const auto& value) {
            const auto* b = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), b, b + sizeof value);
        };
        // Twelve indices at four bones each make three vertices. The weight array must be as long
        // as the index array, since both are read at the same slots.
        const size_t count = index.size() / bones;
        for (size_t v = 0; v < count; ++v) {
            const int32_t* i = &index[v * bones];
            const float* w = &weight[v * bones];
            if (bones == 1)
                append(i[0]);
            else if (bones == 2)
                append(BoneInfluence2{w[0], w[1], i[0], i[1]});
            else
                append(BoneInfluence4{w[0], w[1], w[2], w[3], i[0], i[1], i[2], i[3]});
        }
        return bytes;
    }
};

Influences RandomInfluences(Random& random, int bones, int count)
{
    Influences influences;
    influences.bones = bones;
    for (int i = 0; i < bones * count; ++i) {
        influences.index.push_back(random.Int(0, kBoneCount - 1));
        // Negative weights and weights above 1 are included, so a kernel that clamped or rescaled
        // them would differ from the reference.
        influences.weight.push_back(random.Float(-0.5f, 1.5f)); // deliberately not summing to 1
    }
    return influences;
}

std::vector<Matrix4x4f> RandomBones(Random& random)
{
    std::vector<Matrix4x4f> bones(kBoneCount);
    for (Matrix4x4f& m : bones)
        m = random.Matrix();
    return bones;
}

// The skinned vertices, written straight from the per-vertex rule.
std::vector<float> Expected(const SkinMember& member, const std::vector<Matrix4x4f>& bones,
                            const std::vector<float>& source, const Influences& influences)
{
    // The arrays are tightly packed, so this is also the step from one vertex to the next in both
    // source and output.
    const int floats = member.VertexFloats();
    std::vector<float> out(source.size());
    for (size_t v = 0; v < source.size() / floats; ++v) {
        const int32_t* index = &influences.index[v * member.bones];
        const float one = 1.0f;
        // One-bone vertices count with weight 1 whatever was drawn for them, matching the packed
        // form, which carries no weight.
        const float* weight = member.bones == 1 ? &one : &influences.weight[v * member.bones];
        // With several bones the matrices are blended first and the blend is then applied to every
        // channel. Transforming per bone and summing afterwards could round differently and fail
        // the byte comparisons.
        const Matrix4x4f b =
            member.bones == 1 ? bones[index[0]] : KernelReference::Blend(bones.data(), index, weight, member.bones);
        const float* in = &source[v * floats];
        float* o = &out[v * floats];
        KernelReference::PointSkinned(b, in, o);
        if (member.normals)
            KernelReference::Direction(b, in + 3, o + 3);
        if (member.tangents) {
            // Offset 6 relies on normals being present whenever tangents are, as in the members
            // the tests build.
            KernelReference::Direction(b, in + 6, o + 6);
            // The tangent's w passes through untouched, even when the weights do not sum to 1.
            o[9] = in[9];
        }
    }
    return out;
}

void Skin(const SkinMember& member, const std::vector<Matrix4x4f>& bones, const std::vector<float>& source,
          const std::vector<uint8_t>& influences, void* output, int boneCount = kBoneCount)
{
    const SkinVerticesKernel kernel = GetSkinVerticesKernel(member.bones, member.normals, member.tangents);
    // A fatal assertion needs a void function, hence the output pointer instead of a returned
    // vector. It leaves only this helper; the calling test carries on.
    ASSERT_NE(kernel, nullptr);
    // The range is given by a start and a one-past-the-end pointer; no vertex count is passed.
    kernel(bones.data(), boneCount, source.data(), source.data() + source.size(), influences.data(), output);
}

TEST(SkinVerticesKernel, EveryMemberMatchesScalarReferenceAndWritesNothingPastTheEnd)
{
    Random random(31);
    // An odd count leaves a remainder for any kernel that works on 2, 4 or 8 vertices at once: 41
    // is five eights and one.
    const int count = 41;
    const std::vector<Matrix4x4f> bones = RandomBones(random);
    for (const SkinMember& member : AllSkinMembers()) {
        SCOPED_TRACE(testing::Message() << member.bones << " bones, normals " << member.normals << " tangents "
                                        << member.tangents);
        const std::vector<float> source = random.Floats(count * member.VertexFloats());
        const Influences influences = RandomInfluences(random, member.bones, count);
        const std::vector<float> expected = Expected(member, bones, source, influences);

        // Sized to exactly the expected output, so the first byte written beyond the last vertex
        // falls outside the data area.
        GuardedBuffer out(expected.size() * sizeof(float));
        Skin(member, bones, source, influences.Packed(), out.data());
        EXPECT_TRUE(SameBytes(expected.data(), out.data(), out.size()));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(SkinVerticesKernel, TwoBonesWeightedOneAndZeroEqualTheOneBoneKernel)
{
    Random random(32);
    const int count = 17;
    const std::vector<Matrix4x4f> bones = RandomBones(random);
    for (const SkinMember& single : {SkinMember{1, false, false}, SkinMember{1, true, false}, SkinMember{1, true, true}}) {
        const std::vector<float> source = random.Floats(count * single.VertexFloats());
        Influences one = RandomInfluences(random, 1, count);
        Influences two = RandomInfluences(random, 2, count);
        for (int v = 0; v < count; ++v) {
            // Only the first of the two slots is set to the one-bone index. The second keeps its
            // random bone, which must add nothing because its weight is 0.
            two.index[2 * v] = one.index[v];
            two.weight[2 * v] = 1.0f;
            two.weight[2 * v + 1] = 0.0f;
        }
        std::vector<float> fromOne(source.size()), fromTwo(source.size());
        Skin(single, bones, source, one.Packed(), fromOne.data());
        Skin({2, single.normals, single.tangents}, bones, source, two.Packed(), fromTwo.data());
        for (size_t i = 0; i < source.size(); ++i)
            EXPECT_EQ(fromOne[i], fromTwo[i]) << i; // == : a zero may change sign
    }
}

TEST(SkinVerticesKernel, WeightsAreNotRenormalised)
{
    // With identity in every slot the chosen indices do not matter, and the result depends on the
    // sum of the weights alone.
    std::vector<Matrix4x4f> bones(kBoneCount, KernelReference::Identity());
    // One vertex: position (1, 2, 3), normal (0, 1, 0), tangent (1, 0, 0) with w -1.
    const std::vector<float> source = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    const Influences half{4, {0, 1, 2, 3}, {0.25f, 0.25f, 0.25f, 0.25f}};
    // The weights sum to 2, so position, normal and tangent direction double, while w stays -1.
    // These values are exact in binary floating point, so plain equality works.
    const Influences twice{2, {5, 6}, {1.5f, 0.5f}};
    std::vector<float> out(source.size());
    Skin({4, true, true}, bones, source, half.Packed(), out.data());
    EXPECT_EQ(std::vector<float>({1, 2, 3, 0, 1, 0, 1, 0, 0, -1}), out);
    Skin({2, true, true}, bones, source, twice.Packed(), out.data());
    EXPECT_EQ(std::vector<float>({2, 4, 6, 0, 2, 0, 2, 0, 0, -1}), out);
}

TEST(SkinVerticesKernel, OutOfRangeBoneIndicesAreClampedIntoTheBoneArray)
{
    Random random(33);
    const int count = 6;
    const std::vector<Matrix4x4f> bones = RandomBones(random); // exactly kBoneCount: reads outside trip ASan
    // One value per vertex, so the vertex count must stay equal to the length of this array. The
    // last one is the smallest int and counts as negative.
    const int bad[] = {-1, -1000, kBoneCount, kBoneCount + 1, 0x7fffffff, static_cast<int>(0x80000000u)};
    for (const SkinMember& member : {SkinMember{1, true, true}, SkinMember{2, true, true}, SkinMember{4, true, true}}) {
        SCOPED_TRACE(member.bones);
        const std::vector<float> source = random.Floats(count * member.VertexFloats());
        Influences influences = RandomInfluences(random, member.bones, count);
        Influences clamped = influences;
        for (int v = 0; v < count; ++v) {
            // Moves the bad index through the influence slots from vertex to vertex. With four
            // bones, vertex 5 uses slot 5 * 4 + 5 % 4 = 21, its second influence.
            const size_t slot = v * member.bones + v % member.bones;
            influences.index[slot] = bad[v];
            // Negative indices become bone 0 and the others, which are all 8 or more, become bone
            // 7.
            clamped.index[slot] = bad[v] < 0 ? 0 : kBoneCount - 1;
        }
        std::vector<float> out(source.size());
        Skin(member, bones, source, influences.Packed(), out.data());
        EXPECT_EQ(Expected(member, bones, source, clamped), out);
    }
}

TEST(SkinVerticesKernel, SkinsInPlace)
{
    Random random(34);
    const int count = 9;
    const std::vector<Matrix4x4f> bones = RandomBones(random);
    const SkinMember member{4, true, true};
    std::vector<float> source = random.Floats(count * member.VertexFloats());
    const Influences influences = RandomInfluences(random, 4, count);
    // Must be computed before the call, which overwrites the source.
    const std::vector<float> expected = Expected(member, bones, source, influences);
    Skin(member, bones, source, influences.Packed(), source.data());
    EXPECT_TRUE(SameBytes(expected.data(), source.data(), source.size() * sizeof(float)));
}

TEST(SkinVerticesKernel, EmptyRangesPartialVerticesAndMissingBonesSkinNothing)
{
    Random random(35);
    const std::vector<Matrix4x4f> bones = RandomBones(random);
    const SkinMember member{2, true, false};
    const std::vector<float> source = random.Floats(2 * member.VertexFloats());
    const Influences influences = RandomInfluences(random, 2, 2);
    const std::vector<uint8_t> packed = influences.Packed();
    // Fetched directly because Skin always passes the full source range, while the cases here move
    // the end pointer.
    const SkinVerticesKernel kernel = GetSkinVerticesKernel(2, true, false);
    ASSERT_NE(kernel, nullptr);
    const std::vector<float> expected = Expected(member, bones, source, influences);

    struct Case {
        int endFloats;
        int boneCount;
        size_t floatsWritten;
    };
    // A vertex has 6 floats here, so an end at 5 holds no whole vertex and an end at 9 holds one,
    // giving 6 floats written. A bone count of 0 or below writes nothing even for the full 12
    // floats.
    for (const Case& c : {Case{0, kBoneCount, 0}, Case{5, kBoneCount, 0}, Case{9, kBoneCount, 6},
                          Case{12, 0, 0}, Case{12, -3, 0}}) {
        SCOPED_TRACE(testing::Message() << "end " << c.endFloats << " bones " << c.boneCount);
        GuardedBuffer out(source.size() * sizeof(float));
        // Keeps the buffer's initial contents, so the part after the written vertices can be shown
        // to be unchanged.
        const std::vector<uint8_t> untouched(out.data(), out.data() + out.size());
        kernel(bones.data(), c.boneCount, source.data(), source.data() + c.endFloats, packed.data(), out.data());
        const size_t written = c.floatsWritten * sizeof(float);
        EXPECT_TRUE(SameBytes(expected.data(), out.data(), written));
        EXPECT_TRUE(SameBytes(untouched.data() + written, out.data() + written, out.size() - written));
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(SkinVerticesKernel, UnsupportedBoneCountsAndTangentsWithoutNormalsHaveNoKernel)
{
    // The lookup must answer null, not fall back to a neighbouring bone count, so callers have to
    // check the result.
    for (int bones : {0, 3, 5, 8, -1})
        EXPECT_EQ(GetSkinVerticesKernel(bones, true, true), nullptr) << bones;
    EXPECT_EQ(GetSkinVerticesKernel(4, false, true), nullptr);
}

} // namespace
