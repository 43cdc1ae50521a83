#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"

#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using Ops = ModuleOperations;

bool Alive(Object* object) { return Object::op_Implicit(object); }
bool Same(Object* a, Object* b) { return Object::op_Equality(a, b); }

}  // namespace

void InputModuleBase::OnEnable()
{
    CanvasBehaviour::OnEnable();
    m_System = GetComponent<EventSystem>();
    if (Alive(m_System))
        m_System->RefreshInputModules();
}

void InputModuleBase::OnDisable()
{
    CanvasBehaviour::OnDisable();
    if (Alive(m_System))
        m_System->RefreshInputModules();
}

// ---- Overridable operations ----

void InputModuleBase::Process() { Ops::Call<void>(this, Ops::Process); }
MoveEventInfo* InputModuleBase::GetMoveEventData(float x, float y, float deadZone)
{
    return Ops::Call<MoveEventInfo*>(this, Ops::GetMoveEventData, x, y, deadZone);
}
UIEventData* InputModuleBase::GetSharedEventData() { return Ops::Call<UIEventData*>(this, Ops::GetSharedEventData); }
bool InputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    return Ops::Call<bool>(this, Ops::IsPointerOverObject, pointerId);
}
bool InputModuleBase::WantsActivation() { return Ops::Call<bool>(this, Ops::WantsActivation); }
void InputModuleBase::Deactivate() { Ops::Call<void>(this, Ops::Deactivate); }
void InputModuleBase::Activate() { Ops::Call<void>(this, Ops::Activate); }
void InputModuleBase::Tick() { Ops::Call<void>(this, Ops::Tick); }
bool InputModuleBase::IsSupported() { return Ops::Call<bool>(this, Ops::IsSupported); }

// ---- This class's bodies ----

void InputModuleBase::BaseProcess()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "MissingMethodException",
                  "an input module class must process its input");
}

MoveEventInfo* InputModuleBase::BaseGetMoveEventData(float x, float y, float deadZone)
{
    if (m_MoveEventData == nullptr)
        m_MoveEventData = MoveEventInfo::New(m_System);
    m_MoveEventData->ClearConsumed();
    m_MoveEventData->set_moveAmount(Vector2(x, y));
    m_MoveEventData->set_direction(ClassifyMove(x, y, deadZone));
    return m_MoveEventData;
}

UIEventData* InputModuleBase::BaseGetSharedEventData()
{
    if (m_SharedEventData == nullptr)
        m_SharedEventData = UIEventData::New(m_System);
    m_SharedEventData->ClearConsumed();
    return m_SharedEventData;
}

bool InputModuleBase::BaseWantsActivation() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }

// ---- Shared helpers ----

UIRaycastHit InputModuleBase::FirstValidHit(HitList* hits)
{
    if (hits != nullptr)
        for (int32_t i = 0; i < hits->get_Count(); ++i)
        {
            const UIRaycastHit& hit = (*hits)[i];
            if (Alive(hit.m_HitObject))
                return hit;
        }
    return UIRaycastHit{};
}

NavigationDirection InputModuleBase::ClassifyMove(float x, float y) { return ClassifyMove(x, y, 0.6f); }

NavigationDirection InputModuleBase::ClassifyMove(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return NavigationDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? NavigationDirection::Right : NavigationDirection::Left;
    return y > 0.0f ? NavigationDirection::Up : NavigationDirection::Down;
}

GameObject* InputModuleBase::FindCommonAncestor(GameObject* a, GameObject* b)
{
    if (!Alive(a) || !Alive(b))
        return nullptr;
    for (Transform* t = a->get_transform(); Alive(t); t = t->get_parent())
        for (Transform* u = b->get_transform(); Alive(u); u = u->get_parent())
            if (Same(t, u))
                return t->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHover(PointerEventInfo* record, GameObject* newTarget)
{
    GameObject* oldTarget = record->get_hoverTarget();
    if (Same(newTarget, oldTarget))
        return;
    GameObject* common = FindCommonAncestor(oldTarget, newTarget);
    Transform* stop = Alive(common) ? common->get_transform() : nullptr;
    if (Alive(oldTarget))
        for (Transform* t = oldTarget->get_transform(); Alive(t) && !(stop != nullptr && Same(t, stop));
             t = t->get_parent())
            EventRouting::Execute<IPointerLeaveReceiver>(t->get_gameObject(), record,
                                                         UIEventDispatch::get_pointerLeaveCall());
    if (Alive(newTarget))
        for (Transform* t = newTarget->get_transform(); Alive(t) && !(stop != nullptr && Same(t, stop));
             t = t->get_parent())
            EventRouting::Execute<IPointerEnterReceiver>(t->get_gameObject(), record,
                                                         UIEventDispatch::get_pointerEnterCall());
    record->set_hoverTarget(newTarget);
}

InputModuleBase::HitList* InputModuleBase::HitBuffer()
{
    if (m_HitBuffer == nullptr)
        m_HitBuffer = NewScriptObject<HitList>();
    return m_HitBuffer;
}

}  // namespace OrvaneEngine::CanvasUI

using OrvaneEngine::CanvasUI::InputModuleBase;

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::InputModuleBase, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent,
                                    ScriptClassOf<OrvaneEngine::CanvasUI::EventSystem*>()),
                    PRIVATE_FIELD(m_HitBuffer), PRIVATE_FIELD(m_MoveEventData), PRIVATE_FIELD(m_System),
                    PRIVATE_FIELD(m_SharedEventData), METHOD(OnEnable), METHOD(OnDisable), METHOD(get_system),
                    ::ScriptReflection::MakeMethod<&T::BaseProcess>("Process", true),
                    ::ScriptReflection::MakeMethod<&T::BaseGetMoveEventData>("GetMoveEventData", true),
                    ::ScriptReflection::MakeMethod<&T::BaseGetSharedEventData>("GetSharedEventData", true),
                    ::ScriptReflection::MakeMethod<&T::BaseIsPointerOverObject>("IsPointerOverObject", true),
                    ::ScriptReflection::MakeMethod<&T::BaseWantsActivation>("WantsActivation", true),
                    ::ScriptReflection::MakeMethod<&T::BaseDeactivate>("Deactivate", true),
                    ::ScriptReflection::MakeMethod<&T::BaseActivate>("Activate", true),
                    ::ScriptReflection::MakeMethod<&T::BaseTick>("Tick", true),
                    ::ScriptReflection::MakeMethod<&T::BaseIsSupported>("IsSupported", true),
                    METHOD(FirstValidHit), STATIC_METHOD_SIG(ClassifyMove, OrvaneEngine::CanvasUI::NavigationDirection(float, float)),
                    STATIC_METHOD_SIG(ClassifyMove, OrvaneEngine::CanvasUI::NavigationDirection(float, float, float)),
                    METHOD(FindCommonAncestor), METHOD(UpdateHover));

namespace {
using OrvaneEngine::CanvasUI::ModuleOperationBody;
const ModuleOperationBody<&InputModuleBase::BaseGetMoveEventData> s_MoveBody;
const ModuleOperationBody<&InputModuleBase::BaseGetSharedEventData> s_SharedBody;
const ModuleOperationBody<&InputModuleBase::BaseIsPointerOverObject> s_OverBody;
const ModuleOperationBody<&InputModuleBase::BaseWantsActivation> s_WantsBody;
const ModuleOperationBody<&InputModuleBase::BaseDeactivate> s_DeactivateBody;
const ModuleOperationBody<&InputModuleBase::BaseActivate> s_ActivateBody;
const ModuleOperationBody<&InputModuleBase::BaseTick> s_TickBody;
const ModuleOperationBody<&InputModuleBase::BaseIsSupported> s_SupportedBody;
}  // namespace
