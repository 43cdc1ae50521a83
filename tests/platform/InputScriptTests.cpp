/*
 * Checks InputScript from the JSON text to the events it yields, and then on to the devices those
 * events drive. Good scripts are read and their fields compared, defaults included; bad ones must
 * be refused with an exact message that starts with the file's path. The last test goes further:
 * it installs the sensor devices for the script's events, delivers the events in order and reads
 * the results back from the location record and the controller class. Those are reached through
 * global functions, so that test depends on what ran earlier in the same process.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/System/LocationRecord.h"
#include "Platform/UIKit/InputScript.h"
#include "Platform/UIKit/LocationServiceDelegate.h"
#include "tests/TemporaryFolder.h"

namespace {

// Replaces input.json on every call, so one folder serves a whole table of cases as long as each
// script is read before the next is written. The unnamed stream is closed at its semicolon, so
// Read finds the complete text.
std::string WriteScript(const TemporaryFolder& folder, const std::string& text)
{
    const std::string path = folder.Path() + "/input.json";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(InputScript, EventsAreReadInFrameOrder)
{
    TemporaryFolder folder;
    // The entries are deliberately out of order: frame 4 comes before frame 0 and then appears
    // again. This tests both the sorting by frame and the order kept between events of one frame.
    const std::string path = WriteScript(folder, R"({"events": [
        {"frame": 4, "event": "becomeActive"},
        {"frame": 0, "event": "resignActive"},
        {"frame": 4, "event": "openURL", "url": "orvane://garage"},
        {"frame": 9, "event": "openURL", "url": "orvane://race", "sourceApplication": "mail", "annotation": "x"},
        {"frame": 12, "event": "enterBackground"}, {"frame": 12, "event": "enterForeground"},
        {"frame": 13, "event": "memoryWarning"}, {"frame": 20, "event": "terminate"}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    ASSERT_EQ(script.Events().size(), 8u);
    // resignActive is second in the file but first here, because its frame 0 sorts ahead of frame
    // 4.
    EXPECT_EQ(script.Events()[0].kind, InputScriptEvent::kResignActive);
    EXPECT_EQ(script.Events().back().kind, InputScriptEvent::kTerminate);

    const auto frame4 = script.EventsOfFrame(4);
    ASSERT_EQ(frame4.size(), 2u);
    // becomeActive precedes openURL in the file, so the sort has to be stable; swapping equal
    // frames would change what happens within a frame.
    EXPECT_EQ(frame4[0].kind, InputScriptEvent::kBecomeActive) << "the file's order within a frame";
    EXPECT_EQ(frame4[1].url, "orvane://garage");
    // Leaving out the optional keys is allowed for openURL, and the two flags record that they
    // were absent.
    EXPECT_FALSE(frame4[1].hasSourceApplication || frame4[1].hasAnnotation);
    const auto frame9 = script.EventsOfFrame(9);
    ASSERT_EQ(frame9.size(), 1u);
    EXPECT_TRUE(frame9[0].hasSourceApplication && frame9[0].hasAnnotation);
    EXPECT_EQ(frame9[0].sourceApplication, "mail");
    // Frame 5 lies between the used frames 4 and 9; the lookup matches the exact frame and does
    // not fall back to a neighbour.
    EXPECT_TRUE(script.EventsOfFrame(5).empty());
}

TEST(InputScript, BadScriptsAreRefusedNamingFileFrameAndKey)
{
    TemporaryFolder folder;
    // The error is the part of the message after the file's path, so it begins with a colon.
    struct Case {
        const char* text;
        const char* error;
    };
    // A message names the frame once that is known. When the frame itself is bad, or the entry is
    // no object, it gives the entry's position instead, counted from 1, so the sole entry is
    // "event 1". The order of keys does not matter for this: with "event" written before "frame":
    // -1, the frame is still what gets reported. Unknown keys are refused at the top level and
    // inside events, even if the rest is valid, so a misspelt key shows up instead of being
    // ignored.
    const Case cases[] = {
        {R"({"events": [)", ": the input script is not JSON"},
        {R"([])", ": key \"events\": must be an array of events"},
        {R"({"events": [], "touches": []})", ": key \"touches\": is not an input script key"},
        {R"({"events": [{"frame": 2, "event": "shake"}]})", ": frame 2: key \"event\": unknown event \"shake\""},
        {R"({"events": [{"frame": "2", "event": "terminate"}]})",
         ": event 1: key \"frame\": must be a whole number from 0 to 2147483647"},
        {R"({"events": [{"event": "terminate", "frame": -1}]})",
         ": event 1: key \"frame\": must be a whole number from 0 to 2147483647"},
        {R"({"events": [{"frame": 1, "event": "terminate"}, {"frame": 3, "event": 5}]})",
         ": frame 3: key \"event\": must be a text naming the event"},
        {R"({"events": [{"frame": 3, "event": "openURL", "url": 5}]})", ": frame 3: key \"url\": must be a text"},
        {R"({"events": [{"frame": 3, "event": "openURL"}]})", ": frame 3: key \"url\": is missing"},
        {R"({"events": [{"frame": 3, "event": "terminate", "url": "x"}]})",
         ": frame 3: key \"url\": is not a key of \"terminate\""},
        {R"({"events": [7]})", ": event 1: must be an object"},
        // A screen of no pixels cannot connect.
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 0, "height": 600}]})",
         ": frame 6: key \"width\": must be a whole number of pixels from 1 to 8192"},
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 800, "height": -600}]})",
         ": frame 6: key \"height\": must be a whole number of pixels from 1 to 8192"},
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 800.5, "height": 600}]})",
         ": frame 6: key \"width\": must be a whole number of pixels from 1 to 8192"},
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 800, "height": 600, "scale": 0}]})",
         ": frame 6: key \"scale\": must be a number above 0 and at most 16"},
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 800}]})", ": frame 6: key \"height\": is missing"},
        {R"({"events": [{"frame": 6, "event": "screenConnect", "width": 8, "height": 6, "url": "x"}]})",
         ": frame 6: key \"url\": is not a key of \"screenConnect\""},
        {R"({"events": [{"frame": 7, "event": "screenDisconnect", "width": 8}]})",
         ": frame 7: key \"width\": is not a key of \"screenDisconnect\""},
        {R"({"events": [{"frame": 4, "event": "cameraConnect"}]})", ": frame 4: key \"name\": is missing"},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "position": "left"}]})",
         ": frame 4: key \"position\": must be \"front\", \"back\" or \"unspecified\""},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "presets": ["800x600"]}]})",
         ": frame 4: key \"presets\": must be an array of the presets \"352x288\", \"640x480\", \"1280x720\", "
         "\"1920x1080\""},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "frameRateRanges": [[30, 2]]}]})",
         ": frame 4: key \"frameRateRanges\": must be an array of [minimum, maximum] frame rates with 0 < minimum "
         "<= maximum"},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "frameRateRanges": [[0, 30]]}]})",
         ": frame 4: key \"frameRateRanges\": must be an array of [minimum, maximum] frame rates with 0 < minimum "
         "<= maximum"},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "authorization": true}]})",
         ": frame 4: key \"authorization\": must be \"authorized\", \"denied\", \"restricted\" or "
         "\"notDetermined\""},
        {R"({"events": [{"frame": 4, "event": "cameraConnect", "name": "C", "url": "x"}]})",
         ": frame 4: key \"url\": is not a key of \"cameraConnect\""},
        {R"({"events": [{"frame": 8, "event": "touch", "x": 1, "y": 2, "down": true, "z": 0}]})",
         ": frame 8: key \"z\": is not a key of \"touch\""},
        {R"({"events": [{"frame": 8, "event": "touch", "x": "1", "y": 2, "down": true}]})",
         ": frame 8: key \"x\": must be a number of pixels"},
        {R"({"events": [{"frame": 8, "event": "touch", "x": 1, "y": 2, "down": 1}]})",
         ": frame 8: key \"down\": must be true or false"},
        {R"({"events": [{"frame": 8, "event": "touch", "finger": 32, "x": 1, "y": 2, "down": true}]})",
         ": frame 8: key \"finger\": must be a whole number from 0 to 31"},
        {R"({"events": [{"frame": 8, "event": "touch", "finger": 1.5, "x": 1, "y": 2, "down": true}]})",
         ": frame 8: key \"finger\": must be a whole number from 0 to 31"},
        {R"({"events": [{"frame": 8, "event": "touch", "x": 1, "down": true}]})", ": frame 8: key \"y\": is missing"},
        {R"({"events": [{"frame": 8, "event": "touch", "x": 1, "y": 2}]})", ": frame 8: key \"down\": is missing"},
        {R"({"events": [{"frame": 9, "event": "capture"}]})", ": frame 9: key \"file\": is missing"},
        {R"({"events": [{"frame": 9, "event": "capture", "file": 3}]})",
         ": frame 9: key \"file\": must be a file name without a folder part"},
        {R"({"events": [{"frame": 9, "event": "capture", "file": "../menu.png"}]})",
         ": frame 9: key \"file\": must be a file name without a folder part"},
        {R"({"events": [{"frame": 9, "event": "capture", "file": ".."}]})",
         ": frame 9: key \"file\": must be a file name without a folder part"},
        {R"({"events": [{"frame": 9, "event": "capture", "file": ""}]})",
         ": frame 9: key \"file\": must be a file name without a folder part"},
        {R"({"events": [{"frame": 9, "event": "capture", "file": "a.png", "x": 1}]})",
         ": frame 9: key \"x\": is not a key of \"capture\""},
    };
    // A fresh script and error string for each case keep one refusal from hiding a missing message
    // in the next.
    for (const Case& c : cases) {
        const std::string path = WriteScript(folder, c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Read(path, error)) << c.text;
        EXPECT_EQ(error, path + c.error);
        // Reading is all or nothing: in the case with a sound terminate at frame 1 and a bad event
        // at frame 3, the first event is not kept either.
        EXPECT_TRUE(script.Events().empty());
    }
    // A file that does not exist gets a message of its own, apart from the one for text that is
    // not JSON, and again with the path in front.
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Read(folder.Path() + "/none.json", error));
    EXPECT_EQ(error, folder.Path() + "/none.json: the input script cannot be read");
}

TEST(InputScript, TouchesAndCapturesCarryTheirValues)
{
    TemporaryFolder folder;
    const std::string path = WriteScript(folder, R"({"events": [
        {"frame": 5, "event": "touch", "finger": 2, "x": -10.5, "y": 900, "down": true},
        {"frame": 6, "event": "touch", "x": 240, "y": 100, "down": false},
        {"frame": 7, "event": "capture", "file": "menu.png"}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    ASSERT_EQ(script.Events().size(), 3u);
    const InputScriptEvent& down = script.Events()[0];
    EXPECT_EQ(down.kind, InputScriptEvent::kTouch);
    EXPECT_EQ(down.touch.finger, 2);
    // The position is neither clamped to the screen nor rounded to whole pixels, so a drag can be
    // scripted past an edge.
    EXPECT_DOUBLE_EQ(down.touch.x, -10.5) << "a touch off the screen is taken";
    EXPECT_DOUBLE_EQ(down.touch.y, 900.0);
    EXPECT_TRUE(down.touch.down);
    const InputScriptEvent& lift = script.Events()[1];
    EXPECT_EQ(lift.touch.finger, 0) << "finger 0 when left out";
    // A lift is the same kind of event as a press and differs in this flag; it still needs its own
    // x and y.
    EXPECT_FALSE(lift.touch.down);
    EXPECT_EQ(script.Events()[2].kind, InputScriptEvent::kCapture);
    // The name is passed on as written. Names with a folder part are refused on reading, as the
    // table of bad scripts shows for "../menu.png".
    EXPECT_EQ(script.Events()[2].captureFile, "menu.png");
}

TEST(InputScript, ScreensConnectWithTheirSizeAndScaleAndDisconnect)
{
    TemporaryFolder folder;
    const std::string path = WriteScript(folder, R"({"events": [
        {"frame": 5, "event": "screenConnect", "width": 800, "height": 600, "scale": 2},
        {"frame": 6, "event": "screenConnect", "width": 1920, "height": 1080},
        {"frame": 9, "event": "screenDisconnect"}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    ASSERT_EQ(script.Events().size(), 3u);
    const InputScriptEvent& first = script.Events()[0];
    EXPECT_EQ(first.kind, InputScriptEvent::kScreenConnect);
    EXPECT_EQ(first.screenWidth, 800);
    EXPECT_EQ(first.screenHeight, 600);
    EXPECT_EQ(first.screenScale, 2.0);
    // The scale is optional and becomes 1.0 when left out, whereas width and height are required.
    // A scale written as 0 is refused, not replaced by this default.
    EXPECT_EQ(script.Events()[1].screenScale, 1.0);
    EXPECT_EQ(script.Events()[2].kind, InputScriptEvent::kScreenDisconnect);
}

TEST(InputScript, ACameraConnectionDescribesTheCameraWithDefaultsForWhatItLeavesOut)
{
    TemporaryFolder folder;
    const std::string path = WriteScript(folder, R"({"events": [
        {"frame": 0, "event": "cameraConnect", "name": "Back Camera"},
        {"frame": 2, "event": "cameraConnect", "name": "Front Camera", "position": "front",
         "presets": ["640x480"], "frameRateRanges": [[2, 30], [2.5, 60]], "authorization": "denied"}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    ASSERT_EQ(script.Events().size(), 2u);
    const InputScriptEvent& back = script.Events()[0];
    EXPECT_EQ(back.kind, InputScriptEvent::kCameraConnect);
    EXPECT_EQ(back.camera.name, "Back Camera");
    // A camera needs only its name; without a position it counts as a back camera.
    EXPECT_EQ(back.camera.position, media::CapturePosition::kBack);
    // Without "presets" the camera gets four, as many as the names that the message for a bad
    // preset lists.
    EXPECT_EQ(back.camera.presets.size(), 4u);
    // Ends the test if there is no range, because reading element 0 of an empty vector is
    // undefined.
    ASSERT_EQ(back.camera.frameRateRanges.size(), 1u);
    EXPECT_EQ(back.camera.frameRateRanges[0].maxFrameRate, 30.0);
    // Tells a script that says nothing about authorization from one that sets a status, so the
    // authorization field has meaning only when this is true.
    EXPECT_FALSE(back.hasAuthorization);
    const InputScriptEvent& front = script.Events()[1];
    EXPECT_EQ(front.camera.position, media::CapturePosition::kFront);
    // A given list replaces the default presets and is not added to them.
    EXPECT_EQ(front.camera.presets, std::vector<std::string>{"640x480"});
    // Overlapping ranges are both kept, in the order written: 2 to 30 first, then 2.5 to 60.
    // Bounds may be fractions.
    ASSERT_EQ(front.camera.frameRateRanges.size(), 2u);
    EXPECT_EQ(front.camera.frameRateRanges[1].minFrameRate, 2.5);
    EXPECT_TRUE(front.hasAuthorization);
    EXPECT_EQ(front.authorization, media::CaptureAuthorization::kDenied);
}

TEST(InputScript, KeyboardEventsTakeUtf8TextsOnly)
{
    TemporaryFolder folder;
    InputScript script;
    std::string error;
    // An ordinary literal is used because a raw one would write \xC3 as four characters instead of
    // one byte. The doubled backslash puts the JSON escape \n into the file, and the JSON parser
    // turns that into a line break. A hex escape takes in all hex digits that follow it, so a
    // letter from a to f placed directly after \xA9 would change the byte.
    ASSERT_TRUE(script.Read(WriteScript(folder, "{\"events\": [{\"frame\": 7, \"event\": \"keyboardText\", "
                                                "\"text\": \"Ace \xC3\xA9\\n\"}, {\"frame\": 7, \"event\": \"keyboardDone\"}, "
                                                "{\"frame\": 9, \"event\": \"keyboardCancel\"}]}"),
                            error))
        << error;
    ASSERT_EQ(script.Events().size(), 3u);
    EXPECT_EQ(script.Events()[0].kind, InputScriptEvent::kKeyboardText);
    // The bytes C3 A9 are one character in UTF-8 and come through unchanged, while the escaped
    // line break is now a real one.
    EXPECT_EQ(script.Events()[0].keyboardText, "Ace \xC3\xA9\n");
    EXPECT_EQ(script.Events()[1].kind, InputScriptEvent::kKeyboardDone);
    EXPECT_EQ(script.Events()[2].kind, InputScriptEvent::kKeyboardCancel);

    struct Case {
        std::string text;
        const char* error;
    };
    // The byte 80 has no lead byte before it. E2 82 starts a three-byte sequence and lacks the
    // third. C0 AF spells "/" in two bytes where one is enough. ED A0 80 would decode to U+D800,
    // which UTF-8 does not allow. In a keyboard text these errors are reported with frame and key;
    // the FF in a url gives the general message for the file, without a frame.
    const Case cases[] = {
        // A lone continuation byte, a cut sequence, an overlong form, a surrogate.
        {"{\"events\": [{\"frame\": 5, \"event\": \"keyboardText\", \"text\": \"a\x80\"}]}",
         ": frame 5: key \"text\": is not UTF-8 text"},
        {"{\"events\": [{\"frame\": 5, \"event\": \"keyboardText\", \"text\": \"\xE2\x82\"}]}",
         ": frame 5: key \"text\": is not UTF-8 text"},
        {"{\"events\": [{\"frame\": 6, \"event\": \"keyboardText\", \"text\": \"\xC0\xAF\"}]}",
         ": frame 6: key \"text\": is not UTF-8 text"},
        {"{\"events\": [{\"frame\": 6, \"event\": \"keyboardText\", \"text\": \"\xED\xA0\x80\"}]}",
         ": frame 6: key \"text\": is not UTF-8 text"},
        {R"({"events": [{"frame": 5, "event": "keyboardText"}]})", ": frame 5: key \"text\": is missing"},
        {R"({"events": [{"frame": 5, "event": "keyboardText", "text": 3}]})", ": frame 5: key \"text\": must be a text"},
        {R"({"events": [{"frame": 5, "event": "keyboardDone", "text": "x"}]})",
         ": frame 5: key \"text\": is not a key of \"keyboardDone\""},
        // Bytes that are not UTF-8 anywhere else leave the file unreadable as before.
        {"{\"events\": [{\"frame\": 5, \"event\": \"openURL\", \"url\": \"a\xFF\"}]}", ": the input script is not JSON"},
    };
    // The script read above is used again for every case, which the check after the loop relies
    // on. The error string is reused as well, so each refusal has to replace the old message and
    // not append to it.
    for (const Case& c : cases) {
        const std::string path = WriteScript(folder, c.text);
        EXPECT_FALSE(script.Read(path, error)) << c.text;
        EXPECT_EQ(error, path + c.error) << c.text;
    }
    // The three keyboard events of the first read survive eight refusals; Read must not clear or
    // partly fill the list before it knows that the file is good.
    EXPECT_EQ(script.Events().size(), 3u) << "a refused file leaves the script as it was";
}

TEST(InputScript, SensorEventsWithBadValuesAreRefusedNamingTheFrame)
{
    TemporaryFolder folder;
    // The event text is the rest of one event object after its frame, including the closing brace;
    // the loop adds what comes before and after.
    struct Case {
        const char* event;
        const char* error;
    };
    // Limits are tested just outside, such as latitude 91 against 90 and heading 361 against 360.
    // Controller elements are typed by name: an axis like "dpad.x" takes a number from -1 to 1,
    // while a button takes true or false, so 1 is refused for "buttonA". The index belongs to the
    // input and pause events; controllerConnect does not accept one.
    const Case cases[] = {
        {R"("event": "acceleration", "x": 0, "y": -1})", "key \"z\": is missing"},
        {R"("event": "acceleration", "x": "0", "y": -1, "z": 0})", "key \"x\": must be a number (units of gravity)"},
        {R"("event": "acceleration", "x": 0, "y": 0, "z": 0, "w": 1})", "key \"w\": is not a key of \"acceleration\""},
        {R"("event": "location", "latitude": 91, "longitude": 0})",
         "key \"latitude\": must be a number of degrees from -90 to 90"},
        {R"("event": "location", "latitude": 1})", "key \"longitude\": is missing"},
        {R"("event": "location", "latitude": 1, "longitude": 2, "timestamp": -3})",
         "key \"timestamp\": must be a number of seconds since 1970, at least 0"},
        {R"("event": "heading", "magneticHeading": 361})",
         "key \"magneticHeading\": must be a number of degrees from 0 to 360"},
        {R"("event": "heading", "trueHeading": 10})", "key \"magneticHeading\": is missing"},
        {R"("event": "locationError", "code": 1})", "key \"code\": is not a key of \"locationError\""},
        {R"("event": "controllerConnect", "profile": "micro"})", "key \"profile\": must be \"extended\" or \"standard\""},
        {R"("event": "controllerConnect", "controller": 0})", "key \"controller\": is not a key of \"controllerConnect\""},
        {R"("event": "controllerInput", "controller": 0})", "key \"elements\": is missing"},
        {R"("event": "controllerInput", "controller": -1, "elements": {}})",
         "key \"controller\": must be a whole number from 0 to 1023 (the controller's index)"},
        {R"("event": "controllerInput", "elements": {"dpad.x": 1.5}})",
         "key \"elements\": \"dpad.x\" must be a number from -1 to 1"},
        {R"("event": "controllerInput", "elements": {"buttonA": 1}})",
         "key \"elements\": \"buttonA\" must be true or false"},
        {R"("event": "controllerInput", "elements": {"buttonZ": true}})", "key \"elements\": unknown element \"buttonZ\""},
        {R"("event": "controllerInput", "elements": []})",
         "key \"elements\": must be an object of element names and values"},
        {R"("event": "controllerPause", "controller": 1.5})",
         "key \"controller\": must be a whole number from 0 to 1023 (the controller's index)"},
    };
    for (const Case& c : cases) {
        // Puts the shared start with frame 8 before the fragment and closes the array and the
        // outer object after it. The std::string around the first literal is needed because two
        // character pointers cannot be added.
        const std::string path = WriteScript(folder, std::string(R"({"events": [{"frame": 8, )") + c.event + "]}");
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Read(path, error)) << c.event;
        EXPECT_EQ(error, path + ": frame 8: " + c.error);
    }
}

TEST(InputScript, SensorEventsReachTheLocationServiceAndTheControllers)
{
    TemporaryFolder folder;
    // The heading leaves out its true heading and its timestamp, and the pause names controller 5
    // although one controller is connected. The input event sets two elements that a standard
    // controller has and two that it lacks.
    const std::string path = WriteScript(folder, R"({"events": [
        {"frame": 1, "event": "location", "latitude": 45.5, "longitude": -73.5, "altitude": 30, "timestamp": 1000},
        {"frame": 1, "event": "heading", "magneticHeading": 90, "x": 2},
        {"frame": 2, "event": "controllerConnect", "profile": "standard"},
        {"frame": 3, "event": "controllerInput", "controller": 0,
         "elements": {"dpad.x": -0.5, "buttonB": true, "leftTrigger": true, "leftThumbstick.x": 1}},
        {"frame": 3, "event": "controllerPause", "controller": 5},
        {"frame": 4, "event": "acceleration", "x": 0, "y": -1, "z": 0}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    // Holds only while nothing earlier in this process has installed the controller class; it
    // shows that the class found below comes from the install call.
    EXPECT_EQ(gc::FindControllerClass(), nullptr);
    // Has to run before the events are delivered. It gets the whole list, so the controller class
    // exists from here on even though the script connects a controller only at frame 2.
    InstallSensorDevices(script.Events());
    ASSERT_NE(gc::FindControllerClass(), nullptr);
    EXPECT_TRUE(IsSimulatedAccelerometerInstalled());
    // Taken before the loop, so a heading stamped during delivery cannot be earlier. The clock
    // counts whole seconds and both may fall in the same one, hence the check for greater or
    // equal.
    const double before = static_cast<double>(std::time(nullptr));
    // Delivery follows script order, which matters for the controller: it has to be connected
    // before the input for index 0 can reach it. Frames play no part here, as all events are
    // delivered back to back.
    for (const InputScriptEvent& event : script.Events())
        DeliverSensorEvent(event);

    const LocationRecord& record = GetLocationRecord();
    // The script's own timestamp is stored, not the time of delivery, which keeps a scripted
    // location repeatable.
    EXPECT_EQ(record.lastLocation.timestamp, 1000.0);
    // 45.5 is exact in a float, so plain equality is enough; a value like 45.1 would need the same
    // rounding on both sides.
    EXPECT_EQ(record.lastLocation.latitude, 45.5f);
    EXPECT_EQ(record.lastLocation.altitude, 30.0f);
    EXPECT_EQ(record.lastHeading.magneticHeading, 90.0f);
    EXPECT_EQ(record.lastHeading.trueHeading, 90.0f) << "the magnetic heading when left out";
    EXPECT_EQ(record.lastHeading.x, 2.0f);
    EXPECT_GE(record.lastHeading.timestamp, before) << "stamped when delivered";
    EXPECT_EQ(GetLocationServiceDelegate().LocationStatus(), LocationServiceDelegate::kRunning);

    // The standard controller has no trigger and no thumbstick to set.
    const auto controllers = gc::FindControllerClass()->Controllers();
    // One connect event makes one controller, and the pause for index 5 neither fails nor adds
    // another. The count is also needed before element 0 is read.
    ASSERT_EQ(controllers.size(), 1u);
    ASSERT_EQ(controllers[0]->GetExtendedGamepad(), nullptr);
    const gc::Gamepad& pad = *controllers[0]->GetGamepad();
    EXPECT_EQ(pad.dpad.xAxis.value, -0.5f);
    // The same input event also named leftTrigger and leftThumbstick.x, so elements the controller
    // lacks do not stop the others from being set.
    EXPECT_TRUE(pad.buttonB.pressed);
    // The script does not name buttonA, and an element left out of the input stays as it was, here
    // not pressed.
    EXPECT_FALSE(pad.buttonA.pressed);
}
