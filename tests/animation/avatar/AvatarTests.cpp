// The avatar asset in memory: its class, its users, the consistency check,
// the human name tables and the name hashes of its ids.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/avatar/HumanNameTables.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/UserListNode.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

using namespace gaitwork;

namespace AvatarTests {

// The receivers of "OnDidModifyAvatar", in the order they heard it, and what
// the one being told does meanwhile.
struct Hearing {
    std::vector<Object*> told;
    // Runs inside the message, right after the receiver has been noted, so a test can change the
    // user list while it is being walked.
    std::function<void(Object*)> onTold;
};

// A message handler is a plain function and cannot carry a test's state, so all tests share this
// one object. The fixture empties it before and after each of them.
Hearing& Heard()
{
    static Hearing hearing;
    return hearing;
}

// Notes the receiver before calling back, so a callback that detaches a user does not affect what
// has been heard.
void HearAvatarModified(Object* receiver, int32_t, MessagePayload&)
{
    Heard().told.push_back(receiver);
    if (Heard().onTold)
        Heard().onTold(receiver);
}

uint32_t Crc(const char* text) { return ComputeCrc32(text, static_cast<uint32_t>(std::strlen(text))); }

class AvatarAssetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Registers the handler for RecordingComponent, which is why MakeUser creates that class:
        // its objects show up in the record.
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyAvatar, &HearAvatarModified, 0);
        });
        Heard() = Hearing{};
    }
    void TearDown() override
    {
        // Comes before the objects are destroyed. An avatar going away tells its users, and a
        // callback left in place would use locals of a test that has ended.
        Heard() = Hearing{};
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }
    Avatar* MakeAvatar()
    {
        auto* avatar = CreateSceneObject<Avatar>(ClassIDs::Avatar);
        made.push_back(avatar);
        return avatar;
    }
    RecordingComponent* MakeUser()
    {
        auto* user = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
        made.push_back(user);
        return user;
    }
    // Destroyed by TearDown in the order of making. A test that destroys one of them itself has to
    // take it out first, or it would be destroyed twice.
    std::vector<Object*> made;
};

TEST(AvatarNameHashes, CrcOfTextsAndOfPathsContinuedFromTheirParents)
{
    // This test has no fixture to start the runtime, so it fills the table the hashes are computed
    // from.
    BuildCrc32Table();
    EXPECT_EQ(ComputeCrc32("", 0), 0u);
    EXPECT_EQ(Crc("abc"), 0x352441C2u);
    // With the flag for a root parent no slash is put before the name. With false, as below, the
    // slash is added, giving the hash of "Hips/Spine".
    const uint32_t hips = AppendPathCrc32(0, true, "Hips", 4);
    EXPECT_EQ(hips, Crc("Hips")) << "a child of the root is hashed by its name alone";
    EXPECT_EQ(AppendPathCrc32(hips, false, "Spine", 5), Crc("Hips/Spine"));
    // The hash of a finished text can be carried on directly: the result for "Hips/" followed by
    // "Spine" equals the hash of both at once.
    EXPECT_EQ(ContinueCrc32(ContinueCrc32(0, "Hips/", 5), "Spine", 5), Crc("Hips/Spine"));
}

TEST_F(AvatarAssetTest, TheClassIsRegisteredAndStartsEmpty)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::Avatar), "Avatar");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::Avatar), ClassIDs::NamedObject);
    Avatar* avatar = MakeAvatar();
    EXPECT_EQ(avatar->GetClassID(), ClassIDs::Avatar);
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_EQ(avatar->GetAvatarSize(), 0u);
    EXPECT_TRUE(avatar->GetTOS().empty());
    // An unknown id gives an empty text and not null, so callers can print the result directly.
    EXPECT_STREQ(avatar->IdToString(7), "");
}

TEST_F(AvatarAssetTest, TheNameTablesListMusclesAndBonesInTheHumansOrder)
{
    const std::vector<std::string>& muscles = HumanMuscleNames();
    const std::vector<std::string>& bones = HumanBoneNames();
    // 52 body muscles come first, then 40 for the fingers at 52 to 91. The bones divide the same
    // way: 24 for the body, then 30 finger bones at 24 to 53.
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    EXPECT_EQ(muscles[0], "Spine Front-Back");
    EXPECT_EQ(muscles[51], "Right Hand In-Out");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");
    EXPECT_EQ(bones[0], "Hips");
    EXPECT_EQ(bones[23], "Jaw");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    EXPECT_EQ(bones[53], "Right Little Distal");
    FreeHumanNameTables();
    EXPECT_TRUE(HumanMuscleNames().empty());
    // Building again also restores the tables for the tests that follow, as they do not belong to
    // a fixture.
    BuildHumanNameTables();
    BuildHumanNameTables();
    EXPECT_EQ(HumanBoneNames().size(), 54u) << "a second build adds nothing";
}

TEST_F(AvatarAssetTest, AwakeTellsTheLastLinkedFirstAndAUserLeavingSkipsNoOne)
{
    Avatar* avatar = MakeAvatar();
    RecordingComponent* first = MakeUser();
    RecordingComponent* second = MakeUser();
    // The nodes live on the stack and connect a user to the avatar's list. Newer nodes are told
    // first, hence the order second, first.
    UserListNode firstNode(first);
    UserListNode secondNode(second);
    avatar->GetUsers().AddUser(firstNode);
    avatar->GetUsers().AddUser(secondNode);
    avatar->OnAwake(0);
    EXPECT_EQ(Heard().told, (std::vector<Object*>{second, first}));

    // The second unbinds while being told: the first is still told.
    Heard().told.clear();
    // Detaches the node being visited. The walk must already know its successor at that point, or
    // "first" would be skipped.
    Heard().onTold = [&](Object* receiver) {
        if (receiver == second)
            secondNode.Detach();
    };
    avatar->OnAwake(0);
    EXPECT_EQ(Heard().told, (std::vector<Object*>{second, first}));
    EXPECT_EQ(avatar->GetUsers().Count(), 1);

    // Destruction tells the remaining user, then lets it go.
    Heard() = Hearing{};
    // The avatar was made first and so stands at the front of the list. It is taken out because
    // the next line destroys it.
    made.erase(made.begin());
    DestroyObjectAndFree(avatar);
    EXPECT_EQ(Heard().told, (std::vector<Object*>{first}));
    EXPECT_FALSE(firstNode.IsConnected());
}

// A human skeleton of 10 nodes beside an avatar skeleton of 12: human node i
// has avatar node i's id times two, so nodes 0..5 have a match.
TEST_F(AvatarAssetTest, TheConsistencyCheckRebuildsAnEmptyHumanIndexMapOnce)
{
    Avatar* avatar = MakeAvatar();
    memory::ChainedAllocator& arena = avatar->GetConstantAllocator();
    AvatarConstant* constant = CreateEmptyAvatarConstant(arena, 16);
    Skeleton* skeleton = CreateSkeleton(12, 0, arena);
    Skeleton* humanSkeleton = CreateSkeleton(10, 0, arena);
    auto* human = memory::AllocateZeroedRecord<Human>(arena, 16);
    ASSERT_TRUE(constant != nullptr && skeleton != nullptr && humanSkeleton != nullptr && human != nullptr);
    // Avatar ids are 100 to 111 and human ids 100, 102 up to 118. Human node 5 has 110 and matches
    // avatar node 10. Node 6 has 112, which no avatar node has, so it and the rest map to -1.
    for (uint32_t i = 0; i < 12; ++i)
        skeleton->m_ID[i] = 100 + i;
    for (uint32_t i = 0; i < 10; ++i)
        humanSkeleton->m_ID[i] = 100 + 2 * i;
    InitHuman(*human);
    human->m_Skeleton = humanSkeleton;
    constant->m_AvatarSkeleton = skeleton;
    constant->m_Human = human;
    avatar->SetAvatarConstant(constant, 0);
    EXPECT_TRUE(avatar->IsHuman());

    avatar->CheckConsistency();
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 10u);
    const std::vector<int32_t> map(constant->m_HumanSkeletonIndexArray.Get(),
                                   constant->m_HumanSkeletonIndexArray.Get() + 10);
    EXPECT_EQ(map, (std::vector<int32_t>{0, 2, 4, 6, 8, 10, -1, -1, -1, -1}));
    // Compares the address and not only the content, because a second rebuild would give equal
    // numbers in a new array.
    const int32_t* repaired = constant->m_HumanSkeletonIndexArray.Get();
    avatar->CheckConsistency();
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray.Get(), repaired) << "a map of the right size stays";

    // Without human nodes there is nothing to repair.
    Avatar* generic = MakeAvatar();
    ASSERT_TRUE(DescribeAvatar(*generic, GenericAvatarDescription()));
    generic->CheckConsistency();
    EXPECT_EQ(generic->GetAvatarConstant()->m_HumanSkeletonIndexCount, 0u);
    EXPECT_FALSE(generic->IsHuman());
}

TEST_F(AvatarAssetTest, TheDataBuilderNamesEveryPathAndNodeInTheTable)
{
    Avatar* avatar = MakeAvatar();
    ASSERT_TRUE(DescribeAvatar(*avatar, HumanoidAvatarDescription()));
    EXPECT_TRUE(avatar->IsHuman());
    const AvatarConstant& constant = *avatar->GetAvatarConstant();
    const Skeleton& skeleton = *constant.m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 20u);
    // The hash of an empty text is 0, so the root needs no special id.
    EXPECT_EQ(skeleton.m_ID[0], 0u) << "the root's path is empty";
    EXPECT_EQ(skeleton.m_ID[2], Crc("Hips/Spine"));
    EXPECT_STREQ(avatar->IdToString(Crc("Hips/Spine/Chest/Neck/Head")), "Hips/Spine/Chest/Neck/Head");
    EXPECT_STREQ(avatar->IdToString(Crc("Head")), "Head");
    // Names and paths are hashed separately: node 5 is "Head" here, and
    // "Hips/Spine/Chest/Neck/Head" in the skeleton's ids.
    EXPECT_EQ(constant.m_SkeletonNameIDArray[5], Crc("Head"));
    EXPECT_EQ(constant.m_HumanSkeletonIndexCount, 20u);
    EXPECT_EQ(constant.m_Human->m_HumanBoneIndex[10], 5) << "the head";

    AvatarDescription bad = GenericAvatarDescription();
    // Nodes are listed parents first, so node 2 cannot name the later node 3 as its parent.
    bad.nodes[2].parent = 3;
    EXPECT_FALSE(DescribeAvatar(*MakeAvatar(), bad)) << "a parent after its child";
    AvatarDescription headless = HumanoidAvatarDescription();
    // Slot 10 is the head, found at node 5 above. With -1 the human lacks it, and the whole
    // description is refused.
    headless.humanBones[10] = -1;
    EXPECT_FALSE(DescribeAvatar(*MakeAvatar(), headless)) << "a human without a required bone";
}

}  // namespace AvatarTests
