// The animator's parameters, states and layers as scripts steer them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

using gaitwork::ControllerConstant;
using gaitwork::LayerConstant;
using gaitwork::StateConstant;
using gaitwork::StateMachineMemory;

// GotoState refuses such a layer and FindStateInAnyLayer passes over it; only a layer with motion
// set index 0 takes state requests.
bool IsSynchronized(const LayerConstant& layer) { return layer.m_StateMachineMotionSetIndex != 0; }

// The position of the parameter of that id among the constant's values, or -1.
int32_t FindParameter(const ControllerConstant& constant, uint32_t id)
{
    // The result indexes the parameter list, not the typed value arrays; for those the entry's
    // m_Index is needed. If an id occurs twice, the first entry wins.
    if (constant.m_Values.IsNull())
        return -1;
    const gaitwork::ValueArrayConstant& values = *constant.m_Values;
    for (uint32_t i = 0; i < values.m_Count; ++i) {
        if (values.m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// parameter has to be a position found by FindParameter, not -1. A slot of -1 means that no curve
// drives the parameter, and a position beyond the set's parameter count is treated the same way.
bool IsCurveDriven(const AnimationSetBindings* bindings, int32_t parameter)
{
    const AnimationSet* set = bindings != nullptr ? bindings->m_AnimationSet : nullptr;
    return set != nullptr && static_cast<uint32_t>(parameter) < set->m_ParameterCount &&
           set->m_ParameterSlots[parameter] != -1;
}

}  // namespace

int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    // The cast keeps the bits: a hash of 0xFFFFFFFF becomes -1 here and turns back into the same
    // unsigned value where the ids are compared.
    return static_cast<int32_t>(gaitwork::ComputeCrc32(name, static_cast<uint32_t>(std::strlen(name))));
}

// Logs nothing itself: the result code tells why a value was refused, and ReportParameterError
// turns some of the codes into warnings.
int32_t Animator::SetBool(int32_t id, bool value)
{
    // Refused during playback, and also while recording at negative speed. This is tested before
    // the binding, so an unbound animator in playback answers kParameterInPlayback.
    if (recorderMode == kRecorderPlayback || (recorderMode == kRecorderRecord && speed < 0.0f))
        return kParameterInPlayback;
    if (!IsBound())
        return kParameterUnbound;
    const ControllerConstant& constant = *bound.controllerConstant;
    const int32_t parameter = FindParameter(constant, static_cast<uint32_t>(id));
    if (parameter < 0)
        return kParameterMissing;
    if (IsCurveDriven(bound.animationSetBindings, parameter))
        return kParameterCurveDriven;
    const gaitwork::ValueConstant& described = constant.m_Values->m_ValueArray[parameter];
    // Triggers are stored among the bools, so this sets and clears them as well.
    if (described.m_Type != gaitwork::kBoolType && described.m_Type != gaitwork::kTriggerType)
        return kParameterTypeMismatch;
    gaitwork::ValueArray& values = *bound.memory->m_ControllerMemory->m_Values;
    // A constant and a memory from different sources never write past the values.
    if (described.m_Index >= values.m_BoolCount)
        return kParameterTypeMismatch;
    // The parameter at position 3 of the list may be the second bool, with m_Index 1; it is
    // m_Index that selects the value.
    values.m_BoolValues[described.m_Index] = value;
    return kParameterSet;
}

void Animator::ReportParameterError(int32_t code, const char* name) const
{
    const char* format = nullptr;
    switch (code) {
        case kParameterTypeMismatch: format = "Parameter type '%s' does not match."; break;
        case kParameterMissing: format = "Parameter '%s' does not exist."; break;
        case kParameterCurveDriven: format = "Parameter '%s' is controlled by a curve."; break;
        // Success, playback and an unbound animator end here without a message.
        default: return;
    }
    const char* shown = name != nullptr ? name : "";
    // The first call only measures. For a missing parameter "Run" it answers 31, the length
    // without the terminator.
    const int length = std::snprintf(nullptr, 0, format, shown);
    CoreString message(static_cast<size_t>(length), '\0');
    // The added 1 makes room for the terminator; without it the last character would be cut off.
    // The name is passed as an argument and never as the format, so a percent sign in it is
    // printed as it stands.
    std::snprintf(message.data(), message.size() + 1, format, shown);
    WarningString(message.c_str(), GetInstanceID());
}

// An unbound animator gets false without a message; only an index out of range is logged as an
// error.
bool Animator::ValidateLayerIndex(int32_t layer) const
{
    if (!IsBound())
        return false;
    if (layer >= 0 && static_cast<uint32_t>(layer) < bound.controllerConstant->m_LayerCount)
        return true;
    ErrorString("Invalid Layer Index", GetInstanceID());
    return false;
}

// Searches the layers in ascending order, so a state present in several is found in the lowest.
// layer and stateIndex are written only on success.
bool Animator::FindStateInAnyLayer(int32_t stateHash, int32_t& layer, int32_t& stateIndex) const
{
    if (!IsBound())
        return false;
    const ControllerConstant& constant = *bound.controllerConstant;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i) {
        const LayerConstant& described = *constant.m_LayerArray[i];
        const uint32_t machine = described.m_StateMachineIndex;
        if (IsSynchronized(described) || machine >= constant.m_StateMachineCount)
            continue;
        const int32_t found = gaitwork::FindStateIndex(*constant.m_StateMachineArray[machine],
                                                       static_cast<uint32_t>(stateHash));
        if (found >= 0) {
            layer = static_cast<int32_t>(i);
            stateIndex = found;
            return true;
        }
    }
    return false;
}

// Does not switch the state itself: it stores a request in the layer's input slot and marks the
// state machine as having one. Another call for the same layer overwrites the request.
void Animator::GotoState(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (!IsBound())
        return;
    // Layer -1 means any layer. Without a state hash there is nothing to search for, so layer 0 is
    // taken.
    if (layer == -1 && stateHash == 0) {
        layer = 0;
    } else if (layer == -1) {
        int32_t stateIndex = 0;
        // A failed search leaves layer at -1, and the layer check below then ends the call.
        if (!FindStateInAnyLayer(stateHash, layer, stateIndex))
            ErrorString("Animator.GotoState: State could not be found", GetInstanceID());
    }
    if (!ValidateLayerIndex(layer))
        return;
    const ControllerConstant& constant = *bound.controllerConstant;
    const LayerConstant& described = *constant.m_LayerArray[layer];
    const uint32_t machine = described.m_StateMachineIndex;
    // A layer without a state machine is passed over silently. This comes before the range check,
    // which reports an error.
    if (machine == gaitwork::kLayerNoStateMachine)
        return;
    if (machine >= constant.m_StateMachineCount) {
        ErrorString("Animator.GotoState: Cannot find statemachine", GetInstanceID());
        return;
    }
    if (IsSynchronized(described)) {
        ErrorString("Calling Animator.GotoState on Synchronize layer", GetInstanceID());
        return;
    }
    // Negative infinity stands for "no time given": a state that is already current is left
    // running, and any other starts at 0. An explicit time, even 0, makes the request for the
    // current state too.
    if (normalizedTime == -std::numeric_limits<float>::infinity()) {
        AnimatorStateInfo playing{};
        if (GetAnimatorStateInfo(layer, true, playing) &&
            (playing.stateNameHash == stateHash || playing.statePathHash == stateHash))
            return;
        normalizedTime = 0.0f;
    }
    // The flag is indexed by state machine but the request by layer; the two numbers can differ.
    bound.memory->m_ControllerMemory->m_StateMachineMemory[machine]->m_ActiveGotoState = true;
    gaitwork::GotoStateInfo& request = bound.avatarInput->m_GotoStateInfos[layer];
    request.m_StateID = static_cast<uint32_t>(stateHash);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

// Describes the current state, or with current false the state being entered, which exists only
// during a transition. info is written only when the answer is true.
bool Animator::GetAnimatorStateInfo(int32_t layer, bool current, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const ControllerConstant& constant = *bound.controllerConstant;
    const uint32_t machine = constant.m_LayerArray[layer]->m_StateMachineIndex;
    if (machine >= constant.m_StateMachineCount)
        return false;
    const StateMachineMemory& memory = *bound.memory->m_ControllerMemory->m_StateMachineMemory[machine];
    if (!current && !memory.m_InTransition)
        return false;
    const uint32_t index = current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
    const gaitwork::StateMachineConstant& states = *constant.m_StateMachineArray[machine];
    // The index comes from the runtime memory and the states from the constant, so it is checked
    // before use.
    if (index >= states.m_StateConstantCount)
        return false;
    const StateConstant& state = *states.m_StateConstantArray[index];
    info.stateNameHash = static_cast<int32_t>(state.m_NameID);
    info.statePathHash = static_cast<int32_t>(state.m_PathID);
    info.stateTime = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    info.stateDuration = current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    info.tagHash = static_cast<int32_t>(state.m_TagID);
    info.loops = state.m_Loop ? 1 : 0;
    return true;
}
