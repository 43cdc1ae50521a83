/*
 * Writes small Info.json files into a temporary folder, loads them and checks the typed getters,
 * which give an empty result when a key is absent or holds another kind of value. A missing or
 * damaged file still loads, as an empty dictionary, and the damaged one also prints a warning.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Foundation/InfoDictionary.h"
#include "tests/ConsoleCapture.h"
#include "tests/TemporaryFolder.h"

TEST(InfoDictionary, TextsFlagsAndTextListsAreRead)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/Info.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load opens it.
    std::ofstream(path) << R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque",
        "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"], "Count": 3})";
    const InfoDictionary info = InfoDictionary::Load(path);
    EXPECT_EQ(info.GetBool("UIStatusBarHidden"), false);
    EXPECT_EQ(info.GetString("UIStatusBarStyle"), "UIStatusBarStyleBlackOpaque");
    EXPECT_EQ(info.GetStringList("UISupportedInterfaceOrientations"),
              std::vector<std::string>{"UIInterfaceOrientationPortrait"});
    EXPECT_FALSE(info.GetString("UIStatusBarHidden")) << "a value of another kind is no text";
    EXPECT_FALSE(info.GetString("Count"));
    EXPECT_FALSE(info.GetBool("Missing"));
    EXPECT_EQ(info.GetInt("Count"), 3);
}

TEST(InfoDictionary, OnlyWholeNumbersWithinIntAreNumbers)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/Info.json";
    std::ofstream(path) << R"({"Style": -1, "Big": 4294967296, "Half": 0.5, "Text": "2"})";
    const InfoDictionary info = InfoDictionary::Load(path);
    EXPECT_EQ(info.GetInt("Style"), -1);
    // 4294967296 is 2 to the 32nd, so cutting it down to 32 bits would give a believable 0.
    EXPECT_FALSE(info.GetInt("Big")) << "beyond int's range";
    EXPECT_FALSE(info.GetInt("Half"));
    EXPECT_FALSE(info.GetInt("Text"));
}

TEST(InfoDictionary, AMissingFileIsEmptyAndADamagedOneWarnsOnce)
{
    TemporaryFolder folder;
    ConsoleCapture console;
    EXPECT_TRUE(InfoDictionary::Load(folder.Path() + "/Info.json").IsEmpty());
    EXPECT_EQ(ConsoleCapture::Text(), "");

    // The first text breaks off inside a literal; the second is valid JSON, but its top level is
    // an array.
    for (const char* damaged : {"{\"UIStatusBarHidden\": tru", "[\"UIStatusBarHidden\"]"}) {
        const std::string path = folder.Path() + "/Info.json";
        std::ofstream(path) << damaged;
        // Without this the first pass's warning would count in the second.
        ConsoleCapture::Text().clear();
        EXPECT_TRUE(InfoDictionary::Load(path).IsEmpty()) << damaged;
        EXPECT_EQ(ConsoleCapture::Count("Info.json is damaged"), 1u) << ConsoleCapture::Text();
    }
}
