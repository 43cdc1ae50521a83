#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"

#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The method each class implements one receiver operation with, looked up
// on the first call for that class.
class ReceiverOperation {
public:
    explicit ReceiverOperation(const char* name) : m_Name(name) {}

    void Call(ScriptClass* receiverInterface, ScriptObject* receiver, ScriptObject* eventData)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        if (receiver == nullptr)
            runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                          "Object reference not set to an instance of an object");
        ScriptMethod* method = ImplementationIn(receiverInterface, receiver->GetClass());
        if (method == nullptr)
        {
            const std::string message = receiver->GetClass()->FullName() + " does not implement " + m_Name;
            runtime.Raise(runtime.CorlibImage(), "System", "MissingMethodException", message.c_str());
        }
        void* arguments[] = {eventData};
        ScriptObject* raised = nullptr;
        runtime.Invoke(method, receiver, arguments, &raised);
        if (raised != nullptr)
            RaiseScriptException(raised);
    }

private:
    ScriptMethod* ImplementationIn(ScriptClass* receiverInterface, ScriptClass* klass)
    {
        for (const auto& [known, method] : m_Resolved)
            if (known == klass)
                return method;
        ScriptMethod* declared = receiverInterface->FindMethod(m_Name, 1, kSearchThisClassOnly);
        ScriptMethod* method = declared == nullptr ? nullptr : klass->ImplementationOf(declared);
        m_Resolved.emplace_back(klass, method);
        return method;
    }

    const char* m_Name;
    std::vector<std::pair<ScriptClass*, ScriptMethod*>> m_Resolved;
};

}  // namespace

void IPointerEnterReceiver::OnPointerEnter(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnPointerEnter");
    operation.Call(ScriptClassOf<IPointerEnterReceiver*>(), this, eventData);
}

void IPointerLeaveReceiver::OnPointerLeave(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnPointerLeave");
    operation.Call(ScriptClassOf<IPointerLeaveReceiver*>(), this, eventData);
}

void IPointerPressReceiver::OnPointerPress(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnPointerPress");
    operation.Call(ScriptClassOf<IPointerPressReceiver*>(), this, eventData);
}

void IPointerReleaseReceiver::OnPointerRelease(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnPointerRelease");
    operation.Call(ScriptClassOf<IPointerReleaseReceiver*>(), this, eventData);
}

void IPointerClickReceiver::OnPointerClick(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnPointerClick");
    operation.Call(ScriptClassOf<IPointerClickReceiver*>(), this, eventData);
}

void IDragPrepareReceiver::OnDragPrepare(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnDragPrepare");
    operation.Call(ScriptClassOf<IDragPrepareReceiver*>(), this, eventData);
}

void IDragStartReceiver::OnDragStart(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnDragStart");
    operation.Call(ScriptClassOf<IDragStartReceiver*>(), this, eventData);
}

void IDragMoveReceiver::OnDragMove(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnDragMove");
    operation.Call(ScriptClassOf<IDragMoveReceiver*>(), this, eventData);
}

void IDragEndReceiver::OnDragEnd(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnDragEnd");
    operation.Call(ScriptClassOf<IDragEndReceiver*>(), this, eventData);
}

void IDragDropReceiver::OnDragDrop(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnDragDrop");
    operation.Call(ScriptClassOf<IDragDropReceiver*>(), this, eventData);
}

void IScrollReceiver::OnScroll(PointerEventInfo* eventData)
{
    static ReceiverOperation operation("OnScroll");
    operation.Call(ScriptClassOf<IScrollReceiver*>(), this, eventData);
}

void ISelectedTickReceiver::OnSelectedTick(UIEventData* eventData)
{
    static ReceiverOperation operation("OnSelectedTick");
    operation.Call(ScriptClassOf<ISelectedTickReceiver*>(), this, eventData);
}

void ISelectedReceiver::OnSelected(UIEventData* eventData)
{
    static ReceiverOperation operation("OnSelected");
    operation.Call(ScriptClassOf<ISelectedReceiver*>(), this, eventData);
}

void IDeselectedReceiver::OnDeselected(UIEventData* eventData)
{
    static ReceiverOperation operation("OnDeselected");
    operation.Call(ScriptClassOf<IDeselectedReceiver*>(), this, eventData);
}

void INavigateReceiver::OnNavigate(MoveEventInfo* eventData)
{
    static ReceiverOperation operation("OnNavigate");
    operation.Call(ScriptClassOf<INavigateReceiver*>(), this, eventData);
}

void ISubmitReceiver::OnSubmit(UIEventData* eventData)
{
    static ReceiverOperation operation("OnSubmit");
    operation.Call(ScriptClassOf<ISubmitReceiver*>(), this, eventData);
}

void ICancelReceiver::OnCancel(UIEventData* eventData)
{
    static ReceiverOperation operation("OnCancel");
    operation.Call(ScriptClassOf<ICancelReceiver*>(), this, eventData);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IUIEventReceiver);
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerEnterReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerEnter, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerLeaveReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerLeave, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerPressReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerPress, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerReleaseReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerRelease, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerClickReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerClick, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragPrepareReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragPrepare, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragStartReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragStart, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragMoveReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragMove, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragEndReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragEnd, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragDropReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragDrop, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IScrollReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnScroll, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelectedTickReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSelectedTick, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelectedReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSelected, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDeselectedReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDeselected, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::INavigateReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnNavigate, void(OrvaneEngine::CanvasUI::MoveEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISubmitReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSubmit, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ICancelReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnCancel, void(OrvaneEngine::CanvasUI::UIEventData*)));
