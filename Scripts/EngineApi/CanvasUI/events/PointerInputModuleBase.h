#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"
#include "Scripts/EngineApi/CanvasUI/events/PressTransition.h"
#include "Scripts/EngineApi/Touch.h"
#include "Scripts/EngineApi/Vector2.h"

class ScriptString;

namespace OrvaneEngine::CanvasUI {

class MouseButtonStates;

// The input module base for pointers. Keeps one PointerEventInfo per pointer
// key across frames (a touch's finger id; -1, -2, -3 for the left, right and
// middle mouse button), builds each frame's state of touches and mouse
// buttons, and runs the hover update and the drag step every pointer goes
// through after its press handling.
class PointerInputModuleBase : public InputModuleBase {
public:
    using RecordList = System::Collections::Generic::List<PointerEventInfo*>;

    // ---- Overridable operations, after those of InputModuleBase ----
    MouseButtonStates* GetMouseState();
    MouseButtonStates* GetMouseState(int32_t id);
    void UpdatePointerHover(PointerEventInfo* record);
    void UpdateDrag(PointerEventInfo* record);

    // ---- This class's bodies ----
    // The left button's record brought up to date (position, movement,
    // scroll, hit), the right and middle records given its state, and the
    // three buttons' transitions of this frame. The id is not used.
    MouseButtonStates* BaseGetMouseState();
    MouseButtonStates* BaseGetMouseState(int32_t id);
    void BaseUpdatePointerHover(PointerEventInfo* record);
    // A drag starts (past the threshold) and moves only in a frame in which
    // the pointer moved; a drag of another object than the pressed one
    // releases the press, which then gives no click.
    void BaseUpdateDrag(PointerEventInfo* record);
    // The record of the key exists and hovers a live object.
    bool BaseIsPointerOverObject(int32_t pointerId);

    // ---- Pointer records ----
    // Gives the record of the key and answers false; without one, when
    // `create` is set, makes it (owned by the system, with that key), gives
    // it and answers true; else gives null and answers false.
    bool GetPointerRecord(int32_t id, PointerEventInfo*& record, bool create);
    void RemovePointerRecord(PointerEventInfo* record);
    // The record of the key or null; makes none.
    PointerEventInfo* GetLastPointerRecord(int32_t id);
    // The touch's record brought up to this frame: pressed when it is new or
    // began, released when it ended or was cancelled; position, movement and
    // the hit under it.
    PointerEventInfo* GetTouchPointerRecord(Touch touch, bool& pressed, bool& released);
    int32_t get_pointerRecordCount() const;

    // Position, movement, scroll, current hit and hover target.
    static void CopyPointerState(PointerEventInfo* from, PointerEventInfo* to);
    // The mouse button's transition this frame.
    static PressTransition ButtonTransition(int32_t button);
    // Always when `apply` is false; else when the point is at least the
    // threshold away from the press point.
    static bool PastDragThreshold(Vector2 pressPoint, Vector2 point, float threshold, bool apply);

    // Leave events to everything each pointer hovered, every record dropped,
    // then the selection cleared.
    void ClearAllSelection();
    // Clears the selection when the nearest object from the pressed object
    // upward that takes Selected is not the current selection.
    void DeselectIfOtherTarget(GameObject* pressedObject, PointerEventInfo* record);

    // The module's type name, then one line per pointer record.
    ScriptString* ToString();

protected:
    // The tick of the modules that follow the mouse: the current position
    // becomes the previous one, the mouse position the current one.
    static void FollowMouse(Vector2& previous, Vector2& current);
    RecordList* Records();
    MouseButtonStates* MouseStates();

private:
    ORVANE_SCRIPT_ACCESS;

    PointerEventInfo* FindRecord(int32_t id);

    RecordList* m_PointerRecords = nullptr;
    MouseButtonStates* m_MouseStates = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
