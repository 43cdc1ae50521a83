/*
 * Advances the animation components of one list per call, choosing the fixed-update list inside a
 * fixed step and the update list otherwise. UpdateList moves the components to a pending list, and
 * each returns to its own list just before its update.
 */
#include "Runtime/animation/legacy/LegacyAnimationManager.h"

#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/Behaviour.h"

static LegacyAnimationManager* g_Manager = nullptr;

namespace legacy_animation_manager {

struct Walk {
    BehaviourList* list;
    double globalTime;
};

// One turn of the walk: back into the walked list, then the update.
bool TakeTurn(Behaviour& behaviour, void* context)
{
    const Walk& walk = *static_cast<const Walk*>(context);
    auto& animation = static_cast<Animation&>(behaviour);
    BehaviourListNode& link = animation.GetManagerLink();
    // Relinking comes before the update so that an animation which removes itself while updating
    // stays removed; appending afterwards would put it back.
    link.Unlink();
    walk.list->Append(link);
    animation.UpdateAnimation(walk.globalTime);
    return true;
}

}  // namespace legacy_animation_manager

void LegacyAnimationManager::UpdateList(BehaviourList& list, double globalTime)
{
    m_Pending.TakeAll(list);
    legacy_animation_manager::Walk walk{&list, globalTime};
    m_Pending.VisitEach(&legacy_animation_manager::TakeTurn, &walk);
    m_Pending.Compact();
}

LegacyAnimationManager* GetLegacyAnimationManagerPtr()
{
    return g_Manager;
}

void CreateLegacyAnimationManager()
{
    // Repeated calls keep the existing manager and its lists.
    if (g_Manager == nullptr)
        g_Manager = new LegacyAnimationManager();
}

void DestroyLegacyAnimationManager()
{
    delete g_Manager;
    // Cleared so that later updates return early and a new manager can be created.
    g_Manager = nullptr;
}

void UpdateLegacyAnimations()
{
    GameManager* timeManager = ManagerFromSlot(kTimeManagerSlot);
    if (g_Manager == nullptr || timeManager == nullptr)
        return;
    auto& time = static_cast<TimeManager&>(*timeManager);
    BehaviourList& list = time.IsInsideFixedStep() ? g_Manager->GetFixedUpdateList() : g_Manager->GetUpdateList();
    g_Manager->UpdateList(list, time.GetCurTime());
}
