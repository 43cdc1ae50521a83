#include "Runtime/animation/legacy/LegacyAnimationManager.h"

#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"

static LegacyAnimationManager* g_Manager = nullptr;

LegacyAnimationManager::~LegacyAnimationManager()
{
    m_UpdateList.Clear();
    m_FixedUpdateList.Clear();
}

void LegacyAnimationManager::UpdateList(AnimationList& list, double globalTime)
{
    AnimationList pending;
    list.MoveAllTo(pending);
    while (AnimationListNode* node = pending.Front()) {
        list.PushBack(*node);
        node->GetOwner()->UpdateAnimation(globalTime);
    }
}

LegacyAnimationManager* GetLegacyAnimationManagerPtr()
{
    return g_Manager;
}

void CreateLegacyAnimationManager()
{
    if (g_Manager == nullptr)
        g_Manager = new LegacyAnimationManager();
}

void DestroyLegacyAnimationManager()
{
    delete g_Manager;
    g_Manager = nullptr;
}

void UpdateLegacyAnimations()
{
    GameManager* timeManager = ManagerFromSlot(kTimeManagerSlot);
    if (g_Manager == nullptr || timeManager == nullptr)
        return;
    auto& time = static_cast<TimeManager&>(*timeManager);
    AnimationList& list = time.IsInsideFixedStep() ? g_Manager->GetFixedUpdateList() : g_Manager->GetUpdateList();
    g_Manager->UpdateList(list, time.GetCurTime());
}
