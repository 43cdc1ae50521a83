/*
 * Turns race state into label text, colours and active flags through file-local helpers that check
 * their target, report a missing one and carry on. Start runs Setup, which clears the remembered
 * numbers, looks up the level record and sets the colours. Update then runs Refresh, which reads
 * the race manager and passes its numbers to ShowNumber. Both timers go through ShowTime, with a
 * TimerLabels telling it which labels, faults and remembered numbers to use. ShowTimeToBeat relies
 * on the level and timerState left by Setup, and opens the results itself when time runs out.
 */
#include "Scripts/FrontEnd/RaceScreen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

namespace {

using OrvaneEngine::GameObject;
using Pelk::PelkWidget;
using Pelk::UILabel;

// The faults reported once each (bits of RaceScreen::reported).
enum Fault : uint32_t {
    // Each value is both an index into kTexts and a bit number in reported, so the order must
    // match the texts and the count must stay within 32. Minutes, seconds and hundredths must stay
    // adjacent for each timer, because ShowTime reaches the last two by adding 1 and 2 to the
    // first.
    kNoPositionLabel,
    kNoRacersLabel,
    kNoLapLabel,
    kNoLapsLabel,
    kNoTimerMinutes,
    kNoTimerSeconds,
    kNoTimerHundredths,
    kNoTimerExtra,
    kNoLapMinutes,
    kNoLapSeconds,
    kNoLapHundredths,
    kNoLapExtra,
    kNoSpeedLabel,
    kNoIndicator,
    kNoResultsPanel,
    kNoCountdownPanel,
    kNoCountdownDigit,
    kNoLevel,
    kNoRace,
    kNoUiManager,
    kTimeNotANumber,
};

const char* FaultText(uint32_t fault)
{
    static constexpr const char* kTexts[] = {
        "positionLabel is not set",
        "racersLabel is not set",
        "lapLabel is not set",
        "lapsLabel is not set",
        "timerMinutes is not set",
        "timerSeconds is not set",
        "timerHundredths is not set",
        "an entry of timerExtras is not set",
        "lapMinutes is not set",
        "lapSeconds is not set",
        "lapHundredths is not set",
        "an entry of lapExtras is not set",
        "speedLabel is not set",
        "indicator is not set",
        "resultsPanel is not set",
        "countdownPanel is not set",
        "countdownDigits has no object for the countdown value",
        "the current level has no record in the track setup",
        "the scene has no race manager",
        "the scene has no UI manager to push the results on",
        "a time that is not a finite number is shown as 0",
    };
    return kTexts[fault];
}

using Racing::Alive;

// Logs the fault once for this screen, naming its object.
void Report(RaceScreen& screen, uint32_t fault)
{
    // Fault 3, for instance, is the bit worth 8. Once it is set the call returns before any string
    // is built, so a fault met every frame costs only this test. Setup does not clear these bits.
    const uint32_t bit = 1u << fault;
    if ((screen.reported & bit) != 0)
        return;
    screen.reported |= bit;
    const std::string message =
        "RaceScreen on \"" + ScriptString::ToUtf8(screen.get_gameObject()->get_name()) + "\": " + FaultText(fault);
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()), &screen);
}

// The label, or null after reporting it unset.
UILabel* Present(RaceScreen& screen, UILabel* label, uint32_t fault)
{
    if (Alive(label))
        return label;
    Report(screen, fault);
    return nullptr;
}

// Shows value in the label in the given width (zero padded), replacing the
// text only when the number differs from the one shown.
void ShowNumber(RaceScreen& screen, UILabel* label, uint32_t fault, int32_t value, int32_t& shown, int width)
{
    // Presence is tested before the number, so an unset label is reported even when the value has
    // not changed.
    if (Present(screen, label, fault) == nullptr || value == shown)
        return;
    // The longest int32_t, -2147483648, takes 11 characters and a terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, static_cast<int>(value));
    label->set_text(ScriptString::NewUtf8(digits));
    shown = value;
}

void Paint(RaceScreen& screen, UILabel* label, uint32_t fault, OrvaneEngine::Color colour)
{
    if (Present(screen, label, fault) != nullptr)
        label->set_color(colour);
}

void PaintAll(RaceScreen& screen, RaceScreen::Widgets* widgets, uint32_t fault, OrvaneEngine::Color colour)
{
    // An array left null is passed over without a report. Gaps inside an array are reported, but
    // they share one fault, so several gaps log one error.
    if (widgets == nullptr)
        return;
    for (int32_t i = 0; i < widgets->Count(); ++i)
        if (PelkWidget* widget = (*widgets)[static_cast<uintptr_t>(i)]; Alive(widget))
            widget->set_color(colour);
        else
            Report(screen, fault);
}

void SetActive(RaceScreen& screen, GameObject* object, uint32_t fault, bool active)
{
    if (Alive(object))
        object->SetActive(active);
    else
        Report(screen, fault);
}

// The labels of one timer and the numbers they show.
struct TimerLabels {
    UILabel* minutes;
    UILabel* seconds;
    UILabel* hundredths;
    uint32_t firstFault;  // of minutes; seconds and hundredths follow
    // Points at a three-element array in the screen, ordered minutes, seconds, hundredths, so what
    // ShowTime stores there outlives this temporary struct.
    int32_t* shown;
};

// The formats' digit counts: numbers shorter than these are zero padded.
constexpr int kTimerWidth = static_cast<int>(std::char_traits<char>::length(FrontEndTexts::kTimerFormat));
constexpr int kSpeedWidth = static_cast<int>(std::char_traits<char>::length(FrontEndTexts::kSpeedFormat));
// Every number prints at least one digit, so this width adds no padding.
constexpr int kPlainWidth = 1;

// For 83.5 s, 83500 ms give minute 1 and second 23 (83 mod 60), and 8350 mod 100 gives hundredths
// 50. Minutes wrap at the hour, so 3661 s shows minute 1, second 1.
void ShowTime(RaceScreen& screen, const TimerLabels& timer, float t)
{
    // Casting NaN or infinity to an integer is undefined, so both are replaced before any
    // arithmetic.
    if (!std::isfinite(t))
    {
        Report(screen, kTimeNotANumber);
        t = 0.0f;
    }
    t = std::fmax(t, 0.0f);
    // Whole milliseconds, so the seconds never run ahead of the hundredths.
    const double milliseconds = std::floor(static_cast<double>(t) * 1000.0);
    // The remainder is taken before the cast, so even a huge finite time ends up within 0 to 59
    // and fits the integer.
    const int32_t minutes = static_cast<int32_t>(std::fmod(std::floor(milliseconds / 60000.0), 60.0));
    const int32_t seconds = static_cast<int32_t>(std::fmod(std::floor(milliseconds / 1000.0), 60.0));
    // In float, as the time is kept: 0.29 s shows 29, not 28.
    const float scaled = t * 100.0f;
    // A finite t near the float limit can still overflow when multiplied by 100; the hundredths
    // then read 0.
    const int32_t hundredths = std::isfinite(scaled) ? static_cast<int32_t>(std::fmod(scaled, 100.0f)) : 0;
    ShowNumber(screen, timer.minutes, timer.firstFault, minutes, timer.shown[0], kTimerWidth);
    ShowNumber(screen, timer.seconds, timer.firstFault + 1, seconds, timer.shown[1], kTimerWidth);
    ShowNumber(screen, timer.hundredths, timer.firstFault + 2, hundredths, timer.shown[2], kTimerWidth);
}

TimerLabels RaceTimer(RaceScreen& screen)
{
    return {screen.timerMinutes, screen.timerSeconds, screen.timerHundredths, kNoTimerMinutes, screen.timerShown};
}

TimerLabels LapTimer(RaceScreen& screen)
{
    return {screen.lapMinutes, screen.lapSeconds, screen.lapHundredths, kNoLapMinutes, screen.lapTimerShown};
}

void ShowText(RaceScreen& screen, UILabel* label, uint32_t fault, const char* text)
{
    if (Present(screen, label, fault) != nullptr)
        label->set_text(ScriptString::NewUtf8(text));
}

// The record of the current level, or null after reporting it missing.
TrackLevelConfig* CurrentLevel(RaceScreen& screen)
{
    TrackSetup* setup = TrackSetup::get_Instance();
    const int32_t index = ProgressStore::GetSaveData()->GetLevelIndex();
    TrackLevelConfig* record = nullptr;
    // The saved index is checked at both ends before it is used. An empty slot in the array counts
    // the same as an index without a record.
    if (Alive(setup) && setup->levels != nullptr && index >= 0 && index < setup->levels->Count())
        record = (*setup->levels)[static_cast<uintptr_t>(index)];
    if (record == nullptr)
        Report(screen, kNoLevel);
    return record;
}

float SpeedKmh(GameObject* car)
{
    if (!Alive(car))
        return 0.0f;
    auto* body = car->GetComponent<OrvaneEngine::Rigidbody>();
    return Alive(body) ? body->get_velocity().get_length() * 3.6f : 0.0f;
}

// With -1 remembered, the next ordinary number differs from it and is written, whatever text the
// label holds at that moment.
void ForgetShownNumbers(RaceScreen& screen)
{
    screen.positionShown = screen.racersShown = screen.lapShown = screen.lapsShown = screen.speedShown = -1;
    for (int i = 0; i < 3; ++i)
        screen.timerShown[i] = screen.lapTimerShown[i] = -1;
}

}  // namespace

void RaceScreen::Setup()
{
    ForgetShownNumbers(*this);
    timerState = kTimerIdle;
    SetTimerColour(kWhite);
    // Kept in the member because ShowTimeToBeat reads its three limits on every call. Without a
    // record the display is set up as for an untimed race.
    level = CurrentLevel(*this);
    const bool timed = level != nullptr && level->mode == kTimedLevel;
    const Color lapColour = timed ? kGrey : kWhite;
    if (timed)
    {
        // Shows the full three-star limit, the same figure the countdown gives at race time 0.
        ShowRaceTime(static_cast<float>(level->threeStarTime));
        SetTimerColour(kGreen);
    }
    Paint(*this, lapMinutes, kNoLapMinutes, lapColour);
    Paint(*this, lapSeconds, kNoLapSeconds, lapColour);
    Paint(*this, lapHundredths, kNoLapHundredths, lapColour);
    PaintAll(*this, lapExtras, kNoLapExtra, lapColour);

    SetActive(*this, countdownPanel, kNoCountdownPanel, true);
    // Unset entries are skipped silently here; ShowCountdown reports one when its value comes up.
    if (countdownDigits != nullptr)
        for (int32_t i = 0; i < countdownDigits->Count(); ++i)
            if (GameObject* digit = (*countdownDigits)[static_cast<uintptr_t>(i)]; Alive(digit))
                digit->SetActive(false);

    const Color standingColour = timed ? kGrey : kWhite;
    Paint(*this, positionLabel, kNoPositionLabel, standingColour);
    Paint(*this, racersLabel, kNoRacersLabel, standingColour);
    if (timed)
    {
        // Refresh does not write these two labels in a time trial, so the placeholder stays.
        ShowText(*this, positionLabel, kNoPositionLabel, FrontEndTexts::kNoPosition);
        ShowText(*this, racersLabel, kNoRacersLabel, FrontEndTexts::kNoPosition);
    }
}

void RaceScreen::Refresh()
{
    Racing::RaceManager* race = Racing::RaceManager::get_Instance();
    if (!Alive(race))
    {
        Report(*this, kNoRace);
        return;
    }
    // The kind of race comes from the race manager here, whereas Setup took it from the level
    // record.
    const bool timed = race->raceMode == Racing::RaceMode::TimeTrial;
    if (!timed)
    {
        ShowNumber(*this, positionLabel, kNoPositionLabel, race->playerPosition, positionShown, kPlainWidth);
        if (race->raceMode == Racing::RaceMode::Knockout)
        {
            ShowNumber(*this, racersLabel, kNoRacersLabel, race->racersRemaining, racersShown, kPlainWidth);
            // The player is last when the position equals the number remaining: 4 of 4 turns red,
            // 3 of 4 is white. The colour is set on each refresh because either number may change.
            Paint(*this, positionLabel, kNoPositionLabel,
                  race->playerPosition == race->racersRemaining ? kRed : kWhite);
        }
        else
            ShowNumber(*this, racersLabel, kNoRacersLabel, race->racerCount, racersShown, kPlainWidth);
    }
    ShowNumber(*this, lapLabel, kNoLapLabel, race->playerLap, lapShown, kPlainWidth);
    if (timed)
        ShowTimeToBeat(race->raceTime);
    else
        ShowRaceTime(race->raceTime);
    ShowLapTime(race->currentLapTime);
    const float speed = SpeedKmh(race->playerCar);
    // Truncates, so 99.9 shows 99. The cap of 1.0e9 lies below the int32_t maximum of 2147483647,
    // which keeps the cast in range.
    const int32_t whole = std::isfinite(speed) ? static_cast<int32_t>(std::fmin(speed, 1.0e9f)) : 0;
    ShowNumber(*this, speedLabel, kNoSpeedLabel, whole, speedShown, kSpeedWidth);
}

void RaceScreen::ShowCountdown()
{
    // The lap total is brought up to date on every call, even when the value is above 4 and no
    // digit changes.
    if (Racing::RaceManager* race = Racing::RaceManager::get_Instance(); Alive(race))
        ShowNumber(*this, lapsLabel, kNoLapsLabel, race->laps, lapsShown, kPlainWidth);
    else
        Report(*this, kNoRace);
    const int32_t v = countdownValue;
    if (v > 4)
        return;
    if (v < 1)
    {
        SetActive(*this, countdownPanel, kNoCountdownPanel, false);
        if (countdownDigits != nullptr)
            for (int32_t i = 0; i < countdownDigits->Count(); ++i)
                if (GameObject* digit = (*countdownDigits)[static_cast<uintptr_t>(i)]; Alive(digit))
                    digit->SetActive(false);
        return;
    }
    // Value 3 picks entry 2. A value beyond the array's length leaves digit null, which SetActive
    // reports. Digits switched on by earlier calls are left on here until a value below 1 clears
    // the whole set.
    GameObject* digit = countdownDigits != nullptr && v <= countdownDigits->Count()
                            ? (*countdownDigits)[static_cast<uintptr_t>(v - 1)]
                            : nullptr;
    SetActive(*this, digit, kNoCountdownDigit, true);
}

void RaceScreen::SetIndicator(bool shown) { SetActive(*this, indicator, kNoIndicator, shown); }

void RaceScreen::ShowResults()
{
    if (!Alive(resultsPanel))
    {
        Report(*this, kNoResultsPanel);
        return;
    }
    GameUIManager* manager = GameUIManager::get_Instance();
    if (!Alive(manager))
    {
        Report(*this, kNoUiManager);
        return;
    }
    manager->PushPanel(resultsPanel);
}

void RaceScreen::ShowRaceTime(float seconds) { ShowTime(*this, RaceTimer(*this), seconds); }

void RaceScreen::ShowLapTime(float seconds) { ShowTime(*this, LapTimer(*this), seconds); }

// With limits 60, 75 and 90, x = 50 leaves 10 in green, 70 leaves 5 in amber and 80 leaves 10 in
// red. A time exactly on a limit matches no band, so remaining is 0 and the state and colour are
// kept for that call.
void RaceScreen::ShowTimeToBeat(float x)
{
    if (std::isnan(x))
    {
        // No band to enter: zeros, the state and colour kept.
        ShowRaceTime(x);
        return;
    }
    if (level == nullptr)
    {
        // No limits to count down to: the running time, as in other races.
        Report(*this, kNoLevel);
        ShowRaceTime(x);
        return;
    }
    const float a = static_cast<float>(level->threeStarTime);
    const float b = static_cast<float>(level->twoStarTime);
    const float c = static_cast<float>(level->oneStarTime);
    float remaining = 0.0f;
    if (x < a)
    {
        // The colour is set only on entering the band, which spares repainting every label and
        // extra each frame. Setup's idle value 4 matches no band, so the first one entered always
        // paints.
        if (timerState != 3)
        {
            timerState = 3;
            SetTimerColour(kGreen);
        }
        remaining = a - x;
    }
    else if (a < x && x < b)
    {
        if (timerState != 2)
        {
            timerState = 2;
            SetTimerColour(kAmber);
        }
        remaining = b - x;
    }
    else if (b < x && x < c)
    {
        if (timerState != 1)
        {
            timerState = 1;
            SetTimerColour(kRed);
        }
        remaining = c - x;
    }
    else if (x > c && timerState != 0)
    {
        // Later calls find 0 here and do not push the results panel again. From then on remaining
        // is 0, so the timer reads zeros in the last band's colour.
        timerState = 0;
        ShowResults();
    }
    ShowRaceTime(remaining);
}

void RaceScreen::SetTimerColour(Color colour)
{
    Paint(*this, timerMinutes, kNoTimerMinutes, colour);
    Paint(*this, timerSeconds, kNoTimerSeconds, colour);
    Paint(*this, timerHundredths, kNoTimerHundredths, colour);
    PaintAll(*this, timerExtras, kNoTimerExtra, colour);
}

}  // namespace FrontEnd

// The level is registered as non-serialized because Setup looks it up anew. The reported bits and
// the remembered numbers are not registered here at all.
ORVANE_SCRIPT_CLASS(FrontEnd::RaceScreen, OrvaneEngine::ScriptBehaviour, FIELD(countdownDigits), FIELD(countdownPanel),
                    FIELD(positionLabel), FIELD(racersLabel), FIELD(lapLabel), FIELD(lapsLabel), FIELD(timerMinutes),
                    FIELD(timerSeconds), FIELD(timerHundredths), FIELD(timerExtras), FIELD(lapMinutes),
                    FIELD(lapSeconds), FIELD(lapHundredths), FIELD(lapExtras), FIELD(speedLabel), FIELD(indicator),
                    FIELD(resultsPanel), FIELD(countdownValue), FIELD(timerState),
                    FIELD(level, System::NonSerializedAttribute), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(Start), METHOD(Update), METHOD(Setup), METHOD(Refresh), METHOD(ShowCountdown),
                    METHOD(SetIndicator), METHOD(ShowResults), METHOD(ShowRaceTime), METHOD(ShowLapTime),
                    METHOD(ShowTimeToBeat), METHOD(SetTimerColour));
