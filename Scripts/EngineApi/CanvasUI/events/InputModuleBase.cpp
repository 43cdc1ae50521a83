#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

void InputModuleBase::Process() { m_Operations->process(this); }

bool InputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    return m_Operations->isPointerOverObject != nullptr && m_Operations->isPointerOverObject(this, pointerId);
}

bool InputModuleBase::WantsActivation()
{
    if (m_Operations->wantsActivation != nullptr)
        return m_Operations->wantsActivation(this);
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void InputModuleBase::Deactivate()
{
    if (m_Operations->deactivate != nullptr)
        m_Operations->deactivate(this);
}

void InputModuleBase::Activate()
{
    if (m_Operations->activate != nullptr)
        m_Operations->activate(this);
}

void InputModuleBase::Tick()
{
    if (m_Operations->tick != nullptr)
        m_Operations->tick(this);
}

bool InputModuleBase::IsSupported()
{
    return m_Operations->isSupported == nullptr || m_Operations->isSupported(this);
}

ScriptString* InputModuleBase::ToString()
{
    if (m_Operations->toString != nullptr)
        return m_Operations->toString(this);
    return ScriptString::NewUtf8(GetClass()->FullName().c_str());
}

void InputModuleBase::OnEnable()
{
    CanvasBehaviour::OnEnable();
    system = GetComponent<EventSystem>();
    if (Object::op_Implicit(system))
        system->RefreshInputModules();
}

void InputModuleBase::OnDisable()
{
    CanvasBehaviour::OnDisable();
    if (Object::op_Implicit(system))
        system->RefreshInputModules();
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::InputModuleBase, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_FLAGS(kClassAbstract),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent,
                                    ScriptClassOf<OrvaneEngine::CanvasUI::EventSystem*>()),
                    PRIVATE_FIELD(system), METHOD(Process), METHOD(IsPointerOverObject), METHOD(WantsActivation),
                    METHOD(Deactivate), METHOD(Activate), METHOD(Tick), METHOD(IsSupported), METHOD(ToString),
                    METHOD(get_system), METHOD(OnEnable), METHOD(OnDisable));
