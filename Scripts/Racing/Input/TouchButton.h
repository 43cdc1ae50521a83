#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/Racing/Input/TouchControl.h"

namespace Racing {

class TouchDriveManager;
class TrackedTouch;

// A push button: the GUI texture on its object, pressed by a finger of the
// manager's table that holds still on it. A finger that lands on it presses
// it from the first frame its slot is stationary; while the finger moves the
// button keeps its state; it releases when the slot ends (also when the
// finger leaves and its slot is cleared). A one-shot button is pressed for
// one frame and re-arms only in a frame in which no slot hits it.
//
// Without a manager or a texture it does nothing.
class TouchButton : public TouchControl {
public:
    static constexpr int32_t kStatePressed = 1;
    static constexpr int32_t kStateReleased = 2;

    // ---- Settings ----
    bool oneShot = false;

    // ---- State ----
    // The manager on the parent object, found at wake.
    TouchDriveManager* manager = nullptr;
    // The GUI texture on this object, found at wake.
    OrvaneEngine::GUITexture* texture = nullptr;
    bool ready = true;
    int32_t state = kStateReleased;
    // The finger slot holding the button.
    TrackedTouch* currentTouch = nullptr;

    void Awake();
    void Update();

    // ---- The steps of the frame, shared with the pro buttons ----
    // The frame's first steps: the holding slot, the one-shot's release and,
    // with no slot holding the button, its re-arming. True when a slot holds
    // it (`hit`: on the texture this frame); false also without a manager or
    // a texture, when nothing is done.
    bool BeginFrame(bool& hit);
    // The first slot hitting the texture becomes currentTouch (kept without
    // a hit); true when one hit. The slots are the table's own, so a kept
    // currentTouch does not hit either.
    bool FindHoldingTouch();
    // A press when currentTouch holds still on the texture (`hit`, as
    // FindHoldingTouch found) and the button is ready: true when it pressed.
    bool TryPress(bool hit);
    void Release();
};

}  // namespace Racing
