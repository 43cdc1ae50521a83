#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/TextByteReader.h"
#include "Scripts/UIToolkit/Internal/TextKeyIndex.h"

namespace Pelk {

// The toolkit's process-wide string table: one text per language for each
// key, the languages the table knows and the selected one. The selection is
// kept in the player preferences (kLanguagePreference) and announced to
// every interface root (kLanguageChangedMessage) so that localised labels
// refresh. A static class: nothing is loaded before the first access, which
// looks for the default table (kDefaultTablePath) once.
//
// The table is comma-separated text: a header naming the languages after
// its first field, then one record per key with one text per language. A
// header that names a language twice is refused with an error, as is one
// with fewer than two fields; a refused file leaves the table as it was.
// The older format, one key = value text per language, fills a one-language
// table instead.
//
// A key with kVariantSuffix appended wins over the plain key. Texts live in
// one rooted store, row by row (one row per key, one column per language):
// a lookup is one hash of the key, plus one of its variant only while some
// key of the tables carries the suffix. Main thread only.
class Localization : public ScriptObject {
public:
    // Replaces the reading of text assets from the resources: the bytes
    // under a path, null when absent.
    using LoadFunction = Array<uint8_t>* (*)(ScriptString* path);
    // Fired after a language was selected or a table was loaded.
    using Notification = void (*)();

    // ---- Texts ----
    static constexpr const char* kLanguagePreference = "Language";
    static constexpr const char* kDefaultLanguage = "English";
    static constexpr const char* kDefaultTablePath = "Localization";
    static constexpr const char* kVariantSuffix = " Mobile";
    // Broadcast through every root after the language changed.
    static constexpr const char* kLanguageChangedMessage = "OnLanguageChanged";
    static constexpr const char* kNoDataError = "Localization: no localisation data is present";
    static constexpr const char* kLanguageNotFoundPrefix = "Localization: language not found: ";
    static constexpr const char* kDuplicateKeyPrefix = "Localization: the key \"";
    static constexpr const char* kDuplicateKeySuffix = "\" is in the table twice; the later record wins";
    static constexpr const char* kAddFailedPrefix = "Localization: unable to add \"";
    static constexpr const char* kAddFailedInfix = "\" to the table: ";
    static constexpr const char* kDuplicateLanguagePrefix = "Localization: the table's header names \"";
    static constexpr const char* kDuplicateLanguageSuffix = "\" twice; the table was not loaded";
    static constexpr const char* kObsoleteLocalizeText = "Use Localization.Get instead";
    static constexpr const char* kObsoleteIsActiveText =
        "Localization is now always active. You no longer need to check this property.";

    // ---- Static state, in order ----
    static LoadFunction loadFunction;
    static Notification localized;
    // The default table has been looked for.
    static bool loaded;
    // One name per column of the table; null before any table.
    static Array<ScriptString*>* languages;
    // Column of the selected language; -1 when none.
    static int32_t languageIndex;
    static ScriptString* languageName;
    // Set while localized runs after a table load.
    static bool merging;

    // ---- Properties ----
    // The table's keys and their rows (TextAt), after the load check. Set
    // to null forgets the table and that the default one was looked for;
    // set to the table itself marks it as loaded.
    static const TextKeyIndex& get_dictionary();
    static void set_dictionary(const TextKeyIndex* value);
    // A key's text in a column of the table (null outside it).
    static ScriptString* TextAt(int32_t row, int32_t column);
    static Array<ScriptString*>* get_knownLanguages();
    // Selects the stored (or default) language on first read.
    static ScriptString* get_language();
    // A different name is kept and selected; the same one does nothing.
    static void set_language(ScriptString* value);
    // Obsolete (kObsoleteIsActiveText): always true.
    static bool get_isActive() { return true; }

    // ---- Loading ----
    // The asset's key = value text as the one-language table of its name.
    static void Load(OrvaneEngine::TextAsset* asset);
    static void Set(ScriptString* language, Array<uint8_t>* bytes);
    // Installs a one-language table, selects it and announces it.
    static void Set(ScriptString* language, const TextByteReader::KeyValues& texts);
    // Adds or replaces one entry of the one-language table.
    static void Set(ScriptString* key, ScriptString* text);
    // A fresh table, or with merge the header's new languages and the
    // records' texts merged into the loaded one. False for absent bytes and
    // a refused header.
    static bool LoadCSV(OrvaneEngine::TextAsset* asset, bool merge);
    static bool LoadCSV(Array<uint8_t>* bytes, bool merge);

    // ---- Lookup ----
    // The key's text in the selected language (its variant first), the key
    // itself when no table has it; null without any table (one error).
    static ScriptString* Get(ScriptString* key);
    // Obsolete (kObsoleteLocalizeText): Get.
    static ScriptString* Localize(ScriptString* key) { return Get(key); }
    // Get's text composite-formatted with the arguments.
    static ScriptString* Format(ScriptString* key, ScriptArray* arguments);
    static bool Exists(ScriptString* key);

private:
    ORVANE_SCRIPT_ACCESS;

    static bool LoadDictionary(ScriptString* language);
    static bool LoadAndSelect(ScriptString* language);
    static bool SelectLanguage(ScriptString* language);
    static bool HasLanguage(ScriptString* language);
    // A record's texts into the store (indices only when merging).
    static void AddCSV(BufferList<ScriptString*>* record, const std::vector<ScriptString*>* newLanguages,
                       const std::vector<int32_t>* indices);
    static void ExtractStrings(BufferList<ScriptString*>* record, const std::vector<ScriptString*>* newLanguages,
                               const std::vector<int32_t>* indices, int32_t row);
    // The header's languages after its first field; false (one error) when
    // a language is named twice.
    static bool ReadHeader(BufferList<ScriptString*>* header, std::vector<ScriptString*>& names);
    static void StartFresh(const std::vector<ScriptString*>& names);
    static std::vector<ScriptString*> StartMerge(const std::vector<ScriptString*>& names);
    // The store widened to the new column count, each new column a copy of
    // the row's first text.
    static void Widen(int32_t columns);
    // A row for a new key, indexed.
    static int32_t NewRow(ScriptString* key);
    static void AddSingle(ScriptString* key, ScriptString* text);
    static void ClearTable();
    static void ClearSingleTable();
    static void ClearTables();
    static void Announce();
    static void NotifyLoaded();
    static ScriptString* LanguagePreference();
    // The first hit of the table and the one-language table for the key.
    static bool Lookup(std::u16string_view key, ScriptString*& text);
    static bool Holds(std::u16string_view key);
    static void NoteKey(std::u16string_view key);

    // The table's rows: row r's key is keyStore[r], its texts are
    // textStore[r * columns ...]. The index views the stored keys.
    static TextKeyIndex tableRows;
    static BufferList<ScriptString*>* keyStore;
    static BufferList<ScriptString*>* textStore;
    static int32_t columns;
    static int32_t rowCount;
    // The one-language table: slot i's key is singleKeys[i], its text
    // singleTexts[i].
    static TextKeyIndex singleTable;
    static BufferList<ScriptString*>* singleKeys;
    static BufferList<ScriptString*>* singleTexts;
    // Some key of either table ends in kVariantSuffix.
    static bool variantKeys;
};

}  // namespace Pelk
