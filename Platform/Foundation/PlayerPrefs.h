#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/core/utility/CoreString.h"

// The player preferences: typed values (int, float, string) under UTF-8 keys in
// the host's standard user defaults (UserDefaults::Standard), kept across runs.
// Every key is converted first: each "@" becomes "_". Values reach the file at
// the next Save (the player saves when it pauses and when it quits).
class PlayerPrefs {
public:
    // Store the value under the key, replacing any value of any type. True.
    static bool TrySetInt(std::string_view key, int32_t value);
    static bool TrySetFloat(std::string_view key, float value);
    static bool TrySetString(std::string_view key, std::string_view value);

    // The stored value, or defaultValue when the key is absent or holds a
    // value of another type (an int key read as float gives the default).
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static CoreString GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Removes every key of the store: this host keeps no system-wide
    // settings beside the application's, so the store is empty afterwards.
    static void DeleteAll();
    // Writes the store to its file; false when that failed (reported as a warning).
    static bool Save();

    // The key as it is stored: every "@" replaced by "_".
    static std::string ConvertKey(std::string_view key);
};
