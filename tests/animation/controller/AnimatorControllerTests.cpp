// The controller asset: its classes, the awake that links the clips and
// builds the bindings, and how clip changes and destruction reach the
// objects that play it. Recording components linked into the users stand in
// for the animators.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/UserListNode.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimatorControllerTests {

// Who heard "OnDidModifyAnimatorController", in order.
std::vector<Object*>& Heard()
{
    // One list serves the whole test program, so entries outlive a test unless they are cleared;
    // SetUp does that before each one.
    static std::vector<Object*> heard;
    return heard;
}

// Keeps only the receiver, so a user told twice appears twice, and the list shows order as well as
// number.
void HearControllerModified(Object* receiver, int32_t, MessagePayload&) { Heard().push_back(receiver); }

// An object playing the controller: linked into its users.
struct Player {
    // The node carries the component as its owner, which is how a message sent along the
    // controller's user list arrives at that component.
    explicit Player(RecordingComponent* object) : object(object), node(object) {}
    RecordingComponent* object;
    UserListNode node;
};

// Owns what the tests create. An object that a test destroys itself must not be in `made` at
// teardown, or it would be freed twice.
class AnimatorControllerAssetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler is registered for the recording component's class alone, so entries in
        // Heard() come from players and not from clips or controllers.
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyAnimatorController,
                                   &HearControllerModified, 0);
        });
        Heard().clear();
    }
    void TearDown() override
    {
        // Players go first because their nodes refer to components that the loop below frees. The
        // loop runs backwards, so a controller made after its clips is destroyed before them.
        players.clear();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    template <class T>
    T* Make(ClassID classID)
    {
        // Recorded in order of creation, which teardown relies on. For an object that the test
        // will destroy, call CreateSceneObject directly or erase it from `made`.
        auto* object = CreateSceneObject<T>(classID);
        made.push_back(object);
        return object;
    }
    AnimationClip* MakeClip()
    {
        auto* clip = Make<AnimationClip>(ClassIDs::AnimationClip);
        EXPECT_TRUE(DescribeAnimationClip(*clip, EveryKindClipDescription(false)));
        return clip;
    }
    // A controller with the empty constant a write gives it, playing the clips.
    AnimatorController* MakeController(const std::vector<InstanceID>& clips)
    {
        // A fresh controller has a null constant, and without one an awake links and binds
        // nothing. Writing a blank controller and reading the bytes into another supplies it.
        auto* written = CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*written, bytes, 0);
        DestroyObjectAndFree(written);
        auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
        ReadObjectFromBytes(*controller, bytes, 0);
        // Added after the read, since the bytes describe a controller without clips. Ids go in as
        // given, duplicates and unknown ones included, and the caller still has to run OnAwake.
        for (InstanceID id : clips)
            controller->GetClipList().emplace_back(id);
        return controller;
    }
    Player& Play(AnimatorController& controller)
    {
        // Each Player has its own heap allocation, so its node keeps its address while linked,
        // even when the vector grows.
        players.push_back(std::make_unique<Player>(Make<RecordingComponent>(RecordingComponent::kClassID)));
        controller.GetUsers().AddUser(players.back()->node);
        return *players.back();
    }
    std::vector<Object*> made;
    // Owns the players and their nodes; the components they point to belong to `made`.
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(AnimatorControllerAssetTest, TheClassesAndAFreshController)
{
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::AnimatorController, ClassIDs::RuntimeAnimatorController));
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::RuntimeAnimatorController, ClassIDs::NamedObject));
    // The base class is known by id and name but cannot be instantiated, so creation returns null.
    EXPECT_EQ(Object::CreateByClassID(ClassIDs::RuntimeAnimatorController, 0, MemoryLabel::BaseObject,
                                      ObjectCreationMode::Register),
              nullptr);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::RuntimeAnimatorController), "RuntimeAnimatorController");

    auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
    EXPECT_EQ(controller->GetClassID(), ClassIDs::AnimatorController);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetControllerSize(), 0u);
    EXPECT_TRUE(controller->GetAnimationClips().empty());
    // The clip is real and listed, so the missing constant is the only reason that the awake below
    // links nothing.
    controller->GetClipList().emplace_back(MakeClip()->GetInstanceID());
    controller->OnAwake(0);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr) << "nothing to bind without a constant";
    EXPECT_EQ(controller->GetDependencies().Count(), 0) << "nor any clip linked";
}

TEST_F(AnimatorControllerAssetTest, TheTableOfStringsAnswersTheEmptyNameForAnUnknownId)
{
    auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
    // Ids are listed with 7 before 3. The lookups below try 5, between the two, and 0, below both,
    // so returning a neighbouring entry would fail.
    controller->GetTableOfStrings() = {{7, "Base Layer"}, {3, "Speed"}};
    EXPECT_EQ(controller->StringFromID(3), "Speed");
    EXPECT_EQ(controller->StringFromID(7), "Base Layer");
    EXPECT_EQ(controller->StringFromID(5), "");
    EXPECT_EQ(controller->StringFromID(0), "");
}

TEST_F(AnimatorControllerAssetTest, AwakeLinksEveryListingOnceAndASecondAwakeDoesNotRelink)
{
    AnimationClip* twice = MakeClip();
    AnimationClip* once = MakeClip();
    const InstanceID missing = 987654;
    AnimatorController* controller =
        MakeController({twice->GetInstanceID(), once->GetInstanceID(), missing, twice->GetInstanceID()});
    // The list keeps order, duplicates and the unknown id; skipping happens only when links are
    // made.
    EXPECT_EQ(controller->GetAnimationClips(),
              (std::vector<InstanceID>{twice->GetInstanceID(), once->GetInstanceID(), missing, twice->GetInstanceID()}));
    EXPECT_EQ(controller->GetAnimationClipsToRegister(), controller->GetAnimationClips());

    controller->OnAwake(0);
    // Four listings less the missing one give three links: two to `twice` and one to `once`.
    EXPECT_EQ(controller->GetDependencies().Count(), 3) << "the missing clip is skipped";
    EXPECT_EQ(twice->GetUsers().Count(), 2);
    EXPECT_EQ(once->GetUsers().Count(), 1);

    // Listed after the first awake, so a second awake that linked again would give this clip a
    // user.
    AnimationClip* later = MakeClip();
    controller->GetClipList().emplace_back(later->GetInstanceID());
    controller->OnAwake(0);
    EXPECT_EQ(controller->GetDependencies().Count(), 3);
    EXPECT_EQ(later->GetUsers().Count(), 0);

    // Four listings now resolve: 2 + 1 + 1. Adding to the three old links would give 7, and
    // `twice` would have 4 users.
    controller->UpdateClipDependencies();
    EXPECT_EQ(controller->GetDependencies().Count(), 4) << "relinking clears the old links first";
    EXPECT_EQ(twice->GetUsers().Count(), 2);
}

TEST_F(AnimatorControllerAssetTest, AClipChangeReachesEachUserOncePerLink)
{
    AnimationClip* twice = MakeClip();
    AnimationClip* once = MakeClip();
    AnimatorController* controller =
        MakeController({twice->GetInstanceID(), once->GetInstanceID(), twice->GetInstanceID()});
    controller->OnAwake(0);
    Player& first = Play(*controller);
    Player& second = Play(*controller);

    // Awaking a clip again stands for a change to it. Its two links each send one round through
    // the users, and a round reaches the latest joined first: second, first, second, first.
    twice->OnAwake(0);
    EXPECT_EQ(Heard(), (std::vector<Object*>{second.object, first.object, second.object, first.object}));
    Heard().clear();
    once->OnAwake(0);
    EXPECT_EQ(Heard(), (std::vector<Object*>{second.object, first.object}));
}

TEST_F(AnimatorControllerAssetTest, DestructionTellsEachUserTwiceAndUnlinksTheClips)
{
    AnimationClip* clip = MakeClip();
    AnimatorController* controller = MakeController({clip->GetInstanceID(), clip->GetInstanceID()});
    controller->OnAwake(0);
    Player& player = Play(*controller);
    // Taken out of `made` because the next line frees it, and teardown would free it again.
    made.erase(std::find(made.begin(), made.end(), controller));
    DestroyObjectAndFree(controller);
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object, player.object}));
    EXPECT_EQ(clip->GetUsers().Count(), 0);
    // The Player outlives the controller, so its node must be off the list before that list is
    // gone.
    EXPECT_EQ(player.node.GetList(), nullptr);
}

TEST_F(AnimatorControllerAssetTest, ReadingAgainTellsTheUsersAndTheNextAwakeBuildsAgain)
{
    AnimationClip* clip = MakeClip();
    AnimatorController* controller = MakeController({clip->GetInstanceID()});
    controller->OnAwake(0);
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
    Player& player = Play(*controller);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*controller, bytes, 0);
    // Reads into the live controller while a player is linked, which drops the bindings at once.
    ReadObjectFromBytes(*controller, bytes, 0);
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object}));
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr) << "none before the next awake";
    controller->OnAwake(0);
    EXPECT_NE(controller->GetAnimationSetBindings(), nullptr);
    // A leftover link from the first awake would make this 2.
    EXPECT_EQ(clip->GetUsers().Count(), 1) << "linked afresh";
}

TEST_F(AnimatorControllerAssetTest, AClipDestroyedWhileUsersPlayTheControllerLeavesRebuiltBindings)
{
    AnimationClip* kept = MakeClip();
    // Created without Make because the test destroys it midway.
    auto* destroyed = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
    ASSERT_TRUE(DescribeAnimationClip(*destroyed, EveryKindClipDescription(false)));
    auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
    ASSERT_TRUE(DescribeAnimatorController(*controller, EveryPartControllerDescription({destroyed, kept})));
    controller->OnAwake(0);
    const AnimationSetBindings* before = controller->GetAnimationSetBindings();
    ASSERT_NE(before, nullptr);
    const uint32_t clipCount = before->m_AnimationSet->m_ClipCount;
    // Entries match the clip list one to one and in order; the loop below depends on this when it
    // uses one index for both.
    ASSERT_EQ(clipCount, controller->GetAnimationClips().size());
    // Slot 0 points into the clip about to be destroyed, so keeping the old set would leave a
    // dangling pointer.
    ASSERT_EQ(before->m_AnimationSet->m_ClipArray[0].m_Clip, destroyed->GetRuntimeClip());

    Player& player = Play(*controller);
    DestroyObjectAndFree(destroyed);
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object})) << "told before the bindings go";

    // No awake is needed here, unlike after a read, where the bindings stay null until the next
    // one.
    const AnimationSetBindings* after = controller->GetAnimationSetBindings();
    ASSERT_NE(after, nullptr) << "built again from the clips left";
    // The destroyed clip keeps its slot with a null m_Clip, so the clips after it keep their
    // indices.
    ASSERT_EQ(after->m_AnimationSet->m_ClipCount, clipCount);
    for (uint32_t i = 0; i < clipCount; ++i) {
        const AnimationSetClip& entry = after->m_AnimationSet->m_ClipArray[i];
        const bool isKept = controller->GetAnimationClips()[i] == kept->GetInstanceID();
        EXPECT_EQ(entry.m_Clip, isKept ? kept->GetRuntimeClip() : nullptr) << i;
        // Reads what each entry points at: freed memory here fails the address build.
        if (entry.m_Clip != nullptr)
            EXPECT_GT(entry.m_Clip->m_StopTime, entry.m_Clip->m_StartTime - 1.0f) << i;
    }
    // The same pointer shows that asking again does not rebuild.
    EXPECT_EQ(controller->GetAnimationSetBindings(), after) << "built once until the next change";
}

}  // namespace AnimatorControllerTests
