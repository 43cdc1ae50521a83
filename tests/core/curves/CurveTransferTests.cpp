/*
 * Checks the binary form of curves and gradients and the type trees that describe it. Values are
 * written to a byte buffer whose size and contents are compared with a hand-worked layout, then
 * read into a second object. Reading also has duties of its own: a curve drops its sampling caches
 * and a gradient repairs its key counts. Running the same types through TypeTreeTransfer gives a
 * tree of names, types and sizes instead of data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

class CurveTransfer : public testing::Test {
protected:
    // Runs before each test body, so this thread's allocation state is set up before the labelled
    // arrays are used.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // The cursor must have begun on the writer before the value transfers itself, and Complete()
    // is called before the bytes are handed back. A failed write marks the test as failed but
    // still returns the buffer.
    template <class T>
    static Bytes Write(T& value)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        value.TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }

    // The bytes are read in place from offset 0, with their size as the limit, so the buffer must
    // stay alive until End().
    template <class T>
    static void Read(T& value, const Bytes& bytes)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        value.TransferRead(transfer);
        transfer.GetCursor().End();
    }
};

} // namespace

TEST_F(CurveTransfer, CurveRoundTripsAsPackedKeysAndResetsCachesOnRead)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f, 0.5f, 2.0f));
    curve.AddKey(Keyframe(2.0f, -3.0f, 4.0f, 8.0f));
    curve.SetPreInfinity(kCurvePingPong);
    curve.SetPostInfinity(kCurveRepeat);
    const Bytes bytes = Write(curve);
    // A 4-byte count, two keys of four floats each and two 4-byte infinity modes: 4 + 32 + 8 = 44
    // bytes.
    ASSERT_EQ(bytes.size(), 4u + 2u * 16u + 8u);
    const float expectedKeys[] = {0.0f, 1.0f, 0.5f, 2.0f, 2.0f, -3.0f, 4.0f, 8.0f};
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2u);
    // Comparing raw bytes shows the keys follow the count with no gaps, each as time, value, in
    // slope, out slope.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 4, expectedKeys, sizeof expectedKeys));

    AnimationCurve copy;
    // The target starts with other keys and filled caches, so a cache that survived the read would
    // give values from 50 to 60.
    copy.AddKey(Keyframe(0.0f, 50.0f));
    copy.AddKey(Keyframe(1.0f, 60.0f));
    copy.SampleAt(0.5f);
    copy.SampleClamped(0.5f);
    Read(copy, bytes);
    EXPECT_EQ(copy.GetWrapCache().time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(copy.GetClampCache().time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(copy.GetPreInfinity(), kCurvePingPong);
    EXPECT_EQ(copy.GetPostInfinity(), kCurveRepeat);
    // Exact equality is expected because floats are stored bit for bit and both curves run the
    // same calculation.
    EXPECT_EQ(copy.SampleAt(0.7f), curve.SampleAt(0.7f));

    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    // This records the layout and leaves the curve's data out of it.
    declare.Transfer(curve, "curve");
    EXPECT_EQ(tree.m_Type, "AnimationCurve");
    EXPECT_EQ(tree.m_Version, 2);
    const char* names[] = {"m_Curve", "m_PreInfinity", "m_PostInfinity"};
    const char* types[] = {"vector", "int", "int"};
    ASSERT_EQ(tree.m_Children.size(), 3u);
    int i = 0;
    for (const TypeTree& child : tree.m_Children) {
        EXPECT_EQ(child.m_Name, names[i]);
        EXPECT_EQ(child.m_Type, types[i]);
        // Masking lets a child carry other flags besides the one checked.
        EXPECT_EQ(child.m_MetaFlag & kMetaHideInDisplay, kMetaHideInDisplay);
        ++i;
    }
    // The dotted path goes down one level per name, through the vector's Array to its data
    // element. The size of 16 found there matches the four packed floats per key counted above.
    const TypeTree* key = FindTypeTreeChild(tree, "m_Curve.Array.data");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "Keyframe");
    EXPECT_EQ(key->m_ByteSize, 16);
}

TEST_F(CurveTransfer, GradientIsSixtySixBytesAlignedAndRepairedOnRead)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_ColorTimes[2] = 0x1234;
    Bytes bytes = Write(g);
    // Eight 4-byte keys, eight 2-byte colour times, eight 2-byte alpha times and two count bytes
    // make 32 + 16 + 16 + 2 = 66, which is padded to 68.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 10);
    // The colour times start at byte 32, so index 2 is at 36, and its low byte 0x34 comes first.
    EXPECT_EQ(bytes[32 + 4], 0x34);
    EXPECT_EQ(bytes[64], 2);
    EXPECT_EQ(bytes[65], 2);

    Gradient copy;
    Read(copy, bytes);
    EXPECT_EQ(0, std::memcmp(&copy.m_Keys, &g.m_Keys, sizeof g.m_Keys));
    EXPECT_EQ(copy.m_ColorTimes[2], 0x1234);

    bytes[64] = 1;    // one colour key
    bytes[65] = 250;  // more alpha keys than are stored
    Read(copy, bytes);
    // A lone colour key is copied into slot 1 and the pair is stretched over the full time range.
    // Just the RGB part is copied: slot 1 keeps its own alpha of 255, since alpha keys are counted
    // separately.
    EXPECT_EQ(copy.m_NumColorKeys, 2);
    EXPECT_EQ(copy.m_NumAlphaKeys, 8);
    EXPECT_EQ(copy.m_Keys[1], ColorRGBA32(10, 20, 30, 255));
    EXPECT_EQ(copy.m_ColorTimes[1], 65535);

    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(g, "gradient");
    EXPECT_EQ(tree.m_Type, "GradientNEW");
    // Eight keys, eight colour times, eight alpha times and two counts give 26 children, as every
    // array element is its own named field.
    EXPECT_EQ(tree.m_Children.size(), 26u);
    const TypeTree* key = FindTypeTreeChild(tree, "key7");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "ColorRGBA");
    EXPECT_EQ(key->m_Version, 2);
    const TypeTree* rgba = FindTypeTreeChild(tree, "key7.rgba");
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->m_Type, "unsigned int");
    EXPECT_EQ(FindTypeTreeChild(tree, "atime7")->m_Type, "UInt16");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_NumAlphaKeys")->m_Type, "UInt8");
}

TEST_F(CurveTransfer, VectorAndQuaternionKeysRoundTripAsPackedFloats)
{
    AnimationCurveVec3 positions;
    positions.GetKeys().push_back(KeyframeVec3(0.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}));
    positions.GetKeys().push_back(KeyframeVec3(1.5f, {-1.0f, -2.0f, -3.0f}));
    AnimationCurveQuat rotations;
    rotations.GetKeys().push_back(KeyframeQuat(0.25f, {0.0f, 0.6f, 0.0f, 0.8f}, {1, 2, 3, 4}, {5, 6, 7, 8}));

    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        // The inner scope ends the writer and its transfer before the buffer is read.
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        transfer.Transfer(positions.GetKeys(), "m_Curve");
        transfer.Transfer(rotations.GetKeys(), "m_Curve");
        ASSERT_TRUE(transfer.GetCursor().Complete());
    }
    // A vector key is a time and three vectors, 10 floats or 40 bytes. A quaternion key is a time
    // and three quaternions, 13 floats or 52 bytes. Each array has its own 4-byte count.
    ASSERT_EQ(bytes.size(), 4u + 2u * 40u + 4u + 52u);
    const float firstKey[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 4, firstKey, sizeof firstKey));

    AnimationCurveVec3 positionsCopy;
    AnimationCurveQuat rotationsCopy;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    // Both arrays go by the same name and the bytes hold no names, so they must be read in the
    // order they were written.
    transfer.Transfer(positionsCopy.GetKeys(), "m_Curve");
    transfer.Transfer(rotationsCopy.GetKeys(), "m_Curve");
    // Checked before End(), while the cursor still belongs to this read. Running past the end
    // would mean the two sides disagree about a key's size.
    EXPECT_FALSE(transfer.GetCursor().IsOutOfBounds());
    transfer.GetCursor().End();
    ASSERT_EQ(positionsCopy.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const KeyframeVec3& key = positionsCopy.GetKey(i);
        const KeyframeVec3& original = positions.GetKey(i);
        EXPECT_EQ(key.time, original.time);
        EXPECT_EQ(key.value, original.value);
        EXPECT_EQ(key.inSlope, original.inSlope);
        EXPECT_EQ(key.outSlope, original.outSlope);
    }
    ASSERT_EQ(rotationsCopy.GetKeyCount(), 1);
    EXPECT_EQ(rotationsCopy.GetKey(0).value, rotations.GetKey(0).value);
    EXPECT_EQ(rotationsCopy.GetKey(0).outSlope, Quaternionf(5, 6, 7, 8));
    EXPECT_EQ(positionsCopy.SampleClamped(0.75f), positions.SampleClamped(0.75f));

    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(rotations.GetKeys(), "m_Curve");
    // The tree's root is the key array itself, so the path starts at Array.
    const TypeTree* value = FindTypeTreeChild(tree, "Array.data.value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_Type, "Quaternionf");
    EXPECT_EQ(value->m_ByteSize, 16);
    EXPECT_EQ(FindTypeTreeChild(tree, "Array.data.value.w")->m_Type, "float");
}
