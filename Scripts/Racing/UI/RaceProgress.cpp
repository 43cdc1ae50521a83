/*
 * Draws a race progress bar with lap marks and a marker for each racer, either across the screen
 * or up its side. Awake fetches the race manager, and OnGUI picks one of two drawing routines on
 * each call. Both open a GUI group, so later coordinates count from the area's corner, then draw
 * the bar, its ends, the lap marks and finally the markers, later images covering earlier ones. A
 * marker's place is Scale, in pixels per unit of distance, multiplied by Covered, the distance
 * already driven.
 */
#include "Scripts/Racing/UI/RaceProgress.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::GUI;
using OrvaneEngine::GUIStyle;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Rect;
using OrvaneEngine::Texture;
using OrvaneEngine::Vector2;

constexpr float kQuarterTurn = -90.0f;

float Width(Texture* texture) { return static_cast<float>(texture->get_width()); }
float Height(Texture* texture) { return static_cast<float>(texture->get_height()); }
// Half the width in whole pixels, rounded toward zero.
float HalfWidth(Texture* texture) { return static_cast<float>(texture->get_width() / 2); }
float HalfHeight(Texture* texture) { return static_cast<float>(texture->get_height() / 2); }

// The texture at (x, y) at its own size.
void DrawAt(Texture* texture, float x, float y) { GUI::DrawImage(Rect(x, y, Width(texture), Height(texture)), texture); }

// Draws the texture in the rectangle with the GUI turned a quarter to the
// left about the pivot, then puts the GUI matrix back.
void DrawTurned(Texture* texture, Vector2 pivot, Rect rect)
{
    // The rotation changes the matrix that later GUI calls share; without the restore, the images
    // drawn next would be turned too.
    const Matrix4x4 saved = GUI::get_transformMatrix();
    GUIUtility::RotateGUIAroundPoint(kQuarterTurn, pivot);
    GUI::DrawImage(rect, texture);
    GUI::set_transformMatrix(saved);
}

// The style that backs the bar's area: the skin's style of the fixed name,
// else its box style.
GUIStyle* AreaStyle(OrvaneEngine::GUISkin* skin)
{
    if (GUIStyle* style = skin->LookUpStyle(Text(RaceProgress::kAreaStyleName)))
        return style;
    return skin->get_box();
}

}  // namespace

void RaceProgress::Awake() { raceManager = GetComponent<RaceManager>(); }

void RaceProgress::OnGUI()
{
    if (Alive(guiSkin))
        GUI::set_skin(guiSkin);
    // Only 1 means horizontal; any other value gives the vertical bar.
    if (orientation == 1)
        DrawHorizontal();
    else
        DrawVertical();
}

// Pixels of bar per unit of race distance: a track of 1000 with 3 laps on a bar of 300 gives 0.1.
// While the race is not running the result is 0, which puts unfinished racers at the start
// whatever distance they have covered.
float RaceProgress::Scale() const
{
    const RaceManager& race = Race();
    const float total = race.trackLength * static_cast<float>(race.laps);
    // A race of no distance (no laps) puts every marker at the start rather
    // than at an infinite place.
    if (!race.racing || !(total > 0.0f))
        return 0.0f;
    return barLength / total;
}

// Whole race distance less what is left: 3000 with 1800 to go gives 1200, or 120 pixels at a scale
// of 0.1. The result is not clamped, so a distanceLeft above the total gives a negative place
// before the start.
float RaceProgress::Covered(const RacerStanding& standing) const
{
    const RaceManager& race = Race();
    return race.trackLength * static_cast<float>(race.laps) - standing.distanceLeft;
}

void RaceProgress::DrawHorizontal()
{
    const float screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    const float screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    float x = 0.0f;
    float y = 0.0f;
    // Placement 0 is the top edge and 1 the bottom; other values leave the area in the screen's
    // corner at (0, 0). An area 400 wide on a screen of 1280 starts at x = 440. At the bottom,
    // bottomOffset reaches to the area's upper edge, so it has to include the area's height.
    if (placement == 0 || placement == 1)
    {
        x = (screenWidth - areaWidth) * 0.5f;
        y = placement == 0 ? topOffset : screenHeight - bottomOffset;
    }
    const Rect area(x, y, areaWidth, areaHeight);
    if (Alive(guiSkin))
        GUI::OpenGroup(area, Text(""), AreaStyle(guiSkin));
    else
        GUI::OpenGroup(area);

    if (Alive(trackTexture))
        GUI::DrawImage(Rect(barX, barY, barLength, Height(trackTexture)), trackTexture);
    if (Alive(startTexture))
        DrawAt(startTexture, startX, startY);
    if (Alive(finishTexture))
        DrawAt(finishTexture, barLength + finishX, finishY);

    RaceManager& race = Race();
    // Marks stand only between laps: 3 laps on a bar of 300 give marks at 100 and 200 before the
    // offsets. With one lap or none the loop does not run, so there is no division by zero.
    if (Alive(lapMarkTexture))
        for (int32_t i = 1; i < race.laps; ++i)
            DrawAt(lapMarkTexture, barLength / static_cast<float>(race.laps) * static_cast<float>(i) + barX + lapMarkX,
                   lapMarkY);
    // Without a track length the standings are not read, and the player's marker alone stands at
    // the start.
    if (race.trackLength > 0.0f)
    {
        const float scale = Scale();
        List<RacerStanding*>* standings = Required(race.standings);
        for (int32_t i = 0; i < standings->get_Count(); ++i)
            DrawHorizontalMarker(*Required((*standings)[i]), scale);
    }
    else if (Alive(playerMarker))
        DrawAt(playerMarker, barX + markerX - HalfWidth(playerMarker), markerY);
    GUI::PopClip();
}

void RaceProgress::DrawHorizontalMarker(const RacerStanding& standing, float scale)
{
    // An eliminated racer is not treated as a finisher, even with finished set, and stays at the
    // distance reached.
    const bool atFinish = standing.finished && !standing.eliminated;
    Texture* marker = Required(MarkerOf(standing, atFinish));
    if (atFinish)
    {
        // Finishers are pinned to the bar's end without using the scale, so they stay there when
        // the race stops and Scale returns 0.
        DrawAt(marker, barX + barLength + markerX - HalfWidth(marker), markerY);
        return;
    }
    const float p = scale * Covered(standing);
    if (standing.isPlayer && Alive(fillTexture))
        GUI::DrawImage(Rect(fillX, fillY, p, Height(fillTexture)), fillTexture);
    // Taking off half the width centres the marker on its point, whatever the image's size.
    DrawAt(marker, p + barX + markerX - HalfWidth(marker), markerY);
}

void RaceProgress::DrawVertical()
{
    // Must come before any drawing, because the shortened length is stored in the field that Scale
    // and the markers read. It also lasts into later draws.
    if (areaHeight < barLength)
    {
        LogWarning(kBarTooLongWarning);
        barLength = areaHeight - kVerticalBarMargin;
    }
    const float screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    const float screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    float x = 0.0f;
    float y = 0.0f;
    // Placement 2 is the left edge and 3 the right; other values leave the area at (0, 0). Here
    // areaHeight is subtracted, so bottomOffset is the gap below the area.
    if (placement == 2 || placement == 3)
    {
        x = placement == 3 ? screenWidth - areaWidth - rightOffset : leftOffset;
        y = screenHeight - areaHeight - bottomOffset;
    }
    GUI::OpenGroup(Rect(x, y, areaHeight, areaHeight));
    if (Alive(guiSkin))
        GUI::DrawBox(Rect(0.0f, 0.0f, areaWidth, areaHeight), Text(""), AreaStyle(guiSkin));

    // After the quarter turn the rectangle's x axis points up the screen, so barX raises the bar
    // and barY moves it right. With a height of 10, a length of 300, barX 5 and barY 0, the bar
    // covers x 10 to 20 and y 305 up to 5. This is why the lap marks and markers below subtract
    // barX from y.
    if (Alive(trackTexture))
        DrawTurned(trackTexture, Vector2(Height(trackTexture), barLength),
                   Rect(barX, barY + barLength, barLength, Height(trackTexture)));
    if (Alive(startTexture))
        DrawAt(startTexture, startX, startY + barLength);
    if (Alive(finishTexture))
        DrawAt(finishTexture, finishX, finishY);

    RaceManager& race = Race();
    // These places are counted down from the finish end, which gives the same even spacing as
    // counting from the start. With two or more laps this also needs playerMarker, whose half
    // height shifts the marks.
    if (Alive(lapMarkTexture))
        for (int32_t i = 1; i < race.laps; ++i)
            DrawAt(lapMarkTexture, lapMarkX,
                   barLength / static_cast<float>(race.laps) * static_cast<float>(i) + lapMarkY - barX +
                       HalfHeight(Required(playerMarker)));
    if (race.trackLength > 0.0f)
    {
        const float scale = Scale();
        List<RacerStanding*>* standings = Required(race.standings);
        for (int32_t i = 0; i < standings->get_Count(); ++i)
            DrawVerticalMarker(*Required((*standings)[i]), scale);
    }
    else if (Alive(playerMarker))
        DrawAt(playerMarker, markerX - HalfWidth(playerMarker), markerY - barX + barLength);
    GUI::PopClip();
}

void RaceProgress::DrawVerticalMarker(const RacerStanding& standing, float scale)
{
    const bool atFinish = standing.finished && !standing.eliminated;
    Texture* marker = Required(MarkerOf(standing, atFinish));
    if (atFinish)
    {
        // The same place the formula at the end gives for p equal to barLength.
        DrawAt(marker, markerX - HalfWidth(marker), markerY - barX);
        return;
    }
    const float p = scale * Covered(standing);
    if (standing.isPlayer && Alive(fillTexture))
    {
        // The fill runs as thick as the bar; without a bar image, as its own.
        const float thickness = Alive(trackTexture) ? Height(trackTexture) : Height(fillTexture);
        DrawTurned(fillTexture, Vector2(Height(fillTexture), barLength),
                   Rect(barX, barY + barLength, p, thickness));
    }
    // Screen y grows downward, so progress is subtracted: on a bar of 300, p = 0 adds 300 to y and
    // p = 120 adds 180.
    DrawAt(marker, markerX - HalfWidth(marker), markerY + barLength - p - barX);
}

// The player's own marker wins over the other cases, so an eliminated player keeps it. Callers
// pass finished as false for eliminated racers, which lets an eliminated opponent reach the second
// test. The result can be an unset texture, so callers wrap it in Required.
Texture* RaceProgress::MarkerOf(const RacerStanding& standing, bool finished) const
{
    if (standing.isPlayer)
        return playerMarker;
    if (!finished && standing.eliminated)
        return eliminatedMarker;
    return opponentMarker;
}

RaceManager& RaceProgress::Race() const { return *Required(raceManager); }

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceProgress, OrvaneEngine::ScriptBehaviour, FIELD(orientation), FIELD(placement),
                    FIELD(areaWidth), FIELD(areaHeight), FIELD(topOffset), FIELD(bottomOffset), FIELD(leftOffset),
                    FIELD(rightOffset), FIELD(barLength), FIELD(trackTexture), FIELD(barX), FIELD(barY),
                    FIELD(fillTexture), FIELD(fillX), FIELD(fillY), FIELD(startTexture), FIELD(startX), FIELD(startY),
                    FIELD(finishTexture), FIELD(finishX), FIELD(finishY), FIELD(lapMarkTexture), FIELD(lapMarkX),
                    FIELD(lapMarkY), FIELD(playerMarker), FIELD(opponentMarker), FIELD(eliminatedMarker),
                    FIELD(markerX), FIELD(markerY), FIELD(guiSkin), PRIVATE_FIELD(raceManager), METHOD(Awake),
                    METHOD(OnGUI));
