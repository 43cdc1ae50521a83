/*
 * Picks the player's record out of the race's standings and turns a time in seconds into display
 * text. Start takes the list from the race manager, and Update searches it until a record marked
 * as the player turns up, after which the reference is kept without another search. FormatTime is
 * static and uses none of that state.
 */
#include "Scripts/Racing/Car/PlayerStandingTracker.h"

#include <cmath>
#include <cstdio>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

constexpr const char* kFormatWithHundredths = "%02.0f:%02.0f.%02.0f";
constexpr const char* kFormatWithHundredthsMode2 = "%02.0f'%02.0f\"%02.0f";
constexpr const char* kFormat = "%02.0f:%02.0f";
// Hundredths from this up are shown as 0.
constexpr double kHundredthsShownAsZero = 99.0;

}  // namespace

void PlayerStandingTracker::Start()
{
    standings = Required(RaceManager::get_Instance())->standings;
    found = false;
}

void PlayerStandingTracker::Update()
{
    if (found)
        return;
    // The scan does not stop at a match, so with several player records the last one in the list
    // is kept. Null entries are skipped.
    for (int32_t i = 0; i < Required(standings)->get_Count(); ++i)
        if (RacerStanding* record = (*standings)[i]; record != nullptr && record->isPlayer)
        {
            playerStanding = record;
            found = true;
        }
}

ScriptString* PlayerStandingTracker::FormatTime(bool showHundredths, float seconds, int32_t mode)
{
    // The negated comparison also catches a NaN, which fails every ordering test; isfinite then
    // catches infinity.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return ScriptString::NewUtf8(showHundredths ? kNoTimeWithHundredths : kNoTime);
    // The time span counts whole milliseconds; hours and days are dropped.
    const double milliseconds = std::round(static_cast<double>(seconds) * 1000.0);
    const double minutes = std::fmod(std::floor(milliseconds / 60000.0), 60.0);
    const double wholeSeconds = std::fmod(std::floor(milliseconds / 1000.0), 60.0);
    double hundredths = std::fmod(static_cast<double>(seconds * 100.0f), 100.0);
    // The format rounds to whole numbers, so 99.7 would print as 100, three digits wide. For
    // 59.9996 seconds the milliseconds round to 60000 and the hundredths of 99.96 become 0, giving
    // 01:00.00.
    if (hundredths >= kHundredthsShownAsZero)
        hundredths = 0.0;
    char text[64];
    if (showHundredths)
        std::snprintf(text, sizeof text, mode == 2 ? kFormatWithHundredthsMode2 : kFormatWithHundredths, minutes,
                      wholeSeconds, hundredths);
    else
        std::snprintf(text, sizeof text, kFormat, minutes, wholeSeconds);
    return ScriptString::NewUtf8(text);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::PlayerStandingTracker, OrvaneEngine::ScriptBehaviour, FIELD(standings),
                    FIELD(playerStanding), FIELD(found), FIELD(displayValue), METHOD(Start), METHOD(Update),
                    METHOD(GetDisplayValue), METHOD(SetDisplayValue), METHOD(FormatTime));
