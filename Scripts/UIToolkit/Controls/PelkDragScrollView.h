#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {

class PelkScrollView;

// Sits on a scroll view's items and hands their press, drag and wheel
// events to the scroll view: the one set in `scrollView`, or the nearest
// one above the item, looked up again after each release while it was
// found here (the item may have moved under another view). Without a
// scroll view the events do nothing. Main thread only.
class PelkDragScrollView : public OrvaneEngine::ScriptBehaviour {
public:
    using Vector2 = OrvaneEngine::Vector2;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag Scroll View";

    // ---- Fields, in scene-data order ----
    PelkScrollView* scrollView = nullptr;
    // Older data's field, moved into scrollView on enable.
    PelkScrollView* legacyScrollView = nullptr;

    void FindScrollView();

    // ---- Engine and event-camera messages ----
    void OnEnable();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);
    void OnScroll(float delta);

private:
    ORVANE_SCRIPT_ACCESS;

    bool Forwards();

    OrvaneEngine::Transform* ownTransform = nullptr;
    PelkScrollView* lastFound = nullptr;
    bool autoFound = false;
    bool started = false;
};

}  // namespace Pelk
