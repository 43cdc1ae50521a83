#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/PointerButton.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

class ScriptString;

namespace OrvaneEngine {
class Camera;
}

namespace OrvaneEngine::CanvasUI {

// Everything one pointer (a touch or a mouse button) knows across frames:
// what it hovers, presses and drags, where it was pressed and how many quick
// clicks it made. Kept by its input module under the pointer key and reused
// every frame.
class PointerEventInfo : public UIEventData {
public:
    static PointerEventInfo* New(EventSystem* owner);

    GameObject* get_pressTarget() const { return m_PressTarget; }
    // A new target (engine equality) moves the current one to
    // previousPressTarget, null included; the same target changes nothing.
    void set_pressTarget(GameObject* value);
    GameObject* get_hoverTarget() const { return m_HoverTarget; }
    void set_hoverTarget(GameObject* value) { m_HoverTarget = value; }
    GameObject* get_previousPressTarget() const { return m_PreviousPressTarget; }
    void set_previousPressTarget(GameObject* value) { m_PreviousPressTarget = value; }
    GameObject* get_rawPressTarget() const { return m_RawPressTarget; }
    void set_rawPressTarget(GameObject* value) { m_RawPressTarget = value; }
    GameObject* get_dragTarget() const { return m_DragTarget; }
    void set_dragTarget(GameObject* value) { m_DragTarget = value; }
    UIRaycastHit get_pointerCurrentRaycast() const { return m_PointerCurrentRaycast; }
    void set_pointerCurrentRaycast(UIRaycastHit value) { m_PointerCurrentRaycast = value; }
    UIRaycastHit get_pointerPressRaycast() const { return m_PointerPressRaycast; }
    void set_pointerPressRaycast(UIRaycastHit value) { m_PointerPressRaycast = value; }
    bool get_clickEligible() const { return m_ClickEligible; }
    void set_clickEligible(bool value) { m_ClickEligible = value; }
    // The finger id of a touch, or -1, -2, -3 for the left, right and middle
    // mouse button.
    int32_t get_pointerKey() const { return m_PointerKey; }
    void set_pointerKey(int32_t value) { m_PointerKey = value; }
    Vector2 get_pointerPosition() const { return m_PointerPosition; }
    void set_pointerPosition(Vector2 value) { m_PointerPosition = value; }
    Vector2 get_moveDelta() const { return m_MoveDelta; }
    void set_moveDelta(Vector2 value) { m_MoveDelta = value; }
    Vector2 get_pressPoint() const { return m_PressPoint; }
    void set_pressPoint(Vector2 value) { m_PressPoint = value; }
    // Obsolete, never written by the library: "Use either
    // pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition"
    // (and the same of worldNormal).
    Vector3 get_hitWorldPosition() const { return m_HitWorldPosition; }
    void set_hitWorldPosition(Vector3 value) { m_HitWorldPosition = value; }
    Vector3 get_hitWorldNormal() const { return m_HitWorldNormal; }
    void set_hitWorldNormal(Vector3 value) { m_HitWorldNormal = value; }
    // Unscaled seconds of the last press.
    float get_lastClickTime() const { return m_LastClickTime; }
    void set_lastClickTime(float value) { m_LastClickTime = value; }
    int32_t get_clickStreak() const { return m_ClickStreak; }
    void set_clickStreak(int32_t value) { m_ClickStreak = value; }
    Vector2 get_scrollAmount() const { return m_ScrollAmount; }
    void set_scrollAmount(Vector2 value) { m_ScrollAmount = value; }
    bool get_applyDragThreshold() const { return m_ApplyDragThreshold; }
    void set_applyDragThreshold(bool value) { m_ApplyDragThreshold = value; }
    bool get_isDragging() const { return m_IsDragging; }
    void set_isDragging(bool value) { m_IsDragging = value; }
    PointerButton get_sourceButton() const { return m_SourceButton; }
    void set_sourceButton(PointerButton value) { m_SourceButton = value; }

    bool IsMoving() const;
    bool HasScroll() const;
    // The camera of the raycaster of the current (press) hit; null without
    // a live raycaster.
    Camera* get_hoverCamera();
    Camera* get_pressCamera();
    // One labelled line per value: position, move delta, click eligibility,
    // hover, press, previous press and drag target, drag threshold flag.
    ScriptString* ToString();

private:
    ORVANE_SCRIPT_ACCESS;

    GameObject* m_PressTarget = nullptr;
    GameObject* m_HoverTarget = nullptr;
    GameObject* m_PreviousPressTarget = nullptr;
    GameObject* m_RawPressTarget = nullptr;
    GameObject* m_DragTarget = nullptr;
    UIRaycastHit m_PointerCurrentRaycast;
    UIRaycastHit m_PointerPressRaycast;
    bool m_ClickEligible = false;
    int32_t m_PointerKey = -1;
    Vector2 m_PointerPosition{0.0f, 0.0f};
    Vector2 m_MoveDelta{0.0f, 0.0f};
    Vector2 m_PressPoint{0.0f, 0.0f};
    Vector3 m_HitWorldPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_HitWorldNormal{0.0f, 0.0f, 0.0f};
    float m_LastClickTime = 0.0f;
    int32_t m_ClickStreak = 0;
    Vector2 m_ScrollAmount{0.0f, 0.0f};
    bool m_ApplyDragThreshold = true;
    bool m_IsDragging = false;
    PointerButton m_SourceButton = PointerButton::Left;
};

}  // namespace OrvaneEngine::CanvasUI
