/*
 * Drives real transforms through LegacyAnimationBlender and reads the blended value back from
 * them. The fixture makes one game object, one clip and a target that points into the transform's
 * own storage; a test adds states with curves, then blends through the instance's cached fast
 * path, the static general path, or both. Later tests cover validating targets, notifying
 * transforms and assigning curves under mixing transforms. The last fixture runs the whole cycle
 * of validate, rebind and blend.
 */
#include "Runtime/animation/legacy/LegacyAnimationBlender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/animation/legacy/ClassLayoutCache.h"
#include "Runtime/animation/legacy/CurveKeyTable.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "tests/animation/legacy/LegacyCurveTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace LegacyAnimationBlenderTests {

using LegacyCurveTestSupport::LineX;

// Two equal keys keep the rotation constant from 0 to 1. One key would not do for a curve meant to
// animate, since AssignStateCurves leaves one-key curves out.
AnimationCurveQuat HoldRotation(const Quaternionf& q)
{
    AnimationCurveQuat curve;
    curve.GetKeys().push_back({0.0f, q});
    curve.GetKeys().push_back({1.0f, q});
    return curve;
}

CurveTarget PositionTarget(Transform& transform)
{
    CurveTarget target;
    target.targetInstanceID = transform.GetInstanceID();
    target.targetObject = &transform;
    // The getter hands out a reference to the stored vector, so its address lets a blend write
    // straight into the transform, and GetLocalPosition then shows the result.
    target.valuePointer = const_cast<Vector3f*>(&transform.GetLocalPosition());
    target.bindWord = MakeCurveBindWord(kCurveLocalPosition, 0, 0);
    return target;
}

CurveTarget RotationTarget(Transform& transform)
{
    // Only the value pointer and the bind word differ from a position target; the instance ID and
    // object pointer carry over.
    CurveTarget target = PositionTarget(transform);
    target.valuePointer = const_cast<Quaternionf*>(&transform.GetLocalRotation());
    target.bindWord = MakeCurveBindWord(kCurveLocalRotation, 0, 0);
    return target;
}

// One game object's position (and rotation) driven by states the test makes;
// each state's curves table has one entry per target.
class BlenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        clip->OnAwake(0);
        go = MakeGameObject("animated", false);
        transform = go->GetTransform();
        targets.push_back(PositionTarget(*transform));
    }
    void TearDown() override
    {
        // States are released while the clip they were initialised with still exists; the clip
        // goes last.
        for (auto& state : owned)
            state->Release();
        owned.clear();
        if (go != nullptr)
            DestroyObjectChecked(go, false);
        DestroyObjectAndFree(clip);
    }

    // A playing state at time 1 whose curve for target 0 is curve (may be null).
    AnimationState& AddState(void* curve, float weight, int32_t layer = 0,
                             int32_t blendMode = AnimationState::kBlend)
    {
        // Each state has its own heap allocation, so the raw pointers in list and the references
        // returned here stay valid when owned grows.
        owned.push_back(std::make_unique<AnimationState>());
        AnimationState& state = *owned.back();
        state.Init("state", clip, AnimationState::kPlayOnce, false, 0.0);
        state.SetEnabled(true, 0.0);
        state.SetWeight(weight);
        state.SetLayer(layer);
        state.SetBlendMode(blendMode);
        state.SetTime(1.0);
        // Sized from targets as they stand at this call, which is why the rotation test swaps in
        // its target before adding states.
        state.AllocateCurves(static_cast<int32_t>(targets.size()));
        state.GetCurves()[0] = curve;
        list.push_back(&state);
        return state;
    }

    float BlendedX(bool general)
    {
        // The general path is static and keeps nothing between calls in blender, while Blend works
        // on the fixture's instance and can reuse its masks from an earlier call.
        if (general)
            LegacyAnimationBlender::BlendGeneral(list, targets);
        else
            blender.Blend(list, targets);
        return transform->GetLocalPosition().x;
    }

    AnimationClip* clip = nullptr;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    LabeledArray<CurveTarget> targets{LabelAllocator<CurveTarget>(MemoryLabel::DynamicArray)};
    std::vector<std::unique_ptr<AnimationState>> owned;
    std::vector<AnimationState*> list;
    LegacyAnimationBlender blender;
    std::vector<std::unique_ptr<AnimationCurveVec3>> curves;

    AnimationCurveVec3* Hold(float x)
    {
        // Held by unique_ptr because the states store the bare curve address, which must survive
        // growth of the vector.
        curves.push_back(std::make_unique<AnimationCurveVec3>(LineX(x, x)));
        return curves.back().get();
    }
};

// The upper state holds x = 10 and the lower x = 0, so expectedX is ten times the upper state's
// final share.
struct LayerCase {
    const char* name;
    float upperWeight;
    int32_t upperLayer;
    float lowerWeight;
    float expectedX;
};

TEST_F(BlenderTest, LayersShareThePositionOnBothPaths)
{
    // Upper state holds x = 10, lower x = 0.
    const LayerCase cases[] = {
        {"one layer gives the mean", 1.0f, 0, 1.0f, 5.0f},
        {"layer 1 at 0.6 over layer 0", 0.6f, 1, 1.0f, 6.0f},
        {"layer 1 at 1.5 takes all", 1.5f, 1, 1.0f, 10.0f},
    };
    for (const LayerCase& c : cases) {
        for (bool general : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (general ? " (general)" : " (fast)"));
            for (auto& state : owned)
                state->Release();
            owned.clear();
            list.clear();
            // One blender serves all passes while the states are destroyed between them, so its
            // record of active states is dropped before new ones are added.
            blender.ResetActiveStates();
            AddState(Hold(10.0f), c.upperWeight, c.upperLayer);
            AddState(Hold(0.0f), c.lowerWeight, 0);
            EXPECT_NEAR(BlendedX(general), c.expectedX, 1e-5f);
        }
    }
}

TEST_F(BlenderTest, ALayerTakingAllHidesTheLayerBelowOnBothPaths)
{
    // The lower layer's curve samples to NaN: weighed by 0 it would still
    // poison a sum it took part in.
    AddState(Hold(10.0f), 1.0f, 1);
    AddState(Hold(std::numeric_limits<float>::infinity()), 1.0f, 0);
    for (bool general : {false, true}) {
        SCOPED_TRACE(general ? "general" : "fast");
        // Reset so that the second pass cannot succeed on the value the first one left behind.
        transform->SetLocalPosition(Vector3f(0, 0, 0));
        EXPECT_EQ(BlendedX(general), 10.0f);
    }
}

TEST_F(BlenderTest, ALoneLightStateDrivesFully)
{
    AddState(Hold(4.0f), 0.2f);
    // The only participant is scaled up to full weight: the result is 4, not 0.2 * 4 = 0.8.
    EXPECT_NEAR(BlendedX(false), 4.0f, 1e-5f);
    EXPECT_EQ(blender.GetActiveCount(), 1);
}

TEST_F(BlenderTest, StatesWithoutTheCurveOrNotPlayingLeaveTheValueAlone)
{
    // One state plays but has no curve, the other has a curve but does not play. Neither counts,
    // so the 7 must survive instead of being overwritten by a zero sum.
    transform->SetLocalPosition(Vector3f(7, 0, 0));
    AddState(nullptr, 1.0f);
    AnimationState& stopped = AddState(Hold(3.0f), 1.0f);
    stopped.SetEnabled(false);
    EXPECT_EQ(BlendedX(false), 7.0f);
    EXPECT_EQ(BlendedX(true), 7.0f);
}

TEST_F(BlenderTest, MasksFollowTheSetOfPlayingStates)
{
    AnimationState& first = AddState(Hold(2.0f), 1.0f);
    AddState(Hold(4.0f), 1.0f);
    EXPECT_NEAR(BlendedX(false), 3.0f, 1e-5f);
    // No reset between blends here: the blender has to notice the change itself. The mean of 2 and
    // 4 is 3, the second state alone gives 4, and enabling the first again brings back 3.
    first.SetEnabled(false);
    EXPECT_NEAR(BlendedX(false), 4.0f, 1e-5f);
    EXPECT_EQ(blender.GetActiveCount(), 1);
    first.SetEnabled(true, 0.0);
    EXPECT_NEAR(BlendedX(false), 3.0f, 1e-5f);
}

TEST_F(BlenderTest, MoreThanThirtyTwoQualifyingOrTrailingStatesTakeTheGeneralPathAlike)
{
    for (int k = 0; k < 32; ++k)
        AddState(Hold(static_cast<float>(k)), 1.0f);
    EXPECT_TRUE(blender.BuildActiveStateCache(list, targets));
    const float fast = BlendedX(false);
    // The states hold 0 to 31 at equal weight, so the mean is 496 / 32 = 15.5.
    EXPECT_NEAR(fast, 15.5f, 1e-4f);

    AnimationState& trailing = AddState(Hold(100.0f), 1.0f);
    trailing.SetEnabled(false);
    // A 33rd entry in the list rules out the cache even while disabled, yet the blended value must
    // not change.
    EXPECT_FALSE(blender.BuildActiveStateCache(list, targets));
    EXPECT_NEAR(BlendedX(false), fast, 1e-4f);

    trailing.SetEnabled(true, 0.0);
    EXPECT_FALSE(blender.BuildActiveStateCache(list, targets));
    // Now the 33rd state counts as well: (496 + 100) / 33, about 18.06.
    EXPECT_NEAR(BlendedX(false), (15.5f * 32 + 100.0f) / 33, 1e-4f);

    // Back to 32 playing states, after a general walk filled the slots with
    // others: a state without the curve now sits in slot 0, so the masks must
    // be rebuilt rather than trusted.
    list.pop_back();
    EXPECT_TRUE(blender.BuildActiveStateCache(list, targets));
    AddState(nullptr, 1.0f);
    list.pop_back();
    list.insert(list.begin(), owned.back().get());
    EXPECT_FALSE(blender.BuildActiveStateCache(list, targets)) << "33 qualifying states";
    // Drops the state holding 31. The list is now the curveless state followed by those holding 0
    // to 30.
    list.pop_back();
    EXPECT_TRUE(blender.BuildActiveStateCache(list, targets));
    // Bit 0 belongs to the curveless state in slot 0. A stale mask would still have it set and
    // pair the bits with the wrong states.
    EXPECT_EQ(targets[0].stateMask & 1u, 0u);
    // The 31 states with a curve average 465 / 31 = 15.
    EXPECT_NEAR(BlendedX(false), 15.0f, 1e-4f);
}

// q and -q describe the same rotation, but adding them with equal weights gives zero. The blend
// must bring them to one sign before summing, and the checks expect the signs of q.
TEST_F(BlenderTest, OppositeSignsOfOneRotationBlendToIt)
{
    targets.clear();
    targets.push_back(RotationTarget(*transform));
    const Quaternionf q(0.0f, std::sin(0.4f), 0.0f, std::cos(0.4f));
    AnimationCurveQuat plus = HoldRotation(q);
    AnimationCurveQuat minus = HoldRotation(-q);
    AddState(&plus, 1.0f);
    AddState(&minus, 1.0f);
    for (bool general : {false, true}) {
        // Back to identity, so each path has to produce the rotation itself.
        transform->SetLocalRotation(Quaternionf());
        if (general)
            LegacyAnimationBlender::BlendGeneral(list, targets);
        else
            blender.Blend(list, targets);
        const Quaternionf r = transform->GetLocalRotation();
        EXPECT_NEAR(r.y, q.y, 1e-5f) << general;
        EXPECT_NEAR(r.w, q.w, 1e-5f) << general;
    }
}

TEST_F(BlenderTest, AnAdditiveStateAddsItsChangeAtItsEnd)
{
    AddState(Hold(5.0f), 1.0f);
    AnimationCurveVec3 rise = LineX(0.0f, 2.0f);
    AnimationState& additive = AddState(&rise, 1.0f, 0, AnimationState::kAdditive);
    // The additive change is taken at the wrapped time. If time 1 wrapped round to 0, the curve
    // would add nothing and the sum below would be 5 instead of 5 + 2 = 7.
    ASSERT_EQ(additive.GetWrappedTime(), 1.0f);
    EXPECT_NEAR(BlendedX(false), 7.0f, 1e-5f);

    // Without normal states it adds to whatever the position held.
    list.erase(list.begin());
    // With the normal state out of the list, the base is the current position: 1 + 2 = 3.
    transform->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_NEAR(BlendedX(false), 3.0f, 1e-5f);
}

TEST_F(BlenderTest, ADestroyedTargetEmptiesTheBindingsBeforeAnyWrite)
{
    GameObject* child = MakeGameObject("child", false);
    SetParentOf(child, go);
    targets.push_back(PositionTarget(*child->GetTransform()));
    EXPECT_TRUE(LegacyAnimationBlender::ValidateBoundTargets(targets));

    DestroyObjectChecked(child, false);
    // One dead target fails the whole table: the entry for go is dropped too although go still
    // exists, and the storage is given up with it.
    EXPECT_FALSE(LegacyAnimationBlender::ValidateBoundTargets(targets));
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(targets.capacity(), 0u);
    AddState(nullptr, 1.0f);
    blender.Blend(list, targets);
}

TEST_F(BlenderTest, AnimatedRootsAndEverythingBelowHearTheChange)
{
    GameObject* child = MakeGameObject("child", false);
    GameObject* other = MakeGameObject("other", false);
    SetParentOf(child, go);
    // Flags are cleared after the parenting, so a flag found set below comes from the notification
    // alone.
    for (GameObject* object : {go, child, other})
        object->GetTransform()->SetHasChanged(false);
    LabeledArray<Transform*> roots{LabelAllocator<Transform*>(MemoryLabel::DynamicArray)};
    // Only the top transform is listed. The child must be reached by walking down from it, and the
    // unrelated object must not be reached.
    roots.push_back(transform);
    LegacyAnimationBlender::NotifyAffectedTransforms(roots, kCurveChannelPosition, true);
    EXPECT_TRUE(transform->GetHasChanged());
    EXPECT_TRUE(child->GetTransform()->GetHasChanged());
    EXPECT_FALSE(other->GetTransform()->GetHasChanged());
    // This object has no parent, so destroying go in TearDown would not take it along.
    DestroyObjectChecked(other, false);
}

// The first two flags set up the mixing transform on A; the last two say whether A and B should
// then be animated. The rebind test adds the transform in all its cases and does not read
// addMixing.
struct MixingCase {
    const char* name;
    bool addMixing;
    bool recursive;
    bool animatesA;
    bool animatesB;
};

TEST_F(BlenderTest, StateCurvesFollowTheMixingTransformsAndSkipOneKeyCurves)
{
    // go/A/B, the clip keyed at A's and B's positions and, with one key only,
    // at A's rotation.
    GameObject* a = MakeGameObject("A", false);
    GameObject* b = MakeGameObject("B", false);
    SetParentOf(a, go);
    SetParentOf(b, a);
    clip->GetPositionCurves().push_back({"A", LineX(0, 1)});
    clip->GetPositionCurves().push_back({"A/B", LineX(0, 1)});
    AnimationCurveQuat single;
    single.GetKeys().push_back({0.0f, Quaternionf()});
    clip->GetRotationCurves().push_back({"A", single});

    CurveKeyTable table;
    table.Create();
    AnimationState& state = AddState(nullptr, 1.0f);
    LegacyAnimationBlender::AddCurveKeys(list, table);
    // The one-key rotation still gets a key here; it is left out only when curves are assigned.
    ASSERT_EQ(table.KeyCount(), 3);
    // The rotation key comes first; bind the keys by hand as the binder would.
    targets.clear();
    // Order matters: entry i of a state's curves belongs to target i, and both follow the index of
    // the key in the table.
    targets.push_back(RotationTarget(*a->GetTransform()));
    targets.push_back(PositionTarget(*a->GetTransform()));
    targets.push_back(PositionTarget(*b->GetTransform()));

    // Without mixing transforms a state animates everything its clip has. With one it is limited
    // to that transform, and to those below it only when recursive.
    const MixingCase cases[] = {
        {"no mixing transforms", false, false, true, true},
        {"A alone", true, false, true, false},
        {"A and below", true, true, true, true},
    };
    for (const MixingCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.addMixing)
            state.AddMixingTransform(*a->GetTransform(), c.recursive);
        LegacyAnimationBlender::AssignStateCurves(list, table, targets);
        void** curves = state.GetCurves();
        EXPECT_EQ(curves[0], nullptr) << "a one-key curve animates nothing";
        EXPECT_EQ(curves[1] != nullptr, c.animatesA);
        EXPECT_EQ(curves[2] != nullptr, c.animatesB);
        // The same state serves all cases, so the mixing transform is taken off before the next
        // one.
        if (c.addMixing)
            state.RemoveMixingTransform(*a->GetTransform());
    }
    clip->GetPositionCurves().clear();
    clip->GetRotationCurves().clear();
}

// go/A/B bound through the binder, the clip holding A at x = 3 and B at 5.
class BlenderRebindTest : public BlenderTest {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the clip and the object used below.
        BlenderTest::SetUp();
        a = MakeGameObject("A", false);
        b = MakeGameObject("B", false);
        SetParentOf(a, go);
        SetParentOf(b, a);
        clip->GetPositionCurves().push_back({"A", LineX(3, 3)});
        clip->GetPositionCurves().push_back({"A/B", LineX(5, 5)});
        // Removes the target made by the base, so the first RebindAndBlend finds an empty table
        // and goes through the binder.
        targets.clear();
    }
    void TearDown() override
    {
        // The clip has to be emptied before the base destroys it.
        clip->GetPositionCurves().clear();
        BlenderTest::TearDown();
    }
    void RebindAndBlend()
    {
        // Validation comes first since it empties the table when a target has died. Rebind then
        // refills targets, roots and channelMask before Blend writes through any pointer.
        if (!LegacyAnimationBlender::ValidateBoundTargets(targets) || targets.empty())
            blender.Rebind(list, transform, layouts, targets, roots, channelMask);
        blender.Blend(list, targets);
    }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    ClassLayoutCache layouts;
    LabeledArray<Transform*> roots{LabelAllocator<Transform*>(MemoryLabel::DynamicArray)};
    int32_t channelMask = 0;
};

TEST_F(BlenderRebindTest, MixingTransformsDecideWhatARebindAnimates)
{
    const MixingCase cases[] = {
        {"A alone", true, false, true, false},
        {"A and below", true, true, true, true},
    };
    for (const MixingCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& state : owned)
            state->Release();
        owned.clear();
        list.clear();
        // An empty table forces a rebind, so the new state's mixing transform is taken into
        // account.
        targets.clear();
        // Both start at zero, so a 0 found later means the transform was not written.
        a->GetTransform()->SetLocalPosition(Vector3f());
        b->GetTransform()->SetLocalPosition(Vector3f());
        AnimationState& state = AddState(nullptr, 1.0f);
        state.AddMixingTransform(*a->GetTransform(), c.recursive);
        RebindAndBlend();
        // Both paths are bound in either case. Mixing decides which target gets a curve from the
        // state, not which targets exist.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(channelMask, kCurveChannelPosition);
        EXPECT_EQ(a->GetTransform()->GetLocalPosition().x, c.animatesA ? 3.0f : 0.0f);
        EXPECT_EQ(b->GetTransform()->GetLocalPosition().x, c.animatesB ? 5.0f : 0.0f);
    }
}

TEST_F(BlenderRebindTest, DestroyingAnAnimatedChildRebindsBeforeTheNextWrite)
{
    AddState(nullptr, 1.0f);
    RebindAndBlend();
    EXPECT_EQ(b->GetTransform()->GetLocalPosition().x, 5.0f);

    DestroyObjectChecked(b, false);
    // Cleared so that the 3 below can only come from the blend after the rebind.
    a->GetTransform()->SetLocalPosition(Vector3f());
    RebindAndBlend();
    EXPECT_EQ(a->GetTransform()->GetLocalPosition().x, 3.0f);
    // The "A/B" path no longer leads to an object, so a target may be left unbound, but none may
    // still point at the destroyed transform.
    for (const CurveTarget& target : targets)
        EXPECT_TRUE(target.targetObject == nullptr || target.targetObject == a->GetTransform());
}

}  // namespace LegacyAnimationBlenderTests
