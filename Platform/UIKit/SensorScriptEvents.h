#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/CoreLocation/LocationManager.h"

struct InputScriptEvent;

// The input script's sensor events (see InputScript.h for their keys): what
// they carry, how they are read and how a run delivers them to the sensor
// stand-ins.
struct SensorEventData {
    // "acceleration": the accelerometer's reading from now on.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // "location" and "heading".
    cl::Location location;
    cl::Heading heading;
    // The fix or heading came with its "timestamp"; else it is stamped with
    // the time of its delivery.
    bool timestampGiven = false;
    // "controllerConnect": the extended profile (else the standard one).
    bool extendedProfile = true;
    // "controllerInput" and "controllerPause": index among the connected controllers.
    int controller = 0;
    struct Element {
        std::string name;
        float value = 0.0f;
    };
    // "controllerInput": buttons hold 1 (pressed) or 0.
    std::vector<Element> elements;
};

// Whether the kind is one of the sensor events.
bool IsSensorEvent(int kind);
// The keys of a sensor event beyond "frame" and "event"; false with `error`
// ("key \"k\": reason") when they are refused.
bool ReadSensorEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error);

// Before the application layer starts: the script's sensor events make the
// hardware they use exist (an "acceleration" event the accelerometer, a
// controller event the game-controller framework).
void InstallSensorDevices(const std::vector<InputScriptEvent>& events);
// Hands a sensor event to its stand-in: the accelerometer's reading, the
// location manager's fix, heading or error (to the location service
// delegate), a controller connection, its element values or a pause press. A
// controller index with no connected controller, and any event that is not a
// sensor event, is ignored.
void DeliverSensorEvent(const InputScriptEvent& event);
