#pragma once

#include "Runtime/core/math/ColorRGBA32.h"
#include "Tools/DataBuilder/RaceFrontEndData.h"

class GameObject;
class RaceLook;

// The race screen's minimap (FrontEnd.RaceMinimap) on an object of the HUD:
// a dark square backdrop, the track's map (the road painted from the track's
// centre line) that the minimap turns and shifts with the player's car, the
// racers' icons (copies of an inactive orange square, one a racer, made at
// the race's first frame) and the player's cyan arrow in the middle. The map
// scale keeps the whole track within the square wherever the player is.
namespace RaceMinimapData {

// The square's side in pixels, and the colours of the racers' icons and of
// the player's arrow (colours nothing else on the race screen has).
constexpr int kSide = 96;
constexpr ColorRGBA32 kIconColor{255, 150, 30, 255};
constexpr ColorRGBA32 kPlayerColor{0, 230, 255, 255};

// The minimap on `go`, whose centre is the square's centre.
void Add(const RaceFrontEndData::Scene& scene, RaceLook& look, GameObject* go);

}  // namespace RaceMinimapData
