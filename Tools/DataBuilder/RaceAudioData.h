#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;

namespace Racing {
class RaceManager;
}

// The race's sound and checkpoints, added to the race scene as its writer
// describes it: the race's synthesised clips (RaceSounds); an audio listener
// on the race camera; on the race manager's object the race audio (cues
// and the tune in order) with the road sound allowed, and a mute button
// ("Mute", the M key); the car audio on every car (two engine layers and the
// skid, road, wind, blow-off, backfire and gear sounds); three checkpoints
// across the road at a quarter, half and three quarters of the lap (triggers
// on the "Ignore Raycast" layer, so no wheel, sensor or probe sees them),
// the first granting the start time; and the arrow above the player's car
// that points to the next one.
namespace RaceAudioData {

// What the race scene's writer lends: its file, its game objects so far, its
// race manager and camera, its look, and its makers of game objects (which
// it activates with the rest) and of script components (null when the class
// is missing).
struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    const std::vector<GameObject*>& nodes;
    Racing::RaceManager* manager;
    GameObject* camera;
    RaceLook& look;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
};

// Seconds of race time the first checkpoint grants, and each one's bonus.
constexpr float kCheckpointStartTime = 300.0f;
constexpr float kCheckpointBonus = 10.0f;
constexpr int kCheckpoints = 3;
// Metres along the lap to checkpoint `index` (0 .. kCheckpoints - 1).
float CheckpointDistance(int index);

void Add(const Scene& scene);

}  // namespace RaceAudioData
