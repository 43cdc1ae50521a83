// The two evaluation passes of Animator::UpdateAnimators. The per-animator
// work runs as jobs, one group per step over the animators of the pass, each
// job a run of consecutive animators; messages, events and everything that
// touches other components run on the main thread between the groups.
#include "Runtime/animation/animator/AnimatorEvaluation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/animator/AnimatorMemory.h"
#include "Runtime/animation/animator/AvatarPlayback.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/AvatarEvaluation.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/LayerEvaluation.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/scene/Transform.h"

namespace {

using gaitwork::float4;
using gaitwork::xform;
using AnimatorList = LabeledArray<Animator*>;

// ---- The evaluation data ----

template <class T>
T* AllocateRecords(uint32_t count, gaitwork::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(T) * count, alignof(T));
    return block != nullptr ? static_cast<T*>(std::memset(block, 0, sizeof(T) * count)) : nullptr;
}

template <class T>
void FreeRecords(T*& records, gaitwork::memory::Allocator& allocator)
{
    if (records != nullptr)
        allocator.Deallocate(const_cast<void*>(static_cast<const void*>(records)));
    records = nullptr;
}

// The value index of the skeleton node's bound value of one type, or none.
uint32_t BoundValueIndex(const gaitwork::ValueArrayConstant& values, uint32_t id, uint32_t type)
{
    const gaitwork::ValueConstant* entries = values.m_ValueArray.Get();
    for (uint32_t v = 0; v < values.m_Count; ++v) {
        if (entries[v].m_ID == id && entries[v].m_Type == type)
            return entries[v].m_Index;
    }
    return gaitwork::kNoBoundValue;
}

void FillBoneBindings(const gaitwork::Skeleton& skeleton, const gaitwork::ValueArrayConstant& values,
                      gaitwork::AnimatorBoneBinding* bones)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i) {
        bones[i].m_PositionIndex = BoundValueIndex(values, ids[i], gaitwork::kPositionType);
        bones[i].m_RotationIndex = BoundValueIndex(values, ids[i], gaitwork::kQuaternionType);
        bones[i].m_ScaleIndex = BoundValueIndex(values, ids[i], gaitwork::kScaleType);
    }
}

void FillClipBindings(const AnimationSet& set, AnimatorEvaluationData& data)
{
    for (uint32_t i = 0; i < set.m_ClipCount; ++i) {
        const AnimationSetClip& clip = set.m_ClipArray[i];
        gaitwork::AnimatorClipBinding& binding = data.clipBindings[i];
        binding.m_Clip = clip.m_Clip;
        binding.m_ClipID = i;
        binding.m_FloatCurves = clip.m_FloatCurves;
        binding.m_IntCurves = clip.m_IntCurves;
        binding.m_PositionCurves = clip.m_PositionCurves;
        binding.m_QuaternionCurves = clip.m_QuaternionCurves;
        binding.m_ScaleCurves = clip.m_ScaleCurves;
        binding.m_IntTable = reinterpret_cast<const uint8_t*>(clip.m_PPtrCurveMapping);
        binding.m_IntTableCount = 0;
        data.clips[i] = clip.m_Clip;
    }
}

// The binding cache's defaults, read from the bound objects, stand in for
// the plain ones where it has them.
void TakeBindingCacheDefaults(const AnimatorBoundBlock& bound, AnimatorEvaluationData& data)
{
    const BindingDefaults* defaults = bound.genericBindings != nullptr ? bound.genericBindings->m_Defaults : nullptr;
    if (defaults == nullptr || defaults->m_DefaultValues == nullptr || defaults->m_ValueConstant == nullptr)
        return;
    gaitwork::AnimatorEvaluationContext& context = data.context;
    context.m_DefaultValues = defaults->m_DefaultValues;
    context.m_ValueConstant = defaults->m_ValueConstant;
    if (defaults->m_NodeValueIndices != nullptr && context.m_BoneCount != 0) {
        std::memcpy(data.boneBindings, defaults->m_NodeValueIndices,
                    sizeof(gaitwork::AnimatorBoneBinding) * context.m_BoneCount);
    }
    if (defaults->m_LayerRootMotion != nullptr) {
        for (uint32_t l = 0; l < context.m_LayerCount && l < defaults->m_LayerCount; ++l)
            data.layerBindings[l].m_RootMotion = defaults->m_LayerRootMotion[l];
    }
}

bool FillEvaluationData(const AnimatorBoundBlock& bound, AnimatorEvaluationData& data,
                        gaitwork::memory::Allocator& allocator)
{
    const AnimationSet& set = *bound.animationSetBindings->m_AnimationSet;
    const gaitwork::ValueArrayConstant& values = *set.m_BindingValues;
    const gaitwork::AvatarConstant& avatar = *bound.avatarConstant;
    const gaitwork::ControllerConstant& controller = *bound.controllerConstant;
    const gaitwork::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t boneCount = skeleton != nullptr ? skeleton->m_Count : 0;
    const uint32_t layerCount = controller.m_LayerCount;

    data.clipCount = set.m_ClipCount;
    data.clipBindings = AllocateRecords<gaitwork::AnimatorClipBinding>(set.m_ClipCount, allocator);
    data.clips = AllocateRecords<const gaitwork::ClipMuscleConstant*>(set.m_ClipCount, allocator);
    data.layerBindings = AllocateRecords<gaitwork::AnimatorLayerBinding>(layerCount, allocator);
    data.boneBindings = AllocateRecords<gaitwork::AnimatorBoneBinding>(boneCount, allocator);
    data.defaultValues = gaitwork::CreateValueArray(values, allocator);
    if ((set.m_ClipCount != 0 && (data.clipBindings == nullptr || data.clips == nullptr)) ||
        (layerCount != 0 && data.layerBindings == nullptr) || (boneCount != 0 && data.boneBindings == nullptr) ||
        data.defaultValues == nullptr)
        return false;
    FillClipBindings(set, data);
    data.clipList = gaitwork::CreateAnimatorClipList(data.clips, data.clipCount, allocator);
    if (data.clipList == nullptr)
        return false;
    for (uint32_t l = 0; l < layerCount; ++l)
        data.layerBindings[l] = {l < set.m_LayerCount ? set.m_LayerMasks[l] : nullptr, l == 0};
    if (skeleton != nullptr)
        FillBoneBindings(*skeleton, values, data.boneBindings);

    gaitwork::AnimatorEvaluationContext& context = data.context;
    context.m_DefaultValues = data.defaultValues;
    context.m_ValueConstant = &values;
    context.m_ParameterValueMap = set.m_ParameterSlots;
    context.m_ClipCount = data.clipCount;
    context.m_ClipBindings = data.clipBindings;
    context.m_IntTableStride = set.m_MappingStride;
    context.m_GravityWeightIndex = set.m_GravityWeightSlot;
    context.m_LayerCount = layerCount;
    context.m_LayerBindings = data.layerBindings;
    context.m_BoneCount = boneCount;
    context.m_BoneBindings = data.boneBindings;
    context.m_AvatarConstant = &avatar;
    context.m_ControllerConstant = &controller;
    TakeBindingCacheDefaults(bound, data);
    return true;
}

// ---- Job groups ----

// The animators of one job group, cut into runs of consecutive animators,
// kRunsPerThread of them per thread. Each job takes one run not taken yet:
// first one of its own thread's, then any. So the same animators land on the
// same thread pass after pass while every thread keeps up, and their
// memory and transforms stay in that processor's cache (written there last,
// the lines would otherwise move between cores on every pass); a thread that
// falls behind has its runs taken by the others.
constexpr size_t kRunsPerThread = 8;
constexpr size_t kMaxRuns = 64;

struct AnimatorRuns {
    const JobScheduler* scheduler = nullptr;
    Animator* const* animators = nullptr;
    size_t animatorCount = 0;
    size_t runCount = 0;
    size_t runsPerThread = 1;
    JobScheduler::JobFunction job = nullptr;
    std::array<std::atomic<bool>, kMaxRuns> taken{};

    bool Take(size_t run) { return !taken[run].load(std::memory_order_relaxed) && !taken[run].exchange(true); }

    size_t TakeRun()
    {
        const size_t own = static_cast<size_t>(scheduler->CurrentThreadSlot()) * runsPerThread;
        for (size_t run = own; run < own + runsPerThread && run < runCount; ++run) {
            if (Take(run))
                return run;
        }
        for (size_t run = 0; run < runCount; ++run) {
            if (Take(run))
                return run;
        }
        return runCount;
    }

    void RunAnimators(size_t run) const
    {
        const size_t end = animatorCount * (run + 1) / runCount;
        for (size_t i = animatorCount * run / runCount; i < end; ++i)
            job(animators[i]);
    }
};

// One job of a group per run; each takes one, so every run is taken once.
void* AnimatorRunJob(void* runs)
{
    auto& self = *static_cast<AnimatorRuns*>(runs);
    const size_t run = self.TakeRun();
    if (run < self.runCount)
        self.RunAnimators(run);
    return nullptr;
}

// The list's animators in one group, awaited; inline when there is no
// scheduler, no worker or no free group.
void RunJobGroup(JobScheduler* scheduler, const AnimatorList& animators, JobScheduler::JobFunction job)
{
    if (animators.empty())
        return;
    const size_t threads = scheduler != nullptr ? static_cast<size_t>(std::max(scheduler->GetWorkerCount(), 0)) + 1 : 1;
    AnimatorRuns runs;
    runs.runsPerThread = std::max<size_t>(1, std::min(kRunsPerThread, kMaxRuns / threads));
    runs.runCount = std::min({animators.size(), threads * runs.runsPerThread, kMaxRuns});
    const int group = threads > 1 ? scheduler->OpenGroup(static_cast<int>(runs.runCount)) : -1;
    if (group < 0) {
        for (Animator* animator : animators)
            job(animator);
        return;
    }
    runs.scheduler = scheduler;
    runs.animators = animators.data();
    runs.animatorCount = animators.size();
    runs.job = job;
    for (size_t r = 0; r < runs.runCount; ++r)
        scheduler->EnqueueJob(group, &AnimatorRunJob, &runs, nullptr);
    scheduler->AwaitGroup(group);
}

AnimatorList MakeTemporaryList(int capacity)
{
    AnimatorList list{LabelAllocator<Animator*>(MemoryLabel::TempAlloc)};
    list.reserve(static_cast<size_t>(capacity));
    return list;
}

// Whether the jobs run on worker threads (not inline, on the main thread).
bool OnWorkers(const JobScheduler* scheduler)
{
    return scheduler != nullptr && scheduler->GetWorkerCount() > 0;
}

// ---- Small helpers ----

float StepOf(const Animator& animator, float deltaTime, float unscaledDeltaTime)
{
    return animator.GetUpdateMode() == Animator::kUpdateUnscaledTime ? unscaledDeltaTime : deltaTime;
}

bool InPlayback(const Animator& animator)
{
    return animator.recorderMode == Animator::kRecorderPlayback ||
           (animator.recorderMode == Animator::kRecorderRecord && animator.speed < 0.0f);
}

// ---- The frame recorder ----

void FreeMemory(AnimatorBoundBlock& bound, gaitwork::memory::Allocator& allocator)
{
    if (bound.memoryBlobSize != 0) {
        allocator.Deallocate(bound.memory);
    } else {
        gaitwork::DestroyControllerMemory(bound.memory->m_ControllerMemory.Get(), allocator);
        gaitwork::DestroyAvatarMemory(bound.memory, allocator);
    }
    bound.memory = nullptr;
    bound.memoryBlobSize = 0;
}

// The memory becomes a contiguous copy of source; false, the memory left as
// it was, when the copy cannot be made.
bool ReplaceMemory(Animator& animator, const gaitwork::AvatarMemory& source)
{
    AnimatorBoundBlock& bound = animator.GetBound();
    uint32_t size = 0;
    gaitwork::AvatarMemory* copy = gaitwork::CopyAnimatorMemory(source, animator.GetAllocator(), size);
    if (copy == nullptr)
        return false;
    FreeMemory(bound, animator.GetAllocator());
    bound.memory = copy;
    bound.memoryBlobSize = size;
    return true;
}

// The recorded frame for time t into the memory; playbackDeltaTime is what
// is left from the frame to t. Without a frame, or when the copy fails, both
// playback times are 0.
void SeekPlayback(Animator& animator, float time)
{
    float frameTime = 0.0f;
    const gaitwork::AvatarMemory* snapshot = animator.playback.SeekFrame(time, frameTime);
    AnimatorBoundBlock& bound = animator.GetBound();
    const bool contiguous = bound.memoryBlobSize != 0 || ReplaceMemory(animator, *bound.memory);
    if (snapshot == nullptr || !contiguous || !ReplaceMemory(animator, *snapshot)) {
        animator.playbackDeltaTime = 0.0f;
        animator.playbackTime = 0.0f;
        return;
    }
    animator.playbackTime = time;
    animator.playbackDeltaTime = time - frameTime;
}

// The evaluation delta time of the state-machine pass.
float EvaluationDeltaTime(Animator& animator, float step)
{
    if (!InPlayback(animator))
        return animator.speed * step;
    if (animator.recorderMode == Animator::kRecorderRecord)
        SeekPlayback(animator, animator.playback.CursorTime() + animator.speed * step);
    const float evaluated = animator.playbackDeltaTime;
    animator.playbackDeltaTime = 0.0f;
    return evaluated;
}

void RecordFrame(Animator& animator, float step)
{
    if (animator.recorderMode == Animator::kRecorderRecord && animator.speed >= 0.0f)
        animator.playback.RecordFrame(*animator.GetBound().memory, animator.speed * step);
}

Transform* OwnTransform(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

bool HasRootMotionSource(const gaitwork::AvatarConstant& avatar)
{
    return gaitwork::AvatarIsHuman(avatar) || avatar.m_RootMotionBoneIndex != -1;
}

Vector3f ToVector3(const float4& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}

Quaternionf ToQuaternion(const float4& q)
{
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}

gaitwork::ControllerWorkspace& ControllerWorkspaceOf(Animator& animator)
{
    return *animator.GetBound().workspace->m_ControllerWorkspace;
}

// ---- The state-machine pass ----

// Target matching of a humanoid: a request of another state, or one made
// while layer 0 is in transition, waits (suspended for the step). The request
// holds no end time, so the step that reaches its start time completes it:
// the step's root motion takes the target, weighted by the position mask and
// the rotation weight, and the request ends.
void MatchTarget(Animator& animator, gaitwork::MotionOutput& motion)
{
    AnimatorTargetMatch& request = animator.targetMatch;
    if (request.startNormalizedTime < 0.0f)
        return;
    AnimatorBoundBlock& bound = animator.GetBound();
    const gaitwork::ControllerMemory& controllerMemory = *bound.memory->m_ControllerMemory;
    const gaitwork::ControllerConstant& controller = *bound.controllerConstant;
    const uint32_t machineIndex = controller.m_LayerCount != 0 ? controller.m_LayerArray[0]->m_StateMachineIndex : 0;
    if (controller.m_LayerCount == 0 || machineIndex >= controller.m_StateMachineCount ||
        machineIndex >= controllerMemory.m_StateMachineCount) {
        request.suspended = 0;
        return;
    }
    const gaitwork::StateMachineMemory& layer0 = *controllerMemory.m_StateMachineMemory[machineIndex];
    const gaitwork::StateMachineConstant& machine = *controller.m_StateMachineArray[machineIndex];
    const bool inTransition = layer0.m_InTransition;
    const bool sameState = layer0.m_CurrentStateIndex < machine.m_StateConstantCount &&
                           (machine.m_StateConstantArray[layer0.m_CurrentStateIndex]->m_NameID == request.stateHash ||
                            machine.m_StateConstantArray[layer0.m_CurrentStateIndex]->m_PathID == request.stateHash);
    request.suspended = inTransition || !sameState ? 1 : 0;
    if (request.suspended == 0 && layer0.m_CurrentStatePreviousTime >= request.startNormalizedTime) {
        const float4 mask(request.positionWeightMask.x, request.positionWeightMask.y, request.positionWeightMask.z,
                          0.0f);
        motion.m_DX.t = motion.m_DX.t + mask * (motion.m_TargetX.t - motion.m_DX.t);
        motion.m_DX.q = gaitwork::quatLerp(motion.m_DX.q, motion.m_TargetX.q, request.rotationWeight);
        request.startNormalizedTime = -1.0f;
        request.stateHash = 0;
    }
    request.suspended = 0;
}

void EvaluateStateMachineStep(Animator& animator)
{
    AnimatorBoundBlock& bound = animator.GetBound();
    AnimatorEvaluationData& data = *bound.evaluation;
    const gaitwork::AvatarConstant& avatar = *bound.avatarConstant;
    gaitwork::AvatarMemory& memory = *bound.memory;
    gaitwork::AvatarOutput& output = *bound.avatarOutput;
    animator.deltaPosition = Vector3f(0.0f, 0.0f, 0.0f);

    gaitwork::EvaluateControllerStateMachines(*bound.avatarInput, *bound.workspace, *memory.m_ControllerMemory,
                                              *bound.controllerConstant, data.clips, data.clipCount);
    gaitwork::EvaluateAnimatorLayers(data.context, *bound.avatarInput, output, memory, *bound.workspace,
                                     *data.clipList);
    gaitwork::MotionOutput* motion = output.m_MotionOutput.Get();
    if (!HasRootMotionSource(avatar) || motion == nullptr)
        return;
    const bool human = gaitwork::AvatarIsHuman(avatar);
    const float humanScale = human ? avatar.m_Human->m_Scale : 1.0f;
    if (human) {
        motion->m_TargetX.t = motion->m_TargetX.t * float4(humanScale);
        MatchTarget(animator, *motion);
    }
    const xform& avatarX = memory.m_AvatarX;
    const float4 step = motion->m_DX.t * avatarX.s * float4(humanScale);
    animator.deltaPosition = ToVector3(gaitwork::quatRotate(gaitwork::normalize(avatarX.q), step));
    gaitwork::IntegrateRootMotion(avatar, *bound.avatarInput, output, memory, *bound.workspace);
}

void* StateMachineJob(void* animator)
{
    EvaluateStateMachineStep(*static_cast<Animator*>(animator));
    return nullptr;
}

// An event's script may unbind the animator, which frees the records: the
// walk then stops. True when a clip with events was stepped (its scripts may
// have run).
bool FireRecordedClipEvents(Animator& animator, AnimationClip* (*clipAt)(const void* clips, int32_t index),
                            const void* clips)
{
    bool stepped = false;
    for (uint32_t i = 0; animator.IsBound() && i < ControllerWorkspaceOf(animator).m_ClipInfoCount; ++i) {
        const gaitwork::ClipInfoRecord record = ControllerWorkspaceOf(animator).m_ClipInfoArray[i];
        AnimationClip* clip = record.m_ClipID >= 0 ? clipAt(clips, record.m_ClipID) : nullptr;
        if (clip == nullptr || !clip->HasEvents())
            continue;
        stepped = true;
        if (record.m_Reverse != 0)
            clip->FireEvents(animator, record.m_Time, record.m_PreviousTime);
        else
            clip->FireEvents(animator, record.m_PreviousTime, record.m_Time);
    }
    return stepped;
}

AnimationClip* ClipOfList(const void* clips, int32_t index)
{
    const auto& list = *static_cast<const std::vector<PPtr<AnimationClip>>*>(clips);
    return static_cast<size_t>(index) < list.size() ? list[index].Resolve() : nullptr;
}

AnimationClip* ClipOfIds(const void* clips, int32_t index)
{
    const auto& ids = *static_cast<const std::vector<InstanceID>*>(clips);
    return static_cast<size_t>(index) < ids.size() ? PPtr<AnimationClip>(ids[index]).Resolve() : nullptr;
}

template <class Clips>
bool AnyClipHasEvents(const Clips& clips, AnimationClip* (*clipAt)(const void*, int32_t))
{
    for (size_t i = 0; i < clips.size(); ++i) {
        const AnimationClip* clip = clipAt(&clips, static_cast<int32_t>(i));
        if (clip != nullptr && clip->HasEvents())
            return true;
    }
    return false;
}

// What the event step of one pass found of the controllers' clip lists: a
// controller without a clip that has events gives its animators nothing to
// fire, and their records are not read; one with such a clip sends its
// animators through their records without looking again. What was found
// holds until an event's script runs, which may change clips, controllers
// or any other object.
class ControllerClipEvents {
public:
    enum Found : uint8_t { kUnknown, kNone, kSome };

    Found Find(InstanceID controller) const
    {
        for (const Entry& entry : m_Entries) {
            if (controller != 0 && entry.controller == controller)
                return entry.found;
        }
        return kUnknown;
    }
    void Note(InstanceID controller, Found found)
    {
        m_Entries[m_Next] = Entry{controller, found};
        m_Next = (m_Next + 1) % m_Entries.size();
    }
    void Forget() { m_Entries.fill(Entry{}); }

private:
    struct Entry {
        InstanceID controller = 0;
        Found found = kUnknown;
    };
    std::array<Entry, 8> m_Entries{};
    size_t m_Next = 0;
};

// Whether the animator's controller has a clip with events for the event
// step to look at (none when the animator fires no events).
ControllerClipEvents::Found ClipEventsOf(Animator& animator, ControllerClipEvents& found)
{
    if (animator.fireEvents == 0 || !animator.IsBound())
        return ControllerClipEvents::kNone;
    const InstanceID id = animator.GetControllerInstanceID();
    const ControllerClipEvents::Found known = found.Find(id);
    if (known != ControllerClipEvents::kUnknown)
        return known;
    RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController();
    if (controller == nullptr)
        return ControllerClipEvents::kNone;
    const bool some = controller->GetClassID() == ClassIDs::AnimatorController
                          ? AnyClipHasEvents(static_cast<AnimatorController*>(controller)->GetClipList(), &ClipOfList)
                          : AnyClipHasEvents(controller->GetAnimationClips(), &ClipOfIds);
    const ControllerClipEvents::Found answer = some ? ControllerClipEvents::kSome : ControllerClipEvents::kNone;
    found.Note(id, answer);
    return answer;
}

// Whether an animator of the list may fire events in the event step.
bool AnyClipEventsToFire(const AnimatorList& animators, ControllerClipEvents& found)
{
    for (Animator* animator : animators) {
        if (ClipEventsOf(*animator, found) == ControllerClipEvents::kSome)
            return true;
    }
    return false;
}

// The events crossed by the clips the controller workspace recorded for this
// step. A plain controller's own clip list is read in place; other
// controllers hand out a copy of theirs.
void FireClipEvents(Animator& animator, ControllerClipEvents& found)
{
    if (ClipEventsOf(animator, found) != ControllerClipEvents::kSome)
        return;
    RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController();
    if (controller == nullptr || ControllerWorkspaceOf(animator).m_ClipInfoArray.IsNull())
        return;
    bool stepped = false;
    if (controller->GetClassID() == ClassIDs::AnimatorController) {
        stepped = FireRecordedClipEvents(animator, &ClipOfList,
                                         &static_cast<AnimatorController*>(controller)->GetClipList());
    } else {
        const std::vector<InstanceID> clips = controller->GetAnimationClips();
        stepped = FireRecordedClipEvents(animator, &ClipOfIds, &clips);
    }
    if (stepped)
        found.Forget();
}

void SetWorldPose(Transform& transform, const xform& x, const float4& rotation)
{
    transform.SetPositionAndRotation(ToVector3(x.t), ToQuaternion(rotation));
}

// Built-in root motion: the receivers (rigid bodies, character controllers)
// move their bodies; without one the transform takes the avatar transform.
void ApplyBuiltinRootMotion(Animator& animator, GameObject& gameObject, Transform& transform)
{
    const AnimatorBoundBlock& bound = animator.GetBound();
    const xform& avatarX = bound.memory->m_AvatarX;
    const gaitwork::MotionOutput* motion = bound.avatarOutput->m_MotionOutput.Get();
    RootMotionData data;
    data.deltaPosition = animator.deltaPosition;
    data.targetRotation = ToQuaternion(gaitwork::normalize(avatarX.q));
    data.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    data.didApply = 0;
    MessagePayload payload = MessagePayload::FromRecord(kPayloadRootMotion, &data);
    gameObject.SendInternalMessage(kOnAnimatorMoveBuiltin, payload);
    if (data.didApply == 0)
        transform.SetPositionAndRotation(ToVector3(avatarX.t), data.targetRotation);
}

// The avatar transform, as the root now stands, for the next step to
// integrate from.
void FollowRoot(Animator& animator, const Transform& transform)
{
    const Vector3f position = transform.GetPosition();
    const Quaternionf rotation = transform.GetRotation();
    xform& followed = animator.GetBound().memory->m_AvatarX;
    followed.t = float4(position.x, position.y, position.z, 0.0f);
    followed.q = float4(rotation.x, rotation.y, rotation.z, rotation.w);
}

void ApplyRootMotion(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    Transform* transform = OwnTransform(animator);
    if (gameObject == nullptr || transform == nullptr || !animator.IsBound())
        return;
    AnimatorBoundBlock& bound = animator.GetBound();
    xform& avatarX = bound.memory->m_AvatarX;
    const bool source = HasRootMotionSource(*bound.avatarConstant);
    const bool playback = InPlayback(animator);
    const bool rootBindings = HasRootTransformBindings(bound.genericBindings);
    if (playback) {
        if (source && animator.GetApplyRootMotion())
            SetWorldPose(*transform, avatarX, gaitwork::normalize(avatarX.q));
        else if (rootBindings)
            ApplyRootTransformValues(bound.genericBindings, *bound.avatarOutput->m_Values, *transform);
        return;
    }
    if ((gameObject->GetMessageMask() & kHandlesOnAnimatorMove) != 0) {
        MessagePayload payload = MessagePayload::None();
        gameObject->SendInternalMessage(kOnAnimatorMove, payload);
    } else if (source && animator.GetApplyRootMotion()) {
        ApplyBuiltinRootMotion(animator, *gameObject, *transform);
    } else if (rootBindings) {
        ApplyRootTransformValues(bound.genericBindings, *bound.avatarOutput->m_Values, *transform);
    }
    // The script may have unbound the animator, or bound it afresh.
    transform = OwnTransform(animator);
    if (transform == nullptr || !animator.IsBound())
        return;
    FollowRoot(animator, *transform);
}

bool FindAnimatorAbove(Animator& animator)
{
    Transform* transform = OwnTransform(animator);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* above = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return above != nullptr && above->QueryComponentInParents(ClassIDs::Animator) != nullptr;
}

bool HasAnimatorAbove(Animator& animator)
{
    AnimatorEvaluationData* data = animator.GetBound().evaluation;
    if (data == nullptr)
        return FindAnimatorAbove(animator);
    if (!data->animatorAboveKnown || !data->animatorAboveFoundAt.Holds()) {
        data->animatorAbove = FindAnimatorAbove(animator);
        data->animatorAboveFoundAt = HierarchyStamp::Now();
        data->animatorAboveKnown = true;
    }
    return data->animatorAbove;
}

// Whether the animator is the only component of its game object that
// handles "OnTransformChanged" (its handler only copies the root's world
// values into the avatar transform).
bool OnlyHearsItsOwnRoot(Animator& animator, GameObject& gameObject)
{
    const MessageRegistry* registry = MessageRegistryInstance();
    if (registry == nullptr)
        return false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        if (registry->ClassHandles(gameObject.GetComponentClassIDAtIndex(i), kOnTransformChanged.index) &&
            gameObject.GetComponentAtIndex(i) != &animator)
            return false;
    }
    return true;
}

bool MovesRootToAvatar(Animator& animator)
{
    return HasRootMotionSource(*animator.GetBound().avatarConstant) && animator.GetApplyRootMotion();
}

// Whether the root motion sends nothing: no "OnAnimatorMove", and either the
// transform only takes the avatar transform (no receiver of the built-in
// root motion) or nothing is applied (no root curves either).
bool AppliesRootMotionWithoutMessage(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || OwnTransform(animator) == nullptr || !animator.IsBound() || InPlayback(animator) ||
        (gameObject->GetMessageMask() & kHandlesOnAnimatorMove) != 0)
        return false;
    if (MovesRootToAvatar(animator))
        return !gameObject->WillHandleMessage(kOnAnimatorMoveBuiltin) && OnlyHearsItsOwnRoot(animator, *gameObject);
    return !HasRootTransformBindings(animator.GetBound().genericBindings);
}

// ApplyRootMotion of such an animator, when moving its root notifies nobody
// but the animator itself (told here, as the message would) and reads no
// link that would load; otherwise the flag is cleared, nothing
// changes, and the main thread applies it.
void* RootMotionJob(void* animator)
{
    Animator& self = *static_cast<Animator*>(animator);
    AnimatorBoundBlock& bound = self.GetBound();
    Transform& transform = *OwnTransform(self);
    const xform& avatarX = bound.memory->m_AvatarX;
    uint32_t ownMask = 0;
    const bool moved = MovesRootToAvatar(self)
                           ? transform.SetPositionAndRotationQuietly(
                                 ToVector3(avatarX.t), ToQuaternion(gaitwork::normalize(avatarX.q)), ownMask)
                           : transform.ParentChainResolved();
    bound.rootMotionInJob = moved ? 1 : 0;
    if (!moved)
        return nullptr;
    if (ownMask != 0)
        self.OnTransformChanged(static_cast<int32_t>(ownMask));
    FollowRoot(self, transform);
    return nullptr;
}

// Root motion goes to the jobs only when none of the pass's animators sends
// a message for it and none lies below another (their hierarchies are then
// apart, and nobody writes above them).
bool MarkRootMotionJobs(const AnimatorList& kept, const JobScheduler* scheduler)
{
    bool allowed = OnWorkers(scheduler);
    for (Animator* animator : kept)
        allowed = allowed && !HasAnimatorAbove(*animator) && AppliesRootMotionWithoutMessage(*animator);
    for (Animator* animator : kept)
        animator->GetBound().rootMotionInJob = allowed ? 1 : 0;
    return allowed;
}

// The root motion of an animator notifies its whole hierarchy, which the
// previous write-back wrote on other cores: the transforms of the animator
// two places ahead are fetched meanwhile, and the child lists of the one
// next, whose transforms the fetch before brought in.
void FetchTransformsOf(Animator& animator, bool childEntries)
{
    if (!animator.IsBound() || !animator.HasTransformHierarchy())
        return;
    const AnimatorBoundBlock& bound = animator.GetBound();
    FetchBoundTransforms(bound.transformBinding, bound.genericBindings, childEntries);
}

void* StateMachineAndRootMotionJob(void* animator)
{
    StateMachineJob(animator);
    return RootMotionJob(animator);
}

// When no animator of the pass can fire an event, no script runs between
// an animator's step and its root motion: a root motion that may go to the
// jobs is then applied in the step's own job, with no second group and no
// wait between them.
void RunStateMachinePass(const AnimatorList& kept, float deltaTime, float unscaledDeltaTime, JobScheduler* scheduler)
{
    for (Animator* animator : kept) {
        const float evaluated = EvaluationDeltaTime(*animator, StepOf(*animator, deltaTime, unscaledDeltaTime));
        animator->GetBound().avatarInput->m_DeltaTime = evaluated;
    }
    ControllerClipEvents clipEvents;
    const bool events = AnyClipEventsToFire(kept, clipEvents);
    bool inJobs = !events && MarkRootMotionJobs(kept, scheduler);
    RunJobGroup(scheduler, kept, inJobs ? &StateMachineAndRootMotionJob : &StateMachineJob);
    if (events) {
        for (Animator* animator : kept)
            FireClipEvents(*animator, clipEvents);
        inJobs = MarkRootMotionJobs(kept, scheduler);
        if (inJobs)
            RunJobGroup(scheduler, kept, &RootMotionJob);
    }
    AnimatorList serial = MakeTemporaryList(static_cast<int>(kept.size()));
    for (Animator* animator : kept) {
        if (!inJobs || animator->GetBound().rootMotionInJob == 0)
            serial.push_back(animator);
    }
    const bool fetch = OnWorkers(scheduler);
    for (size_t i = 0; i < serial.size(); ++i) {
        if (fetch && i + 2 < serial.size())
            FetchTransformsOf(*serial[i + 2], false);
        if (fetch && i + 1 < serial.size())
            FetchTransformsOf(*serial[i + 1], true);
        ApplyRootMotion(*serial[i]);
    }
}

// Binds on demand and makes the evaluation data of a newly bound animator.
bool PrepareForEvaluation(Animator& animator)
{
    if (!animator.EnsureBound())
        return false;
    AnimatorBoundBlock& bound = animator.GetBound();
    if (bound.evaluation == nullptr)
        bound.evaluation = CreateAnimatorEvaluationData(bound, animator.GetAllocator());
    return bound.evaluation != nullptr;
}

// ---- The write-back pass ----

void* HumanPoseJob(void* animator)
{
    AnimatorBoundBlock& bound = static_cast<Animator*>(animator)->GetBound();
    gaitwork::PrepareHumanIKPass(*bound.avatarConstant, *bound.avatarInput, *bound.avatarOutput, *bound.memory,
                                 *bound.workspace, bound.controllerConstant);
    return nullptr;
}

void* IKJob(void* animator)
{
    Animator& self = *static_cast<Animator*>(animator);
    gaitwork::ControllerWorkspace& workspace = ControllerWorkspaceOf(self);
    if (workspace.m_RunIKPass == 0)
        return nullptr;
    AnimatorBoundBlock& bound = self.GetBound();
    gaitwork::EvaluateHumanIKPass(*bound.avatarConstant, *bound.avatarOutput, *bound.memory, *bound.workspace,
                                  bound.controllerConstant);
    gaitwork::RetargetHumanPoseToSkeleton(*bound.avatarConstant, *bound.avatarOutput, *bound.memory,
                                          *bound.workspace);
    return nullptr;
}

// The pose of an animator without transforms: the local skeleton pose from
// the evaluated values (a humanoid's retarget has written it already), made
// global in place.
void WriteSkeletonPose(Animator& animator)
{
    AnimatorBoundBlock& bound = animator.GetBound();
    const gaitwork::AvatarConstant& avatar = *bound.avatarConstant;
    const gaitwork::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    gaitwork::SkeletonPose* pose = bound.avatarOutput->m_SkeletonPose.Get();
    if (skeleton == nullptr || pose == nullptr || avatar.m_DefaultPose.IsNull())
        return;
    if (!gaitwork::AvatarIsHuman(avatar)) {
        gaitwork::SkeletonPoseFromValues(*skeleton, *avatar.m_DefaultPose, *bound.avatarOutput->m_Values,
                                         bound.evaluation->boneBindings, *pose, nullptr, 1);
        pose->m_X[0] = bound.memory->m_AvatarX;
    }
    gaitwork::SkeletonPoseLocalToGlobal(*skeleton, *pose, *pose);
    bound.memory->m_SkeletonPoseOutputReady = true;
}

void* WriteBackJob(void* animator)
{
    Animator& self = *static_cast<Animator*>(animator);
    gaitwork::ControllerWorkspace& workspace = ControllerWorkspaceOf(self);
    if (workspace.m_WriteSkeletonPose == 0)
        return nullptr;
    workspace.m_WriteSkeletonPose = 0;
    if (!self.HasTransformHierarchy()) {
        WriteSkeletonPose(self);
        return nullptr;
    }
    AnimatorBoundBlock& bound = self.GetBound();
    const gaitwork::SkeletonPose* pose = bound.avatarOutput->m_SkeletonPose.Get();
    if (gaitwork::AvatarIsHuman(*bound.avatarConstant) && pose != nullptr)
        ApplySkeletonPoseToTransforms(bound.transformBinding, *pose);
    Transform* root = OwnTransform(self);
    if (root == nullptr)
        return nullptr;
    ApplyTransformValues(bound.genericBindings, *bound.avatarOutput->m_Values, *root);
    // The transforms were just written by this core: flushing them here
    // spares the main thread a walk over lines the workers hold.
    bound.flushedInJob = bound.mayFlushInJob != 0 &&
                         FlushBoundTransformChangesQuietly(*root, bound.transformBinding, bound.genericBindings);
    return nullptr;
}

uint32_t LayerCountOf(Animator& animator)
{
    return animator.GetBound().controllerConstant->m_LayerCount;
}

bool LayerHasIKPass(Animator& animator, uint32_t layer)
{
    const gaitwork::ControllerConstant& controller = *animator.GetBound().controllerConstant;
    return layer < controller.m_LayerCount && controller.m_LayerArray[layer]->m_IKPass;
}

// A script called from a message may have unbound an animator (a new
// controller, say), or bound it afresh: the later job groups leave it out.
void DropUnbound(AnimatorList& animators)
{
    animators.erase(std::remove_if(animators.begin(), animators.end(),
                                   [](Animator* animator) {
                                       return !animator->IsBound() || animator->GetBound().evaluation == nullptr;
                                   }),
                    animators.end());
}

// A write-back job on a worker may flush its hierarchy when no other job of
// the pass writes into it: when no animator of the pass lies below another
// animator. The flush of an inactive object is left out, as on the main
// thread. Inline jobs leave it to the main thread's one walk. Asked again
// after scripts ran ("OnAnimatorIK" may re-parent or deactivate).
void AllowFlushInJobs(const AnimatorList& visible, const JobScheduler* scheduler)
{
    bool allowed = OnWorkers(scheduler);
    for (Animator* animator : visible)
        allowed = allowed && !HasAnimatorAbove(*animator);
    for (Animator* animator : visible) {
        AnimatorBoundBlock& bound = animator->GetBound();
        GameObject* gameObject = animator->GetGameObjectPtr();
        bound.mayFlushInJob =
            allowed && animator->HasTransformHierarchy() && gameObject != nullptr && gameObject->IsActiveInHierarchy()
                ? 1
                : 0;
    }
}

// One "OnAnimatorIK" round per layer index: the humanoids whose layer i has
// its IK pass get the call (when a component handles it) and another IK pass
// and write-back.
void RunIKLayerRounds(AnimatorList& humans, AnimatorList& visible, uint32_t layers, JobScheduler* scheduler)
{
    for (uint32_t i = 0; i < layers; ++i) {
        bool scriptsRan = false;
        for (Animator* animator : humans) {
            if (!animator->IsBound() || animator->GetBound().evaluation == nullptr)
                continue;
            const bool ik = LayerHasIKPass(*animator, i);
            GameObject* gameObject = animator->GetGameObjectPtr();
            if (ik && gameObject != nullptr && (gameObject->GetMessageMask() & kHandlesOnAnimatorIK) != 0) {
                MessagePayload payload = MessagePayload::FromInt(static_cast<int32_t>(i));
                gameObject->SendInternalMessage(kOnAnimatorIK, payload);
                scriptsRan = true;
            }
            if (!animator->IsBound() || animator->GetBound().evaluation == nullptr)
                continue;
            gaitwork::ControllerWorkspace& workspace = ControllerWorkspaceOf(*animator);
            workspace.m_RunIKPass = ik ? 1 : 0;
            workspace.m_WriteSkeletonPose = ik ? 1 : 0;
        }
        DropUnbound(humans);
        DropUnbound(visible);
        if (scriptsRan)
            AllowFlushInJobs(visible, scheduler);
        RunJobGroup(scheduler, humans, &IKJob);
        RunJobGroup(scheduler, humans, &WriteBackJob);
    }
}

void FinishWriteBack(Animator& animator, float deltaTime, float unscaledDeltaTime)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    Transform* transform = OwnTransform(animator);
    if (gameObject == nullptr || transform == nullptr || !gameObject->IsActiveInHierarchy() || !animator.IsBound())
        return;
    AnimatorBoundBlock& bound = animator.GetBound();
    const gaitwork::ValueArray& values = *bound.avatarOutput->m_Values;
    if (animator.HasTransformHierarchy()) {
        if (bound.flushedInJob == 0)
            FlushBoundTransformChanges(*transform, bound.transformBinding, bound.genericBindings);
    } else if (bound.memory->m_SkeletonPoseOutputReady && !bound.avatarOutput->m_SkeletonPose.IsNull()) {
        ApplyGlobalPoseToExposedTransforms(bound.transformBinding, *bound.avatarOutput->m_SkeletonPose);
    }
    ApplyFloatValues(bound.genericBindings, values);
    ApplyReferenceValues(bound.genericBindings, values);
    RecordFrame(animator, StepOf(animator, deltaTime, unscaledDeltaTime));
    if (deltaTime != 0.0f)
        animator.GetBound().memory->m_FirstEval = false;
}

void RunWriteBackPass(Animator* const* animators, int count, float deltaTime, float unscaledDeltaTime,
                      JobScheduler* scheduler)
{
    AnimatorList visible = MakeTemporaryList(count);
    AnimatorList humans = MakeTemporaryList(count);
    uint32_t layers = 0;
    for (int i = 0; i < count; ++i) {
        Animator* animator = animators[i];
        if (animator == nullptr || animator->visible == 0 || !PrepareForEvaluation(*animator))
            continue;
        visible.push_back(animator);
        layers = std::max(layers, LayerCountOf(*animator));
        ControllerWorkspaceOf(*animator).m_WriteSkeletonPose = 1;
        if (gaitwork::AvatarIsHuman(*animator->GetBound().avatarConstant)) {
            humans.push_back(animator);
            ControllerWorkspaceOf(*animator).m_RunIKPass = 1;
        }
    }
    AllowFlushInJobs(visible, scheduler);
    for (Animator* animator : visible)
        animator->GetBound().flushedInJob = 0;
    RunJobGroup(scheduler, humans, &HumanPoseJob);
    RunJobGroup(scheduler, humans, &IKJob);
    RunJobGroup(scheduler, humans, &WriteBackJob);
    RunIKLayerRounds(humans, visible, layers, scheduler);
    RunJobGroup(scheduler, visible, &WriteBackJob);
    for (Animator* animator : visible)
        FinishWriteBack(*animator, deltaTime, unscaledDeltaTime);
}

TimeManager* FrameTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? &TimeManagerInstance() : nullptr;
}

}  // namespace

AnimatorEvaluationData* CreateAnimatorEvaluationData(const AnimatorBoundBlock& bound,
                                                     gaitwork::memory::Allocator& allocator)
{
    if (bound.avatarConstant == nullptr || bound.controllerConstant == nullptr ||
        bound.animationSetBindings == nullptr || bound.animationSetBindings->m_AnimationSet == nullptr ||
        bound.animationSetBindings->m_AnimationSet->m_BindingValues == nullptr)
        return nullptr;
    void* block = allocator.Allocate(sizeof(AnimatorEvaluationData), alignof(AnimatorEvaluationData));
    if (block == nullptr)
        return nullptr;
    auto* data = new (block) AnimatorEvaluationData();
    if (!FillEvaluationData(bound, *data, allocator))
        DestroyAnimatorEvaluationData(data, allocator);
    return data;
}

void DestroyAnimatorEvaluationData(AnimatorEvaluationData*& data, gaitwork::memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    gaitwork::DestroyAnimatorClipList(data->clipList, allocator);
    gaitwork::DestroyValueArray(data->defaultValues, allocator);
    FreeRecords(data->boneBindings, allocator);
    FreeRecords(data->layerBindings, allocator);
    FreeRecords(data->clips, allocator);
    FreeRecords(data->clipBindings, allocator);
    data->~AnimatorEvaluationData();
    allocator.Deallocate(data);
    data = nullptr;
}

void Animator::UpdateAnimators(Animator* const* animators, int count, bool doStateMachine, bool doWriteBack,
                               float deltaTime, float unscaledDeltaTime, JobScheduler* scheduler)
{
    if (animators == nullptr || count <= 0)
        return;
    if (scheduler == nullptr)
        scheduler = JobSchedulerInstance();
    if (doStateMachine) {
        AnimatorList kept = MakeTemporaryList(count);
        for (int i = 0; i < count; ++i) {
            if (animators[i] != nullptr && PrepareForEvaluation(*animators[i]))
                kept.push_back(animators[i]);
        }
        RunStateMachinePass(kept, deltaTime, unscaledDeltaTime, scheduler);
    }
    if (doWriteBack)
        RunWriteBackPass(animators, count, deltaTime, unscaledDeltaTime, scheduler);
}

void Animator::Update(float deltaTime)
{
    Animator* self = this;
    UpdateAnimators(&self, 1, true, true, deltaTime, 0.0f);
}

void CatchUpNewlyVisible(Animator& animator)
{
    TimeManager* time = FrameTime();
    if (time == nullptr || time->GetDeltaTime() == 0.0f)
        return;
    if (animator.managerIndex == -1 && animator.fixedManagerIndex == -1)
        return;
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !PrepareForEvaluation(animator))
        return;
    gaitwork::AvatarMemory& memory = *animator.GetBound().memory;
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    Animator* self = &animator;
    Animator::UpdateAnimators(&self, 1, firstEval, true, time->GetDeltaTime(),
                              static_cast<float>(time->GetUnscaledDeltaTime()));
}
