#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class UILabel;
}

namespace FrontEnd {

// The results screen of the race scene. It fills itself when its object
// becomes active (the race screen pushes it): a title telling whether the
// player succeeded, the race time, the finishing position with its ordinal
// suffix or, in the timed run, the level's three time limits, and the stars
// earned, revealed one by one on the real-time clock (0.5 s, then 0.4 s per
// star, 0.7 s before the third) while the race runs on in slow motion. The
// stars are recorded in the save data, which opens the next level.
//
// An eliminated player gets the failure title and no stars: nothing is
// recorded. A label, star or object left unset in the scene is logged once
// per showing as an error naming the object; the rest of the screen is still
// filled and the stars still recorded. Main thread only.
class RaceResultsScreen : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kFirstWait = 0.5f;
    static constexpr float kStarWait = 0.4f;
    static constexpr float kThirdStarWait = 0.7f;
    static constexpr const char* kErrorPrefix = "RaceResultsScreen";

    Pelk::UILabel* titleLabel = nullptr;
    // Shown only after a successful race.
    OrvaneEngine::GameObject* nextButton = nullptr;
    Pelk::UILabel* positionLabel = nullptr;
    Pelk::UILabel* positionSuffixLabel = nullptr;
    // Shown only in the timed run.
    Pelk::UILabel* targetsHeader = nullptr;
    Pelk::UILabel* raceTimeLabel = nullptr;
    // Star badges, each with a tween and a first child (its glow).
    Array<OrvaneEngine::GameObject*>* stars = nullptr;
    Pelk::UILabel* threeStarTimeLabel = nullptr;
    Pelk::UILabel* twoStarTimeLabel = nullptr;
    Pelk::UILabel* oneStarTimeLabel = nullptr;

    // Runs Show.
    void OnEnable();
    // Slow motion, the title, the race time, then the timed or the position
    // result.
    void Show();
    void ShowTimedResult();
    void ShowPositionResult();

    // Minutes, seconds and hundredths, each in the two-digit format, joined
    // by the separator; 0 or less, or not a finite number, gives the empty-time
    // text.
    static ScriptString* FormatTime(float seconds);
    // The same as text.
    static std::string FormatTimeText(float seconds);
    // Records n stars (n at least 1), then reveals stars 0 to n - 1.
    OrvaneEngine::IEnumerator RevealStars(int32_t n);

private:
    ORVANE_SCRIPT_ACCESS;

    void SetTitle(const char* text, bool failed);
    void RevealStar(int32_t index);
    // The first reference left unset in the scene, or null.
    const char* MissingReference() const;
    // One error naming this object.
    void ReportError(const std::string& what);
    bool eliminated = false;
};

}  // namespace FrontEnd
