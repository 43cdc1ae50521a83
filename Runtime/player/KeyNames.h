#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/core/utility/CoreString.h"

// Key codes and their names. Every keyboard key, mouse button and joystick
// button is an int32 key code in 0..569 (0 is no key); input axes store their
// buttons by code and spell them by name in data files.
//
//   mouse button n (0..6)                 -> 323 + n
//   button b (0..19) of joystick j (0..11) -> 330 + 20 * j + b   (j = 0: any joystick)
//
// The two lookup tables (code -> name, name -> code ordered byte-wise) live
// from BuildKeyNameTables to DestroyKeyNameTables, the input manager's class
// initialise and clean-up callbacks. Main thread only.

constexpr int32_t kKeyCodeCount = 570;
constexpr int32_t kFirstMouseButtonKeyCode = 323;
constexpr int32_t kMouseButtonCount = 7;
constexpr int32_t kFirstJoystickButtonKeyCode = 330;
constexpr int32_t kJoystickCount = 12;
constexpr int32_t kButtonsPerJoystick = 20;

// Creates the tables when they do not exist and fills them once per table
// lifetime: 478 names (codes 8 to 329 and the 240 joystick buttons).
void BuildKeyNameTables();
// Frees both tables; lookups answer 0 and "" until the next BuildKeyNameTables.
void DestroyKeyNameTables();

// The code of the name; 0 when the name is not in the table. Exact match:
// same length, same bytes, case-sensitive, no trimming.
int32_t KeyNameToCode(std::string_view name);
// The name of the code; "" when the code has no name (0, codes outside
// 0..569 and the gaps of the table).
CoreString KeyCodeToName(int32_t code);

// True for 1..569, the codes a key state can be kept for.
constexpr bool IsValidKeyCode(int32_t code) { return code > 0 && code < kKeyCodeCount; }
// The key code of mouse button n; 0 (no key) for n outside 0..6.
constexpr int32_t MouseButtonKeyCode(int32_t button)
{
    return button >= 0 && button < kMouseButtonCount ? kFirstMouseButtonKeyCode + button : 0;
}
