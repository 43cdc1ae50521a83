#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;

// The race's painted racing line and the live reflection on the player's
// paint, added to the race scene that RaceData builds.
namespace RaceLineData {

// What the scene lends: a new (inactive) game object under an optional
// parent, and a game script component of the racing classes on a game object
// (null when the class is missing).
struct SceneParts {
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* gameObject, const char* className)> script;
};

// The ribbon: a racing-line manager on "Racing line" whose items stand at
// the track's waypoints on the road (none when the track has no waypoints),
// a closed loop of yellow dashes drawn over the road. The reflection: the
// player's hull ("Hull" of "Car 0" among the nodes) painted with the lit
// shader's reflecting variant, its cube map of the whole scene rendered one
// face a frame from above the car's roof.
void AddRacingLineAndReflection(DataBuilder& builder, const std::string& file, RaceLook& look,
                                const SceneParts& scene, bool waypoints, const std::vector<GameObject*>& nodes);

// The reflecting lit shader's Tintscript text: the race's lit shader with the
// cube map "_Cube" mixed over its colour; empty when the lit shader's text
// no longer has the places it is changed at.
std::string ReflectiveShaderText();
// The racing line's shader: its texture times "_Color", the vertices'
// alpha fading it, blended over the road.
std::string LineShaderText();

}  // namespace RaceLineData
