#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

class PelkWidget;

// Moves the event camera's selection between controls with the arrow keys
// and Tab. A direction follows its explicit link while the linked object is
// active; otherwise, unless the constraint rules that axis out, the nearest
// enabled navigation component in that direction is chosen: within 45° of
// it (cosine ≥ 0.707), with the distance across the direction counting
// twice, ties going to the component enabled later. Tab tries right, down,
// up and left (with a Shift key held: left, up, down, right) and selects
// the first control found.
//
// Every enabled component is in `list`, in the order they were enabled.
// Positions are screen points of the event camera that renders the
// object's layer (widgets by their centre), or world points without one.
// Main thread only.
class PelkKeyNavigation : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;
    using Vector3 = OrvaneEngine::Vector3;

    // Which directions the nearest-control search may serve.
    enum class Constraint : int32_t { None = 0, Vertical = 1, Horizontal = 2, Explicit = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Key Navigation";
    // The smallest cosine between the pressed direction and a candidate.
    static constexpr float kMinimumCosine = 0.707f;

    // ---- Fields, in scene-data order ----
    Constraint constraint = Constraint::None;
    GameObject* onUp = nullptr;
    GameObject* onDown = nullptr;
    GameObject* onLeft = nullptr;
    GameObject* onRight = nullptr;
    // Selected when this control is clicked.
    GameObject* onClick = nullptr;
    bool startsSelected = false;

    // The enabled navigation components, in enable order.
    static BufferList<PelkKeyNavigation*>* list;
    static BufferList<PelkKeyNavigation*>* GetList();

    // ---- Where each direction leads (null: nowhere) ----
    GameObject* GetLeft();
    GameObject* GetRight();
    GameObject* GetUp();
    GameObject* GetDown();
    // The nearest other enabled control in the local direction; across the
    // direction (y when horizontal, else x) distances count twice.
    GameObject* FindInDirection(Vector3 direction, bool horizontal);
    // The object's screen point (z 0) by the event camera of its layer, its
    // widget's centre for a widget; the world point without such a camera.
    static Vector3 GetCenter(GameObject* go);

    // ---- Engine and event-camera messages ----
    void OnEnable();
    void OnDisable();
    // Arrows and Tab select where they lead; other keys do nothing.
    void OnKey(KeyCode key);
    // Selects onClick when it is active.
    void OnClick();

private:
    ORVANE_SCRIPT_ACCESS;

    // The link while its object is active; else null when `forbidden`, else
    // the search in the direction.
    GameObject* Follow(GameObject* link, bool forbidden, Vector3 direction, bool horizontal);
    static Vector3 CenterOf(GameObject* go, OrvaneEngine::Transform* t, PelkWidget* widget);
    // GetCenter of the own object from the parts found at enable.
    Vector3 OwnCenter();
    void CacheParts();

    // The object, its transform and its widget, found when the component is
    // enabled (a widget added later counts from the next enable).
    GameObject* cachedObject = nullptr;
    OrvaneEngine::Transform* cachedTransform = nullptr;
    PelkWidget* cachedWidget = nullptr;
};

}  // namespace Pelk
