/*
 * Drives UI input from Update: the active system ticks its modules, chooses one, and either
 * switches to it or lets the module already in place process. CollectHits gathers hits from the
 * registered raycasters and orders them with CompareHits. Selection changes, including those made
 * through an event record, end in SelectObject, which guards itself against nested calls. All
 * systems share s_ActiveSystem, which OnEnable claims only when no live system holds it and
 * OnDisable gives up.
 */
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterRegistry.h"
#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"
#include "Scripts/EngineApi/CanvasUI/events/InsertionSort.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

EventSystem* EventSystem::s_ActiveSystem = nullptr;

namespace {

// False for null and also for a script object whose engine object was destroyed, which a plain
// pointer test would let through.
bool IsAlive(Object* object) { return Object::op_Implicit(object); }

// 1 when a is greater, -1 when smaller, 0 when equal.
int32_t CompareInts(int32_t a, int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// What a hit's raycaster brings to the comparison; a hit whose raycaster is
// gone has no camera and the lowest priorities.
Camera* CastCameraOf(EventRaycasterBase* raycaster)
{
    return IsAlive(raycaster) ? raycaster->get_castCamera() : nullptr;
}
int32_t SortPriorityOf(EventRaycasterBase* raycaster)
{
    return IsAlive(raycaster) ? raycaster->get_sortOrderPriority() : EventRaycasterBase::kLowestPriority;
}
int32_t RenderPriorityOf(EventRaycasterBase* raycaster)
{
    return IsAlive(raycaster) ? raycaster->get_renderOrderPriority() : EventRaycasterBase::kLowestPriority;
}

std::string NameOf(Object* object) { return IsAlive(object) ? ScriptString::ToUtf8(object->get_name()) : "null"; }

}  // namespace

EventSystem::EventSystem() : modules(NewScriptObject<ModuleList>()) {}

EventSystem* EventSystem::get_activeSystem() { return s_ActiveSystem; }

void EventSystem::set_activeSystem(EventSystem* value) { s_ActiveSystem = value; }

UIEventData* EventSystem::get_sharedEventData()
{
    // One record serves every selection made without a record of its own, so a receiver should not
    // count on its contents after the event.
    if (sharedEventData == nullptr)
        sharedEventData = UIEventData::New(this);
    return sharedEventData;
}

void EventSystem::RefreshInputModules()
{
    GetComponents<InputModuleBase>(modules);
    // Walks from the end so that a removal shifts only entries already checked. For [A, X, B] with
    // X disabled, B is kept at 2, X is dropped at 1 and B moves there, then A is checked at 0.
    for (int32_t i = modules->get_Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = (*modules)[i];
        if (IsAlive(module) && !module->IsDestroyed() && module->IsEnabledInHierarchy())
            continue;
        for (int32_t j = i + 1; j < modules->get_Count(); ++j)
            (*modules)[j - 1] = (*modules)[j];
        (*modules)[--modules->_size] = nullptr;
        ++modules->_version;
    }
}

void EventSystem::SelectObject(GameObject* target) { SelectObject(target, get_sharedEventData()); }

void EventSystem::SelectObject(GameObject* target, UIEventData* record)
{
    // Tested before the same-target check, so a nested call is refused even for the object already
    // selected. The request is dropped, not queued.
    if (isChangingSelection)
    {
        const std::string message = "Cannot select " + NameOf(target) + ": a selection is already in progress.";
        Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()));
        return;
    }
    isChangingSelection = true;
    if (Object::op_Equality(target, selection))
    {
        // The flag has to be cleared on this early exit too, or every later selection would be
        // refused.
        isChangingSelection = false;
        return;
    }
    // The deselect event goes out while selection still names the old object, and the select event
    // after it names the new one. Going from A to B, a receiver on A that asks for the selection
    // sees A, and one on B sees B.
    EventRouting::Execute<IDeselectedReceiver>(selection, record, UIEventDispatch::get_deselectedCall());
    selection = target;
    EventRouting::Execute<ISelectedReceiver>(selection, record, UIEventDispatch::get_selectedCall());
    isChangingSelection = false;
}

int32_t EventSystem::CompareHits(const UIRaycastHit& a, const UIRaycastHit& b)
{
    // Two hits of one raycaster would get the same camera and priorities, so these are compared
    // only between different raycasters.
    if (Object::op_Inequality(a.raycaster, b.raycaster))
    {
        Camera* cameraA = CastCameraOf(a.raycaster);
        Camera* cameraB = CastCameraOf(b.raycaster);
        // Camera depth counts only when both hits have a live camera; otherwise the priorities
        // decide. With depths 1 for a and 0 for b the result is -1, so a comes first.
        if (IsAlive(cameraA) && IsAlive(cameraB) && cameraA->get_depth() != cameraB->get_depth())
            return cameraA->get_depth() < cameraB->get_depth() ? 1 : -1;
        // The arguments are swapped to put the greater value first: priorities 5 for a and 2 for b
        // give CompareInts(2, 5), which is -1. Comparing instead of subtracting matters because
        // kLowestPriority would overflow a subtraction.
        if (const int32_t byPriority = CompareInts(SortPriorityOf(b.raycaster), SortPriorityOf(a.raycaster)))
            return byPriority;
        if (const int32_t byRender = CompareInts(RenderPriorityOf(b.raycaster), RenderPriorityOf(a.raycaster)))
            return byRender;
    }
    if (a.sortingLayer != b.sortingLayer)
        return CompareInts(b.sortingLayer, a.sortingLayer);
    if (a.sortingOrder != b.sortingOrder)
        return CompareInts(b.sortingOrder, a.sortingOrder);
    if (a.depth != b.depth)
        return CompareInts(b.depth, a.depth);
    // From here the arguments are not swapped, because the smaller distance, and then the smaller
    // order, comes first.
    if (const int32_t byDistance = CompareFloats(a.distance, b.distance))
        return byDistance;
    return CompareFloats(a.order, b.order);
}

void EventSystem::SortHits(HitList* hits)
{
    // The count test also keeps the address of element 0 from being taken on an empty list.
    if (hits->get_Count() > 1)
        InsertionSort(&(*hits)[0], hits->get_Count(), &CompareHits);
}

void EventSystem::CollectHits(PointerEventInfo* pointer, HitList* hits)
{
    // Earlier results are discarded by resetting the count, so the caller can pass the same list
    // again and reuse its storage.
    hits->_size = 0;
    ++hits->_version;
    EventRaycasterRegistry::RaycasterList* raycasters = EventRaycasterRegistry::All();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        EventRaycasterBase* raycaster = (*raycasters)[i];
        if (!IsAlive(raycaster) || raycaster->IsDestroyed())
            continue;
        if (raycaster->IsEnabledInHierarchy())
            raycaster->CastRay(pointer, hits);
    }
    SortHits(hits);
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    return IsAlive(activeInputModule) && activeInputModule->IsPointerOverObject(pointerId);
}

void EventSystem::OnEnable()
{
    CanvasBehaviour::OnEnable();
    // A live active system keeps its place, so a second one enabled beside it stays idle in
    // Update.
    if (!IsAlive(s_ActiveSystem))
        s_ActiveSystem = this;
}

void EventSystem::OnDisable()
{
    if (IsAlive(activeInputModule))
        activeInputModule->Deactivate();
    activeInputModule = nullptr;
    // Only the holder clears the slot; disabling an idle system leaves the active one in charge.
    if (s_ActiveSystem == this)
        s_ActiveSystem = nullptr;
    CanvasBehaviour::OnDisable();
}

void EventSystem::TickInputModules()
{
    // Every live module is ticked, not just the active one, so that the choice that follows is
    // made on modules that have all had their tick.
    for (int32_t i = 0; i < modules->get_Count(); ++i)
        if (IsAlive((*modules)[i]))
            (*modules)[i]->Tick();
}

void EventSystem::SwitchInputModule(InputModuleBase* module)
{
    if (module == activeInputModule)
        return;
    if (IsAlive(activeInputModule))
        activeInputModule->Deactivate();
    if (IsAlive(module))
        module->Activate();
    // Stored last, so while the old module deactivates and the new one activates,
    // get_activeInputModule still returns the old one.
    activeInputModule = module;
}

InputModuleBase* EventSystem::ChooseInputModule()
{
    for (int32_t i = 0; i < modules->get_Count(); ++i)
    {
        InputModuleBase* module = (*modules)[i];
        if (IsAlive(module) && module->IsSupported() && module->WantsActivation())
            return module;
    }
    // When no module asks for activation, the current one stays even if an earlier one in the list
    // is supported. The second search therefore runs only when there is no live active module.
    if (IsAlive(activeInputModule))
        return activeInputModule;
    for (int32_t i = 0; i < modules->get_Count(); ++i)
    {
        InputModuleBase* module = (*modules)[i];
        if (IsAlive(module) && module->IsSupported())
            return module;
    }
    return nullptr;
}

void EventSystem::Update()
{
    if (Object::op_Inequality(s_ActiveSystem, this))
        return;
    TickInputModules();
    InputModuleBase* chosen = ChooseInputModule();
    // Must be worked out before the switch, which makes the two pointers equal. A module that has
    // just been activated does not process in this frame; it starts with the next Update that
    // keeps it.
    const bool changed = chosen != activeInputModule;
    SwitchInputModule(chosen);
    if (!changed && IsAlive(activeInputModule))
        activeInputModule->Process();
}

// A record made without a live owner has no module and no selection.
InputModuleBase* UIEventData::get_activeInputModule()
{
    return IsAlive(m_Owner) ? m_Owner->get_activeInputModule() : nullptr;
}

GameObject* UIEventData::get_selection() { return IsAlive(m_Owner) ? m_Owner->get_selection() : nullptr; }

void UIEventData::set_selection(GameObject* value)
{
    // Passes this record along, so the deselect and select events carry it instead of the shared
    // one. Without a live owner the assignment is ignored.
    if (IsAlive(m_Owner))
        m_Owner->SelectObject(value, this);
}

ScriptString* EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>" + NameOf(selection) + "\n\n\n";
    if (IsAlive(activeInputModule))
        text += ScriptString::ToUtf8(activeInputModule->ToString());
    else
        text += "No module";
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine::CanvasUI

// SelectObject and IsPointerOverObject are registered with signatures because each is overloaded
// and the name alone would be ambiguous.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::EventSystem, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Event System"), PRIVATE_FIELD(modules),
                    PRIVATE_FIELD(activeInputModule),
                    FIELD(initialSelection,
                          ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, "m_Selected")),
                    FIELD(navigationEventsEnabled), FIELD(dragThresholdPixels), PRIVATE_FIELD(selection),
                    PRIVATE_FIELD(isChangingSelection), PRIVATE_FIELD(sharedEventData), STATIC_FIELD(s_ActiveSystem),
                    METHOD(get_activeSystem), METHOD(set_activeSystem), METHOD(RefreshInputModules),
                    METHOD_SIG(SelectObject, void(OrvaneEngine::GameObject*, OrvaneEngine::CanvasUI::UIEventData*)),
                    METHOD_SIG(SelectObject, void(OrvaneEngine::GameObject*)), METHOD(get_sharedEventData),
                    METHOD(CollectHits), METHOD_SIG(IsPointerOverObject, bool(int32_t)),
                    METHOD_SIG(IsPointerOverObject, bool()), METHOD(OnEnable), METHOD(OnDisable), METHOD(Update),
                    METHOD(ToString));
