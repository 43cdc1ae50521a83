#pragma once

// The fixed texts the game's screens show. Each screen adds its own block at
// the end of this file.

namespace FrontEnd::FrontEndTexts {

// --- Race screen --------------------------------------------------------

// Shown by the position and racer labels in a timed run, where neither
// number means anything.
inline constexpr const char* kNoPosition = "-";
// The numeric format of the minutes, seconds and hundredths of a timer.
inline constexpr const char* kTimerFormat = "00";
// The numeric format of the speed label.
inline constexpr const char* kSpeedFormat = "0";

}  // namespace FrontEnd::FrontEndTexts
