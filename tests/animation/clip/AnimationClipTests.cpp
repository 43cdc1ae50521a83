/*
 * Checks the life of a clip object: its registration and defaults, the time range worked out at
 * awake, the repair of an unknown type, and the notices sent at awake and on destruction. The
 * fixture registers a handler for the motion message on the recording component and forwards it to
 * a function object that a test can replace. That function object and the clip-changed callback
 * are shared by the whole process, so they are reset between tests. Clips and users are destroyed
 * at the end unless a test takes that over.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/scene/InternalMessages.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationClipTests {

// What a user of the clip sees when it hears "OnDidModifyMotion".
std::function<void(Object*)>& OnMotionModified()
{
    // The registered handler is a plain function and cannot carry captures, so a test leaves its
    // capturing lambda here.
    static std::function<void(Object*)> handler;
    return handler;
}

void HearMotionModified(Object* receiver, int32_t, MessagePayload&)
{
    // Calling an empty std::function throws, and most tests install no handler.
    if (OnMotionModified())
        OnMotionModified()(receiver);
}

class AnimationClipTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyMotion, &HearMotionModified, 0);
        });
        OnMotionModified() = nullptr;
    }
    // The handlers go first: destroying a clip sends notices, and a test's lambda may hold
    // references to locals that no longer exist by now.
    void TearDown() override
    {
        OnMotionModified() = nullptr;
        AnimationClip::SetClipChangedCallback(nullptr);
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }
    // Pass false when the test destroys the clip itself; otherwise the clip would be destroyed a
    // second time in TearDown.
    AnimationClip* MakeClip(bool keep = true)
    {
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        if (keep)
            made.push_back(clip);
        return clip;
    }
    RecordingComponent* MakeUser()
    {
        auto* user = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
        made.push_back(user);
        return user;
    }
    std::vector<Object*> made;
};

TEST_F(AnimationClipTest, TheClassesAreRegisteredWithTheirBasesAndDefaults)
{
    AnimationClip* clip = MakeClip();
    EXPECT_EQ(clip->GetClassID(), ClassIDs::AnimationClip);
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::AnimationClip, ClassIDs::Motion));
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::Motion, ClassIDs::NamedObject));
    // Motion is registered as a base class but cannot be created, so asking for one by id yields
    // null.
    EXPECT_EQ(Object::CreateByClassID(ClassIDs::Motion, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register),
              nullptr);
    EXPECT_EQ(clip->GetSampleRate(), 60.0f);
    EXPECT_FALSE(clip->IsCompressed());
    EXPECT_TRUE(clip->GetUseHighQualityCurve());
    EXPECT_EQ(clip->GetAnimationType(), 1);
    EXPECT_FALSE(clip->IsGaitworkClip());
    EXPECT_EQ(clip->GetRuntimeClip(), nullptr);
    // The list of legacy states is a ring. When it is empty, its head points at itself and not at
    // null.
    EXPECT_EQ(clip->GetLegacyStates().next, &clip->GetLegacyStates());
}

TEST_F(AnimationClipTest, TheRangeIsCachedFromAwakeAndCoversEveryCurveKindAndTheEvents)
{
    AnimationClip* empty = MakeClip();
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 0.0f)) << "never awoken";
    empty->OnAwake(0);
    // Without curves or events, awake falls back to the range 0 to 1, which differs from the 0 to
    // 0 of a clip that was not awoken.
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));

    struct Case {
        const char* what;
        std::function<void(AnimationClip&)> fill;
        std::pair<float, float> range;
    };
    const Case cases[] = {
        {"a reference curve holds its last value one sample",
         [](AnimationClip& clip) {
             // At 30 samples a second the last key at 1 is held for one more sample, so the range
             // ends at 1 + 1/30.
             clip.SetSampleRate(30.0f);
             clip.GetPPtrCurves().push_back(MakePPtrCurve("a", "m_Sprite", ClassIDs::SpriteRenderer, {{0, 0}, {1, 0}}));
         },
         {0.0f, 1.0f + 1.0f / 30.0f}},
        {"rotation, position, scale and float curves widen it",
         [](AnimationClip& clip) {
             // The range is the union over all kinds: the start of -1 comes from the position
             // curve and the end of 3 from the float curve.
             clip.GetRotationCurves().push_back(MakeRotationCurve("a", {{0.5f, {}}, {2.0f, {}}}));
             clip.GetPositionCurves().push_back(MakeVector3Curve("a", {{-1.0f, {}}}));
             clip.GetScaleCurves().push_back(MakeVector3Curve("a", {{0.0f, {}}, {1.0f, {}}}));
             clip.GetFloatCurves().push_back(MakeFloatCurve("a", "x", ClassIDs::Transform, {{0.25f, 1.0f}, {3.0f, 0.0f}}));
         },
         {-1.0f, 3.0f}},
        {"the first and last events count",
         [](AnimationClip& clip) {
             // The range starts at 0.5, so the fallback of 0 to 1 is not merged in once there is
             // content.
             clip.GetEvents() = {MakeAnimationEvent(0.5f, "f"), MakeAnimationEvent(4.0f, "g")};
         },
         {0.5f, 4.0f}},
        {"an empty curve adds nothing",
         [](AnimationClip& clip) { clip.GetFloatCurves().push_back(MakeFloatCurve("a", "x", ClassIDs::Transform, {})); },
         {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        AnimationClip* clip = MakeClip();
        c.fill(*clip);
        clip->OnAwake(0);
        EXPECT_EQ(clip->GetRange(), c.range) << c.what;
        // This event lies far outside the range and would widen it at once if the range were
        // worked out on demand.
        clip->GetEvents().push_back(MakeAnimationEvent(100.0f, "late"));
        EXPECT_EQ(clip->GetRange(), c.range) << c.what << ": cached until the next awake";
    }
}

TEST_F(AnimationClipTest, TheConsistencyCheckMakesAnUnknownTypeALegacyClip)
{
    // Types 0 and 7 are turned into type 1 and lose their muscle data, while type 2 is valid and
    // keeps everything.
    for (int32_t type : {0, 7, 2}) {
        AnimationClip* clip = MakeClip();
        ASSERT_TRUE(DescribeAnimationClip(*clip, EveryKindClipDescription(false)));
        clip->SetAnimationType(type);
        clip->CheckConsistency();
        if (type == 2) {
            EXPECT_EQ(clip->GetAnimationType(), 2);
            EXPECT_NE(clip->GetRuntimeClip(), nullptr);
            EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), 4u);
            continue;
        }
        EXPECT_EQ(clip->GetAnimationType(), 1) << type;
        EXPECT_EQ(clip->GetMuscleClip(), nullptr);
        EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
        // Capacity is checked and not size, because the memory has to be released and not just the
        // elements cleared.
        EXPECT_EQ(clip->GetBindingConstant().genericBindings.capacity(), 0u);
        EXPECT_EQ(clip->GetBindingConstant().pptrCurveMapping.capacity(), 0u);
        EXPECT_EQ(clip->GetFloatCurves().size(), 1u) << "curves stay";
    }
}

TEST_F(AnimationClipTest, AwakeAndDestructionTellTheUsersAndTheLegacyStates)
{
    // Not kept by the fixture, as this test destroys the clip itself.
    AnimationClip* clip = MakeClip(false);
    ASSERT_TRUE(DescribeAnimationClip(*clip, EveryKindClipDescription(false)));
    RecordingComponent* user = MakeUser();
    UserList users(user);
    clip->AddUser(users);
    ClipStateLink state;
    // Links one state into the ring by hand: the head and the state point at each other in both
    // directions.
    state.previous = state.next = &clip->GetLegacyStates();
    clip->GetLegacyStates().previous = clip->GetLegacyStates().next = &state;

    // Static so that the callback below can use it without a capture. It outlives the test body
    // and is therefore cleared first.
    static std::vector<std::string> heard;
    heard.clear();
    AnimationClip::SetClipChangedCallback([](AnimationClip* changed, ClipStateLink& states) {
        // A null clip tells the callback that the clip is going away. The states must still be
        // linked at that moment, or the callback could not reach them.
        heard.push_back(changed == nullptr ? "dropped" : "changed");
        EXPECT_NE(states.next, &states) << "the bound state is still linked";
    });
    // Reads the clip while it handles the message, so during destruction the curves and events
    // must still be intact when the message goes out.
    OnMotionModified() = [&](Object* receiver) {
        EXPECT_EQ(receiver, user);
        heard.push_back("modified with " + std::to_string(clip->GetFloatCurves().size()) + " float curves and " +
                        std::to_string(clip->GetEvents().size()) + " events, muscle clip " +
                        (clip->GetMuscleClip() == nullptr ? "gone" : "kept"));
    };
    clip->OnAwake(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"modified with 1 float curves and 3 events, muscle clip kept", "changed"}));
    heard.clear();
    DestroyObjectAndFree(clip);
    // The order is the reverse of awake: the states are dropped first, then the users hear the
    // message, by which time the muscle clip is gone but the curves are not.
    EXPECT_EQ(heard, (std::vector<std::string>{"dropped", "modified with 1 float curves and 3 events, muscle clip gone"}));
    // The state outlives the clip, so its links are cleared and do not point into freed memory.
    EXPECT_EQ(state.next, nullptr);
    EXPECT_EQ(state.previous, nullptr);
    EXPECT_EQ(users.Count(), 0) << "the link is gone from the user's side too";
}

}  // namespace AnimationClipTests
