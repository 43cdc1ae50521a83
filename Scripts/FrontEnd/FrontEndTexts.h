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

// --- Garage -------------------------------------------------------------

// Put before the selected car's price.
inline constexpr const char* kPricePrefix = "Price: ";

// --- Level selection ----------------------------------------------------

// Put before the shown group's number.
inline constexpr const char* kGroupTitlePrefix = "Group ";
// The names of the track variants (first, second) and of the race kinds
// (0 against opponents, 1 elimination, 2 timed run alone).
inline constexpr const char* kVariantNames[] = {"Standard", "Reverse"};
inline constexpr const char* kRaceTypeNames[] = {"Race", "Knockout", "TimeTrial"};

// --- Race scene controller and results ---------------------------------

// The race-kind banner for level kinds 0, 1 and 2.
inline constexpr const char* kRaceTypeTexts[3] = {"Race", "Knockout", "Time Trial"};
// Titles of the results screen.
inline constexpr const char* kFinishTitle = "Finished!";
inline constexpr const char* kFailureTitle = "Eliminated!";
inline constexpr const char* kTimeOutTitle = "Time Out!";
// Ordinal suffixes of the positions 1, 2, 3 and any other.
inline constexpr const char* kFirstSuffix = "st";
inline constexpr const char* kSecondSuffix = "nd";
inline constexpr const char* kThirdSuffix = "rd";
inline constexpr const char* kOtherSuffix = "th";
// A time of 0 or less on the results screen.
inline constexpr const char* kEmptyTime = "--:--:--";
// Between the minutes, seconds and hundredths of a results time.
inline constexpr const char* kTimeSeparator = ":";

// --- Menu flow ----------------------------------------------------------

// The scenes of the game: the menu (scene 0) and the race (scene 1).
inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kRaceSceneName = "Race";

}  // namespace FrontEnd::FrontEndTexts
