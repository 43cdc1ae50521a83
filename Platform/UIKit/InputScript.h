#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/UIKit/NotificationRecord.h"
#include "Platform/UIKit/SensorScriptEvents.h"
#include "Platform/UIKit/TouchScriptEvents.h"
#include "Platform/Video/CaptureDevice.h"

// The recorded input of a headless run (-inputscript <file.json>): what
// happens to the application at which frame. The file holds an object with
// one key, "events", an array of event objects:
//   {"frame": 3, "event": "resignActive"}
//   {"frame": 9, "event": "openURL", "url": "orvane://garage",
//    "sourceApplication": "com.example.mail", "annotation": "note"}
// "frame" is a whole number from 0 to 2147483647 (0: at launch, before the
// first activation; n: at the host's n-th display refresh, counted from 1,
// before that refresh's frame: the start runs at the first refresh with the
// frames 1 and 2, and each later refresh that ticks the display link runs
// one while the application is active); "event" is one of
// "resignActive", "becomeActive", "enterBackground", "enterForeground",
// "memoryWarning", "terminate", "openURL", "screenConnect",
// "screenDisconnect", "cameraConnect", "localNotification",
// "remoteNotification", "deviceToken", "registrationError", "keyboardText",
// "keyboardDone", "keyboardCancel", a sensor or a screen event (below). "openURL"
// takes more keys: "url" (a text, required), "sourceApplication" and
// "annotation" (texts, optional).
// "screenConnect" connects an external screen: "width" and "height" (its
// pixels, whole numbers from 1 to 8192, required) and "scale" (pixels a
// point, above 0 and at most 16, optional: 1); "screenDisconnect" takes the
// screen connected last away:
//   {"frame": 5, "event": "screenConnect", "width": 800, "height": 600, "scale": 2}
// "cameraConnect" installs a synthetic camera (Platform/Video/CaptureDevice.h):
//   {"frame": 0, "event": "cameraConnect", "name": "Front Camera",
//    "position": "front", "presets": ["640x480", "1280x720"],
//    "frameRateRanges": [[2, 30], [2, 60]], "authorization": "denied"}
// "name" (a text, required); "position" ("front", "back" or "unspecified";
// "back" when left out); "presets" (session preset names: "352x288",
// "640x480", "1280x720", "1920x1080"; all four when left out);
// "frameRateRanges" ([minimum, maximum] pairs of frame rates with
// 0 < minimum <= maximum; [[2, 30]] when left out); "authorization" (the
// process's video capture authorization from then on: "authorized",
// "denied", "restricted" or "notDetermined"; unchanged when left out).
// "localNotification" delivers a local notification: "alertBody" and
// "soundName" (texts), "badge" (a whole number that fits 32 bits) and
// "userInfo" (an object; a text value is kept as it is, any other as its JSON
// text), all optional. "remoteNotification" delivers a remote one: "payload"
// (an object, required) as the push service sends it, read as a received
// payload is (Platform/UIKit/RemoteNotificationPayload.h: values of the wrong
// type inside it are skipped, not refused):
//   {"frame": 7, "event": "remoteNotification",
//    "payload": {"aps": {"alert": "Hi", "badge": 3}, "race": "dunes"}}
// "deviceToken" completes a registration for remote notifications: "token"
// (the token's bytes as pairs of hexadecimal digits, required);
// "registrationError" fails one: "description" (a text, optional):
//   {"frame": 2, "event": "deviceToken", "token": "deadbeef"}
// "keyboardText" types its "text" (required; UTF-8: a text holding bytes
// that are not, or the noncharacter U+FFFF, is refused) at the end of the text of the input the
// on-screen keyboard edits (Platform/UIKit/SystemKeyboard.h); "keyboardDone"
// and "keyboardCancel" tap the Done and Cancel buttons of the input's bar
// (Done is the return key of a single-line input whose bar is hidden). With
// no input being edited they do nothing:
//   {"frame": 40, "event": "keyboardText", "text": "Ace driver"}
//   {"frame": 41, "event": "keyboardDone"}
// The sensor events (Platform/UIKit/SensorScriptEvents.h): "acceleration"
// gives the run an accelerometer, which from then on reports "x", "y" and
// "z" (numbers, units of gravity, all required) at the player's
// accelerometer frequency:
//   {"frame": 4, "event": "acceleration", "x": 0, "y": -1, "z": 0}
// "location" delivers a fix: "latitude" (degrees, -90 to 90) and
// "longitude" (degrees, -180 to 180), both required; "altitude",
// "horizontalAccuracy" and "verticalAccuracy" (metres, 0 when left out);
// "timestamp" (seconds since 1970, at least 0; the time of delivery when
// left out). "heading" delivers a compass heading: "magneticHeading"
// (degrees, 0 to 360, required), "trueHeading" (the same range; the
// magnetic heading when left out), "x", "y", "z" (the raw field, 0 when left
// out), "timestamp" (as above). "locationError" makes the location service
// fail (no more keys):
//   {"frame": 6, "event": "heading", "magneticHeading": 10, "trueHeading": 12}
// "controllerConnect" gives the run a game-controller framework and connects
// a controller: "profile" ("extended" or "standard"; "extended" when left
// out). "controllerInput" sets element values of the controller at index
// "controller" (a whole number from 0 to 1023, 0 when left out; controllers
// are indexed in connection order): "elements" (required) maps the axes
// "dpad.x", "dpad.y", "leftThumbstick.x", "leftThumbstick.y",
// "rightThumbstick.x", "rightThumbstick.y" to numbers from -1 to 1 and the
// buttons "dpad.up", "dpad.down", "dpad.left", "dpad.right", "buttonA",
// "buttonB", "buttonX", "buttonY", "leftShoulder", "rightShoulder",
// "leftTrigger", "rightTrigger" to true or false; elements the controller's
// profile lacks are ignored. "controllerPause" presses the pause button of
// the controller "controller" (as above). A controller index that no
// controller has when the event comes is ignored:
//   {"frame": 2, "event": "controllerConnect", "profile": "standard"}
//   {"frame": 3, "event": "controllerInput", "controller": 0,
//    "elements": {"dpad.x": 1, "buttonA": true}}
// The screen events (Platform/UIKit/TouchScriptEvents.h): "touch" puts a
// finger on the touch screen, moves it or lifts it: "finger" (a whole number
// from 0 to 31, 0 when left out), "x" and "y" (screen pixels from the
// bottom-left corner, required) and "down" (true while the finger stays on
// the screen, false to lift it; required). A finger put down stays where it
// is, frame after frame, until a later touch moves or lifts it; lifting a
// finger that is not down does nothing, and a touch off the screen hits
// nothing. "capture" saves the next frame run as a PNG file into the
// -framesfolder (the player prints "Frame <n> captured into <path>"): "file"
// (a plain file name, no folder part, required); a script with a capture is
// refused without -framesfolder:
//   {"frame": 60, "event": "touch", "finger": 0, "x": 240, "y": 100, "down": true}
//   {"frame": 62, "event": "touch", "finger": 0, "x": 240, "y": 100, "down": false}
//   {"frame": 90, "event": "capture", "file": "menu.png"}
// Events of one frame keep the file's order.
struct InputScriptEvent {
    enum Kind : int {
        kResignActive,
        kBecomeActive,
        kEnterBackground,
        kEnterForeground,
        kMemoryWarning,
        kTerminate,
        kOpenURL,
        kScreenConnect,
        kScreenDisconnect,
        kCameraConnect,
        kLocalNotification,
        kRemoteNotification,
        kDeviceToken,
        kRegistrationError,
        kKeyboardText,
        kKeyboardDone,
        kKeyboardCancel,
        kAcceleration,
        kLocation,
        kHeading,
        kLocationError,
        kControllerConnect,
        kControllerInput,
        kControllerPause,
        kTouch,
        kCapture,
    };
    int frame = 0;
    Kind kind = kBecomeActive;
    std::string url;
    // Left out when the file leaves them out.
    bool hasSourceApplication = false;
    std::string sourceApplication;
    bool hasAnnotation = false;
    std::string annotation;
    // "screenConnect": the screen's size in pixels and its scale.
    int screenWidth = 0;
    int screenHeight = 0;
    double screenScale = 1.0;
    // "cameraConnect": the camera, and the authorization when the file gives one.
    media::CaptureDeviceDescription camera;
    bool hasAuthorization = false;
    media::CaptureAuthorization authorization = media::CaptureAuthorization::kAuthorized;
    // "localNotification", "remoteNotification": the notification received.
    NotificationRecord notification;
    // "deviceToken": the token's bytes.
    std::vector<uint8_t> deviceToken;
    // "registrationError": the failure's description, when the file gives one.
    bool hasErrorDescription = false;
    std::string errorDescription;
    // "keyboardText": the text typed.
    std::string keyboardText;
    // The sensor events' values.
    SensorEventData sensor;
    // "touch": the finger and where it is.
    TouchEventData touch;
    // "capture": the name of the file the frame is saved to.
    std::string captureFile;
};

class InputScript {
public:
    // Reads the file. A file that cannot be read, is not JSON, or holds an
    // unknown event, an unknown key or a value of the wrong type is refused:
    // false, with one line naming the file, the frame (or the event's place
    // when its frame is unusable) and the key in `error`, and the script
    // keeps what it held.
    bool Read(const std::string& path, std::string& error);

    // Every event, ordered by frame.
    const std::vector<InputScriptEvent>& Events() const { return m_Events; }
    // The events of one frame, in the file's order.
    std::vector<InputScriptEvent> EventsOfFrame(int frame) const;
    // The frame of the last event; 0 without events.
    int LastFrame() const { return m_Events.empty() ? 0 : m_Events.back().frame; }

private:
    std::vector<InputScriptEvent> m_Events;
};
