#pragma once

#include <string>

// String and yes/no access to the player preferences. A flag is stored as the
// string "yes" or "no".

// The stored string of the key, "" when there is none.
std::string GetPrefString(const char* key);
// True for "yes", false for "no", defaultValue for anything else (the match
// is exact: "Yes" gives the default).
bool GetPrefFlag(const char* key, bool defaultValue);
void SetPrefString(const char* key, const char* value);
void SetPrefFlag(const char* key, bool value);
