/*
 * Fills the results screen in one pass when it is enabled, then reveals the stars over the
 * following frames. Show asks for slow motion, checks the scene's references, resets what an
 * earlier showing left and hands over to the timed or the position result. Both turn the outcome
 * into 0 to 3 stars and start RevealStars, which records them before it waits. They read the
 * eliminated field and use the labels unchecked, so Show has to run first.
 */
#include "Scripts/FrontEnd/RaceResultsScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using Pelk::UILabel;

namespace ResultsSteps {

constexpr OrvaneEngine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr OrvaneEngine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr int32_t kMaxStars = 3;

// The number in the fixed format: zero-padded to the format's width.
std::string Number(int32_t value)
{
    std::string text = std::to_string(value);
    // The length of the format text serves as the width. With a two-character format 7 becomes 07,
    // while 123 stays as it is. The value should be 0 or more, as zeros would land in front of a
    // minus sign.
    const size_t width = std::strlen(FrontEndTexts::kTimerFormat);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

void SetText(UILabel* label, const std::string& text) { label->set_text(ScriptString::NewUtf8(text.c_str())); }

void SetShown(UILabel* label, bool shown) { label->get_gameObject()->SetActive(shown); }

}  // namespace ResultsSteps

void RaceResultsScreen::OnEnable() { Show(); }

void RaceResultsScreen::Show()
{
    // Comes before the checks, so the race slows down even when the screen cannot be filled. The
    // controller's Update applies the time scale for this mode.
    if (RaceSceneController* scene = RaceSceneController::get_Instance(); Racing::Alive(scene))
        scene->mode = RaceSceneController::kSlowMotion;
    // Checked before the first label is touched, because the steps below use the references
    // without tests of their own.
    if (const char* missing = MissingReference()) {
        ReportError(std::string(missing) + " is not set");
        return;
    }
    Racing::RaceManager* race = Racing::RaceManager::get_Instance();
    if (!Racing::Alive(race) || !Racing::Alive(race->playerCar)) {
        ReportError("the scene has no race manager with a player car");
        return;
    }
    auto* racer = race->playerCar->GetComponent<Racing::RacerRegister>();
    if (!Racing::Alive(racer)) {
        ReportError("the player car has no racer register");
        return;
    }
    // The button and the time limits may still be on from an earlier showing. The limits come back
    // only in ShowTimedResult.
    nextButton->SetActive(false);
    ResultsSteps::SetShown(threeStarTimeLabel, false);
    ResultsSteps::SetShown(twoStarTimeLabel, false);
    ResultsSteps::SetShown(oneStarTimeLabel, false);
    eliminated = racer->eliminated;
    if (eliminated) {
        SetTitle(FrontEndTexts::kFailureTitle, true);
    } else {
        // Provisional in the timed run: ShowTimedResult replaces the title and hides the button
        // again when the time ran out.
        SetTitle(FrontEndTexts::kFinishTitle, false);
        nextButton->SetActive(true);
    }
    // An unset star is passed over silently here. RevealStar reports it if the player has earned
    // it.
    for (int32_t i = 0; i < stars->Count(); ++i)
        if (GameObject* star = (*stars)[static_cast<uintptr_t>(i)]; Racing::Alive(star))
            star->SetActive(false);
    // Written before the finite check, so a bad clock shows the empty-time text and not the time
    // of an earlier race.
    ResultsSteps::SetText(raceTimeLabel, FormatTimeText(race->raceTime));
    if (!std::isfinite(race->raceTime)) {
        // A race clock that is not a number says nothing about the result.
        ReportError("the race time is not a finite number");
        return;
    }
    if (race->raceMode == Racing::RaceMode::TimeTrial)
        ShowTimedResult();
    else
        ShowPositionResult();
}

void RaceResultsScreen::ShowTimedResult()
{
    ResultsSteps::SetShown(targetsHeader, true);
    ResultsSteps::SetShown(positionLabel, false);
    ResultsSteps::SetShown(positionSuffixLabel, false);
    RaceScreen* screen = RaceScreen::get_Instance();
    TrackLevelConfig* level = RaceSceneController::CurrentLevel();
    if (!Racing::Alive(screen) || level == nullptr) {
        ReportError(Racing::Alive(screen) ? "the current level has no configuration" : "the scene has no race screen");
        return;
    }
    // The band the race timer ended in: 3 to 1 stars, 0 once past the last
    // limit (a timer never refreshed still reads its idle 4).
    const int32_t earned = screen->timerState < 0 ? 0 : std::min(screen->timerState, ResultsSteps::kMaxStars);
    // Runs after Show has set its title, so an eliminated player whose time also ran out sees the
    // time-out title.
    if (earned == 0) {
        SetTitle(FrontEndTexts::kTimeOutTitle, true);
        nextButton->SetActive(false);
    }
    // The two arrays are matched by index and must keep the same order, three stars first.
    UILabel* limits[3] = {threeStarTimeLabel, twoStarTimeLabel, oneStarTimeLabel};
    const int32_t seconds[3] = {level->threeStarTime, level->twoStarTime, level->oneStarTime};
    for (int i = 0; i < 3; ++i) {
        ResultsSteps::SetShown(limits[i], true);
        ResultsSteps::SetText(limits[i], FormatTimeText(static_cast<float>(seconds[i])));
    }
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(FormatTimeText(static_cast<float>(seconds[0])).c_str()));
    // Elimination overrides the band the timer ended in. A count of 0 keeps RevealStars from
    // recording anything and so from opening the next level.
    StartCoroutine(RevealStars(eliminated ? 0 : earned));
}

void RaceResultsScreen::ShowPositionResult()
{
    ResultsSteps::SetShown(targetsHeader, false);
    ResultsSteps::SetShown(positionLabel, true);
    ResultsSteps::SetShown(positionSuffixLabel, true);
    // Used without a test because Show has found the race manager alive just before.
    const int32_t position = Racing::RaceManager::get_Instance()->playerPosition;
    static constexpr const char* kSuffixes[3] = {FrontEndTexts::kFirstSuffix, FrontEndTexts::kSecondSuffix,
                                                 FrontEndTexts::kThirdSuffix};
    // Positions 1, 2 and 3 earn 3, 2 and 1 stars, and others earn none. The same test keeps
    // position - 1 inside the suffix table.
    const bool placed = position >= 1 && position <= 3;
    const int32_t earned = placed ? 4 - position : 0;
    StartCoroutine(RevealStars(eliminated ? 0 : earned));
    ResultsSteps::SetText(positionLabel, std::to_string(position));
    ResultsSteps::SetText(positionSuffixLabel, placed ? kSuffixes[position - 1] : FrontEndTexts::kOtherSuffix);
}

std::string RaceResultsScreen::FormatTimeText(float seconds)
{
    // Written as a negated comparison so that NaN, which compares false, is caught too. The second
    // test is left to catch positive infinity.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return FrontEndTexts::kEmptyTime;
    // 99 hundredths are shown as 99: 59.995 s reads 00:59:99.
    const auto hundredths = static_cast<int32_t>(std::fmod(seconds * 100.0f, 100.0f));
    // Capped because converting a float beyond the int32_t range is undefined. A time of 83.5 s
    // gives 1 minute, 23 seconds and 50 hundredths, as the casts cut off fractions.
    const auto minutes = static_cast<int32_t>(std::fmin(seconds / 60.0f, static_cast<float>(INT32_MAX / 2)));
    const auto wholeSeconds = static_cast<int32_t>(std::fmod(seconds, 60.0f));
    const std::string separator = FrontEndTexts::kTimeSeparator;
    return ResultsSteps::Number(minutes) + separator + ResultsSteps::Number(wholeSeconds) + separator +
           ResultsSteps::Number(hundredths);
}

ScriptString* RaceResultsScreen::FormatTime(float seconds)
{
    return ScriptString::NewUtf8(FormatTimeText(seconds).c_str());
}

OrvaneEngine::IEnumerator RaceResultsScreen::RevealStars(int32_t n)
{
    // Real time is unaffected by the time scale, so slow motion does not stretch the waits.
    const float opened = OrvaneEngine::Time::get_realtimeSinceStartup();
    if (n >= 1) {
        // Checked before recording, so with too few star objects nothing is stored. It also keeps
        // the indices used by RevealStar in range.
        if (stars == nullptr || stars->Count() < n) {
            ReportError(std::to_string(n) + " stars earned, fewer star objects set");
            co_return;
        }
        // Recorded ahead of the waits, so leaving the screen during the reveal does not lose the
        // result. This changes the record in memory, and ProgressStore::Save still has to store
        // it.
        ProgressStore::RecordStars(n);
    }
    // Three stars fall due 0.9, 1.3 and 2.0 seconds after the start.
    float due = kFirstWait;
    while (OrvaneEngine::Time::get_realtimeSinceStartup() - opened < due)
        co_yield nullptr;
    for (int32_t i = 0; i < n; ++i) {
        // The waits add up from the routine's start on the real clock, so a
        // long frame does not put off the stars after it.
        due += i == 2 ? kThirdStarWait : kStarWait;
        while (OrvaneEngine::Time::get_realtimeSinceStartup() - opened < due)
            co_yield nullptr;
        RevealStar(i);
    }
}

void RaceResultsScreen::RevealStar(int32_t index)
{
    GameObject* star = (*stars)[static_cast<uintptr_t>(index)];
    // An unset star is logged and skipped, and the routine goes on to the next one.
    if (!Racing::Alive(star)) {
        ReportError("star " + std::to_string(index) + " is not set");
        return;
    }
    auto* tween = star->GetComponent<Pelk::PelkTweener>();
    // Rewound while the star is still hidden, so it does not flash up in the end state of an
    // earlier showing. The tween is optional, and without it the star just appears.
    if (Racing::Alive(tween))
        tween->Rewind();
    star->SetActive(true);
    if (Racing::Alive(tween))
        tween->PlayForward();
    if (star->get_transform()->get_childCount() > 0)
        star->get_transform()->GetChild(0)->get_gameObject()->SetActive(true);
}

void RaceResultsScreen::SetTitle(const char* text, bool failed)
{
    titleLabel->set_text(ScriptString::NewUtf8(text));
    // The colour is set in both cases, since red from an earlier failure would otherwise stay on
    // the label.
    titleLabel->set_color(failed ? ResultsSteps::kRed : ResultsSteps::kWhite);
}

const char* RaceResultsScreen::MissingReference() const
{
    // The order decides which name is reported when several are unset, as the search stops at the
    // first. For stars just the array is tested here, and its entries are looked at when they are
    // revealed.
    const std::pair<const char*, bool> references[] = {
        {"titleLabel", Racing::Alive(titleLabel)},
        {"nextButton", Racing::Alive(nextButton)},
        {"positionLabel", Racing::Alive(positionLabel)},
        {"positionSuffixLabel", Racing::Alive(positionSuffixLabel)},
        {"targetsHeader", Racing::Alive(targetsHeader)},
        {"raceTimeLabel", Racing::Alive(raceTimeLabel)},
        {"stars", stars != nullptr},
        {"threeStarTimeLabel", Racing::Alive(threeStarTimeLabel)},
        {"twoStarTimeLabel", Racing::Alive(twoStarTimeLabel)},
        {"oneStarTimeLabel", Racing::Alive(oneStarTimeLabel)},
    };
    for (const auto& [name, set] : references)
        if (!set)
            return name;
    return nullptr;
}

void RaceResultsScreen::ReportError(const std::string& what)
{
    const std::string name = ScriptString::ToUtf8(get_gameObject()->get_name());
    const std::string text = std::string(kErrorPrefix) + " (" + name + "): " + what;
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RaceResultsScreen, OrvaneEngine::ScriptBehaviour, FIELD(titleLabel), FIELD(nextButton),
                    FIELD(positionLabel), FIELD(positionSuffixLabel), FIELD(targetsHeader), FIELD(raceTimeLabel),
                    FIELD(stars), FIELD(threeStarTimeLabel), FIELD(twoStarTimeLabel), FIELD(oneStarTimeLabel),
                    PRIVATE_FIELD(eliminated, System::NonSerializedAttribute), METHOD(OnEnable), METHOD(Show),
                    METHOD(ShowTimedResult), METHOD(ShowPositionResult), METHOD(FormatTime), METHOD(RevealStars));
