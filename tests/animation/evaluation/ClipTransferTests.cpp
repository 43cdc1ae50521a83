/*
 * Checks that clips and muscle constants survive being written to bytes and read back, that the
 * type tree lists the expected names and types, and that damaged or shortened data gives a null
 * result and one logged error. SampleParts feeds Sample, whose clip SampleConstant wraps, and the
 * tests write these through transfer views. The damage tests alter the built object and then use
 * the ordinary writer. Refused reads get an allocator of their own, because heap already holds the
 * sample's blocks and would spoil the count of live blocks.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/TransferTestSupport.h"

using namespace gaitwork;
using evaluation_test::ClipParts;
using evaluation_test::CountingAllocator;
using evaluation_test::StreamBuilder;

namespace {

// The counts must agree with each other: 2 frames of 3 dense curves need exactly the 6 samples.
// With 2 streamed curves and 2 constants that makes 2 + 3 + 2 = 7 curves, a number the tests below
// rely on.
ClipParts SampleParts()
{
    ClipParts parts;
    parts.stream = StreamBuilder().Frame(0).Key(0, 1, 2, 3, 4).Key(1, 0, 0, 1, 0).Frame(0.5f).Key(1, 0, 0, 0, 2)
                       .Frame(100).Words();
    parts.streamedCurves = 2;
    parts.frames = 2;
    parts.denseCurves = 3;
    parts.sampleRate = 30.0f;
    parts.beginTime = 0.25f;
    parts.samples = {1, 2, 3, 4, 5, 6};
    parts.constants = {7.5f, -1.0f};
    return parts;
}

class ClipTransferTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    Clip* Sample()
    {
        Clip* clip = evaluation_test::BuildClip(SampleParts(), heap);
        // The last entry differs in type from the first two, so the read test can tell from entry
        // 2 that the order was kept.
        clip->m_Binding.Set(evaluation_test::MakeConstant({kFloatType, kFloatType, kPositionType}, heap));
        return clip;
    }
    // Being a member, it is constructed before SetUp and outlives the test body, so clips from
    // Sample stay usable to the end of a test. gtest makes a new fixture for each test, so no
    // block passes from one to the next.
    CountingAllocator heap;
};

TEST_F(ClipTransferTest, ClipReadsBackPartForPart)
{
    Clip* clip = Sample();
    const evaluation_test::Bytes bytes = evaluation_test::Write(ClipTransfer{*clip});
    memory::ChainedAllocator chained(4096);
    // The length is passed apart from the bytes so that the truncation tests can offer a prefix of
    // the same buffer. The result lives in chained, which must stay in scope for the checks below.
    Clip* read = evaluation_test::Read<Clip>(bytes, bytes.size(), chained, ReadClip);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ClipCurveCount(*read), 7u);
    ASSERT_EQ(read->m_StreamedClip.m_DataSize, clip->m_StreamedClip.m_DataSize);
    // m_DataSize counts 32-bit words, hence the factor 4. The sizes are asserted equal first,
    // since with a shorter array the comparison would run past its end.
    EXPECT_EQ(std::memcmp(read->m_StreamedClip.m_Data.Get(), clip->m_StreamedClip.m_Data.Get(),
                          4 * clip->m_StreamedClip.m_DataSize), 0);
    EXPECT_EQ(read->m_DenseClip.m_FrameCount, 2);
    EXPECT_EQ(read->m_DenseClip.m_SampleRate, 30.0f);
    EXPECT_EQ(read->m_DenseClip.m_BeginTime, 0.25f);
    EXPECT_EQ(std::memcmp(read->m_DenseClip.m_SampleArray.Get(), clip->m_DenseClip.m_SampleArray.Get(), 6 * 4), 0);
    EXPECT_EQ(read->m_ConstantClip.m_Data[0], 7.5f);
    ASSERT_FALSE(read->m_Binding.IsNull());
    EXPECT_EQ(read->m_Binding->m_Count, 3u);
    EXPECT_EQ(read->m_Binding->m_ValueArray[2].m_Type, static_cast<uint32_t>(kPositionType));
}

TEST_F(ClipTransferTest, TypeTreeCarriesTheSerializedNames)
{
    Clip* clip = Sample();
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    ClipTransfer view{*clip};
    transfer.Transfer(view, "m_Clip");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "Clip");
    struct Node {
        const char* path;
        const char* type;
    };
    // Paths are dotted from the root. A vector's element type sits at Array.data below it and an
    // OffsetPtr's target at data, so the last path passes through both forms.
    for (const Node& node : {Node{"m_StreamedClip", "StreamedClip"}, Node{"m_StreamedClip.data", "vector"},
                             Node{"m_StreamedClip.data.Array.data", "unsigned int"},
                             Node{"m_StreamedClip.curveCount", "unsigned int"}, Node{"m_DenseClip", "DenseClip"},
                             Node{"m_DenseClip.m_FrameCount", "int"}, Node{"m_DenseClip.m_SampleRate", "float"},
                             Node{"m_DenseClip.m_SampleArray.Array.data", "float"},
                             Node{"m_ConstantClip", "ConstantClip"}, Node{"m_ConstantClip.data.Array.data", "float"},
                             Node{"m_Binding", "OffsetPtr"},
                             Node{"m_Binding.data", "ValueArrayConstant"},
                             Node{"m_Binding.data.m_ValueArray.Array.data", "ValueConstant"}}) {
        const TypeTree* found = FindTypeTreeChild(root, node.path);
        // A missing node ends the test here, because the next line would follow a null pointer.
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(std::string(found->m_Type.c_str()), node.type) << node.path;
    }
}

// Damaged clips are refused with one error naming the field; nothing stays allocated.
TEST_F(ClipTransferTest, DamagedClipsAreRefusedWithOneError)
{
    struct Case {
        const char* field;
        void (*damage)(Clip&);
    };
    // The dense cases start from 2 frames, 3 curves and 6 samples. Four curves would need 2 * 4 =
    // 8 samples and zero frames would need none, so both are blamed on m_SampleArray, while a
    // negative frame count is blamed on itself. The third case drops the stream's last word.
    const Case cases[] = {
        {"m_StreamedClip.data", [](Clip& c) { c.m_StreamedClip.m_Data[2] = 2; }},
        {"m_StreamedClip.data", [](Clip& c) { c.m_StreamedClip.m_Data[1] = 9; }},
        {"m_StreamedClip.data", [](Clip& c) { c.m_StreamedClip.m_DataSize -= 1; }},
        {"m_DenseClip.m_FrameCount", [](Clip& c) { c.m_DenseClip.m_FrameCount = -2; }},
        {"m_DenseClip.m_SampleArray", [](Clip& c) { c.m_DenseClip.m_CurveCount = 4; }},
        {"m_DenseClip.m_SampleArray", [](Clip& c) { c.m_DenseClip.m_FrameCount = 0; }},
    };
    for (const Case& c : cases) {
        // A fresh clip for each round keeps the damages from adding up.
        Clip* clip = Sample();
        c.damage(*clip);
        const evaluation_test::Bytes bytes = evaluation_test::Write(ClipTransfer{*clip});
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<Clip>(bytes, bytes.size(), target, ReadClip), nullptr) << c.field;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << c.field;
        const std::string& message = LogRecorder::Entries()[0].message;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(message.rfind(std::string("Clip: field \"") + c.field + "\"", 0), 0u) << message;
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
}

TEST_F(ClipTransferTest, TruncatedClipsAreRefusedWithOneError)
{
    const evaluation_test::Bytes bytes = evaluation_test::Write(ClipTransfer{*Sample()});
    // Runs from the empty input to one byte short, so cuts also fall inside counts and values. The
    // full length is left out because it would read successfully.
    for (size_t length = 0; length < bytes.size(); ++length) {
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<Clip>(bytes, length, target, ReadClip), nullptr) << length;
        EXPECT_EQ(LogRecorder::Entries().size(), 1u) << length;
        EXPECT_EQ(target.LiveBlocks(), 0u) << length;
    }
}

// Needs a finished clip, because the delta array takes its length from the clip's curve count.
ClipMuscleConstant* SampleConstant(Clip* clip, memory::Allocator& allocator)
{
    ClipMuscleConstant* constant = evaluation_test::BuildMuscleConstant(clip, allocator);
    constant->m_DeltaPose.m_DoFArray[3] = 0.5f;
    constant->m_DeltaPose.m_GoalArray[2].m_WeightR = 0.25f;
    constant->m_StartX.t = float4(1, 2, 3, 0);
    constant->m_MotionStopX.q = normalize(float4(0, 1, 0, 1));
    constant->m_StopTime = 2.0f;
    constant->m_CycleOffset = 0.3f;
    // The first and last slots are set, and 6 is the highest index that 7 curves allow.
    constant->m_IndexArray[0] = 6;
    constant->m_IndexArray[133] = 2;
    constant->m_LoopTime = true;
    constant->m_HeightFromFeet = true;
    const uint32_t curves = ClipCurveCount(*constant);
    memory::AllocateArray(constant->m_ValueArrayDelta, curves, ValueDelta{0.5f, 1.5f}, 4, allocator);
    constant->m_ValueArrayDeltaCount = curves;
    return constant;
}

TEST_F(ClipTransferTest, MuscleConstantReadsBackWithItsClip)
{
    ClipMuscleConstant* constant = SampleConstant(Sample(), heap);
    const evaluation_test::Bytes bytes = evaluation_test::Write(ClipMuscleConstantTransfer{*constant});
    // The one-byte flags at the end do not fill whole words by themselves, so this holds only if
    // they are padded.
    EXPECT_EQ(bytes.size() % 4, 0u);
    memory::ChainedAllocator chained(16384);
    ClipMuscleConstant* read = evaluation_test::Read<ClipMuscleConstant>(bytes, bytes.size(), chained, ReadClipMuscleConstant);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_DeltaPose.m_DoFArray[3], 0.5f);
    EXPECT_EQ(read->m_DeltaPose.m_GoalArray[2].m_WeightR, 0.25f);
    EXPECT_TRUE(bitequal(read->m_StartX, constant->m_StartX));
    EXPECT_TRUE(bitequal(read->m_MotionStopX, constant->m_MotionStopX));
    EXPECT_EQ(ClipCurveCount(*read), 7u);
    EXPECT_EQ(read->m_StopTime, 2.0f);
    EXPECT_EQ(read->m_CycleOffset, 0.3f);
    EXPECT_EQ(std::memcmp(read->m_IndexArray, constant->m_IndexArray, sizeof read->m_IndexArray), 0);
    ASSERT_EQ(read->m_ValueArrayDeltaCount, 7u);
    EXPECT_EQ(read->m_ValueArrayDelta[6].m_Stop, 1.5f);
    EXPECT_TRUE(read->m_LoopTime && read->m_HeightFromFeet);
    EXPECT_FALSE(read->m_Mirror || read->m_LoopBlend || read->m_KeepOriginalPositionXZ);

    TypeTree root;
    TypeTreeTransfer tree(root, 0, nullptr, 0);
    ClipMuscleConstantTransfer view{*constant};
    tree.Transfer(view, "m_MuscleClip");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "ClipMuscleConstant");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_IndexArray")->m_Type.c_str()), "staticvector");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_IndexArray.Array.data")->m_Type.c_str()), "int");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_ValueArrayDelta.Array.data")->m_Type.c_str()), "ValueDelta");
    EXPECT_EQ(root.m_Version, 2);
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_Clip")->m_Type.c_str()), "OffsetPtr");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_Clip.data")->m_Type.c_str()), "Clip");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_DeltaPose")->m_Type.c_str()), "HumanPose");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_HeightFromFeet")->m_Type.c_str()), "bool");
}

// Slots and deltas that do not fit the clip are refused when read.
TEST_F(ClipTransferTest, DamagedMuscleConstantsAreRefusedWithOneError)
{
    struct Case {
        const char* field;
        void (*damage)(ClipMuscleConstant&);
    };
    // With 7 curves, slot value 7 is the first one too high, and -7 is refused although the
    // default -1 is accepted. Six deltas fall short of seven curves. The last case damages the
    // nested clip, whose error must stop the outer read without a second message.
    const Case cases[] = {
        {"m_IndexArray", [](ClipMuscleConstant& c) { c.m_IndexArray[50] = 7; }},
        {"m_IndexArray", [](ClipMuscleConstant& c) { c.m_IndexArray[3] = -7; }},
        {"m_ValueArrayDelta", [](ClipMuscleConstant& c) { c.m_ValueArrayDeltaCount = 6; }},
        {"m_StreamedClip.data", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.m_Data[2] = 5; }},
    };
    for (const Case& c : cases) {
        ClipMuscleConstant* constant = SampleConstant(Sample(), heap);
        c.damage(*constant);
        const evaluation_test::Bytes bytes = evaluation_test::Write(ClipMuscleConstantTransfer{*constant});
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<ClipMuscleConstant>(bytes, bytes.size(), target, ReadClipMuscleConstant), nullptr) << c.field;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << c.field;
        const std::string& message = LogRecorder::Entries()[0].message;
        // Searches the whole message instead of its start, since the field may belong to the
        // nested clip.
        EXPECT_NE(message.find(std::string("field \"") + c.field + "\""), std::string::npos) << message;
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
    // Cut anywhere, the constant is refused with one error.
    const evaluation_test::Bytes bytes = evaluation_test::Write(ClipMuscleConstantTransfer{*SampleConstant(Sample(), heap)});
    // A step of 7 shares no factor with 4, so the cuts reach each position within a word: 0, 7, 14
    // and 21 leave remainders 0, 3, 2 and 1.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<ClipMuscleConstant>(bytes, length, target, ReadClipMuscleConstant), nullptr) << length;
        EXPECT_EQ(LogRecorder::Entries().size(), 1u) << length;
        EXPECT_EQ(target.LiveBlocks(), 0u) << length;
    }
}

} // namespace
