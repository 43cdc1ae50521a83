#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

class PelkButton;
class PelkDragScrollView;
class PelkGrid;
class PelkRoot;
class PelkTable;

// Makes its object draggable: a drag (or, with PressAndHold, a press held
// for holdDelay) lifts it, or a clone of it, out of its grid or table and
// under the drag-and-drop root, where it follows the touch scaled by the
// root's pixel size; on release it joins the container found upwards from
// the object under the pointer, or goes back under its home parent. A
// dragged clone is destroyed on release and the source stays in place.
// Only the touch that pressed drives the item; a non-interactable item
// ignores everything. Without a PelkRoot above it the drag moves by the
// raw pointer delta.
//
// Overridable operations, in slot order: Start, OnPress, Update,
// OnDragStart, StartDragging, OnDrag, OnDragEnd, OnDragDropStart,
// OnDragDropMove, OnDragDropRelease, OnDragDropEnd. Main thread only.
class PelkDragAndDropItem : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Transform = OrvaneEngine::Transform;
    using Vector2 = OrvaneEngine::Vector2;

    enum class Restriction : int32_t { None = 0, Horizontal = 1, Vertical = 2, PressAndHold = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag and Drop Item";

    // ---- Fields, in scene-data order ----
    Restriction dragRestriction = Restriction::None;
    bool cloneOnDrag = false;
    float holdDelay = 1.0f;
    bool interactable = true;

    // ---- Overridable operations, in slot order ----
    void Start();
    void OnPress(bool isPressed);
    void Update();
    void OnDragStart();
    void StartDragging();
    void OnDrag(Vector2 delta);
    void OnDragEnd();
    void OnDragDropStart();
    void OnDragDropMove(Vector2 delta);
    void OnDragDropRelease(GameObject* surface);
    // Does nothing; for derived items.
    void OnDragDropEnd();

    void StopDragging(GameObject* surface);
    // Enables the drag scroll view at the end of the frame.
    OrvaneEngine::IEnumerator EnableDragScrollView();

    // ---- Calls of the overridable operations ----
    static void CallStart(PelkDragAndDropItem* item);
    static void CallStartDragging(PelkDragAndDropItem* item);
    static void CallOnDragDropStart(PelkDragAndDropItem* item);
    static void CallOnDragDropMove(PelkDragAndDropItem* item, Vector2 delta);
    static void CallOnDragDropRelease(PelkDragAndDropItem* item, GameObject* surface);
    static void CallOnDragDropEnd(PelkDragAndDropItem* item);

private:
    ORVANE_SCRIPT_ACCESS;

    // The stored touch is the one being handled.
    bool IsOwnTouch();
    void StartCloneDrag();
    // The item's hit area on or off: its button, else its 3D, else its 2D collider.
    void SetHittable(bool on);
    void LookUpLayout();
    void RepositionLayout();

    Transform* ownTransform = nullptr;
    Transform* homeParent = nullptr;
    OrvaneEngine::Collider* collider = nullptr;
    OrvaneEngine::Collider2D* collider2D = nullptr;
    PelkButton* button = nullptr;
    PelkRoot* root = nullptr;
    PelkGrid* grid = nullptr;
    PelkTable* table = nullptr;
    float dragStartTime = 0.0f;
    PelkDragScrollView* dragScrollView = nullptr;
    bool pressed = false;
    bool dragging = false;
    UICamera::PointerState* touch = nullptr;
};

}  // namespace Pelk
