#include "Scripts/EngineApi/GUI/KeyDescriptionTable.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace OrvaneEngine {

namespace {

using Modifiers = KeyDescriptionEntry::Modifiers;

struct NamedEntry {
    std::string_view name;
    KeyDescriptionEntry entry;
};

constexpr KeyDescriptionEntry Typing(int32_t keyCode, char character)
{
    return {keyCode, static_cast<uint16_t>(character), true, Modifiers::kUnchanged};
}
constexpr KeyDescriptionEntry FunctionKey(int32_t keyCode) { return {keyCode, 0, false, Modifiers::kAddFunctionKey}; }
constexpr KeyDescriptionEntry PlainKey(int32_t keyCode) { return {keyCode, 0, false, Modifiers::kUnchanged}; }
constexpr KeyDescriptionEntry TypingNoFunctionKey(int32_t keyCode, char character)
{
    return {keyCode, static_cast<uint16_t>(character), true, Modifiers::kRemoveFunctionKey};
}

// In entry order: the keypad, the arrows, the editing and page keys, tab,
// F1 to F15, escape, return and space.
constexpr std::array<NamedEntry, 49> kEntries = {{
    {"[0]", Typing(256, '0')},      {"[1]", Typing(257, '1')},      {"[2]", Typing(258, '2')},
    {"[3]", Typing(259, '3')},      {"[4]", Typing(260, '4')},      {"[5]", Typing(261, '5')},
    {"[6]", Typing(262, '6')},      {"[7]", Typing(263, '7')},      {"[8]", Typing(264, '8')},
    {"[9]", Typing(265, '9')},      {"[.]", Typing(266, '.')},      {"[/]", Typing(267, '/')},
    {"[-]", Typing(269, '-')},      {"[+]", Typing(270, '+')},      {"[=]", Typing(272, '=')},
    {"[equals]", Typing(272, '=')}, {"[enter]", Typing(271, '\n')}, {"up", FunctionKey(273)},
    {"down", FunctionKey(274)},     {"left", FunctionKey(276)},     {"right", FunctionKey(275)},
    {"insert", FunctionKey(277)},   {"home", FunctionKey(278)},     {"end", FunctionKey(279)},
    {"pgdown", FunctionKey(281)},   {"page up", FunctionKey(280)},  {"pgup", FunctionKey(280)},
    {"page down", FunctionKey(281)}, {"backspace", FunctionKey(8)}, {"delete", FunctionKey(127)},
    {"tab", PlainKey(9)},           {"f1", FunctionKey(282)},       {"f2", FunctionKey(283)},
    {"f3", FunctionKey(284)},       {"f4", FunctionKey(285)},       {"f5", FunctionKey(286)},
    {"f6", FunctionKey(287)},       {"f7", FunctionKey(288)},       {"f8", FunctionKey(289)},
    {"f9", FunctionKey(290)},       {"f10", FunctionKey(291)},      {"f11", FunctionKey(292)},
    {"f12", FunctionKey(293)},      {"f13", FunctionKey(294)},      {"f14", FunctionKey(295)},
    {"f15", FunctionKey(296)},      {"esc", PlainKey(27)},          {"return", TypingNoFunctionKey(13, '\n')},
    {"space", TypingNoFunctionKey(32, ' ')},
}};

using NameTable = std::unordered_map<std::string_view, int32_t>;

NameTable MakeNameTable()
{
    NameTable table;
    table.reserve(kEntries.size());
    for (size_t index = 0; index < kEntries.size(); ++index)
        table.emplace(kEntries[index].name, static_cast<int32_t>(index));
    return table;
}

}  // namespace

int32_t FindKeyDescriptionIndex(std::string_view lowerCaseName)
{
    static const NameTable table = MakeNameTable();
    const auto found = table.find(lowerCaseName);
    return found != table.end() ? found->second : -1;
}

const KeyDescriptionEntry& KeyDescriptionEntryAt(int32_t index) { return kEntries[static_cast<size_t>(index)].entry; }

}  // namespace OrvaneEngine
