#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/ScriptEvent.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {
class RectTransform;
class Transform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class PointerEventInfo;
class Scrollbar;

// How a scroll rect keeps its content inside the view.
enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// The event a scroll rect fires with its normalized position.
class ScrollPositionEvent : public ScriptEvent<Vector2> {};

// Moves a content rect inside its own rectangle, the view, by dragging and
// with the scroll wheel ("UI/Scroll Rect"). Unrestricted content goes
// anywhere, clamped content stops at the view's edges, elastic content may
// be pulled past them against a rubber band and springs back. After a
// release the content keeps moving with decaying inertia. Two optional
// scrollbars follow the content and move it. All boxes are in the view's
// local space; positions are the content's anchored position. Time is the
// unscaled clock.
class ScrollRect : public CanvasBehaviour, public ICanvasRebuildable {
public:
    ScrollRect();

    RectTransform* get_content() const { return m_ContentRect; }
    void set_content(RectTransform* value) { m_ContentRect = value; }
    bool get_allowHorizontal() const { return m_AllowHorizontal; }
    void set_allowHorizontal(bool value) { m_AllowHorizontal = value; }
    bool get_allowVertical() const { return m_AllowVertical; }
    void set_allowVertical(bool value) { m_AllowVertical = value; }
    MovementType get_edgeBehaviour() const { return m_EdgeBehaviour; }
    void set_edgeBehaviour(MovementType value) { m_EdgeBehaviour = value; }
    float get_springTime() const { return m_SpringTime; }
    void set_springTime(float value) { m_SpringTime = value; }
    bool get_keepsMomentum() const { return m_KeepsMomentum; }
    void set_keepsMomentum(bool value) { m_KeepsMomentum = value; }
    float get_momentumRetention() const { return m_MomentumRetention; }
    void set_momentumRetention(float value) { m_MomentumRetention = value; }
    float get_wheelFactor() const { return m_WheelFactor; }
    void set_wheelFactor(float value) { m_WheelFactor = value; }
    Scrollbar* get_horizontalBar() const { return m_HorizontalBar; }
    // Moves this scroll rect's listener from the old bar to the new one.
    void set_horizontalBar(Scrollbar* value);
    Scrollbar* get_verticalBar() const { return m_VerticalBar; }
    void set_verticalBar(Scrollbar* value);
    ScrollPositionEvent* get_valueChanged() const { return m_ValueChangedEvent; }
    void set_valueChanged(ScrollPositionEvent* value) { m_ValueChangedEvent = value; }

    // Units per second.
    Vector2 get_speed() const { return m_Speed; }
    void set_speed(Vector2 value) { m_Speed = value; }
    void Halt() { m_Speed = Vector2(0.0f, 0.0f); }

    // 0 shows the content's left or bottom edge, 1 its right or top edge.
    Vector2 get_scrollFraction();
    void set_scrollFraction(Vector2 value);
    float get_horizontalFraction();
    void set_horizontalFraction(float value);
    float get_verticalFraction();
    void set_verticalFraction(float value);
    // The scrollbars' listeners.
    void OnHorizontalBarMoved(float value);
    void OnVerticalBarMoved(float value);

    // Enabled in the hierarchy and with a content.
    bool IsLive();
    // Places the content, on the allowed axes only.
    void MoveContentTo(Vector2 position);

    // The canvas element's face: after each layout pass the boxes and bars
    // are brought up to date.
    void Rebuild(CanvasRebuildStage stage);
    Transform* GetTransform() { return get_transform(); }
    bool IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

    // ---- Event handlers ----
    void OnDragPrepare(PointerEventInfo* eventData);
    void OnDragStart(PointerEventInfo* eventData);
    void OnDragMove(PointerEventInfo* eventData);
    void OnDragEnd(PointerEventInfo* eventData);
    void OnScroll(PointerEventInfo* eventData);

    // ---- Notifications ----
    void OnEnable();
    void OnDisable();
    void LateUpdate();

    // How far the pull beyond an edge shows: grows ever more slowly and
    // never reaches one view size.
    static float RubberBand(float overshoot, float viewSize);

    // Persisted.
    RectTransform* m_ContentRect = nullptr;
    bool m_AllowHorizontal = true;
    bool m_AllowVertical = true;
    MovementType m_EdgeBehaviour = MovementType::Elastic;
    float m_SpringTime = 0.1f;
    bool m_KeepsMomentum = true;
    float m_MomentumRetention = 0.135f;
    float m_WheelFactor = 1.0f;
    Scrollbar* m_HorizontalBar = nullptr;
    Scrollbar* m_VerticalBar = nullptr;
    ScrollPositionEvent* m_ValueChangedEvent;

private:
    ORVANE_SCRIPT_ACCESS;
    static const ICanvasRebuildable::Operations kRebuildOperations;

    RectTransform* View();
    // Runs the queued layout now when this scroll rect has not seen one yet.
    void SettleLayout();
    Bounds MeasureContentBox();
    void RefreshBoxes();
    // How far the content, moved by delta, must move back to respect the view.
    Vector2 EdgeCorrection(Vector2 delta);
    void SyncBars(Vector2 offset);
    void RememberFrame();
    float FractionOnAxis(int32_t axis);
    void ScrollToFraction(float value, int32_t axis);
    void ListenTo(Scrollbar* bar, const char* method, bool listen);

    Vector2 m_DragStartPointer{0.0f, 0.0f};
    Vector2 m_DragStartContent{0.0f, 0.0f};
    RectTransform* m_ViewportRect = nullptr;
    Bounds m_ContentBox;
    Bounds m_ViewBox;
    Vector2 m_Speed{0.0f, 0.0f};
    bool m_IsDragging = false;
    Vector2 m_LastContentPosition{0.0f, 0.0f};
    Bounds m_LastContentBox;
    Bounds m_LastViewBox;
    bool m_LayoutSettled = false;
    Array<Vector3>* m_CornerScratch;
};

}  // namespace OrvaneEngine::CanvasUI
