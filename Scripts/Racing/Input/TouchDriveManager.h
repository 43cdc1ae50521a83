#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Touch.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Input/TouchControlSet.h"
#include "Scripts/Racing/Input/TrackedTouch.h"

namespace Racing {

class TouchControl;

// The on-screen driving controls' manager: tracks up to maxTouches fingers
// in a table of slots the controls hit-test, and publishes the control list
// and the driving options of the touch-drive interface (TouchControlSet,
// which it implements; it never changes the options itself). The controls
// find it on their parent object at wake.
//
// Control slots by index of `controls`: 0 control7 steering wheel,
// 1 control1 throttle, 2 control2 brake, 3 control3 steer left, 4 control4
// steer right, 5 control5 shift up, 6 control6 shift down, 7 control8 camera
// view, 8 control11 camera option, 9 control9, 10 control10 pause,
// 11 control12, 12 control13.
class TouchDriveManager : public OrvaneEngine::ScriptBehaviour {
    ORVANE_SCRIPT_ACCESS;

public:
    using ControlList = TouchControlSet::ControlList;
    using TouchList = System::Collections::Generic::List<TrackedTouch*>;

    static constexpr int32_t kControlCapacity = 13;

    // ---- Settings ----
    int32_t maxTouches = 5;
    // The left mouse button drives the last finger slot.
    bool emulateTouchWithMouse = false;
    OrvaneEngine::Component* control1 = nullptr;
    OrvaneEngine::Component* control2 = nullptr;
    OrvaneEngine::Component* control3 = nullptr;
    OrvaneEngine::Component* control4 = nullptr;
    OrvaneEngine::Component* control5 = nullptr;
    OrvaneEngine::Component* control6 = nullptr;
    OrvaneEngine::Component* control7 = nullptr;
    OrvaneEngine::Component* control8 = nullptr;
    OrvaneEngine::Component* control9 = nullptr;
    OrvaneEngine::Component* control10 = nullptr;
    OrvaneEngine::Component* control11 = nullptr;
    OrvaneEngine::Component* control12 = nullptr;
    OrvaneEngine::Component* control13 = nullptr;

    // ---- State ----
    // The finger table, built at start.
    TouchList* touches = nullptr;

    // Builds the finger table, enables multi-touch and collects the controls.
    void Start();
    // The frame's touches into the finger table (UpdateFingers).
    void Update();

    // The first slot in table order holding the finger, or null; -1 finds
    // the first free slot.
    TrackedTouch* FindTouch(int32_t fingerId);

    // ---- The steps of start-up and of the frame ----
    // A new table of maxTouches free slots.
    void BuildFingerTable();
    // controls = control7, control1 .. control6, control8, control11,
    // control9, control10, control12, control13.
    void CollectControls();
    // The engine's touches of the frame, the mouse when emulated, then
    // ClearUnseen.
    void UpdateFingers();
    // A touch refreshes its finger's slot, or takes the first free slot;
    // with none free it is ignored.
    void TrackTouch(OrvaneEngine::Touch touch);
    // The last slot follows the mouse, stationary; its finger stays as it is.
    void TrackMouse(OrvaneEngine::Vector2 mouse);
    // Slots refreshed this frame are marked for the next one; the others are
    // cleared.
    void ClearUnseen();

    // ---- TouchControlSet ----
    ControlList* get_controls();
    void set_controls(ControlList* value);
    bool get_reportsActive();
    bool get_autoAccelerate();
    bool get_throttleOnly();
    bool get_pedalsShown();
    bool get_steerByTilt();
    bool get_steerByWheel();
    bool get_steerByButtons();
    bool get_tiltOnXAxis();
    void set_tiltOnXAxis(bool value);
    bool get_invertTilt();
    void set_invertTilt(bool value);
    float get_tiltSensitivity();
    void set_tiltSensitivity(float value);
    TouchControl* GetControl(int32_t kind);

protected:
    ControlList* m_Controls = nullptr;
    bool m_ReportsActive = false;
    bool m_AutoAccelerate = false;
    bool m_ThrottleOnly = false;
    bool m_PedalsShown = false;
    bool m_SteerByTilt = false;
    bool m_SteerByWheel = false;
    bool m_SteerByButtons = false;
    bool m_TiltOnXAxis = false;
    bool m_InvertTilt = false;
    float m_TiltSensitivity = 1.0f;
};

}  // namespace Racing
