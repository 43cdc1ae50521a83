#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Component.h"

namespace Racing {

class TouchControl;

// The touch-drive interface: what a driving controller reads from a touch
// drive manager (TouchDriveManager, TouchDriveProManager). A script
// interface: a pointer to it is the implementing component itself, and each
// call runs the implementing class's method, looked up once per class (a
// null set raises "System"."NullReferenceException").
class TouchControlSet : public ScriptObject {
public:
    using ControlList = System::Collections::Generic::List<OrvaneEngine::Component*>;

    // The controls in lookup order.
    ControlList* get_controls();
    void set_controls(ControlList* value);
    // A driving controller may take over the settings below.
    bool get_reportsActive();
    // The car accelerates by itself and the brake control drives.
    bool get_autoAccelerate();
    bool get_throttleOnly();
    bool get_pedalsShown();
    bool get_steerByTilt();
    bool get_steerByWheel();
    bool get_steerByButtons();
    // Tilt is read on the device's x axis instead of its y axis.
    bool get_tiltOnXAxis();
    void set_tiltOnXAxis(bool value);
    bool get_invertTilt();
    void set_invertTilt(bool value);
    // Linear tilt gain.
    float get_tiltSensitivity();
    void set_tiltSensitivity(float value);
    // Kinds 0 .. 11 are controls[kind], 13 is controls[12], every other kind
    // controls[0]; an entry that is not a TouchControl raises
    // "System"."InvalidCastException".
    TouchControl* GetControl(int32_t kind);
};

// The layout-aware touch-drive interface of TouchDriveProManager: the same
// members, read through TouchControlSet.
class TouchControlSetPro : public TouchControlSet {};

}  // namespace Racing
