// The override controller: how its table is applied to its base's clip list,
// the registration list, chains of overrides, bases that loop, bindings built
// on demand and dropped on the handled messages, and its file form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/controller/AnimatorOverrideController.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/UserListNode.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/animation/controller/ControllerUsersFixture.h"

namespace AnimatorOverrideControllerTests {

using ControllerUsersFixture::Heard;
using ControllerUsersFixture::Player;

// Adds short forms for clips, bases and overrides to the shared fixture. What Clip, Base and
// Override make goes on the fixture's list and is destroyed after the test, so the tests free only
// what they want gone earlier.
class AnimatorOverrideTest : public ControllerUsersFixture::ControllerUsersTest {
protected:
    InstanceID Clip() { return MakeClip()->GetInstanceID(); }
    // A controller with an empty constant playing the clips, awakened.
    AnimatorController* Base(const std::vector<InstanceID>& clips)
    {
        AnimatorController* controller = MakeController(clips);
        controller->OnAwake(0);
        return controller;
    }
    // The override is returned without an awake, so a test decides when that happens. The base may
    // be null.
    AnimatorOverrideController* Override(RuntimeAnimatorController* base,
                                         const std::vector<std::pair<InstanceID, InstanceID>>& table)
    {
        auto* controller = Make<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
        controller->SetBaseController(base);
        // Records are appended in the order given and duplicates are kept. The order matters,
        // because the first record of a clip is the one that counts.
        for (auto [original, replacement] : table)
            controller->GetClipOverrides().push_back(
                {PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)});
        return controller;
    }
};

using Ids = std::vector<InstanceID>;

// A controller with no base answers every question with null or an empty result and needs no
// set-up before it is asked.
TEST_F(AnimatorOverrideTest, TheClassAndAFreshController)
{
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::AnimatorOverrideController, ClassIDs::RuntimeAnimatorController));
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::AnimatorOverrideController), "AnimatorOverrideController");
    auto* controller = Make<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    EXPECT_EQ(controller->GetClassID(), ClassIDs::AnimatorOverrideController);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller->GetAnimationClips().empty());
    EXPECT_TRUE(controller->GetAnimationClipsToRegister().empty());
    EXPECT_EQ(controller->StringFromID(5), "");
}

// Two lists come from one table. The clip list is what plays and falls back to the base clip when
// an override is null or cannot be loaded; the registration list holds the override's id as
// written, even 0.
TEST_F(AnimatorOverrideTest, TheTableReplacesClipsOfTheBaseEntryForEntry)
{
    const InstanceID a = Clip(), b = Clip(), outside = Clip(), x = Clip(), y = Clip(), z = Clip();
    // No object has this id, so resolving it finds nothing.
    const InstanceID unloadable = 987654;
    struct Case {
        const char* what;
        Ids base;
        std::vector<std::pair<InstanceID, InstanceID>> table;
        Ids clips;
        Ids registered;
    };
    // With base {a, b, a} and a replaced by x, both lists become {x, b, x}: the length and order
    // of the base are kept, and every entry is looked up separately. The last two cases are the
    // ones where the lists differ.
    const Case cases[] = {
        {"no table", {a, b}, {}, {a, b}, {a, b}},
        {"a clip outside the base does nothing", {a, b}, {{outside, x}}, {a, b}, {a, b}},
        {"a clip listed twice is replaced twice", {a, b, a}, {{a, x}}, {x, b, x}, {x, b, x}},
        {"only the first record of a clip counts", {a, b}, {{b, y}, {b, z}}, {a, y}, {a, y}},
        {"a null override keeps the base clip, registers 0", {a, b}, {{a, 0}}, {a, b}, {0, b}},
        {"an override that cannot load keeps the base clip", {a}, {{a, unloadable}}, {a}, {unloadable}},
    };
    for (const Case& c : cases) {
        AnimatorOverrideController* controller = Override(Base(c.base), c.table);
        EXPECT_EQ(controller->GetAnimationClips(), c.clips) << c.what;
        EXPECT_EQ(controller->GetAnimationClipsToRegister(), c.registered) << c.what;
    }
}

TEST_F(AnimatorOverrideTest, AnOverrideOfAnOverrideAppliesTheInnerTableFirst)
{
    const InstanceID a = Clip(), b = Clip(), x = Clip(), y = Clip();
    AnimatorController* base = Base({a, b});
    AnimatorOverrideController* inner = Override(base, {{a, x}});
    // The base's {a, b} becomes {x, b} through the inner table, and the outer one then turns x
    // into y, giving {y, b}. The outer record for a finds nothing, since a is already gone by
    // then; applied first, it would have given b in the first place.
    AnimatorOverrideController* outer = Override(inner, {{x, y}, {a, b}});
    EXPECT_EQ(outer->GetAnimationClips(), (Ids{y, b}));
    // Overrides change clips only, so the constant is the one of the controller at the end of the
    // chain.
    EXPECT_EQ(outer->GetControllerConstant(), base->GetControllerConstant());
    ASSERT_NE(outer->GetAnimationSetBindings(), nullptr);
    EXPECT_NE(outer->GetAnimationSetBindings(), inner->GetAnimationSetBindings()) << "bindings of its own";
}

// Follows who is told when bindings are built, dropped and rebuilt. The record of listeners keeps
// growing, so it is cleared between steps to leave one step's calls in each check.
TEST_F(AnimatorOverrideTest, BuildingLinksTheRegisteredClipsAndTheHandledMessagesDropTheBindings)
{
    const InstanceID a = Clip(), b = Clip(), x = Clip();
    AnimatorController* base = Base({a, b});
    // The null override of b keeps b playing, but puts 0 in the registration list, so no link to b
    // is made.
    AnimatorOverrideController* controller = Override(base, {{a, x}, {b, 0}});
    EXPECT_TRUE(controller->IsLinkedToBase());
    Player& player = Play(*controller);
    // Asking for the bindings builds them, and the build links the clips, so the two counts below
    // need this call first.
    AnimationSetBindings* first = controller->GetAnimationSetBindings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(controller->GetDependencies().Count(), 1) << "x alone: the null override registers nothing";
    EXPECT_EQ(PPtr<AnimationClip>(x).Resolve()->GetUsers().Count(), 1);

    // The message travels from the clip to the controller linked as its user, and from there to
    // the player.
    PPtr<AnimationClip>(x).Resolve()->OnAwake(0);  // the clip changes
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object})) << "the users let go first";
    Heard().clear();
    base->OnDidModifyMotion();  // the base tells its users, this controller among them
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object}));
    EXPECT_NE(controller->GetAnimationSetBindings(), nullptr) << "built again on demand";
    Heard().clear();
    // The second call finds no bindings left and tells nobody, so the player is heard once for the
    // two calls.
    controller->ClearAnimationSetBindings();
    controller->ClearAnimationSetBindings();
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object})) << "told once, while there were bindings";
    // Builds the bindings again, so that the explicit rebuild below has something to drop.
    controller->GetAnimationSetBindings();
    Heard().clear();
    controller->BuildAnimationSetBindings();
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object})) << "a rebuild drops the bindings the users hold";
}

// Without a base there is nothing to replace. Asking for the bindings then clears the table and
// gives its memory back, and the stored form has no records either.
TEST_F(AnimatorOverrideTest, WithoutABaseBuildingEmptiesTheTableAndAWriteStoresItEmpty)
{
    const InstanceID a = Clip(), x = Clip();
    AnimatorOverrideController* controller = Override(nullptr, {{a, x}});
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller->GetClipOverrides().empty());
    EXPECT_EQ(controller->GetClipOverrides().capacity(), 0u);

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*controller, bytes, 0);
    auto* read = Make<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    // The record is put in before the read so that the empty table afterwards is the work of the
    // read and not just how a new controller starts.
    read->GetClipOverrides().push_back({PPtr<AnimationClip>(a), PPtr<AnimationClip>(x)});
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_TRUE(read->GetClipOverrides().empty());
}

TEST_F(AnimatorOverrideTest, TheFileFormRoundTripsAndTheAwakeLinksAndTellsTheUsers)
{
    const InstanceID a = Clip(), x = Clip();
    AnimatorController* base = Base({a});
    // The second record names a clip the base does not list and has a null override. It has no
    // effect on the clips but must still survive the round trip.
    AnimatorOverrideController* written = Override(base, {{a, x}, {x, 0}});
    written->SetName("Rival");
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*written, bytes, 0);
    // name (4 + 5, aligned to 12), the base, a count and two records of two
    // references, each reference 8 bytes.
    EXPECT_EQ(bytes.size(), 12u + 8u + 4u + 2u * 16u);

    auto* read = Make<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    ReadObjectFromBytes(*read, bytes, 0);
    // Reading only fills the fields. The link to the base is made by the awake, which also tells
    // the users, so the player is attached before it.
    EXPECT_FALSE(read->IsLinkedToBase()) << "linked by the awake";
    Player& player = Play(*read);
    read->OnAwake(0);
    EXPECT_TRUE(read->IsLinkedToBase());
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object}));
    EXPECT_EQ(read->GetAnimationClips(), (Ids{x}));
    LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Writing again after the awake must give the same bytes: linking to the base leaves the
    // stored fields alone.
    WriteObjectToBytes(*read, again, 0);
    EXPECT_EQ(again, bytes);
}

// Covers a controller based on itself and a ring of two. Each of the three acts as if it had no
// base, which ends the walk along the chain.
TEST_F(AnimatorOverrideTest, ABaseChainThatLoopsIsCutWithOneErrorAsNoBase)
{
    const InstanceID a = Clip();
    AnimatorController* base = Base({a});
    LogCapture log;
    AnimatorOverrideController* self = Override(nullptr, {});
    self->SetBaseController(self);
    AnimatorOverrideController* first = Override(base, {});
    AnimatorOverrideController* second = Override(first, {});
    // Closes the ring: second is already based on first, and first now gives up the real base for
    // second.
    first->SetBaseController(second);
    for (AnimatorOverrideController* looped : {self, first, second}) {
        EXPECT_EQ(looped->GetBaseController(), nullptr);
        EXPECT_EQ(looped->GetControllerConstant(), nullptr);
        EXPECT_EQ(looped->GetAnimationSetBindings(), nullptr);
        EXPECT_TRUE(looped->GetAnimationClips().empty());
        looped->OnAwake(0);
    }
    EXPECT_FALSE(self->IsLinkedToBase());
    // Every looped controller is asked for its base, constant, bindings and clips and is then
    // awakened, yet it logs a single error. Three controllers give three errors.
    EXPECT_EQ(LogCapture::Console().size(), 3u) << "one error per controller";
    Player& player = Play(*first);
    // The users are told although there are no bindings to drop, unlike ClearAnimationSetBindings,
    // which is silent in that case.
    first->OnBaseOrClipModified();
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object}));
}

TEST_F(AnimatorOverrideTest, DestructionLeavesTheBaseAndTellsTheUsers)
{
    const InstanceID a = Clip();
    AnimatorController* base = Base({a});
    AnimatorOverrideController* controller = Override(base, {});
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
    Player& player = Play(*controller);
    // Counted while the controller is still linked, so its destruction must lower the count by
    // exactly one.
    const int baseUsers = base->GetUsers().Count();
    DestroyNow(controller);
    EXPECT_EQ(base->GetUsers().Count(), baseUsers - 1);
    EXPECT_EQ(Heard(), (std::vector<Object*>{player.object, player.object})) << "before and after the bindings go";
    // The node is taken out of the users list as well, so the player is not left linked to a
    // destroyed controller.
    EXPECT_EQ(player.node.GetList(), nullptr);
}

TEST_F(AnimatorOverrideTest, AnAnimatorPlayingTheOverrideLetsGoWheneverItsBindingsGo)
{
    const InstanceID a = Clip(), x = Clip();
    AnimatorOverrideController* controller = Override(Base({a}), {{a, x}});
    GameObject* go = MakeGameObject("Rig", false);
    // TearDown destroys from the back of the list, so the rig goes before the clips and the base
    // made earlier.
    made.push_back(go);
    auto* animator = CreateSceneObject<Animator>(ClassIDs::Animator);
    animator->Reset();
    go->AddComponentInternal(animator);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->EnsureBound());
    // The animator holds the controller's own bindings by pointer, not a copy. That is why it has
    // to let go before they are dropped.
    EXPECT_EQ(animator->GetBound().animationSetBindings, controller->GetAnimationSetBindings());

    // The clip tells the override, which drops its bindings and tells the animator. The animator
    // only unbinds here; the next EnsureBound asks for new bindings.
    PPtr<AnimationClip>(x).Resolve()->OnAwake(0);  // the override clip changes
    EXPECT_FALSE(animator->IsBound());
    ASSERT_TRUE(animator->EnsureBound()) << "binds the rebuilt bindings";
    controller->BuildAnimationSetBindings();
    EXPECT_FALSE(animator->IsBound());
    ASSERT_TRUE(animator->EnsureBound());
    // Destroying the controller unbinds the animator too, and this time there is nothing to bind
    // again, so EnsureBound answers false.
    DestroyNow(controller);
    EXPECT_FALSE(animator->IsBound());
    EXPECT_FALSE(animator->EnsureBound()) << "nothing left to play";
}

}  // namespace AnimatorOverrideControllerTests
