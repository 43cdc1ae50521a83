/*
 * Finds the scene object under a screen position, keeps the state of the pointers and the selected
 * object, and sends UI events to objects. Raycast walks the list of event cameras, highest camera
 * depth first, and the first camera with a hit leaves its result in static fields such as
 * rayHitObject and lastHitPoint. OnEnable and OnDisable maintain that list; its first enabled and
 * active entry is the active handler, which alone watches for screen size changes. Pointer,
 * selection and hit state is static, so all event cameras share it.
 */
#include "Scripts/UIToolkit/UI/UICamera.h"

#include <climits>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Rigidbody2D.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/UIToolkit/Internal/PelkDebug.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICameraSupport.h"
#include "Scripts/UIToolkit/UI/UIInput.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;
using UICameraSupport::Alive;
using UICameraSupport::Now;

// ---- Process-wide state ----
BufferList<UICamera*>* UICamera::cameras = nullptr;
// Keys and axes are read through these replaceable function pointers. GetKeyDirection and
// GetAxisDirection call them without a null test, so a replacement must be a real function.
UICamera::KeyQuery UICamera::keyDownQuery = &Input::GetKeyDown;
UICamera::KeyQuery UICamera::keyUpQuery = &Input::GetKeyUp;
UICamera::KeyQuery UICamera::keyHeldQuery = &Input::GetKey;
UICamera::AxisQuery UICamera::axisQuery = &Input::GetAxis;
UICamera::TouchCountQuery UICamera::touchCountQuery = nullptr;
UICamera::TouchQuery UICamera::touchQuery = nullptr;
UICamera::ScreenResizeHandler* UICamera::onScreenSizeChanged = nullptr;
UICamera::ExtraInputHandler* UICamera::onExtraInput = nullptr;
bool UICamera::tooltipsEnabled = true;
Vector2 UICamera::lastPointerPosition;
Vector3 UICamera::lastHitPoint;
RaycastHit UICamera::lastPhysicsHit;
UICamera* UICamera::processingCamera = nullptr;
Camera* UICamera::hitCamera = nullptr;
UICamera::InputScheme UICamera::activeScheme = UICamera::InputScheme::MouseInput;
int32_t UICamera::currentPointerId = UICamera::kControllerPointerId;
KeyCode UICamera::activeKey = KeyCode::None;
UICamera::PointerState* UICamera::currentPointer = nullptr;
bool UICamera::inputFieldFocused = false;
GameObject* UICamera::eventObserver = nullptr;
GameObject* UICamera::fallbackTarget = nullptr;
UICamera::ObjectHandler* UICamera::onClick = nullptr;
UICamera::ObjectHandler* UICamera::onDoubleClick = nullptr;
UICamera::BoolHandler* UICamera::onHover = nullptr;
UICamera::BoolHandler* UICamera::onPress = nullptr;
UICamera::BoolHandler* UICamera::onSelect = nullptr;
UICamera::FloatHandler* UICamera::onScroll = nullptr;
UICamera::VectorHandler* UICamera::onDrag = nullptr;
UICamera::ObjectHandler* UICamera::onDragStart = nullptr;
UICamera::ObjectHandler* UICamera::onDragEnd = nullptr;
UICamera::PairHandler* UICamera::onDragOver = nullptr;
UICamera::PairHandler* UICamera::onDragOut = nullptr;
UICamera::PairHandler* UICamera::onDrop = nullptr;
UICamera::KeyHandler* UICamera::onKey = nullptr;
UICamera::BoolHandler* UICamera::onTooltip = nullptr;
UICamera::MoveHandler* UICamera::onMouseMove = nullptr;
GameObject* UICamera::selectedObject = nullptr;
Array<UICamera::PointerState*>* UICamera::mousePointers = nullptr;
GameObject* UICamera::hoverTarget = nullptr;
UICamera::PointerState* UICamera::controllerPointer = nullptr;
// One timer for every axis: a step on the vertical axis also holds back the horizontal one until
// the repeat time has passed.
float UICamera::nextAxisTime = 0.0f;
// Runs parallel to touchPointers: entry i of one list belongs to entry i of the other, so both
// must grow and shrink together.
BufferList<int32_t>* UICamera::touchIds = nullptr;
BufferList<UICamera::PointerState*>* UICamera::touchPointers = nullptr;
int32_t UICamera::lastScreenWidth = 0;
int32_t UICamera::lastScreenHeight = 0;
bool UICamera::inDragNotification = false;
GameObject* UICamera::rayHitObject = nullptr;
BufferList<UICamera::HitCandidate>* UICamera::hitList = nullptr;
// The world plane z = 0. The 2D event kinds cut the pointer's ray with it and test colliders at
// the x and y of the crossing.
Plane UICamera::plane2D(Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 0.0f, 0.0f));
int32_t UICamera::notifyDepth = 0;
bool UICamera::touchesSeenLastFrame = true;
bool UICamera::debugRaycastRequested = false;
Array<ScriptString*>* UICamera::messageNames = nullptr;

// ---- Pointer states ----

UICamera::PointerState* UICamera::PointerState::New()
{
    // Made zeroed: the two fields that do not start at zero are set here.
    PointerState* state = NewScriptObject<PointerState>();
    state->clickEligibility = ClickEligibility::AlwaysClick;
    state->isNew = true;
    return state;
}

float UICamera::PointerState::HeldSeconds()
{
    return isNew ? Now() - startTime : 0.0f;
}

namespace {

// Start may choose the root's own object as fallbackTarget, and that object would pass the upward
// search. Ruling it out first keeps a pointer that merely rests on the fallback from counting as
// over a widget.
bool UnderRoot(GameObject* go)
{
    return Alive(go) && go != UICamera::fallbackTarget && Object::op_Implicit(PelkTools::FindUpward<PelkRoot>(go));
}

}  // namespace

bool UICamera::PointerState::IsOverWidgets()
{
    return UnderRoot(overObject);
}

UICamera::UICamera()
    : scrollAxis(ScriptString::NewUtf8(kScrollAxisName)),
      verticalAxis(ScriptString::NewUtf8(kVerticalAxisName)),
      horizontalAxis(ScriptString::NewUtf8(kHorizontalAxisName))
{
}

BufferList<UICamera*>* UICamera::GetCameras()
{
    // Made on first use, so code that goes through here gets a list even before any event camera
    // has been enabled.
    if (cameras == nullptr)
        cameras = BufferList<UICamera*>::New();
    return cameras;
}

Camera* UICamera::ownCamera()
{
    // Looked up again for as long as the cached camera is not alive. An object without a camera
    // therefore repeats the lookup on each call, and callers must test the result before using it.
    if (!Object::op_Implicit(cachedCamera))
        cachedCamera = get_gameObject()->GetComponent<Camera>();
    return cachedCamera;
}

bool UICamera::IsActiveHandler()
{
    return ActiveHandler() == this;
}

// ---- Selection and sending ----

GameObject* UICamera::GetSelectedObject()
{
    return Alive(selectedObject) ? selectedObject : nullptr;
}

void UICamera::SetSelectedObject(GameObject* value)
{
    // Selecting the object that is already selected sends nothing, so handlers may repeat a
    // selection without starting a new round of events.
    if (Object::op_Equality(value, selectedObject))
        return;
    // A selection made outside input processing borrows the left mouse
    // pointer; the guard gives the step's state back even when a handler
    // raises.
    const bool outside = currentPointer == nullptr;
    using Guard = UICameraSupport::StepGuard;
    Guard guard(outside ? Guard::Scope::Selection : Guard::Scope::Inactive);
    if (outside) {
        // Id -1 is the left button, matching GetTouchPointer, which maps -1 to mouse button 0.
        // These three values are set together so that handlers see a consistent pointer, id and
        // scheme.
        currentPointerId = -1;
        currentPointer = GetMousePointer(0);
        activeScheme = InputScheme::MouseInput;
    }
    // Cleared before anyone is notified, so the flag is already down while the old object hears of
    // its loss, and it stays down when the new selection is null.
    inputFieldFocused = false;
    // A destroyed selection reads as null here, so the messages below are not aimed at a dead
    // object.
    GameObject* old = GetSelectedObject();
    UICameraSupport::Notify(onSelect, old, false);
    SendUIEvent(old, UICameraSupport::MessageName(UICameraSupport::kOnSelect), UICameraSupport::Boxed(false));
    // Stored between the two rounds of events: handlers of the deselection still read the old
    // object from GetSelectedObject, handlers of the selection read the new one.
    selectedObject = value;
    if (value == nullptr)
        return;
    if (outside) {
        // No ray cast has chosen a camera for a selection made outside input processing, so the
        // first listed camera that draws the object's layer stands in. When none does,
        // processingCamera and hitCamera keep their values.
        UICamera* events = FindByLayer(value->get_layer());
        if (events != nullptr) {
            processingCamera = events;
            hitCamera = events->ownCamera();
        }
    }
    // Set before the notifications, so a select handler can already tell whether an input field
    // has the focus. An inactive object never counts as focused, even with an input field on it.
    inputFieldFocused = value->get_activeInHierarchy() && UICameraSupport::HasInputField(value);
    UICameraSupport::Notify(onSelect, value, true);
    SendUIEvent(value, UICameraSupport::MessageName(UICameraSupport::kOnSelect), UICameraSupport::Boxed(true));
}

void UICamera::SendUIEvent(GameObject* target, ScriptString* name, ScriptObject* argument)
{
    // Handlers may send further events from inside an event. At the limit the event is dropped
    // silently, which ends a cycle of handlers that would otherwise exhaust the stack.
    if (notifyDepth >= kMaxNotifyDepth)
        return;
    // An inactive target drops the event altogether: the observer below does not hear of it
    // either.
    if (!PelkTools::GetActive(target))
        return;
    // Must stay in scope over both sends, since the observer's handlers can nest events just as
    // the target's can.
    UICameraSupport::DepthGuard depth;
    target->SendMessage(name, argument, SendMessageOptions::DontRequireReceiver);
    // The observer hears the event after the target, and the comparison keeps it from hearing
    // twice when it is the target itself.
    if (Alive(eventObserver) && eventObserver != target)
        eventObserver->SendMessage(name, argument, SendMessageOptions::DontRequireReceiver);
}

void UICamera::SendUIEvent(GameObject* target, const char* name, ScriptObject* argument)
{
    // Builds a new script string on each call; the events sent from this code take their names
    // from the MessageName cache instead.
    SendUIEvent(target, ScriptString::NewUtf8(name), argument);
}

// ---- Pointer queries ----

UICamera::PointerState* UICamera::GetMousePointer(int32_t button)
{
    // All three button states are made together, so once the array exists no entry is null and
    // callers need not test.
    if (mousePointers == nullptr) {
        mousePointers = Array<PointerState*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
            (*mousePointers)[i] = PointerState::New();
    }
    // Ids that come from GetTouchPointer end here too: -3 becomes button 2 and passes, -4 becomes
    // 3 and raises.
    if (button < 0 || button > 2)
        UICameraSupport::RaiseIndexOutOfRange();
    return (*mousePointers)[static_cast<uintptr_t>(button)];
}

namespace {

BufferList<int32_t>* TouchIds()
{
    // Both lists are made under this one test. Code that reads touchPointers must have called
    // TouchIds first, or it may find null.
    if (UICamera::touchIds == nullptr) {
        UICamera::touchIds = BufferList<int32_t>::New();
        UICamera::touchPointers = BufferList<UICamera::PointerState*>::New();
    }
    return UICamera::touchIds;
}

UICamera::PointerState* ControllerPointer()
{
    if (UICamera::controllerPointer == nullptr)
        UICamera::controllerPointer = UICamera::PointerState::New();
    return UICamera::controllerPointer;
}

}  // namespace

UICamera::PointerState* UICamera::GetTouchPointer(int32_t id)
{
    // Negative ids are mouse buttons: -1, -2 and -3 give buttons 0, 1 and 2. Finger ids therefore
    // have to be zero or above.
    if (id < 0)
        return GetMousePointer(-id - 1);
    BufferList<int32_t>* ids = TouchIds();
    for (int32_t i = 0; i < ids->size; ++i)
        if ((*ids)[i] == id)
            return (*touchPointers)[i];
    // The first request for an id creates its state, so asking for an unknown finger is never an
    // error, but it does raise CountTouchPointers until RemoveTouchPointer is called.
    PointerState* state = PointerState::New();
    state->startTime = Now();
    state->isNew = true;
    // Both additions belong together; an id without its state would shift every later lookup by
    // one entry.
    ids->Add(id);
    touchPointers->Add(state);
    return state;
}

void UICamera::RemoveTouchPointer(int32_t id)
{
    BufferList<int32_t>* ids = TouchIds();
    for (int32_t i = 0; i < ids->size; ++i)
        if ((*ids)[i] == id) {
            // The same index leaves both lists, which keeps them aligned. An id occurs once at
            // most, because GetTouchPointer adds it only after failing to find it, so the search
            // can end here; an unknown id changes nothing.
            ids->RemoveAt(i);
            touchPointers->RemoveAt(i);
            return;
        }
}

int32_t UICamera::CountTouchPointers()
{
    // Goes through TouchIds so that the count is 0, not a null access, before the first touch.
    return TouchIds()->size;
}

namespace {

// Every pointer state: the mouse buttons, the fingers, the controller.
template <class Visit>
bool AnyPointer(Visit visit)
{
    for (int32_t b = 0; b < 3; ++b)
        if (visit(UICamera::GetMousePointer(b)))
            return true;
    // The comma operator is needed here: TouchIds runs first and makes both lists if necessary,
    // and only then is touchPointers read.
    BufferList<UICamera::PointerState*>* fingers = (TouchIds(), UICamera::touchPointers);
    for (int32_t i = 0; i < fingers->size; ++i)
        if (visit((*fingers)[i]))
            return true;
    return visit(ControllerPointer());
}

}  // namespace

bool UICamera::IsHeldDown(GameObject* go)
{
    // The liveness test comes first, so a null or destroyed pressed object never matches, not even
    // when go is null as well.
    return AnyPointer([go](PointerState* p) { return Alive(p->pressedObject) && p->pressedObject == go; });
}

namespace {

// The pointers whose object in the field is alive.
int32_t CountPointersWith(GameObject* UICamera::PointerState::*field)
{
    int32_t count = 0;
    // Answers false throughout so that the walk covers all pointers. Pointers are counted, not
    // objects: a left button and one finger pressing the same object give 2.
    AnyPointer([&count, field](UICamera::PointerState* p) {
        count += Alive(p->*field) ? 1 : 0;
        return false;
    });
    return count;
}

}  // namespace

int32_t UICamera::CountHeldPointers()
{
    return CountPointersWith(&PointerState::pressedObject);
}

int32_t UICamera::CountDraggedPointers()
{
    return CountPointersWith(&PointerState::draggedObject);
}

bool UICamera::IsPointedOrFocused(GameObject* go)
{
    // What counts as pointed at depends on the device: the object last hit by a ray for the mouse,
    // the selected object for the controller. Under any other scheme the answer is false.
    switch (activeScheme) {
    case InputScheme::MouseInput:
        return Object::op_Equality(go, rayHitObject);
    case InputScheme::ControllerInput:
        return Object::op_Equality(go, selectedObject);
    default:
        return false;
    }
}

bool UICamera::IsOverWidgets()
{
    // While a pointer is being processed its own object decides; at other times the last ray hit
    // has to serve.
    if (currentPointer != nullptr)
        return currentPointer->IsOverWidgets();
    return UnderRoot(rayHitObject);
}

Ray UICamera::PointerRay()
{
    // Outside pointer processing, or without a live hit camera, the caller gets a default ray and
    // no error.
    if (!Object::op_Implicit(hitCamera) || currentPointer == nullptr)
        return Ray();
    const Vector2 p = currentPointer->screenPos;
    return hitCamera->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
}

UICamera* UICamera::ActiveHandler()
{
    BufferList<UICamera*>* list = GetCameras();
    // The list is sorted by camera depth, so the first usable entry is also the topmost one. Null
    // means that no event camera is enabled on an active object.
    for (int32_t i = 0; i < list->size; ++i) {
        UICamera* candidate = (*list)[i];
        if (Object::op_Implicit(candidate) && candidate->get_enabled() &&
            PelkTools::GetActive(candidate->get_gameObject()))
            return candidate;
    }
    return nullptr;
}

Camera* UICamera::HandlerCamera()
{
    UICamera* handler = ActiveHandler();
    return handler != nullptr ? handler->ownCamera() : nullptr;
}

// When several cameras draw the layer, the one with the highest depth wins because the list is
// walked in sorted order. Enabled state is not tested here; OnDisable keeps disabled cameras out
// of the list.
UICamera* UICamera::FindByLayer(int32_t layer)
{
    const int32_t bit = PelkTools::LayerBit(layer);
    BufferList<UICamera*>* list = GetCameras();
    for (int32_t i = 0; i < list->size; ++i) {
        UICamera* candidate = (*list)[i];
        if (!Object::op_Implicit(candidate))
            continue;
        Camera* camera = candidate->ownCamera();
        if (Object::op_Implicit(camera) && (camera->get_cullingMask() & bit) != 0)
            return candidate;
    }
    return nullptr;
}

namespace {

// An event camera without a camera of its own sorts after every other.
float EventCameraDepth(UICamera* events)
{
    Camera* camera = Object::op_Implicit(events) ? events->ownCamera() : nullptr;
    return Object::op_Implicit(camera) ? camera->get_depth() : -std::numeric_limits<float>::infinity();
}

}  // namespace

// Sorts descending: with depths 0 for a and 3 for b the result is 1, which places a after b. Two
// event cameras that both lack a camera compare as equal, since both depths are negative infinity.
int32_t UICamera::CompareByDepth(UICamera* a, UICamera* b)
{
    const float da = EventCameraDepth(a);
    const float db = EventCameraDepth(b);
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

int32_t UICamera::GetKeyDirection(KeyCode up, KeyCode down)
{
    // The up key is asked first, so when both go down in the same frame the result is 1. With the
    // default query, a held key gives one step per press.
    if (keyDownQuery(up))
        return 1;
    if (keyDownQuery(down))
        return -1;
    return 0;
}

int32_t UICamera::GetKeyDirection(KeyCode up, KeyCode upAlt, KeyCode down, KeyCode downAlt)
{
    if (keyDownQuery(up) || keyDownQuery(upAlt))
        return 1;
    if (keyDownQuery(down) || keyDownQuery(downAlt))
        return -1;
    return 0;
}

int32_t UICamera::GetAxisDirection(ScriptString* axisName)
{
    const float now = Now();
    // Until the repeat time has passed the axis is not even read. An empty or null name gives 0,
    // which turns that axis off.
    if (!(nextAxisTime < now) || UICameraSupport::IsEmpty(axisName))
        return 0;
    const float v = axisQuery(axisName);
    if (v > kAxisThreshold) {
        // Only an actual step restarts the timer. A stick near its centre returns 0 and leaves the
        // timer alone, so the next push is noticed at once.
        nextAxisTime = now + kAxisRepeatSeconds;
        return 1;
    }
    if (v < -kAxisThreshold) {
        nextAxisTime = now + kAxisRepeatSeconds;
        return -1;
    }
    return 0;
}

// ---- Ray casts ----

bool UICamera::IsInsidePanels(GameObject* go, Vector3 worldPoint)
{
    UIPanel* panel = PelkTools::FindUpward<UIPanel>(go);
    // Bounded like the other parent-panel walks: a loop of parents in scene
    // data must not hang the input step.
    for (int32_t guard = 0; Object::op_Implicit(panel) && guard < UICameraSupport::kMaxPanelNesting; ++guard) {
        // Each enclosing panel has to show the point: an inner panel may show it while an outer
        // one clips it, and then the hit is refused. An object under no panel passes.
        if (!panel->IsPointVisible(worldPoint))
            return false;
        panel = panel->get_parentPanel();
    }
    return true;
}

namespace {

// Whether a hit object's widget (or, without one, its rectangle) lets the
// hit through.
bool PassesWidgetFilters(GameObject* go, Vector3 point)
{
    PelkWidget* widget = go->GetComponent<PelkWidget>();
    if (Object::op_Implicit(widget)) {
        // A widget that is not drawn refuses the hit whatever its hitTest would say. Without a
        // hitTest a drawn widget accepts every point.
        if (!widget->IsDrawn())
            return false;
        return widget->hitTest == nullptr || UICameraSupport::CallHitTest(widget->hitTest, point);
    }
    // Only an object without a widget gets this far. The nearest rectangle found upward refuses
    // when it is practically transparent; an object with no rectangle above it passes, so plain
    // colliders can still be hit.
    PelkRect* rect = PelkTools::FindUpward<PelkRect>(go);
    return !(Object::op_Implicit(rect) && rect->effectiveAlpha < 0.001f);
}

// Nothing when a transform on the way carries a panel, else the object of
// the first rigid body found walking up.
template <class Body>
GameObject* BodyObject(GameObject* go)
{
    for (Transform* t = go->get_transform(); Object::op_Implicit(t); t = t->get_parent()) {
        // The panel is tested before the body on each transform, the starting one included. A body
        // on the panel's own object or above it is thus never chosen, and events stay with the
        // object that was hit.
        if (Object::op_Implicit(t->GetComponent<UIPanel>()))
            return nullptr;
        Body* body = t->GetComponent<Body>();
        if (Object::op_Implicit(body))
            return body->get_gameObject();
    }
    return nullptr;
}

// Highest depth first; a swap only for a pair out of order keeps ties.
int32_t CompareCandidates(UICamera::HitCandidate a, UICamera::HitCandidate b)
{
    return a.hitDepth < b.hitDepth ? 1 : 0;
}

}  // namespace

bool UICamera::PickBestCandidate()
{
    // Clipping is tested only after sorting, so the panel walk ends at the first visible
    // candidate. With depths 7, 5 and 3, where the panel clips the 7, the 5 is taken and the 3 is
    // never tested.
    hitList->Sort(&CompareCandidates);
    bool found = false;
    for (int32_t i = 0; i < hitList->size && !found; ++i) {
        const HitCandidate& c = (*hitList)[i];
        if (IsInsidePanels(c.hitObject, c.worldPoint)) {
            rayHitObject = c.hitObject;
            lastHitPoint = c.worldPoint;
            // Candidates of the 2D cast carry a default RaycastHit without a collider, so they
            // leave the last 3D hit in place.
            if (c.hitInfo.m_Collider != nullptr)
                lastPhysicsHit = c.hitInfo;
            found = true;
        }
    }
    // The list is shared by all cameras and casts, so it is emptied on success and failure alike;
    // leftovers would compete in the next cast. The reference c points into the list, so
    // everything needed from it is copied out before this.
    hitList->Clear();
    return found;
}

bool UICamera::RaycastWidgets3D(Ray ray, float length, int32_t mask)
{
    Array<RaycastHit>* hits = Physics::RaycastAll(ray, length, mask);
    const int32_t count = hits != nullptr ? hits->Count() : 0;
    if (count == 0)
        return false;
    // A lone hit has no rivals, so its depth is not computed and the shared list is not touched.
    // The filters and the panel test still apply.
    if (count == 1) {
        const RaycastHit& hit = (*hits)[0];
        GameObject* go = UICameraSupport::ColliderObject(hit.m_Collider);
        if (go == nullptr || !PassesWidgetFilters(go, hit.m_Point) || !IsInsidePanels(go, hit.m_Point))
            return false;
        lastPhysicsHit = hit;
        lastHitPoint = hit.m_Point;
        rayHitObject = go;
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        const RaycastHit& hit = (*hits)[static_cast<uintptr_t>(i)];
        GameObject* go = UICameraSupport::ColliderObject(hit.m_Collider);
        if (go == nullptr || !PassesWidgetFilters(go, hit.m_Point))
            continue;
        const int32_t depth = PelkTools::RaycastDepth(go);
        // INT_MAX takes the object out of the contest; otherwise it would sort above every real
        // depth.
        if (depth == INT_MAX)
            continue;
        hitList->Add(HitCandidate{depth, hit, hit.m_Point, go});
    }
    return PickBestCandidate();
}

// Expects lastHitPoint to have been set by the caller, since the single-collider path stores only
// the object.
bool UICamera::RaycastWidgets2D(Vector3 point, int32_t mask)
{
    Array<Collider2D*>* colliders = Physics2D::OverlapPointAll(Vector2(point.x, point.y), mask);
    const int32_t count = colliders != nullptr ? colliders->Count() : 0;
    if (count == 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        Collider2D* collider = (*colliders)[static_cast<uintptr_t>(i)];
        GameObject* go = Object::op_Implicit(collider) ? collider->get_gameObject() : nullptr;
        if (go == nullptr || !PassesWidgetFilters(go, point))
            continue;
        // Here count is the number of colliders found, not of those that passed the filters. With
        // two colliders and one filtered out, the other still goes through the list.
        if (count == 1) {
            if (!IsInsidePanels(go, point))
                return false;
            rayHitObject = go;
            return true;
        }
        // Every candidate shares the same point on the plane, so only depth and panel clipping
        // separate them.
        const int32_t depth = PelkTools::RaycastDepth(go);
        if (depth != INT_MAX)
            hitList->Add(HitCandidate{depth, RaycastHit(), point, go});
    }
    return PickBestCandidate();
}

bool UICamera::RaycastCamera(UICamera* events, Vector3 screenPosition)
{
    Camera* camera = events->ownCamera();
    // Stored before any test, so after a miss hitCamera is the last camera tried. PointerRay uses
    // this field and tests that it is alive.
    hitCamera = camera;
    if (!Object::op_Implicit(camera))
        return false;
    const Vector3 viewport = camera->ScreenToViewportPoint(screenPosition);
    // Positions outside the camera's own viewport belong to other cameras. Written as a negated
    // range so that a NaN coordinate is refused as well.
    if (!(viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f))
        return false;
    const Ray ray = camera->ScreenPointToRay(screenPosition);
    // A layer has to be both drawn by the camera and accepted by the event camera: layers 3 and 5
    // drawn with 5 and 8 accepted leaves only 5.
    const int32_t mask = camera->get_cullingMask() & events->receiverLayerMask.get_value();
    // A rayLength of zero or less means the camera's own depth range: near 1 and far 101 give a
    // ray of 100.
    const float length =
        events->rayLength > 0.0f ? events->rayLength : camera->get_farClipPlane() - camera->get_nearClipPlane();
    switch (events->eventKind) {
    case EventKind::Scene3D:
        return RaycastScene3D(ray, length, mask);
    case EventKind::Widgets3D:
        return RaycastWidgets3D(ray, length, mask);
    case EventKind::Scene2D:
        return RaycastScene2D(events, ray, mask);
    case EventKind::Widgets2D: {
        float enter = 0.0f;
        if (!plane2D.Raycast(ray, enter))
            return false;
        // Written before it is known whether a collider is there, so a miss still moves
        // lastHitPoint to the point on the plane.
        lastHitPoint = ray.GetPoint(enter);
        return RaycastWidgets2D(lastHitPoint, mask);
    }
    }
    return false;
}

bool UICamera::RaycastScene3D(Ray ray, float length, int32_t mask)
{
    if (!Physics::Raycast(ray, lastPhysicsHit, length, mask))
        return false;
    // With several colliders along the ray the physics query chooses; widget depth, transparency
    // and panel clipping play no part for this event kind.
    lastHitPoint = lastPhysicsHit.m_Point;
    rayHitObject = UICameraSupport::ColliderObject(lastPhysicsHit.m_Collider);
    // The first listed camera's setting decides, whichever camera cast.
    UICamera* first = (*GetCameras())[0];
    // A collider without a rigid body above it (or under a panel) keeps its own object.
    if (rayHitObject != nullptr && !first->targetColliderObject)
        if (GameObject* body = BodyObject<Rigidbody>(rayHitObject))
            rayHitObject = body;
    return true;
}

bool UICamera::RaycastScene2D(UICamera* events, Ray ray, int32_t mask)
{
    float enter = 0.0f;
    // A ray that does not meet the plane is a miss, as enter then holds no usable distance.
    if (!plane2D.Raycast(ray, enter))
        return false;
    const Vector3 point = ray.GetPoint(enter);
    Collider2D* collider = Physics2D::OverlapPoint(Vector2(point.x, point.y), mask);
    if (!Object::op_Implicit(collider))
        return false;
    // Unlike the Widgets2D case, the point is stored only once a collider has been found.
    lastHitPoint = point;
    rayHitObject = collider->get_gameObject();
    // The setting of the camera that cast the ray decides here. A null from BodyObject keeps the
    // collider's own object.
    if (!events->targetColliderObject)
        if (GameObject* body = BodyObject<Rigidbody2D>(rayHitObject))
            rayHitObject = body;
    return true;
}

bool UICamera::Raycast(Vector3 screenPosition)
{
    // Both widget casts add to this list without a null test, so it has to exist before the first
    // camera is tried.
    if (hitList == nullptr)
        hitList = BufferList<HitCandidate>::New();
    BufferList<UICamera*>* list = GetCameras();
    for (int32_t i = 0; i < list->size; ++i) {
        UICamera* events = (*list)[i];
        if (!Object::op_Implicit(events) || !events->get_enabled() || !PelkTools::GetActive(events->get_gameObject()))
            continue;
        // The first camera with a hit ends the search, so whatever it hits covers everything seen
        // by cameras of lower depth.
        if (RaycastCamera(events, screenPosition))
            return true;
    }
    // rayHitObject is not cleared on a miss and still names the previous hit, so callers must go
    // by the returned value.
    return false;
}

// ---- Lifecycle ----

void UICamera::Awake()
{
    // Recorded here so that the first LateUpdate does not report the starting size as a change.
    lastScreenWidth = Screen::get_width();
    lastScreenHeight = Screen::get_height();
    const int32_t platform = Application::get_platform();
    // These platform codes overrule the switches saved in the scene: the first group leaves only
    // touch on, the second only the controller. On other platforms the saved switches stand.
    if (platform == 8 || platform == 11 || platform == 21 || platform == 22) {
        mouseInput = false;
        touchInput = true;
        keyboardInput = false;
        controllerInput = false;
    } else if (platform == 9 || platform == 10) {
        mouseInput = false;
        touchInput = false;
        keyboardInput = false;
        controllerInput = true;
    }
    // The mouse pointers start where the mouse is. A handler that never
    // reads the mouse (the phone platforms) leaves them at the origin, so
    // that it runs where no input manager is loaded.
    if (!mouseInput)
        return;
    const Vector3 mouse = Input::get_mousePosition();
    PointerState* left = GetMousePointer(0);
    left->screenPos = Vector2(mouse.x, mouse.y);
    for (int32_t b = 1; b < 3; ++b) {
        GetMousePointer(b)->screenPos = left->screenPos;
        GetMousePointer(b)->prevScreenPos = left->screenPos;
    }
    lastPointerPosition = left->screenPos;
}

void UICamera::OnEnable()
{
    BufferList<UICamera*>* list = GetCameras();
    list->Add(this);
    // Camera depths are compared only when an event camera is enabled. A depth changed later does
    // not reorder the list until the next OnEnable.
    list->Sort(&CompareByDepth);
}

void UICamera::OnDisable()
{
    // FindByLayer tests neither enabled nor active, so this removal is what keeps it from
    // returning a disabled event camera.
    GetCameras()->Remove(this);
}

void UICamera::Start()
{
    Camera* camera = ownCamera();
    if (eventKind != EventKind::Scene3D && Object::op_Implicit(camera) && camera->get_transparencySortMode() != 2)
        camera->set_transparencySortMode(2);
    if (Application::get_isPlaying()) {
        // Shared by all event cameras: the first Start to find no live target sets it, and later
        // ones leave it alone. The root is preferred, then the parent, then this object, so in
        // play there is always something to fall back to.
        if (!Alive(fallbackTarget)) {
            PelkRoot* root = PelkTools::FindUpward<PelkRoot>(get_gameObject());
            Transform* parent = get_transform()->get_parent();
            fallbackTarget = Object::op_Implicit(root)     ? root->get_gameObject()
                             : Object::op_Implicit(parent) ? parent->get_gameObject()
                                                           : get_gameObject();
        }
        if (Object::op_Implicit(camera))
            camera->set_eventMask(0);
    }
    // The overlay flag is process-wide, so only the active handler's setting is applied.
    if (IsActiveHandler())
        UICameraSupport::SetDebugRaycast(debugRaycast);
}

void UICamera::LateUpdate()
{
    // One handler reports for all; otherwise every enabled event camera would announce the same
    // resize.
    if (!IsActiveHandler())
        return;
    const int32_t width = Screen::get_width();
    const int32_t height = Screen::get_height();
    if (width == lastScreenWidth && height == lastScreenHeight)
        return;
    // Stored before the handlers run: if one raises, the size already counts as seen and the
    // failing call is not repeated every frame.
    lastScreenWidth = width;
    lastScreenHeight = height;
    try {
        // The roots are told before the delegate's subscribers. An exception from the roots skips
        // the delegate for this change, and the catch logs it with this object as context.
        PelkRoot::BroadcastToRoots(UICameraSupport::MessageName(UICameraSupport::kOnScreenSizeChanged));
        if (onScreenSizeChanged != nullptr)
            onScreenSizeChanged->Invoke();
    } catch (const ScriptException& error) {
        UICameraSupport::LogStepError(error, this);
    }
}

// ---- Shared helpers of the two source files ----

namespace UICameraSupport {

namespace {

// MessageName uses the Message value as an index into this table, so the order here has to follow
// the enumerators exactly.
constexpr const char* kMessageNames[kMessageCount] = {
    "OnHover",     "OnPress",   "OnSelect", "OnClick",  "OnDoubleClick", "OnDragStart", "OnDrag",
    "OnDragOver",  "OnDragOut", "OnDragEnd", "OnDrop",  "OnScroll",      "OnKey",       "OnTooltip",
    "OnScreenSizeChanged"};

}  // namespace

ScriptString* MessageName(Message message)
{
    // All names are converted once, on the first request, so sending an event does not build a new
    // string each time.
    if (UICamera::messageNames == nullptr) {
        UICamera::messageNames = Array<ScriptString*>::New(kMessageCount);
        for (int32_t i = 0; i < kMessageCount; ++i)
            (*UICamera::messageNames)[static_cast<uintptr_t>(i)] = ScriptString::NewUtf8(kMessageNames[i]);
    }
    return (*UICamera::messageNames)[static_cast<uintptr_t>(message)];
}

bool Alive(Object* obj)
{
    return Object::op_Implicit(obj);
}

float Now()
{
    return Time::get_unscaledTime();
}

bool IsEmpty(ScriptString* text)
{
    return text == nullptr || text->Length() == 0;
}

bool HasInputField(GameObject* go)
{
    // go must not be null; SetSelectedObject has already returned for a null value before it asks.
    return Alive(go->GetComponent<UIInput>());
}

void RaiseIndexOutOfRange()
{
    ValueTypeSupport::RaiseIndexOutOfRange("Index was outside the bounds of the array.");
}

GameObject* ColliderObject(Collider* collider)
{
    return Alive(collider) ? collider->get_gameObject() : nullptr;
}

// Subscribers answering false and then true let the hit through, while true and then false refuse
// it. With no subscriber that can be called the answer stays true.
bool CallHitTest(System::MulticastDelegate* hitTest, Vector3 point)
{
    // Each subscriber answers; the last answer counts, as for any delegate
    // with a result.
    bool answer = true;
    const int32_t count = hitTest->InvocationCount();
    for (int32_t i = 0; i < count; ++i) {
        ScriptDelegate* single = hitTest->InvocationAt(i);
        const ScriptDelegate::Callee callee = single->GetCallee();
        // An entry without a method is skipped and leaves the answer of the one before it
        // standing.
        if (callee.method == nullptr)
            continue;
        // The point is passed by address, as the invoker takes an array of pointers to the
        // arguments.
        void* args[] = {&point, nullptr};
        ScriptObject* result = callee.method->Invoker()(ScriptRuntime::Get(), single->get_Target(), args);
        // A missing result counts as a refusal; otherwise the boolean is read out of its box.
        answer = result != nullptr && *static_cast<const bool*>(ScriptRuntime::Unbox(result));
    }
    return answer;
}

void SetDebugRaycast(bool enabled)
{
    // The overlay lives in the controls; it reads this flag when it is made.
    UICamera::debugRaycastRequested = enabled;
    PelkDebug::set_debugRaycast(enabled);
}

void LogStepError(const ScriptException& error, Object* context)
{
    Debug::LogException(static_cast<System::Exception*>(error.Object()), context);
}

// SendMessage carries a single object argument, so plain values are boxed. The overload is picked
// by the static type: a whole number meant as a float needs a cast first.
ScriptObject* Boxed(bool value)
{
    return ScriptRuntime::Get().BoxedBoolean(value);
}

ScriptObject* Boxed(float value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<float>(), &value);
}

ScriptObject* Boxed(Vector2 value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<Vector2>(), &value);
}

ScriptObject* Boxed(KeyCode value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<KeyCode>(), &value);
}

}  // namespace UICameraSupport

}  // namespace Pelk

namespace Pelk::UICameraSupport {
// The script-callable form of SendUIEvent.
using SendUIEventSignature = void(OrvaneEngine::GameObject*, ScriptString*, ScriptObject*);
}  // namespace Pelk::UICameraSupport

ORVANE_SCRIPT_ENUM(Pelk::UICamera::EventKind);
ORVANE_SCRIPT_ENUM(Pelk::UICamera::InputScheme);
ORVANE_SCRIPT_ENUM(Pelk::UICamera::ClickEligibility);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::ScreenResizeHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::ExtraInputHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::ObjectHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::BoolHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::FloatHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::VectorHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::PairHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::KeyHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::MoveHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UICamera::PointerState, System::Object, FIELD(screenPos), FIELD(prevScreenPos),
                    FIELD(delta), FIELD(moveSincePress), FIELD(pressCamera), FIELD(prevOverObject),
                    FIELD(overObject), FIELD(pressedObject), FIELD(draggedObject), FIELD(startTime),
                    FIELD(lastClickTime), FIELD(clickEligibility), FIELD(isNew), FIELD(held), FIELD(dragging),
                    METHOD(HeldSeconds), METHOD(IsOverWidgets));
ORVANE_SCRIPT_STRUCT(Pelk::UICamera::HitCandidate, FIELD(hitDepth), FIELD(hitInfo), FIELD(worldPoint),
                     FIELD(hitObject));
// SendUIEvent has two overloads, so it is listed with an explicit signature that selects the
// ScriptString form; the form taking a C string is not exposed to scripts.
ORVANE_SCRIPT_CLASS(Pelk::UICamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/UI/Pelk Event System (UICamera)"),
                    FIELD(eventKind), FIELD(targetColliderObject),
                    FIELD(receiverLayerMask), FIELD(debugRaycast), FIELD(mouseInput), FIELD(touchInput),
                    FIELD(multiTouch), FIELD(keyboardInput), FIELD(controllerInput), FIELD(keepTooltipWhileMoving),
                    FIELD(hoverTooltipDelay), FIELD(mouseDragPixels), FIELD(mouseClickPixels),
                    FIELD(touchDragPixels), FIELD(touchClickPixels), FIELD(rayLength), FIELD(scrollAxis),
                    FIELD(verticalAxis), FIELD(horizontalAxis), FIELD(submitKey), FIELD(altSubmitKey),
                    FIELD(cancelKey), FIELD(altCancelKey), PRIVATE_FIELD(tooltipTarget),
                    PRIVATE_FIELD(cachedCamera), PRIVATE_FIELD(tooltipTime), PRIVATE_FIELD(nextMouseRaycast),
                    STATIC_FIELD(cameras), STATIC_FIELD(onScreenSizeChanged), STATIC_FIELD(onExtraInput),
                    STATIC_FIELD(tooltipsEnabled), STATIC_FIELD(lastPointerPosition), STATIC_FIELD(lastHitPoint),
                    STATIC_FIELD(lastPhysicsHit), STATIC_FIELD(processingCamera), STATIC_FIELD(hitCamera),
                    STATIC_FIELD(activeScheme), STATIC_FIELD(currentPointerId), STATIC_FIELD(activeKey),
                    STATIC_FIELD(currentPointer), STATIC_FIELD(inputFieldFocused), STATIC_FIELD(eventObserver),
                    STATIC_FIELD(fallbackTarget), STATIC_FIELD(onClick), STATIC_FIELD(onDoubleClick),
                    STATIC_FIELD(onHover), STATIC_FIELD(onPress), STATIC_FIELD(onSelect), STATIC_FIELD(onScroll),
                    STATIC_FIELD(onDrag), STATIC_FIELD(onDragStart), STATIC_FIELD(onDragEnd),
                    STATIC_FIELD(onDragOver), STATIC_FIELD(onDragOut), STATIC_FIELD(onDrop), STATIC_FIELD(onKey),
                    STATIC_FIELD(onTooltip), STATIC_FIELD(onMouseMove), STATIC_FIELD(selectedObject),
                    STATIC_FIELD(mousePointers), STATIC_FIELD(hoverTarget), STATIC_FIELD(controllerPointer),
                    STATIC_FIELD(nextAxisTime), STATIC_FIELD(touchIds), STATIC_FIELD(touchPointers),
                    STATIC_FIELD(lastScreenWidth), STATIC_FIELD(lastScreenHeight),
                    STATIC_FIELD(inDragNotification), STATIC_FIELD(rayHitObject), STATIC_FIELD(hitList),
                    STATIC_FIELD(plane2D), STATIC_FIELD(notifyDepth), STATIC_FIELD(touchesSeenLastFrame),
                    STATIC_FIELD(debugRaycastRequested), STATIC_FIELD(messageNames),
                    METHOD(ownCamera), METHOD(IsActiveHandler), METHOD(get_stickyPress),
                    METHOD(GetSelectedObject), METHOD(SetSelectedObject), METHOD(Raycast), METHOD(IsHeldDown),
                    METHOD(CountHeldPointers), METHOD(CountDraggedPointers), METHOD(IsPointedOrFocused),
                    METHOD(IsOverWidgets), METHOD(PointerRay), METHOD(ActiveHandler), METHOD(HandlerCamera),
                    METHOD(FindByLayer), METHOD(GetMousePointer), METHOD(GetTouchPointer),
                    METHOD(RemoveTouchPointer), METHOD(GetAxisDirection), METHOD(ProcessPointer),
                    METHOD(ProcessMouseAsTouch), METHOD(CompareByDepth),
                    STATIC_METHOD_SIG(SendUIEvent, Pelk::UICameraSupport::SendUIEventSignature), METHOD(Awake),
                    METHOD(OnEnable), METHOD(OnDisable), METHOD(Start), METHOD(Update), METHOD(LateUpdate),
                    METHOD(OnApplicationPause));
