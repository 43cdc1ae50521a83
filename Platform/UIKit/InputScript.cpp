/*
 * Reads a JSON input script into a list of events sorted by frame, from which a frame's events can
 * be asked. Read marks ill-formed bytes, parses the text and gives each entry to ReadEvent, which
 * checks the frame and the event name and then has the remaining keys checked according to the
 * kind. A refusal travels back as a reason, to which Read adds the path and the place. The first
 * refusal ends the reading, and the stored events are replaced only after the whole script was
 * accepted, so a failed Read leaves the earlier ones in place.
 */
#include "Platform/UIKit/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/UIKit/InputScriptNotifications.h"
#include "Runtime/core/utility/UnicodeConversion.h"

namespace {

struct EventName {
    const char* name;
    InputScriptEvent::Kind kind;
};

// Names must match exactly, case included. A kind that has keys of its own also needs a branch in
// ReadEvent; without one, any key beyond "frame" and "event" is refused.
constexpr EventName kEventNames[] = {
    {"resignActive", InputScriptEvent::kResignActive},
    {"becomeActive", InputScriptEvent::kBecomeActive},
    {"enterBackground", InputScriptEvent::kEnterBackground},
    {"enterForeground", InputScriptEvent::kEnterForeground},
    {"memoryWarning", InputScriptEvent::kMemoryWarning},
    {"terminate", InputScriptEvent::kTerminate},
    {"openURL", InputScriptEvent::kOpenURL},
    {"screenConnect", InputScriptEvent::kScreenConnect},
    {"screenDisconnect", InputScriptEvent::kScreenDisconnect},
    {"cameraConnect", InputScriptEvent::kCameraConnect},
    {"localNotification", InputScriptEvent::kLocalNotification},
    {"remoteNotification", InputScriptEvent::kRemoteNotification},
    {"deviceToken", InputScriptEvent::kDeviceToken},
    {"registrationError", InputScriptEvent::kRegistrationError},
    {"keyboardText", InputScriptEvent::kKeyboardText},
    {"keyboardDone", InputScriptEvent::kKeyboardDone},
    {"keyboardCancel", InputScriptEvent::kKeyboardCancel},
    {"acceleration", InputScriptEvent::kAcceleration},
    {"location", InputScriptEvent::kLocation},
    {"heading", InputScriptEvent::kHeading},
    {"locationError", InputScriptEvent::kLocationError},
    {"controllerConnect", InputScriptEvent::kControllerConnect},
    {"controllerInput", InputScriptEvent::kControllerInput},
    {"controllerPause", InputScriptEvent::kControllerPause},
    {"touch", InputScriptEvent::kTouch},
    {"capture", InputScriptEvent::kCapture},
};

// Where an error is: the frame when it could be read, else the event's place.
std::string Where(const std::string& path, size_t index, int frame)
{
    // The index counts from 0 and the message from 1: the entry at index 2 with no readable frame
    // is "event 3".
    return path + ": " + (frame >= 0 ? "frame " + std::to_string(frame) : "event " + std::to_string(index + 1));
}

// Leaves `out` as it was when the value is not a text.
bool ReadText(const nlohmann::json& value, std::string& out)
{
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

// A screen side in pixels: a whole number from 1 to 8192.
bool ReadScreenSide(const nlohmann::json& value, int& out)
{
    // A number written with a fraction is not an integer to the parser, so 640.0 is refused. The
    // range is checked in long long, before the value is narrowed to int.
    if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 8192)
        return false;
    out = value.get<int>();
    return true;
}

// The keys of "screenConnect": "width" and "height" (required), "scale" (optional).
bool ReadScreenConnect(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    // The parser keeps an object's keys sorted by name, so of two bad keys the alphabetically
    // first is reported, wherever they stand in the script.
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        if (key == "width" || key == "height") {
            if (!ReadScreenSide(value, key == "width" ? event.screenWidth : event.screenHeight)) {
                error = "key \"" + key + "\": must be a whole number of pixels from 1 to 8192";
                return false;
            }
        } else if (key == "scale") {
            if (!value.is_number() || !(value.get<double>() > 0.0) || value.get<double>() > 16.0) {
                error = "key \"scale\": must be a number above 0 and at most 16";
                return false;
            }
            // Without the key the event keeps the scale it was created with.
            event.screenScale = value.get<double>();
        } else {
            error = "key \"" + key + "\": is not a key of \"screenConnect\"";
            return false;
        }
    }
    // Looked for after the loop, so an unknown key or a bad value is reported ahead of a missing
    // key.
    for (const char* key : {"width", "height"}) {
        if (!entry.contains(key)) {
            error = std::string("key \"") + key + "\": is missing";
            return false;
        }
    }
    return true;
}

// Pairs a text of the script with the value it selects; ReadChoice searches tables of these.
template <class T>
struct TextValue {
    const char* text;
    T value;
};

constexpr TextValue<media::CapturePosition> kPositions[] = {
    {"front", media::CapturePosition::kFront},
    {"back", media::CapturePosition::kBack},
    {"unspecified", media::CapturePosition::kUnspecified},
};

constexpr TextValue<media::CaptureAuthorization> kAuthorizations[] = {
    {"authorized", media::CaptureAuthorization::kAuthorized},
    {"denied", media::CaptureAuthorization::kDenied},
    {"restricted", media::CaptureAuthorization::kRestricted},
    {"notDetermined", media::CaptureAuthorization::kNotDetermined},
};

// The table's length is deduced, so a new row needs no change here, though the message in
// ReadCamera lists the accepted texts by hand. `out` is written only on an exact match.
template <class T, size_t N>
bool ReadChoice(const nlohmann::json& value, const TextValue<T> (&choices)[N], T& out)
{
    if (!value.is_string())
        return false;
    for (const TextValue<T>& choice : choices)
        if (value.get<std::string>() == choice.text) {
            out = choice.value;
            return true;
        }
    return false;
}

bool ReadPresets(const nlohmann::json& value, std::vector<std::string>& presets)
{
    if (!value.is_array())
        return false;
    // The script's list replaces the defaults set by ReadCamera instead of adding to them, so an
    // empty array leaves no presets.
    presets.clear();
    for (const nlohmann::json& preset : value) {
        int width = 0, height = 0;
        // PresetSize serves as a check here; the width and height it yields are dropped.
        if (!preset.is_string() || !media::PresetSize(preset.get<std::string>(), width, height))
            return false;
        presets.push_back(preset.get<std::string>());
    }
    return true;
}

bool ReadFrameRateRanges(const nlohmann::json& value, std::vector<media::FrameRateRange>& ranges)
{
    if (!value.is_array())
        return false;
    // Replaces the default range in the same way. A refusal halfway leaves the list partly filled,
    // which does no harm because the caller gives up the event.
    ranges.clear();
    for (const nlohmann::json& pair : value) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
            return false;
        const double minimum = pair[0].get<double>(), maximum = pair[1].get<double>();
        // Equal ends are allowed: [30, 30] is a fixed rate, while [30, 15] and [0, 30] are
        // refused.
        if (!(minimum > 0.0 && minimum <= maximum && std::isfinite(maximum)))
            return false;
        ranges.push_back({minimum, maximum});
    }
    return true;
}

// The keys of "cameraConnect" beyond "frame" and "event".
bool ReadCamera(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    media::CaptureDeviceDescription& camera = event.camera;
    // Set before the keys are read, so that a key overrides its default: a camera with just a name
    // offers these four presets at 2 to 30 frames a second.
    camera.presets = {media::kPreset352x288, media::kPreset640x480, media::kPreset1280x720, media::kPreset1920x1080};
    camera.frameRateRanges = {{2.0, 30.0}};
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        // Each known key sets both the outcome and the text of its complaint, and the check after
        // the chain builds the error for all of them.
        bool read = false;
        const char* expected = "";
        if (key == "name") {
            read = ReadText(value, camera.name);
            expected = "must be a text";
        } else if (key == "position") {
            read = ReadChoice(value, kPositions, camera.position);
            expected = "must be \"front\", \"back\" or \"unspecified\"";
        } else if (key == "presets") {
            read = ReadPresets(value, camera.presets);
            expected = "must be an array of the presets \"352x288\", \"640x480\", \"1280x720\", \"1920x1080\"";
        } else if (key == "frameRateRanges") {
            read = ReadFrameRateRanges(value, camera.frameRateRanges);
            expected = "must be an array of [minimum, maximum] frame rates with 0 < minimum <= maximum";
        } else if (key == "authorization") {
            read = ReadChoice(value, kAuthorizations, event.authorization);
            // Tells an authorization given by the script from the event's initial value.
            event.hasAuthorization = read;
            expected = "must be \"authorized\", \"denied\", \"restricted\" or \"notDetermined\"";
        } else {
            error = "key \"" + key + "\": is not a key of \"cameraConnect\"";
            return false;
        }
        if (!read) {
            error = "key \"" + key + "\": " + expected;
            return false;
        }
    }
    if (!entry.contains("name")) {
        error = "key \"name\": is missing";
        return false;
    }
    return true;
}

// The file's bytes with every byte that is not part of a well-formed UTF-8
// sequence replaced by kIllFormedMark, so that the JSON parser takes the file
// and the text holding the byte can be refused with its frame.
constexpr const char* kIllFormedMark = "\xEF\xBF\xBF";  // U+FFFF, a noncharacter

// Converts the bytes piece by piece to UTF-16 just to learn how far they are well formed, and
// copies the source bytes that passed. The bytes 61 62 FF 63 come out as 61 62 EF BF BF 63.
std::string MarkIllFormedUtf8(const std::string& bytes)
{
    std::string marked;
    marked.reserve(bytes.size());
    const auto* source = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* const sourceEnd = source + bytes.size();
    // Scratch space whose contents are never read. When it fills up, the conversion stops without
    // a source error and the next pass goes on from there.
    char16_t units[256];
    while (source < sourceEnd) {
        // The strict converter stops before the first byte that is not UTF-8.
        const uint8_t* const from = source;
        char16_t* target = units;
        const ConversionResult result = ConvertUtf8ToUtf16(source, sourceEnd, target, std::end(units), false);
        marked.append(reinterpret_cast<const char*>(from), static_cast<size_t>(source - from));
        if (result == ConversionResult::kSourceIllegal || result == ConversionResult::kSourceExhausted) {
            marked += kIllFormedMark;
            // Skipping a single byte keeps the loop moving and restarts the check right behind it,
            // so a three-byte sequence cut off after two bytes yields two marks.
            ++source;
        }
    }
    return marked;
}

// The keys of "keyboardText": "text" (required, UTF-8).
bool ReadKeyboardText(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        if (key != "text") {
            error = "key \"" + key + "\": is not a key of \"keyboardText\"";
            return false;
        }
        if (!ReadText(value, event.keyboardText)) {
            error = "key \"text\": must be a text";
            return false;
        }
        // The mark is itself valid UTF-8, so a text that really contains U+FFFF, even written as
        // an escape, is refused too.
        if (event.keyboardText.find(kIllFormedMark) != std::string::npos) {
            error = "key \"text\": is not UTF-8 text";
            return false;
        }
    }
    if (!entry.contains("text")) {
        error = "key \"text\": is missing";
        return false;
    }
    return true;
}

// One event object; false with `error` ("key \"k\": reason") when it is refused.
bool ReadEvent(const nlohmann::json& entry, InputScriptEvent& event, int& frame, std::string& error)
{
    // Stays -1 until the frame has been accepted, which makes Where name the event's place
    // instead.
    frame = -1;
    if (!entry.is_object()) {
        error = "must be an object";
        return false;
    }
    const auto frameValue = entry.find("frame");
    // Compared as long long, so that 3000000000 is refused and not cut down to an int.
    if (frameValue == entry.end() || !frameValue->is_number_integer() || frameValue->get<long long>() < 0 ||
        frameValue->get<long long>() > std::numeric_limits<int>::max()) {
        error = "key \"frame\": must be a whole number from 0 to 2147483647";
        return false;
    }
    frame = frameValue->get<int>();
    event.frame = frame;
    const auto eventValue = entry.find("event");
    if (eventValue == entry.end() || !eventValue->is_string()) {
        error = "key \"event\": must be a text naming the event";
        return false;
    }
    const std::string name = eventValue->get<std::string>();
    const auto known = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                    [&](const EventName& e) { return name == e.name; });
    if (known == std::end(kEventNames)) {
        error = "key \"event\": unknown event \"" + name + "\"";
        return false;
    }
    event.kind = known->kind;
    // Kinds with a reader return through it, and the reader must deal with "frame" and "event"
    // itself, as it gets the whole entry. Kinds that no branch claims reach the loop below, where
    // only openURL may have further keys.
    if (event.kind == InputScriptEvent::kScreenConnect)
        return ReadScreenConnect(entry, event, error);
    if (event.kind == InputScriptEvent::kCameraConnect)
        return ReadCamera(entry, event, error);
    if (IsNotificationEvent(event.kind))
        return ReadNotificationEvent(entry, event, error);
    if (event.kind == InputScriptEvent::kKeyboardText)
        return ReadKeyboardText(entry, event, error);
    if (IsSensorEvent(event.kind))
        return ReadSensorEvent(entry, event, error);
    if (event.kind == InputScriptEvent::kTouch)
        return ReadTouchEvent(entry, event, error);
    if (event.kind == InputScriptEvent::kCapture)
        return ReadCaptureEvent(entry, event, error);
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        const bool taken = event.kind == InputScriptEvent::kOpenURL &&
                           (key == "url" || key == "sourceApplication" || key == "annotation");
        if (!taken) {
            error = "key \"" + key + "\": is not a key of \"" + name + "\"";
            return false;
        }
        // Only the three accepted keys get this far, so the last alternative can only be
        // "annotation".
        std::string& field = key == "url" ? event.url : key == "sourceApplication" ? event.sourceApplication : event.annotation;
        if (!ReadText(value, field)) {
            error = "key \"" + key + "\": must be a text";
            return false;
        }
        // The flags tell an empty text from an absent key. "url" has none because it is required.
        if (key == "sourceApplication")
            event.hasSourceApplication = true;
        else if (key == "annotation")
            event.hasAnnotation = true;
    }
    if (event.kind == InputScriptEvent::kOpenURL && !entry.contains("url")) {
        error = "key \"url\": is missing";
        return false;
    }
    return true;
}

}  // namespace

bool InputScript::Read(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": the input script cannot be read";
        return false;
    }
    // The file was opened in binary mode, so these are its bytes unchanged, and the comparison
    // with the marked copy further down is exact.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string marked = MarkIllFormedUtf8(bytes);
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches.
    const nlohmann::json document = nlohmann::json::parse(marked, nullptr, false);
    if (document.is_discarded()) {
        error = path + ": the input script is not JSON";
        return false;
    }
    // The order matters: operator[] on a const object requires the key to exist, so contains has
    // to come first.
    if (!document.is_object() || !document.contains("events") || !document["events"].is_array()) {
        error = path + ": key \"events\": must be an array of events";
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "events") {
            error = path + ": key \"" + key + "\": is not an input script key";
            return false;
        }
    }
    std::vector<InputScriptEvent> events;
    const nlohmann::json& list = document["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        // A fresh event for each entry, so that no field or flag carries over from the one before.
        InputScriptEvent event;
        int frame = -1;
        std::string reason;
        if (!ReadEvent(list[i], event, frame, reason)) {
            error = Where(path, i, frame) + ": " + reason;
            return false;
        }
        events.push_back(std::move(event));
    }
    // Bytes that are not UTF-8 outside a keyboard text (which names its frame).
    if (marked != bytes) {
        // Reached when a mark was put in but no event was refused for it. Testing this before the
        // events would hide the frame of a bad keyboard text.
        error = path + ": the input script is not JSON";
        return false;
    }
    // Stable, so events of one frame keep their order in the script: frames 5, 2, 5 become 2, 5, 5
    // with the first 5 still ahead of the second.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
    m_Events = std::move(events);
    return true;
}

std::vector<InputScriptEvent> InputScript::EventsOfFrame(int frame) const
{
    // Returns copies and uses nothing up, so asking for a frame again gives the same events; a
    // frame without events gives an empty list.
    std::vector<InputScriptEvent> events;
    for (const InputScriptEvent& event : m_Events)
        if (event.frame == frame)
            events.push_back(event);
    return events;
}
