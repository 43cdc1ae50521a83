#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/animation/legacy/LegacyAnimationBlender.h"
#include "Runtime/scene/BehaviourListNode.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Behaviour.h"

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

// The legacy animation component (ClassID 111): plays a list of legacy clips on
// the transforms and properties below its game object. Every accepted clip has
// one AnimationState, built on first need; scripts start states by name with
// Play or CrossFade, may queue a clone of a state behind the playing ones, and
// set times and speeds. The legacy animation manager advances the component
// once per frame, or per fixed step when it animates physics; with culling
// type 1 it is advanced only while some renderer below it is visible.
//
// Serialized ("Animation" version 3) after "m_Enabled": "m_Animation",
// "m_Animations", "m_WrapMode", "m_PlayAutomatically", "m_AnimatePhysics"
// (padding), "m_CullingType". A stored culling type 2 or 3 reads as 1; older
// files name "m_AnimatePhysics" "m_PlayFixedFrameRate" (a registered rename).
// A stored culling type or wrap mode outside its values (a damaged file) is
// read as 0, with an error naming the component.
//
// Main thread. Event handlers run during UpdateAnimation may call back into
// the component: the state walk is by index and re-reads the length.
class Animation : public Behaviour {
public:
    // Play modes as scripts pass them. Cross-fades test the bit of value 4
    // only; the queue tests for 4 exactly; 1 queues behind the others.
    enum PlayMode : int32_t { kStopSameLayer = 0, kQueueBehindOthers = 1, kStopAllLayers = 4 };
    enum CullingType : int32_t { kAnimateAlways = 0, kAnimateWhenVisible = 1 };
    // The dirty bits, shared with the states'.
    enum DirtyBits : uint32_t { kRebindDirty = 1, kSortDirty = 2 };

    static constexpr int32_t kClassVersion = 3;

    // A play waiting in the queue.
    struct QueuedPlay {
        int32_t playMode;
        float fadeLength;
        AnimationState* state;
    };

    Animation(MemoryLabel label, ObjectCreationMode mode);
    // Detaches from the culling renderers, frees every state, leaves the manager.
    ~Animation() override;

    // ---- Object, Component and Behaviour operations ----

    ClassID GetClassID() const override;
    // The behaviour's awakening, the culling renderers collected again when
    // states exist, and the default clip played (mode 4) when
    // "m_PlayAutomatically" is set, the mode has bit 1, 4 or 8 and the game
    // object is active in hierarchy.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // The behaviour's references, "m_Animation" and every "m_Animations" entry.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Kind 1 does nothing; any other stops every state, empties the queue,
    // drops the bound curves (rebind) and leaves the manager.
    void Deactivate(int32_t mode) override;
    // Links into the manager's update or fixed-update list when enabled,
    // visible or not culled, on an active game object and with states;
    // unlinked otherwise.
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- States ----

    // Makes one state per accepted clip when there are none yet and the clip
    // list is not empty. Null clips are skipped, non-legacy ones with a warning.
    void BuildAnimationStates();
    // The first state of that exact name, or of that clip; null when none.
    AnimationState* GetState(const char* name);
    AnimationState* GetStateForClip(const AnimationClip* clip);
    // States sorted by layer, then name descending, clones included.
    int32_t GetStateCount();
    // Precondition: 0 <= index < GetStateCount().
    AnimationState* GetStateAtIndex(int32_t index);
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    const std::vector<QueuedPlay>& GetQueue() const { return m_Queue; }
    bool IsInStateList(const AnimationState* state) const;

    // ---- Playing ----

    // Mode 1 queues a clone of the named state behind the playing ones; any
    // other mode cross-fades with length 0. Returns true in all cases; an
    // unknown name is logged.
    bool Play(const char* name, int32_t playMode);
    void CrossFade(const char* name, float fadeLength, int32_t playMode);
    // False without a default clip (silently) or without its state (logged).
    bool PlayDefaultAnimation(int32_t playMode);
    void PlayState(AnimationState* state, int32_t playMode);
    // Starts the target and stops or fades out the others of its layer (of
    // all layers with bit 4); with clearQueue the matching queued clones are
    // dropped.
    void CrossFadeState(AnimationState* target, int32_t playMode, bool clearQueue, float fadeLength);
    // A clone of the state, started now or queued; null when the state is
    // not this component's.
    AnimationState* QueueCrossFade(AnimationState* state, bool startNow, int32_t playMode, float fadeLength);
    // A disabled clone named after the state + " - Queued Clone", sharing its
    // curves, appended to the states; null when the state is not in the list.
    AnimationState* CloneStateForQueue(AnimationState* state);
    // Stops every state and empties the queue; the queued clones are removed
    // at the next update.
    void StopAll();

    // Whether any state (clones included) is enabled.
    bool IsPlaying() const;
    // Whether the named state, or an enabled clone of it, is enabled.
    bool IsPlaying(const char* name);

    // ---- Per-frame work ----

    // Advances the enabled states, runs the queue and samples when needed.
    void UpdateAnimation(double globalTime);
    // Samples the enabled states with a weight above 1e-4 once, taking up
    // the states' pending rebind and sort requests first.
    void Sample();
    // The targets of the last rebind; empty until the first sample.
    const LabeledArray<CurveTarget>& GetBoundCurves() const { return m_BoundCurves; }

    // ---- Culling ----

    void SetVisible(bool visible);
    void RecomputeVisibility();
    void CollectCullingRenderers();
    void DetachCullingRenderers();
    bool IsVisible() const { return m_Visible; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    BehaviourListNode& GetManagerLink() { return m_ManagerLink; }

    // ---- Settings ----

    int32_t GetClipCount() const { return static_cast<int32_t>(m_Animations.size()); }
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip) { m_Animation = PPtr<AnimationClip>(clip); }
    // The clip list; changing it once states exist does not rebuild them.
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    // Moves the component to the other list when it is listed.
    void SetAnimatePhysics(bool animatePhysics);
    int32_t GetCullingType() const { return m_CullingType; }
    // Collects or drops the culling renderers and re-evaluates the listing.
    void SetCullingType(int32_t type);
    uint32_t GetDirty() const { return m_Dirty; }
    void SetDirty(uint32_t bits) { m_Dirty |= bits; }
    std::vector<int32_t>& GetSyncLayers() { return m_SyncLayers; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    // Logs a stored setting outside its values, naming this component; the
    // value it is read as (0).
    int32_t ReadAsDefault(const char* field, int32_t stored) const;
    void LogStateNotFound(const char* name) const;
    void LogStateNotAttached(const char* name) const;
    bool IsGameObjectActive() const;
    void SortStatesIfNeeded();
    void SyncLayer(int32_t layer);
    bool RunQueue();
    void ComputeQueueEnds(int32_t layer, float& layerEnd, float& allEnd) const;
    void DestroyState(size_t index);
    void SampleInternal();
    static void OnRendererEvent(void* userData, Object* sender, int32_t eventKind);

    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kAnimateAlways;

    bool m_Visible = false;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<AnimationState*> m_States;
    uint32_t m_Dirty = 0;
    BehaviourListNode m_ManagerLink;
    std::vector<int32_t> m_SyncLayers;
    std::vector<QueuedPlay> m_Queue;

    // What the last rebind bound: one target per distinct curve key, the
    // topmost animated transforms and the transform channels they carry.
    LegacyAnimationBlender m_Blender;
    LabeledArray<CurveTarget> m_BoundCurves{LabelAllocator<CurveTarget>(MemoryLabel::Animation)};
    LabeledArray<Transform*> m_AffectedTransforms{LabelAllocator<Transform*>(MemoryLabel::Animation)};
    int32_t m_ChannelMask = 0;
    // Object::RegistryRemovalCount() when the bound targets last passed their
    // check; while it is unchanged no target can have left the registry, so
    // the check is skipped. kTargetsUnchecked after every rebind.
    static constexpr uint64_t kTargetsUnchecked = UINT64_MAX;
    uint64_t m_TargetsCheckedAtRemoval = kTargetsUnchecked;
};

// Register callback: ("Animation", 111, base Behaviour).
void DeclareAnimationClass();
// Initialise callback: the manager, the player-loop hooks and the renames.
void InitializeAnimationClass();
// Clean-up callback: the manager freed with every component unlinked.
void CleanupAnimationClass();
