// The event camera's input steps: the frame, touches, the mouse, keys and
// axes, pointer press, drag and release, tooltips and the pause handler.

#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Touch.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UICameraSupport.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;
using UICameraSupport::Alive;
using UICameraSupport::Boxed;
using UICameraSupport::Notify;
using UICameraSupport::Now;
using Guard = UICameraSupport::StepGuard;
namespace Msg = UICameraSupport;

namespace {

// Kept squared so that distance checks need no square root; the limits compared with it are
// squared too, so a 4 pixel limit is tested as 16.
float SquaredLength(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}

bool IsZero(Vector2 v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// A touch from the query hook when set, else from the engine.
UICamera::Touch ReadTouch(int32_t index)
{
    // This hook and touchCountQuery are tested separately. A custom touch source has to set both,
    // or the count comes from one source and the touches from the other.
    if (UICamera::touchQuery != nullptr)
        return UICamera::touchQuery(index);
    const OrvaneEngine::Touch engine = Input::GetTouch(index);
    UICamera::Touch touch;
    touch.touchId = engine.get_touchId();
    touch.phase = static_cast<int32_t>(engine.get_phase());
    touch.screenPosition = engine.get_position();
    touch.taps = engine.get_tapTotal();
    return touch;
}

int32_t TouchCount()
{
    return UICamera::touchCountQuery != nullptr ? UICamera::touchCountQuery() : Input::get_touchCount();
}

// The hit object, else the fallback target, else the event observer.
void CastWithFallbacks(Vector2 position)
{
    if (!UICamera::Raycast(Vector3(position.x, position.y, 0.0f)))
        UICamera::rayHitObject = UICamera::fallbackTarget;
    if (!Alive(UICamera::rayHitObject))
        UICamera::rayHitObject = UICamera::eventObserver;
}

// A press keeps the camera it happened with for its whole life.
void KeepPressCamera(UICamera::PointerState* pointer, bool pressed)
{
    // While an object is held, the fresh cast may have hit through another camera. Putting the
    // press camera back gives drag and release handlers the same hitCamera that the press had.
    // With nothing held, the camera of the last cast stays.
    if (pressed)
        pointer->pressCamera = UICamera::hitCamera;
    else if (pointer->pressedObject != nullptr)
        UICamera::hitCamera = pointer->pressCamera;
}

// The handler at work; outside processing (the pause handler, a caller's
// own ProcessPointer) the active one.
UICamera* WorkingHandler()
{
    // The result can be null when no handler is active, so callers test it before use.
    return UICamera::processingCamera != nullptr ? UICamera::processingCamera : UICamera::ActiveHandler();
}

// Forgets a finger's state when it goes out of scope, when asked to.
class FingerRemoval {
public:
    FingerRemoval(bool active, int32_t finger) : m_Active(active), m_Finger(finger) {}
    // A copy would run the destructor a second time for the same finger, hence no copying.
    FingerRemoval(const FingerRemoval&) = delete;
    FingerRemoval& operator=(const FingerRemoval&) = delete;
    ~FingerRemoval()
    {
        if (m_Active)
            UICamera::RemoveTouchPointer(m_Finger);
    }

private:
    bool m_Active;
    int32_t m_Finger;
};

// A cancelled touch counts as a release just like an ended one, so its object doesn't stay
// pressed.
bool TouchEnded(int32_t phase)
{
    return phase == static_cast<int32_t>(TouchPhase::Ended) || phase == static_cast<int32_t>(TouchPhase::Canceled);
}

}  // namespace

// ---- Frame ----

void UICamera::Update()
{
    // Other enabled event cameras stop here. They still take part in ray casts through the shared
    // list, but input is processed once per frame.
    if (!IsActiveHandler())
        return;
    try {
        UpdateStep();
    } catch (const ScriptException& error) {
        // A hook or message handler raised: the frame's input step ends
        // here, its state was given back by the guards on the way out.
        UICameraSupport::LogStepError(error, this);
    }
}

void UICamera::UpdateStep()
{
    // The guard comes before the first write to the per-step state, so its destructor runs on
    // normal exit and also when a handler raises.
    Guard guard(Guard::Scope::Step);
    processingCamera = this;
    // With touch input on, the mouse isn't read from here; ProcessTouches calls ProcessMouse
    // itself once no touches are left.
    if (touchInput)
        ProcessTouches();
    else if (mouseInput)
        ProcessMouse();
    Notify(onExtraInput);
    // This runs before the key step on purpose of order: a cancel key that clears the selection
    // leaves ProcessKeysAndAxes without a target, so it is skipped this frame unless a handler
    // selects something new.
    if (mouseInput && Alive(selectedObject)) {
        // The first cancel key that went down clears the selection.
        for (KeyCode key : {cancelKey, altCancelKey}) {
            if (key != KeyCode::None && keyDownQuery(key)) {
                activeScheme = InputScheme::ControllerInput;
                activeKey = key;
                SetSelectedObject(nullptr);
                break;
            }
        }
    }
    // Handlers above may have destroyed or deactivated the selected object, so it is checked again
    // before keys are sent. An inactive object is dropped by writing the field directly, which
    // sends no OnSelect message.
    if (!Alive(selectedObject)) {
        inputFieldFocused = false;
    } else if (!selectedObject->get_activeInHierarchy()) {
        inputFieldFocused = false;
        selectedObject = nullptr;
    }
    if ((keyboardInput || controllerInput) && Alive(selectedObject))
        ProcessKeysAndAxes();
    if (mouseInput && Alive(hoverTarget)) {
        if (!UICameraSupport::IsEmpty(scrollAxis)) {
            const float scroll = axisQuery(scrollAxis);
            if (scroll != 0.0f) {
                Notify(onScroll, hoverTarget, scroll);
                SendUIEvent(hoverTarget, Msg::MessageName(Msg::kOnScroll), Boxed(scroll));
            }
        }
        // A tooltip shows when its time has passed, or at once while a shift key is held. Hovering
        // from 10.0 with a delay of 1.0 sets tooltipTime to 11.0. ShowTooltip resets it to 0, so
        // the tooltip is announced once and not again each frame.
        if (tooltipsEnabled && tooltipTime != 0.0f &&
            (tooltipTime < Now() || keyHeldQuery(KeyCode::LeftShift) || keyHeldQuery(KeyCode::RightShift))) {
            tooltipTarget = hoverTarget;
            // Tooltip handlers see the left mouse pointer as the current one, since the earlier
            // steps have left currentPointer null or on another pointer.
            currentPointer = GetMousePointer(0);
            currentPointerId = -1;
            ShowTooltip(true);
        }
    }
}

// ---- Touches ----

void UICamera::ProcessTouches()
{
    // Set even when there are no touches; ProcessMouse switches it to MouseInput as soon as a
    // button is used or the hovered object changes.
    activeScheme = InputScheme::TouchInput;
    const int32_t count = TouchCount();
    for (int32_t i = 0; i < count; ++i) {
        ProcessTouch(ReadTouch(i));
        if (!multiTouch)
            break;
    }
    // The mouse is left out for one extra frame after the last touch. With one touch in frame 1
    // and none later, frame 2 just clears the flag and frame 3 is the first to read the mouse.
    // Frames with touches don't read it at all.
    if (count > 0) {
        touchesSeenLastFrame = true;
    } else if (touchesSeenLastFrame) {
        touchesSeenLastFrame = false;
    } else if (mouseInput) {
        ProcessMouse();
    }
}

void UICamera::ProcessTouch(const Touch& touch)
{
    // Without multi-touch the finger's own id is ignored and id 1 is used, so successive touches
    // share one state.
    currentPointerId = multiTouch ? touch.touchId : 1;
    currentPointer = GetTouchPointer(currentPointerId);
    PointerState* pointer = currentPointer;
    // A state that was just made counts as pressed even if the touch's first report isn't in the
    // began phase, so a finger whose start was missed still gets its press.
    const bool pressed = touch.phase == static_cast<int32_t>(TouchPhase::Began) || pointer->isNew;
    const bool unpressed = TouchEnded(touch.phase);
    pointer->isNew = false;
    // On a press the stored position belongs to no earlier part of this touch, so a difference
    // would show up as a false jump.
    pointer->delta = pressed ? Vector2() : touch.screenPosition - pointer->screenPos;
    pointer->screenPos = touch.screenPosition;
    CastWithFallbacks(pointer->screenPos);
    // The old object has to be saved before it is overwritten; ProcessPress compares the two to
    // notice that the finger crossed onto another object.
    pointer->prevOverObject = pointer->overObject;
    pointer->overObject = rayHitObject;
    lastPointerPosition = pointer->screenPos;
    KeepPressCamera(pointer, pressed);
    // The platform has already counted several taps. Setting the last click to now makes a click
    // on release within 0.35 s a double click.
    if (touch.taps > 1)
        pointer->lastClickTime = Now();
    // An ended finger is forgotten even when a handler raises on its
    // release: a state left behind would hold its object pressed.
    const FingerRemoval removal(unpressed, currentPointerId);
    ProcessPointer(pressed, unpressed);
    pointer->prevOverObject = nullptr;
    currentPointer = nullptr;
}

// ---- Mouse ----

void UICamera::ProcessMouse()
{
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    lastPointerPosition = position;
    PointerState* left = GetMousePointer(0);
    left->delta = position - left->screenPos;
    left->screenPos = position;
    // The limit is on the squared length, so movement of about 0.03 pixels or less counts as
    // standing still.
    const bool moved = SquaredLength(left->delta) > 0.001f;
    for (int32_t b = 1; b < 3; ++b) {
        GetMousePointer(b)->screenPos = left->screenPos;
        GetMousePointer(b)->delta = left->delta;
    }
    // justPressed is true in the frame a button goes down, while isPressed holds for as long as
    // one is down. The hover logic below needs both.
    bool justPressed = false;
    bool isPressed = false;
    for (int32_t b = 0; b < 3; ++b) {
        if (Input::GetMouseButtonDown(b)) {
            activeScheme = InputScheme::MouseInput;
            justPressed = true;
            isPressed = true;
        } else if (Input::GetMouseButton(b)) {
            activeScheme = InputScheme::MouseInput;
            isPressed = true;
        }
    }
    const float now = Now();
    // An idle mouse is cast again after 0.02 s, which still notices objects that move under it. In
    // skipped frames overObject keeps the result of the last cast.
    if (isPressed || moved || nextMouseRaycast < now) {
        nextMouseRaycast = now + kIdleMouseRaycastSeconds;
        CastWithFallbacks(position);
        for (int32_t b = 0; b < 3; ++b)
            GetMousePointer(b)->overObject = rayHitObject;
    }
    // prevOverObject was stored at the end of the previous mouse step, so this tells whether the
    // object under the mouse changed since then.
    const bool highlightChanged = !Object::op_Equality(left->prevOverObject, left->overObject);
    if (highlightChanged)
        activeScheme = InputScheme::MouseInput;
    currentPointer = left;
    currentPointerId = -1;
    // A held button cancels a pending tooltip. Otherwise movement onto another object, or any
    // movement if keepTooltipWhileMoving is off, pushes a pending tooltip back by the full delay
    // or hides one that is showing.
    if (isPressed) {
        tooltipTime = 0.0f;
    } else if (moved && (highlightChanged || !keepTooltipWhileMoving)) {
        if (tooltipTime != 0.0f)
            tooltipTime = now + hoverTooltipDelay;
        else if (tooltipTarget != nullptr)
            ShowTooltip(false);
    }
    if (moved && onMouseMove != nullptr) {
        onMouseMove->Invoke(left->delta);
        currentPointer = nullptr;
    }
    // Hover ends before the buttons are processed, so the old object hears OnHover false ahead of
    // a new object's OnPress. While a button stays down from an earlier frame, the hover target is
    // left as it is.
    if ((justPressed || !isPressed) && highlightChanged && hoverTarget != nullptr) {
        activeScheme = InputScheme::MouseInput;
        HideShownTooltip();
        Notify(onHover, hoverTarget, false);
        SendUIEvent(hoverTarget, Msg::MessageName(Msg::kOnHover), Boxed(false));
        hoverTarget = nullptr;
    }
    // The buttons are processed even without a change this frame, because a held button needs
    // ProcessPointer to follow its drag. Button 1 gets pointer id -2 and the key code one after
    // Mouse0.
    for (int32_t b = 0; b < 3; ++b) {
        const bool down = Input::GetMouseButtonDown(b);
        const bool up = Input::GetMouseButtonUp(b);
        if (down || up)
            activeScheme = InputScheme::MouseInput;
        currentPointer = GetMousePointer(b);
        currentPointerId = -1 - b;
        activeKey = static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + b);
        KeepPressCamera(currentPointer, down);
        ProcessPointer(down, up);
        activeKey = KeyCode::None;
    }
    // The new object is hovered after the buttons and not while one is down. When a button is let
    // go, ProcessRelease sends the OnHover for the object under the mouse.
    if (!isPressed && highlightChanged) {
        activeScheme = InputScheme::MouseInput;
        tooltipTime = now + hoverTooltipDelay;
        hoverTarget = left->overObject;
        currentPointer = left;
        currentPointerId = -1;
        Notify(onHover, hoverTarget, true);
        SendUIEvent(hoverTarget, Msg::MessageName(Msg::kOnHover), Boxed(true));
    }
    currentPointer = nullptr;
    // Saved last, since the hover checks and the drag logic above still needed the old object. The
    // other buttons take the same value because the three share one cursor.
    left->prevOverObject = left->overObject;
    for (int32_t b = 1; b < 3; ++b)
        GetMousePointer(b)->prevOverObject = left->prevOverObject;
}

void UICamera::ProcessMouseAsTouch()
{
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    // With the button up and unchanged, the method leaves pointers and the last hit untouched.
    if (!down && !up && !Input::GetMouseButton(0))
        return;
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    currentPointerId = 1;
    currentPointer = GetMousePointer(0);
    PointerState* pointer = currentPointer;
    pointer->isNew = down;
    if (down)
        pointer->startTime = Now();
    pointer->delta = down ? Vector2() : position - pointer->screenPos;
    pointer->screenPos = position;
    CastWithFallbacks(position);
    pointer->prevOverObject = pointer->overObject;
    pointer->overObject = rayHitObject;
    lastPointerPosition = pointer->screenPos;
    KeepPressCamera(pointer, down);
    ProcessPointer(down, up);
    if (up)
        RemoveTouchPointer(1);
    pointer->prevOverObject = nullptr;
    currentPointer = nullptr;
}

// ---- Keys and axes ----

void UICamera::ProcessKeysAndAxes()
{
    currentPointerId = kControllerPointerId;
    // Made on first use and then kept, so a press in one frame and its release in a later one work
    // on the same state.
    if (controllerPointer == nullptr)
        controllerPointer = PointerState::New();
    currentPointer = controllerPointer;
    bool submitDown = false;
    bool submitUp = false;
    // The two submit keys act as one. If both change in the same frame, activeKey holds the later
    // one, altSubmitKey.
    for (KeyCode key : {submitKey, altSubmitKey}) {
        if (key == KeyCode::None)
            continue;
        if (keyDownQuery(key)) {
            activeKey = key;
            submitDown = true;
        }
        if (keyUpQuery(key)) {
            activeKey = key;
            submitUp = true;
        }
    }
    // There is no ray for keys, so the selected object stands in for the hit object. The usual
    // press and release logic then gives it OnPress and, on release, OnClick.
    if (submitDown || submitUp) {
        activeScheme = InputScheme::ControllerInput;
        currentPointer->prevOverObject = currentPointer->overObject;
        currentPointer->overObject = selectedObject;
        ProcessPointer(submitDown, submitUp);
        currentPointer->prevOverObject = nullptr;
    }
    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (keyboardInput) {
        // While an input field has the focus, W, A, S and D are needed for typing, so the arrow
        // keys alone navigate.
        if (inputFieldFocused) {
            vertical = GetKeyDirection(KeyCode::UpArrow, KeyCode::DownArrow);
            horizontal = GetKeyDirection(KeyCode::RightArrow, KeyCode::LeftArrow);
        } else {
            vertical = GetKeyDirection(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
            horizontal = GetKeyDirection(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
        }
    }
    // Key and axis steps are added and then judged by sign. Key and axis both up give 2, which
    // sends one UpArrow; opposite directions give 0 and send nothing. The vertical axis is asked
    // first, which matters because the repeat timer is shared between axes.
    if (controllerInput) {
        if (!UICameraSupport::IsEmpty(verticalAxis))
            vertical += GetAxisDirection(verticalAxis);
        if (!UICameraSupport::IsEmpty(horizontalAxis))
            horizontal += GetAxisDirection(horizontalAxis);
    }
    // selectedObject is read at each call, so if a handler moves the selection on the vertical
    // key, a horizontal key in the same frame goes to the newly selected object.
    const auto sendKey = [](KeyCode key) {
        Notify(onKey, selectedObject, key);
        SendUIEvent(selectedObject, Msg::MessageName(Msg::kOnKey), Boxed(key));
    };
    if (vertical != 0) {
        activeScheme = InputScheme::ControllerInput;
        sendKey(vertical > 0 ? KeyCode::UpArrow : KeyCode::DownArrow);
    }
    if (horizontal != 0) {
        activeScheme = InputScheme::ControllerInput;
        sendKey(horizontal > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow);
    }
    if (keyboardInput && keyDownQuery(KeyCode::Tab)) {
        activeKey = KeyCode::Tab;
        activeScheme = InputScheme::ControllerInput;
        sendKey(KeyCode::Tab);
    }
    // Either cancel key is reported as Escape, while activeKey tells which one it was. There is no
    // break here, so two cancel keys going down in one frame send two messages.
    for (KeyCode key : {cancelKey, altCancelKey}) {
        if (key != KeyCode::None && keyDownQuery(key)) {
            activeKey = key;
            activeScheme = InputScheme::ControllerInput;
            sendKey(KeyCode::Escape);
        }
    }
    currentPointer = nullptr;
    activeKey = KeyCode::None;
}

// ---- Pointer processing ----

void UICamera::ProcessPointer(bool pressed, bool released)
{
    // The scheme decides which thresholds apply, so callers set activeScheme to match the pointer
    // before calling.
    const bool isMouse = activeScheme == InputScheme::MouseInput;
    // The thresholds of the handler at work, without one the defaults.
    UICamera* s = WorkingHandler();
    const float drag = s == nullptr ? (isMouse ? 4.0f : 40.0f) : isMouse ? s->mouseDragPixels : s->touchDragPixels;
    const float click = s == nullptr ? (isMouse ? 10.0f : 40.0f) : isMouse ? s->mouseClickPixels : s->touchClickPixels;
    const float drag2 = drag * drag;
    const float click2 = click * click;
    if (currentPointer == nullptr)
        return;
    // The order depends on whether something is held. If so, the release comes first, so a release
    // and press in one frame end the old press and then start a new one. If not, the press comes
    // first, so a click that starts and ends within one frame still gets both halves. Movement in
    // the frame of a release isn't added to the drag.
    if (currentPointer->pressedObject != nullptr) {
        if (released)
            ProcessRelease(isMouse, drag2);
        ProcessPress(pressed, click2, drag2);
    } else if (isMouse || pressed || released) {
        ProcessPress(pressed, click2, drag2);
        if (released)
            ProcessRelease(isMouse, drag2);
    }
}

void UICamera::ProcessPress(bool pressed, float click2, float drag2)
{
    PointerState* p = currentPointer;
    if (p == nullptr)
        return;
    UICamera* handler = WorkingHandler();
    if (pressed) {
        if (handler != nullptr)
            handler->HideShownTooltip();
        p->held = true;
        // An object still held from an earlier press is told it is released before it is replaced,
        // so its OnPress true gets a matching false.
        if (onPress != nullptr && Alive(p->pressedObject))
            onPress->Invoke(p->pressedObject, false);
        SendUIEvent(p->pressedObject, Msg::MessageName(Msg::kOnPress), Boxed(false));
        p->pressedObject = p->overObject;
        // Dragged and pressed object start out the same but are stored apart, so a handler can put
        // another object in draggedObject for the drag.
        p->draggedObject = p->overObject;
        p->clickEligibility = ClickEligibility::ClickIfStill;
        p->moveSincePress = Vector2();
        p->dragging = false;
        if (onPress != nullptr && Alive(p->pressedObject))
            onPress->Invoke(p->pressedObject, true);
        SendUIEvent(p->pressedObject, Msg::MessageName(Msg::kOnPress), Boxed(true));
        if (handler != nullptr)
            handler->HideShownTooltip();
        // The selection follows the press. When nothing was hit, this passes null and so clears
        // the selection.
        SetSelectedObject(p->pressedObject);
        return;
    }
    if (p->pressedObject == nullptr)
        return;
    // A held pointer that neither moves nor changes its object sends no drag messages.
    if (IsZero(p->delta) && Object::op_Equality(p->overObject, p->prevOverObject))
        return;
    // This sums the offsets, not the path: 3 pixels right and 3 back give 0, so small jitter
    // doesn't build up into a drag.
    p->moveSincePress = p->moveSincePress + p->delta;
    const float mag = SquaredLength(p->moveSincePress);
    bool justStarted = false;
    ScriptString* over = Msg::MessageName(Msg::kOnDragOver);
    // Crossing onto another object starts a drag at once, however short the movement. On the same
    // object the offset must pass the threshold: with 4 pixels, moves of 3 and 2 to the right give
    // 25 against 16. In both cases delta becomes the whole offset, 5 here, so the first OnDrag
    // also covers the pixels held back before.
    if (!p->dragging && !Object::op_Equality(p->prevOverObject, p->overObject)) {
        p->dragging = true;
        p->delta = p->moveSincePress;
        inDragNotification = true;
        Notify(onDragStart, p->draggedObject);
        SendUIEvent(p->draggedObject, Msg::MessageName(Msg::kOnDragStart), nullptr);
        Notify(onDragOver, p->prevOverObject, p->draggedObject);
        SendUIEvent(p->prevOverObject, over, p->draggedObject);
        inDragNotification = false;
    } else if (!p->dragging && drag2 < mag) {
        p->dragging = true;
        p->delta = p->moveSincePress;
        justStarted = true;
    }
    if (!p->dragging)
        return;
    if (handler != nullptr)
        handler->HideShownTooltip();
    inDragNotification = true;
    // Read before the handlers run. If one of them turns NoClick back into ClickIfStill, the check
    // at the end leaves that choice alone for this call.
    const bool wasDisabled = p->clickEligibility == ClickEligibility::NoClick;
    if (justStarted) {
        Notify(onDragStart, p->draggedObject);
        SendUIEvent(p->draggedObject, Msg::MessageName(Msg::kOnDragStart), nullptr);
        Notify(onDragOver, p->prevOverObject, p->draggedObject);
        SendUIEvent(p->overObject, over, p->draggedObject);
    } else if (!Object::op_Equality(p->prevOverObject, p->overObject)) {
        Notify(onDragOut, p->prevOverObject, p->draggedObject);
        SendUIEvent(p->prevOverObject, Msg::MessageName(Msg::kOnDragOut), p->draggedObject);
        Notify(onDragOver, p->prevOverObject, p->draggedObject);
        SendUIEvent(p->overObject, over, p->draggedObject);
    }
    Notify(onDrag, p->draggedObject, p->delta);
    SendUIEvent(p->draggedObject, Msg::MessageName(Msg::kOnDrag), Boxed(p->delta));
    // From here on the current object is the one to leave, so a release in the next step sends
    // OnDragOut to the right object.
    p->prevOverObject = p->overObject;
    inDragNotification = false;
    // Moving past the click distance, for example more than 10 pixels or 100 squared, rules out
    // the click for the rest of the press. AlwaysClick isn't affected by distance.
    if (!wasDisabled && p->clickEligibility == ClickEligibility::ClickIfStill && click2 < mag)
        p->clickEligibility = ClickEligibility::NoClick;
}

void UICamera::ProcessRelease(bool isMouse, float drag2)
{
    PointerState* p = currentPointer;
    if (p == nullptr)
        return;
    p->held = false;
    if (UICamera* handler = WorkingHandler())
        handler->HideShownTooltip();
    if (p->pressedObject != nullptr) {
        // A drag is closed before the press ends: the object under the pointer gets OnDragOut, the
        // dragged one OnDragEnd, then the pressed one OnPress false. Click or drop comes last.
        if (p->dragging) {
            Notify(onDragOut, p->prevOverObject, p->draggedObject);
            SendUIEvent(p->prevOverObject, Msg::MessageName(Msg::kOnDragOut), p->draggedObject);
            Notify(onDragEnd, p->draggedObject);
            SendUIEvent(p->draggedObject, Msg::MessageName(Msg::kOnDragEnd), nullptr);
        }
        Notify(onPress, p->pressedObject, false);
        SendUIEvent(p->pressedObject, Msg::MessageName(Msg::kOnPress), Boxed(false));
        // ProcessMouse holds back hover messages while a button is down, so the mouse catches up
        // here; touches and the controller send none.
        if (isMouse) {
            Notify(onHover, p->overObject, true);
            SendUIEvent(p->overObject, Msg::MessageName(Msg::kOnHover), Boxed(true));
        }
        hoverTarget = p->overObject;
        // Decides between click and drop. It passes when the dragged object is under the pointer,
        // or when a mouse or touch press that may still click ended within the drag threshold.
        // Otherwise a running drag becomes a drop on overObject.
        const bool clickPossible =
            Object::op_Equality(p->draggedObject, p->overObject) ||
            (activeScheme != InputScheme::ControllerInput && p->clickEligibility != ClickEligibility::NoClick &&
             SquaredLength(p->moveSincePress) < drag2);
        if (!clickPossible) {
            if (p->dragging) {
                Notify(onDrop, p->overObject, p->draggedObject);
                SendUIEvent(p->overObject, Msg::MessageName(Msg::kOnDrop), p->draggedObject);
            }
        } else if (p->clickEligibility != ClickEligibility::NoClick &&
                   Object::op_Equality(p->pressedObject, p->overObject)) {
            // The old click time is compared before it is replaced, or each click would look
            // double. Clicks at 2.0 and 2.3 are a double click, as 2.3 is below 2.35. A third at
            // 2.6 counts again, because the second renewed the time.
            const float t = Now();
            Notify(onClick, p->pressedObject);
            SendUIEvent(p->pressedObject, Msg::MessageName(Msg::kOnClick), nullptr);
            if (t < p->lastClickTime + kDoubleClickSeconds) {
                Notify(onDoubleClick, p->pressedObject);
                SendUIEvent(p->pressedObject, Msg::MessageName(Msg::kOnDoubleClick), nullptr);
            }
            p->lastClickTime = t;
        }
    }
    // Cleared after the messages, since handlers and the checks above still need these fields.
    p->dragging = false;
    p->pressedObject = nullptr;
    p->draggedObject = nullptr;
}

// ---- Tooltips ----

void UICamera::ShowTooltip(bool show)
{
    // Both showing and hiding drop the pending time, so hiding a tooltip also stops one that was
    // due.
    tooltipTime = 0.0f;
    Notify(onTooltip, tooltipTarget, show);
    SendUIEvent(tooltipTarget, Msg::MessageName(Msg::kOnTooltip), Boxed(show));
    // The target is cleared after the message, which still has to reach it. A target that isn't
    // null thus marks a tooltip to be hidden.
    if (!show)
        tooltipTarget = nullptr;
}

void UICamera::HideShownTooltip()
{
    if (tooltipTarget != nullptr)
        ShowTooltip(false);
}

// ---- Pause ----

void UICamera::OnApplicationPause(bool)
{
    // The argument is ignored, so held pointers are released on resume as well as on pause. This
    // runs outside the frame step, so ProcessPointer takes its thresholds from the active handler.
    UICameraSupport::PointerKeeper keeper;
    Guard guard(Guard::Scope::Step);
    try {
        if (touchInput) {
            // Runs backwards because the loop removes fingers as it goes, and going forward would
            // skip entries that move down. A missing list starts at -1 and does nothing.
            for (int32_t i = touchPointers != nullptr ? touchPointers->size - 1 : -1; i >= 0; --i) {
                PointerState* finger = (*touchPointers)[i];
                if (!Alive(finger->pressedObject))
                    continue;
                currentPointer = finger;
                currentPointerId = (*touchIds)[i];
                activeScheme = InputScheme::TouchInput;
                // Set before the release so that the object gets its OnPress false, and the end of
                // a drag if there was one, but no OnClick.
                finger->clickEligibility = ClickEligibility::NoClick;
                ProcessPointer(false, true);
                RemoveTouchPointer(currentPointerId);
            }
        }
        if (mouseInput) {
            for (int32_t b = 0; b < 3; ++b) {
                PointerState* button = GetMousePointer(b);
                if (!Alive(button->pressedObject))
                    continue;
                currentPointer = button;
                currentPointerId = -1 - b;
                activeKey = static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + b);
                activeScheme = InputScheme::MouseInput;
                button->clickEligibility = ClickEligibility::NoClick;
                ProcessPointer(false, true);
            }
        }
        if (controllerInput && controllerPointer != nullptr && Alive(controllerPointer->pressedObject)) {
            currentPointer = controllerPointer;
            currentPointerId = kControllerPointerId;
            activeScheme = InputScheme::ControllerInput;
            // As in the submit key step, the selected object stands in for the object under the
            // pointer while the release is processed.
            controllerPointer->prevOverObject = controllerPointer->overObject;
            controllerPointer->overObject = selectedObject;
            controllerPointer->clickEligibility = ClickEligibility::NoClick;
            ProcessPointer(false, true);
            controllerPointer->prevOverObject = nullptr;
        }
    } catch (const ScriptException& error) {
        UICameraSupport::LogStepError(error, this);
    }
}

}  // namespace Pelk
