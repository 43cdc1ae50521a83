#include "Runtime/player/PlayerLoop.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/LateBehaviourManager.h"

namespace {

bool g_InsidePlayerLoop = false;

void RunDelayedCalls(int32_t mask)
{
    if (HasManagerInSlot(kDelayedCallManagerSlot))
        DelayedCallManagerInstance().Update(mask);
}

void RunFrame()
{
    if (!HasManagerInSlot(kTimeManagerSlot))
        return;
    TimeManager& time = TimeManagerInstance();
    time.AdvanceFrame();
    RunDelayedCalls(kDelayedCallFrameStart);
    while (time.NextFixedStep()) {
        FixedBehaviourManagerInstance().Update();
        RunDelayedCalls(kDelayedCallFixedStep);
    }
    BehaviourManagerInstance().Update();
    RunDelayedCalls(kDelayedCallUpdate);
    LateBehaviourManagerInstance().Update();
    RunDelayedCalls(kDelayedCallUpdate);
    RunDelayedCalls(kDelayedCallEndOfFrame);
}

}  // namespace

void PlayerLoop()
{
    if (g_InsidePlayerLoop) {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    g_InsidePlayerLoop = true;
    RunFrame();
    g_InsidePlayerLoop = false;
}
