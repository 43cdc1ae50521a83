#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkWidget;

// A bar that shows a value from 0 to 1: a fill widget covers the part of its
// rectangle the value reaches, along one of four directions, and an optional
// handle sits at the fill's edge. With stepCount above 1 the value reads as
// the nearest of stepCount evenly spaced positions (halves to even); the raw
// value is kept as set. A change of the stepped value refreshes the widgets
// and runs onChange with `current` naming the bar.
//
// Notifications are not reentrant across bars: while any bar's onChange runs
// (`current` set), another bar whose value changes refreshes its widgets but
// notifies nobody.
//
// Overridable operations (script virtuals, in slot order): ConvertLegacy,
// HookEvents, ValueAtLocalPoint, Refresh; the Call* functions dispatch them
// to the bar's class. ConvertLegacy and HookEvents do nothing here.
//
// Missing widgets, handle, colliders or parent are skipped; values outside
// [0, 1] are clamped (NaN gives 0). Main thread only.
class PelkProgressBar : public OrvaneEngine::ScriptBehaviour {
public:
    using Camera = OrvaneEngine::Camera;
    using Transform = OrvaneEngine::Transform;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    enum class FillDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Fired when a press on the track or the handle is released.
    class DragEndedHandler : public DelegateType<DragEndedHandler> {};

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Pelk Progress Bar";
    // Values at or below this hide a fill widget that is not a filled sprite.
    static constexpr float kHiddenBelow = 0.001f;
    // The largest stepCount validation keeps.
    static constexpr int32_t kMaxStepCount = 20;

    // The bar whose change notification is running; null otherwise.
    static PelkProgressBar* current;

    // ---- Fields, in scene-data order ----
    DragEndedHandler* dragEnded = nullptr;
    // Optional thumb placed at the fill's edge.
    Transform* handle = nullptr;
    PelkWidget* trackWidget = nullptr;
    PelkWidget* fillWidget = nullptr;
    // The raw (unstepped) value; read through get_value.
    float value = 1.0f;
    FillDirection fillDirection = FillDirection::LeftToRight;
    Transform* ownTransform = nullptr;
    // A refresh is due at the next Update.
    bool dirty = false;
    Camera* eventCamera = nullptr;
    // Value offset kept while the handle is dragged.
    float dragOffset = 0.0f;
    // Discrete positions; 0 or 1: continuous.
    int32_t stepCount = 0;
    EventDelegate::List* onChange;

    PelkProgressBar();

    // ---- Value ----
    // The raw value, or with stepCount above 1 the nearest step.
    float get_value();
    // Clamped to [0, 1]; a change of the stepped value refreshes and then
    // notifies (see the class comment).
    void set_value(float newValue);

    // ---- Direction and widgets ----
    FillDirection get_fillDirection() { return fillDirection; }
    // A different direction refreshes at once.
    void set_fillDirection(FillDirection direction);
    bool get_isHorizontal() { return static_cast<int32_t>(fillDirection) < 2; }
    bool get_isInverted()
    {
        return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    }
    PelkWidget* get_trackWidget() { return trackWidget; }
    // A different widget is stored and a refresh is due.
    void set_trackWidget(PelkWidget* widget);
    PelkWidget* get_fillWidget() { return fillWidget; }
    void set_fillWidget(PelkWidget* widget);

    // The fill widget's alpha, else the track widget's, else 1.
    float get_alpha();
    // Sets the alpha of the fill, track and handle widgets; each one's
    // collider is enabled exactly when its alpha is above kHiddenBelow.
    void set_alpha(float alpha);

    // Lazy caches: the bar's transform, and the camera that draws its layer.
    Transform* get_ownTransform();
    Camera* get_eventCamera();

    // ---- Points to values ----
    // The value under a screen point on the bar's plane; the current value
    // when the ray misses the plane.
    float ValueAtScreenPoint(Vector2 screenPosition);
    // Moves the handle (whole units in its parent's space, z 0).
    void PlaceHandle(Vector3 worldPosition);

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnValidate();

    // ---- Overridable operations (this class's bodies) ----
    void ConvertLegacy() {}
    void HookEvents() {}
    // The value at a point of the bar's local space (x, y).
    float ValueAtLocalPoint(Vector2 localPosition);
    // Brings the widgets and the handle in line with the value.
    void Refresh();

    // ---- Dispatch to the bar's class ----
    static void CallConvertLegacy(PelkProgressBar* bar);
    static void CallHookEvents(PelkProgressBar* bar);
    static float CallValueAtLocalPoint(PelkProgressBar* bar, Vector2 localPosition);
    static void CallRefresh(PelkProgressBar* bar);

protected:
    // value clamped to 0..1; NaN gives 0.
    static float ClampToUnit(float value) { return value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f); }
    // Runs onChange with current = this when no bar is notifying, the bar is
    // active and enabled and the list holds a valid callback.
    void NotifyChange();
    // Runs onChange with current = this when no bar is notifying and the
    // list exists, even when it holds nothing valid (Start's notification).
    void RunChangeCallbacks();
    // Fires dragEnded when set.
    void FireDragEnded();
    // The bar is active in the hierarchy and enabled.
    bool IsLive();
};

}  // namespace Pelk
