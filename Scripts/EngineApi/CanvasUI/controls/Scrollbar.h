#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/CanvasUI/controls/ValueDirection.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine {
class Coroutine;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The event a scrollbar fires with its stepped value.
class ScrollbarValueEvent : public ScriptEvent<float> {};

// A selectable whose handle slides inside its parent rectangle, the track
// ("UI/Scrollbar"). The value (0..1) places the handle, the handle size
// (0..1) is its share of the track; with two or more steps the value reads
// quantized. The handle is placed through its anchors alone. Dragging moves
// the handle, holding the pointer on the track pages towards it every frame,
// and moves along the bar's axis step the value.
class Scrollbar : public Selectable, public ICanvasRebuildable {
public:
    Scrollbar();

    RectTransform* get_handle() const { return m_Handle; }
    void set_handle(RectTransform* value);
    ValueDirection get_valueDirection() const { return m_ValueDirection; }
    void set_valueDirection(ValueDirection value);
    // The raw value, stepped when stepCount is 2 or more (halves to even).
    float get_value();
    // Clamped to 0..1; fires valueChanged when the stepped value changes.
    void set_value(float value);
    float get_handleSize() const { return m_HandleSize; }
    // Clamped to 0..1.
    void set_handleSize(float value);
    int32_t get_stepCount() const { return m_StepCount; }
    void set_stepCount(int32_t value);
    ScrollbarValueEvent* get_valueChanged() const { return m_ValueChangedEvent; }
    void set_valueChanged(ScrollbarValueEvent* value) { m_ValueChangedEvent = value; }
    // One step, or a tenth when continuous.
    float get_moveStep() const;

    // Sets the direction and, when asked, turns or mirrors the bar's own
    // layout to match.
    void ChangeDirection(ValueDirection direction, bool flipLayout);

    // The canvas element's face: nothing to rebuild at run time.
    void Rebuild(CanvasRebuildStage) {}
    Transform* GetTransform() { return get_transform(); }
    bool IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

    // ---- Event handlers (beside the selectable's) ----
    void OnDragPrepare(PointerEventInfo* eventData);
    void OnDragStart(PointerEventInfo* eventData);
    void OnDragMove(PointerEventInfo* eventData);

    // ---- Notifications ----
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();

    // Persisted.
    RectTransform* m_Handle = nullptr;
    ValueDirection m_ValueDirection = ValueDirection::LeftToRight;
    float m_RawValue = 1.0f;
    float m_HandleSize = 0.2f;
    int32_t m_StepCount = 0;
    ScrollbarValueEvent* m_ValueChangedEvent;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Selectable::Operations kOperations;
    static const ICanvasRebuildable::Operations kRebuildOperations;

    int32_t Axis() const { return AxisOf(m_ValueDirection); }
    bool Reversed() const { return IsReversed(m_ValueDirection); }
    void RefreshTrack();
    void StoreValue(float input, bool notify);
    void RefreshVisuals();
    bool CanDrag(PointerEventInfo* eventData);
    void DragTo(PointerEventInfo* eventData);
    IEnumerator PageTowardsPointer(PointerEventInfo* eventData, int32_t generation);

    static void PointerPress(Selectable* self, PointerEventInfo* eventData);
    static void PointerRelease(Selectable* self, PointerEventInfo* eventData);
    static void Navigate(Selectable* self, MoveEventInfo* eventData);
    static Selectable* FindLeft(Selectable* self);
    static Selectable* FindRight(Selectable* self);
    static Selectable* FindUp(Selectable* self);
    static Selectable* FindDown(Selectable* self);

    RectTransform* m_Track = nullptr;
    Vector2 m_GrabOffset{0.0f, 0.0f};
    Coroutine* m_PagingRoutine = nullptr;
    // The pointer the paging follows, kept so the collector sees it.
    PointerEventInfo* m_PagingPointer = nullptr;
    int32_t m_PagingGeneration = 0;
    bool pagingActive = false;
};

}  // namespace OrvaneEngine::CanvasUI
