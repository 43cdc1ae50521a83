/*
 * Loads the record on demand and caches it in data, so callers share one object and their changes
 * to it are what Save writes. Save itself goes through GetData, so saving before anything was
 * loaded reads the stored text first instead of replacing it with defaults. A text with problems
 * is copied to a second key as soon as it is read.
 */
#include "Scripts/FrontEnd/SaveDataHolder.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/FrontEnd/SaveDataJson.h"
#include "Scripts/EngineApi/Debug.h"

namespace FrontEnd {

namespace {

using OrvaneEngine::PlayerPrefs;

ScriptString* Key(const char* key) { return ScriptString::NewUtf8(key); }

ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.data(), text.size()); }

// Keeps a text that could not be read whole, so the next save (which writes
// the mended record) loses nothing for good.
void KeepUnreadable(const std::string& text, const std::vector<std::string>& problems)
{
    std::string message = "The saved progress could not be read whole (";
    // Three problems at most are spelled out; five give three texts followed by "; and 2 more".
    for (size_t i = 0; i < problems.size() && i < 3; ++i)
        message += (i == 0 ? "" : "; ") + problems[i];
    if (problems.size() > 3)
        message += "; and " + std::to_string(problems.size() - 3) + " more";
    message += std::string("); the text is kept under \"") + SaveDataHolder::kUnreadableKey + "\"";
    OrvaneEngine::Debug::LogErrorMessage(Text(message));
    // The key holds one text, so a later unreadable one replaces the one kept before.
    PlayerPrefs::SetString(Key(SaveDataHolder::kUnreadableKey), Text(text));
    PlayerPrefs::Save();
}

}  // namespace

SaveData* SaveDataHolder::GetData()
{
    if (data != nullptr)
        return data;
    // Defaults go in first, so the early returns below still hand out a usable record.
    data = SaveData::New();
    if (!PlayerPrefs::HasKey(Key(kSaveKey)))
        return data;
    ScriptString* stored = PlayerPrefs::GetString(Key(kSaveKey));
    if (stored == nullptr || stored->Length() == 0)
        return data;
    const std::string text = ScriptString::ToUtf8(stored);
    SaveDataReadResult read = SaveDataJson::Read(text);
    data = read.record;
    if (!read.problems.empty())
        KeepUnreadable(text, read.problems);
    return data;
}

void SaveDataHolder::Save()
{
    const std::string text = SaveDataJson::Write(*GetData());
    PlayerPrefs::SetString(Key(kSaveKey), Text(text));
    PlayerPrefs::Save();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SaveDataHolder, Pelk::StaticSingleton<FrontEnd::SaveDataHolder>, FIELD(data),
                    METHOD(GetData), METHOD(Save));
