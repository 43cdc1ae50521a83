#pragma once

#include <string>

// The game's language table: comma-separated text whose header names the
// languages ("English", "Deutsch") and whose records give one key and its
// text in each. The keys are the menu's label texts (a localised label's
// key is its text), so the English column repeats the key. The data
// builder writes it into the resources at the interface toolkit's default
// table path, where the localisation table looks for it on first use.
namespace LanguageTable {

// The languages, in column order.
inline constexpr const char* kLanguages[] = {"English", "Deutsch"};

std::string Text();

}  // namespace LanguageTable
