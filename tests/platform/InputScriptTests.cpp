#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/UIKit/InputScript.h"
#include "tests/TemporaryFolder.h"

namespace {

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
    EXPECT_EQ(script.Events()[0].kind, InputScriptEvent::kResignActive);
    EXPECT_EQ(script.Events().back().kind, InputScriptEvent::kTerminate);

    const auto frame4 = script.EventsOfFrame(4);
    ASSERT_EQ(frame4.size(), 2u);
    EXPECT_EQ(frame4[0].kind, InputScriptEvent::kBecomeActive) << "the file's order within a frame";
    EXPECT_EQ(frame4[1].url, "orvane://garage");
    EXPECT_FALSE(frame4[1].hasSourceApplication || frame4[1].hasAnnotation);
    const auto frame9 = script.EventsOfFrame(9);
    ASSERT_EQ(frame9.size(), 1u);
    EXPECT_TRUE(frame9[0].hasSourceApplication && frame9[0].hasAnnotation);
    EXPECT_EQ(frame9[0].sourceApplication, "mail");
    EXPECT_TRUE(script.EventsOfFrame(5).empty());
}

TEST(InputScript, BadScriptsAreRefusedNamingFileFrameAndKey)
{
    TemporaryFolder folder;
    struct Case {
        const char* text;
        const char* error;
    };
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
    };
    for (const Case& c : cases) {
        const std::string path = WriteScript(folder, c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Read(path, error)) << c.text;
        EXPECT_EQ(error, path + c.error);
        EXPECT_TRUE(script.Events().empty());
    }
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Read(folder.Path() + "/none.json", error));
    EXPECT_EQ(error, folder.Path() + "/none.json: the input script cannot be read");
}
