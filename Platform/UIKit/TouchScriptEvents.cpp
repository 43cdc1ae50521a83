/*
 * Turns the JSON entry of a scripted "touch" or "capture" into fields of the caller's
 * InputScriptEvent. Both readers first walk the keys that are there, refusing unknown names and
 * unfit values, then check that the required ones were given. A refusal leaves whatever was read
 * before it in the event, so the event is fit for use only after true.
 */
#include "Platform/UIKit/TouchScriptEvents.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Platform/UIKit/InputScript.h"

namespace {

// A refused value leaves `out` as it was.
bool ReadCoordinate(const nlohmann::json& value, double& out)
{
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        return false;
    out = value.get<double>();
    return true;
}

// A name that stays inside the folder it is joined to.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

}  // namespace

bool ReadTouchEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    TouchEventData& touch = event.touch;
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        bool read = false;
        std::string expected;
        if (key == "finger") {
            // The range is checked as long long before narrowing to int: 4294967296 is refused
            // here, where a direct conversion would make it finger 0.
            read = value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= kLargestFinger;
            if (read)
                touch.finger = value.get<int>();
            expected = "a whole number from 0 to " + std::to_string(kLargestFinger);
        } else if (key == "x" || key == "y") {
            read = ReadCoordinate(value, key == "x" ? touch.x : touch.y);
            expected = "a number of pixels";
        } else if (key == "down") {
            read = value.is_boolean();
            if (read)
                touch.down = value.get<bool>();
            expected = "true or false";
        } else {
            error = "key \"" + key + "\": is not a key of \"touch\"";
            return false;
        }
        if (!read) {
            error = "key \"" + key + "\": must be " + expected;
            return false;
        }
    }
    // "finger" is optional: without it the event keeps the number it came with, 0 by default.
    for (const char* key : {"x", "y", "down"}) {
        if (!entry.contains(key)) {
            error = std::string("key \"") + key + "\": is missing";
            return false;
        }
    }
    return true;
}

bool ReadCaptureEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        if (key != "file") {
            error = "key \"" + key + "\": is not a key of \"capture\"";
            return false;
        }
        // The type test comes first because get<std::string>() throws on any other type.
        if (!value.is_string() || !IsPlainFileName(value.get<std::string>())) {
            error = "key \"file\": must be a file name without a folder part";
            return false;
        }
        event.captureFile = value.get<std::string>();
    }
    if (!entry.contains("file")) {
        error = "key \"file\": is missing";
        return false;
    }
    return true;
}
