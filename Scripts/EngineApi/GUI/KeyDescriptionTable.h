#pragma once

#include <cstdint>
#include <string_view>

namespace OrvaneEngine {

// The named keys a key description may end with ("home", "f5", "[3]", ...):
// 49 lower-case names, each naming one entry, three keys under two names.
struct KeyDescriptionEntry {
    enum class Modifiers : uint8_t { kUnchanged, kAddFunctionKey, kRemoveFunctionKey };

    int32_t keyCode;
    // The character the key types; 0 and hasCharacter false for none.
    uint16_t character;
    bool hasCharacter;
    Modifiers modifiers;
};

// The entry index (0 to 48) of a lower-case key name; -1 for no such name.
// The name table is made on the first call and kept for the run.
int32_t FindKeyDescriptionIndex(std::string_view lowerCaseName);

// The entry at an index FindKeyDescriptionIndex gave.
const KeyDescriptionEntry& KeyDescriptionEntryAt(int32_t index);

}  // namespace OrvaneEngine
