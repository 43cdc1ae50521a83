// The evaluation passes on job workers: a scene of 64 animators (generic and
// humanoid, one to three layers, clip events, root motion, different speeds
// and update modes) run for 100 frames on 0, 1 and 4 workers leaves every
// bound transform, evaluated value and state machine bit for bit the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace AnimatorThreadsTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

constexpr int kAnimators = 64;
constexpr int kFrames = 100;

void AppendBytes(std::vector<uint8_t>& out, const void* bytes, std::size_t size)
{
    const auto* begin = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), begin, begin + size);
}

void AppendValues(std::vector<uint8_t>& out, const gaitwork::ValueArray& values)
{
    AppendBytes(out, values.m_FloatValues.Get(), sizeof(float) * values.m_FloatCount);
    AppendBytes(out, values.m_IntValues.Get(), sizeof(int32_t) * values.m_IntCount);
    AppendBytes(out, values.m_PositionValues.Get(), sizeof(gaitwork::float4) * values.m_PositionCount);
    AppendBytes(out, values.m_QuaternionValues.Get(), sizeof(gaitwork::float4) * values.m_QuaternionCount);
    AppendBytes(out, values.m_ScaleValues.Get(), sizeof(gaitwork::float4) * values.m_ScaleCount);
}

// Where each state machine stands: states, times and transition.
void AppendStateMachines(std::vector<uint8_t>& out, const gaitwork::ControllerMemory& memory)
{
    for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i) {
        const gaitwork::StateMachineMemory& machine = *memory.m_StateMachineMemory[i];
        const float state[] = {static_cast<float>(machine.m_CurrentStateIndex),
                               static_cast<float>(machine.m_NextStateIndex), machine.m_CurrentStatePreviousTime,
                               machine.m_NextStatePreviousTime, machine.m_TransitionTime};
        AppendBytes(out, state, sizeof state);
    }
    AppendBytes(out, memory.m_LayerWeights.Get(), sizeof(float) * memory.m_LayerCount);
}

// Everything the passes wrote into the scene: every node's local pose, each
// animator's evaluated values, avatar transform and root displacement.
std::vector<uint8_t> Snapshot(const std::vector<AnimatedObject>& objects)
{
    std::vector<uint8_t> out;
    for (const AnimatedObject& object : objects) {
        for (GameObject* node : object.nodes) {
            const Transform& transform = *node->GetTransform();
            const Vector3f position = transform.GetLocalPosition();
            const Quaternionf rotation = transform.GetLocalRotation();
            const Vector3f scale = transform.GetLocalScale();
            AppendBytes(out, &position, sizeof position);
            AppendBytes(out, &rotation, sizeof rotation);
            AppendBytes(out, &scale, sizeof scale);
        }
        const AnimatorBoundBlock& bound = object.animator->GetBound();
        if (bound.avatarOutput == nullptr || bound.avatarOutput->m_Values.IsNull() || bound.memory == nullptr) {
            out.push_back(0xEE);
            continue;
        }
        AppendValues(out, *bound.avatarOutput->m_Values);
        AppendStateMachines(out, *bound.memory->m_ControllerMemory);
        AppendBytes(out, &bound.memory->m_AvatarX, sizeof bound.memory->m_AvatarX);
        AppendBytes(out, &object.animator->deltaPosition, sizeof object.animator->deltaPosition);
    }
    return out;
}

struct Avatars {
    Avatar* generic;
    Avatar* human;
};

// Rig i of a scene ("Rig<i>"): generic for even i, humanoid for odd, root
// motion applied but for every third; kept in both lists.
Animator& AddRig(AnimatorScene& scene, int i, Avatars avatars, RuntimeAnimatorController* controller, int32_t mode,
                 std::vector<AnimatedObject>& objects, std::vector<Animator*>& animators)
{
    const bool isHuman = i % 2 == 1;
    const std::string name = "Rig" + std::to_string(i);
    objects.push_back(
        scene.MakeAnimated(name.c_str(), isHuman ? avatars.human : avatars.generic, isHuman, controller, mode));
    Animator& animator = *objects.back().animator;
    animator.SetApplyRootMotion(i % 3 != 2);
    animators.push_back(&animator);
    return animator;
}

// One run of the scene on a scheduler of the given worker count.
std::vector<uint8_t> RunScene(int workers)
{
    AnimatorScene scene;
    Avatar* generic = scene.MakeAvatar(false);
    Avatar* human = scene.MakeAvatar(true);
    std::vector<AnimationClip*> clips{scene.MakeClip(1.0f, true), scene.MakeClip(-0.5f, false),
                                      scene.MakeClip(2.0f, true)};
    std::vector<AnimatorController*> controllers{scene.MakeController(clips, 1), scene.MakeController(clips, 2),
                                                 scene.MakeController(clips, 3, 1)};
    if (generic == nullptr || human == nullptr || clips[0] == nullptr || controllers[2] == nullptr) {
        ADD_FAILURE() << "the scene's assets could not be made";
        return {};
    }
    std::vector<AnimatedObject> objects;
    std::vector<Animator*> animators;
    for (int i = 0; i < kAnimators; ++i) {
        const int32_t mode = i % 5 == 4 ? Animator::kUpdateUnscaledTime : Animator::kUpdateNormal;
        Animator& animator = AddRig(scene, i, {generic, human}, controllers[i % 3], mode, objects, animators);
        animator.speed = 0.5f + 0.125f * static_cast<float>(i % 7);
        objects.back().root->GetTransform()->SetPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
    }
    JobScheduler scheduler(workers, 4, -1);
    std::vector<uint8_t> first;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == 1)
            first = Snapshot(objects);
        const float delta = frame % 25 == 24 ? 0.0f : 1.0f / 30.0f + 0.001f * static_cast<float>(frame % 4);
        Animator::UpdateAnimators(animators.data(), kAnimators, true, false, delta, 1.0f / 30.0f, &scheduler);
        Animator::UpdateAnimators(animators.data(), kAnimators, false, true, delta, 1.0f / 30.0f, &scheduler);
    }
    for (Animator* animator : animators)
        EXPECT_TRUE(animator->IsBound());
    std::vector<uint8_t> last = Snapshot(objects);
    EXPECT_NE(first, last) << "the scene animates";
    return last;
}

TEST(AnimatorThreadsTest, SixtyFourAnimatorsEvaluateTheSameOnZeroOneAndFourWorkers)
{
    StartSceneRuntime();
    const std::vector<uint8_t> inline_ = RunScene(0);
    ASSERT_FALSE(inline_.empty());
    for (int workers : {1, 4}) {
        const std::vector<uint8_t> threaded = RunScene(workers);
        ASSERT_EQ(threaded.size(), inline_.size()) << workers << " workers";
        EXPECT_EQ(std::memcmp(threaded.data(), inline_.data(), inline_.size()), 0) << workers << " workers";
    }
}

// "<game object> <mask>" for every "OnTransformChanged" a recorder receives.
void RecordTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    char mask[16];
    std::snprintf(mask, sizeof(mask), " %#x", static_cast<unsigned>(payload.value.intValue));
    EventLog().push_back(std::string(static_cast<Component*>(receiver)->GetName()) + mask);
}

struct ListenedRun {
    std::vector<uint8_t> snapshot;
    std::vector<std::string> messages;
    int pendingAfterWriteBack = 0;  // transforms left with pending changes, summed over the frames
    std::vector<int> movedInJob;    // the rigs whose last root motion ran in a job
};

// A scene runtime where the recorders hear "OnTransformChanged".
void StartListenedRuntime()
{
    StartSceneRuntime([] {
        RegisterMessageHandler(RecordingComponent::kClassID, kOnTransformChanged, &RecordTransformChanged,
                               kPayloadInt);
    });
}

// What the listeners heard and the poses reached are those of the inline run.
void ExpectSameRun(const ListenedRun& threaded, const ListenedRun& inline_)
{
    EXPECT_EQ(threaded.messages, inline_.messages);
    ASSERT_EQ(threaded.snapshot.size(), inline_.snapshot.size());
    EXPECT_EQ(std::memcmp(threaded.snapshot.data(), inline_.snapshot.data(), inline_.snapshot.size()), 0);
}

// The rigs of a listened scene: generic and humanoid in turn, one controller
// of two clips; false when the assets could not be made.
bool AddListenedRigs(AnimatorScene& scene, int count, std::vector<AnimatedObject>& objects,
                     std::vector<Animator*>& animators)
{
    Avatar* generic = scene.MakeAvatar(false);
    Avatar* human = scene.MakeAvatar(true);
    std::vector<AnimationClip*> clips{scene.MakeClip(1.0f, false), scene.MakeClip(-0.5f, false)};
    AnimatorController* controller = scene.MakeController(clips, 2);
    if (generic == nullptr || human == nullptr || controller == nullptr) {
        ADD_FAILURE() << "the scene's assets could not be made";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        Animator& animator = AddRig(scene, i, {generic, human}, controller, Animator::kUpdateNormal, objects, animators);
        animator.speed = 0.75f + 0.125f * static_cast<float>(i % 3);
    }
    return true;
}

// Twenty frames of both passes on a scheduler of the given worker count;
// betweenFrames, when given, is called before each frame with its index.
ListenedRun RunListenedFrames(const std::vector<AnimatedObject>& objects, std::vector<Animator*>& animators,
                              int workers, const std::function<void(int)>& betweenFrames = {})
{
    const int count = static_cast<int>(animators.size());
    JobScheduler scheduler(workers, 4, -1);
    ListenedRun run;
    EventLog().clear();
    for (int frame = 0; frame < 20; ++frame) {
        if (betweenFrames)
            betweenFrames(frame);
        const float delta = 1.0f / 30.0f + 0.001f * static_cast<float>(frame % 4);
        Animator::UpdateAnimators(animators.data(), count, true, false, delta, delta, &scheduler);
        Animator::UpdateAnimators(animators.data(), count, false, true, delta, delta, &scheduler);
        for (const AnimatedObject& object : objects)
            for (GameObject* node : object.nodes)
                run.pendingAfterWriteBack += node->GetTransform()->GetPendingChangeMask() != 0 ? 1 : 0;
    }
    for (int i = 0; i < count; ++i) {
        if (animators[i]->GetBound().rootMotionInJob != 0)
            run.movedInJob.push_back(i);
    }
    run.messages = EventLog();
    run.snapshot = Snapshot(objects);
    return run;
}

// Twelve animators, generic and humanoid in turn: every node of rigs 2 and 3
// listens to its transform changes; rig 5 hangs below rig 4's body and rig 7
// below rig 9's root (the flush of rig 4's or 9's hierarchy reaches into
// theirs; the humanoids' jobs write their bones).
ListenedRun RunListenedScene(int workers)
{
    AnimatorScene scene;
    std::vector<AnimatedObject> objects;
    std::vector<Animator*> animators;
    if (!AddListenedRigs(scene, 12, objects, animators))
        return {};
    for (int listened : {2, 3}) {
        for (GameObject* node : objects[listened].nodes)
            node->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    }
    SetParentOf(objects[5].root, objects[4].nodes[1]);
    SetParentOf(objects[7].root, objects[9].root);
    return RunListenedFrames(objects, animators, workers);
}

// The write-back flushes every hierarchy, listened or nested, and the
// listeners hear the same changes in the same order on any worker count;
// the listened bones hear their own written changes (no inherited bit).
TEST(AnimatorThreadsTest, ListenedAndNestedHierarchiesAreFlushedAlikeOnZeroAndFourWorkers)
{
    StartListenedRuntime();
    const ListenedRun inline_ = RunListenedScene(0);
    ASSERT_FALSE(inline_.snapshot.empty());
    EXPECT_EQ(inline_.pendingAfterWriteBack, 0);
    const auto own = std::count_if(inline_.messages.begin(), inline_.messages.end(), [](const std::string& line) {
        return (std::stoul(line.substr(line.rfind(' ') + 1), nullptr, 16) & kInheritedChange) == 0;
    });
    EXPECT_GE(own, 20) << "a written bone's change is sent by the flush";
    const ListenedRun threaded = RunListenedScene(4);
    EXPECT_EQ(threaded.pendingAfterWriteBack, 0);
    EXPECT_TRUE(threaded.movedInJob.empty()) << "nested rigs move their roots on the main thread";
    ExpectSameRun(threaded, inline_);
}

// Eight rigs apart from one another; a bone of rig 3 listens to its
// transform changes, so that rig's root motion is the main thread's.
ListenedRun RunRootMovedScene(int workers)
{
    AnimatorScene scene;
    std::vector<AnimatedObject> objects;
    std::vector<Animator*> animators;
    if (!AddListenedRigs(scene, 8, objects, animators))
        return {};
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].root->GetTransform()->SetPosition(Vector3f(2.0f * static_cast<float>(i), 0.0f, 1.0f));
    objects[3].nodes[1]->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    return RunListenedFrames(objects, animators, workers);
}

// On workers the root motion of hierarchies nobody but their animator
// listens to runs in the jobs, the listened rig's on the main thread: the
// poses, the avatar transforms and what the listener hears match the inline
// run.
TEST(AnimatorThreadsTest, RootMotionInJobsMatchesTheInlineRun)
{
    StartListenedRuntime();
    const ListenedRun inline_ = RunRootMovedScene(0);
    ASSERT_FALSE(inline_.snapshot.empty());
    EXPECT_TRUE(inline_.movedInJob.empty());
    EXPECT_FALSE(inline_.messages.empty());
    const ListenedRun threaded = RunRootMovedScene(4);
    EXPECT_EQ(threaded.movedInJob, (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
    ExpectSameRun(threaded, inline_);
}

// Rigs apart from one another until frame 10, when rig 5 is hung below rig
// 4's body: from then on every root moves on the main thread and rig 4's
// flush reaches into rig 5, as in the inline run.
ListenedRun RunRehungScene(int workers)
{
    AnimatorScene scene;
    std::vector<AnimatedObject> objects;
    std::vector<Animator*> animators;
    if (!AddListenedRigs(scene, 8, objects, animators))
        return {};
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].root->GetTransform()->SetPosition(Vector3f(2.0f * static_cast<float>(i), 0.0f, 1.0f));
    return RunListenedFrames(objects, animators, workers, [&objects](int frame) {
        if (frame == 10)
            SetParentOf(objects[5].root, objects[4].nodes[1]);
    });
}

TEST(AnimatorThreadsTest, AnAnimatorHungBelowAnotherBetweenFramesMovesOnTheMainThread)
{
    StartListenedRuntime();
    const ListenedRun inline_ = RunRehungScene(0);
    ASSERT_FALSE(inline_.snapshot.empty());
    const ListenedRun threaded = RunRehungScene(4);
    EXPECT_TRUE(threaded.movedInJob.empty());
    EXPECT_EQ(threaded.pendingAfterWriteBack, 0);
    ExpectSameRun(threaded, inline_);
}

// Seventy rigs apart from one another on seventy workers: more threads, and
// more animators, than a group cuts into runs.
ListenedRun RunCrowdOnManyWorkers(int workers)
{
    AnimatorScene scene;
    std::vector<AnimatedObject> objects;
    std::vector<Animator*> animators;
    if (!AddListenedRigs(scene, 70, objects, animators))
        return {};
    return RunListenedFrames(objects, animators, workers);
}

TEST(AnimatorThreadsTest, MoreWorkersThanRunsEvaluateAsInline)
{
    StartListenedRuntime();
    const ListenedRun inline_ = RunCrowdOnManyWorkers(0);
    ASSERT_FALSE(inline_.snapshot.empty());
    ExpectSameRun(RunCrowdOnManyWorkers(70), inline_);
}

} // namespace AnimatorThreadsTests
