/*
 * Plays legacy clips through a list of AnimationState objects that the component owns and builds
 * from its clip list on first need. Play calls change weights and enabled flags at once or put a
 * cloned state in a queue. UpdateAnimation then synchronises layers, advances the states, deletes
 * those marked for destruction, starts queued plays that are due and samples last. Requests to
 * sort or rebind travel as dirty bits from the states into the component. Renderer events decide
 * whether a culled component stays linked to the manager, and AddToManager is the one place where
 * that link is made.
 */
#include "Runtime/animation/legacy/Animation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/animation/legacy/AnimationStateNetworkProvider.h"
#include "Runtime/animation/legacy/LegacyAnimationManager.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

// Named for the unity build, which compiles this file with its neighbours.
namespace animation_component {

// Meta flag of the fields scripts may not edit from the inspector.
constexpr int32_t kMetaNotEditable = 0x800;
// Awake modes that play the default clip: loaded, instantiated, activated.
constexpr int32_t kPlayOnAwakeModes = 1 | 4 | 8;
// Fades of this length or shorter are not run as fades: CrossFadeState sets the weights at once.
constexpr float kMinimumFade = 0.001f;
// An enabled state at or below this weight does not by itself cause a sample.
constexpr float kMinimumWeight = 1e-4f;
constexpr const char* kQueuedCloneSuffix = " - Queued Clone";

bool IsKnownWrapMode(int32_t mode)
{
    constexpr int32_t kModes[] = {AnimationState::kDefault, AnimationState::kPlayOnce, AnimationState::kRepeat,
                                  AnimationState::kPingPong, AnimationState::kHoldEnd};
    return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// Tests one bit, so 4 and 5 both reach every layer, while 0 and 1 stay on the target's layer.
bool StopsAllLayers(int32_t playMode)
{
    return (playMode & Animation::kStopAllLayers) != 0;
}

// The time manager's current time; 0 before there is one.
double ComponentGlobalTime()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    return manager != nullptr ? static_cast<TimeManager*>(manager)->GetCurTime() : 0.0;
}

}  // namespace animation_component

using namespace animation_component;

Animation::Animation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_ManagerLink(this) {}

Animation::~Animation()
{
    // The renderers hold this object as callback data, so they are detached before anything else
    // is torn down. The queue needs no freeing of its own, because its entries point at clones
    // that m_States owns.
    DetachCullingRenderers();
    for (AnimationState* state : m_States) {
        state->Release();
        delete state;
    }
    m_States.clear();
    m_ManagerLink.Unlink();
}

ClassID Animation::GetClassID() const
{
    return ClassIDs::Animation;
}

// ---- Serialization ----

template <class TransferT>
void Animation::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree all run through this one sequence, so the order of the
    // calls is the stored order. Moving or inserting a field changes all three together.
    transfer.Transfer(m_Animation, "m_Animation", kMetaNotEditable);
    transfer.Transfer(m_Animations, "m_Animations", kMetaNotEditable);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaNotEditable);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The two bools above need not end on a four-byte boundary; the padding puts the next integer
    // on one.
    transfer.AlignTo4();
    transfer.Transfer(m_CullingType, "m_CullingType");
}

void Animation::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Animation::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
    // The two visibility modes of older files both mean "when visible".
    if (m_CullingType == 2 || m_CullingType == 3)
        m_CullingType = kAnimateWhenVisible;
    // Runs after 2 and 3 have been folded into 1, so those stay silent. A stored 7, for example,
    // logs an error and becomes 0, which is kAnimateAlways.
    if (m_CullingType != kAnimateAlways && m_CullingType != kAnimateWhenVisible)
        m_CullingType = ReadAsDefault("culling type", m_CullingType);
    if (!IsKnownWrapMode(m_WrapMode))
        m_WrapMode = ReadAsDefault("wrap mode", m_WrapMode);
}

int32_t Animation::ReadAsDefault(const char* field, int32_t stored) const
{
    const std::string message = std::string("The Animation component (instance ") +
                                std::to_string(GetInstanceID()) + ") stores " + field + " " +
                                std::to_string(stored) + ", which is out of range; it is read as 0.";
    ErrorString(message.c_str(), GetInstanceID());
    return 0;
}

// Visits only the fields that refer to other objects. A new PPtr field has to be added here as
// well as in TransferFields.
void Animation::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_Animation, "m_Animation", kMetaNotEditable);
    transfer.Transfer(m_Animations, "m_Animations", kMetaNotEditable);
}

void Animation::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kClassVersion);
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Lifecycle ----

void Animation::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // The culling type may have changed since the renderers were collected. Detaching first also
    // covers a component that is no longer culled, for which the branch below collects nothing.
    DetachCullingRenderers();
    if (m_CullingType == kAnimateWhenVisible && !m_States.empty())
        CollectCullingRenderers();
    // The mask is 13, so mode 4 plays and mode 2 does not. On a first awake the states do not
    // exist yet; looking up the default clip's state builds them, and that also collects the
    // culling renderers.
    if (m_PlayAutomatically && (mode & kPlayOnAwakeModes) != 0 && IsGameObjectActive())
        PlayDefaultAnimation(kStopAllLayers);
}

void Animation::Deactivate(int32_t mode)
{
    if (mode == 1)
        return;
    StopAll();
    // The bound objects may be gone before the next sample: rebind then.
    m_BoundCurves.clear();
    // Clearing alone may keep the capacity; this asks for the memory back while the component is
    // inactive.
    m_BoundCurves.shrink_to_fit();
    m_AffectedTransforms.clear();
    m_Blender.ResetActiveStates();
    // With the targets dropped, this bit is what requests new ones; without it the empty list
    // would look up to date.
    m_Dirty |= kRebindDirty;
    Behaviour::Deactivate(mode);
}

bool Animation::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Animation::AddToManager()
{
    // Unlinking comes first so that each early return below leaves the component unlisted, and so
    // that a component changing lists never stays in the old one. This makes the method fit to
    // call again whenever one of the tested conditions changes.
    m_ManagerLink.Unlink();
    LegacyAnimationManager* manager = GetLegacyAnimationManagerPtr();
    if (manager == nullptr || !GetEnabled() || m_States.empty())
        return;
    if (m_CullingType != kAnimateAlways && !m_Visible)
        return;
    if (!IsGameObjectActive())
        return;
    BehaviourList& list = m_AnimatePhysics ? manager->GetFixedUpdateList() : manager->GetUpdateList();
    list.Append(m_ManagerLink);
}

void Animation::RemoveFromManager()
{
    m_ManagerLink.Unlink();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // An unlisted component needs nothing here, since AddToManager reads the flag when it next
    // links.
    if (m_ManagerLink.IsLinked())
        AddToManager();
}

void Animation::SetCullingType(int32_t type)
{
    m_CullingType = type;
    // Without states there is nothing to cull yet; BuildAnimationStates collects the renderers
    // once it has made some.
    if (type == kAnimateWhenVisible && !m_States.empty())
        CollectCullingRenderers();
    else if (type != kAnimateWhenVisible)
        DetachCullingRenderers();
    // Needed mainly when culling is switched off: a component that was unlisted for being
    // invisible can be linked now, whatever m_Visible says.
    AddToManager();
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Resolve();
}

// ---- States ----

void Animation::BuildAnimationStates()
{
    // Existing states are never rebuilt, so pointers handed out earlier stay valid across calls.
    // If no clip is accepted the list remains empty, and the next call goes through the clips
    // again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    const double globalTime = ComponentGlobalTime();
    for (PPtr<AnimationClip>& entry : m_Animations) {
        AnimationClip* clip = entry.Resolve();
        if (clip == nullptr)
            continue;
        if (clip->GetAnimationType() != 1) {
            const std::string message = std::string("The AnimationClip '") + clip->GetName() +
                                        "' used by the Animation component '" + GetName() +
                                        "' must be marked as Legacy.";
            WarningString(message.c_str(), clip->GetInstanceID());
            continue;
        }
        // A clip's own wrap mode wins unless it is 0. With the component set to 2, a clip with 0
        // gets 2 and a clip with 1 keeps 1.
        const int32_t wrapMode = clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode;
        auto* state = new AnimationState();
        m_States.push_back(state);
        state->Init(clip->GetName(), clip, wrapMode, false, globalTime);
    }
    // Collecting also works out m_Visible, which AddToManager tests below, so it has to come
    // first.
    if (m_CullingType == kAnimateWhenVisible)
        CollectCullingRenderers();
    m_Dirty |= kRebindDirty;
    // AddToManager refuses a component without states, so gaining the first ones calls for another
    // attempt.
    AddToManager();
}

// Takes the first match in list order, so among states of equal name the current sorting decides.
// A queued clone is found only under its full name with the suffix. The name must not be null.
AnimationState* Animation::GetState(const char* name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateForClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

void Animation::SortStatesIfNeeded()
{
    if ((m_Dirty & kSortDirty) == 0)
        return;
    // Layers ascend and names descend within a layer: "Idle" and "Walk" on layer 0 and "Aim" on
    // layer 1 become Walk, Idle, Aim. The stable sort keeps states of equal layer and name in
    // their previous order. Indices change, but the state pointers held by the queue do not.
    std::stable_sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() < b->GetLayer();
        return b->GetName() < a->GetName();
    });
    m_Dirty &= ~kSortDirty;
}

int32_t Animation::GetStateCount()
{
    BuildAnimationStates();
    return static_cast<int32_t>(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    BuildAnimationStates();
    // A state's own dirty bits reach the component at its next update; the
    // order scripts see is the sorted one already.
    for (AnimationState* state : m_States)
        m_Dirty |= state->GetDirty() & kSortDirty;
    // The states keep their own bits here, so a rebind they ask for is still picked up by the next
    // update or sample. The sort bit comes back then too, and sorting an ordered list changes
    // nothing.
    SortStatesIfNeeded();
    return m_States[static_cast<size_t>(index)];
}

// Compares addresses only and reads nothing through the given pointer, which may also be null.
bool Animation::IsInStateList(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

// ---- Playing ----

void Animation::LogStateNotFound(const char* name) const
{
    const std::string message = std::string("The animation state ") + name +
                                " could not be played because it couldn't be found!\n"
                                "Please attach an animation clip with the name '" +
                                name + "' or call this function only for existing animations.";
    ErrorString(message.c_str(), GetInstanceID());
}

void Animation::LogStateNotAttached(const char* name) const
{
    const std::string message = std::string("The animation state ") + name +
                                " could not be played because it is not attached to the animation component!\n"
                                "You have to provide an animation state that is attached to the same animation "
                                "component.";
    ErrorString(message.c_str(), GetInstanceID());
}

bool Animation::Play(const char* name, int32_t playMode)
{
    // Mode 1 never reaches CrossFade. It queues a clone with fade length 0 that waits for its own
    // layer, so the named state itself is left as it is.
    if (playMode != kQueueBehindOthers) {
        CrossFade(name, 0.0f, playMode);
        return true;
    }
    AnimationState* state = GetState(name);
    if (state != nullptr)
        QueueCrossFade(state, false, kStopSameLayer, 0.0f);
    else
        LogStateNotFound(name);
    return true;
}

void Animation::CrossFade(const char* name, float fadeLength, int32_t playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr) {
        LogStateNotFound(name);
        return;
    }
    CrossFadeState(state, playMode, true, fadeLength);
}

bool Animation::PlayDefaultAnimation(int32_t playMode)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateForClip(clip);
    if (state == nullptr) {
        // Reached when the default clip is missing from the clip list, or is in it but was turned
        // down as not legacy.
        LogString("Default clip could not be found in attached animations list.", GetInstanceID());
        return false;
    }
    PlayState(state, playMode);
    return true;
}

void Animation::PlayState(AnimationState* state, int32_t playMode)
{
    if (playMode == kQueueBehindOthers)
        QueueCrossFade(state, false, kStopSameLayer, 0.0f);
    else
        CrossFadeState(state, playMode, true, 0.0f);
}

// Goes once through the states of the affected layers, raising the target to weight 1 and taking
// the others to 0. With a fade length of 0.3 both changes run as fades over that length; with 0
// the others are stopped and all weights are set immediately. RunQueue passes clearQueue as false,
// because it is walking the queue this method would otherwise erase from.
void Animation::CrossFadeState(AnimationState* target, int32_t playMode, bool clearQueue, float fadeLength)
{
    const bool allLayers = StopsAllLayers(playMode);
    const int32_t layer = target->GetLayer();
    bool attached = false;
    for (size_t i = 0; i < m_States.size(); ++i) {
        AnimationState* state = m_States[i];
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == target) {
            attached = true;
            state->SetEnabled(true);
            if (fadeLength > kMinimumFade)
                state->StartFade(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetAutoFadeLength(fadeLength);
        } else if (fadeLength > kMinimumFade) {
            state->StartFade(0.0f, fadeLength, true);
        } else {
            state->Stop();
            state->SetWeightImmediate(0.0f, false);
        }
    }
    if (clearQueue) {
        // The predicate has side effects, which works because remove_if applies it exactly once to
        // each entry. Clones are only marked here and not deleted, since this can run from an
        // event handler while UpdateAnimation is walking the states; the walk deletes them when it
        // reaches them.
        auto dropped = [&](const QueuedPlay& play) {
            if (!allLayers && play.state->GetLayer() != layer)
                return false;
            play.state->Stop();
            play.state->SetFlag(AnimationState::kAutoDestroy, true);
            play.state->SetFlag(AnimationState::kPendingDestroy, true);
            return true;
        };
        m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), dropped), m_Queue.end());
    }
    // The target is on its own layer: the walk met it exactly when it is ours.
    if (!attached)
        LogStateNotAttached(target->GetName().c_str());
}

// The clone goes into m_States, which owns it; callers get a borrowed pointer. Appending may
// reallocate the list, so iterators into m_States do not survive this call.
AnimationState* Animation::CloneStateForQueue(AnimationState* state)
{
    BuildAnimationStates();
    if (state == nullptr || !IsInStateList(state))
        return nullptr;
    auto* clone = new AnimationState();
    clone->Init(state->GetName() + kQueuedCloneSuffix, state->GetClip(), state->GetWrapMode(), true,
                ComponentGlobalTime());
    // IsPlaying by name matches clones through this parent name and not through the suffixed one.
    clone->SetParentName(state->GetName());
    clone->SetLayer(state->GetLayer());
    clone->ShareCurves(*state);
    // The component's own sort bit, set below, already covers the new entry, so the clone starts
    // with no requests of its own.
    clone->SetDirty(0);
    m_States.push_back(clone);
    m_Dirty |= kSortDirty;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState* state, bool startNow, int32_t playMode, float fadeLength)
{
    AnimationState* clone = CloneStateForQueue(state);
    if (clone == nullptr) {
        LogStateNotAttached(state != nullptr ? state->GetName().c_str() : "");
        return nullptr;
    }
    clone->SetFlag(AnimationState::kAutoDestroy, true);
    // Starting now also drops the queued plays on the affected layers. Otherwise the clone waits,
    // still disabled, until RunQueue finds its turn.
    if (startNow)
        CrossFadeState(clone, playMode, true, fadeLength);
    else
        m_Queue.push_back(QueuedPlay{playMode, fadeLength, clone});
    return clone;
}

void Animation::StopAll()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // A clone that never started would otherwise stay in the list for good.
    for (const QueuedPlay& play : m_Queue)
        play.state->SetFlag(AnimationState::kPendingDestroy, true);
    // The entries point at clones the next update will delete, so none may stay behind in the
    // queue.
    m_Queue.clear();
}

bool Animation::IsPlaying() const
{
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* s) { return s->IsEnabled(); });
}

// A clone started from "Run" counts as "Run" playing, even when the state "Run" itself is
// disabled. A clone still waiting in the queue does not count until it is enabled.
bool Animation::IsPlaying(const char* name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->IsEnabled())
        return true;
    return std::any_of(m_States.begin(), m_States.end(), [name](const AnimationState* s) {
        return s->IsEnabled() && s->IsClone() && s->GetParentName() == name;
    });
}

// ---- Per-frame work ----

void Animation::SyncLayer(int32_t layer)
{
    // Brings the layer's states to one shared phase, the weighted mean of time and speed divided
    // by length. Take length 2, time 1, weight 0.75 and length 4, time 3, weight 0.25, both at
    // speed 1. The mean phase is 0.5625 and the mean rate 0.4375, so the first state gets time
    // 1.125 and speed 0.875, the second time 2.25 and speed 1.75.
    double speedSum = 0.0;
    double timeSum = 0.0;
    double weightSum = 0.0;
    for (AnimationState* state : m_States) {
        const float length = state->GetLength();
        // A zero-length state has no phase to share.
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length > 0.0f))
            continue;
        // A negative weight counts as 0, so it can neither pull the mean backwards nor cancel
        // other weights in the sum.
        const double weight = std::max(state->GetWeight(), 0.0f);
        speedSum += weight * (state->GetSpeed() / length);
        timeSum += weight * (state->GetTimeDouble() / length);
        weightSum += weight;
    }
    // With next to no weight on the layer the divisions below would have no meaningful result, so
    // times and speeds stay as they are.
    if (weightSum <= 1e-4)
        return;
    for (AnimationState* state : m_States) {
        const float length = state->GetLength();
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length > 0.0f))
            continue;
        state->SetEffectiveSpeed(static_cast<float>(speedSum / weightSum * length));
        state->SetTime(timeSum / weightSum * length);
    }
}

// The following states move down by one, so a caller walking by index must not advance after this.
// Queue entries are not touched: whoever marks a queued clone for destruction also has to remove
// its entry, as StopAll and CrossFadeState do.
void Animation::DestroyState(size_t index)
{
    AnimationState* state = m_States[index];
    state->Release();
    delete state;
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(index));
    m_Blender.ResetActiveStates();
    m_Dirty |= kSortDirty;
}

// Gives the longest remaining clip time on one layer and on all layers. A state of length 2 at
// time 1.5 in wrap mode 0 or 1 has 0.5 left; in the other modes it counts as endless. Both results
// start at 0, so they are never negative even for a state past its end, and RunQueue can use -1
// for "not computed".
void Animation::ComputeQueueEnds(int32_t layer, float& layerEnd, float& allEnd) const
{
    constexpr float kForever = std::numeric_limits<float>::infinity();
    layerEnd = 0.0f;
    allEnd = 0.0f;
    for (const AnimationState* state : m_States) {
        if (!state->IsEnabled())
            continue;
        const int32_t wrapMode = state->GetWrapMode();
        const float remaining =
            wrapMode == 0 || wrapMode == 1 ? state->GetLength() - static_cast<float>(state->GetTimeDouble()) : kForever;
        allEnd = std::max(allEnd, remaining);
        if (state->GetLayer() == layer)
            layerEnd = std::max(layerEnd, remaining);
    }
}

bool Animation::RunQueue()
{
    float layerEnd = -1.0f;
    float allEnd = -1.0f;
    int32_t endsLayer = 0;
    bool started = false;
    for (size_t i = 0; i < m_Queue.size();) {
        // Copied, because the entry is erased before its values are used for the cross-fade.
        const QueuedPlay play = m_Queue[i];
        const int32_t layer = play.state->GetLayer();
        float end;
        if (play.playMode == kStopAllLayers) {
            if (allEnd < 0.0f)
                ComputeQueueEnds(layer, layerEnd, allEnd), endsLayer = layer;
            end = allEnd;
        } else {
            // The cached layer end belongs to one layer only, so an entry on another layer forces
            // a new computation. The end over all layers does not depend on the layer and can be
            // reused above.
            if (layerEnd < 0.0f || endsLayer != layer)
                ComputeQueueEnds(layer, layerEnd, allEnd), endsLayer = layer;
            end = layerEnd;
        }
        // A play starts once the time left has shrunk to its fade length, so that the fade
        // overlaps the end. With a fade of 0.3 it waits at 0.5 left and starts at 0.2. With a fade
        // of 0 it waits until nothing is left, and behind an endless state until that state is
        // stopped.
        if (play.fadeLength < end) {
            ++i;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
        CrossFadeState(play.state, play.playMode, false, play.fadeLength);
        started = true;
        // The clone just started is now among the playing states, so the ends are out of date.
        // Recomputing them makes a second play queued on the same layer wait for this one instead
        // of starting along with it.
        layerEnd = -1.0f;
        allEnd = -1.0f;
    }
    return started;
}

void Animation::UpdateAnimation(double globalTime)
{
    for (int32_t layer : m_SyncLayers)
        SyncLayer(layer);

    // Holds the states that ended in this update, so that they can take part in one last sample
    // after the walk.
    std::vector<AnimationState*> stopped;
    bool sampleNeeded = false;
    for (size_t i = 0; i < m_States.size();) {
        AnimationState* state = m_States[i];
        // The destroy flag is read after the state has advanced, because advancing may be what
        // sets it.
        if (state->IsEnabled() && state->UpdateAnimationState(globalTime, *this) && !state->IsPendingDestroy())
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kMinimumWeight)
            sampleNeeded = true;
        // Moves the state's requests to the component before the state can be deleted below, so
        // that none is lost.
        m_Dirty |= state->GetDirty();
        state->SetDirty(0);
        if (state->IsPendingDestroy()) {
            // The entries of this list are dereferenced after the walk, so a state about to be
            // deleted must not remain in it.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DestroyState(i);
            continue;
        }
        ++i;
    }
    // Runs after the walk, so the remaining times are those of this update and a play can start in
    // the same update in which its predecessor ends.
    if (RunQueue())
        sampleNeeded = true;
    for (AnimationState* state : stopped) {
        state->BeginFinalSample();
        sampleNeeded = true;
    }
    // Any stopped state has set sampleNeeded above, so this return never skips an EndFinalSample
    // that is owed.
    if (!sampleNeeded)
        return;
    SampleInternal();
    for (AnimationState* state : stopped)
        state->EndFinalSample();
}

void Animation::Sample()
{
    // Done before the weight test, so the requests are kept in m_Dirty even when nothing is
    // sampled. Time does not advance here.
    for (AnimationState* state : m_States) {
        m_Dirty |= state->GetDirty();
        state->SetDirty(0);
    }
    const bool any = std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* s) {
        return s->IsEnabled() && s->GetWeight() > kMinimumWeight;
    });
    if (any)
        SampleInternal();
}

// ---- Culling ----

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    // Read before AddToManager, which unlinks and may link again. Only a component that was
    // unlisted and is now listed gets the immediate update, so its pose catches up without waiting
    // for the manager's next pass.
    const bool wasLinked = m_ManagerLink.IsLinked();
    AddToManager();
    if (m_ManagerLink.IsLinked() && !wasLinked)
        UpdateAnimation(ComponentGlobalTime());
}

void Animation::RecomputeVisibility()
{
    // Without renderers the result is false, so a culled component with nothing to draw below it
    // stays unlisted.
    const bool visible = std::any_of(m_CullingRenderers.begin(), m_CullingRenderers.end(),
                                     [](const Renderer* renderer) { return renderer->IsVisible(); });
    SetVisible(visible);
}

void Animation::CollectCullingRenderers()
{
    // Collecting again without this would list and attach the same renderers twice.
    DetachCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    std::vector<Transform*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        Transform* transform = pending.back();
        pending.pop_back();
        // Pushed from last to first, so that the stack hands children back in their own order.
        // They are pushed before the owner is tested, so a transform without a game object does
        // not cut off its subtree.
        for (int i = transform->GetChildCount() - 1; i >= 0; --i)
            if (Transform* child = transform->ChildAt(i))
                pending.push_back(child);
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (auto* renderer = static_cast<Renderer*>(owner->QueryComponentDerived(ClassIDs::Renderer))) {
            m_CullingRenderers.push_back(renderer);
            Object::AttachEventCallback(renderer, &Animation::OnRendererEvent, this);
        }
    }
    // The renderers send events only on later changes, so the starting visibility has to be worked
    // out here. This can link the component and update it straight away.
    RecomputeVisibility();
}

void Animation::DetachCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        Object::DetachEventCallback(renderer, &Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::OnRendererEvent(void* userData, Object* sender, int32_t eventKind)
{
    auto* self = static_cast<Animation*>(userData);
    switch (eventKind) {
    // One visible renderer is enough, so the others need no look. Losing one says nothing about
    // the rest, which is why the next case asks them all.
    case kObjectEventBecameVisible:
        self->SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        self->RecomputeVisibility();
        break;
    case kObjectEventDestroyed: {
        std::vector<Renderer*>& renderers = self->m_CullingRenderers;
        auto found = std::find(renderers.begin(), renderers.end(), sender);
        // The order of the list does not matter, so the last entry fills the gap. The renderer
        // must be gone from the list before visibility is recomputed, since that calls into each
        // one listed.
        if (found != renderers.end()) {
            *found = renderers.back();
            renderers.pop_back();
        }
        Object::DetachEventCallback(sender, &Animation::OnRendererEvent, self);
        self->RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}

// ---- Class registration ----

void DeclareAnimationClass()
{
    // The record below names Behaviour as its parent, so the parent is declared first.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Animation, ClassIDs::Behaviour, "Animation", sizeof(Animation),
                           &ProduceObject<Animation>, false, ComponentCallbackTraitsOf<Animation>());
}

namespace animation_component {

// Plain function that lets the network provider reach the component through the Object base. The
// cast is unchecked, so the object must be an Animation. Counting also builds the states, which
// gives the range of indices for StateAtIndex.
int32_t BuildAndCountStates(Object& animation)
{
    return static_cast<Animation&>(animation).GetStateCount();
}

AnimationState* StateAtIndex(Object& animation, int32_t index)
{
    return static_cast<Animation&>(animation).GetStateAtIndex(index);
}

// The network provider, registered while the class is initialised.
AnimationStateNetworkProvider* g_NetworkProvider = nullptr;

}  // namespace animation_component

void InitializeAnimationClass()
{
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChangedForStates);
    CreateLegacyAnimationManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.LegacyAnimationUpdateSpare = &UpdateLegacyAnimations;
    hooks.LegacyAnimationUpdate = &UpdateLegacyAnimations;
    // Running the initialisation again keeps the existing provider instead of allocating a second
    // one.
    if (g_NetworkProvider == nullptr) {
        g_NetworkProvider = new AnimationStateNetworkProvider(AnimationStateListAccess{&BuildAndCountStates, &StateAtIndex});
        SetAnimationNetworkProviderInterface(g_NetworkProvider);
    }
    class_field_renames::RegisterAnimation();
}

void CleanupAnimationClass()
{
    AnimationClip::SetClipChangedCallback(nullptr);
    DestroyLegacyAnimationManager();
    // The interface is cleared before the provider is deleted, so it never refers to freed memory.
    // Resetting the pointer afterwards lets a later initialisation create a new provider.
    SetAnimationNetworkProviderInterface(nullptr);
    delete g_NetworkProvider;
    g_NetworkProvider = nullptr;
}
