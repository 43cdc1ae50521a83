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

// --- Small components, links and stores --------------------------------

// Put before every line of the game's own log.
inline constexpr const char* kGameLogPrefix = "[Game] ";
// The frame-rate read-out (one float: the frames a second).
inline constexpr const char* kFpsFormat = "%.0f";
// Logged before every URL the front end opens.
inline constexpr const char* kOpenURLPrefix = "Opening URL: ";
// The sources of a store page that have a page base of their own.
inline constexpr const char* kFirstStoreSource = "menu";
inline constexpr const char* kSecondStoreSource = "results";
// The parts of a store page URL: base + kStorePageApp + app id +
// kStorePageStore + (kStorePagePrimary for store index 0, else
// kStorePageSecondary) + kStorePageSource + source.
inline constexpr const char* kStorePageApp = "?app=";
inline constexpr const char* kStorePageStore = "&store=";
inline constexpr const char* kStorePagePrimary = "primary";
inline constexpr const char* kStorePageSecondary = "secondary";
inline constexpr const char* kStorePageSource = "&source=";
// The default URLs of a store page button (store 0, store 1, others).
inline constexpr const char* kStorePageURL = "https://games.orvane.example/more";
inline constexpr const char* kStorePageOtherURL = "https://games.orvane.example/all";
// Put before a store badge's icon and button sprite names.
inline constexpr const char* kBadgeSpritePrefix = "badge_";
// A time as minutes, seconds and hundredths.
inline constexpr const char* kTimeFormat = "%02d:%02d:%02d";
// The default links of the store links screen and its two entries.
inline constexpr const char* kStoreLinksFirst = "https://games.orvane.example/news";
inline constexpr const char* kStoreLinksSecond = "https://games.orvane.example/support";
inline constexpr const char* kStoreEntryRally = "https://games.orvane.example/rally";
inline constexpr const char* kStoreEntryRallyStore3 = "https://games.orvane.example/rally?store=3";
inline constexpr const char* kStoreEntryRallyStore1 = "https://games.orvane.example/rally?store=1";
inline constexpr const char* kStoreEntryKart = "https://games.orvane.example/kart";
inline constexpr const char* kStoreEntryKartStore3 = "https://games.orvane.example/kart?store=3";
// The default links of a store link button (store 0, store 1, others).
inline constexpr const char* kStoreLinkStore0 = "https://games.orvane.example/app?store=0";
inline constexpr const char* kStoreLinkStore1 = "https://games.orvane.example/app?store=1";
inline constexpr const char* kStoreLinkOther = "https://games.orvane.example/app";

// --- Tween groups -------------------------------------------------------

// Logged when a second entry asks for a registered name: before and after
// the name.
inline constexpr const char* kDuplicateTweenGroupPrefix = "A tween group named '";
inline constexpr const char* kDuplicateTweenGroupSuffix = "' is already registered; the first one is kept.";

// --- Menu flow ----------------------------------------------------------

// The scenes of the game: the menu (scene 0) and the race (scene 1).
inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kRaceSceneName = "Race";

}  // namespace FrontEnd::FrontEndTexts
