#pragma once

// The fixed names by which the race scripts find scene objects, children,
// tags and layers. They are configuration of the game: the scene and prefab
// data the data builder writes use the same texts.
namespace Racing::RaceNames {

// The race manager's game object.
inline constexpr const char* RaceManagerObjectName = "RaceManager";
// The scene object that hosts the race camera and the race sounds.
inline constexpr const char* CameraObjectName = "RaceCamera";
// The tag of the player's car.
inline constexpr const char* PlayerTag = "Player";
// The tag of speed-trap triggers.
inline constexpr const char* SpeedTrapTag = "SpeedTrap";
// The car's child from which every race distance is measured.
inline constexpr const char* CentreChildName = "Centre";
// The child of a car prefab the camera follows (the car root without it).
inline constexpr const char* CameraTargetChildName = "CameraTarget";
// The scene object that points the player to the next checkpoint.
inline constexpr const char* CheckpointArrowName = "CheckpointArrow";
// The physics layer knocked-out cars are moved to.
inline constexpr const char* EliminatedLayerName = "Eliminated";
// Children of a car shown once it is knocked out.
inline constexpr const char* EliminatedMarkerName = "EliminatedMarker";
// The object made to hold the spawned AI cars.
inline constexpr const char* RacerContainerName = "Racers";
// The object made to hold the race path's points.
inline constexpr const char* PathRootName = "RacePath";
// The child of a car that holds its fixed camera views.
inline constexpr const char* CameraViewsChildName = "CameraViews";

// The resource with the AI racers' names, its list member and the name
// member of each entry; the text removed from it before parsing (a UTF-8
// byte order mark).
inline constexpr const char* AINamesResource = "AINames";
inline constexpr const char* AINamesListKey = "names";
inline constexpr const char* AINameKey = "name";
inline constexpr const char* AINamesRemovedText = "\xEF\xBB\xBF";

}  // namespace Racing::RaceNames
