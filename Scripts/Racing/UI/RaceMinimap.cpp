/*
 * Draws a minimap window with a rotated icon for each racer. Start takes the standings list,
 * Update derives the window rectangle and the pixel scale, and OnGUI opens the window, whose
 * contents come from DrawMapWindow through a script callback. Each icon is placed by MapPoint from
 * the racer's current world position, so the scale must be computed before the icons spread over
 * the map.
 */
#include "Scripts/Racing/UI/RaceMinimap.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::GUI;
using OrvaneEngine::GUISkin;
using OrvaneEngine::GUIStyle;
using OrvaneEngine::Rect;
using OrvaneEngine::Texture;
using OrvaneEngine::Vector2;

// The window style of the fixed name in the current skin, else its window style.
GUIStyle* WindowStyle()
{
    GUISkin* skin = GUI::get_skin();
    if (GUIStyle* style = skin->LookUpStyle(Text(RaceMinimap::kMapWindowStyle)))
        return style;
    return skin->get_window();
}

}  // namespace

void RaceMinimap::Start()
{
    raceManager = GetComponent<RaceManager>();
    // The list reference is taken once, so racers added to that same list later appear without
    // another look-up.
    standings = Required(raceManager)->standings;
    OrvaneEngine::GameObject* map = OrvaneEngine::GameObject::Find(Text(kMapObjectName));
    if (!Alive(map))
    {
        LogWarning(kNoMapObjectWarning);
        return;
    }
    OrvaneEngine::Transform* holder = map->get_transform();
    referenceA = holder->Find(Text(kMapReferenceAName));
    referenceB = holder->Find(Text(kMapReferenceBName));
}

void RaceMinimap::Update()
{
    // One live reference is enough to go on; with neither, mapScale keeps its initial 0 and every
    // icon lands on the same point.
    if (!Alive(referenceA) && !Alive(referenceB))
        return;
    // Set afresh each frame, so a position returned by DrawWindow does not outlast the next
    // Update.
    windowRect = Rect(kWindowX, kWindowY, mapSize, mapSize);
    // A map of no size has no scale (rather than an infinite one).
    mapScale = mapSize > 0.0f ? Vector2::DistanceBetween(calibrationA, calibrationB) / mapSize : 0.0f;
}

void RaceMinimap::OnGUI()
{
    if (Alive(guiSkin))
        GUI::set_skin(guiSkin);
    if (!showWindow)
        return;
    // Created on first use and kept. The method is found by name and parameter count, so renaming
    // DrawMapWindow means changing this string and its registration too.
    if (windowFunction == nullptr)
        windowFunction = GUI::WindowFunction::New(
            this, ScriptClassOf<RaceMinimap*>()->FindMethod("DrawMapWindow", 1, kSearchInstanceOnly));
    windowRect = GUI::DrawWindow(kWindowId, windowRect, windowFunction, Text(""), WindowStyle());
}

void RaceMinimap::DrawMapWindow(int32_t)
{
    // Drawn first so that the marks and icons lie on top of the map.
    GUI::DrawImage(Rect(0.0f, 0.0f, mapSize, mapSize), mapTexture);
    if (showCalibration)
    {
        GUI::DrawImage(Rect(calibrationA.x, calibrationA.y, kCalibrationMarkSize, kCalibrationMarkSize),
                       calibrationIcon);
        GUI::DrawImage(Rect(calibrationB.x, calibrationB.y, kCalibrationMarkSize, kCalibrationMarkSize),
                       calibrationIcon);
    }
    List<RacerStanding*>* racers = Required(standings);
    for (int32_t i = 0; i < racers->get_Count(); ++i)
        DrawIcon((*racers)[i]);
}

Vector2 RaceMinimap::MapPoint(float worldX, float worldZ) const
{
    // Z is flipped because GUI y grows downwards. With mapSize 512, calibrationA (100, 50) and
    // calibrationB (100, 306), the distance is 256 and the scale 0.5, so world (200, 112) lands on
    // (200, 250).
    return Vector2(worldX * mapScale + calibrationB.x, (mapSize - worldZ) * mapScale + calibrationA.y);
}

void RaceMinimap::DrawIcon(RacerStanding* standing)
{
    const RacerStanding& racer = *Required(standing);
    Texture* icon = Required(IconOf(racer));
    const Vector2 at = MapPoint(racer.worldPosition.x, racer.worldPosition.z);
    const int32_t width = icon->get_width();
    const int32_t height = icon->get_height();
    // The pivot is the icon's centre, while its top left corner sits on the map point. The integer
    // division drops half pixels: a width of 33 gives 16.
    const Vector2 pivot(at.x + static_cast<float>(width / 2), at.y + static_cast<float>(height / 2));
    // The rotation changes the GUI's shared matrix, so it is saved here and put back after
    // drawing; otherwise each racer's turn would carry over to the next icon.
    const OrvaneEngine::Matrix4x4 saved = GUI::get_transformMatrix();
    OrvaneEngine::GUIUtility::RotateGUIAroundPoint(racer.worldRotation.get_eulerAngles().y, pivot);
    GUI::DrawImage(Rect(at.x, at.y, static_cast<float>(width), static_cast<float>(height)), icon);
    GUI::set_transformMatrix(saved);
}

Texture* RaceMinimap::IconOf(const RacerStanding& standing) const
{
    if (standing.isPlayer)
        return playerIcon;
    // A null or empty array raises an error here, but only once a racer that is not the player is
    // drawn.
    return At(aiIcons, 0);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceMinimap, OrvaneEngine::ScriptBehaviour, FIELD(mapTexture), FIELD(mapSize),
                    FIELD(playerIcon), FIELD(aiIcons), FIELD(guiSkin), FIELD(windowRect), FIELD(showWindow),
                    FIELD(showCalibration), FIELD(calibrationA), FIELD(calibrationB), FIELD(calibrationIcon),
                    PRIVATE_FIELD(raceManager), PRIVATE_FIELD(standings), PRIVATE_FIELD(referenceA),
                    PRIVATE_FIELD(referenceB), PRIVATE_FIELD(mapScale), PRIVATE_FIELD(windowFunction), METHOD(Start),
                    METHOD(Update), METHOD(OnGUI), METHOD(DrawMapWindow));
