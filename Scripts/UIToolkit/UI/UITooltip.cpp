/*
 * Shows one tooltip and fades it in Update. SetText only sets the goal: it fills the label,
 * measures, places, and sets targetAlpha to 1; Update then steps currentAlpha towards targetAlpha
 * and hands its square to SetAlpha. The two virtual methods are reached through the slot table, so
 * a derived class's body can run instead. basePosition changes its unit on the way: pixels after
 * PointerPixels, then viewport fractions when a camera is set, and at last the parent's local
 * units that Update slides towards. SetAlpha has no effect until Start has collected the widgets.
 */
#include "Scripts/UIToolkit/UI/UITooltip.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace Pelk {

using OrvaneEngine::Mathf;
using OrvaneEngine::Object;
using OrvaneEngine::Screen;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector4;

namespace UITooltipSupport {

ScriptClass* TooltipClass() { return ScriptClassOf<UITooltip*>(); }

// The order is the slot number: CallSetAlpha passes 0 and CallSetText passes 1, so an entry added
// or moved here must be matched there.
constexpr const char* kSlotNames[] = {"SetAlpha", "SetText"};

PelkVirtualSlots& Slots()
{
    static PelkVirtualSlots slots(&TooltipClass, kSlotNames, 2);
    return slots;
}

// The screen's size in pixels, at least one pixel each way.
Vector2 ScreenPixels()
{
    // The lower bound of 1 keeps the divisions by screen.x and screen.y in PlaceInViewport finite
    // when the screen reports no size.
    return {static_cast<float>(std::max(Screen::get_width(), 1)), static_cast<float>(std::max(Screen::get_height(), 1))};
}

// The pointer's position in pixels; a coordinate that is no number counts
// as 0, an infinite one as the screen's edge.
Vector3 PointerPixels()
{
    const Vector2 screen = ScreenPixels();
    const auto finite = [](float value, float extent) {
        if (std::isnan(value))
            return 0.0f;
        return std::isinf(value) ? (value > 0.0f ? extent : 0.0f) : value;
    };
    const Vector3 mouse = OrvaneEngine::Input::get_mousePosition();
    return {finite(mouse.x, screen.x), finite(mouse.y, screen.y), 0.0f};
}

// In [0, 1]; a pointer coordinate that is no number counts as 0.
float ViewportCoordinate(float value) { return std::isnan(value) ? 0.0f : Mathf::ClampUnit(value); }

}  // namespace UITooltipSupport

UITooltip* UITooltip::current = nullptr;

// ---- Statics ----

void UITooltip::Show(ScriptString* tooltipText)
{
    if (Object::op_Implicit(current))
        CallSetText(current, tooltipText);
}

void UITooltip::ShowText(ScriptString* tooltipText) { Show(tooltipText); }

void UITooltip::Hide()
{
    if (!Object::op_Implicit(current))
        return;
    // currentAlpha is left alone, so the tooltip does not vanish here but fades over the following
    // Update calls.
    current->hoverObject = nullptr;
    current->targetAlpha = 0.0f;
}

// Tests the goal and not the drawn alpha: true from SetText on, before the first fade step, and
// false as soon as a fade-out starts, while the widgets may still be partly visible. The exact
// comparison works because the code here assigns targetAlpha only 0 or 1.
bool UITooltip::get_isVisible() { return Object::op_Implicit(current) && current->targetAlpha == 1.0f; }

void UITooltip::CallSetAlpha(UITooltip* tooltip, float value)
{
    UITooltipSupport::Slots().CallTyped<void>(tooltip, 0, value);
}

void UITooltip::CallSetText(UITooltip* tooltip, ScriptString* tooltipText)
{
    UITooltipSupport::Slots().CallTyped<void>(tooltip, 1, tooltipText);
}

float UITooltip::NextAlpha(float alpha, float target, float step)
{
    // Each step covers a fraction of what is left: from 0 to 1 with step 0.16, alpha goes 0.16,
    // then 0.2944. Such a series only creeps up on its target, so the snap ends it (0.9995 becomes
    // 1) and lets Update's equality test stop the work.
    alpha = Mathf::Interpolate(alpha, target, step);
    return std::fabs(alpha - target) < kSnapDistance ? target : alpha;
}

// ---- Engine messages ----

void UITooltip::Awake() { current = this; }

void UITooltip::OnDestroy()
{
    // A tooltip that awoke later has already taken over current, and destroying the older one must
    // not clear it.
    if (current == this)
        current = nullptr;
}

void UITooltip::Start()
{
    trans = get_transform();
    // Collected once, so a widget put below the tooltip later is not faded with the rest.
    widgets = get_gameObject()->GetComponentsInSubtree<PelkWidget>();
    basePosition = trans->get_localPosition();
    // The result also picks the placement: SetText uses PlaceInViewport with a camera and
    // PlaceInPixels when none was found.
    if (!Object::op_Implicit(uiCamera))
        uiCamera = PelkTools::CameraForLayer(get_gameObject()->get_layer());
    // Has to follow the collection of widgets, as SetAlpha returns at once while that array is
    // null. It makes the tooltip start out invisible.
    CallSetAlpha(this, 0.0f);
}

void UITooltip::Update()
{
    // Comes before the early return below, so that a fully shown tooltip, whose two alphas are
    // equal, still notices that the pointer has left its object and starts fading in the same
    // frame.
    if (Object::op_Inequality(hoverObject, UICamera::rayHitObject))
    {
        hoverObject = nullptr;
        targetAlpha = 0.0f;
    }
    if (currentAlpha == targetAlpha)
        return;
    currentAlpha = NextAlpha(currentAlpha, targetAlpha, PelkRealClock::get_deltaTime() * fadeSpeed);
    // The square makes the drawn alpha lag behind the fade value: at 0.5 the widgets get 0.25. The
    // scale and slide below use the plain value.
    CallSetAlpha(this, currentAlpha * currentAlpha);
    if (!animateWithFade || !Object::op_Implicit(trans))
        return;
    // With y negated, the slide starts a quarter of the size to the left of and above the final
    // place: 50 left and 10 up for a size of 200 by 40. The scale runs from 1.5 to 1 meanwhile. As
    // the tooltip hangs down and to the right of its position, the two cancel out and its centre
    // stays put while it shrinks into place.
    Vector3 offset = size * 0.25f;
    offset.y = -offset.y;
    const float scale = 1.5f - 0.5f * currentAlpha;
    trans->set_localScale({scale, scale, scale});
    trans->set_localPosition(Vector3::Interpolate(basePosition - offset, basePosition, currentAlpha));
}

// ---- Showing ----

void UITooltip::SetAlpha(float value)
{
    if (widgets == nullptr)
        return;
    for (int32_t i = 0; i < widgets->Count(); ++i)
    {
        PelkWidget* widget = (*widgets)[static_cast<uintptr_t>(i)];
        if (!Object::op_Implicit(widget))
            continue;
        // The colour is read back first so that only its alpha changes and each widget keeps its
        // own tint.
        OrvaneEngine::Color color = widget->get_color();
        color.a = value;
        widget->set_color(color);
    }
}

void UITooltip::SetText(ScriptString* tooltipText)
{
    // The label is not cleared, so the old text stays readable during the fade-out.
    if (!Object::op_Implicit(text) || PelkTools::IsEmptyText(tooltipText))
    {
        hoverObject = nullptr;
        targetAlpha = 0.0f;
        return;
    }
    targetAlpha = 1.0f;
    // Remembers what the pointer is over now; Update compares later hits with it to decide when to
    // hide.
    hoverObject = UICamera::rayHitObject;
    // The order from here on matters: the label needs the new text before it is measured, and both
    // placement methods need the resulting size to keep the tooltip on the screen.
    text->set_text(tooltipText);
    basePosition = UITooltipSupport::PointerPixels();
    MeasureAroundText();
    // Covers a text shown before Start has run, when trans is still null.
    if (!Object::op_Implicit(trans))
        trans = get_transform();
    if (Object::op_Implicit(uiCamera))
        PlaceInViewport();
    else
        PlaceInPixels();
}

// The label's printed size at its scale, with the background's borders and
// the label's inset from them around it; the background takes that size.
void UITooltip::MeasureAroundText()
{
    Transform* label = text->get_transform();
    const Vector3 offset = label->get_localPosition();
    const Vector3 scale = label->get_localScale();
    const Vector2 measured = text->get_measuredSize();
    // Without a background this is the final size, the bare text.
    size = Vector3(measured.x * scale.x, measured.y * scale.y, 0.0f);
    if (!Object::op_Implicit(background))
        return;
    // Left, bottom, right, top.
    const Vector4 border = PelkWidget::CallGetBorder(background);
    // The label's distance beyond the border is added on both sides. A text 100 by 20 at (10, -8)
    // with borders of 6 gives 100 + 12 + 8 = 120 wide and 20 + 12 + 4 = 36 high. The y offset is
    // negated because the label lies below the top edge.
    size.x += border.x + border.z + (offset.x - border.x) * 2.0f;
    size.y += border.y + border.w + (-offset.y - border.y) * 2.0f;
    background->set_width(Mathf::RoundAsInt(size.x));
    background->set_height(Mathf::RoundAsInt(size.y));
}

// At the pointer in the camera's viewport, moved in so that the tooltip,
// hanging down and to the right, stays on the screen; snapped to whole
// local units.
void UITooltip::PlaceInViewport()
{
    const Vector2 screen = UITooltipSupport::ScreenPixels();
    basePosition.x = UITooltipSupport::ViewportCoordinate(basePosition.x / screen.x);
    basePosition.y = UITooltipSupport::ViewportCoordinate(basePosition.y / screen.y);
    Transform* parent = trans->get_parent();
    // size is in the parent's local units, so the camera's half height is converted into those
    // units too; no parent counts as scale 1.
    const float parentScale = Object::op_Implicit(parent) ? parent->get_lossyScale().y : 1.0f;
    const float activeSize = uiCamera->get_orthographicSize() / parentScale;
    // A camera or parent without size leaves the pointer's position as it is.
    if (std::isfinite(activeSize) && activeSize > 0.0f)
    {
        // Pixels per local unit. On a 1920 by 1080 screen with an activeSize of 540 it is 540 /
        // 540 = 1, so a tooltip 192 wide takes maxX = 0.1 of the viewport and its left edge may go
        // no further right than 0.9.
        const float ratio = screen.y * 0.5f / activeSize;
        const float maxX = ratio * size.x / screen.x;
        const float maxY = ratio * size.y / screen.y;
        basePosition.x = std::min(basePosition.x, 1.0f - maxX);
        basePosition.y = std::max(basePosition.y, maxY);
    }
    // A camera that maps the viewport nowhere (no size) leaves the tooltip
    // where it is.
    const Vector3 world = uiCamera->ViewportToWorldPoint(basePosition);
    if (std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z))
        trans->set_position(world);
    // Read back after the move, because Update needs the end of its slide in local units and not
    // in the viewport fractions held until now.
    basePosition = trans->get_localPosition();
    basePosition.x = Mathf::RoundToNearest(basePosition.x);
    basePosition.y = Mathf::RoundToNearest(basePosition.y);
    trans->set_localPosition(basePosition);
}

// In pixels about the screen's centre, kept inside the right and bottom
// edges; Update moves the tooltip there.
void UITooltip::PlaceInPixels()
{
    const Vector2 screen = UITooltipSupport::ScreenPixels();
    // On an 800 by 600 screen with the pointer at (780, 20) and a size of 100 by 50, x is pulled
    // back to 700 and y raised to 50; taking off half the screen then gives (300, -250).
    if (basePosition.x + size.x > screen.x)
        basePosition.x = screen.x - size.x;
    if (basePosition.y - size.y < 0.0f)
        basePosition.y = size.y;
    basePosition.x -= screen.x * 0.5f;
    basePosition.y -= screen.y * 0.5f;
}

}  // namespace Pelk

// The fields are listed in the order the header declares them, which it calls the scene-data
// order, so a new field belongs at the same place in both.
ORVANE_SCRIPT_CLASS(Pelk::UITooltip, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UITooltip::kComponentMenu),
                    FIELD(uiCamera), FIELD(text), FIELD(background), FIELD(fadeSpeed), FIELD(animateWithFade),
                    PRIVATE_FIELD(hoverObject), PRIVATE_FIELD(trans), PRIVATE_FIELD(targetAlpha),
                    PRIVATE_FIELD(currentAlpha), PRIVATE_FIELD(basePosition), PRIVATE_FIELD(size),
                    PRIVATE_FIELD(widgets), STATIC_FIELD(current), METHOD(Show), METHOD(ShowText), METHOD(Hide),
                    METHOD(get_isVisible), VIRTUAL_METHOD(SetAlpha), VIRTUAL_METHOD(SetText), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(Start), METHOD(Update));
PELK_NATIVE_BODY(Pelk::UITooltip, SetAlpha);
PELK_NATIVE_BODY(Pelk::UITooltip, SetText);
