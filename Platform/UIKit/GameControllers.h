#pragma once

#include <vector>

namespace gc {
class Controller;
}

// The game controllers as the engine reads them: the controller class is
// looked up once, and each frame every connected controller is read into
// joystick axes and buttons. Main thread only.

// Once per process: keeps the framework's controller class when there is one;
// later calls do nothing, even when nothing was found.
void LoadGameControllerFramework();

// A controller's pause handler: toggles the pause flag of its index among the
// connected controllers (0 to 3; others have no flag).
void OnControllerPaused(gc::Controller& controller);

struct ControllerReading {
    struct Axis {
        int axis;
        float value;
    };
    struct Button {
        int button;
        bool pressed;
    };
    // Joystick number: the controller's index + 1.
    int joystick = 0;
    std::vector<Axis> axes;
    std::vector<Button> buttons;
};

// One reading per connected controller, in the class's order; nothing when
// the class was not found. A controller without a pause handler gets
// OnControllerPaused. The extended profile gives axes 0 left stick x,
// 1 -(left stick y), 2 right stick x, 3 -(right stick y); buttons 4 d-pad up,
// 5 right, 6 down, 7 left, 14 A, 13 B, 12 Y, 15 X, 8 left shoulder, 9 right
// shoulder, 10 left trigger, 11 right trigger. The standard profile gives
// axes 0 d-pad x, 1 -(d-pad y) and the same buttons without 10 and 11.
// Last, button 0 is the pause flag, which is then cleared (a pause press is
// one frame of button 0); controllers beyond the fourth report it released.
std::vector<ControllerReading> ReadGameControllers();
