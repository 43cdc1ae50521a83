#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/CanvasUI/controls/ValueDirection.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine {
class RectTransform;
class Transform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The event a slider fires with its new value.
class SliderValueEvent : public ScriptEvent<float> {};

// A selectable with a value between lowest and highest, optionally whole
// numbers ("UI/Slider"). A fill rectangle (stretched by its anchors, or an
// image in filled mode) and a handle (placed by its anchors) show it.
// Pressing on the track jumps to the pointer, dragging follows it, moves
// along the slider's axis step the value.
class Slider : public Selectable, public ICanvasRebuildable {
public:
    Slider();

    RectTransform* get_fill() const { return m_Fill; }
    void set_fill(RectTransform* value);
    RectTransform* get_handle() const { return m_Handle; }
    void set_handle(RectTransform* value);
    ValueDirection get_valueDirection() const { return m_ValueDirection; }
    void set_valueDirection(ValueDirection value);
    // Each change re-applies the raw value (with the event) and refreshes.
    float get_lowest() const { return m_Lowest; }
    void set_lowest(float value);
    float get_highest() const { return m_Highest; }
    void set_highest(float value);
    bool get_integerOnly() const { return m_IntegerOnly; }
    void set_integerOnly(bool value);
    // Rounded, halves to even, for whole numbers.
    float get_value();
    // Clamped into the range (and rounded); fires valueChanged on a change.
    void set_value(float value);
    // Where the value lies in the range, 0..1; 0 for an empty range.
    float get_fraction();
    void set_fraction(float value);
    // 1 for whole numbers, else a tenth of the range.
    float get_moveStep() const;
    SliderValueEvent* get_valueChanged() const { return m_ValueChangedEvent; }
    void set_valueChanged(SliderValueEvent* value) { m_ValueChangedEvent = value; }

    void ChangeDirection(ValueDirection direction, bool flipLayout);

    // The canvas element's face: nothing to rebuild at run time.
    void Rebuild(CanvasRebuildStage) {}
    Transform* GetTransform() { return get_transform(); }
    bool IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

    void OnDragPrepare(PointerEventInfo* eventData);
    void OnDragMove(PointerEventInfo* eventData);

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();

    // Persisted.
    RectTransform* m_Fill = nullptr;
    RectTransform* m_Handle = nullptr;
    ValueDirection m_ValueDirection = ValueDirection::LeftToRight;
    float m_Lowest = 0.0f;
    float m_Highest = 1.0f;
    bool m_IntegerOnly = false;
    float m_RawValue = 1.0f;
    SliderValueEvent* m_ValueChangedEvent;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Selectable::Operations kOperations;
    static const ICanvasRebuildable::Operations kRebuildOperations;

    int32_t Axis() const { return AxisOf(m_ValueDirection); }
    bool Reversed() const { return IsReversed(m_ValueDirection); }
    void RefreshCachedReferences();
    void StoreValue(float input, bool notify);
    void RefreshVisuals();
    bool CanDrag(PointerEventInfo* eventData);
    void DragTo(PointerEventInfo* eventData);

    static void PointerPress(Selectable* self, PointerEventInfo* eventData);
    static void Navigate(Selectable* self, MoveEventInfo* eventData);
    static Selectable* FindLeft(Selectable* self);
    static Selectable* FindRight(Selectable* self);
    static Selectable* FindUp(Selectable* self);
    static Selectable* FindDown(Selectable* self);

    Image* m_FillPicture = nullptr;
    Transform* m_FillNode = nullptr;
    RectTransform* m_FillArea = nullptr;
    Transform* m_HandleNode = nullptr;
    RectTransform* m_HandleArea = nullptr;
    Vector2 m_GrabOffset{0.0f, 0.0f};
};

}  // namespace OrvaneEngine::CanvasUI
