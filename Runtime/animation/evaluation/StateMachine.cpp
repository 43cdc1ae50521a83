#include "Runtime/animation/evaluation/StateMachine.h"

namespace gaitwork {

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant&, memory::Allocator&) { return nullptr; }

void DestroyStateMachineMemory(StateMachineMemory*, memory::Allocator&) {}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant&, uint32_t, memory::Allocator&)
{
    return nullptr;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace*, memory::Allocator&) {}

MotionSetBlendTreeBlocks* CreateMotionSetBlendTreeBlocks(uint32_t, uint32_t, uint32_t, memory::Allocator&)
{
    return nullptr;
}

void DestroyMotionSetBlendTreeBlocks(MotionSetBlendTreeBlocks*, uint32_t, memory::Allocator&) {}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, uint32_t, memory::Allocator&)
{
    return nullptr;
}

void DestroyStateMachineOutput(StateMachineOutput*, memory::Allocator&) {}

StateConstant* InitStateConstant(memory::Allocator&, std::size_t) { return nullptr; }

int32_t FindStateIndex(const StateMachineConstant&, uint32_t) { return -1; }

const TransitionConstant* GetTransitionConstant(const StateMachineConstant&, const StateConstant&, uint32_t)
{
    return nullptr;
}

void EvaluateControllerStateMachines(const AvatarInput&, AvatarWorkspace&, ControllerMemory&,
                                     const ControllerConstant&, const ClipMuscleConstant* const*, uint32_t)
{
}

void EvaluateStateMachine(const StateMachineConstant&, const StateMachineInput&, StateMachineOutput&,
                          StateMachineMemory&, StateMachineWorkspace&, const ClipMuscleConstant* const*, uint32_t)
{
}

void UpdateStateTime(const ValueArrayConstant*, const StateConstant&, const StateMachineInput&, StateMachineMemory&,
                     StateResult&, StateMachineWorkspace&, bool, const ClipMuscleConstant* const*, uint32_t)
{
}

float EvaluateStateLeaves(const StateConstant&, StateResult&, StateMachineWorkspace&, const ValueArrayConstant*,
                          const StateMachineInput&, const ClipMuscleConstant* const*, uint32_t, float)
{
    return 0.0f;
}

void EvaluateTransitionConditions(const TransitionConstant&, const ConditionInput&, ConditionResult& result,
                                  const ValueArrayConstant*)
{
    result.m_Holds = false;
    result.m_Overshoot = 0.0f;
}

} // namespace gaitwork
