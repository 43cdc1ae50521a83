/*
 * Runs the registered animators from the player loop. Starting the module creates the manager and
 * puts four plain functions into the loop's hooks; each forwards to one manager method, which
 * reads the time manager and hands a whole list to Animator::UpdateAnimators, either for the state
 * machines or for the write-back. Each animator stores its own list positions, so adding and
 * removing need no search, and every change to a list has to keep those positions in step.
 */
#include "Runtime/animation/animator/AnimatorManager.h"

#include <cmath>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"

namespace {

// Time scales smaller than this in magnitude count as stopped time in UpdateNormalList.
constexpr float kStandingTimeScale = 1e-6f;

AnimatorManager* g_AnimatorManager = nullptr;

// Null when the slot holds no time manager; each hook then skips its update.
TimeManager* ManagerTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? &TimeManagerInstance() : nullptr;
}

void AppendTo(LabeledArray<Animator*>& list, Animator& animator, int32_t& position)
{
    // The size before the push is the index the animator is about to get. position refers to the
    // animator's own field.
    position = static_cast<int32_t>(list.size());
    list.push_back(&animator);
}

// Swap with the last entry; the moved animator's position follows through
// positionOf.
void RemoveAt(LabeledArray<Animator*>& list, int32_t position, int32_t& (*positionOf)(Animator&))
{
    // A position of -1 ends here, which lets RemoveAnimator try both lists without asking which
    // one holds the animator.
    if (position < 0 || position >= static_cast<int32_t>(list.size()))
        return;
    Animator* last = list.back();
    list[position] = last;
    // Removing A from [A, B, C] gives [C, B], with C's position now 0. When the removed animator
    // is itself the last, this writes its old position back, so the caller has to set -1
    // afterwards.
    positionOf(*last) = position;
    list.pop_back();
}

int32_t& NormalPosition(Animator& animator)
{
    return animator.managerIndex;
}

int32_t& PhysicsPosition(Animator& animator)
{
    return animator.fixedManagerIndex;
}

// Turns a member function into a plain function without arguments, as the hook slots need. The
// call through the member pointer still dispatches virtually.
template <void (AnimatorManager::*Hook)()>
void RunHook()
{
    if (g_AnimatorManager != nullptr)
        (g_AnimatorManager->*Hook)();
}

void InstallHooks(bool install)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.AnimatorFixedApply = install ? &RunHook<&AnimatorManager::FixedWriteBack> : nullptr;
    hooks.AnimatorApply = install ? &RunHook<&AnimatorManager::WriteBack> : nullptr;
    hooks.AnimatorEvaluate = install ? &RunHook<&AnimatorManager::StateMachineUpdate> : nullptr;
    hooks.AnimatorFixedEvaluate = install ? &RunHook<&AnimatorManager::FixedStateMachineUpdate> : nullptr;
}

}  // namespace

AnimatorManager::AnimatorManager()
    : m_Normal(LabelAllocator<Animator*>(MemoryLabel::DynamicArray)),
      m_Physics(LabelAllocator<Animator*>(MemoryLabel::DynamicArray))
{
}

AnimatorManager::~AnimatorManager()
{
    // Positions left at 0 or above would make AddAnimator of a later manager take these animators
    // for listed ones.
    for (Animator* animator : m_Normal)
        NormalPosition(*animator) = -1;
    for (Animator* animator : m_Physics)
        PhysicsPosition(*animator) = -1;
}

void AnimatorManager::FixedStateMachineUpdate()
{
    if (TimeManager* time = ManagerTime())
        UpdatePhysicsList(true, false, time->GetFixedDeltaTime());
}

void AnimatorManager::FixedWriteBack()
{
    if (TimeManager* time = ManagerTime())
        UpdatePhysicsList(false, true, time->GetFixedDeltaTime());
}

void AnimatorManager::StateMachineUpdate()
{
    if (TimeManager* time = ManagerTime())
        UpdateNormalList(true, false, time->GetDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()),
                         time->GetTimeScale());
}

void AnimatorManager::WriteBack()
{
    if (TimeManager* time = ManagerTime())
        UpdateNormalList(false, true, time->GetDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()),
                         time->GetTimeScale());
}

void AnimatorManager::UpdatePhysicsList(bool doStateMachine, bool doWriteBack, float fixedDeltaTime)
{
    if (m_Physics.empty() || fixedDeltaTime == 0.0f)
        return;
    Animator::UpdateAnimators(m_Physics.data(), static_cast<int>(m_Physics.size()), doStateMachine, doWriteBack,
                              fixedDeltaTime, 0.0f);
}

void AnimatorManager::UpdateNormalList(bool doStateMachine, bool doWriteBack, float deltaTime,
                                       float unscaledDeltaTime, float timeScale)
{
    if (m_Normal.empty())
        return;
    // With the time scale at 0, a frame has delta 0 but perhaps 0.016 unscaled, and the list still
    // runs so that unscaled time can be used. With a time scale of 0.5 and delta 0 it does not
    // run.
    const bool advances = deltaTime > 0.0f || (std::fabs(timeScale) < kStandingTimeScale && unscaledDeltaTime > 0.0f);
    if (!advances)
        return;
    Animator::UpdateAnimators(m_Normal.data(), static_cast<int>(m_Normal.size()), doStateMachine, doWriteBack,
                              deltaTime, unscaledDeltaTime);
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActiveInHierarchy() ||
        animator.GetControllerInstanceID() == 0)
        return;
    // The update mode is read only on entry, so a listed animator changes lists only by
    // RemoveAnimator followed by AddAnimator.
    if (NormalPosition(animator) >= 0 || PhysicsPosition(animator) >= 0)
        return;
    if (animator.GetUpdateMode() == Animator::kUpdatePhysics)
        AppendTo(m_Physics, animator, PhysicsPosition(animator));
    else
        AppendTo(m_Normal, animator, NormalPosition(animator));
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    RemoveAt(m_Normal, NormalPosition(animator), &NormalPosition);
    NormalPosition(animator) = -1;
    RemoveAt(m_Physics, PhysicsPosition(animator), &PhysicsPosition);
    PhysicsPosition(animator) = -1;
}

AnimatorManager* GetAnimatorManager()
{
    return g_AnimatorManager;
}

void StartAnimatorModule()
{
    // A repeated start keeps the existing manager and its lists.
    if (g_AnimatorManager == nullptr)
        g_AnimatorManager = ORVANE_NEW(AnimatorManager, MemoryLabel::Animation)();
    InstallHooks(true);
    gaitwork::BuildCrc32Table();
}

void CleanupAnimatorModule()
{
    // The hooks go first, so that none of them can reach the manager while it is being destroyed.
    InstallHooks(false);
    if (g_AnimatorManager != nullptr) {
        ORVANE_DELETE(g_AnimatorManager, MemoryLabel::Animation);
        g_AnimatorManager = nullptr;
    }
}
