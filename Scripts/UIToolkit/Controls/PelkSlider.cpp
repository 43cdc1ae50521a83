/*
 * Makes a progress bar respond to pointer and keys. HookEvents attaches the press and drag
 * handlers to the event listeners of the track and the handle. Each pointer handler first calls
 * TakePointerEvent, then turns the pointer position into a value and passes it to set_value. The
 * handle's drag also depends on dragOffset, which its press has to set beforehand.
 */
#include "Scripts/UIToolkit/Controls/PelkSlider.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkSliderSupport {

bool HasCollider(GameObject* go)
{
    return IsAlive(go->GetComponent<Collider>()) || IsAlive(go->GetComponent<Collider2D>());
}

// Adds the bar's handler method to one of a listener's callbacks.
template <class Handler>
void Listen(Handler*& callback, PelkSlider* bar, const char* method)
{
    // Searched by name and two parameters, the shape shared by the press and drag handlers.
    // Combine appends, so handlers already on the listener are kept, and hooking twice would call
    // the bar twice.
    ScriptMethod* callee = bar->GetClass()->FindMethod(method, 2, kSearchInstanceOnly);
    callback = static_cast<Handler*>(ScriptDelegate::Combine(callback, Handler::New(bar, callee)));
}

}  // namespace PelkSliderSupport

using namespace PelkSliderSupport;

void PelkSlider::ConvertLegacy()
{
    // The marker set at the end makes later calls return here, so values changed since are not
    // overwritten by the old ones.
    if (legacyDirection == kLegacyConverted)
        return;
    value = ClampToUnit(legacyValue);
    if (IsAlive(legacyForeground))
        fillWidget = legacyForeground->GetComponent<PelkWidget>();
    if (legacyDirection == 0)
        fillDirection = legacyInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        fillDirection = legacyInverted ? FillDirection::TopToBottom : FillDirection::BottomToTop;
    legacyDirection = kLegacyConverted;
}

void PelkSlider::HookEvents()
{
    GameObject* track = get_gameObject();
    // The track widget's object takes the listener only if it has a collider; otherwise the bar's
    // own object does.
    if (IsAlive(trackWidget) && HasCollider(trackWidget->get_gameObject()))
        track = trackWidget->get_gameObject();
    PelkEventListener* listener = PelkEventListener::GetOrAdd(track);
    Listen(listener->onPress, this, "PressTrack");
    Listen(listener->onDrag, this, "DragTrack");
    if (!IsAlive(handle) || !HasCollider(handle->get_gameObject()))
        return;
    // A handle that is the fill widget itself is left out; PelkScrollBar hooks that object on its
    // own, and a second hook would run each handler twice.
    if (IsAlive(fillWidget) && fillWidget->get_transform() == handle)
        return;
    ListenToFill(handle->get_gameObject());
}

void PelkSlider::ListenToFill(GameObject* go)
{
    PelkEventListener* listener = PelkEventListener::GetOrAdd(go);
    Listen(listener->onPress, this, "PressFill");
    Listen(listener->onDrag, this, "DragFill");
}

bool PelkSlider::TakePointerEvent()
{
    if (UICamera::activeScheme == UICamera::InputScheme::ControllerInput)
        return false;
    // Set before the handlers convert the pointer position, so the camera belongs to the current
    // event.
    eventCamera = UICamera::hitCamera;
    return true;
}

void PelkSlider::PressTrack(GameObject*, bool pressed)
{
    if (!TakePointerEvent())
        return;
    // Runs on press and release alike, so the final value is set before the drag-ended callback.
    set_value(ValueAtScreenPoint(UICamera::lastPointerPosition));
    if (!pressed)
        FireDragEnded();
}

void PelkSlider::DragTrack(GameObject*, Vector2)
{
    if (TakePointerEvent())
        set_value(ValueAtScreenPoint(UICamera::lastPointerPosition));
}

void PelkSlider::PressFill(GameObject*, bool pressed)
{
    if (!TakePointerEvent())
        return;
    // Grabbed at value 0.5 where the pointer maps to 0.4, the offset is 0.1; dragging to 0.6 then
    // gives 0.7. Without a fill widget the offset is 0 and the value follows the pointer directly.
    if (pressed)
        dragOffset = IsAlive(fillWidget) ? get_value() - ValueAtScreenPoint(UICamera::lastPointerPosition) : 0.0f;
    else
        FireDragEnded();
}

void PelkSlider::DragFill(GameObject*, Vector2)
{
    if (TakePointerEvent())
        set_value(dragOffset + ValueAtScreenPoint(UICamera::lastPointerPosition));
}

void PelkSlider::OnKey(KeyCode key)
{
    if (!get_enabled())
        return;
    // Five steps have four gaps, so each key press moves 0.25. The test for more than one step
    // also avoids dividing by zero.
    const float step = stepCount > 1 ? 1.0f / (static_cast<float>(stepCount) - 1.0f) : kContinuousKeyStep;
    // The key that adds a step and the one that takes it away, per direction.
    struct Keys {
        KeyCode plus;
        KeyCode minus;
    };
    // Indexed by the numeric value of fillDirection, so the rows must keep that enum's order.
    static constexpr Keys kKeys[] = {{KeyCode::RightArrow, KeyCode::LeftArrow},
                                     {KeyCode::LeftArrow, KeyCode::RightArrow},
                                     {KeyCode::UpArrow, KeyCode::DownArrow},
                                     {KeyCode::DownArrow, KeyCode::UpArrow}};
    // As unsigned, a negative direction becomes a large number, and the one range check below
    // rejects it too.
    const auto direction = static_cast<uint32_t>(fillDirection);
    if (direction >= std::size(kKeys))
        return;
    if (key == kKeys[direction].plus)
        set_value(value + step);
    else if (key == kKeys[direction].minus)
        set_value(value - step);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSlider, Pelk::PelkProgressBar,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSlider::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode), FIELD(legacyForeground), FIELD(legacyValue),
                    FIELD(legacyDirection), FIELD(legacyInverted), METHOD(get_sliderValue),
                    METHOD(set_sliderValue), METHOD(get_inverted), METHOD(set_inverted), METHOD(PressTrack),
                    METHOD(DragTrack), METHOD(PressFill), METHOD(DragFill), METHOD(OnKey),
                    VIRTUAL_METHOD(ConvertLegacy), VIRTUAL_METHOD(HookEvents));
PELK_NATIVE_BODY(Pelk::PelkSlider, ConvertLegacy);
PELK_NATIVE_BODY(Pelk::PelkSlider, HookEvents);
