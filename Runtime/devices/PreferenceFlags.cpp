/*
 * Layers yes/no flags over string preferences; a missing key reads as an empty string, so
 * GetPrefFlag falls through to its default.
 */
#include "Runtime/devices/PreferenceFlags.h"

#include <string_view>

#include "Platform/Foundation/PlayerPrefs.h"

std::string GetPrefString(const char* key)
{
    CoreString value = PlayerPrefs::GetString(key, {});
    // Passing the size keeps characters after an embedded null.
    return std::string(value.c_str(), value.size());
}

bool GetPrefFlag(const char* key, bool defaultValue)
{
    std::string value = GetPrefString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPrefString(const char* key, const char* value)
{
    PlayerPrefs::TrySetString(key, value);
}

void SetPrefFlag(const char* key, bool value)
{
    SetPrefString(key, value ? "yes" : "no");
}
