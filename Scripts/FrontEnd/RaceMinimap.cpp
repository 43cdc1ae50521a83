/*
 * Turns and shifts the track map under the player and places the racers' icons by the same
 * rotation. SelectTrack supplies the map and its calibration and has to come before the first
 * UpdateMap, which raises without a map. UpdateMap then stores the player and heading, on which
 * TurnedOffset and the three MapPoint methods depend. CreateIcons fills the racer and icon lists
 * in step, PlaceIcons shortens them together, and Clear empties both.
 */
#include "Scripts/FrontEnd/RaceMinimap.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using OrvaneEngine::Object;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

MinimapCalibration* MinimapCalibration::New() { return Racing::NewConstructed<MinimapCalibration>(); }

void RaceMinimap::Awake()
{
    // Lists that exist are kept, which lets CreateIcons call this again to make sure of them.
    if (racers == nullptr)
        racers = NewScriptObject<List<GameObject*>>();
    if (icons == nullptr)
        icons = NewScriptObject<List<GameObject*>>();
}

void RaceMinimap::SelectTrack()
{
    TrackSetup* setup = Racing::Required(TrackSetup::get_Instance());
    const int32_t levelIndex = ProgressStore::GetSaveData()->GetLevelIndex();
    TrackLevelConfig* level = Racing::Required(Racing::At(setup->levels, levelIndex));
    const int32_t track = level->trackIndex;
    GameObject* map = Racing::Required(Racing::At(trackMaps, track));
    MinimapCalibration* calibration = Racing::Required(Racing::At(calibrations, track));
    // The look-ups and this check come before the first change, so a track that fails here leaves
    // the shown map and the old calibration in place.
    if (!FiniteChecks::AllFinite({calibration->scale, calibration->offsetX, calibration->offsetY}))
        FiniteChecks::RaiseNotFinite(this, "The track's minimap calibration");
    // The chosen map is passed over, so it is not switched off and on again. Unset entries for
    // other tracks are tolerated.
    for (int32_t i = 0; i < trackMaps->Count(); ++i)
        if (GameObject* other = (*trackMaps)[static_cast<uintptr_t>(i)]; i != track && Object::op_Implicit(other))
            other->SetActive(false);
    map->SetActive(true);
    mapImage = map->get_transform();
    scale = calibration->scale;
    offsetX = calibration->offsetX;
    offsetY = calibration->offsetY;
}

void RaceMinimap::CreateIcons()
{
    Racing::RaceManager* race = Racing::Required(Racing::RaceManager::get_Instance());
    Transform* container = Racing::Required(race->racerContainer)->get_transform();
    Awake();
    // Set before the racers are counted: a race without racers at this moment gets no icons, and
    // later updates do not try again until Clear resets the flag.
    initialised = true;
    const int32_t count = container->get_childCount();
    if (count == 0)
        return;
    // Looked up after the count, so a race without racers needs no icon prefab.
    GameObject* prefab = Racing::Required(iconPrefab)->get_gameObject();
    for (int32_t i = 0; i < count; ++i) {
        GameObject* racer = container->GetChild(i)->get_gameObject();
        auto* icon = static_cast<GameObject*>(Object::Instantiate(prefab));
        // The two Adds belong together, as PlaceIcons pairs racer and icon by index alone.
        racers->Add(racer);
        icons->Add(icon);
        icon->SetActive(true);
        icon->get_transform()->SetParent(iconParent);
        // Set after the parent, so the icon ends with scale 1 under iconParent whatever scale it
        // brought along.
        icon->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    }
}

void RaceMinimap::UpdateMap()
{
    if (!initialised)
        CreateIcons();
    Racing::RaceManager* race = Racing::Required(Racing::RaceManager::get_Instance());
    player = Racing::Required(race->playerCar)->get_transform();
    const float h = player->get_eulerAngles().y;
    // The angle h is in degrees and has to be converted for the cosine and sine, while the Euler
    // setters below take it as it is.
    heading = Vector2(std::cos(h * kDegreesToRadians), std::sin(h * kDegreesToRadians));
    const Vector3 p = player->get_position();
    // The player's place on the unturned map. With scale 0.5 and offsets (10, -5), the world point
    // x 100, z 50 gives (60, 20).
    const Vector2 m(offsetX + p.x * scale, p.z * scale + offsetY);
    Transform* map = Racing::Required(mapImage);
    PanelTweenHelper::SetEulerZ(map, h);
    // The shift is turned by the same angle as the map, so the player's spot stays at the centre.
    // At h = 90 the heading is (0, 1), and m = (2, 5) becomes (-5, 2).
    PanelTweenHelper::SetLocalPositionX(map, m.x * heading.x - m.y * heading.y);
    PanelTweenHelper::SetLocalPositionY(map, m.x * heading.y + m.y * heading.x);
    if (Object::op_Implicit(headingIndicator))
        PanelTweenHelper::SetEulerZ(headingIndicator, h);
    // Comes last because the icons are placed with the player and heading stored above.
    PlaceIcons();
}

void RaceMinimap::PlaceIcons()
{
    if (racers == nullptr || icons == nullptr)
        return;
    // Entries that stay are moved down over dropped ones. With racers A, B, C and B destroyed, A
    // stays at 0, C moves to 1 and kept ends at 2. As kept never passes i, no unread entry is
    // overwritten.
    int32_t kept = 0;
    const int32_t count = racers->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        GameObject* racer = (*racers)[i];
        GameObject* icon = (*icons)[i];
        if (!Object::op_Implicit(racer)) {
            if (Object::op_Implicit(icon))
                Object::Destroy(icon);
            continue;
        }
        const Vector3 position = racer->get_transform()->get_position();
        // A racer whose icon is gone keeps its entry and is just not placed.
        if (Object::op_Implicit(icon))
            icon->get_transform()->set_localPosition(MapPoint(position.x, position.z));
        (*racers)[kept] = racer;
        (*icons)[kept] = icon;
        ++kept;
    }
    if (kept == count)
        return;
    // The leftover slots are cleared while the old size still covers them, so the shortened lists
    // hold no references to dropped objects.
    for (int32_t i = kept; i < count; ++i) {
        (*racers)[i] = nullptr;
        (*icons)[i] = nullptr;
    }
    racers->_size = kept;
    icons->_size = kept;
    // Raised after the other icons are placed and both sizes are set. The next update finds the
    // entry gone, so one loss is reported once.
    ComponentErrors::Raise(this, "NullReferenceException",
                           "a racer was destroyed during the race; its icon is removed");
}

void RaceMinimap::Clear()
{
    initialised = false;
    // Destroys the icons before their list is emptied. The racers belong to the race and are
    // merely forgotten.
    if (icons != nullptr)
        for (int32_t i = 0; i < icons->get_Count(); ++i)
            if (GameObject* icon = (*icons)[i]; Object::op_Implicit(icon))
                Object::Destroy(icon);
    if (racers != nullptr)
        racers->Clear();
    if (icons != nullptr)
        icons->Clear();
}

Vector2 RaceMinimap::TurnedOffset(float x, float z)
{
    const Vector3 p = Racing::Required(player)->get_position();
    // Player minus point, matching UpdateMap, which shifts the map by plus the player's position.
    // The calibration offsets cancel out in the difference. With scale 2, a player at x 10 and a
    // point at x 4 give 12 before turning.
    const Vector2 v((p.x - x) * scale, scale * (p.z - z));
    return Vector2(v.x * heading.x - v.y * heading.y, v.x * heading.y + v.y * heading.x);
}

Vector3 RaceMinimap::MapPoint(float x, float z)
{
    const Vector2 w = TurnedOffset(x, z);
    return Vector3(w.x, w.y, 0.0f);
}

Vector3 RaceMinimap::MapPointInCircle(float x, float z, float radius)
{
    const Vector2 w = TurnedOffset(x, z);
    // With radius 25 the offset (30, 40) has length 50, is cut to 25 and comes out as (15, 20).
    // The radius must not be negative, since clamp needs its lower bound at or below the upper. A
    // point on the player has length 0 and stays at the centre.
    const float length = std::clamp(std::sqrt(w.x * w.x + w.y * w.y), 0.0f, radius);
    const float a = std::atan2(w.y, w.x);
    return Vector3(length * std::cos(a), length * std::sin(a), 0.0f);
}

Vector3 RaceMinimap::MapPointInRect(float x, float z, float hx, float hy)
{
    const Vector2 w = TurnedOffset(x, z);
    // Each axis is cut on its own, so the direction may change: (60, 20) within 30 by 30 gives
    // (30, 20). Neither hx nor hy may be negative.
    return Vector3(std::clamp(w.x, -hx, hx), std::clamp(w.y, -hy, hy), 0.0f);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::MinimapCalibration, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(scale), FIELD(offsetX), FIELD(offsetY));
ORVANE_SCRIPT_CLASS(FrontEnd::RaceMinimap, OrvaneEngine::ScriptBehaviour, FIELD(iconParent),
                    FIELD(headingIndicator), FIELD(mapImage), FIELD(iconPrefab), FIELD(trackMaps),
                    FIELD(calibrations), FIELD(scale), FIELD(offsetX), FIELD(offsetY), FIELD(player),
                    FIELD(heading), FIELD(initialised), FIELD(racers), FIELD(icons), METHOD(SelectTrack),
                    METHOD(UpdateMap), METHOD(Clear), METHOD(MapPoint), METHOD(MapPointInCircle),
                    METHOD(MapPointInRect), METHOD(Awake), METHOD(Start), METHOD(Update));
