/*
 * Schedules and cancels delayed calls of script methods by name. Each call stores the component's
 * instance ID and a heap copy of the name. InvokeDueCall, the function run when a call is due, is
 * also the mark by which cancelling finds these calls.
 */
#include "Runtime/scripthost/ScriptInvoke.h"

#include <cstring>
#include <string>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

constexpr float kMinimumRepeatRate = 0.00001F;
constexpr int32_t kInvokeMode = kDelayedCallFixedStep | kDelayedCallUpdate;
constexpr MemoryLabel kNameLabel = MemoryLabel::ScriptManager;

char* CopyName(const std::string& name)
{
    // The extra byte holds the terminating zero, so "Fire" takes 5 bytes.
    auto* copy = static_cast<char*>(ORVANE_MALLOC(kNameLabel, name.size() + 1));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void FreeName(void* name)
{
    ORVANE_FREE(kNameLabel, name);
}

void InvokeDueCall(Object* object, void* name)
{
    auto* component = static_cast<ScriptBehaviour*>(object);
    if (component->GetScriptObject() != nullptr)
        component->CallMethodByNameNoArgs(static_cast<const char*>(name));
}

bool NameEquals(void* name, void* wanted)
{
    return std::strcmp(static_cast<const char*>(name), static_cast<const char*>(wanted)) == 0;
}

}  // namespace

void InvokeMethodDelayed(ScriptBehaviour& component, ScriptString* methodName, float delay, float repeatRate)
{
    const std::string name = ScriptStringToUtf8(methodName);
    // The negated comparison also catches NaN, so NaN raises the exception just as -1 or 0.000001
    // does; exactly 0 passes.
    if (!(repeatRate > kMinimumRepeatRate) && repeatRate != 0.0F)
        ScriptApi::RaiseOrvaneException("Invoke repeat rate has to be larger than 0.00001F)");
    // The manager gets a copy because name ends with this function; FreeName releases it under the
    // label it was allocated with.
    DelayedCallManagerInstance().ScheduleCall(&InvokeDueCall, component.GetInstanceID(), CopyName(name), &FreeName,
                                              kInvokeMode, delay, repeatRate);
}

void CancelInvokeByName(ScriptBehaviour& component, ScriptString* methodName)
{
    std::string name = ScriptStringToUtf8(methodName);
    DelayedCallManagerInstance().CancelCalls(component.GetInstanceID(), &InvokeDueCall, &NameEquals, name.data());
}
