/*
 * Turns text keys into texts of the current language. Two static stores hold them: a CSV table
 * with one row per key and one column per language, and a one-language table filled from key-value
 * data or by single Set calls. Reads load the data on first use through LoadDictionary, which
 * tries the default CSV table and then a file named after the language. Selecting a language sets
 * languageIndex, the column that Lookup reads, and announces the change. Lookup asks the CSV table
 * first and the one-language table second.
 */
#include "Scripts/UIToolkit/Controls/Localization.h"

#include <exception>
#include <string>

#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

ScriptString* LocalizationText(const char* text) { return ScriptString::NewUtf8(text); }

bool TableTextEmpty(ScriptString* s) { return PelkTools::IsEmptyText(s); }

// Null reads as an empty view, so names can be compared without null checks, and a null name
// equals an empty one.
std::u16string_view TableView(ScriptString* s) { return s == nullptr ? std::u16string_view() : s->View(); }

std::u16string_view VariantSuffix()
{
    // Built on the first call and copied into a string of its own, so the view does not depend on
    // a script string staying alive.
    static const std::u16string suffix = [] {
        ScriptString* s = ScriptString::NewUtf8(Localization::kVariantSuffix);
        return std::u16string(s->View());
    }();
    return suffix;
}

// The key with the variant suffix, in a buffer reused from call to call.
std::u16string_view VariantKey(std::u16string_view key)
{
    // The returned view holds until the next call, so use it at once, as Get and Exists do, and do
    // not store it.
    static std::u16string scratch;
    scratch.assign(key);
    scratch.append(VariantSuffix());
    return scratch;
}

void TableError(const std::string& text) { Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str())); }
void TableWarning(const std::string& text) { Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str())); }

Array<uint8_t>* TableResourceBytes(ScriptString* path)
{
    auto* asset = Resources::Load<TextAsset>(path);
    return OrvaneEngine::Object::op_Implicit(asset) ? asset->get_bytes() : nullptr;
}

Array<uint8_t>* TableBytesAt(ScriptString* path)
{
    // A set loadFunction replaces the resource lookup entirely; when it returns null, the
    // resources are not tried.
    return Localization::loadFunction != nullptr ? Localization::loadFunction(path) : TableResourceBytes(path);
}

}  // namespace

Localization::LoadFunction Localization::loadFunction = nullptr;
Localization::Notification Localization::localized = nullptr;
bool Localization::loaded = false;
Array<ScriptString*>* Localization::languages = nullptr;
// -1 means that no column is chosen yet; Get then finds one by languageName.
int32_t Localization::languageIndex = -1;
ScriptString* Localization::languageName = nullptr;
// True while NotifyLoaded runs its callback; LoadCSV then merges even when its merge argument is
// false.
bool Localization::merging = false;
// Maps a key to its row number. The text for a row and column is in textStore at row * columns +
// column.
TextKeyIndex Localization::tableRows;
BufferList<ScriptString*>* Localization::keyStore = nullptr;
BufferList<ScriptString*>* Localization::textStore = nullptr;
int32_t Localization::columns = 0;
int32_t Localization::rowCount = 0;
TextKeyIndex Localization::singleTable;
BufferList<ScriptString*>* Localization::singleKeys = nullptr;
BufferList<ScriptString*>* Localization::singleTexts = nullptr;
// Set once a key ending in the variant suffix is stored, so that lookups skip the extra search
// when there is none.
bool Localization::variantKeys = false;

// ---- Properties ----

const TextKeyIndex& Localization::get_dictionary()
{
    if (!loaded)
        LoadDictionary(LanguagePreference());
    return tableRows;
}

void Localization::set_dictionary(const TextKeyIndex* value)
{
    // Null empties the CSV table and clears loaded, so the next read loads again.
    loaded = value != nullptr;
    if (value == nullptr)
        ClearTable();
}

// Also creates the two stores the first time. columns keeps its value, because NewRow calls this
// with a column count already in force.
void Localization::ClearTable()
{
    tableRows.Clear();
    rowCount = 0;
    keyStore = BufferList<ScriptString*>::New();
    textStore = BufferList<ScriptString*>::New();
}

void Localization::ClearSingleTable()
{
    singleTable.Clear();
    singleKeys = BufferList<ScriptString*>::New();
    singleTexts = BufferList<ScriptString*>::New();
}

ScriptString* Localization::TextAt(int32_t row, int32_t column)
{
    // Null for a position outside the table. In range, row 2 and column 1 of a three-column table
    // read slot 2 * 3 + 1 = 7.
    if (row < 0 || row >= rowCount || column < 0 || column >= columns)
        return nullptr;
    return (*textStore)[row * columns + column];
}

Array<ScriptString*>* Localization::get_knownLanguages()
{
    if (!loaded)
        LoadDictionary(LanguagePreference());
    return languages;
}

ScriptString* Localization::get_language()
{
    if (TableTextEmpty(languageName)) {
        // Set before LoadAndSelect, so that LoadDictionary passes over the default table and goes
        // to the language's own file.
        loaded = true;
        languageName = LanguagePreference();
        LoadAndSelect(languageName);
    }
    return languageName;
}

void Localization::set_language(ScriptString* value)
{
    // Choosing the current language again neither reloads nor announces anything.
    if (PelkTools::SameText(value, languageName))
        return;
    languageName = value;
    LoadAndSelect(value);
}

ScriptString* Localization::LanguagePreference()
{
    return PlayerPrefs::GetString(LocalizationText(kLanguagePreference), LocalizationText(kDefaultLanguage));
}

// ---- Selection ----

bool Localization::LoadDictionary(ScriptString* language)
{
    Array<uint8_t>* bytes = nullptr;
    if (!loaded) {
        bytes = TableBytesAt(LocalizationText(kDefaultTablePath));
        // Set before parsing, so a missing or refused default table is not read again on every
        // lookup.
        loaded = true;
    }
    // Null bytes, a header without a language and a repeated language all return false here, and
    // the language's own file is tried next.
    if (LoadCSV(bytes, false))
        return true;
    if (TableTextEmpty(language))
        language = languageName;
    if (TableTextEmpty(language))
        return false;
    if (loadFunction != nullptr) {
        bytes = loadFunction(language);
    } else if (auto* asset = Resources::Load<TextAsset>(language); OrvaneEngine::Object::op_Implicit(asset)) {
        bytes = asset->get_bytes();
    }
    if (bytes == nullptr)
        return false;
    Set(language, bytes);
    return true;
}

bool Localization::LoadAndSelect(ScriptString* language)
{
    if (!TableTextEmpty(language)) {
        // LoadDictionary can succeed by filling the one-language table. tableRows is then still
        // empty, SelectLanguage returns false, and the singleTable check below reports the
        // success.
        if (tableRows.empty() && !LoadDictionary(language))
            return false;
        if (SelectLanguage(language))
            return true;
    }
    if (!singleTable.empty())
        return true;
    ClearTables();
    // An empty language also forgets the saved choice, so LanguagePreference returns the default
    // again.
    if (TableTextEmpty(language))
        PlayerPrefs::DeleteKey(LocalizationText(kLanguagePreference));
    return false;
}

bool Localization::SelectLanguage(ScriptString* language)
{
    // Reset first, so a failed selection leaves no old column in use.
    languageIndex = -1;
    if (tableRows.empty())
        return false;
    for (int32_t i = 0; languages != nullptr && i < languages->Count(); ++i) {
        if (TableView((*languages)[static_cast<uintptr_t>(i)]) != TableView(language))
            continue;
        // The one-language texts belong to the previous selection and would otherwise still answer
        // for keys the CSV table lacks.
        ClearSingleTable();
        languageIndex = i;
        languageName = language;
        PlayerPrefs::SetString(LocalizationText(kLanguagePreference), language);
        // Comes after the index, name and preference are set, so listeners already read the new
        // language.
        Announce();
        return true;
    }
    return false;
}

bool Localization::HasLanguage(ScriptString* language)
{
    for (int32_t i = 0; languages != nullptr && i < languages->Count(); ++i)
        if (TableView((*languages)[static_cast<uintptr_t>(i)]) == TableView(language))
            return true;
    return false;
}

void Localization::Announce()
{
    if (localized != nullptr)
        localized();
    PelkRoot::BroadcastToRoots(LocalizationText(kLanguageChangedMessage));
}

void Localization::ClearTables()
{
    ClearSingleTable();
    ClearTable();
    variantKeys = false;
}

// ---- The one-language table ----

void Localization::Load(TextAsset* asset)
{
    if (!OrvaneEngine::Object::op_Implicit(asset))
        return;
    TextByteReader* reader = TextByteReader::New(asset);
    Set(asset->get_name(), reader->ReadKeyValues());
}

void Localization::Set(ScriptString* language, Array<uint8_t>* bytes)
{
    Set(language, TextByteReader::New(bytes)->ReadKeyValues());
}

void Localization::Set(ScriptString* language, const TextByteReader::KeyValues& texts)
{
    languageName = language;
    PlayerPrefs::SetString(LocalizationText(kLanguagePreference), language);
    ClearSingleTable();
    for (const auto& [key, text] : texts)
        AddSingle(ScriptString::NewUtf16(key.data(), static_cast<int32_t>(key.size())),
                  ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size())));
    loaded = true;
    // Get resolves the -1 against the one-entry languages list, which gives index 0.
    languageIndex = -1;
    languages = Array<ScriptString*>::New(1);
    (*languages)[0] = language;
    Announce();
}

// Adds or replaces one text in the one-language table. No announcement goes out, unlike the Set
// calls for a whole language.
void Localization::Set(ScriptString* key, ScriptString* text)
{
    if (key == nullptr)
        return;
    if (singleTexts == nullptr)
        ClearSingleTable();
    if (const int32_t slot = singleTable.Find(key->View()); slot >= 0) {
        (*singleTexts)[slot] = text;
        return;
    }
    AddSingle(key, text);
}

void Localization::AddSingle(ScriptString* key, ScriptString* text)
{
    // The slot is the list size before the adds, so the insert must come first and both lists must
    // grow together. The key must not be in singleTable yet; Set checks that.
    singleTable.Insert(key->View(), singleKeys->size);
    singleKeys->Add(key);
    singleTexts->Add(text);
    NoteKey(key->View());
}

void Localization::NoteKey(std::u16string_view key)
{
    // The size test comes first because for a shorter key the subtraction would wrap round and
    // substr would throw.
    if (key.size() >= VariantSuffix().size() && key.substr(key.size() - VariantSuffix().size()) == VariantSuffix())
        variantKeys = true;
}

// ---- The table ----

bool Localization::LoadCSV(TextAsset* asset, bool merge)
{
    return LoadCSV(OrvaneEngine::Object::op_Implicit(asset) ? asset->get_bytes() : nullptr, merge);
}

bool Localization::ReadHeader(BufferList<ScriptString*>* header, std::vector<ScriptString*>& names)
{
    // Skips cell 0, the heading of the key column: {KEY, English, French} gives {English, French}.
    // The caller has checked for two cells, so names is never empty and StartFresh can use its
    // front.
    names.assign(header->Items() + 1, header->Items() + header->size);
    TextKeyIndex seen;
    for (ScriptString* name : names) {
        if (!seen.Contains(TableView(name))) {
            seen.Insert(TableView(name), 0);
            continue;
        }
        // One repeated language refuses the whole file. No table has been changed at this point,
        // so the old texts stay.
        TableError(kDuplicateLanguagePrefix + ScriptString::ToUtf8(name) + kDuplicateLanguageSuffix);
        return false;
    }
    return true;
}

void Localization::StartFresh(const std::vector<ScriptString*>& names)
{
    ClearTable();
    // The CSV rows are gone, but the one-language table stays and may still hold variant keys.
    variantKeys = !singleTable.empty() && variantKeys;
    columns = static_cast<int32_t>(names.size());
    languages = Array<ScriptString*>::New(columns);
    if (!loaded) {
        // Without a saved choice the file's first language is taken.
        languageName = PlayerPrefs::GetString(LocalizationText(kLanguagePreference), names.front());
        loaded = true;
    }
    for (int32_t i = 0; i < columns; ++i) {
        (*languages)[static_cast<uintptr_t>(i)] = names[static_cast<size_t>(i)];
        if (TableView(names[static_cast<size_t>(i)]) == TableView(languageName))
            languageIndex = i;
    }
}

std::vector<ScriptString*> Localization::StartMerge(const std::vector<ScriptString*>& names)
{
    std::vector<ScriptString*> added;
    for (ScriptString* name : names)
        if (!HasLanguage(name))
            added.push_back(name);
    if (added.empty())
        return names;
    // New languages go to the end, so existing columns keep their numbers: {English, French}
    // merged with a file of {French, German} becomes {English, French, German}.
    const int32_t before = languages->Count();
    Array<ScriptString*>* grown = Array<ScriptString*>::New(before + static_cast<int32_t>(added.size()));
    for (int32_t i = 0; i < before; ++i)
        (*grown)[static_cast<uintptr_t>(i)] = (*languages)[static_cast<uintptr_t>(i)];
    for (size_t i = 0; i < added.size(); ++i)
        (*grown)[static_cast<uintptr_t>(before) + i] = added[i];
    languages = grown;
    Widen(grown->Count());
    return names;
}

void Localization::Widen(int32_t wider)
{
    auto* store = BufferList<ScriptString*>::New();
    for (int32_t r = 0; r < rowCount; ++r) {
        // Cells of the added columns start with the row's first text, so a key the merged file
        // lacks still shows something. Going from two to three columns, {A, B} becomes {A, B, A}.
        ScriptString* first = columns > 0 ? (*textStore)[r * columns] : nullptr;
        for (int32_t c = 0; c < wider; ++c)
            store->Add(c < columns ? (*textStore)[r * columns + c] : first);
    }
    textStore = store;
    // Changed last, because the loop above still reads the old store by the old width.
    columns = wider;
}

int32_t Localization::NewRow(ScriptString* key)
{
    if (textStore == nullptr)
        ClearTable();
    keyStore->Add(key);
    // Fills the row to the full width, which the row * columns addressing relies on. With two rows
    // of three columns, the new row is number 2 and takes slots 6 to 8.
    for (int32_t c = 0; c < columns; ++c)
        textStore->Add(nullptr);
    tableRows.Insert(key->View(), rowCount);
    return rowCount++;
}

bool Localization::LoadCSV(Array<uint8_t>* bytes, bool merge)
{
    if (bytes == nullptr)
        return false;
    TextByteReader* reader = TextByteReader::New(bytes);
    BufferList<ScriptString*>* header = reader->ReadCsvRow();
    if (header == nullptr || header->size < 2)
        return false;
    std::vector<ScriptString*> names;
    if (!ReadHeader(header, names))
        return false;
    // With no language chosen, the load counts as a first one, so StartFresh picks the language.
    if (TableTextEmpty(languageName))
        loaded = false;
    const bool fresh = !loaded || !(merge || merging) || languages == nullptr || languages->Count() == 0;
    std::vector<ScriptString*> newLanguages;
    std::vector<int32_t> indices;
    if (fresh) {
        StartFresh(names);
    } else {
        newLanguages = StartMerge(names);
        // indices holds the table column for each language of the file, in file order. With
        // {English, French, German} in the table and {French, German} in the file it is {1, 2}.
        for (ScriptString* name : newLanguages)
            for (int32_t i = 0; i < languages->Count(); ++i)
                if (TableView((*languages)[static_cast<uintptr_t>(i)]) == TableView(name)) {
                    indices.push_back(i);
                    break;
                }
    }
    for (BufferList<ScriptString*>* record = reader->ReadCsvRow(); record != nullptr && record->size > 0;
         record = reader->ReadCsvRow()) {
        if (!TableTextEmpty((*record)[0]))
            AddCSV(record, fresh ? nullptr : &newLanguages, fresh ? nullptr : &indices);
    }
    NotifyLoaded();
    return true;
}

void Localization::NotifyLoaded()
{
    if (merging || localized == nullptr)
        return;
    merging = true;
    // The callback is taken out while it runs, so a LoadCSV inside it adds its texts without
    // calling back again. Restore puts it back on leaving, even when the callback throws.
    Notification callback = localized;
    localized = nullptr;
    struct Restore {
        Notification callback;
        ~Restore()
        {
            localized = callback;
            merging = false;
        }
    } restore{callback};
    callback();
}

void Localization::AddCSV(BufferList<ScriptString*>* record, const std::vector<ScriptString*>* newLanguages,
                          const std::vector<int32_t>* indices)
{
    if (record->size < 2 || TableTextEmpty((*record)[0]))
        return;
    ScriptString* key = (*record)[0];
    const std::u16string_view name = key->View();
    if (const int32_t found = tableRows.Find(name); found >= 0) {
        if (newLanguages == nullptr) {
            // In a fresh load the later record wins. The row is blanked first, since a shorter
            // record would leave some of the earlier texts in place. In a merge a known key is
            // normal, and its other languages stay.
            for (int32_t c = 0; c < columns; ++c)
                (*textStore)[found * columns + c] = nullptr;
            TableWarning(kDuplicateKeyPrefix + ScriptString::ToUtf8(key) + kDuplicateKeySuffix);
        }
        ExtractStrings(record, newLanguages, indices, found);
        return;
    }
    // A failing row is logged with its key, and the load goes on with the next record.
    try {
        const int32_t row = NewRow(key);
        NoteKey(name);
        ExtractStrings(record, newLanguages, indices, row);
    } catch (const std::exception& e) {
        TableError(kAddFailedPrefix + ScriptString::ToUtf8(key) + kAddFailedInfix + e.what());
    }
}

void Localization::ExtractStrings(BufferList<ScriptString*>* record, const std::vector<ScriptString*>* newLanguages,
                                  const std::vector<int32_t>* indices, int32_t row)
{
    // Points into the store, so nothing may be added to textStore while this is in use.
    ScriptString** texts = textStore->Items() + row * columns;
    if (newLanguages == nullptr) {
        // Field i goes to column i - 1. Surplus fields are ignored, and a short record leaves the
        // remaining cells as they were.
        for (int32_t i = 1; i < record->size && i < columns + 1; ++i)
            texts[i - 1] = (*record)[i];
        return;
    }
    for (size_t i = 0; i < indices->size(); ++i) {
        // Field 0 is the key, so texts start at 1. With indices {2, 0}, field 1 goes to column 2
        // and field 2 to column 0.
        const int32_t field = static_cast<int32_t>(i) + 1;
        if (field < record->size)
            texts[(*indices)[i]] = (*record)[field];
    }
}

// ---- Lookup ----

bool Localization::Lookup(std::u16string_view key, ScriptString*& text)
{
    // Needs languageIndex at 0 or above, which Get ensures before calling. A row with a null cell
    // still counts as found, so Get returns null for it and not the key.
    if (const int32_t row = tableRows.Find(key); row >= 0 && languageIndex < columns) {
        text = (*textStore)[row * columns + languageIndex];
        return true;
    }
    if (const int32_t slot = singleTable.Find(key); slot >= 0) {
        text = (*singleTexts)[slot];
        return true;
    }
    return false;
}

ScriptString* Localization::Get(ScriptString* key)
{
    if (!loaded)
        LoadDictionary(LanguagePreference());
    if (languages == nullptr) {
        TableError(kNoDataError);
        return nullptr;
    }
    // Read before the index check, because get_language may itself load and select a language.
    ScriptString* lang = get_language();
    if (languageIndex == -1) {
        for (int32_t i = 0; i < languages->Count(); ++i)
            if (TableView((*languages)[static_cast<uintptr_t>(i)]) == TableView(lang)) {
                languageIndex = i;
                break;
            }
    }
    if (languageIndex == -1) {
        // Falls back to the first language. The index is then no longer -1, so the warning is not
        // repeated on every call.
        languageIndex = 0;
        languageName = (*languages)[0];
        TableWarning(kLanguageNotFoundPrefix + ScriptString::ToUtf8(lang));
    }
    if (key == nullptr)
        return nullptr;
    ScriptString* text = nullptr;
    // The variant text takes precedence; without one the plain key is tried, and an unknown key
    // comes back as its own text.
    if (variantKeys && Lookup(VariantKey(key->View()), text))
        return text;
    return Lookup(key->View(), text) ? text : key;
}

ScriptString* Localization::Format(ScriptString* key, ScriptArray* arguments)
{
    // Since Get returns an unknown key unchanged, the key itself then serves as the format.
    return ScriptFormat::Composite(ScriptFormat::FormatOf(Get(key)), arguments);
}

bool Localization::Holds(std::u16string_view key) { return tableRows.Contains(key) || singleTable.Contains(key); }

bool Localization::Exists(ScriptString* key)
{
    if (!loaded)
        set_language(LanguagePreference());
    const std::u16string_view name = TableView(key);
    // A variant alone is enough for a key to count as existing. A null key is looked up as an
    // empty name.
    return (variantKeys && Holds(VariantKey(name))) || Holds(name);
}

}  // namespace Pelk

namespace {
using SetEntrySignature = void(ScriptString*, ScriptString*);
using LoadCsvSignature = bool(Array<uint8_t>*, bool);
}  // namespace

// The stores are private static fields so that the collector keeps the texts.
ORVANE_SCRIPT_CLASS(Pelk::Localization, ScriptObject, STATIC_FIELD(loaded), STATIC_FIELD(languages),
                    STATIC_FIELD(languageIndex), STATIC_FIELD(languageName), STATIC_FIELD(merging),
                    ::ScriptReflection::MakeStaticField<T>("keyStore", &T::keyStore, kFieldPrivate),
                    ::ScriptReflection::MakeStaticField<T>("textStore", &T::textStore, kFieldPrivate),
                    ::ScriptReflection::MakeStaticField<T>("singleKeys", &T::singleKeys, kFieldPrivate),
                    ::ScriptReflection::MakeStaticField<T>("singleTexts", &T::singleTexts, kFieldPrivate),
                    METHOD(get_knownLanguages), METHOD(get_language), METHOD(set_language), METHOD(get_isActive),
                    STATIC_METHOD_SIG(Set, SetEntrySignature),
                    STATIC_METHOD_SIG(LoadCSV, LoadCsvSignature), METHOD(Get), METHOD(Localize),
                    METHOD(Format), METHOD(Exists));
