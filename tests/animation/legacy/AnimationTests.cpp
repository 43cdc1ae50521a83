// The legacy Animation component: states built from its clips, playing,
// cross-fading and the queue, the file form, and the manager's update lists
// with culling by renderer visibility.
#include "Runtime/animation/legacy/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/animation/legacy/LegacyAnimationManager.h"
#include "Runtime/animation/IAnimationStateNetworkProvider.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeConverter.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationTests {

// Expected log text, with the state's name in two places that WithName fills.
constexpr const char* kNotFound =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name '%s' or call this function only for existing animations.";

std::string WithName(const char* format, const std::string& name)
{
    std::string text = format;
    // The search goes on behind the inserted name, so a name that itself contains %s is not
    // expanded again.
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

// The clock starts at 10 in each test, so the absolute times given to Frame read as 10 plus the
// seconds played: Frame(10.25) is a quarter of a second after a Play in the test's first lines.
class AnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        // The animation code takes its clock from this slot, so setting the time on this object is
        // what moves the animations.
        SetManagerSlot(kTimeManagerSlot, time);
        time->SetTime(10.0);
    }
    // The callback is set through a static function, so one left in place would carry over into
    // the next test.
    void TearDown() override { AnimationClip::SetClipChangedCallback(nullptr); }

    // A legacy clip over (0, length) with one float curve.
    AnimationClip* MakeClip(const char* name, float length = 1.0f, int32_t wrapMode = 0, int32_t type = 1)
    {
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        AnimationClipDescription description;
        // The last key sets the clip's length. With a length of 0 both keys fall on time 0, which
        // gives the zero-length clip the layer test needs.
        description.floatCurves.push_back(
            MakeFloatCurve("", "m_Value", ClassIDs::Transform, {{0.0f, 0.0f}, {length, 1.0f}}));
        description.wrapMode = wrapMode;
        DescribeAnimationClip(*clip, description);
        clip->SetName(name);
        // Type 1 gets a state from the component; the tests pass 2 for a clip that it must refuse.
        clip->SetAnimationType(type);
        clip->OnAwake(0);
        return clip;
    }
    // An Animation component on an active game object, with these clips.
    Animation* MakeAnimation(const std::vector<AnimationClip*>& clips, GameObject* gameObject = nullptr)
    {
        if (gameObject == nullptr)
            gameObject = MakeGameObject("Animated", false);
        auto* animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        // The clips are in the list before OnAwake, but no state exists yet. States are built on
        // the first access, such as GetState, Play or GetStateCount, and several tests depend on
        // that delay.
        for (AnimationClip* clip : clips)
            animation->GetClips().emplace_back(clip);
        gameObject->AddComponentInternal(animation);
        animation->OnAwake(0);
        return animation;
    }
    // Moves the frame clock and runs the frame update hook.
    void Frame(double at)
    {
        time->SetTime(at);
        GetPlayerLoopHooks().LegacyAnimationUpdate();
    }

    TimeManager* time = nullptr;
};

// ---- States ----

TEST_F(AnimationTest, PlayStopsTheOtherStatesOfItsLayerAndKeepsItsOwnTime)
{
    // Wrap mode 2 makes both clips loop, so neither can stop by reaching its end during the test.
    Animation* animation = MakeAnimation({MakeClip("idle", 1.0f, 2), MakeClip("run", 1.0f, 2)});
    AnimationState* idle = animation->GetState("idle");
    AnimationState* run = animation->GetState("run");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(run, nullptr);
    animation->Play("idle", Animation::kStopSameLayer);
    // run is already enabled and at 0.4 when Play reaches it. The frame adds 0.25, and Play keeps
    // the resulting 0.65, while idle is disabled and put back to time 0 and weight 0.
    run->SetEnabled(true);
    run->SetTime(0.4);
    Frame(10.25);
    EXPECT_TRUE(animation->Play("run", Animation::kStopSameLayer));
    EXPECT_FALSE(idle->IsEnabled());
    EXPECT_EQ(idle->GetTime(), 0.0f);
    EXPECT_EQ(idle->GetWeight(), 0.0f);
    EXPECT_TRUE(run->IsEnabled());
    EXPECT_EQ(run->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(run->GetTime(), 0.65f);
}

TEST_F(AnimationTest, UnknownNamesAreLoggedAndPlayStillSucceeds)
{
    Animation* animation = MakeAnimation({MakeClip("idle")});
    LogRecorder log;
    // The result is true even though nothing starts, so a caller cannot learn from it that the
    // name was unknown; the log entry tells.
    EXPECT_TRUE(animation->Play("jump", Animation::kStopSameLayer));
    EXPECT_TRUE(animation->Play("jump", Animation::kQueueBehindOthers));
    animation->CrossFade("jump", 0.3f, Animation::kStopSameLayer);
    // One entry for each call: the direct play, the queued play and the cross-fade.
    ASSERT_EQ(LogRecorder::Entries().size(), 3u);
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        EXPECT_EQ(entry.message, WithName(kNotFound, "jump"));
        EXPECT_EQ(entry.context, animation->GetInstanceID());
    }
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, NonLegacyAndNullClipsGetNoStateButCount)
{
    AnimationClip* gaitwork = MakeClip("walker", 1.0f, 0, 2);
    Animation* animation = MakeAnimation({MakeClip("idle"), gaitwork});
    // The null reference counts as a clip but gives neither a state nor a log entry, so the one
    // entry expected below belongs to walker.
    animation->GetClips().emplace_back();
    LogRecorder log;
    // This first count builds the states, and the build is what logs the refused clip. The
    // recorder therefore has to exist before it.
    EXPECT_EQ(animation->GetStateCount(), 1);
    EXPECT_EQ(animation->GetClipCount(), 3);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message,
              "The AnimationClip 'walker' used by the Animation component 'Animated' must be marked as Legacy.");
    EXPECT_EQ(LogRecorder::Entries()[0].context, gaitwork->GetInstanceID());
    EXPECT_EQ(animation->GetStateForClip(gaitwork), nullptr);
}

TEST_F(AnimationTest, StatesSortByLayerThenNameDescending)
{
    Animation* animation = MakeAnimation({MakeClip("idle"), MakeClip("run"), MakeClip("wave"), MakeClip("aim")});
    animation->GetState("aim")->SetLayer(1);
    // Marks the order as stale, so the next access sorts again with the new layer.
    animation->GetState("aim")->SetDirty(AnimationState::kDirtySort);
    std::vector<std::string> order;
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
        order.push_back(animation->GetStateAtIndex(i)->GetName().c_str());
    // Layers rise while names fall within a layer: wave, run and idle on layer 0, then aim on
    // layer 1.
    EXPECT_EQ(order, (std::vector<std::string>{"wave", "run", "idle", "aim"}));
}

TEST_F(AnimationTest, DefaultAnimationNeedsTheClipAndItsState)
{
    AnimationClip* idle = MakeClip("idle");
    Animation* animation = MakeAnimation({idle});
    LogRecorder log;
    // Having no default clip at all is an ordinary case and fails without a log entry.
    EXPECT_FALSE(animation->PlayDefaultAnimation(Animation::kStopSameLayer));
    EXPECT_TRUE(LogRecorder::Entries().empty());

    // This clip is not in the component's list and so has no state to play. Unlike a missing
    // default clip, that is reported.
    animation->SetClip(MakeClip("elsewhere"));
    EXPECT_FALSE(animation->PlayDefaultAnimation(Animation::kStopSameLayer));
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message, "Default clip could not be found in attached animations list.");

    animation->SetClip(idle);
    EXPECT_TRUE(animation->PlayDefaultAnimation(Animation::kStopSameLayer));
    EXPECT_TRUE(animation->IsPlaying("idle"));
}

TEST_F(AnimationTest, AwakePlaysTheDefaultClipOnlyForLoadingModes)
{
    // The modes are tried one by one, each with a new component: 1, 4 and 8 start the default
    // clip, 0 and 2 leave it stopped.
    for (int32_t mode : {0, 1, 2, 4, 8}) {
        SCOPED_TRACE(mode);
        AnimationClip* idle = MakeClip("idle");
        auto* animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(idle);
        animation->SetClip(idle);
        MakeGameObject("Animated", false)->AddComponentInternal(animation);
        // Stops anything that adding the component may have started, so IsPlaying below depends on
        // OnAwake alone.
        animation->StopAll();
        animation->OnAwake(mode);
        EXPECT_EQ(animation->IsPlaying(), mode == 1 || mode == 4 || mode == 8);
    }
}

TEST_F(AnimationTest, DeactivationStopsEverythingAndEmptiesTheQueue)
{
    GameObject* gameObject = MakeGameObject("Animated", false);
    Animation* animation = MakeAnimation({MakeClip("run", 1.0f, 2), MakeClip("hit")}, gameObject);
    animation->Play("run", Animation::kStopSameLayer);
    animation->Play("hit", Animation::kQueueBehindOthers);
    ASSERT_EQ(animation->GetQueue().size(), 1u);
    // Deactivation has to undo three things together: the playing states, the waiting queue and
    // the place in the manager's update list.
    gameObject->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(animation->GetQueue().empty());
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
    // The clone that never started does not outlive its queue entry.
    animation->UpdateAnimation(10.5);
    // The states of run and hit remain; a surviving clone would make it 3.
    EXPECT_EQ(animation->GetStateCount(), 2);
}

TEST_F(AnimationTest, ANeverBuiltComponentReportsItsLegacyClipsToTheNetwork)
{
    Animation* animation = MakeAnimation({MakeClip("idle"), MakeClip("walker", 1.0f, 0, 2), MakeClip("run")});
    IAnimationStateNetworkProvider* provider = AnimationNetworkProviderInterface();
    ASSERT_NE(provider, nullptr);
    // Building the states reports the refused walker clip, and the capture takes that message.
    ConsoleCapture quiet;
    // Asking for the count builds the states: two of the three clips are legacy. A provider that
    // merely read the list would answer 0 here.
    EXPECT_EQ(provider->GetNetworkedStateCount(*animation), 2);
    EXPECT_EQ(animation->GetStates().size(), 2u);
}

TEST_F(AnimationTest, SynchronisedLayersSkipZeroLengthStates)
{
    Animation* animation =
        MakeAnimation({MakeClip("short", 1.0f, 2), MakeClip("long", 2.0f, 2), MakeClip("still", 0.0f, 2)});
    animation->GetSyncLayers().push_back(0);
    for (const char* name : {"short", "long", "still"}) {
        animation->GetState(name)->SetEnabled(true);
        animation->GetState(name)->SetWeightImmediate(1.0f, false);
    }
    // Halfway through its 2 s, long has a phase of 0.5 against 0 for short. With equal weights the
    // common phase is (0 + 0.5) / 2 = 0.25.
    animation->GetState("long")->SetTime(1.0);
    // The clock still stands at 10, so times change through the synchronising and not through
    // playing on.
    animation->UpdateAnimation(10.0);
    for (const char* name : {"short", "long", "still"}) {
        SCOPED_TRACE(name);
        // A phase is time divided by length, which has no value for a length of 0. If still took
        // part in the average, it would spoil the times and speeds of the other two as well.
        EXPECT_FALSE(std::isnan(animation->GetState(name)->GetEffectiveSpeed()));
        EXPECT_FALSE(std::isnan(animation->GetState(name)->GetWrappedTime()));
    }
    // Both phases meet at a quarter of their lengths: 0.25 and 0.5.
    EXPECT_FLOAT_EQ(animation->GetState("short")->GetTime(), 0.25f);
    EXPECT_FLOAT_EQ(animation->GetState("long")->GetTime(), 0.5f);
    // Measured in lengths per second, short runs at 1 / 1 = 1 and long at 1 / 2 = 0.5. The mean of
    // 0.75 times long's length of 2 gives a speed of 1.5.
    EXPECT_FLOAT_EQ(animation->GetState("long")->GetEffectiveSpeed(), 2.0f * 0.75f);
}

// ---- Queue and fades ----

TEST_F(AnimationTest, AQueuedPlayWaitsBehindALoopingState)
{
    Animation* animation = MakeAnimation({MakeClip("run", 1.0f, 2), MakeClip("hit", 1.0f, 1)});
    animation->Play("run", Animation::kStopSameLayer);
    animation->Play("hit", Animation::kQueueBehindOthers);
    // Queuing does not touch the state of hit itself; it adds a clone of it as a third state.
    ASSERT_EQ(animation->GetStateCount(), 3);
    AnimationState* clone = animation->GetState("hit - Queued Clone");
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsClone());
    EXPECT_EQ(std::string(clone->GetParentName().c_str()), "hit");
    // run loops and has no end that the queue could wait for. Seven frames, from 10.5 to 13.5,
    // cover more than three of its rounds without starting the clone.
    for (double at = 10.5; at < 14.0; at += 0.5) {
        Frame(at);
        EXPECT_FALSE(clone->IsEnabled());
        EXPECT_FALSE(animation->IsPlaying("hit"));
    }
}

TEST_F(AnimationTest, AQueuedPlayStartsWhenThePlayOnceStateStopsAndGoesWhenItStops)
{
    Animation* animation = MakeAnimation({MakeClip("swing", 1.0f, 1), MakeClip("hit", 1.0f, 1)});
    animation->Play("swing", Animation::kStopSameLayer);
    animation->Play("hit", Animation::kQueueBehindOthers);
    AnimationState* swing = animation->GetState("swing");
    AnimationState* clone = animation->GetState("hit - Queued Clone");
    // swing is halfway through its 1 s here, so the queue still has to wait.
    Frame(10.5);
    EXPECT_FALSE(clone->IsEnabled());
    // At 1.25 s swing is past its end. The same frame stops it, starts the clone and takes the
    // entry off the queue, so no frame passes with nothing playing.
    Frame(11.25);
    EXPECT_FALSE(swing->IsEnabled());
    EXPECT_TRUE(clone->IsEnabled());
    // The clone answers to hit, the name of its parent, although its own name carries the suffix.
    EXPECT_TRUE(animation->IsPlaying("hit"));
    EXPECT_TRUE(animation->GetQueue().empty());
    // The clone started at 11.25 and lasts 1 s, so it is over by 12.5. A finished clone is removed
    // and not just disabled, so the pointer taken above must not be used after this frame.
    Frame(12.5);
    EXPECT_FALSE(animation->IsPlaying("hit"));
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_EQ(animation->GetState("hit - Queued Clone"), nullptr);
}

TEST_F(AnimationTest, PlayingAnotherStateDropsTheQueuedClonesOfItsLayer)
{
    Animation* animation = MakeAnimation({MakeClip("run", 1.0f, 2), MakeClip("hit"), MakeClip("idle")});
    animation->Play("run", Animation::kStopSameLayer);
    animation->Play("hit", Animation::kQueueBehindOthers);
    // A direct play on the same layer cancels what was waiting there. The queue is empty at once,
    // before any frame runs.
    animation->Play("idle", Animation::kStopSameLayer);
    EXPECT_TRUE(animation->GetQueue().empty());
    Frame(10.1);
    // One state for each of the three clips; by this frame the clone has gone too.
    EXPECT_EQ(animation->GetStateCount(), 3);
}

TEST_F(AnimationTest, CrossFadeFadesTheOthersOutAndStopsThem)
{
    Animation* animation = MakeAnimation({MakeClip("idle", 1.0f, 2), MakeClip("run", 1.0f, 2)});
    animation->Play("idle", Animation::kStopSameLayer);
    animation->CrossFade("run", 0.3f, Animation::kStopSameLayer);
    AnimationState* idle = animation->GetState("idle");
    AnimationState* run = animation->GetState("run");
    EXPECT_TRUE(run->IsFading());
    EXPECT_TRUE(idle->IsFading());
    // Half of the 0.3 s fade has passed, so idle has come down from 1 to 0.5 and run has gone up
    // from 0 to 0.5.
    Frame(10.15);
    EXPECT_TRUE(idle->IsEnabled());
    EXPECT_NEAR(idle->GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(run->GetWeight(), 0.5f, 1e-4f);
    // 0.4 s is past the end of the fade. idle is disabled once it has faded out, and run stands at
    // exactly 1 rather than beyond it.
    Frame(10.4);
    EXPECT_FALSE(idle->IsEnabled());
    EXPECT_EQ(run->GetWeight(), 1.0f);
}

TEST_F(AnimationTest, AStateOfAnotherComponentPlaysNothing)
{
    Animation* animation = MakeAnimation({MakeClip("idle")});
    Animation* other = MakeAnimation({MakeClip("run")});
    // The state is valid but owned by another component, so the pointer alone does not show that
    // it is wrong here; ownership has to be checked.
    AnimationState* foreign = other->GetState("run");
    LogRecorder log;
    animation->CrossFadeState(foreign, Animation::kStopSameLayer, true, 0.0f);
    // The refused queue call returns null in place of a clone, and logs its own entry like the
    // direct call before it.
    EXPECT_EQ(animation->QueueCrossFade(foreign, true, 0, 0.0f), nullptr);
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_EQ(LogRecorder::Entries()[0].message,
              "The animation state run could not be played because it is not attached to the animation component!\n"
              "You have to provide an animation state that is attached to the same animation component.");
}

// ---- File form ----

TEST_F(AnimationTest, TheFileFormRoundTripsByteForByte)
{
    Animation* animation = MakeAnimation({MakeClip("idle"), MakeClip("run")});
    // A null reference has to keep its place in the stored list, which is why three clips are
    // counted in the size below.
    animation->GetClips().emplace_back();
    animation->SetWrapMode(2);
    animation->SetPlayAutomatically(false);
    animation->SetAnimatePhysics(true);
    animation->SetCullingType(1);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*animation, bytes, kSerializedFileData);
    // game object (8), enabled (4), default clip (8), three clips (4 + 24),
    // wrap mode, two bools padded, culling type.
    EXPECT_EQ(bytes.size(), 8u + 4u + 8u + 28u + 4u + 4u + 4u);
    auto* copy = CreateSceneObject<Animation>(ClassIDs::Animation);
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Comparing the bytes of a second write covers the stored fields together, so a value lost or
    // shifted while reading shows up without a getter for each.
    WriteObjectToBytes(*copy, again, kSerializedFileData);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(again.begin(), again.end()));

    TypeTree tree;
    BuildTypeTree(*copy, tree, kSerializedFileData);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "Animation");
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Animations")->m_MetaFlag & 0x800, 0x800);
    // The alignment behind this field pads the two bools to 4 bytes, as counted in the size above.
    EXPECT_NE(FindTypeTreeChild(tree, "m_AnimatePhysics")->m_MetaFlag & kMetaAlignAfter, 0);
}

TEST_F(AnimationTest, StoredCullingTypesTwoAndThreeLoadAsOneAndOthersAsZero)
{
    const struct {
        int32_t stored;
        int32_t loaded;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {-1, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        auto* source = CreateSceneObject<Animation>(ClassIDs::Animation);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*source, bytes, kSerializedFileData);
        // The culling type is the last field of the file form, so its 4 bytes end the data.
        // Patching them there hands the reader values that come from a file and not through the
        // setter.
        std::memcpy(bytes.data() + bytes.size() - 4, &test.stored, 4);
        auto* copy = CreateSceneObject<Animation>(ClassIDs::Animation);
        ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
        EXPECT_EQ(copy->GetCullingType(), test.loaded);
    }
}

TEST_F(AnimationTest, TheOldFixedFrameRateFieldLoadsAsAnimatePhysics)
{
    auto* source = CreateSceneObject<Animation>(ClassIDs::Animation);
    source->SetAnimatePhysics(true);
    source->SetCullingType(1);
    TypeTree stored;
    BuildTypeTree(*source, stored, kSerializedFileData);
    // Renaming the field in the stored layout makes the data look as if written under the old
    // name; the bytes themselves stay the same. The cast is needed because the lookup returns a
    // const node.
    const_cast<TypeTree*>(FindTypeTreeChild(stored, "m_AnimatePhysics"))->m_Name = "m_PlayFixedFrameRate";
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*source, data, kSerializedFileData);

    auto* copy = CreateSceneObject<Animation>(ClassIDs::Animation);
    TypeTree current;
    BuildTypeTree(*copy, current, kSerializedFileData);
    LabeledArray<uint8_t> defaults{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*copy, defaults, kSerializedFileData);
    // Converts from the stored layout to the current one, matching fields by name, so the old name
    // has to be recognised for the bool to arrive.
    TypeTreeConverter converter(stored, current);
    LabeledArray<uint8_t> converted{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    EXPECT_FALSE(converter.Convert(data.data(), data.size(), defaults.data(), defaults.size(), converted).damaged);
    ReadObjectFromBytes(*copy, converted, kSerializedFileData);
    EXPECT_TRUE(copy->GetAnimatePhysics());
    // The culling type lies behind the renamed field, so its value shows that the following bytes
    // still line up.
    EXPECT_EQ(copy->GetCullingType(), 1);
}

// ---- Module ----

TEST_F(AnimationTest, OnlyComponentsWithStatesOnActiveObjectsAreListed)
{
    Animation* animation = MakeAnimation({MakeClip("idle")});
    // An active component without built states is not listed; the count on the next line builds
    // them and links it.
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
    animation->GetStateCount();
    EXPECT_TRUE(animation->GetManagerLink().IsLinked());
    animation->SetEnabled(false);
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
    animation->SetEnabled(true);
    EXPECT_TRUE(animation->GetManagerLink().IsLinked());
    // With no clips the build yields no states, so even a counted component stays out of the list.
    Animation* empty = MakeAnimation({});
    empty->GetStateCount();
    EXPECT_FALSE(empty->GetManagerLink().IsLinked());
}

TEST_F(AnimationTest, ACulledComponentRunsOnlyWhileARendererIsVisible)
{
    GameObject* root = MakeGameObject("Animated", false);
    GameObject* body = MakeGameObject("Body", false);
    SetParentOf(body, root);
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    body->AddComponentInternal(renderer);
    renderer->OnAwake(0);
    Animation* animation = MakeAnimation({MakeClip("run", 1.0f, 2)}, root);
    animation->SetCullingType(Animation::kAnimateWhenVisible);
    animation->Play("run", Animation::kStopSameLayer);
    AnimationState* run = animation->GetState("run");
    // The renderer sits on the child, so the search for culling renderers reaches below the
    // component's own object.
    ASSERT_EQ(animation->GetCullingRenderers().size(), 1u);
    // Play has enabled the state, but no renderer is visible yet. The component stays off the
    // list, and the frame that follows leaves its time at 0.
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
    Frame(10.25);
    EXPECT_EQ(run->GetTime(), 0.0f);

    time->SetTime(10.5);
    // Becoming visible updates the component at once, without waiting for a frame. The state
    // started at 10 and the clock shows 10.5, so the hidden time is made up and it stands at 0.5.
    renderer->NotifyBecameVisible();
    EXPECT_TRUE(animation->GetManagerLink().IsLinked());
    EXPECT_FLOAT_EQ(run->GetTime(), 0.5f);
    Frame(10.75);
    EXPECT_FLOAT_EQ(run->GetTime(), 0.75f);

    renderer->NotifyBecameInvisible();
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
    renderer->NotifyBecameVisible();
    EXPECT_TRUE(animation->GetManagerLink().IsLinked());
    // The renderer goes while it is visible. The component must drop its pointer to it and, with
    // no visible renderer left, leave the list.
    DestroyObjectAndFree(renderer);
    EXPECT_TRUE(animation->GetCullingRenderers().empty());
    EXPECT_FALSE(animation->GetManagerLink().IsLinked());
}

TEST_F(AnimationTest, PhysicsComponentsRunOnlyInFixedSteps)
{
    // The clip lasts 10 s, so the half second played below cannot wrap and the times compare
    // directly.
    Animation* animation = MakeAnimation({MakeClip("run", 10.0f, 2)});
    animation->SetAnimatePhysics(true);
    animation->Play("run", Animation::kStopSameLayer);
    AnimationState* run = animation->GetState("run");
    ASSERT_TRUE(animation->GetManagerLink().IsLinked());
    // Outside a fixed step the hook passes this component over, although it is linked and its
    // state is enabled.
    Frame(10.5);
    EXPECT_EQ(run->GetTime(), 0.0f);
    int steps = 0;
    // Each call moves the clock one fixed step towards the 10.5 already set. Inside such a step
    // the same hook does advance the component, to the fixed time elapsed since 10.
    while (time->NextFixedStep()) {
        GetPlayerLoopHooks().LegacyAnimationUpdate();
        EXPECT_FLOAT_EQ(run->GetTime(), static_cast<float>(time->GetFixedTime() - 10.0));
        ++steps;
    }
    // Without this the test would also pass if no fixed step came up at all.
    EXPECT_GT(steps, 1);
}

}  // namespace AnimationTests
