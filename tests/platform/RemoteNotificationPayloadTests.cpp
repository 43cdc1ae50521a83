/*
 * Feeds JSON texts through the remote notification parser and compares the alert text, show-view
 * flag, badge, sound name and remaining keys of the record it gives. Each test goes through
 * ParsePayload, so a text must be well-formed JSON: nlohmann::json::parse throws on anything else
 * before the parser under test runs. The tables hold several payloads to one set of checks, and
 * SCOPED_TRACE names the payload that failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/UIKit/RemoteNotificationPayload.h"

namespace {

using PayloadUserInfo = std::vector<std::pair<CoreString, CoreString>>;

NotificationRecord ParsePayload(const char* json) { return ParseRemoteNotificationPayload(nlohmann::json::parse(json)); }

}  // namespace

TEST(RemoteNotificationPayload, AlertBadgeAndOneMoreKey)
{
    const NotificationRecord record = ParsePayload(R"({"aps": {"alert": "Hi", "badge": 3}, "key": 7})");
    EXPECT_EQ(record.alertBody, "Hi");
    EXPECT_TRUE(record.showView);
    EXPECT_EQ(record.badge, 3);
    EXPECT_EQ(record.soundName, "");
    EXPECT_EQ(record.userInfo, (PayloadUserInfo{{"key", "7"}}));
}

TEST(RemoteNotificationPayload, AlertDictionaryGivesBodyAndShowView)
{
    struct Case {
        const char* json;
        const char* body;
        bool showView;
    };
    // A numeric show-view counts by being zero or not, so 0 gives false and 2 gives true. A
    // missing show-view gives true, and a missing body leaves the text empty.
    const Case cases[] = {
        {R"({"aps": {"alert": {"body": "Race on"}}})", "Race on", true},
        {R"({"aps": {"alert": {"body": "b", "show-view": false}}})", "b", false},
        {R"({"aps": {"alert": {"show-view": 0}}})", "", false},
        {R"({"aps": {"alert": {"show-view": 2}}})", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const NotificationRecord record = ParsePayload(c.json);
        EXPECT_EQ(record.alertBody, c.body);
        EXPECT_EQ(record.showView, c.showView);
    }
}

TEST(RemoteNotificationPayload, ValuesOfTheWrongTypeKeepTheDefaults)
{
    // A badge of 2.5 is dropped, not rounded. -2147483649 is one below the smallest 32-bit
    // integer; wrapped, it would come out as 2147483647 instead of the expected 0.
    const char* payloads[] = {
        R"({"aps": "not a dictionary"})",
        R"({"aps": {"alert": 5, "badge": "3", "sound": 1}})",
        R"({"aps": {"alert": {"body": ["x"], "show-view": "no"}, "badge": 2.5, "sound": null}})",
        R"({"aps": {"alert": null, "badge": 4294967296}})",
        R"({"aps": {"badge": -2147483649}})",
        R"([1, 2])",
        R"("text")",
    };
    for (const char* json : payloads) {
        SCOPED_TRACE(json);
        const NotificationRecord record = ParsePayload(json);
        EXPECT_EQ(record.alertBody, "");
        EXPECT_TRUE(record.showView);
        EXPECT_EQ(record.badge, 0);
        EXPECT_EQ(record.soundName, "");
        EXPECT_TRUE(record.userInfo.empty());
    }
}

TEST(RemoteNotificationPayload, UserInfoKeepsEveryOtherKeyAsText)
{
    const NotificationRecord record =
        ParsePayload(R"({"track": "Dunes", "aps": {"sound": "horn.caf", "badge": -1}, "laps": [1, 2], "best": {"t": 1.5}})");
    EXPECT_EQ(record.soundName, "horn.caf");
    EXPECT_EQ(record.badge, -1);
    // nlohmann::json keeps object keys sorted, so the expected order is best, laps, track and not
    // the written one. Strings come without quotes, other values as compact JSON.
    EXPECT_EQ(record.userInfo, (PayloadUserInfo{{"best", R"({"t":1.5})"}, {"laps", "[1,2]"}, {"track", "Dunes"}}));
}
