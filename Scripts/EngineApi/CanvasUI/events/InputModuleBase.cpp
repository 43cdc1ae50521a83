#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"

#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

bool InputModuleBase::IsAlive(Object* object) { return Object::op_Implicit(object); }
bool InputModuleBase::IsSame(Object* a, Object* b) { return Object::op_Equality(a, b); }

Vector2 InputModuleBase::MousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return {position.x, position.y};
}

std::string InputModuleBase::TextOf(ScriptString* text)
{
    return text == nullptr ? "Null" : ScriptString::ToUtf8(text);
}

void InputModuleBase::OnEnable()
{
    CanvasBehaviour::OnEnable();
    m_System = GetComponent<EventSystem>();
    if (IsAlive(m_System))
        m_System->RefreshInputModules();
}

void InputModuleBase::OnDisable()
{
    CanvasBehaviour::OnDisable();
    if (IsAlive(m_System))
        m_System->RefreshInputModules();
}

// ---- Overridable operations ----

void InputModuleBase::Process() { ModuleOperations::Call<void>(this, ModuleOperations::Process); }
MoveEventInfo* InputModuleBase::GetMoveEventData(float x, float y, float deadZone)
{
    return ModuleOperations::Call<MoveEventInfo*>(this, ModuleOperations::GetMoveEventData, x, y, deadZone);
}
UIEventData* InputModuleBase::GetSharedEventData()
{
    return ModuleOperations::Call<UIEventData*>(this, ModuleOperations::GetSharedEventData);
}
bool InputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    return ModuleOperations::Call<bool>(this, ModuleOperations::IsPointerOverObject, pointerId);
}
bool InputModuleBase::WantsActivation()
{
    return ModuleOperations::Call<bool>(this, ModuleOperations::WantsActivation);
}
void InputModuleBase::Deactivate() { ModuleOperations::Call<void>(this, ModuleOperations::Deactivate); }
void InputModuleBase::Activate() { ModuleOperations::Call<void>(this, ModuleOperations::Activate); }
void InputModuleBase::Tick() { ModuleOperations::Call<void>(this, ModuleOperations::Tick); }
bool InputModuleBase::IsSupported() { return ModuleOperations::Call<bool>(this, ModuleOperations::IsSupported); }
ScriptString* InputModuleBase::ToString()
{
    return ModuleOperations::Call<ScriptString*>(this, ModuleOperations::ToString);
}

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

ScriptString* InputModuleBase::BaseToString() { return ScriptString::NewUtf8(GetClass()->FullName().c_str()); }

bool InputModuleBase::BaseWantsActivation() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }

// ---- Shared helpers ----

UIRaycastHit InputModuleBase::FirstValidHit(HitList* hits)
{
    if (hits != nullptr)
        for (int32_t i = 0; i < hits->get_Count(); ++i)
        {
            const UIRaycastHit& hit = (*hits)[i];
            if (IsAlive(hit.m_HitObject))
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
    if (!IsAlive(a) || !IsAlive(b))
        return nullptr;
    for (Transform* t = a->get_transform(); IsAlive(t); t = t->get_parent())
        for (Transform* u = b->get_transform(); IsAlive(u); u = u->get_parent())
            if (IsSame(t, u))
                return t->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHover(PointerEventInfo* record, GameObject* newTarget)
{
    GameObject* oldTarget = record->get_hoverTarget();
    if (IsSame(newTarget, oldTarget))
        return;
    GameObject* common = FindCommonAncestor(oldTarget, newTarget);
    Transform* stop = IsAlive(common) ? common->get_transform() : nullptr;
    if (IsAlive(oldTarget))
        for (Transform* t = oldTarget->get_transform(); IsAlive(t) && !(stop != nullptr && IsSame(t, stop));
             t = t->get_parent())
            EventRouting::Execute<IPointerLeaveReceiver>(t->get_gameObject(), record,
                                                         UIEventDispatch::get_pointerLeaveCall());
    if (IsAlive(newTarget))
        for (Transform* t = newTarget->get_transform(); IsAlive(t) && !(stop != nullptr && IsSame(t, stop));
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

using InputModuleClassifyMove = OrvaneEngine::CanvasUI::NavigationDirection(float, float);
using InputModuleClassifyMoveWithin = OrvaneEngine::CanvasUI::NavigationDirection(float, float, float);

ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::InputModuleBase, OrvaneEngine::CanvasUI::CanvasBehaviour, CLASS_FLAGS(kClassAbstract),
    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::CanvasUI::EventSystem*>()),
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
    ::ScriptReflection::MakeMethod<&T::BaseToString>("ToString", true), METHOD(FirstValidHit),
    STATIC_METHOD_SIG(ClassifyMove, InputModuleClassifyMove),
    STATIC_METHOD_SIG(ClassifyMove, InputModuleClassifyMoveWithin), METHOD(FindCommonAncestor), METHOD(UpdateHover));

ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseGetMoveEventData);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseGetSharedEventData);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseIsPointerOverObject);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseWantsActivation);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseDeactivate);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseActivate);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseTick);
ORVANE_MODULE_OPERATION_BODY(&InputModuleBase::BaseIsSupported);
