/*
 * Keeps a value between 0 and 1 and lays out a fill widget and a handle to show it. set_value
 * stores the raw value, and only if the stepped value changed does it refresh the widgets and then
 * notify. Replacing a widget merely sets dirty, which the next Update turns into a refresh. In the
 * other direction, a screen point is projected onto the bar's plane and converted to a value,
 * which is returned but not stored. The overridable steps are called through the Call functions,
 * and the static current is shared by all bars to block nested notifications.
 */
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

enum BarSlot { kConvertLegacy, kHookEvents, kValueAtLocalPoint, kRefresh, kBarSlotCount };
// Indexed by BarSlot, so the names must keep the enum's order, and each must match a method
// registered as virtual at the end of the file.
constexpr const char* kBarSlotNames[kBarSlotCount] = {"ConvertLegacy", "HookEvents", "ValueAtLocalPoint",
                                                      "Refresh"};

ScriptClass* ProgressBarClass() { return ScriptClassOf<PelkProgressBar*>(); }

// Takes the address of ProgressBarClass instead of its result, because constinit demands constant
// initialization and the class lookup is a run-time call.
constinit PelkVirtualSlots s_BarSlots(&ProgressBarClass, kBarSlotNames, kBarSlotCount);

// Sets a widget's alpha and enables its collider (3D first, else 2D)
// exactly when the alpha it reads back is above the hidden threshold.
void ApplyAlpha(PelkWidget* widget, float alpha)
{
    PelkRect::CallSetAlpha(widget, alpha);
    const bool shown = PelkRect::CallGetAlpha(widget) > PelkProgressBar::kHiddenBelow;
    if (auto* collider = widget->GetComponent<Collider>(); IsAlive(collider))
        collider->set_enabled(shown);
    else if (auto* collider2D = widget->GetComponent<Collider2D>(); IsAlive(collider2D))
        collider2D->set_enabled(shown);
}

Vector3 Midpoint(Vector3 a, Vector3 b) { return (a + b) * 0.5f; }

}  // namespace

PelkProgressBar* PelkProgressBar::current = nullptr;

PelkProgressBar::PelkProgressBar() : onChange(NewScriptObject<EventDelegate::List>()) {}

// ---- Value ----

float PelkProgressBar::get_value()
{
    // Also keeps a stepCount of 1 away from the division below, where steps would be 0.
    if (stepCount < 2)
        return value;
    const float steps = static_cast<float>(stepCount) - 1.0f;
    // With stepCount 5, steps is 4: a raw 0.3 gives 1.2, rounds to 1 and reads as 0.25.
    return static_cast<float>(Mathf::RoundAsInt(value * steps)) / steps;
}

void PelkProgressBar::set_value(float newValue)
{
    const float v = ClampToUnit(newValue);
    if (v == value)
        return;
    const float before = get_value();
    value = v;
    // The raw value is already stored at this point, even if nothing visible changes. With
    // stepCount 5, going from 0.3 to 0.35 reads as 0.25 both times, so there is no refresh and no
    // callback.
    if (before == get_value())
        return;
    CallRefresh(this);
    NotifyChange();
}

bool PelkProgressBar::IsLive() { return PelkTools::GetActive(this); }

void PelkProgressBar::NotifyChange()
{
    if (current != nullptr || !IsLive() || !EventDelegate::IsValid(onChange))
        return;
    RunChangeCallbacks();
}

void PelkProgressBar::RunChangeCallbacks()
{
    if (current != nullptr || onChange == nullptr)
        return;
    // The destructor clears current on every way out, even if a callback throws; a leftover value
    // would silence the notifications of all bars.
    struct Reset {
        ~Reset() { current = nullptr; }
    } reset;
    current = this;
    EventDelegate::Execute(onChange);
}

void PelkProgressBar::FireDragEnded()
{
    if (dragEnded != nullptr)
        dragEnded->Invoke();
}

// ---- Direction and widgets ----

void PelkProgressBar::set_fillDirection(FillDirection direction)
{
    if (direction == fillDirection)
        return;
    fillDirection = direction;
    CallRefresh(this);
}

void PelkProgressBar::set_trackWidget(PelkWidget* widget)
{
    if (widget == trackWidget)
        return;
    trackWidget = widget;
    // Deferring to Update lets several widget changes in one frame share a single refresh, unlike
    // set_fillDirection, which refreshes at once.
    dirty = true;
}

void PelkProgressBar::set_fillWidget(PelkWidget* widget)
{
    if (widget == fillWidget)
        return;
    fillWidget = widget;
    dirty = true;
}

float PelkProgressBar::get_alpha()
{
    if (IsAlive(fillWidget))
        return PelkRect::CallGetAlpha(fillWidget);
    if (IsAlive(trackWidget))
        return PelkRect::CallGetAlpha(trackWidget);
    return 1.0f;
}

void PelkProgressBar::set_alpha(float alpha)
{
    if (IsAlive(fillWidget))
        ApplyAlpha(fillWidget, alpha);
    if (IsAlive(trackWidget))
        ApplyAlpha(trackWidget, alpha);
    if (!IsAlive(handle))
        return;
    if (auto* handleWidget = handle->GetComponent<PelkWidget>(); IsAlive(handleWidget))
        ApplyAlpha(handleWidget, alpha);
}

Transform* PelkProgressBar::get_ownTransform()
{
    if (!IsAlive(ownTransform))
        ownTransform = get_transform();
    return ownTransform;
}

Camera* PelkProgressBar::get_eventCamera()
{
    // The layer is consulted only when there is no live cached camera, so the cached one stays in
    // use until it is destroyed.
    if (!IsAlive(eventCamera))
        eventCamera = PelkTools::CameraForLayer(get_gameObject()->get_layer());
    return eventCamera;
}

// ---- Points to values ----

float PelkProgressBar::ValueAtScreenPoint(Vector2 screenPosition)
{
    Transform* t = get_ownTransform();
    Camera* cam = get_eventCamera();
    if (!IsAlive(cam))
        return get_value();
    // The plane passes through the bar's position and faces along its local negative z axis, so a
    // rotated bar is hit where it is drawn. The hit is then taken back into the bar's local space,
    // where only x and y matter.
    const Plane plane(t->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), t->get_position());
    const Ray ray = cam->ScreenPointToRay(Vector3(screenPosition.x, screenPosition.y, 0.0f));
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return get_value();
    const Vector3 local = t->InverseTransformPoint(ray.GetPoint(distance));
    return CallValueAtLocalPoint(this, Vector2(local.x, local.y));
}

float PelkProgressBar::ValueAtLocalPoint(Vector2 localPosition)
{
    if (!IsAlive(fillWidget))
        return get_value();
    PelkRect::Points* corners = PelkRect::CallGetLocalCorners(fillWidget);
    const Vector3 c0 = (*corners)[0];
    const Vector3 size = (*corners)[2] - c0;
    // Corners 0 and 2 are diagonal, so their difference is the size. If x runs from -100 to 100, a
    // point at 50 gives 0.75, or 0.25 when inverted. The result is neither clamped nor stepped:
    // 120 gives 1.1, which set_value would cut to 1.
    const float v = get_isHorizontal() ? (localPosition.x - c0.x) / size.x : (localPosition.y - c0.y) / size.y;
    return get_isInverted() ? 1.0f - v : v;
}

// ---- Refresh ----

void PelkProgressBar::Refresh()
{
    dirty = false;
    bool hide = false;
    const float v = get_value();
    const bool horizontal = get_isHorizontal();
    const bool inverted = get_isInverted();
    if (IsAlive(fillWidget)) {
        auto* sprite = ScriptCasts::TestCast<PelkSpriteBase>(fillWidget);
        if (sprite != nullptr && sprite->spriteType == SpriteType::Partial) {
            const FillSweep sweep = sprite->get_fillDirection();
            // Only the two straight sweeps follow the bar's direction; a sprite set to another
            // sweep keeps it and just receives the amount.
            if (sweep == FillSweep::AlongX || sweep == FillSweep::AlongY) {
                sprite->set_fillDirection(horizontal ? FillSweep::AlongX : FillSweep::AlongY);
                sprite->SetInvertFill(inverted);
            }
            sprite->SetFillAmount(v);
        } else {
            // The region holds left, bottom, right and top as fractions of the widget. For v =
            // 0.25, a left-to-right bar gets (0, 0, 0.25, 1) and a right-to-left one (0.75, 0, 1,
            // 1).
            Vector4 region;
            if (horizontal)
                region = inverted ? Vector4(1.0f - v, 0.0f, 1.0f, 1.0f) : Vector4(0.0f, 0.0f, v, 1.0f);
            else
                region = inverted ? Vector4(0.0f, 1.0f - v, 1.0f, 1.0f) : Vector4(0.0f, 0.0f, 1.0f, v);
            fillWidget->set_drawRegion(region);
            fillWidget->set_enabled(true);
            // Only noted here: the widget stays enabled while its corners place the handle below,
            // and is switched off at the very end.
            hide = v < kHiddenBelow;
        }
    }
    PelkWidget* edgeWidget = IsAlive(fillWidget) ? fillWidget : trackWidget;
    if (IsAlive(handle) && IsAlive(edgeWidget)) {
        PelkRect::Points* local = PelkRect::CallGetLocalCorners(edgeWidget);
        Vector3 c[4] = {(*local)[0], (*local)[1], (*local)[2], (*local)[3]};
        const Vector4 border = PelkWidget::CallGetBorder(edgeWidget);
        // Insets the corners by the border so that the handle travels within it. The corners run
        // bottom left, top left, top right, bottom right; the border holds left, bottom, right,
        // top. This must precede the transform to world space, as the border is in local units.
        c[0].x += border.x;
        c[1].x += border.x;
        c[2].x -= border.z;
        c[3].x -= border.z;
        c[0].y += border.y;
        c[3].y += border.y;
        c[1].y -= border.w;
        c[2].y -= border.w;
        Transform* t = edgeWidget->get_transform();
        for (Vector3& corner : c)
            corner = t->TransformPoint(corner);
        const Vector3 a = horizontal ? Midpoint(c[0], c[1]) : Midpoint(c[0], c[3]);
        const Vector3 b = horizontal ? Midpoint(c[2], c[3]) : Midpoint(c[1], c[2]);
        // The handle moves between the midpoints of the two opposite edges. With inset x from -90
        // to 90 and v = 0.25 it sits at local x -45, or at 45 when inverted.
        PlaceHandle(Vector3::Interpolate(a, b, inverted ? 1.0f - v : v));
    }
    // hide is set only in the branch that found fillWidget alive, so no second check is made.
    if (hide)
        fillWidget->set_enabled(false);
}

void PelkProgressBar::PlaceHandle(Vector3 worldPosition)
{
    if (!IsAlive(handle))
        return;
    Transform* parent = handle->get_parent();
    // Without a parent there is no local space to round in, so the world position is used as it
    // is.
    if (!IsAlive(parent)) {
        if (Vector3::DistanceBetween(handle->get_position(), worldPosition) > 0.00001f)
            handle->set_position(worldPosition);
        return;
    }
    Vector3 local = parent->InverseTransformPoint(worldPosition);
    local.x = static_cast<float>(Mathf::RoundAsInt(local.x));
    local.y = static_cast<float>(Mathf::RoundAsInt(local.y));
    local.z = 0.0f;
    // Skips the write when the handle is already in place, so repeated refreshes leave its
    // transform untouched.
    if (Vector3::DistanceBetween(handle->get_localPosition(), local) > 0.001f)
        handle->set_localPosition(local);
}

// ---- Engine messages ----

void PelkProgressBar::Start()
{
    CallConvertLegacy(this);
    // The class also executes in edit mode, where Start must not resize colliders, hook events or
    // run callbacks; legacy conversion and the refresh happen in both cases.
    if (Application::get_isPlaying()) {
        if (IsAlive(trackWidget))
            trackWidget->keepColliderSized = true;
        CallHookEvents(this);
        // Gives listeners the initial value without the check that the bar is live. It comes after
        // HookEvents and before the refresh, so a value set by a callback is what gets drawn last.
        RunChangeCallbacks();
    }
    CallRefresh(this);
}

void PelkProgressBar::Update()
{
    if (dirty)
        CallRefresh(this);
}

void PelkProgressBar::OnValidate()
{
    const bool live = IsLive();
    if (live) {
        CallConvertLegacy(this);
        dirty = true;
    }
    // Edited or loaded data is written straight to the fields, past set_value, so the ranges are
    // restored here: a stepCount of -3 becomes 0 and 50 becomes 20. This happens even on an
    // inactive bar, and onChange is not run.
    value = ClampToUnit(value);
    stepCount = Mathf::ClampBetween(stepCount, 0, kMaxStepCount);
    if (live)
        CallRefresh(this);
}

// ---- Dispatch ----

void PelkProgressBar::CallConvertLegacy(PelkProgressBar* bar) { s_BarSlots.CallTyped<void>(bar, kConvertLegacy); }

void PelkProgressBar::CallHookEvents(PelkProgressBar* bar) { s_BarSlots.CallTyped<void>(bar, kHookEvents); }

float PelkProgressBar::CallValueAtLocalPoint(PelkProgressBar* bar, Vector2 localPosition)
{
    return s_BarSlots.CallTyped<float>(bar, kValueAtLocalPoint, localPosition);
}

// Refresh is not a C++ virtual, so calling it directly would run this class's body even on a
// subclass that overrides it; going through the slot reaches the override.
void PelkProgressBar::CallRefresh(PelkProgressBar* bar) { s_BarSlots.CallTyped<void>(bar, kRefresh); }

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkProgressBar::FillDirection);
ORVANE_SCRIPT_CLASS(Pelk::PelkProgressBar::DragEndedHandler, System::MulticastDelegate);
// The virtual methods are listed in the same order as BarSlot, and the fields in the order the
// header declares for scene data. Keep these lists in step when adding or moving a member.
ORVANE_SCRIPT_CLASS(Pelk::PelkProgressBar, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkProgressBar::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode), STATIC_FIELD(current), FIELD(dragEnded),
                    FIELD(handle), FIELD(trackWidget), FIELD(fillWidget), FIELD(value), FIELD(fillDirection),
                    FIELD(ownTransform), FIELD(dirty), FIELD(eventCamera), FIELD(dragOffset), FIELD(stepCount),
                    FIELD(onChange), METHOD(get_value), METHOD(set_value), METHOD(get_fillDirection),
                    METHOD(set_fillDirection), METHOD(get_isHorizontal), METHOD(get_isInverted),
                    METHOD(get_trackWidget), METHOD(set_trackWidget), METHOD(get_fillWidget),
                    METHOD(set_fillWidget), METHOD(get_alpha), METHOD(set_alpha), METHOD(get_ownTransform),
                    METHOD(get_eventCamera), METHOD(ValueAtScreenPoint), METHOD(PlaceHandle), METHOD(Start),
                    METHOD(Update), METHOD(OnValidate), VIRTUAL_METHOD(ConvertLegacy), VIRTUAL_METHOD(HookEvents),
                    VIRTUAL_METHOD(ValueAtLocalPoint), VIRTUAL_METHOD(Refresh));
PELK_NATIVE_BODY(Pelk::PelkProgressBar, ValueAtLocalPoint);
PELK_NATIVE_BODY(Pelk::PelkProgressBar, Refresh);
