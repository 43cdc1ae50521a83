/*
 * Turns the sensor entries of an input script into events and plays them into the simulated
 * accelerometer, location manager and game controllers. ReadSensorEvent picks a reader by the kind
 * already set in the event and fills its SensorEventData; InstallSensorDevices then goes over the
 * whole list, and DeliverSensorEvent acts on one event at a time. Reading is strict: an unknown
 * key, a wrong type or a number out of range refuses the entry with a message. Delivery is lenient
 * and skips what has no receiver. The event carries everything between the two stages, as no state
 * is kept here.
 */
#include "Platform/UIKit/SensorScriptEvents.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/InputScript.h"
#include "Platform/UIKit/LocationServiceDelegate.h"

namespace {

// A number key of an event: where it goes, its range, whether it must be there.
struct NumberKey {
    const char* key;
    // Points into the event being read, so the event must outlive the ReadNumberKeys call.
    double* target;
    // Both bounds are inclusive.
    double minimum;
    double maximum;
    bool required;
    // Completes the message "must be ...", so it has to be worded to follow those words and to
    // agree with the bounds.
    const char* expected;
};

// As a bound, with its negative as the other, it lets every finite number through.
constexpr double kLargest = std::numeric_limits<double>::max();
// The message in ReadControllerIndex spells this number out, so the two have to change together.
constexpr int kLargestControllerIndex = 1023;

// Works in two passes: the first checks and stores the keys that are present, the second looks for
// required ones that are absent. A value is stored as soon as it passes, so after a refusal the
// targets may be partly filled and the event should not be used.
bool ReadNumberKeys(const nlohmann::json& entry, const std::vector<NumberKey>& keys, const std::string& name,
                    std::string& error)
{
    for (const auto& item : entry.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // These two belong to every event, not to one kind, so they are passed over here without a
        // check of their values.
        if (key == "frame" || key == "event")
            continue;
        const auto found = std::find_if(keys.begin(), keys.end(), [&](const NumberKey& k) { return key == k.key; });
        if (found == keys.end()) {
            error = "key \"" + key + "\": is not a key of \"" + name + "\"";
            return false;
        }
        // The type test has to come first, since get<double>() throws on a string or an object.
        // For "latitude", 90 passes and 90.5 is refused with: key "latitude": must be a number of
        // degrees from -90 to 90.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < found->minimum ||
            value.get<double>() > found->maximum) {
            error = "key \"" + key + "\": must be " + found->expected;
            return false;
        }
        *found->target = value.get<double>();
    }
    // A required key with the value null does not get this far: the first pass refused it as not
    // being a number.
    for (const NumberKey& key : keys)
        if (key.required && !entry.contains(key.key)) {
            error = std::string("key \"") + key.key + "\": is missing";
            return false;
        }
    return true;
}

bool ReadAcceleration(const nlohmann::json& entry, SensorEventData& data, std::string& error)
{
    const char* expected = "a number (units of gravity)";
    return ReadNumberKeys(entry,
                          {{"x", &data.x, -kLargest, kLargest, true, expected},
                           {"y", &data.y, -kLargest, kLargest, true, expected},
                           {"z", &data.z, -kLargest, kLargest, true, expected}},
                          "acceleration", error);
}

constexpr const char* kTimestampExpected = "a number of seconds since 1970, at least 0";

// Optional keys that are absent leave their fields as cl::Location initialised them.
bool ReadLocation(const nlohmann::json& entry, SensorEventData& data, std::string& error)
{
    cl::Location& location = data.location;
    const char* metres = "a number of metres";
    if (!ReadNumberKeys(entry,
                        {{"latitude", &location.latitude, -90.0, 90.0, true, "a number of degrees from -90 to 90"},
                         {"longitude", &location.longitude, -180.0, 180.0, true, "a number of degrees from -180 to 180"},
                         {"altitude", &location.altitude, -kLargest, kLargest, false, metres},
                         {"horizontalAccuracy", &location.horizontalAccuracy, -kLargest, kLargest, false, metres},
                         {"verticalAccuracy", &location.verticalAccuracy, -kLargest, kLargest, false, metres},
                         {"timestamp", &location.timestamp, 0.0, kLargest, false, kTimestampExpected}},
                        "location", error))
        return false;
    // Presence is recorded apart from the value because 0 is itself an accepted timestamp and
    // could not stand for "not given".
    data.timestampGiven = entry.contains("timestamp");
    return true;
}

bool ReadHeading(const nlohmann::json& entry, SensorEventData& data, std::string& error)
{
    cl::Heading& heading = data.heading;
    heading.trueHeading = -1.0;
    const char* degrees = "a number of degrees from 0 to 360";
    const char* field = "a number (microtesla)";
    if (!ReadNumberKeys(entry,
                        {{"magneticHeading", &heading.magneticHeading, 0.0, 360.0, true, degrees},
                         {"trueHeading", &heading.trueHeading, 0.0, 360.0, false, degrees},
                         {"x", &heading.x, -kLargest, kLargest, false, field},
                         {"y", &heading.y, -kLargest, kLargest, false, field},
                         {"z", &heading.z, -kLargest, kLargest, false, field},
                         {"timestamp", &heading.timestamp, 0.0, kLargest, false, kTimestampExpected}},
                        "heading", error))
        return false;
    // With no key of its own the true heading follows the magnetic one: an entry with only
    // "magneticHeading" 90 gives 90 for both.
    if (!entry.contains("trueHeading"))
        heading.trueHeading = heading.magneticHeading;
    data.timestampGiven = entry.contains("timestamp");
    return true;
}

bool ReadControllerIndex(const nlohmann::json& value, int& index, std::string& error)
{
    // A number written as 1.0 is a float to the JSON library and is refused. An unsigned value too
    // large for long long turns negative in the conversion and so fails the lower bound.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > kLargestControllerIndex) {
        error = "key \"controller\": must be a whole number from 0 to 1023 (the controller's index)";
        return false;
    }
    index = value.get<int>();
    return true;
}

// The element names of "controllerInput": axes take numbers from -1 to 1,
// buttons true or false.
struct ElementName {
    // This name travels with the value into the event and is matched again by FindAxis or
    // FindButton at delivery.
    const char* name;
    bool axis;
};

// A name added here also needs a line in FindAxis or FindButton; without one the script would be
// accepted and SetElements would skip the element silently.
constexpr ElementName kElements[] = {
    {"dpad.x", true},          {"dpad.y", true},           {"dpad.up", false},          {"dpad.down", false},
    {"dpad.left", false},      {"dpad.right", false},      {"leftThumbstick.x", true},  {"leftThumbstick.y", true},
    {"rightThumbstick.x", true}, {"rightThumbstick.y", true}, {"buttonA", false},       {"buttonB", false},
    {"buttonX", false},        {"buttonY", false},         {"leftShoulder", false},     {"rightShoulder", false},
    {"leftTrigger", false},    {"rightTrigger", false},
};

// Appends to the list in the object's order and stops at the first bad element, leaving the ones
// before it in the list.
bool ReadElements(const nlohmann::json& value, std::vector<SensorEventData::Element>& elements, std::string& error)
{
    if (!value.is_object()) {
        error = "key \"elements\": must be an object of element names and values";
        return false;
    }
    for (const auto& item : value.items()) {
        const std::string& name = item.key();
        const nlohmann::json& element = item.value();
        const auto known = std::find_if(std::begin(kElements), std::end(kElements),
                                        [&](const ElementName& e) { return name == e.name; });
        if (known == std::end(kElements)) {
            error = "key \"elements\": unknown element \"" + name + "\"";
            return false;
        }
        // Written as a negated "inside the range" so that a NaN, for which both comparisons are
        // false, is refused too.
        if (known->axis && (!element.is_number() || !(element.get<double>() >= -1.0 && element.get<double>() <= 1.0))) {
            error = "key \"elements\": \"" + name + "\" must be a number from -1 to 1";
            return false;
        }
        // Buttons take JSON booleans only, so 1 and 0 are refused here although that is how the
        // value is stored below.
        if (!known->axis && !element.is_boolean()) {
            error = "key \"elements\": \"" + name + "\" must be true or false";
            return false;
        }
        // Axes and buttons share one float: true becomes 1 and false 0, which SetElements turns
        // back into pressed or not.
        const float number = known->axis ? element.get<float>() : (element.get<bool>() ? 1.0f : 0.0f);
        elements.push_back({name, number});
    }
    return true;
}

// One reader serves the three controller kinds, and the kind decides which keys are accepted:
// connecting takes "profile", a pause takes "controller", input takes "controller" and "elements".
// Keys left out keep the defaults of SensorEventData, so a bare connect is an extended controller
// and a bare pause goes to index 0.
bool ReadControllerEvent(const nlohmann::json& entry, InputScriptEvent& event, const std::string& name,
                         std::string& error)
{
    SensorEventData& data = event.sensor;
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        bool read = false;
        if (key == "profile" && event.kind == InputScriptEvent::kControllerConnect) {
            // is_string() guards the get<std::string>() calls, which throw on other types.
            read = value.is_string() && (value.get<std::string>() == "extended" || value.get<std::string>() == "standard");
            if (!read) {
                error = "key \"profile\": must be \"extended\" or \"standard\"";
                return false;
            }
            data.extendedProfile = value.get<std::string>() == "extended";
        } else if (key == "controller" && event.kind != InputScriptEvent::kControllerConnect) {
            if (!ReadControllerIndex(value, data.controller, error))
                return false;
        } else if (key == "elements" && event.kind == InputScriptEvent::kControllerInput) {
            if (!ReadElements(value, data.elements, error))
                return false;
        } else {
            error = "key \"" + key + "\": is not a key of \"" + name + "\"";
            return false;
        }
    }
    // Only the key's absence is refused; an empty object passes and changes nothing at delivery.
    if (event.kind == InputScriptEvent::kControllerInput && !entry.contains("elements")) {
        error = "key \"elements\": is missing";
        return false;
    }
    return true;
}

double SecondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns null for a name that is not a button or that this controller's profile lacks. The basic
// gamepad is taken for granted; only the extended one is tested.
gc::ButtonInput* FindButton(gc::Controller& controller, const std::string& name)
{
    gc::Gamepad& pad = *controller.GetGamepad();
    gc::ExtendedGamepad* extended = controller.GetExtendedGamepad();
    if (name == "dpad.up") return &pad.dpad.up;
    if (name == "dpad.down") return &pad.dpad.down;
    if (name == "dpad.left") return &pad.dpad.left;
    if (name == "dpad.right") return &pad.dpad.right;
    if (name == "buttonA") return &pad.buttonA;
    if (name == "buttonB") return &pad.buttonB;
    if (name == "buttonX") return &pad.buttonX;
    if (name == "buttonY") return &pad.buttonY;
    if (name == "leftShoulder") return &pad.leftShoulder;
    if (name == "rightShoulder") return &pad.rightShoulder;
    // The triggers exist on the extended profile alone, so a standard controller falls through to
    // null.
    if (extended != nullptr && name == "leftTrigger") return &extended->leftTrigger;
    if (extended != nullptr && name == "rightTrigger") return &extended->rightTrigger;
    return nullptr;
}

gc::AxisInput* FindAxis(gc::Controller& controller, const std::string& name)
{
    gc::Gamepad& pad = *controller.GetGamepad();
    gc::ExtendedGamepad* extended = controller.GetExtendedGamepad();
    if (name == "dpad.x") return &pad.dpad.xAxis;
    if (name == "dpad.y") return &pad.dpad.yAxis;
    // The pad's own axes are answered before this test, so a standard controller still gets
    // "dpad.x" and "dpad.y"; the thumbsticks below need the extended profile.
    if (extended == nullptr) return nullptr;
    if (name == "leftThumbstick.x") return &extended->leftThumbstick.xAxis;
    if (name == "leftThumbstick.y") return &extended->leftThumbstick.yAxis;
    if (name == "rightThumbstick.x") return &extended->rightThumbstick.xAxis;
    if (name == "rightThumbstick.y") return &extended->rightThumbstick.yAxis;
    return nullptr;
}

// The index is a position in the list as it stands at this moment, not a lasting identity. It must
// not be negative, which ReadControllerIndex sees to for scripted events.
gc::Controller* ConnectedController(int index)
{
    gc::ControllerClass* controllers = gc::FindControllerClass();
    if (controllers == nullptr)
        return nullptr;
    const std::vector<gc::Controller*> connected = controllers->Controllers();
    return index < static_cast<int>(connected.size()) ? connected[static_cast<size_t>(index)] : nullptr;
}

// Elements the controller's profile lacks are left out.
void SetElements(gc::Controller& controller, const std::vector<SensorEventData::Element>& elements)
{
    // The axis lookup goes first and the button lookup runs only when it finds nothing. For
    // "leftTrigger" on a standard controller both give null and the loop moves on to the next
    // element.
    for (const SensorEventData::Element& element : elements) {
        if (gc::AxisInput* axis = FindAxis(controller, element.name))
            axis->value = element.value;
        else if (gc::ButtonInput* button = FindButton(controller, element.name))
            button->pressed = element.value != 0.0f;
    }
}

}  // namespace

// ReadSensorEvent has no case of its own for the controller kinds, so this list and that switch
// need to be kept in step when a kind is added.
bool IsSensorEvent(int kind)
{
    switch (kind) {
    case InputScriptEvent::kAcceleration:
    case InputScriptEvent::kLocation:
    case InputScriptEvent::kHeading:
    case InputScriptEvent::kLocationError:
    case InputScriptEvent::kControllerConnect:
    case InputScriptEvent::kControllerInput:
    case InputScriptEvent::kControllerPause: return true;
    default: return false;
    }
}

// The caller must have set event.kind, and the entry must hold "event" as a string, or the JSON
// library throws. Whatever has no case here goes to ReadControllerEvent, so a new kind of sensor
// needs its own case.
bool ReadSensorEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    const std::string name = entry.at("event").get<std::string>();
    switch (event.kind) {
    case InputScriptEvent::kAcceleration: return ReadAcceleration(entry, event.sensor, error);
    case InputScriptEvent::kLocation: return ReadLocation(entry, event.sensor, error);
    case InputScriptEvent::kHeading: return ReadHeading(entry, event.sensor, error);
    // With an empty key list any key beyond "frame" and "event" is refused.
    case InputScriptEvent::kLocationError: return ReadNumberKeys(entry, {}, name, error);
    default: return ReadControllerEvent(entry, event, name, error);
    }
}

void InstallSensorDevices(const std::vector<InputScriptEvent>& events)
{
    // Repeats are not filtered: a script with three controller events calls gc::InstallFramework
    // three times. Location and heading events need nothing installed here.
    for (const InputScriptEvent& event : events) {
        if (event.kind == InputScriptEvent::kAcceleration)
            InstallSimulatedAccelerometer();
        else if (event.kind == InputScriptEvent::kControllerConnect || event.kind == InputScriptEvent::kControllerInput ||
                 event.kind == InputScriptEvent::kControllerPause)
            gc::InstallFramework();
    }
}

void DeliverSensorEvent(const InputScriptEvent& event)
{
    const SensorEventData& data = event.sensor;
    // The location service answers through its delegate from the first event on.
    if (event.kind == InputScriptEvent::kLocation || event.kind == InputScriptEvent::kHeading ||
        event.kind == InputScriptEvent::kLocationError)
        GetLocationServiceDelegate();
    cl::LocationManager& locations = cl::GetLocationManager();
    const double now = SecondsSince1970();
    switch (event.kind) {
    case InputScriptEvent::kAcceleration: SetSimulatedAcceleration(data.x, data.y, data.z); break;
    case InputScriptEvent::kLocation: {
        // The time is stamped on a copy, as the event is const; delivering the same event again
        // gives it a new time unless the script fixed one.
        cl::Location location = data.location;
        location.timestamp = data.timestampGiven ? location.timestamp : now;
        locations.DeliverLocation(location);
        break;
    }
    case InputScriptEvent::kHeading: {
        cl::Heading heading = data.heading;
        heading.timestamp = data.timestampGiven ? heading.timestamp : now;
        locations.DeliverHeading(heading);
        break;
    }
    case InputScriptEvent::kLocationError: locations.DeliverError(0); break;
    case InputScriptEvent::kControllerConnect:
        // No controller class means no framework to connect to, and the event is dropped.
        if (gc::ControllerClass* controllers = gc::FindControllerClass())
            controllers->Connect(data.extendedProfile);
        break;
    case InputScriptEvent::kControllerInput:
        if (gc::Controller* controller = ConnectedController(data.controller))
            SetElements(*controller, data.elements);
        break;
    case InputScriptEvent::kControllerPause:
        if (gc::Controller* controller = ConnectedController(data.controller))
            controller->PressPause();
        break;
    default: break;
    }
}
