/*
 * Fills one level button from the level's record and the lock and star state passed in. Setup runs
 * in two phases: it first looks up the record and every label and group it needs, raising an error
 * if one is missing, and only then writes texts and switches objects. The small helpers turn
 * numbers and enumeration values into label text.
 */
#include "Scripts/FrontEnd/LevelButton.h"

#include <iterator>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

namespace {

// An enumeration member's name, or its number when it has none.
template <size_t N>
std::string NameOf(const char* const (&names)[N], int32_t value)
{
    // The range check keeps an unknown value from reading past the table; it then shows as a plain
    // number.
    return value >= 0 && value < static_cast<int32_t>(N) ? names[value] : std::to_string(value);
}

// The number with at least as many digits as the fixed number format has
// zeros ("00": 1 reads "01").
std::string Padded(int32_t value)
{
    std::string digits = std::to_string(value);
    const size_t width = std::char_traits<char>::length(FrontEndTexts::kTimerFormat);
    // Longer numbers are never cut: at width 2, 7 becomes 07 and 123 stays 123.
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

void Show(Pelk::UILabel* label, const std::string& text) { label->set_text(Racing::Text(text)); }

}  // namespace

void LevelButton::Setup(bool isUnlocked, int32_t raceIndex, int32_t starCount)
{
    const int32_t level = ProgressStore::LevelIndexOf(raceIndex);
    TrackSetup* setup = TrackSetup::get_Instance();
    if (!OrvaneEngine::Object::op_Implicit(setup))
        ComponentErrors::Raise(this, "NullReferenceException", "the scene has no TrackSetup");
    // The TrackSetup is passed as the owner here, since the missing array belongs to it and not to
    // this button.
    Array<TrackLevelConfig*>* levels = ComponentErrors::Require(setup, setup->levels, "levels");
    if (level < 0 || level >= levels->Count())
        ComponentErrors::Raise(this, "IndexOutOfRangeException",
                               "level " + std::to_string(level) + " has no level record");
    const TrackLevelConfig* config = (*levels)[static_cast<uintptr_t>(level)];
    if (config == nullptr)
        ComponentErrors::Raise(this, "NullReferenceException", "level " + std::to_string(level) + " has no level record");
    // These lookups stay ahead of the first write, so an unset reference cannot leave the button
    // half updated.
    Pelk::UILabel* number = ComponentErrors::Require(this, numberLabel, "numberLabel");
    Pelk::UILabel* track = ComponentErrors::Require(this, trackLabel, "trackLabel");
    Pelk::UILabel* variant = ComponentErrors::Require(this, variantLabel, "variantLabel");
    Pelk::UILabel* raceType = ComponentErrors::Require(this, raceTypeLabel, "raceTypeLabel");
    Pelk::UILabel* lapCount = ComponentErrors::Require(this, lapsLabel, "lapsLabel");
    Pelk::UILabel* opponents = ComponentErrors::Require(this, opponentsLabel, "opponentsLabel");
    OrvaneEngine::GameObject* open = ComponentErrors::Require(this, unlockedGroup, "unlockedGroup");
    OrvaneEngine::GameObject* locked = ComponentErrors::Require(this, lockedGroup, "lockedGroup");
    // A locked button never touches its stars, so they are required only when it is open. Checking
    // each entry here lets the last loop use them without a further test.
    if (isUnlocked)
    {
        ComponentErrors::Require(this, stars, "stars");
        for (int32_t i = 0; i < stars->Count(); ++i)
            ComponentErrors::Require(this, (*stars)[static_cast<uintptr_t>(i)], "stars entry");
    }

    // Levels count from 0 but are shown from 1, so level 4 reads 05 at width 2.
    Show(number, Padded(level + 1));
    unlocked = isUnlocked;
    // Keeps the position within the group, not the level number; LevelSelectScreen::OnLevelClicked
    // reads it back.
    race = raceIndex;
    open->SetActive(isUnlocked);
    // Widened before adding 1 so that the largest 32-bit index cannot overflow.
    Show(track, std::to_string(static_cast<int64_t>(config->trackIndex) + 1));
    Show(variant, NameOf(FrontEndTexts::kVariantNames, config->useSecondVariant ? 1 : 0));
    Show(raceType, NameOf(FrontEndTexts::kRaceTypeNames, config->mode));
    Show(lapCount, std::to_string(config->laps));
    Show(opponents, std::to_string(config->aiCount));
    locked->SetActive(!isUnlocked);
    if (!isUnlocked)
        return;
    // With 3 entries, a starCount of 2 shows entries 0 and 1; 0 hides them all and anything above
    // 3 shows them all.
    for (int32_t i = 0; i < stars->Count(); ++i)
        (*stars)[static_cast<uintptr_t>(i)]->SetActive(i < starCount);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LevelButton, OrvaneEngine::ScriptBehaviour, FIELD(unlockedGroup), FIELD(lockedGroup),
                    FIELD(numberLabel), FIELD(stars), FIELD(trackLabel), FIELD(variantLabel), FIELD(raceTypeLabel),
                    FIELD(lapsLabel), FIELD(opponentsLabel), FIELD(unlocked), FIELD(race), METHOD(Setup));
