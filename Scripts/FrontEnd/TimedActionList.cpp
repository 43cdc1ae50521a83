/*
 * Start goes through the list once and hands each entry either to a coroutine of this component or
 * to the engine's delayed destruction, then returns without waiting for any of them. The
 * coroutines hold the entry itself, not copies of its fields, so an entry's target is looked up
 * only when its delay has run out.
 */
#include "Scripts/FrontEnd/TimedActionList.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::IEnumerator;
using OrvaneEngine::WaitForSeconds;

void TimedActionList::Start()
{
    TimedActionSet* set = ComponentErrors::Require(this, actions, "actions");
    Array<TimedAction*>* entries = ComponentErrors::Require(this, set->entries, "actions.entries");
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        // A null element raises at its turn: with one at index 2, entries 0 and 1 are already
        // scheduled and those after it never are.
        TimedAction* entry =
            ComponentErrors::Require(this, (*entries)[static_cast<uintptr_t>(i)], "actions.entries[i]");
        switch (entry->action)
        {
        case TimedActionKind::Activate:
            StartCoroutine(ActivateAfter(entry));
            break;
        case TimedActionKind::Deactivate:
            StartCoroutine(DeactivateAfter(entry));
            break;
        case TimedActionKind::Destroy:
            // Target and delay are passed on now, so a later change to the entry has no effect
            // here, unlike a changed target in the coroutine kinds.
            OrvaneEngine::Object::Destroy(entry->target, entry->delay);
            break;
        case TimedActionKind::ReloadScene:
            StartCoroutine(ReloadSceneAfter(entry));
            break;
        default:
            break;
        }
    }
}

IEnumerator TimedActionList::ActivateAfter(TimedAction* entry)
{
    co_yield WaitForSeconds::New(entry->delay);
    SetTargetActive(entry, true);
}

IEnumerator TimedActionList::DeactivateAfter(TimedAction* entry)
{
    co_yield WaitForSeconds::New(entry->delay);
    SetTargetActive(entry, false);
}

IEnumerator TimedActionList::ReloadSceneAfter(TimedAction* entry)
{
    co_yield WaitForSeconds::New(entry->delay);
    // The level is asked for after the wait, so the one loaded at that moment is reloaded. The
    // entry's target plays no part.
    OrvaneEngine::Application::LoadLevelImmediate(OrvaneEngine::Application::get_loadedLevel());
}

void TimedActionList::SetTargetActive(TimedAction* entry, bool active)
{
    // The check sits here and not in Start, so one entry without a target does not keep the rest
    // of the list from being scheduled.
    ComponentErrors::Require(this, entry->target, "target")->SetActive(active);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_ENUM(FrontEnd::TimedActionKind);
ORVANE_SCRIPT_CLASS(FrontEnd::TimedAction, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(target), FIELD(action), FIELD(delay));
ORVANE_SCRIPT_CLASS(FrontEnd::TimedActionSet, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(entries));
ORVANE_SCRIPT_CLASS(FrontEnd::TimedActionList, OrvaneEngine::ScriptBehaviour, FIELD(actions), METHOD(Start),
                    METHOD(ActivateAfter), METHOD(DeactivateAfter), METHOD(ReloadSceneAfter));
