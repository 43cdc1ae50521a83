/*
 * Checks how InputScript reads the events for notifications, device tokens and registration
 * errors. One test reads a good script and looks at the fields each event fills; the other feeds
 * in one bad value at a time and compares the whole error message. Both write the script to a file
 * first, because Read takes a path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UIKit/InputScript.h"
#include "tests/TemporaryFolder.h"

namespace {

using NotificationUserInfo = std::vector<std::pair<CoreString, CoreString>>;

// Each call overwrites the same input.json, so a script has to be read before the next one is
// written to that folder. The temporary stream closes within its own statement, which puts the
// whole text on disk before the path is returned.
std::string WriteNotificationScript(const TemporaryFolder& folder, const std::string& text)
{
    const std::string path = folder.Path() + "/input.json";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(InputScriptNotifications, NotificationEventsCarryWhatWasReceived)
{
    TemporaryFolder folder;
    const std::string path = WriteNotificationScript(folder, R"({"events": [
        {"frame": 1, "event": "localNotification", "alertBody": "Race!", "soundName": "horn.caf", "badge": 2,
         "userInfo": {"track": "dunes", "laps": 3}},
        {"frame": 1, "event": "localNotification"},
        {"frame": 2, "event": "remoteNotification", "payload": {"aps": {"alert": "Hi", "badge": "3"}, "key": 7}},
        {"frame": 3, "event": "deviceToken", "token": "DEadbe0f"},
        {"frame": 4, "event": "registrationError", "description": "No network"},
        {"frame": 4, "event": "registrationError"}]})");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Read(path, error)) << error;
    const std::vector<InputScriptEvent>& events = script.Events();
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(events.size(), 6u);

    EXPECT_EQ(events[0].kind, InputScriptEvent::kLocalNotification);
    EXPECT_EQ(events[0].notification.alertBody, "Race!");
    EXPECT_EQ(events[0].notification.soundName, "horn.caf");
    EXPECT_EQ(events[0].notification.badge, 2);
    // The pairs come out in key order, laps before track, although the script lists track first,
    // and the number 3 becomes the text "3".
    EXPECT_EQ(events[0].notification.userInfo, (NotificationUserInfo{{"laps", "3"}, {"track", "dunes"}}));
    EXPECT_EQ(events[1].notification.alertBody, "");
    EXPECT_TRUE(events[1].notification.userInfo.empty());

    // The payload is read as a received one: the badge of the wrong type is skipped.
    EXPECT_EQ(events[2].kind, InputScriptEvent::kRemoteNotification);
    // The alert is lifted out of "aps"; what stands beside "aps" in the payload becomes userInfo,
    // so "key" is there with 7 as text and "aps" is not.
    EXPECT_EQ(events[2].notification.alertBody, "Hi");
    EXPECT_EQ(events[2].notification.badge, 0);
    EXPECT_EQ(events[2].notification.userInfo, (NotificationUserInfo{{"key", "7"}}));

    EXPECT_EQ(events[3].kind, InputScriptEvent::kDeviceToken);
    // Two digits make one byte and either letter case is accepted: "DE" gives 0xde and "0f" gives
    // 0x0f.
    EXPECT_EQ(events[3].deviceToken, (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0x0f}));
    EXPECT_EQ(events[4].kind, InputScriptEvent::kRegistrationError);
    EXPECT_TRUE(events[4].hasErrorDescription);
    EXPECT_EQ(events[4].errorDescription, "No network");
    // The flag, not the text, tells an error without a description from one that has it.
    EXPECT_FALSE(events[5].hasErrorDescription);
}

TEST(InputScriptNotifications, BadValuesAreRefusedNamingTheFrameAndKey)
{
    TemporaryFolder folder;
    struct Case {
        const char* text;
        const char* error;
    };
    // The badge 2147483648 is one above int's maximum and gets the same message as the fraction
    // 1.5. A token fails for an odd digit count ("abc"), for other letters ("zz") and for having
    // no pair at all.
    const Case cases[] = {
        {R"({"events": [{"frame": 2, "event": "localNotification", "alertBody": 5}]})",
         ": frame 2: key \"alertBody\": must be a text"},
        {R"({"events": [{"frame": 2, "event": "localNotification", "soundName": null}]})",
         ": frame 2: key \"soundName\": must be a text"},
        {R"({"events": [{"frame": 2, "event": "localNotification", "badge": 2147483648}]})",
         ": frame 2: key \"badge\": must be a whole number from -2147483648 to 2147483647"},
        {R"({"events": [{"frame": 2, "event": "localNotification", "badge": 1.5}]})",
         ": frame 2: key \"badge\": must be a whole number from -2147483648 to 2147483647"},
        {R"({"events": [{"frame": 2, "event": "localNotification", "userInfo": ["a"]}]})",
         ": frame 2: key \"userInfo\": must be an object"},
        {R"({"events": [{"frame": 2, "event": "localNotification", "payload": {}}]})",
         ": frame 2: key \"payload\": is not a key of \"localNotification\""},
        {R"({"events": [{"frame": 3, "event": "remoteNotification"}]})", ": frame 3: key \"payload\": is missing"},
        {R"({"events": [{"frame": 3, "event": "remoteNotification", "payload": "aps"}]})",
         ": frame 3: key \"payload\": must be an object"},
        {R"({"events": [{"frame": 4, "event": "deviceToken"}]})", ": frame 4: key \"token\": is missing"},
        {R"({"events": [{"frame": 4, "event": "deviceToken", "token": "abc"}]})",
         ": frame 4: key \"token\": must be a text of hexadecimal digit pairs"},
        {R"({"events": [{"frame": 4, "event": "deviceToken", "token": "zz"}]})",
         ": frame 4: key \"token\": must be a text of hexadecimal digit pairs"},
        {R"({"events": [{"frame": 4, "event": "deviceToken", "token": ""}]})",
         ": frame 4: key \"token\": must be a text of hexadecimal digit pairs"},
        {R"({"events": [{"frame": 5, "event": "registrationError", "description": 404}]})",
         ": frame 5: key \"description\": must be a text"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteNotificationScript(folder, c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Read(path, error)) << c.text;
        // The path is put in front here because the temporary folder is known only at run time.
        EXPECT_EQ(error, path + c.error);
    }
}
