/*
 * Tests the writing and reading of AvatarConstant, both its byte stream and the type tree that
 * describes it. A fixture builds avatars in code, WriteAvatar turns one into bytes through
 * AvatarConstantTransfer, and ReadAvatar builds a second avatar from those bytes in an allocator
 * the test picks. From there the tests compare the two avatars, damage one field before writing,
 * cut the bytes short, or describe the data under older field names. Built avatars draw on the
 * fixture's allocator and avatars read back on a separate one, so blocks left over by the reader
 * can be counted on their own.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"
#include "tests/animation/evaluation/TransferTestSupport.h"
#include "tests/persistence/TypeTreeConversionCheck.h"

using namespace gaitwork;

// Helpers in a namespace of their own: the folder's test files may share a unit.
namespace avatar_transfer_tests {

using evaluation_test::Bytes;
using evaluation_test::CountingAllocator;
using evaluation_test::RefusedField;

// Avatars built in code: the humanoid's, a generic one with a root motion
// bone, and the empty one an animator without avatar makes.
class AvatarTransferTest : public ::testing::Test {
protected:
    // Runs before each test body but after the fixture's members are constructed.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    AvatarConstant* HumanAvatar() { return HumanAvatar(humanoid); }
    // The avatar is given the human held inside body, so body has to stay alive for as long as the
    // avatar is used. There is no root motion part: its skeleton is null and the bone index is -1.
    AvatarConstant* HumanAvatar(humanoid_fixture::Humanoid& body)
    {
        Skeleton* skeleton = body.human().m_Skeleton.Get();
        AvatarConstant* avatar = CreateAvatarConstant(skeleton, body.NewPose(), body.NewPose(), &body.human(), nullptr,
                                                      -1, xform{}, allocator);
        NameIds(*avatar);
        return avatar;
    }

    // Five nodes in a chain from node 0; the root motion skeleton holds nodes
    // 0 and 2 of it, node 2 the root motion bone.
    AvatarConstant* GenericAvatar()
    {
        // The ids carry the link between the two skeletons. This one gets 0x4000 to 0x4004, and
        // the root chain below, with step 2, gets 0x4000 and 0x4002, which are the ids of nodes 0
        // and 2 here.
        Skeleton* skeleton = Chain(5, 0x4000u, 1);
        SkeletonPose* poses[2];
        // Both poses get the same values, node 3 for instance moving to x = 0.3, but they are
        // separate objects. A test can therefore shorten one and leave the other intact.
        for (SkeletonPose*& pose : poses) {
            pose = CreateSkeletonPose(*skeleton, allocator);
            for (uint32_t i = 0; i < pose->m_Count; ++i)
                pose->m_X[i].t = float4(0.1f * static_cast<float>(i), 1, 0, 0);
        }
        Skeleton* root = Chain(2, 0x4000u, 2);
        xform boneX;
        boneX.t = float4(0, 0.5f, 0, 0);
        AvatarConstant* avatar = CreateAvatarConstant(skeleton, poses[0], poses[1], nullptr, root, 2, boneX, allocator);
        // CreateAvatarConstant takes no root motion pose, so it is set afterwards. It is made from
        // the root chain and so has two entries, not five.
        avatar->m_RootMotionSkeletonPose = CreateSkeletonPose(*root, allocator);
        NameIds(*avatar);
        return avatar;
    }

    AvatarConstant* EmptyAvatar()
    {
        // NameIds is not called here because it reads the node count through m_AvatarSkeleton,
        // which is null for this avatar.
        return CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform{}, allocator);
    }

    // count nodes in a chain, ids first + step × node.
    Skeleton* Chain(uint32_t count, uint32_t first, uint32_t step)
    {
        Skeleton* skeleton = CreateSkeleton(count, 0, allocator);
        for (uint32_t i = 0; i < count; ++i) {
            // Each node's parent is the one before it, and node 0 gets -1 for no parent. Five
            // nodes have the parents -1, 0, 1, 2, 3, so a parent comes before its child.
            skeleton->m_Node[i] = Node{static_cast<int32_t>(i) - 1, -1};
            skeleton->m_ID[i] = first + step * i;
        }
        return skeleton;
    }

    // Gives the avatar one name id per skeleton node, which the reader insists on. The avatar must
    // already have a skeleton.
    void NameIds(AvatarConstant& avatar)
    {
        const uint32_t nodes = avatar.m_AvatarSkeleton->m_Count;
        avatar.m_SkeletonNameIDCount = nodes;
        // Four bytes for each id: five nodes take 20 bytes.
        auto* ids = static_cast<uint32_t*>(allocator.Allocate(4 * nodes, 4));
        for (uint32_t i = 0; i < nodes; ++i)
            ids[i] = 0x9000u + i;
        avatar.m_SkeletonNameIDArray.Set(ids);
    }

    humanoid_fixture::Humanoid humanoid;
    CountingAllocator allocator;
};

// length is separate from bytes so that a test can offer just the first part of a complete stream.
AvatarConstant* ReadAvatar(const Bytes& bytes, std::size_t length, memory::Allocator& allocator)
{
    return evaluation_test::Read<AvatarConstant>(bytes, length, allocator, ReadAvatarConstant);
}

Bytes WriteAvatar(AvatarConstant& avatar) { return evaluation_test::Write(AvatarConstantTransfer{avatar}); }

std::vector<uint8_t> AvatarBytes(const Bytes& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

// The damage test passes the block and field the error must begin with. The truncation test leaves
// prefix out, because the field being read when the data ends changes with the cut.
void ExpectAvatarRefused(const Bytes& bytes, std::size_t length, const std::string& prefix = "")
{
    evaluation_test::ExpectRefusedWithOneError<AvatarConstant>(bytes, length, ReadAvatarConstant, prefix);
}

// A count of zero returns before the pointer is used, as the array of an absent part may be null.
// Comparing two results compares the counts as well as the entries.
template <class T>
std::vector<T> MapEntries(uint32_t count, const OffsetPtr<T>& array)
{
    return count == 0 ? std::vector<T>{} : std::vector<T>(array.Get(), array.Get() + count);
}

// Each kind reads back to the same bytes, with the parts of its kind only.
TEST_F(AvatarTransferTest, EachKindOfAvatarReadsBackToTheSameBytesAndParts)
{
    struct Kind {
        const char* name;
        AvatarConstant* avatar;
        bool human;
        bool rootMotion;
    };
    const Kind kinds[] = {{"human", HumanAvatar(), true, false},
                          {"generic", GenericAvatar(), false, true},
                          {"empty", EmptyAvatar(), false, false}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const AvatarConstant& avatar = *kind.avatar;
        const Bytes bytes = WriteAvatar(*kind.avatar);
        // A fresh allocator for each kind, so the count of live blocks at the end covers this one
        // read alone.
        CountingAllocator target;
        AvatarConstant* read = ReadAvatar(bytes, bytes.size(), target);
        ASSERT_NE(read, nullptr);
        // Equal bytes cover the fields not checked below. The checks that follow are still needed:
        // a field that both writer and reader skipped would leave the bytes equal too.
        EXPECT_EQ(AvatarBytes(WriteAvatar(*read)), AvatarBytes(bytes));
        EXPECT_EQ(AvatarIsHuman(*read), kind.human);
        EXPECT_EQ(AvatarHasRootMotion(*read), kind.rootMotion);
        EXPECT_EQ(read->m_Human.IsNull(), !kind.human);
        EXPECT_EQ(read->m_AvatarSkeleton.IsNull(), avatar.m_AvatarSkeleton.IsNull());
        EXPECT_EQ(read->m_DefaultPose.IsNull(), avatar.m_DefaultPose.IsNull());
        EXPECT_EQ(read->m_RootMotionSkeleton.IsNull(), avatar.m_RootMotionSkeleton.IsNull());
        EXPECT_EQ(read->m_RootMotionSkeletonPose.IsNull(), avatar.m_RootMotionSkeletonPose.IsNull());
        EXPECT_EQ(MapEntries(read->m_HumanSkeletonIndexCount, read->m_HumanSkeletonIndexArray),
                  MapEntries(avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray));
        EXPECT_EQ(MapEntries(read->m_HumanSkeletonReverseIndexCount, read->m_HumanSkeletonReverseIndexArray),
                  MapEntries(avatar.m_HumanSkeletonReverseIndexCount, avatar.m_HumanSkeletonReverseIndexArray));
        EXPECT_EQ(MapEntries(read->m_RootMotionSkeletonIndexCount, read->m_RootMotionSkeletonIndexArray),
                  MapEntries(avatar.m_RootMotionSkeletonIndexCount, avatar.m_RootMotionSkeletonIndexArray));
        EXPECT_EQ(MapEntries(read->m_SkeletonNameIDCount, read->m_SkeletonNameIDArray),
                  MapEntries(avatar.m_SkeletonNameIDCount, avatar.m_SkeletonNameIDArray));
        EXPECT_EQ(read->m_RootMotionBoneIndex, avatar.m_RootMotionBoneIndex);
        evaluation_test::ExpectEqual(read->m_RootMotionBoneX.t, avatar.m_RootMotionBoneX.t);
        // The avatar is destroyed with the allocator it was read into, and every block must come
        // back.
        DestroyReadAvatarConstant(read, target);
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
    // Destroying null, which is what a refused read returns, must be accepted. Getting past this
    // call is the whole check.
    DestroyReadAvatarConstant(nullptr, allocator);
}

TEST_F(AvatarTransferTest, TypeTreeCarriesTheSerializedNamesInOrder)
{
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    AvatarConstantTransfer view{*GenericAvatar()};
    transfer.Transfer(view, "m_Avatar");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "AvatarConstant");
    std::vector<std::pair<std::string, std::string>> children;
    // Takes the direct children only. Comparing them as a vector makes their order count as well
    // as their names and types.
    for (const TypeTree& child : root.m_Children)
        children.emplace_back(child.m_Name.c_str(), child.m_Type.c_str());
    // The element counts, such as m_SkeletonNameIDCount, have no entry of their own; each array
    // appears as one "vector".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_AvatarSkeleton", "OffsetPtr"},
        {"m_AvatarSkeletonPose", "OffsetPtr"},
        {"m_DefaultPose", "OffsetPtr"},
        {"m_SkeletonNameIDArray", "vector"},
        {"m_Human", "OffsetPtr"},
        {"m_HumanSkeletonIndexArray", "vector"},
        {"m_HumanSkeletonReverseIndexArray", "vector"},
        {"m_RootMotionBoneIndex", "int"},
        {"m_RootMotionBoneX", "xform"},
        {"m_RootMotionSkeleton", "OffsetPtr"},
        {"m_RootMotionSkeletonPose", "OffsetPtr"},
        {"m_RootMotionSkeletonIndexArray", "vector"},
    };
    EXPECT_EQ(children, expected);
    // Each pointer holds its block as "data".
    for (const auto& [path, type] : {std::pair{"m_AvatarSkeleton.data", "Skeleton"},
                                     std::pair{"m_DefaultPose.data", "SkeletonPose"},
                                     std::pair{"m_Human.data", "Human"},
                                     std::pair{"m_RootMotionSkeletonPose.data", "SkeletonPose"}}) {
        // m_Human.data must be found although the generic avatar has no human: the tree describes
        // the type behind a pointer even when the pointer is null.
        const TypeTree* found = FindTypeTreeChild(root, path);
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(std::string(found->m_Type.c_str()), type) << path;
    }
    const TypeTree* ids = FindTypeTreeChild(root, "m_SkeletonNameIDArray.Array.data");
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(std::string(ids->m_Type.c_str()), "unsigned int");
    // The index maps are signed, unlike the name ids above.
    const TypeTree* map = FindTypeTreeChild(root, "m_RootMotionSkeletonIndexArray.Array.data");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::string(map->m_Type.c_str()), "int");
}

// Avatars the writer accepts but the reader must refuse, each with one error
// naming the block and the field; nothing stays allocated.
TEST_F(AvatarTransferTest, PartsThatDoNotFitTheirSkeletonsAreRefusedWithOneErrorNamingTheField)
{
    using Damage = void (*)(AvatarConstant&);
    struct Case {
        bool human;
        const char* block;
        const char* field;
        Damage damage;
    };
    // The generic avatar has five nodes, so a pose of 4 or 3 entries, or 4 name ids, no longer
    // fits. A bone index may be 0 to 4, or -1 for none, which puts 5 and -2 just outside on either
    // side. Parent 3 for node 1 names a node that comes after it.
    const Case cases[] = {
        {false, "AvatarConstant", "m_AvatarSkeletonPose", [](AvatarConstant& a) { a.m_AvatarSkeletonPose->m_Count = 4; }},
        {false, "AvatarConstant", "m_DefaultPose", [](AvatarConstant& a) { a.m_DefaultPose->m_Count = 3; }},
        {false, "AvatarConstant", "m_SkeletonNameIDArray", [](AvatarConstant& a) { a.m_SkeletonNameIDCount = 4; }},
        {false, "AvatarConstant", "m_RootMotionBoneIndex", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 5; }},
        {false, "AvatarConstant", "m_RootMotionBoneIndex", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = -2; }},
        {false, "AvatarConstant", "m_RootMotionSkeletonPose",
         [](AvatarConstant& a) { a.m_RootMotionSkeletonPose->m_Count = 1; }},
        {false, "AvatarConstant", "m_RootMotionSkeletonIndexArray",
         [](AvatarConstant& a) { a.m_RootMotionSkeletonIndexArray[1] = 5; }},
        {false, "AvatarConstant", "m_RootMotionSkeletonIndexArray",
         [](AvatarConstant& a) { a.m_RootMotionSkeletonIndexCount = 1; }},
        {false, "Skeleton", "m_ParentId", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[1].m_ParentId = 3; }},
        {true, "AvatarConstant", "m_HumanSkeletonIndexArray", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[4] = 60; }},
        {true, "AvatarConstant", "m_HumanSkeletonIndexArray", [](AvatarConstant& a) { a.m_HumanSkeletonIndexCount = 59; }},
        {true, "AvatarConstant", "m_HumanSkeletonReverseIndexArray",
         [](AvatarConstant& a) { a.m_HumanSkeletonReverseIndexArray[0] = -3; }},
        {true, "AvatarConstant", "m_HumanSkeletonReverseIndexArray",
         [](AvatarConstant& a) { a.m_HumanSkeletonReverseIndexCount = 0; }},
        {true, "Human", "m_HumanBoneIndex", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[kHips] = -1; }},
    };
    for (const Case& c : cases) {
        // Each case gets a new body because the damage is written into the avatar's own parts. A
        // hip index of -1 left in a shared human would spoil the cases after it.
        humanoid_fixture::Humanoid body;
        AvatarConstant* avatar = c.human ? HumanAvatar(body) : GenericAvatar();
        c.damage(*avatar);
        const Bytes bytes = WriteAvatar(*avatar);
        SCOPED_TRACE(RefusedField(c.block, c.field));
        ExpectAvatarRefused(bytes, bytes.size(), RefusedField(c.block, c.field));
    }
}

TEST_F(AvatarTransferTest, TruncatedAvatarsAreRefusedWithOneError)
{
    const Bytes generic = WriteAvatar(*GenericAvatar());
    // Tries every length from zero to one byte short of the full stream. The full length is left
    // out, as it reads successfully.
    for (std::size_t length = 0; length < generic.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectAvatarRefused(generic, length);
    }
    const Bytes human = WriteAvatar(*HumanAvatar());
    // Samples the human stream instead of trying each length. Since 13 is odd, the cuts at 0, 13,
    // 26 and 39 fall at offsets 0, 1, 2 and 3 within a four-byte value, so they also land inside
    // values.
    for (std::size_t length = 0; length < human.size(); length += 13) {
        SCOPED_TRACE(length);
        ExpectAvatarRefused(human, length);
    }
}

TEST_F(AvatarTransferTest, ReadingIntoTooSmallAnAllocatorAnswersNullWithOneError)
{
    // Running out of memory must end as damaged data does, with null and a single error.
    evaluation_test::ExpectReadOnlyIntoALargeEnoughBuffer<AvatarConstant>(WriteAvatar(*GenericAvatar()), ReadAvatarConstant, 16384);
}

// Data stored under the skeleton's and pose's old names converts, by the
// registered renames, onto the fields of today.
TEST_F(AvatarTransferTest, AFileStoringTheOldSkeletonNamesLoadsIntoTheAvatarSkeleton)
{
    // The renames must be registered before any conversion below looks them up.
    RunRuntimeInitCallbacks();
    AvatarConstant* avatar = GenericAvatar();
    TypeTree current;
    {
        TypeTreeTransfer transfer(current, 0, nullptr, 0);
        AvatarConstantTransfer view{*avatar};
        transfer.Transfer(view, "Base");
    }
    const Bytes bytes = WriteAvatar(*avatar);
    for (const auto& [oldName, newName] : {std::pair{"m_Skeleton", "m_AvatarSkeleton"},
                                           std::pair{"m_SkeletonPose", "m_AvatarSkeletonPose"}}) {
        SCOPED_TRACE(oldName);
        TypeTree stored;
        // Exactly one field may be renamed. The type name limits the change to AvatarConstant,
        // which matters because Human has an m_Skeleton of its own that must keep its name.
        ASSERT_EQ(CopyRenamed(current, stored, "AvatarConstant", oldName, newName), 1);
        // A rename changes the description and not the layout, so the converted bytes must equal
        // the originals. That is why the read below can use bytes directly.
        ExpectConvertsUnchanged(stored, current, bytes);
        CountingAllocator target;
        AvatarConstant* read = ReadAvatar(bytes, bytes.size(), target);
        ASSERT_NE(read, nullptr);
        ASSERT_FALSE(read->m_AvatarSkeleton.IsNull());
        EXPECT_EQ(read->m_AvatarSkeleton->m_Count, 5u);
        DestroyReadAvatarConstant(read, target);
    }
    RunRuntimeCleanupCallbacks();
}

} // namespace avatar_transfer_tests
