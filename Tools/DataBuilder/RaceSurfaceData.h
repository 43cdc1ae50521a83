#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;

namespace RaceData {

// What the race scene lends to what is built beside it: its builder, file
// and look, the nodes it has made (cars included), and its ways of making a
// node (inactive until the scene is done, like the scene's own) and of
// adding one of the game's script components (null when the class is missing).
struct RaceSceneMakers {
    DataBuilder& builder;
    std::string file;
    RaceLook& look;
    const std::vector<GameObject*>& nodes;
    std::function<GameObject*(const char* name)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className)> script;
};

// The ground's surfaces: a table (on the object the car set-ups look for)
// whose default and whose entry for the untextured track ground lay dark skid
// marks on one shared strip mesh, raise a puff of dust from each sliding
// wheel and carry the road and skid sounds of the cars' audio (added before
// it); every car set-up among the nodes is switched over to it.
void AddGroundSurfaces(const RaceSceneMakers& scene);

}  // namespace RaceData
