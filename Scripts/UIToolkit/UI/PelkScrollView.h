#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

class PelkCenterScrollViewOnChild;
class PelkProgressBar;
class UIPanel;

// A draggable, scrollable viewport over a clipped panel on the same object.
// The content (every widget below the object) moves by shifting the
// object's transform while the panel's clip offset moves back by the same
// amount, so the clip window stays put on screen.
//
// Drag sources call HandlePress, HandleDrag and HandleWheel; LateUpdate
// eases the momentum and the wheel out in one-millisecond steps of the real
// frame time (at most 1 s a frame) and keeps the content inside the clip
// area, springing it back (PelkSpringPanel, strength 8) when it was pulled
// past an edge under MomentumAndSpring. The optional bars show and drive
// the position; they fade with barVisibility.
//
// Missing references are skipped without a report: an absent bar, panel,
// spring panel or centring component does nothing; a drag ray that misses
// the drag plane moves nothing; content of zero width or height is not
// placed. Non-finite inputs (wheel deltas, momentum, bar values) are
// dropped so that no NaN reaches the transform or the clip offset.
//
// Virtual operations, in slot order: get_contentBounds,
// get_overflowsHorizontally, get_overflowsVertically, get_needsMove,
// RefreshBars(bool), SetScrollPosition, MoveLocal; the Call... statics call
// the target class's implementation. Main thread only.
class PelkScrollView : public OrvaneEngine::ScriptBehaviour {
public:
    using Bounds = OrvaneEngine::Bounds;
    using Transform = OrvaneEngine::Transform;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    enum class Movement : int32_t { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };
    enum class DragEffect : int32_t { None = 0, Momentum = 1, MomentumAndSpring = 2 };
    enum class BarVisibility : int32_t { Always = 0, OnlyIfNeeded = 1, WhenDragging = 2 };

    // The parameterless callback of dragStarted, dragEnded, momentumMoved
    // and stoppedMoving; several may be combined into one value.
    class Notification : public DelegateType<Notification> {};

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Scroll View";
    // The context-menu entry of ResetToContentPivot.
    static constexpr const char* kResetMenu = "Reset Clipping Position";
    // dragTouchId while no drag holds the view.
    static constexpr int32_t kNoDrag = -10;
    // Spring strengths (1/s): the momentum's damping, the wheel's easing
    // and the spring panel's pull back inside.
    static constexpr float kMomentumDamping = 9.0f;
    static constexpr float kWheelDamping = 20.0f;
    static constexpr float kSpringStrength = 8.0f;
    // Bar alpha per second while fading in and out.
    static constexpr float kFadeInRate = 6.0f;
    static constexpr float kFadeOutRate = 3.0f;

    // ---- Fields, in scene-data order ----
    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool keepContentInside = true;
    // Set: needsMove is false while the content fits the clip area.
    bool dragOnlyIfOverflowing = false;
    // Swallows the distance travelled before the drag was recognised.
    bool smoothStart = true;
    bool rubberBand = true;
    // 0 turns the wheel off.
    float wheelFactor = 0.25f;
    float momentumAmount = 35.0f;
    PelkProgressBar* horizontalBar = nullptr;
    PelkProgressBar* verticalBar = nullptr;
    BarVisibility barVisibility = BarVisibility::OnlyIfNeeded;
    // Movement weights for Custom.
    Vector2 customAxes{1.0f, 0.0f};
    PivotPoint contentPivot = PivotPoint::TopLeft;
    Notification* dragStarted = nullptr;
    Notification* dragEnded = nullptr;
    Notification* momentumMoved = nullptr;
    Notification* stoppedMoving = nullptr;
    // Older data, converted once in Awake and zeroed.
    Vector3 legacyAxes{1.0f, 0.0f, 0.0f};
    Vector2 legacyResetOffset{0.0f, 0.0f};

    // ---- Runtime state, in order (not saved) ----
    Transform* ownTransform = nullptr;
    UIPanel* panel = nullptr;
    // Through the press point, facing along the view's forward axis.
    OrvaneEngine::Plane dragPlane;
    Vector3 lastWorldPosition{0.0f, 0.0f, 0.0f};
    bool pressed = false;
    Vector3 momentum{0.0f, 0.0f, 0.0f};
    float pendingWheel = 0.0f;
    Bounds contentBounds;
    bool boundsValid = false;
    bool shouldMove = false;
    bool ignoreBarCallbacks = false;
    int32_t dragTouchId = kNoDrag;
    Vector2 dragStartOffset{0.0f, 0.0f};
    bool dragHasStarted = false;
    bool started = false;
    // The centring component managing this view; it sets this itself. A
    // destroyed one counts as absent.
    PelkCenterScrollViewOnChild* centreOnChild = nullptr;

    // Every enabled scroll view.
    static BufferList<PelkScrollView*>* activeViews;
    static BufferList<PelkScrollView*>* GetActiveViews();

    // ---- Properties ----
    UIPanel* get_panel() { return panel; }
    bool get_isDragging() { return pressed && dragHasStarted; }
    // Virtual: the active widgets below the view in its own space, cached
    // until boundsValid is cleared.
    Bounds get_contentBounds();
    bool get_movesHorizontally();
    bool get_movesVertically();
    // Virtual: the content (with soft borders) is wider / taller than the
    // panel's view, after rounding halves to even.
    bool get_overflowsHorizontally();
    bool get_overflowsVertically();
    // Virtual: whether a press or wheel may move the content.
    bool get_needsMove();
    Vector3 get_momentum() { return momentum; }
    // Stored (non-finite components as 0); the view starts moving.
    void set_momentum(Vector3 value);

    // ---- Input ----
    void HandlePress(bool isPressed);
    void HandleDrag();
    void HandleWheel(float delta);

    // ---- Moving the content ----
    // Virtual: shifts the transform by offset and the clip offset back, then
    // RefreshBars(false).
    void MoveLocal(Vector3 offset);
    // A world displacement turned into the view's local space, then MoveLocal.
    void MoveWorld(Vector3 offset);
    // Virtual: x 0 shows the content's left edge, 1 its right; y 0 its top,
    // 1 its bottom (both clamped to 0..1). updateBars false moves the
    // content; true only refreshes the bars.
    void SetScrollPosition(float x, float y, bool updateBars);
    // Aligns the content's contentPivot with the clip area.
    void ResetToContentPivot();
    // Places the content from the bars' values.
    void ApplyBarValues();
    // The handler the view adds to its bars' onChange lists.
    void OnBarChanged();
    void InvalidateBounds() { boundsValid = false; }
    // True when a correction was made; the first form clamps both axes.
    bool ClampToBounds(bool instant);
    bool ClampToBounds(bool instant, bool horizontal, bool vertical);
    // Disables the spring panel on the object, if any.
    void StopSpring();

    // ---- Bars ----
    void RefreshBars() { RefreshBars(true); }
    // Virtual: the bars' values (and scroll bar sizes) from the content's
    // place, recomputing the bounds first when recalculateBounds is set.
    void RefreshBars(bool recalculateBounds);
    void RefreshBar(PelkProgressBar* bar, float contentMin, float contentMax, float contentSize, float viewSize,
                    bool inverted);

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();
    void LateUpdate();

    // ---- Calls of the virtual operations ----
    static Bounds CallContentBounds(PelkScrollView* view);
    static bool CallOverflowsHorizontally(PelkScrollView* view);
    static bool CallOverflowsVertically(PelkScrollView* view);
    static bool CallNeedsMove(PelkScrollView* view);
    static void CallRefreshBars(PelkScrollView* view, bool recalculate);
    static void CallSetScrollPosition(PelkScrollView* view, float x, float y, bool updateBars);
    static void CallMoveLocal(PelkScrollView* view, Vector3 offset);

private:
    ORVANE_SCRIPT_ACCESS;

    // HandlePress's two halves.
    void BeginPress();
    void EndPress();
    // LateUpdate's moving frame and its end of the motion.
    void StepMomentum(float deltaTime);
    void ComeToRest();
    // Subscribes OnBarChanged to the bars and sets their starting alpha.
    void AttachBars();
    void AttachBar(PelkProgressBar* bar, bool (*overflows)(PelkScrollView*));
    // The bars' alpha eased towards shown or hidden over the frame.
    void FadeBars(float deltaTime);
    static void FadeBar(PelkProgressBar* bar, bool show, float deltaTime);
    // The view's local vector with only the permitted axes (z 0).
    Vector3 KeepPermittedAxes(Vector3 local);
    // The panel's constrain offset for the content, only on the given axes
    // (zero without a panel).
    Vector3 ConstraintFor(bool horizontal, bool vertical);
    // The panel is there and keeps a clip region.
    bool Clips();
    // The cached transform, looked up again when missing.
    Transform* OwnTransform();
    // The centring component when it is alive.
    PelkCenterScrollViewOnChild* LiveCentreOnChild();
    // Fires one of the notifications, when set.
    static void Fire(Notification* notification);
};

}  // namespace Pelk
