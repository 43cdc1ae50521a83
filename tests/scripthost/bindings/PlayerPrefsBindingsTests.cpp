// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "BindingTestSupport.h"
#include "ConsoleCapture.h"
#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "TemporaryFolder.h"
#include "scene/GameObjectTestSupport.h"

namespace {

using ScriptPrefs = OrvaneEngine::PlayerPrefs;

// Keys and texts in the tests are written as UTF-8 literals, and every script string goes through
// this pair of conversions.
ScriptString* PrefsStr(const char* text) { return ScriptString::NewUtf8(text); }
std::string PrefsUtf8(ScriptString* string) { return ScriptString::ToUtf8(string); }

// Scripts keep preferences through the engine's registered functions; the
// store is the standard user defaults in a fresh documents folder.
class PlayerPrefsBindings : public ::testing::Test {
protected:
    // The documents folder is redirected before the bindings start, so what the tests store lands
    // in the temporary folder and not in a user's real preferences.
    void SetUp() override
    {
        SetDocumentsFolder(CoreString(m_Folder.Path().c_str()));
        StartScriptBindings();
    }

    std::string StoreFile() const { return m_Folder.Path() + "/" + UserDefaults::kStandardFileName; }

    // Belongs to the fixture, so each test gets its own folder and begins without stored keys.
    TemporaryFolder m_Folder;
};

}  // namespace

// Getters do not convert between types: the integer -12 read as a float gives the default 9.5, not
// -12.0.
TEST_F(PlayerPrefsBindings, EachGetterAnswersOnlyItsOwnTypeElseTheDefault)
{
    EXPECT_TRUE(ScriptPrefs::TrySetInt(PrefsStr("int"), -12));
    EXPECT_TRUE(ScriptPrefs::TrySetFloat(PrefsStr("float"), 1.25f));
    EXPECT_TRUE(ScriptPrefs::TrySetSetString(PrefsStr("string"), PrefsStr("7")));

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults 99, 9.5 and "default" match none of the stored values, so a fallback cannot be
    // mistaken for a real read.
    const Case cases[] = {
        {"int", -12, 9.5f, "default"},
        {"float", 99, 1.25f, "default"},
        {"string", 99, 9.5f, "7"},  // a number kept as text is no number
        {"absent", 99, 9.5f, "default"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr(c.key), 99), c.asInt);
        EXPECT_EQ(ScriptPrefs::GetFloat(PrefsStr(c.key), 9.5f), c.asFloat);
        EXPECT_EQ(PrefsUtf8(ScriptPrefs::GetString(PrefsStr(c.key), PrefsStr("default"))), c.asString);
        // HasKey ignores the type: it is true for "int" even though the float and string getters
        // fall back for that key.
        EXPECT_EQ(ScriptPrefs::HasKey(PrefsStr(c.key)), std::string(c.key) != "absent");
    }
    // The one-argument forms default to 0, 0.0 and "".
    EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr("absent")), 0);
    EXPECT_EQ(ScriptPrefs::GetFloat(PrefsStr("absent")), 0.0f);
    ScriptString* empty = ScriptPrefs::GetString(PrefsStr("absent"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0);
}

TEST_F(PlayerPrefsBindings, KeysAndValuesCrossAsUtf8)
{
    // Null keys are the empty key; null strings are stored as "".
    ScriptPrefs::TrySetInt(nullptr, 5);
    // The value set under the null key is found under "", so the two name the same entry.
    EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr(""), 0), 5);
    ScriptPrefs::TrySetSetString(PrefsStr("cleared"), nullptr);
    ASSERT_TRUE(ScriptPrefs::HasKey(PrefsStr("cleared")));
    EXPECT_EQ(PrefsUtf8(ScriptPrefs::GetString(PrefsStr("cleared"), PrefsStr("default"))), "");
    // The default of an absent key comes back unchanged, null as "".
    EXPECT_EQ(PrefsUtf8(ScriptPrefs::GetString(PrefsStr("absent"), nullptr)), "");

    const char* text = "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x8F\x8E";  // two- to four-byte characters
    ScriptPrefs::TrySetSetString(PrefsStr(text), PrefsStr(text));
    // The native read takes the raw bytes as key and expects them back as value, so neither may be
    // altered on the way through script strings.
    EXPECT_EQ(PlayerPrefs::GetString(text), text);
    EXPECT_EQ(PrefsUtf8(ScriptPrefs::GetString(PrefsStr(text), nullptr)), text);

    // The platform layer rewrites "@" in keys.
    ScriptPrefs::TrySetInt(PrefsStr("lap@best"), 3);
    EXPECT_TRUE(ScriptPrefs::HasKey(PrefsStr("lap_best")));
    // Reading with "@" still works because the getter's key is rewritten in the same way. Both
    // spellings therefore share one entry.
    EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr("lap@best"), 0), 3);
}

TEST_F(PlayerPrefsBindings, DeletingAndSaving)
{
    ScriptPrefs::TrySetInt(PrefsStr("a"), 1);
    ScriptPrefs::TrySetInt(PrefsStr("b"), 2);
    ScriptPrefs::DeleteKey(PrefsStr("a"));
    EXPECT_FALSE(ScriptPrefs::HasKey(PrefsStr("a")));
    EXPECT_TRUE(ScriptPrefs::HasKey(PrefsStr("b")));
    // Deleting a key that does not exist is allowed and has no effect.
    ScriptPrefs::DeleteKey(PrefsStr("never stored"));

    // The sets and deletes so far have not created the file; it first appears with Save.
    EXPECT_FALSE(FileExists(CoreString(StoreFile().c_str())));
    ScriptPrefs::Save();
    EXPECT_TRUE(FileExists(CoreString(StoreFile().c_str())));

    ScriptPrefs::DeleteAll();
    EXPECT_FALSE(ScriptPrefs::HasKey(PrefsStr("b")));
    // The default -1 differs from the stored 2, so getting it back shows the value is gone.
    EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr("b"), -1), -1);
}

TEST_F(PlayerPrefsBindings, SettersStoreWhatTheStoreAcceptsWithoutRaising)
{
    // RaisedBy gives the text of the raised exception, so "" means none. The reads below confirm
    // that the quiet calls did store their values.
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetInt(PrefsStr("laps"), 3); }), "");
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetFloat(PrefsStr("best"), 61.5f); }), "");
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetString(PrefsStr("driver"), PrefsStr("Ana")); }), "");
    EXPECT_EQ(ScriptPrefs::GetInt(PrefsStr("laps"), 0), 3);
    EXPECT_EQ(ScriptPrefs::GetFloat(PrefsStr("best"), 0.0f), 61.5f);
    EXPECT_EQ(PrefsUtf8(ScriptPrefs::GetString(PrefsStr("driver"), nullptr)), "Ana");
}
