#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/System/ApplicationFolders.h"
#include "TemporaryFolder.h"

namespace {

// Each test runs in its own process: the standard store is made on first use
// over the documents folder set here.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDocumentsFolder(CoreString(m_Folder.Path().c_str())); }
    std::string FilePath() const { return m_Folder.Path() + "/" + UserDefaults::kStandardFileName; }

    TemporaryFolder m_Folder;
};

}  // namespace

TEST_F(PlayerPrefsTest, EachGetterAnswersOnlyItsOwnType)
{
    PlayerPrefs::TrySetInt("i", -12);
    PlayerPrefs::TrySetFloat("f", 1.25f);
    PlayerPrefs::TrySetString("s", "text");

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
        bool present;
    };
    const Case cases[] = {
        {"i", -12, 9.5f, "default", true},
        {"f", 99, 1.25f, "default", true},
        {"s", 99, 9.5f, "text", true},
        {"absent", 99, 9.5f, "default", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 99), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 9.5f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), c.asString);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.present);
    }
}

TEST_F(PlayerPrefsTest, SettersReturnTrueAndReplaceAValueOfAnyType)
{
    EXPECT_TRUE(PlayerPrefs::TrySetString("k", "first"));
    EXPECT_TRUE(PlayerPrefs::TrySetInt("k", 5));
    EXPECT_EQ(PlayerPrefs::GetInt("k", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    EXPECT_TRUE(PlayerPrefs::TrySetFloat("k", 0.5f));
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
}

TEST_F(PlayerPrefsTest, AtSignsInKeysAreStoredAsUnderscores)
{
    PlayerPrefs::TrySetInt("a@b", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 5);
    PlayerPrefs::TrySetInt("level@1@best", 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("level_1_best"));
    EXPECT_TRUE(PlayerPrefs::HasKey("level@1_best"));
    EXPECT_EQ(PlayerPrefs::GetInt("level_1@best", 0), 3);
    EXPECT_FALSE(UserDefaults::Standard().Contains("level@1@best"));

    PlayerPrefs::DeleteKey("level@1@best");
    EXPECT_FALSE(PlayerPrefs::HasKey("level_1_best"));
}

TEST_F(PlayerPrefsTest, SavedPreferencesAreThereAtTheNextRun)
{
    const std::string longText(100000, 'j');
    PlayerPrefs::TrySetInt("OrvaneGraphicsQuality", 4);
    PlayerPrefs::TrySetFloat("volume", 0.3f);
    PlayerPrefs::TrySetString("progress@json", longText);
    ASSERT_TRUE(PlayerPrefs::Save());

    // A later run reads the same file.
    UserDefaults nextRun(FilePath());
    EXPECT_EQ(nextRun.Count(), 3u);
    EXPECT_EQ(std::get<int64_t>(*nextRun.Find("OrvaneGraphicsQuality")), 4);
    EXPECT_EQ(static_cast<float>(std::get<double>(*nextRun.Find("volume"))), 0.3f);
    EXPECT_EQ(std::get<std::string>(*nextRun.Find("progress_json")), longText);
}

TEST_F(PlayerPrefsTest, PreferencesWrittenBeforeStartAreRead)
{
    {
        UserDefaults earlierRun(FilePath());
        earlierRun.SetInteger("OrvaneGraphicsQuality", 2);
        ASSERT_TRUE(earlierRun.Synchronize());
    }
    EXPECT_EQ(PlayerPrefs::GetInt("OrvaneGraphicsQuality", 3), 2);
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesEveryKeyAlsoFromTheFile)
{
    PlayerPrefs::TrySetInt("a", 1);
    PlayerPrefs::TrySetString("b", "2");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(UserDefaults(FilePath()).Count(), 0u);
}
