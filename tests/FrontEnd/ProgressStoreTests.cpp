// orvane-test: game-scripts
// The player's record: its defaults, the level and star rules, the JSON
// text it is stored as, mending of bad stored text, and surviving a kill.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConsoleCapture.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/System/ApplicationFolders.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/FrontEnd/SaveDataJson.h"
#include "TemporaryFolder.h"

namespace ProgressStoreTests {

using FrontEnd::ProgressStore;
using FrontEnd::SaveData;
using FrontEnd::SaveDataHolder;
using Json = nlohmann::ordered_json;
using ScriptPrefs = OrvaneEngine::PlayerPrefs;

// The length is passed along, so the text does not end at a first zero byte and its UTF-8 bytes go
// over unchanged.
ScriptString* Str(const std::string& text) { return ScriptString::NewUtf8(text.data(), text.size()); }

bool HasPref(const char* key) { return ScriptPrefs::HasKey(Str(key)); }
std::string Pref(const char* key) { return ScriptString::ToUtf8(ScriptPrefs::GetString(Str(key))); }
// Puts raw text under the save key, past the record's own writer. A record already in memory does
// not change by it; the text takes effect once Reload() drops that record.
void StoreText(const std::string& text) { ScriptPrefs::SetString(Str(SaveDataHolder::kSaveKey), Str(text)); }

// The text saved on disk, read by a store of its own over the file.
std::string SavedOnDisk(const std::string& folder)
{
    // A second UserDefaults over the same file sees just what has reached the disk, not what the
    // running preferences still hold in memory.
    UserDefaults fresh(folder + "/" + UserDefaults::kStandardFileName);
    auto value = fresh.Find(SaveDataHolder::kSaveKey);
    // A missing key and a value that is not text both give an empty string. The index is checked
    // first because std::get throws on a variant that holds another type.
    return value && value->index() == UserDefaults::kText ? std::get<std::string>(*value) : std::string();
}

class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to be set before the preferences are first used, since their file is
        // opened then. GoogleTest builds a new fixture per test, so each test gets a
        // TemporaryFolder of its own.
        SetDocumentsFolder(CoreString(m_Folder.Path().c_str()));
        StartScriptBindings(true);
    }
    // The record as a new run reads it from the preferences.
    SaveData* Reload()
    {
        // Without this line GetSaveData() would hand back the record in memory. Unsaved changes
        // are lost here, while a pointer a test took earlier still refers to the old record.
        SaveDataHolder::get_Instance()->data = nullptr;
        return ProgressStore::GetSaveData();
    }
    // Selects a level on the live record without saving it. Levels are numbered group * 4 + race,
    // so Level(3, 3) is level 15. The returned pointer is the shared record, which is why a test's
    // earlier pointer follows later calls.
    SaveData* Level(int group, int race)
    {
        SaveData* data = ProgressStore::GetSaveData();
        data->group = group;
        data->race = race;
        return data;
    }

    TemporaryFolder m_Folder;
};

TEST_F(ProgressStoreTest, AFreshRecordHasTheDefaultsAndReadingStoresNothing)
{
    SaveData* data = ProgressStore::GetSaveData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(ProgressStore::GetSaveData(), data) << "one record for every caller";
    EXPECT_EQ(data->coins, 5);
    EXPECT_EQ(data->selectedCar, 0);
    EXPECT_EQ(data->tiltSensitivity, 0.5f);
    EXPECT_TRUE(data->adsEnabled);
    EXPECT_EQ(data->GetLevelIndex(), 0);
    // Level 0 counts as open although its flag is false in a fresh record. The rule sits in
    // IsLevelUnlocked, so code that reads the array directly would take the first level for
    // locked.
    EXPECT_TRUE(ProgressStore::IsLevelUnlocked(0, 0));
    EXPECT_FALSE((*data->unlockedLevels)[0]);
    EXPECT_FALSE(HasPref(SaveDataHolder::kSaveKey)) << "reading stores nothing";
    EXPECT_FALSE(HasPref(SaveDataHolder::kUnreadableKey));
}

TEST_F(ProgressStoreTest, PauseAndQuitStoreOneObjectWithEveryFieldInOrder)
{
    ProgressStore* store = ProgressStore::get_Instance();
    store->OnApplicationPause(false);
    EXPECT_FALSE(HasPref(SaveDataHolder::kSaveKey)) << "only a pause that pauses saves";
    store->OnApplicationPause(true);
    ASSERT_TRUE(HasPref(SaveDataHolder::kSaveKey));
    // The pause has just written this key. It is removed so that the text checked below can come
    // from nothing but the quit.
    ScriptPrefs::DeleteKey(Str(SaveDataHolder::kSaveKey));
    store->OnApplicationQuit();
    const Json saved = Json::parse(Pref(SaveDataHolder::kSaveKey));
    // The order can be compared because Json is ordered_json, which keeps members as they stand in
    // the text; plain nlohmann::json sorts them by name. A field added, dropped, renamed or moved
    // in the stored text needs the same change here.
    const std::vector<std::string> order = {
        "coins", "spareInts", "spareFlags", "adsEnabled", "group", "race", "ownedCars", "unlockedLevels",
        "levelStars", "spareFlags2", "spareIntA", "spareIntB", "tiltSensitivity", "autoAccelerate", "pedalLayout",
        "steerWithButtons", "musicVolume", "effectsVolume", "markerFlag", "spareFlagA", "ratingAnswered",
        "spareFlagB", "selectedCar", "spareText"};
    std::vector<std::string> names;
    for (const auto& [name, value] : saved.items())
        names.push_back(name);
    EXPECT_EQ(names, order);
    // The level arrays hold 17 entries for 16 levels, four groups of four. The extra slot takes
    // the "next level" flag written after the last level.
    for (const auto& [name, length] : {std::pair{"spareInts", 100}, std::pair{"spareFlags", 100},
                                       std::pair{"ownedCars", 30}, std::pair{"unlockedLevels", 17},
                                       std::pair{"levelStars", 17}, std::pair{"spareFlags2", 100}})
        EXPECT_EQ(saved[name].size(), static_cast<size_t>(length)) << name;
    EXPECT_EQ(saved["coins"], 5);
    EXPECT_EQ(saved["spareText"], "");
    EXPECT_EQ(SavedOnDisk(m_Folder.Path()), Pref(SaveDataHolder::kSaveKey)) << "saving writes the device's file";
}

TEST_F(ProgressStoreTest, PartialTextKeepsTheOtherDefaultsAndResetKeepsCoinsAndOptions)
{
    // Two of the 17 star entries and four of the members are given. What is absent has to come
    // from the defaults, such as 0.5 for the tilt sensitivity.
    StoreText(R"({"coins": 40, "race": 2, "levelStars": [3, 1], "musicVolume": 0.25})");
    SaveData* data = Reload();
    EXPECT_EQ(data->coins, 40);
    EXPECT_EQ(data->race, 2);
    EXPECT_EQ(data->musicVolume, 0.25f);
    EXPECT_EQ(data->tiltSensitivity, 0.5f);
    EXPECT_TRUE(data->steerWithButtons);
    ASSERT_EQ(data->levelStars->Count(), 17) << "a short array is filled up to its length";
    EXPECT_EQ((*data->levelStars)[0], 3);
    EXPECT_EQ((*data->levelStars)[1], 1);

    (*data->unlockedLevels)[4] = true;
    (*data->ownedCars)[2] = true;
    // True is the default, as checked above, so false after the reload shows a value that was kept
    // and not one that was filled in again.
    data->steerWithButtons = false;
    ProgressStore::ResetProgress();
    // Saving and reading back checks the reset in the stored text as well as in memory. The new
    // pointer below shows that the record was really built again.
    ProgressStore::get_Instance()->OnApplicationQuit();
    SaveData* again = Reload();
    EXPECT_NE(again, data);
    EXPECT_EQ(again->coins, 40);
    EXPECT_EQ(again->race, 2);
    EXPECT_FALSE(again->steerWithButtons);
    for (auto* flags : {again->unlockedLevels, again->ownedCars, again->spareFlags, again->spareFlags2})
        for (int i = 0; i < flags->Count(); ++i)
            EXPECT_FALSE((*flags)[static_cast<uintptr_t>(i)]);
    // This entry was 3 in the text loaded at the start, so the zero comes from the reset.
    EXPECT_EQ((*again->levelStars)[0], 0);
}

TEST_F(ProgressStoreTest, TheSpareTextIsKeptAndABrokenOneStillSaves)
{
    SaveData* data = ProgressStore::GetSaveData();
    // The text holds a two-byte UTF-8 letter and quotation marks, which JSON has to escape, so
    // both must survive the way out and back.
    data->spareText = Str("h\xC3\xA9 \"quoted\"");
    ProgressStore::Save();
    EXPECT_EQ(ScriptString::ToUtf8(Reload()->spareText), "h\xC3\xA9 \"quoted\"");
    // 0xD800 is the first half of a surrogate pair with no second half after it, so it has no
    // valid UTF-8 form. By default the JSON library throws when it writes invalid UTF-8, and that
    // must not cost the player the whole save.
    const char16_t lone[] = {u'a', static_cast<char16_t>(0xD800)};
    ProgressStore::GetSaveData()->spareText = ScriptString::NewUtf16(lone, 2);
    ProgressStore::Save();
    const FrontEnd::SaveDataReadResult read = FrontEnd::SaveDataJson::Read(Pref(SaveDataHolder::kSaveKey));
    EXPECT_TRUE(read.problems.empty());
    // Just the leading "a" is compared; what takes the place of the lone half is left open.
    EXPECT_EQ(ScriptString::ToUtf8(read.record->spareText).substr(0, 1), "a");
}

TEST_F(ProgressStoreTest, StarsLevelsAndGroupsFollowTheRules)
{
    SaveData* data = Level(0, 1);
    (*data->levelStars)[1] = 3;
    // Stars go to the selected level, here level 1. The result is the larger of old and new,
    // max(3, 2) = 3, and the flag of level 2 is set either way.
    ProgressStore::RecordStars(2);
    EXPECT_EQ((*data->levelStars)[1], 3) << "the better result stays";
    EXPECT_TRUE((*data->unlockedLevels)[2]) << "and the next level opens";
    // Level 15 is the last one, so its "next" flag lands in slot 16, the spare one. With arrays of
    // 16 entries this call would run past the end.
    Level(3, 3);
    ProgressStore::RecordStars(1);
    EXPECT_EQ((*data->levelStars)[15], 1);
    EXPECT_TRUE((*data->unlockedLevels)[16]);

    // Group 1 opens with the flag of level 3, the last level of group 0, while its own first level
    // is level 4 and needs its own flag. A group can therefore be open with no level open in it.
    EXPECT_FALSE(ProgressStore::IsGroupUnlocked(1));
    (*data->unlockedLevels)[3] = true;
    EXPECT_TRUE(ProgressStore::IsGroupUnlocked(1)) << "before level 4 is open";
    EXPECT_FALSE(ProgressStore::IsLevelUnlocked(1, 0));

    (*data->unlockedLevels)[1] = true;
    (*data->unlockedLevels)[15] = true;
    (*data->unlockedLevels)[16] = true;
    (*data->levelStars)[16] = 3;  // past the levels: never counted
    (*data->levelStars)[5] = 2;   // a closed level: not counted
    // Levels 1, 2, 3 and 15 are open and hold 3, 0, 0 and 1 stars. Counting the closed level 5 and
    // the spare slot too would give 9.
    EXPECT_EQ(ProgressStore::TotalStars(), 3 + 1) << "level 1 and level 15";

    struct Step {
        int group, race, nextGroup, nextRace;
    };
    // The race counts up to 3 and then wraps to race 0 of the next group. From (3, 3) there is
    // nowhere to go, so the selection stays.
    for (const Step& s : {Step{0, 0, 0, 1}, Step{0, 3, 1, 0}, Step{2, 3, 3, 0}, Step{3, 3, 3, 3}})
    {
        Level(s.group, s.race);
        ProgressStore::AdvanceLevel();
        EXPECT_EQ(data->group, s.nextGroup) << s.group << "," << s.race;
        EXPECT_EQ(data->race, s.nextRace) << s.group << "," << s.race;
        EXPECT_EQ(ProgressStore::IsLastLevel(), s.nextGroup == 3 && s.nextRace == 3);
    }
    // The last step left the record in group 3, so race 2 there is 3 * 4 + 2 = 14.
    EXPECT_EQ(ProgressStore::LevelIndexOf(2), 14);
}

TEST_F(ProgressStoreTest, TheLastOpenLevelIsSelectedAndUnlockingAllLeavesTheSpareSlot)
{
    SaveData* data = Level(3, 3);
    (*data->unlockedLevels)[3] = true;
    (*data->unlockedLevels)[5] = true;
    // The highest open flag is 5, and 5 = 1 * 4 + 1 gives group 1, race 1. Level 4 is closed, so
    // the search must not stop at a gap.
    ProgressStore::SelectLastUnlockedLevel();
    EXPECT_EQ(data->group, 1);
    EXPECT_EQ(data->race, 1);
    ProgressStore::UnlockAllLevels();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE((*data->unlockedLevels)[static_cast<uintptr_t>(i)]) << i;
    EXPECT_FALSE((*data->unlockedLevels)[16]);
    ProgressStore::SetMarkerFlag();
    // A second call leaves the flag set, so it is no toggle.
    ProgressStore::SetMarkerFlag();
    EXPECT_TRUE(data->markerFlag);
}

TEST_F(ProgressStoreTest, IndicesPastTheArraysRaiseAndChangeNothing)
{
    SaveData* data = ProgressStore::GetSaveData();
    ConsoleCapture console;
    // RaisedBy gives an empty text when nothing is raised. With 30 cars, index 29 is the last that
    // fits.
    EXPECT_EQ(RaisedBy([] { ProgressStore::SetCarOwned(29); }), "");
    EXPECT_TRUE((*data->ownedCars)[29]);
    EXPECT_EQ(RaisedBy([] { ProgressStore::SetCarOwned(30); }), "System.IndexOutOfRangeException:Index 30 was outside the bounds of the array");
    EXPECT_EQ(ConsoleCapture::Count("Car owned: 30"), 1u) << "the log line comes first";
    data->group = 4;  // level 16: its stars slot is past the end
    EXPECT_NE(RaisedBy([] { ProgressStore::RecordStars(3); }), "");
    // All 17 slots are checked, so a star written before the error was raised would show here.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ((*data->levelStars)[static_cast<uintptr_t>(i)], 0);
}

// What a store keeps of stored text it cannot take as it is.
struct BadText {
    const char* name;
    std::string text;
    int coins;          // read or default
    int levelStarsAt1;  // read or default
    int selectedCar;
    // The race has no column, as the test asks no more than that it ends up between 0 and 3.
    int group;
};

// Builds the text of a JSON array with equal entries: Ints(3, 1) gives [1,1,1].
std::string Ints(size_t count, int value)
{
    Json items = Json::array();
    for (size_t i = 0; i < count; ++i)
        items.push_back(value);
    return items.dump();
}

TEST_F(ProgressStoreTest, BadStoredTextIsMendedLoggedOnceAndKept)
{
    // Text that does not parse or is no object gives the defaults throughout. Otherwise mending
    // goes member by member and entry by entry: with [true, 3, "x"] entry 1 is still 3, and an
    // array of 40 is cut to 17. Car 30 is one past the last car, and 99999999999 does not fit a
    // 32-bit int.
    const std::vector<BadText> cases = {
        {"not JSON", "{\"coins\": 12,", 5, 0, 0, 0},
        {"not an object", "[1, 2, 3]", 5, 0, 0, 0},
        {"wrong member types", R"({"coins": "lots", "group": 1.5, "adsEnabled": 1, "levelStars": [0, 2]})", 5, 2, 0, 0},
        {"short array", R"({"coins": 7, "levelStars": [1, 2]})", 7, 2, 0, 0},
        {"long array", R"({"coins": 7, "levelStars": )" + Ints(40, 2) + "}", 7, 2, 0, 0},
        {"a million entries", R"({"levelStars": )" + Ints(1000000, 1) + "}", 5, 1, 0, 0},
        {"wrong entry types", R"({"levelStars": [true, 3, "x"]})", 5, 3, 0, 0},
        {"car out of range", R"({"selectedCar": 30, "group": 2})", 5, 0, 0, 2},
        {"negative group", R"({"group": -1, "race": 4})", 5, 0, 0, 0},
        {"number too large", R"({"coins": 99999999999})", 5, 0, 0, 0},
    };
    for (const BadText& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoreText(c.text);
        // Without this the copy kept for the case before could pass for this one's.
        ScriptPrefs::DeleteKey(Str(SaveDataHolder::kUnreadableKey));
        ConsoleCapture console;
        SaveData* data = Reload();
        // One line per reading, however many members are wrong; the third case has three of them
        // besides its short array.
        EXPECT_EQ(ConsoleCapture::Count("could not be read whole"), 1u);
        EXPECT_EQ(data->coins, c.coins);
        EXPECT_EQ(data->levelStars->Count(), 17);
        EXPECT_EQ((*data->levelStars)[1], c.levelStarsAt1);
        EXPECT_EQ(data->selectedCar, c.selectedCar);
        EXPECT_EQ(data->group, c.group);
        EXPECT_GE(data->race, 0);
        EXPECT_LE(data->race, 3);
        EXPECT_EQ(Pref(SaveDataHolder::kUnreadableKey), c.text);
        ProgressStore::Save();
        // The first save replaces the bad text under the save key. The second shows that a later
        // save does not put anything else in the place of the kept copy.
        ProgressStore::Save();
        EXPECT_EQ(Pref(SaveDataHolder::kUnreadableKey), c.text) << "kept across later saves";
        EXPECT_EQ(FrontEnd::SaveDataJson::Read(Pref(SaveDataHolder::kSaveKey)).problems.size(), 0u)
            << "what is saved reads back whole";
    }
}

TEST_F(ProgressStoreTest, AnUnreadablePreferenceFileGivesDefaultsAndANewFileAtTheNextSave)
{
    {
        // The file is opened at the store's first use, so damage it first.
        FILE* file = std::fopen((m_Folder.Path() + "/" + UserDefaults::kStandardFileName).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("damaged", file);
        std::fclose(file);
    }
    ConsoleCapture console;
    SaveData* data = Reload();
    EXPECT_EQ(data->coins, 5);
    // With the whole file unreadable the record finds no stored text at all, so there is nothing
    // for it to mend or report.
    EXPECT_EQ(ConsoleCapture::Count("could not be read whole"), 0u) << "the store's own warning covers it";
    data->coins = 9;
    ProgressStore::Save();
    EXPECT_EQ(FrontEnd::SaveDataJson::Read(SavedOnDisk(m_Folder.Path())).record->coins, 9);
    // The damaged file stays in the folder under a new name. The search is for a part of that
    // name, since the rest is not fixed here.
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
        movedAside |= entry.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_TRUE(movedAside);
}

TEST_F(ProgressStoreTest, ASavedResultSurvivesAKillWithoutPauseOrQuit)
{
    // The fast style forks, and the child goes on with this fixture and its folder. The threadsafe
    // style would run the test anew in the child and build another TemporaryFolder there, which
    // the checks below would not look into.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            Level(0, 2);
            ProgressStore::RecordStars(3);
            ProgressStore::GetSaveData()->coins = 11;
            ProgressStore::Save();  // as the results screen does
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The child's memory is gone, and SIGKILL cannot be caught, so no handler ran at exit. The
    // disk is the one way these values can have reached the parent: level 2 with its stars, level
    // 3 opened, and the coins set after the stars.
    const FrontEnd::SaveDataReadResult read = FrontEnd::SaveDataJson::Read(SavedOnDisk(m_Folder.Path()));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ((*read.record->levelStars)[2], 3);
    EXPECT_TRUE((*read.record->unlockedLevels)[3]);
    EXPECT_EQ(read.record->coins, 11);
}

}  // namespace ProgressStoreTests
