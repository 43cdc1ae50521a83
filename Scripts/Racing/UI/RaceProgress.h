#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine {
class GUISkin;
class Texture;
}  // namespace OrvaneEngine

namespace Racing {

class RaceManager;
class RacerStanding;

// A bar standing for the whole race distance, drawn with the immediate-mode
// GUI, with one marker per racer placed along it by the distance covered. It
// reads laps, trackLength, racing and standings of the RaceManager on its own
// game object. The bar is horizontal (orientation 1) or vertical (any other
// value, drawn by turning the GUI matrix). Screen or group-local pixels,
// origin top left, no resolution scaling.
//
// Errors: without a RaceManager every pass raises
// "System"."NullReferenceException" after the bar and the flags; so does a
// missing marker texture for a racer that has to be drawn. A vertical bar
// longer than its area is shortened once to areaHeight - 20, with a warning.
class RaceProgress : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;
    using Texture = OrvaneEngine::Texture;

    // The style of the skin that backs the group (horizontal) or the box
    // (vertical) when guiSkin is set.
    static constexpr const char* kAreaStyleName = "RaceProgressArea";
    static constexpr const char* kBarTooLongWarning =
        "RaceProgress: the vertical bar is longer than its area; it is shortened to the area's height less 20 pixels";
    // What a vertical bar longer than its area is shortened by.
    static constexpr float kVerticalBarMargin = 20.0f;

    // ---- Settings (pixels unless noted) ----
    // 1: horizontal; any other value: vertical.
    int32_t orientation = 1;
    // Horizontal: 0 top centre, 1 bottom centre. Vertical: 2 left edge,
    // 3 right edge. Other values: the screen's top-left corner.
    int32_t placement = 1;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    float topOffset = 0.0f;
    float bottomOffset = 0.0f;
    float leftOffset = 0.0f;
    float rightOffset = 0.0f;
    // The pixels that stand for the whole race.
    float barLength = 0.0f;
    Texture* trackTexture = nullptr;
    float barX = 0.0f;
    float barY = 0.0f;
    // The player's progress fill (horizontal placement only).
    Texture* fillTexture = nullptr;
    float fillX = 0.0f;
    float fillY = 0.0f;
    Texture* startTexture = nullptr;
    float startX = 0.0f;
    float startY = 0.0f;
    Texture* finishTexture = nullptr;
    float finishX = 0.0f;
    float finishY = 0.0f;
    Texture* lapMarkTexture = nullptr;
    float lapMarkX = 0.0f;
    float lapMarkY = 0.0f;
    Texture* playerMarker = nullptr;
    Texture* opponentMarker = nullptr;
    // An eliminated racer that has not finished.
    Texture* eliminatedMarker = nullptr;
    float markerX = 0.0f;
    float markerY = 0.0f;
    OrvaneEngine::GUISkin* guiSkin = nullptr;

    // ---- State ----
    // Taken at wake-up; may be missing.
    RaceManager* raceManager = nullptr;

    // ---- Engine messages ----
    void Awake();
    // Makes guiSkin current when set and draws the bar of the orientation.
    void OnGUI();

    // The pixels per metre of the race: barLength over laps x trackLength
    // while the race is under way, else 0 (every marker at the start); 0 too
    // for a race of no distance (laps of 0 or fewer).
    float Scale() const;
    // Metres the racer has covered of the whole race.
    float Covered(const RacerStanding& standing) const;

private:
    void DrawHorizontal();
    void DrawVertical();
    void DrawHorizontalMarker(const RacerStanding& standing, float scale);
    void DrawVerticalMarker(const RacerStanding& standing, float scale);
    // The marker of a racer still racing (or knocked out); of a finished
    // racer when finished is true.
    Texture* MarkerOf(const RacerStanding& standing, bool finished) const;
    RaceManager& Race() const;
};

}  // namespace Racing
