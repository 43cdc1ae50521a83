// orvane-test: game-scripts
// The localisation table: the first language without a stored choice, the
// stored choice and its announcement to every root, merged languages, short
// records, platform variants, duplicates, refused headers, the one-language
// table and its entries, formatting, and damaged text that loads what it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/UI/PelkLocalize.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "TemporaryFolder.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"
#include "tests/LogRecorder.h"

namespace LocalizationTests {

namespace OE = OrvaneEngine;
using Pelk::Localization;
using RaceTests::Add;
using RaceTests::NewObject;
using RaceTests::Text;

// A null string becomes the visible marker "<null>", so a test can tell an entry that has no text
// from an empty text and from a key that was handed back as itself.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }

// Copies the bytes as they are, without decoding, which lets the damaged-text cases pass carriage
// returns and invalid UTF-8 through to the loader. An empty text gives an array of length zero,
// not a null one; the null array is tested separately.
Array<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    return bytes;
}

std::string Get(const char* key) { return Utf8(Localization::Get(Text(key))); }

int Count(int modeBits)
{
    // Every bit asked for has to be set, while further bits in the entry do no harm: asking for 6
    // counts a mode of 7 but not one of 4. The count runs over all recorded entries, so tests that
    // care about later messages clear the list first.
    return static_cast<int>(std::count_if(LogRecorder::Entries().begin(), LogRecorder::Entries().end(),
                                          [&](const LoggedEntry& e) { return (e.mode & modeBits) == modeBits; }));
}

// The localisation state is static and outlives a test, so the fixture gives each test its own
// preferences folder, a fresh log recorder and, at the end, empty hooks.
class Table : public PelkTestScene::Scene {
protected:
    // The player loop's frame: the localize component starts from the delayed calls.
    void Frame()
    {
        // The delayed calls come first, so that a component they start is already running when the
        // scene's own frame follows.
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        Scene::Frame();
    }
    void SetUp() override
    {
        Scene::SetUp();
        // The folder is redirected before the wipe, so the preferences deleted here and the
        // language stored later are the ones in the temporary folder. A choice left over from
        // another test would change which language a load selects.
        SetDocumentsFolder(CoreString(prefs.Path().c_str()));
        OE::PlayerPrefs::DeleteAll();
        log.emplace();
    }
    void TearDown() override
    {
        log.reset();
        // Both hooks are static. One left behind would run in a later test, and the hook of the
        // merge test writes through a pointer to a local variable that is gone by then.
        Localization::localized = nullptr;
        Localization::loadFunction = nullptr;
        Scene::TearDown();
    }
    // Keeps the order of the known languages, so comparing the result also checks the column
    // order. Without a table the list may be null, which reads as empty.
    std::vector<std::string> Languages()
    {
        std::vector<std::string> names;
        Array<ScriptString*>* known = Localization::get_knownLanguages();
        for (int32_t i = 0; known != nullptr && i < known->Count(); ++i)
            names.push_back(Utf8((*known)[static_cast<uintptr_t>(i)]));
        return names;
    }
    // A root with a label that shows the key through the localize component.
    Pelk::UILabel* LocalizedLabel(const char* rootName, const char* key)
    {
        OE::GameObject* top = Root(rootName);
        Add<Pelk::PelkRoot>(top);
        auto* label = Add<Pelk::UILabel>(NewObject("Label", top));
        label->set_bitmapFont(PelkTestFont::MaterialFont(Root("Font")));
        // The localize component is given no key of its own; the label's text is the one place
        // where the key appears, so it is set before the component is added. The label shows the
        // key until a frame has run.
        label->set_text(Text(key));
        Add<Pelk::PelkLocalize>(label->get_gameObject());
        return label;
    }

    TemporaryFolder prefs;
    std::optional<LogRecorder> log;
};

TEST_F(Table, TheFirstLanguageWithoutAStoredChoiceAndTheChoiceStoredAndAnnounced)
{
    // The header names the languages after the KEY column, and each later line holds a key and one
    // text per language. The second argument chooses between replacing the table (false) and
    // merging into it (true).
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B\ngreet,hello,hallo\n"), false));
    EXPECT_EQ(Utf8(Localization::get_language()), "A");
    EXPECT_EQ(Get("greet"), "hello");
    EXPECT_EQ(Get("missing"), "missing");

    Pelk::UILabel* first = LocalizedLabel("First", "greet");
    Pelk::UILabel* second = LocalizedLabel("Second", "greet");
    Frame();
    EXPECT_EQ(Utf8(first->get_text()), "hello");
    // No frame runs between this call and the label checks, so the labels must be updated within
    // set_language itself.
    Localization::set_language(Text("B"));
    EXPECT_EQ(Get("greet"), "hallo");
    EXPECT_EQ(Utf8(OE::PlayerPrefs::GetString(Text(Localization::kLanguagePreference))), "B");
    EXPECT_EQ(Utf8(first->get_text()), "hallo") << "every root hears the change";
    EXPECT_EQ(Utf8(second->get_text()), "hallo");

    // The next start selects the stored language.
    Localization::set_dictionary(nullptr);
    // Dropping the table and the selected name imitates a new start. The stored "B" is then the
    // one thing that can lead to "hallo"; without it the first language would give "hello".
    Localization::languageName = nullptr;
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B\ngreet,hello,hallo\n"), false));
    EXPECT_EQ(Get("greet"), "hallo");
}

TEST_F(Table, AMergedLanguageShowsTheFirstLanguagesTextForKeysItLacks)
{
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B\ngreet,hello,hallo\nbye,goodbye,tschuess\n"), false));
    int fired = 0;
    static int* counter;
    // The hook is a lambda without captures, so it reaches the local count through a static
    // pointer, which has to be set again on each run of the test.
    counter = &fired;
    // A load from inside the notification merges and does not fire again.
    Localization::localized = [] {
        ++*counter;
        EXPECT_TRUE(Localization::merging);
        EXPECT_TRUE(Localization::LoadCSV(Bytes("KEY,B,C\nbye,tschau,ciao\n"), false));
    };
    // The outer load adds column C with a text for greet, then fires the hook. The nested load
    // adds C's text for bye and replaces B's "tschuess" with "tschau". Since merging is on during
    // the hook, the nested load does not fire it again and the count stays at 1.
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,C\ngreet,salve\n"), true));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(Localization::merging);
    EXPECT_EQ(Languages(), (std::vector<std::string>{"A", "B", "C"}));
    // The merge of column D further down would otherwise run the hook again and repeat its nested
    // load.
    Localization::localized = nullptr;
    Localization::set_language(Text("C"));
    EXPECT_EQ(Get("greet"), "salve");
    EXPECT_EQ(Get("bye"), "ciao") << "the nested load merged";
    Localization::set_language(Text("B"));
    EXPECT_EQ(Get("bye"), "tschau");
    EXPECT_EQ(Get("greet"), "hallo") << "a language whose field is missing keeps its text";

    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B,C,D\nnew,1,2,3,4\n"), true));
    Localization::set_language(Text("D"));
    EXPECT_EQ(Get("greet"), "hello") << "the first language stands in";
    EXPECT_EQ(Get("new"), "4");
}

TEST_F(Table, ShortRecordsVariantsAndDuplicateKeys)
{
    // The header has three languages. "short" fills one of them, "wide" has two fields too many,
    // "tap" leaves C empty but has a Mobile variant, and "twice" appears in two records, of which
    // the later one wins.
    ASSERT_TRUE(Localization::LoadCSV(
        Bytes("KEY,A,B,C\nshort,only a\nwide,1,2,3,4,5\ntap,tap,tippen,\ntap Mobile,touch,tippen!,x\n"
              "twice,old,alt,o\ntwice,new,neu,n\n"),
        false));
    EXPECT_EQ(Count(kLogModeScriptWarning), 1) << "one warning for the duplicate";
    EXPECT_EQ(Get("twice"), "new");
    EXPECT_EQ(Get("short"), "only a");
    // The record "tap Mobile" is preferred to the plain "tap", whose text for A would be "tap".
    EXPECT_EQ(Get("tap"), "touch");
    EXPECT_TRUE(Localization::Exists(Text("tap")));
    EXPECT_FALSE(Localization::Exists(Text("tip")));
    Localization::set_language(Text("C"));
    // A language the record does not reach reads as null, not as the key and not as the first
    // language's text. Exists still says true, so it tells nothing about whether there is a text
    // to show.
    EXPECT_EQ(Get("short"), "<null>") << "the entry exists with no text";
    EXPECT_TRUE(Localization::Exists(Text("short")));
    EXPECT_EQ(Get("wide"), "3") << "extra columns are ignored";
    EXPECT_EQ(Get("tap"), "x");
}

TEST_F(Table, RefusedHeadersLeaveTheTableAsItWas)
{
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B\ngreet,hello,hallo\n"), false));
    struct Case {
        const char* text;
        // Errors per load. Each text is loaded twice, once replacing and once merging, hence the
        // factor of two in the check. A header without languages and an empty text are refused
        // silently; a language named twice logs an error.
        int errors;
    } cases[] = {
        {"KEY\ngreet,x\n", 0},
        {"", 0},
        {"KEY,A,B,A\ngreet,x,y,z\n", 1},
    };
    for (const Case& c : cases) {
        LogRecorder::Entries().clear();
        EXPECT_FALSE(Localization::LoadCSV(Bytes(c.text), false)) << c.text;
        EXPECT_FALSE(Localization::LoadCSV(Bytes(c.text), true)) << c.text;
        EXPECT_EQ(Count(kLogModeScriptError), 2 * c.errors) << c.text;
        // The replacing load must also refuse before it drops the old table, or the languages and
        // the text would be gone here.
        EXPECT_EQ(Languages(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(Get("greet"), "hello");
    }
    // The cast picks the overload that takes bytes.
    EXPECT_FALSE(Localization::LoadCSV(static_cast<Array<uint8_t>*>(nullptr), false));
}

TEST_F(Table, WithoutATableGetLogsOneErrorAndTheOneLanguageTableServes)
{
    // With no table at all the result is null and an error is logged, whereas a key missing from a
    // loaded table comes back as itself.
    EXPECT_EQ(Get("greet"), "<null>");
    EXPECT_EQ(Count(kLogModeScriptError), 1);

    static std::string asked;
    Localization::loadFunction = [](ScriptString* path) -> Array<uint8_t>* {
        asked = Utf8(path);
        return asked == "Deutsch" ? Bytes("greet = hallo\nbye = tschuess\n") : nullptr;
    };
    // The Get above ran before there was a load function. Setting loaded back to false lets the
    // table be loaded afresh, now through the hook, which is asked for the language's name and
    // answers with "key = value" lines.
    Localization::loaded = false;
    Localization::set_language(Text("Deutsch"));
    EXPECT_EQ(Get("greet"), "hallo");
    EXPECT_EQ(Languages(), (std::vector<std::string>{"Deutsch"}));
    Localization::Set(Text("extra"), Text("mehr"));
    EXPECT_EQ(Get("extra"), "mehr");

    // A table loaded later hides Set entries for the keys it has.
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,Deutsch\nextra,viel mehr\n"), false));
    // The loaded table has no "bye", so this entry shows, while its "extra" hides the "mehr" that
    // was set earlier.
    Localization::Set(Text("bye"), Text("ade"));
    EXPECT_EQ(Get("extra"), "viel mehr");
    EXPECT_EQ(Get("bye"), "ade");
}

TEST_F(Table, AnUnknownLanguageClearsTheTablesAndGetFallsBackOnce)
{
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B\ngreet,hello,hallo\n"), false));
    Localization::set_language(Text("Z"));
    // Cleared after the language change, so the count covers the two Get calls alone.
    LogRecorder::Entries().clear();
    // The unknown language has emptied the tables, so the key comes back. The first call warns and
    // falls back to language A; the second finds A selected and stays silent.
    EXPECT_EQ(Get("greet"), "greet");
    EXPECT_EQ(Get("greet"), "greet");
    EXPECT_EQ(Count(kLogModeScriptWarning), 1);
    EXPECT_EQ(Utf8(Localization::get_language()), "A");

    // A fresh table without the selected column keeps the column's index:
    // beyond the new rows, keys read as themselves.
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A,B,C\ngreet,a,b,c\n"), false));
    Localization::set_language(Text("C"));
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A\ngreet,a\n"), false));
    // C was the third language, index 2 counted from 0, and a new table with one column does not
    // reset it. The row for greet has just index 0, so the lookup yields the key rather than "a".
    EXPECT_EQ(Localization::languageIndex, 2);
    EXPECT_EQ(Get("greet"), "greet");
}

TEST_F(Table, FormatFillsTheTextAndABadFormatRaises)
{
    // The quotes belong to the CSV field and are removed, while the braces stay for Format. "{x}"
    // names no argument number, yet it loads without complaint and raises when it is formatted.
    ASSERT_TRUE(Localization::LoadCSV(Bytes("KEY,A\nlap,\"Lap {0} of {1}\"\nbad,{x}\n"), false));
    auto* args = Array<ScriptObject*>::New(2);
    (*args)[0] = Text("3");
    (*args)[1] = Text("5");
    EXPECT_EQ(Utf8(Localization::Format(Text("lap"), reinterpret_cast<ScriptArray*>(args))), "Lap 3 of 5");
    EXPECT_THROW(Localization::Format(Text("bad"), reinterpret_cast<ScriptArray*>(args)), ScriptException);
}

// Damaged text: what can be read is loaded, nothing hangs or crashes.
TEST_F(Table, DamagedTextLoadsWhatItCan)
{
    // The cases in turn: a quote that is never closed must not cost the records before it, a lone
    // carriage return ends a line, a key without any field reads as itself, and bytes that are not
    // UTF-8 do not stop the next record.
    struct Case {
        std::string text;
        const char* key;
        const char* expected;
    } cases[] = {
        {"KEY,A\nok,fine\nopen,\"never closed\nmore\n", "ok", "fine"},
        {"KEY,A\rok,fine\rnext,also\r", "next", "also"},
        {"KEY,A\nlonely\nok,fine\n", "lonely", "lonely"},
        {"KEY,A\nbad,\xff\xfe\xc3\nok,fine\n", "ok", "fine"},
    };
    for (const Case& c : cases) {
        Localization::set_dictionary(nullptr);
        Localization::languageName = nullptr;
        ASSERT_TRUE(Localization::LoadCSV(Bytes(c.text), false));
        EXPECT_EQ(Get(c.key), c.expected) << c.text;
    }
    // The table of the last case is still loaded. The invalid bytes must give some text, but which
    // one is left open.
    EXPECT_NE(Get("bad"), "<null>");

    // One record with a single text faces 100000 languages, L0 to L99999. Selecting the last one
    // must find an empty place rather than read past the record's end.
    std::string many = "KEY";
    for (int i = 0; i < 100000; ++i)
        many += ",L" + std::to_string(i);
    many += "\nk,first\n";
    ASSERT_TRUE(Localization::LoadCSV(Bytes(many), false));
    EXPECT_EQ(Languages().size(), 100000u);
    Localization::set_language(Text("L99999"));
    EXPECT_EQ(Get("k"), "<null>");
    Localization::set_language(Text("L0"));
    EXPECT_EQ(Get("k"), "first");
}

}  // namespace LocalizationTests
