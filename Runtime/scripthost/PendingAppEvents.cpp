/*
 * Each event is a slot in a small flag array, and the enumerator's value serves as both the slot
 * index and the key to its script method. Walking the array upwards therefore delivers events in
 * enumeration order.
 */
#include "Runtime/scripthost/PendingAppEvents.h"

#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// Must equal the number of enumerators, since their values index s_Pending without a range check.
constexpr int kEventCount = 4;

bool s_Pending[kEventCount] = {};

int IndexOf(PendingAppEvent event)
{
    return static_cast<int>(event);
}

ScriptMethod* MethodFor(const CommonScriptClasses& classes, int index)
{
    switch (index) {
    case 0:
        return classes.fireDisplaysUpdated;
    case 1:
        return classes.fireBannerWasClicked;
    case 2:
        return classes.fireBannerWasLoaded;
    // Index 3 lands here.
    default:
        return classes.fireInterstitialWasLoaded;
    }
}

void CallStaticScriptMethod(ScriptMethod* method)
{
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.Invoke();
}

}  // namespace

void RaisePendingAppEvent(PendingAppEvent event)
{
    s_Pending[IndexOf(event)] = true;
}

bool IsAppEventPending(PendingAppEvent event)
{
    return s_Pending[IndexOf(event)];
}

void DispatchPendingAppEvents()
{
    for (int index = 0; index < kEventCount; ++index) {
        if (!s_Pending[index])
            continue;
        if (ScriptingManagerObject() != nullptr)
            CallStaticScriptMethod(MethodFor(ScriptingManagerInstance().GetCommonClasses(), index));
        // Lowered after the call, so raising the same event from within its script method adds no
        // second delivery.
        s_Pending[index] = false;
    }
}
