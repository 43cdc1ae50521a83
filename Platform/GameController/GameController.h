#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The game-controller framework of a host without one. The framework is
// missing until the host's recorded input (or a test) installs it; then the
// controller class answers its list of connected controllers, which the
// installer fills. Controllers carry the element values last set and the
// pause handler the game installed. Main thread only.
namespace gc {

struct ButtonInput {
    bool pressed = false;
};

struct AxisInput {
    float value = 0.0f;
};

struct DirectionPad {
    AxisInput xAxis;
    AxisInput yAxis;
    ButtonInput up;
    ButtonInput down;
    ButtonInput left;
    ButtonInput right;
};

// The standard profile: a d-pad, four face buttons and two shoulders.
struct Gamepad {
    DirectionPad dpad;
    ButtonInput buttonA;
    ButtonInput buttonB;
    ButtonInput buttonX;
    ButtonInput buttonY;
    ButtonInput leftShoulder;
    ButtonInput rightShoulder;
};

// The extended profile: the standard one plus two thumbsticks and two triggers.
struct ExtendedGamepad : Gamepad {
    DirectionPad leftThumbstick;
    DirectionPad rightThumbstick;
    ButtonInput leftTrigger;
    ButtonInput rightTrigger;
};

class Controller {
public:
    using PauseHandler = std::function<void(Controller&)>;

    // A controller with the extended profile when `extended`, else with only
    // the standard one.
    explicit Controller(bool extended);

    // Null when the controller lacks the profile.
    ExtendedGamepad* GetExtendedGamepad() { return m_Extended ? &*m_Extended : nullptr; }
    Gamepad* GetGamepad() { return m_Extended ? static_cast<Gamepad*>(&*m_Extended) : &*m_Standard; }

    bool HasPauseHandler() const { return static_cast<bool>(m_PauseHandler); }
    void SetPauseHandler(PauseHandler handler) { m_PauseHandler = std::move(handler); }
    // The pause button was pressed: the handler runs (nothing without one).
    void PressPause();

private:
    std::optional<ExtendedGamepad> m_Extended;
    std::optional<Gamepad> m_Standard;
    PauseHandler m_PauseHandler;
};

// The controller class, once the framework is installed.
class ControllerClass {
public:
    // The connected controllers, in connection order.
    std::vector<Controller*> Controllers() const;
    // Connects a new controller; it stays until the process ends.
    Controller& Connect(bool extended);

private:
    std::vector<std::unique_ptr<Controller>> m_Controllers;
};

// Makes the framework and its controller class exist (idempotent).
void InstallFramework();
// The controller class when the framework is installed, else null.
ControllerClass* FindControllerClass();

}  // namespace gc
