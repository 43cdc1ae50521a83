/*
 * Offers typed preferences on top of the shared UserDefaults store, keeping no state of its own.
 * Each method that takes a key passes it through ConvertKey first; one that did not would miss
 * values stored under keys containing "@". Setters change memory only, until Save.
 */
#include "Platform/Foundation/PlayerPrefs.h"

#include <algorithm>
#include <string>

#include "Platform/Foundation/UserDefaults.h"

// Different keys can meet here: "a@b" and "a_b" both become "a_b" and share one value.
std::string PlayerPrefs::ConvertKey(std::string_view key)
{
    std::string converted(key);
    std::replace(converted.begin(), converted.end(), '@', '_');
    return converted;
}

bool PlayerPrefs::TrySetInt(std::string_view key, int32_t value)
{
    UserDefaults::Standard().SetInteger(ConvertKey(key), value);
    return true;
}

bool PlayerPrefs::TrySetFloat(std::string_view key, float value)
{
    // The float is widened to double, which is exact, so GetFloat gets the same number back.
    UserDefaults::Standard().SetReal(ConvertKey(key), value);
    return true;
}

bool PlayerPrefs::TrySetString(std::string_view key, std::string_view value)
{
    UserDefaults::Standard().SetText(ConvertKey(key), value);
    return true;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue)
{
    const std::optional<UserDefaults::Value> value = UserDefaults::Standard().Find(ConvertKey(key));
    // The type must match as well as the key, so HasKey can be true while this returns the
    // default.
    if (!value || value->index() != UserDefaults::kInteger)
        return defaultValue;
    return static_cast<int32_t>(std::get<int64_t>(*value));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    const std::optional<UserDefaults::Value> value = UserDefaults::Standard().Find(ConvertKey(key));
    if (!value || value->index() != UserDefaults::kReal)
        return defaultValue;
    return static_cast<float>(std::get<double>(*value));
}

CoreString PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    const std::optional<UserDefaults::Value> value = UserDefaults::Standard().Find(ConvertKey(key));
    if (!value || value->index() != UserDefaults::kText)
        return CoreString(defaultValue.begin(), defaultValue.end());
    const std::string& text = std::get<std::string>(*value);
    // Built from pointer and size, so text with embedded zero bytes is kept whole.
    return CoreString(text.data(), text.size());
}

bool PlayerPrefs::HasKey(std::string_view key) { return UserDefaults::Standard().Contains(ConvertKey(key)); }

void PlayerPrefs::DeleteKey(std::string_view key) { UserDefaults::Standard().Remove(ConvertKey(key)); }

void PlayerPrefs::DeleteAll() { UserDefaults::Standard().RemoveAll(); }

bool PlayerPrefs::Save() { return UserDefaults::Standard().Synchronize(); }
