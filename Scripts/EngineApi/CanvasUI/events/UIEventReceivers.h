#pragma once

#include "ScriptRuntime/ScriptObject.h"

namespace OrvaneEngine::CanvasUI {

class MoveEventInfo;
class PointerEventInfo;
class UIEventData;

// The receiver interfaces of the seventeen UI event kinds (script
// interfaces). A component receives a kind by implementing its interface,
// whose one operation takes the kind's record; it may implement any number.
// Every receiver interface derives from the marker IUIEventReceiver. A
// pointer to an interface is the implementing component itself: an
// operation runs the method its class implements the interface with (looked
// up once per class); a class without it raises
// "System"."MissingMethodException", and what the method raises passes on.
class IUIEventReceiver : public ScriptObject {};

class IPointerEnterReceiver : public IUIEventReceiver {
public:
    void OnPointerEnter(PointerEventInfo* eventData);
};
class IPointerLeaveReceiver : public IUIEventReceiver {
public:
    void OnPointerLeave(PointerEventInfo* eventData);
};
class IPointerPressReceiver : public IUIEventReceiver {
public:
    void OnPointerPress(PointerEventInfo* eventData);
};
class IPointerReleaseReceiver : public IUIEventReceiver {
public:
    void OnPointerRelease(PointerEventInfo* eventData);
};
class IPointerClickReceiver : public IUIEventReceiver {
public:
    void OnPointerClick(PointerEventInfo* eventData);
};
class IDragPrepareReceiver : public IUIEventReceiver {
public:
    void OnDragPrepare(PointerEventInfo* eventData);
};
class IDragStartReceiver : public IUIEventReceiver {
public:
    void OnDragStart(PointerEventInfo* eventData);
};
class IDragMoveReceiver : public IUIEventReceiver {
public:
    void OnDragMove(PointerEventInfo* eventData);
};
class IDragEndReceiver : public IUIEventReceiver {
public:
    void OnDragEnd(PointerEventInfo* eventData);
};
class IDragDropReceiver : public IUIEventReceiver {
public:
    void OnDragDrop(PointerEventInfo* eventData);
};
class IScrollReceiver : public IUIEventReceiver {
public:
    void OnScroll(PointerEventInfo* eventData);
};
class ISelectedTickReceiver : public IUIEventReceiver {
public:
    void OnSelectedTick(UIEventData* eventData);
};
class ISelectedReceiver : public IUIEventReceiver {
public:
    void OnSelected(UIEventData* eventData);
};
class IDeselectedReceiver : public IUIEventReceiver {
public:
    void OnDeselected(UIEventData* eventData);
};
class INavigateReceiver : public IUIEventReceiver {
public:
    void OnNavigate(MoveEventInfo* eventData);
};
class ISubmitReceiver : public IUIEventReceiver {
public:
    void OnSubmit(UIEventData* eventData);
};
class ICancelReceiver : public IUIEventReceiver {
public:
    void OnCancel(UIEventData* eventData);
};

}  // namespace OrvaneEngine::CanvasUI
