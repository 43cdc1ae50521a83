/*
 * Advances a controller's state machines by one time step and lists the clips each active state
 * plays. For each machine, EvaluateControllerStateMachines gathers layer weights and any goto
 * request, then calls EvaluateStateMachine, which updates the current state, starts a goto or
 * searches for a transition, and advances the running transition with its next state.
 * StateMachineMemory carries times and transition progress from step to step, while the output's
 * leaf sets are refilled each time. Triggers used up by completed transitions are marked during
 * the step and cleared after the last machine. The create functions start from zeroed records, so
 * a failed creation can be released part way.
 */
#include "Runtime/animation/evaluation/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"

namespace gaitwork {

namespace {

// ---- creation helpers ----

void DestroyLeafSetArrays(StateLeafSet& set, memory::Allocator& allocator)
{
    // Also called for sets whose arrays were never made, because a failed CreateStateResult
    // releases the whole row of sets.
    memory::DeallocateArray(set.m_ClipIndexArray, allocator);
    memory::DeallocateArray(set.m_WeightArray, allocator);
    memory::DeallocateArray(set.m_ReverseArray, allocator);
    memory::DeallocateArray(set.m_MirrorArray, allocator);
    memory::DeallocateArray(set.m_CycleOffsetArray, allocator);
}

// On failure the arrays made so far stay set, for the caller to release.
bool CreateLeafSetArrays(StateLeafSet& set, uint32_t clipCount, memory::Allocator& allocator)
{
    // The five arrays run in parallel: one index describes one leaf in each of them, and entries
    // below m_Count are the ones in use.
    set.m_Count = 0;
    if (!memory::AllocateArray(set.m_ClipIndexArray, clipCount, int32_t(-1), alignof(int32_t), allocator) ||
        !memory::AllocateArray(set.m_WeightArray, clipCount, 0.0f, alignof(float), allocator) ||
        !memory::AllocateArray(set.m_ReverseArray, clipCount, uint8_t(0), alignof(uint8_t), allocator) ||
        !memory::AllocateArray(set.m_MirrorArray, clipCount, uint8_t(0), alignof(uint8_t), allocator) ||
        !memory::AllocateArray(set.m_CycleOffsetArray, clipCount, 0.0f, alignof(float), allocator))
        return false;
    // Set last, so a set whose arrays are incomplete keeps the capacity 0 of its zeroed record.
    set.m_Capacity = clipCount;
    return true;
}

// motionSetCount has to be the count the result was created with, since the result does not store
// it.
void DestroyStateResult(StateResult& result, uint32_t motionSetCount, memory::Allocator& allocator)
{
    StateLeafSet* sets = result.m_LeafSetArray.Get();
    if (sets == nullptr)
        return;
    for (uint32_t m = 0; m < motionSetCount; ++m)
        DestroyLeafSetArrays(sets[m], allocator);
    allocator.Deallocate(sets);
    // A second call then returns at the null check. CreateStateMachineOutput relies on this when
    // the current state's own creation failed and had already released its sets.
    result.m_LeafSetArray.Set(nullptr);
}

// The leaf sets are zeroed records (a zero offset is null) before their
// arrays are made, so a failure part way can be released set by set.
bool CreateStateResult(StateResult& result, uint32_t motionSetCount, uint32_t clipCount,
                       memory::Allocator& allocator)
{
    if (!memory::AllocateZeroedArray(result.m_LeafSetArray, motionSetCount, alignof(StateLeafSet), allocator))
        return false;
    for (uint32_t m = 0; m < motionSetCount; ++m) {
        if (!CreateLeafSetArrays(result.m_LeafSetArray[m], clipCount, allocator)) {
            DestroyStateResult(result, motionSetCount, allocator);
            return false;
        }
    }
    return true;
}

// Null stands both for an index out of range and for an empty entry, so callers test one result.
const StateConstant* StateAt(const StateMachineConstant& constant, uint32_t index)
{
    if (index >= constant.m_StateConstantCount)
        return nullptr;
    return constant.m_StateConstantArray[index].Get();
}

// The motion set's tree, or null when it plays nothing.
const BlendTreeConstant* MotionSetTree(const StateConstant& state, uint32_t motionSet)
{
    // Two steps lead to the tree: the motion set picks an index, and the index picks the tree,
    // with a negative index meaning no tree. The leaf info array is checked here as well because
    // EvaluateStateLeaves reads it as soon as a tree is returned.
    if (motionSet >= state.m_BlendTreeCount || state.m_BlendTreeConstantIndexArray.IsNull() ||
        state.m_LeafInfoArray.IsNull())
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}

// The blend tree workspace of a motion set is shared by all states of the machine, so it is sized
// for the largest tree among them.
uint32_t LargestNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s) {
        const StateConstant* state = StateAt(constant, s);
        if (state == nullptr)
            continue;
        for (uint32_t t = 0; t < state->m_BlendTreeConstantCount; ++t) {
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get())
                largest = std::max(largest, tree->m_NodeCount);
        }
    }
    return largest;
}

// ---- time ----

// The state's length in seconds at its speed. A state of speed 0 (or of a
// speed that is not a number) never ends: its duration is unbounded whatever
// its leaves last, so its time stands still.
float StateDuration(float leafDuration, float speed)
{
    // The negated compare also catches a speed that is not a number. Leaves lasting 2 seconds at
    // speed −0.5 last 4 seconds; the sign plays no part here and reaches the clips through the
    // reverse flag in CollectLeaves.
    const float magnitude = std::fabs(speed);
    if (!(magnitude > 0.0f))
        return std::numeric_limits<float>::infinity();
    return leafDuration / magnitude;
}

// How far the given seconds move the normalized time of a state of the
// duration; a state lasting 0 seconds advances as if it lasted one. A step
// that is not a finite number (an unbounded duration, bad input) is none.
float NormalizedStep(float seconds, float duration)
{
    // 0.1 seconds in a state of 2 seconds is a step of 0.05.
    const float step = seconds / (duration == 0.0f ? 1.0f : duration);
    return std::isfinite(step) ? step : 0.0f;
}

// Seconds past the exit time from its normalized overshoot; 0 when either
// is unbounded or undefined.
float OvershootSeconds(float overshoot, float duration)
{
    if (overshoot == 0.0f)
        return 0.0f;
    // An overshoot of 0.1 in a state of 3 seconds is 0.3 seconds. Seconds are what can be handed
    // to the next state, whose duration may differ.
    const float seconds = overshoot * duration;
    return std::isfinite(seconds) ? seconds : 0.0f;
}

// ---- conditions ----

const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    // An unknown id gives null, which the readers below turn into a failed read.
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[index];
}

// The return value says whether the parameter could be read, and the flag itself comes back in
// value. Keeping the two apart matters for kConditionIfNot: a missing parameter must not pass for
// a false one. m_Index counts within the array of the parameter's own type.
bool ReadBool(const ValueConstant* parameter, const ValueArray* values, bool& value)
{
    if (parameter == nullptr || values == nullptr)
        return false;
    if (parameter->m_Type != kBoolType && parameter->m_Type != kTriggerType)
        return false;
    if (parameter->m_Index >= values->m_BoolCount)
        return false;
    value = values->m_BoolValues[parameter->m_Index];
    return true;
}

// The integer is compared as a float, so values beyond 16777216 in size may be rounded before they
// meet the threshold.
bool ReadInt(const ValueConstant* parameter, const ValueArray* values, float& value)
{
    if (parameter == nullptr || values == nullptr || parameter->m_Type != kIntType)
        return false;
    if (parameter->m_Index >= values->m_IntCount)
        return false;
    value = static_cast<float>(values->m_IntValues[parameter->m_Index]);
    return true;
}

bool ReadNumber(const ValueConstant* parameter, const ValueArray* values, float& value)
{
    // Float parameters are read here and integers fall through to ReadInt, which refuses bools and
    // triggers. ConditionHolds uses this for greater and less; its equality modes call ReadInt
    // directly, so a float parameter satisfies neither of them.
    if (parameter != nullptr && parameter->m_Type == kFloatType) {
        if (values == nullptr || parameter->m_Index >= values->m_FloatCount)
            return false;
        value = values->m_FloatValues[parameter->m_Index];
        return true;
    }
    return ReadInt(parameter, values, value);
}

// Whether the state's normalized time passed the exit time e between the
// previous time p and the time c, and by how much.
bool ExitTimeHolds(float e, float p, float c, float& overshoot)
{
    // An exit time above 1 is compared with the unwrapped times and so belongs to one particular
    // cycle: e = 2.5 holds for a step from 2.4 to 2.6, with an overshoot of 0.1. The open lower
    // and closed upper bound let adjoining steps count one crossing once.
    if (e > 1.0f) {
        overshoot = c - e;
        return p < e && e <= c;
    }
    // Up to 1 the exit time recurs in each cycle, so just the fractions are compared. With e =
    // 0.75, a step from 3.7 to 3.8 holds with an overshoot of 0.05.
    const float pf = std::fmod(p, 1.0f);
    const float cf = std::fmod(c, 1.0f);
    if (pf <= cf) {
        overshoot = cf - e;
        return pf < e && e <= cf;
    }
    // The step wrapped, and e lies after the wrap: from 0.9 to 1.1 with e = 0.05, −0.1 < 0.05 ≤
    // 0.1 holds and the overshoot is 0.05.
    if (pf - 1.0f < e && e <= cf) {
        overshoot = cf - e;
        return true;
    }
    // The step wrapped, and e lies before the wrap: from 0.9 to 1.1 with e = 0.95, 0.9 < 0.95 ≤
    // 1.1 holds and the overshoot is 0.15. An exit time of exactly 1 is met here.
    if (pf < e && e <= cf + 1.0f) {
        overshoot = cf + 1.0f - e;
        return true;
    }
    return false;
}

// overshoot is written by the exit-time mode alone, so the caller has to preset it. An unknown
// mode, or a parameter that is absent or of an unsuited type, makes the condition fail.
bool ConditionHolds(const ConditionConstant& condition, const ConditionInput& input,
                    const ValueArrayConstant* parameterConstant, float& overshoot)
{
    const uint32_t mode = condition.m_ConditionMode;
    if (mode == kConditionExitTime)
        return ExitTimeHolds(condition.m_ExitTime, input.m_PreviousTime, input.m_Time, overshoot);
    const ValueConstant* parameter = FindParameter(parameterConstant, condition.m_EventID);
    bool flag = false;
    float value = 0.0f;
    switch (mode) {
        case kConditionIf: return ReadBool(parameter, input.m_Values, flag) && flag;
        case kConditionIfNot: return ReadBool(parameter, input.m_Values, flag) && !flag;
        case kConditionGreater:
            return ReadNumber(parameter, input.m_Values, value) && value > condition.m_EventThreshold;
        case kConditionLess:
            return ReadNumber(parameter, input.m_Values, value) && value < condition.m_EventThreshold;
        case kConditionEquals:
            return ReadInt(parameter, input.m_Values, value) && value == condition.m_EventThreshold;
        case kConditionNotEqual:
            return ReadInt(parameter, input.m_Values, value) && value != condition.m_EventThreshold;
        default: return false;
    }
}

// ---- the state machine step ----

void ClearLeafSets(const StateResult& result, uint32_t motionSetCount)
{
    // Resets the counts and leaves old entries in the arrays, so readers have to stop at m_Count.
    StateLeafSet* sets = result.m_LeafSetArray.Get();
    for (uint32_t m = 0; sets != nullptr && m < motionSetCount; ++m)
        sets[m].m_Count = 0;
}

bool HasLeaves(const StateResult& result, uint32_t motionSet)
{
    const StateLeafSet* sets = result.m_LeafSetArray.Get();
    return sets != nullptr && sets[motionSet].m_Count > 0;
}

// How many transitions of the pass (0 any-state, 1 the current state's) may
// be taken, given the running transition.
uint32_t CandidateCount(const StateMachineConstant& constant, const StateConstant& current,
                        const StateMachineMemory& memory, int pass)
{
    const uint32_t count =
        pass == 0 ? constant.m_AnyStateTransitionConstantCount : current.m_TransitionConstantCount;
    // Outside a transition the whole list is open. During one, just the transitions that come
    // earlier in the search order may interrupt it, so the running one cannot restart itself.
    if (!memory.m_InTransition)
        return count;
    // current has to be the state the running transition left, because the ids below the any-state
    // base index that state's own list.
    const TransitionConstant* running = GetTransitionConstant(constant, current, memory.m_TransitionId);
    if (running != nullptr && running->m_Atomic)
        return 0;
    const uint32_t id = memory.m_TransitionId;
    // If the state's own transition 2 is running, all any-state transitions and the state's
    // transitions 0 and 1 are candidates. If any-state transition 2 is running, any-state
    // transitions 0 and 1 are, and none of the state's own.
    if (pass == 0)
        return id < kAnyStateTransitionIdBase ? count : std::min(count, id - kAnyStateTransitionIdBase);
    return id < kAnyStateTransitionIdBase ? std::min(count, id) : 0;
}

const TransitionConstant* PassTransition(const StateMachineConstant& constant, const StateConstant& current,
                                         int pass, uint32_t index)
{
    // index has to lie below CandidateCount for the same pass; it is not checked again.
    return pass == 0 ? constant.m_AnyStateTransitionConstantArray[index].Get()
                     : current.m_TransitionConstantArray[index].Get();
}

// Takes the first transition whose conditions hold; answers whether one was
// taken and its exit-time overshoot.
bool SearchTransition(const StateMachineConstant& constant, const StateConstant& current,
                      const ConditionInput& conditionInput, const StateMachineInput& input,
                      StateMachineMemory& memory, const StateMachineWorkspace& workspace, float& overshoot)
{
    // Any-state transitions go first and the first match ends the search, so list order is
    // priority.
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t count = CandidateCount(constant, current, memory, pass);
        for (uint32_t k = 0; k < count; ++k) {
            const TransitionConstant* transition = PassTransition(constant, current, pass, k);
            // Checking the destination here means m_NextStateIndex is in range for each transition
            // taken below.
            if (transition == nullptr || transition->m_DestinationState >= constant.m_StateConstantCount)
                continue;
            ConditionResult result{};
            EvaluateTransitionConditions(*transition, conditionInput, result, workspace.m_ParameterConstant);
            if (!result.m_Holds)
                continue;
            // Compared with the state being left, even while a running transition is on its way to
            // another one.
            if (!transition->m_CanTransitionToSelf && transition->m_DestinationState == memory.m_CurrentStateIndex)
                continue;
            // Has to read m_InTransition before the next line sets it: the flag records that this
            // transition cut off another.
            memory.m_InInterruptedTransition = memory.m_InTransition;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = transition->m_DestinationState;
            // The id holds both the list and the index, and GetTransitionConstant takes it apart
            // again. Any-state transition 2 is stored as the base plus 2.
            memory.m_TransitionId = pass == 0 ? kAnyStateTransitionIdBase + k : k;
            memory.m_TransitionDuration = transition->m_TransitionDuration;
            memory.m_TransitionOffset = transition->m_TransitionOffset;
            memory.m_TransitionTime = 0.0f;
            // Reuses the goto record to hand the start time to the next state. An active request
            // with state id 0 tells UpdateStateTime to begin at the given time, and the id 0 keeps
            // StartGoto from reading it as a jump to a named state.
            memory.m_ActiveGotoState = true;
            GotoStateInfo& request = *input.m_GotoStateInfo;
            request.m_StateID = 0;
            request.m_NormalizedTime = memory.m_TransitionOffset;
            // Turned into seconds with the duration that UpdateStateTime has just stored for the
            // current state, which is why that call has to come before the search.
            request.m_TimeOvershoot = OvershootSeconds(result.m_Overshoot, memory.m_CurrentStateDuration);
            overshoot = result.m_Overshoot;
            return true;
        }
    }
    return false;
}

bool StartGoto(const StateMachineConstant& constant, const GotoStateInfo& request, StateMachineMemory& memory)
{
    // State id 0 is reserved for the handover made by SearchTransition and starts nothing here.
    if (!memory.m_ActiveGotoState || request.m_StateID == 0)
        return false;
    const int32_t index = FindStateIndex(constant, request.m_StateID);
    // An unknown state leaves the request active and the memory unchanged, so the normal
    // transition search goes ahead.
    if (index < 0)
        return false;
    // With the flag cleared, UpdateStateTime takes the next state's time from
    // m_NextStatePreviousTime, set below, and not from the request.
    memory.m_ActiveGotoState = false;
    // A goto may cut off a running transition, an atomic one included, since m_Atomic is consulted
    // by the search alone.
    memory.m_InInterruptedTransition = memory.m_InTransition;
    memory.m_InTransition = true;
    memory.m_NextStateIndex = static_cast<uint32_t>(index);
    memory.m_TransitionId = kGotoTransitionId;
    memory.m_TransitionDuration = request.m_TransitionDuration;
    memory.m_TransitionOffset = request.m_NormalizedTime;
    memory.m_TransitionTime = request.m_TransitionTime;
    // With a normalized time of 0.25 and a transition time of 0.1 the next state starts from 0.35,
    // and this step's advance is added on top.
    memory.m_NextStatePreviousTime = request.m_TransitionTime + request.m_NormalizedTime;
    return true;
}

// Marks the triggers the completed transition's mode 1 conditions read.
void ConsumeTriggers(const TransitionConstant* transition, StateMachineWorkspace& workspace)
{
    // A goto transition has no constant and so consumes nothing.
    if (transition == nullptr || workspace.m_ConsumedTriggers == nullptr)
        return;
    for (uint32_t c = 0; c < transition->m_ConditionConstantCount; ++c) {
        const ConditionConstant* condition = transition->m_ConditionConstantArray[c].Get();
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(workspace.m_ParameterConstant, condition->m_EventID);
        // Marks the trigger without clearing it, so machines evaluated later in the same step
        // still see it set. Plain bools read by the same mode keep their value.
        if (parameter != nullptr && parameter->m_Type == kTriggerType &&
            parameter->m_Index < workspace.m_ConsumedTriggerCount)
            workspace.m_ConsumedTriggers[parameter->m_Index] = 1;
    }
}

void CompleteTransition(const StateMachineConstant& constant, const StateConstant& current,
                        StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // Has to run first, while m_TransitionId still names the finished transition.
    ConsumeTriggers(GetTransitionConstant(constant, current, memory.m_TransitionId), workspace);
    memory.m_InTransition = false;
    memory.m_TransitionTime = 0.0f;
    // Leaving the goto id in place would keep EvaluateStateMachine from searching. Whether a
    // transition is running is told by m_InTransition and not by an id of 0, which is also a valid
    // transition.
    memory.m_TransitionId = 0;
    memory.m_TransitionDuration = 0.0f;
    memory.m_TransitionOffset = 0.0f;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_InInterruptedTransition = false;
    // The next state keeps its time and duration on becoming the current one, so its playback goes
    // on without a jump.
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    // The output's two state results are not swapped. For the rest of this step the finished state
    // is still the next one, at full weight; the following step evaluates it as the current state.
    output.m_BlendFactor = 1.0f;
}

void AdvanceTransition(const StateMachineConstant& constant, const StateConstant& current,
                       const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                       StateMachineWorkspace& workspace, const ClipMuscleConstant* const* clips, uint32_t clipCount,
                       bool taken, float overshoot)
{
    // A transition taken in this step has run just since its exit time, so it advances by the
    // overshoot alone. A goto or an already running transition advances by the full step.
    const float step = taken ? 0.0f : NormalizedStep(input.m_DeltaTime, output.m_CurrentState.m_Duration);
    // The transition duration is in normalized time of the current state. In a state of 2 seconds,
    // 0.1 seconds is a step of 0.05, which moves a transition of duration 0.25 on by 0.2. A
    // duration of 0 completes at once.
    const float progress =
        memory.m_TransitionDuration != 0.0f ? (step + overshoot) / memory.m_TransitionDuration : 1.0f;
    // Progress that is not finite, as from a duration that is not a number, leaves the transition
    // where it was.
    if (std::isfinite(progress))
        memory.m_TransitionTime += progress;
    // m_TransitionTime may pass 1, which the completion test below looks for; the factor handed
    // out is held within 0 and 1.
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

    // Has to come before the weights and the completion: the first need the next state's leaves,
    // the second its stored time and duration.
    const StateConstant* next = StateAt(constant, memory.m_NextStateIndex);
    if (next != nullptr)
        UpdateStateTime(workspace.m_ParameterConstant, *next, input, memory, output.m_NextState, workspace, false,
                        clips, clipCount);

    const uint32_t motionSets = std::min(memory.m_MotionSetCount, workspace.m_MotionSetCount);
    // Fades a motion set that plays in one of the two states only. At a blend factor of 0.3, a set
    // playing just in the current state gets 0.7 and one playing just in the next state 0.3. The
    // others keep the 1 or 0 that EvaluateStateMachine gave them.
    for (uint32_t m = 0; m < motionSets; ++m) {
        const bool currentPlays = HasLeaves(output.m_CurrentState, m);
        const bool nextPlays = HasLeaves(output.m_NextState, m);
        if (currentPlays && !nextPlays)
            memory.m_MotionSetAutoWeightArray[m] = 1.0f - output.m_BlendFactor;
        else if (!currentPlays && nextPlays)
            memory.m_MotionSetAutoWeightArray[m] = output.m_BlendFactor;
    }
    if (memory.m_TransitionTime >= 1.0f)
        CompleteTransition(constant, current, output, memory, workspace);
}

// Writes the blend tree's leaves for one motion set into its leaf set.
void CollectLeaves(const StateConstant& state, const LeafInfoConstant& info, const BlendTreeOutput& treeOutput,
                   uint32_t leafCount, float weightFactor, StateLeafSet& set)
{
    const uint32_t* ids = info.m_IDArray.Get();
    // Matching resumes behind the previous hit, so a clip id that occurs twice finds its own entry
    // each time: with ids 7, 9, 7, two leaves of clip 7 match entries 0 and 2. The leaves must
    // therefore come in the same order as the ids.
    uint32_t searchFrom = 0;
    for (uint32_t i = 0; i < leafCount && i < treeOutput.m_Capacity && set.m_Count < set.m_Capacity; ++i) {
        const BlendTreeLeaf& leaf = treeOutput.m_Leaves[i];
        // A clip id of −1 ends the list of leaves.
        if (leaf.m_ClipID == -1)
            return;
        uint32_t k = searchFrom;
        while (k < info.m_IDCount && ids[k] != static_cast<uint32_t>(leaf.m_ClipID))
            ++k;
        // A leaf with no entry left ends the collection, and the leaves after it are dropped too.
        if (k >= info.m_IDCount)
            return;
        searchFrom = k + 1;
        const uint32_t slot = set.m_Count++;
        set.m_WeightArray[slot] = leaf.m_Weight * weightFactor;
        // Leaf and state directions combine: a reversed leaf in a state of negative speed plays
        // forward.
        set.m_ReverseArray[slot] = (leaf.m_Reverse ? state.m_Speed >= 0.0f : state.m_Speed < 0.0f) ? 1 : 0;
        // Mirroring combines the same way, so two mirrors cancel out.
        set.m_MirrorArray[slot] = (state.m_Mirror != (leaf.m_Mirror != 0)) ? 1 : 0;
        set.m_CycleOffsetArray[slot] = leaf.m_CycleOffset + state.m_CycleOffset;
        // The index goes by the entry's position and not by the clip id: an offset of 10 and entry
        // 2 give clip index 12.
        set.m_ClipIndexArray[slot] = static_cast<int32_t>(info.m_IndexOffset + k);
    }
}

float MotionSetWeight(const StateMachineInput& input, uint32_t motionSet)
{
    // Without weights, motion set 0 alone determines the state's timing.
    if (input.m_MotionSetWeights == nullptr)
        return motionSet == 0 ? 1.0f : 0.0f;
    return input.m_MotionSetWeights[motionSet];
}

// The weights state machine i's motion sets count with in its timing: 1 for
// the owning layer's, a synchronised layer's weight when it affects timing,
// else 0. The owning layer's goto record becomes the machine's request.
const float* GatherMotionSetWeights(const ControllerConstant& constant, const ControllerMemory& memory,
                                    const AvatarInput& input, uint32_t machine, uint32_t motionSetCount,
                                    ControllerWorkspace& workspace, GotoStateInfo*& request)
{
    float* weights = workspace.m_MotionSetWeights.Get();
    const uint32_t count = weights == nullptr ? 0 : std::min(motionSetCount, workspace.m_MotionSetCount);
    // One weights array serves all machines, so it is cleared for each, and the returned pointer
    // holds good until the next machine gathers its own.
    std::fill(weights, weights + count, 0.0f);
    GotoStateInfo* requests = input.m_GotoStateInfos.Get();
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l) {
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        // Layers of other machines and motion sets past the array are passed over. Without a
        // weights array count is 0, so no layer qualifies and request stays as the caller set it.
        if (layer == nullptr || layer->m_StateMachineIndex != machine || layer->m_StateMachineMotionSetIndex >= count)
            continue;
        const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
        // Motion set 0 marks the layer that owns the machine. The goto records are indexed by
        // layer, so its record is entry l and not entry machine.
        if (motionSet == 0) {
            weights[0] = 1.0f;
            request = requests == nullptr ? nullptr : &requests[l];
        } else {
            const bool timed = layer->m_SyncedLayerAffectsTiming && l < memory.m_LayerCount;
            weights[motionSet] = timed ? memory.m_LayerWeights[l] : 0.0f;
        }
    }
    return count == 0 ? nullptr : weights;
}

} // namespace

// ---- creation and destruction ----

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    // The zeroed record means no transition, no active goto and all times at 0, so the first step
    // starts the default state from its beginning.
    auto* memory = memory::AllocateZeroedRecord<StateMachineMemory>(allocator, alignof(StateMachineMemory));
    if (memory == nullptr)
        return nullptr;
    if (!memory::AllocateArray(memory->m_MotionSetAutoWeightArray, constant.m_MotionSetCount, 0.0f, alignof(float),
                               allocator)) {
        allocator.Deallocate(memory);
        return nullptr;
    }
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    memory::DeallocateArray(memory->m_MotionSetAutoWeightArray, allocator);
    allocator.Deallocate(memory);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t clipCount,
                                                   memory::Allocator& allocator)
{
    auto* workspace = memory::AllocateZeroedRecord<StateMachineWorkspace>(allocator, alignof(StateMachineWorkspace));
    if (workspace == nullptr)
        return nullptr;
    const uint32_t motionSets = constant.m_MotionSetCount;
    // CreateMotionSetBlendTreeBlocks answers null for a count of 0 as well, which would look like
    // a failed allocation here.
    if (motionSets > 0) {
        MotionSetBlendTreeBlocks* blocks =
            CreateMotionSetBlendTreeBlocks(motionSets, LargestNodeCount(constant), clipCount, allocator);
        if (blocks == nullptr) {
            allocator.Deallocate(workspace);
            return nullptr;
        }
        workspace->m_MotionSetBlocks.Set(blocks);
    }
    workspace->m_MotionSetCount = motionSets;
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The count stored at creation has to match the number of blocks, because the blocks do not
    // record it.
    DestroyMotionSetBlendTreeBlocks(workspace->m_MotionSetBlocks.Get(), workspace->m_MotionSetCount, allocator);
    allocator.Deallocate(workspace);
}

MotionSetBlendTreeBlocks* CreateMotionSetBlendTreeBlocks(uint32_t motionSetCount, uint32_t nodeCount,
                                                         uint32_t clipCount, memory::Allocator& allocator)
{
    if (motionSetCount == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(MotionSetBlendTreeBlocks) * motionSetCount,
                                     alignof(MotionSetBlendTreeBlocks));
    if (block == nullptr)
        return nullptr;
    // Zeroed before the first block is filled, so the release below finds null pointers in the
    // blocks not yet reached.
    std::memset(block, 0, sizeof(MotionSetBlendTreeBlocks) * motionSetCount);
    auto* blocks = static_cast<MotionSetBlendTreeBlocks*>(block);
    for (uint32_t m = 0; m < motionSetCount; ++m) {
        blocks[m].m_Input.Set(CreateBlendTreeInput(allocator));
        blocks[m].m_Output.Set(CreateBlendTreeOutput(clipCount, allocator));
        blocks[m].m_Workspace.Set(CreateBlendTreeWorkspace(nodeCount, allocator));
        // The three pointers are tested together after all were tried, and one failure releases
        // the whole array.
        if (blocks[m].m_Input.IsNull() || blocks[m].m_Output.IsNull() || blocks[m].m_Workspace.IsNull()) {
            DestroyMotionSetBlendTreeBlocks(blocks, motionSetCount, allocator);
            return nullptr;
        }
    }
    return blocks;
}

void DestroyMotionSetBlendTreeBlocks(MotionSetBlendTreeBlocks* blocks, uint32_t motionSetCount,
                                     memory::Allocator& allocator)
{
    if (blocks == nullptr)
        return;
    for (uint32_t m = 0; m < motionSetCount; ++m) {
        DestroyBlendTreeInput(blocks[m].m_Input.Get(), allocator);
        DestroyBlendTreeOutput(blocks[m].m_Output.Get(), allocator);
        DestroyBlendTreeWorkspace(blocks[m].m_Workspace.Get(), allocator);
    }
    allocator.Deallocate(blocks);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t clipCount,
                                             memory::Allocator& allocator)
{
    auto* output = memory::AllocateZeroedRecord<StateMachineOutput>(allocator, alignof(StateMachineOutput));
    if (output == nullptr)
        return nullptr;
    const uint32_t motionSets = constant.m_MotionSetCount;
    if (!CreateStateResult(output->m_CurrentState, motionSets, clipCount, allocator) ||
        !CreateStateResult(output->m_NextState, motionSets, clipCount, allocator)) {
        // Just the current state's sets are released here: a failed creation of the next state's
        // has already released its own.
        DestroyStateResult(output->m_CurrentState, motionSets, allocator);
        allocator.Deallocate(output);
        return nullptr;
    }
    output->m_MotionSetCount = motionSets;
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // Uses the stored motion set count, which creation writes last, once both results are
    // complete.
    DestroyStateResult(output->m_CurrentState, output->m_MotionSetCount, allocator);
    DestroyStateResult(output->m_NextState, output->m_MotionSetCount, allocator);
    allocator.Deallocate(output);
}

StateConstant* InitStateConstant(memory::Allocator& allocator, std::size_t alignment)
{
    auto* state = memory::AllocateZeroedRecord<StateConstant>(allocator, alignment);
    if (state == nullptr)
        return nullptr;
    // The defaults that are not zero. A speed left at 0 would make the state stand still, as
    // StateDuration treats it as endless.
    state->m_Speed = 1.0f;
    state->m_IKOnFeet = true;
    return state;
}

// ---- lookups ----

int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s) {
        const StateConstant* state = StateAt(constant, s);
        // Either id is accepted and the lowest index wins, so a name id shared by several states
        // finds the first of them.
        if (state != nullptr && (state->m_PathID == id || state->m_NameID == id))
            return static_cast<int32_t>(s);
    }
    return -1;
}

const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                uint32_t transitionId)
{
    // The id space has three ranges: below the any-state base the state's own transitions, from
    // there up to kGotoTransitionId the any-state ones, and from that id on the gotos, which have
    // no constant. state has to be the one the transition leaves, since its ids mean nothing for
    // another state.
    if (transitionId < kAnyStateTransitionIdBase)
        return transitionId < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[transitionId].Get()
                                                              : nullptr;
    if (transitionId < kGotoTransitionId) {
        const uint32_t index = transitionId - kAnyStateTransitionIdBase;
        return index < constant.m_AnyStateTransitionConstantCount
                   ? constant.m_AnyStateTransitionConstantArray[index].Get()
                   : nullptr;
    }
    return nullptr;
}

// ---- evaluation ----

void EvaluateControllerStateMachines(const AvatarInput& input, AvatarWorkspace& workspace, ControllerMemory& memory,
                                     const ControllerConstant& constant, const ClipMuscleConstant* const* clips,
                                     uint32_t clipCount)
{
    workspace.m_FootIK = false;
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace.Get();
    if (controllerWorkspace == nullptr)
        return;
    uint8_t* consumed = controllerWorkspace->m_ConsumedTriggers.Get();
    const uint32_t consumedCount = consumed == nullptr ? 0 : controllerWorkspace->m_ConsumedTriggerCount;
    // Cleared once for the whole step, since the marks of all machines gather in this one array.
    std::fill(consumed, consumed + consumedCount, uint8_t(0));

    // The constant, the memory and the workspace each hold their own count, and the smallest keeps
    // the index valid in all three.
    const uint32_t machines = std::min({constant.m_StateMachineCount, memory.m_StateMachineCount,
                                        controllerWorkspace->m_StateMachineCount});
    for (uint32_t i = 0; i < machines; ++i) {
        const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        StateMachineMemory* machineMemory = memory.m_StateMachineMemory[i].Get();
        StateMachineWorkspace* machineWorkspace = controllerWorkspace->m_StateMachineWorkspace[i].Get();
        StateMachineOutput* machineOutput = controllerWorkspace->m_StateMachineOutput[i].Get();
        if (machine == nullptr || machineMemory == nullptr || machineWorkspace == nullptr || machineOutput == nullptr)
            continue;
        // The weights and the goto request start as null, and GatherMotionSetWeights fills them in
        // for this machine.
        StateMachineInput machineInput{input.m_DeltaTime, memory.m_Values.Get(), nullptr, nullptr};
        machineInput.m_MotionSetWeights =
            GatherMotionSetWeights(constant, memory, input, i, machine->m_MotionSetCount, *controllerWorkspace,
                                   machineInput.m_GotoStateInfo);
        // These pointers are set again for each step and must be in place before
        // EvaluateStateMachine, which looks up parameters and marks triggers through them.
        machineWorkspace->m_ParameterConstant = constant.m_Values.Get();
        machineWorkspace->m_ConsumedTriggers = consumed;
        machineWorkspace->m_ConsumedTriggerCount = consumedCount;
        EvaluateStateMachine(*machine, machineInput, *machineOutput, *machineMemory, *machineWorkspace, clips,
                             clipCount);
        // One state asking for foot IK is enough to turn it on for the whole avatar.
        if (machineOutput->m_CurrentState.m_IKOnFeet || machineOutput->m_NextState.m_IKOnFeet)
            workspace.m_FootIK = true;
    }

    // Clears the consumed triggers after the last machine, so the order of the machines does not
    // decide which of them sees a trigger.
    ValueArray* values = memory.m_Values.Get();
    for (uint32_t k = 0; values != nullptr && k < consumedCount && k < values->m_BoolCount; ++k) {
        if (consumed[k] != 0)
            values->m_BoolValues[k] = false;
    }
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                          const ClipMuscleConstant* const* clips, uint32_t clipCount)
{
    // The output is reused between steps, so leaf counts, flags and blend factor are reset before
    // a path can return early.
    output.m_BlendFactor = 0.0f;
    ClearLeafSets(output.m_CurrentState, output.m_MotionSetCount);
    ClearLeafSets(output.m_NextState, output.m_MotionSetCount);
    // A state not evaluated in this step asks for no foot IK.
    output.m_CurrentState.m_IKOnFeet = false;
    output.m_NextState.m_IKOnFeet = false;
    const StateConstant* current = StateAt(constant, memory.m_CurrentStateIndex);
    // Without a valid current state, no motion set gets a weight, and the times and transition in
    // memory stay untouched.
    if (current == nullptr) {
        for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
            memory.m_MotionSetAutoWeightArray[m] = 0.0f;
        return;
    }
    // Without a layer's goto record the handover of a taken transition's
    // start goes through one of this evaluation's own.
    GotoStateInfo localRequest{};
    // A copy, so that the fallback goto record can be put in without changing the caller's input.
    StateMachineInput stepInput = input;
    if (stepInput.m_GotoStateInfo == nullptr)
        stepInput.m_GotoStateInfo = &localRequest;

    // Comes before goto and search: the conditions compare the time range of this step, and the
    // overshoot needs the state's new duration.
    UpdateStateTime(workspace.m_ParameterConstant, *current, stepInput, memory, output.m_CurrentState, workspace,
                    true, clips, clipCount);
    const ConditionInput conditionInput{stepInput.m_Values, output.m_CurrentState.m_PreviousNormalizedTime,
                                        output.m_CurrentState.m_NormalizedTime, output.m_CurrentState.m_Duration};
    const uint32_t motionSets = std::min(memory.m_MotionSetCount, workspace.m_MotionSetCount);
    // Starting weights for a state playing alone; AdvanceTransition changes them when a transition
    // fades a set in or out.
    for (uint32_t m = 0; m < motionSets; ++m)
        memory.m_MotionSetAutoWeightArray[m] = HasLeaves(output.m_CurrentState, m) ? 1.0f : 0.0f;

    // A goto comes before the conditions, so in a step that starts one no transition is searched
    // for.
    const bool gotoStarted = StartGoto(constant, *stepInput.m_GotoStateInfo, memory);
    bool taken = false;
    float overshoot = 0.0f;
    // A running goto is not interrupted by conditions, though a further goto may replace it. The
    // id is reset on completion, which opens the search again.
    if (!gotoStarted && memory.m_TransitionId != kGotoTransitionId)
        taken = SearchTransition(constant, *current, conditionInput, stepInput, memory, workspace, overshoot);
    // Also true for a transition started a moment ago, so its next state is evaluated in the same
    // step.
    if (memory.m_InTransition)
        AdvanceTransition(constant, *current, stepInput, output, memory, workspace, clips, clipCount, taken,
                          overshoot);
}

void UpdateStateTime(const ValueArrayConstant* parameterConstant, const StateConstant& state,
                     const StateMachineInput& input, StateMachineMemory& memory, StateResult& result,
                     StateMachineWorkspace& workspace, bool isCurrent, const ClipMuscleConstant* const* clips,
                     uint32_t clipCount)
{
    ClearLeafSets(result, workspace.m_MotionSetCount);
    result.m_IKOnFeet = state.m_IKOnFeet;
    // The leaves come first, since the state's length, and with it the size of the step, depends
    // on what the blend trees select now.
    const float duration = StateDuration(
        EvaluateStateLeaves(state, result, workspace, parameterConstant, input, clips, clipCount, 1.0f),
        state.m_Speed);
    result.m_Duration = duration;
    const float step = NormalizedStep(input.m_DeltaTime, duration);

    GotoStateInfo* request = input.m_GotoStateInfo;
    float now = 0.0f;
    float previous = 0.0f;
    // The normal case. A request naming a state is ignored here because StartGoto handles it, so
    // the current state keeps running while such a request waits.
    if (!memory.m_ActiveGotoState || request == nullptr || request->m_StateID != 0) {
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        // The time is not wrapped at 1; ExitTimeHolds needs the full count for exit times beyond
        // the first cycle.
        now = previous + step;
    } else {
        // Starts at the requested time plus the leftover seconds measured in this state's own
        // duration. A start of 0.2 with 0.3 seconds left over in a state of 1.5 seconds gives 0.4;
        // a time step of 0.15 seconds then puts the previous time at 0.3.
        now = request->m_NormalizedTime + NormalizedStep(request->m_TimeOvershoot, duration);
        previous = now - step;
        // Clearing the flag and the overshoot makes the request count once; the next step
        // continues from the stored time.
        memory.m_ActiveGotoState = false;
        request->m_TimeOvershoot = 0.0f;
    }
    result.m_NormalizedTime = now;
    result.m_PreviousNormalizedTime = previous;
    if (isCurrent) {
        // This step's time is stored as the previous time of the next one. The result keeps both
        // ends of the range.
        memory.m_CurrentStatePreviousTime = now;
        memory.m_CurrentStateDuration = duration;
    } else {
        memory.m_NextStatePreviousTime = now;
        memory.m_NextStateDuration = duration;
    }
}

float EvaluateStateLeaves(const StateConstant& state, StateResult& result, StateMachineWorkspace& workspace,
                          const ValueArrayConstant* parameterConstant, const StateMachineInput& input,
                          const ClipMuscleConstant* const* clips, uint32_t clipCount, float weightFactor)
{
    StateLeafSet* sets = result.m_LeafSetArray.Get();
    MotionSetBlendTreeBlocks* blocks = workspace.m_MotionSetBlocks.Get();
    // m_BlendTreeCount counts motion sets here, while m_BlendTreeConstantCount counts the trees
    // they choose from.
    const uint32_t motionSets = std::min(state.m_BlendTreeCount, workspace.m_MotionSetCount);
    float duration = 0.0f;
    float above = 1.0f;  // the share the motion sets above leave to this one
    // Runs from the highest motion set down, because the weight of a higher one decides how much
    // of the duration is left for those below. With weight 0.25 and 4 seconds in set 1, and weight
    // 1 and 2 seconds in set 0, the state lasts 0.25 · 4 + 0.75 · 2 = 2.5 seconds.
    for (uint32_t m = motionSets; m-- > 0;) {
        const BlendTreeConstant* tree = MotionSetTree(state, m);
        // A set without a tree takes no share, whatever its weight, and the sets below keep all
        // that was left.
        if (tree == nullptr || blocks == nullptr)
            continue;
        BlendTreeInput& treeInput = *blocks[m].m_Input;
        BlendTreeOutput& treeOutput = *blocks[m].m_Output;
        treeInput.m_ParameterConstant = parameterConstant;
        treeInput.m_Parameters = input.m_Values;
        const LeafInfoConstant& info = state.m_LeafInfoArray[m];
        const uint32_t leafCount = EvaluateBlendTree(*tree, treeInput, treeOutput, *blocks[m].m_Workspace, clips,
                                                     clipCount, info.m_IndexOffset);
        if (sets != nullptr) {
            sets[m].m_Count = 0;
            CollectLeaves(state, info, treeOutput, leafCount, weightFactor, sets[m]);
        }
        // This weight shapes the duration alone; the leaf weights collected above do not include
        // it.
        const float weight = MotionSetWeight(input, m);
        duration += above * weight * treeOutput.m_Duration;
        above *= 1.0f - weight;
    }
    return duration;
}

void EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionInput& input,
                                  ConditionResult& result, const ValueArrayConstant* parameterConstant)
{
    // A transition without conditions never holds, so the search cannot take it; the others need
    // all their conditions met.
    result.m_Holds = transition.m_ConditionConstantCount > 0;
    result.m_Overshoot = 0.0f;
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c) {
        const ConditionConstant* condition = transition.m_ConditionConstantArray[c].Get();
        // Preset because the modes other than exit time leave it alone.
        float overshoot = 0.0f;
        if (condition == nullptr || !ConditionHolds(*condition, input, parameterConstant, overshoot)) {
            result.m_Holds = false;
            return;
        }
        // With several exit-time conditions the last one's overshoot is kept.
        if (condition->m_ConditionMode == kConditionExitTime)
            result.m_Overshoot = overshoot;
    }
}

} // namespace gaitwork
