/*
 * Keeps a two-way lookup between key codes and key names. BuildKeyNameTables fills the
 * code-to-name map from a fixed list, the character codes and several numbered runs, then derives
 * the name-to-code map from it, so the two agree. Both maps hang off one static pointer that is
 * null before the build and again after DestroyKeyNameTables. The lookups test that pointer and
 * answer with an empty result when it is null; nothing here takes a lock.
 */
#include "Runtime/player/KeyNames.h"

#include <map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

constexpr MemoryLabel kTableLabel = MemoryLabel::Input;

// Byte-wise order; looks names up without copying them.
struct ByteWiseLess {
    using is_transparent = void;
    // Both parameters are views, so a stored CoreString and a caller's string_view compare without
    // a temporary string. The is_transparent alias is what lets find accept the view.
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

using CodeToNameMap =
    std::map<int32_t, CoreString, std::less<int32_t>, StaticLabelAllocator<std::pair<const int32_t, CoreString>, kTableLabel>>;
using NameToCodeMap =
    std::map<CoreString, int32_t, ByteWiseLess, StaticLabelAllocator<std::pair<const CoreString, int32_t>, kTableLabel>>;

struct KeyNameTables {
    CodeToNameMap codeToName;
    NameToCodeMap nameToCode;
    // Set by the first fill; the tables are filled once in their lifetime.
    bool filled = false;
};

// Owned here: created by BuildKeyNameTables, freed and nulled by DestroyKeyNameTables.
KeyNameTables* s_Tables = nullptr;

struct NamedKey {
    int32_t code;
    const char* name;
};

// The named keys below 160 that are not single characters, and codes 256 to 329.
constexpr NamedKey kNamedKeys[] = {
    {8, "backspace"},     {9, "tab"},          {12, "clear"},       {13, "return"},       {19, "pause"},
    {27, "escape"},       {32, "space"},       {127, "delete"},     {256, "[0]"},         {257, "[1]"},
    {258, "[2]"},         {259, "[3]"},        {260, "[4]"},        {261, "[5]"},         {262, "[6]"},
    {263, "[7]"},         {264, "[8]"},        {265, "[9]"},        {266, "[.]"},         {267, "[/]"},
    {268, "[*]"},         {269, "[-]"},        {270, "[+]"},        {271, "enter"},       {272, "equals"},
    {273, "up"},          {274, "down"},       {275, "right"},      {276, "left"},        {277, "insert"},
    {278, "home"},        {279, "end"},        {280, "page up"},    {281, "page down"},   {300, "numlock"},
    {301, "caps lock"},   {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"},
    {306, "left ctrl"},   {307, "right alt"},  {308, "left alt"},   {309, "right cmd"},   {310, "left cmd"},
    {311, "left super"},  {312, "right super"}, {313, "alt gr"},    {314, "compose"},     {315, "help"},
    {316, "print screen"}, {317, "sys req"},   {318, "break"},      {319, "menu"},        {320, "power"},
    {321, "euro"},        {322, "undo"},
};

// Printable ASCII codes named by their own character: 33-47 except 37,
// 48-64 and 91-122 (upper-case letters, '%' and 123-126 have no name).
constexpr bool IsCharacterKey(int32_t code)
{
    // For example 'a' (97) passes, while 'A' (65) and '%' (37) do not.
    return (code >= 33 && code <= 64 && code != 37) || (code >= 91 && code <= 122);
}

void InsertFixedKeys(CodeToNameMap& table)
{
    for (const NamedKey& key : kNamedKeys)
        table[key.code] = key.name;
    // The bounds are the lowest and highest codes IsCharacterKey accepts, so widening that test
    // means widening this loop too.
    for (int32_t code = 33; code <= 122; ++code)
        if (IsCharacterKey(code))
            table[code] = CoreString(1, static_cast<char>(code));
    for (int32_t world = 0; world <= 95; ++world)
        table[160 + world] = PrintfToString("world %d", world);
    // f1 is 282 and f15 is 296, which fits between "page down" (281) and "numlock" (300).
    for (int32_t f = 1; f <= 15; ++f)
        table[281 + f] = PrintfToString("f%d", f);
    // Ends at "mouse 6" on 329, right below the first joystick code.
    for (int32_t button = 0; button < kMouseButtonCount; ++button)
        table[kFirstMouseButtonKeyCode + button] = PrintfToString("mouse %d", button);
}

void InsertJoystickButtons(CodeToNameMap& table)
{
    for (int32_t joystick = 0; joystick < kJoystickCount; ++joystick)
    {
        for (int32_t button = 0; button < kButtonsPerJoystick; ++button)
        {
            // Joystick 2, button 3 gives 330 + 40 + 3 = 373. The last one, joystick 11, button 19,
            // gives 569, which is kKeyCodeCount - 1.
            const int32_t code = kFirstJoystickButtonKeyCode + kButtonsPerJoystick * joystick + button;
            table[code] = joystick == 0 ? PrintfToString("joystick button %d", button)
                                        : PrintfToString("joystick %d button %d", joystick, button);
        }
    }
}

}  // namespace

void BuildKeyNameTables()
{
    if (s_Tables == nullptr)
        s_Tables = ORVANE_NEW(KeyNameTables, kTableLabel)();
    // A repeated call stops here. After DestroyKeyNameTables a new table object starts with filled
    // false, so it is filled again.
    if (s_Tables->filled)
        return;
    s_Tables->filled = true;

    InsertFixedKeys(s_Tables->codeToName);
    InsertJoystickButtons(s_Tables->codeToName);
    s_Tables->nameToCode.clear();
    // Codes come in ascending order, so if two codes ever shared a name, the higher code would win
    // the reverse lookup.
    for (const auto& [code, name] : s_Tables->codeToName)
        s_Tables->nameToCode[name] = code;
}

void DestroyKeyNameTables()
{
    ORVANE_DELETE(s_Tables, kTableLabel);
    // The null pointer makes the lookups answer empty and lets the next build allocate afresh.
    s_Tables = nullptr;
}

int32_t KeyNameToCode(std::string_view name)
{
    if (s_Tables == nullptr)
        return 0;
    const auto it = s_Tables->nameToCode.find(name);
    return it != s_Tables->nameToCode.end() ? it->second : 0;
}

// Returns the name by value, so the result does not depend on the tables staying alive.
CoreString KeyCodeToName(int32_t code)
{
    if (s_Tables == nullptr)
        return CoreString();
    const auto it = s_Tables->codeToName.find(code);
    return it != s_Tables->codeToName.end() ? it->second : CoreString();
}
