#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/SceneSingleton.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Race/IRaceCamera.h"
#include "Scripts/Racing/Race/RaceAudioManager.h"
#include "Scripts/Racing/Race/RaceMode.h"
#include "Scripts/Racing/Race/RacerStanding.h"

namespace Racing {

class CheckPointItem;

// Runs one race in a race scene: applies the current level, fills the grid
// with the player's and the AI cars, builds the path along which every
// racer's progress is measured, counts down, gives the start signal, keeps
// the race clock, ranks the racers' standings each frame by the race mode,
// knocks out the last racer of a knockout race and notices the end.
//
// The first enabling after the scene loads does nothing; each later enabling
// sets up a new race and disabling tears it down (the cars and the path are
// destroyed). A race camera (an IRaceCamera on raceCameraHost) is required:
// without one an error naming raceCameraHost is logged and nothing spawns.
class RaceManager : public FrontEnd::SceneSingleton<RaceManager> {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;
    using Transforms = Array<OrvaneEngine::Transform*>;

    // Scene settings.
    OrvaneEngine::GameObject* waypointContainer = nullptr;
    OrvaneEngine::GameObject* spawnPointContainer = nullptr;
    OrvaneEngine::GameObject* checkpointContainer = nullptr;
    // Start and finish line triggers, matched by name; the finish point's
    // pose is also the last path point.
    OrvaneEngine::GameObject* startPoint = nullptr;
    OrvaneEngine::GameObject* finishPoint = nullptr;
    RaceMode raceMode = RaceMode::Classic;
    int32_t laps = 1;
    int32_t racerCount = 2;
    // Metres along the race path.
    float trackLength = 0.0f;
    OrvaneEngine::GameObject* playerPrefab = nullptr;
    // 1-based grid slot.
    int32_t playerGridPosition = 1;
    Array<OrvaneEngine::GameObject*>* aiPrefabs = nullptr;
    // Kept from race to race.
    List<int32_t>* usedAIPrefabIndices = nullptr;
    int32_t nextAIPrefabIndex = 0;
    // 1 random, 2 sequential, anything else prefab 0.
    int32_t aiPrefabSelection = 1;
    // With random selection: 1 any prefab, 2 each prefab at most once.
    int32_t aiRandomMode = 1;
    // 1 random name, 2 names in list order, 3 the racer's own name, else empty.
    int32_t AINamingMode = 1;
    bool autopilotAfterFinish = false;
    bool aiDrivesAfterFinish = false;
    bool endRaceWhenPlayerFinishes = false;
    bool knockoutOnLapDeficit = false;
    bool ghostEliminatedRacers = true;

    // Race state.
    bool ready = false;
    bool autoStartCountdown = true;
    int32_t playerLapCounter = 1;
    float raceTime = 0.0f;
    float currentLapTime = 0.0f;
    float playerLapStartTime = 0.0f;
    float playerLastLapTime = 0.0f;
    float playerBestLapTime = 0.0f;
    float timeLeft = 0.0f;
    float timeBudget = 0.0f;
    int32_t countdownSeconds = 5;
    bool racing = false;
    bool raceOver = false;
    bool hasCheckpoints = false;
    bool raceFinished = false;
    bool countdownActive = false;
    float preStartTime = 0.0f;
    float startTime = 0.0f;
    int32_t countdownValue = 0;
    RaceAudioManager* raceAudio = nullptr;
    bool musicOnStart = true;
    // Sampled path points (raised to the waypoint count when lower).
    float pathResolution = 50.0f;
    OrvaneEngine::GameObject* pathRoot = nullptr;
    Transforms* pathPoints = nullptr;
    bool drawPathGizmos = false;
    // One record per registered racer, in ranking order.
    List<RacerStanding*>* standings = nullptr;
    Array<ScriptString*>* defaultAINames = nullptr;
    List<ScriptString*>* aiNamePool = nullptr;
    ScriptString* knockoutCandidateId = nullptr;
    ScriptString* knockoutCandidateName = nullptr;
    bool playerSpawned = false;
    IRaceCamera* raceCamera = nullptr;
    bool raceOverLogged = false;
    // 1 rank by speed sum, 2 by top speed, else no ranking.
    int32_t speedTrapRanking = 1;
    bool showCheckpointArrow = true;
    float framesPerSecond = 0.0f;
    OrvaneEngine::GameObject* playerCar = nullptr;
    OrvaneEngine::GameObject* racerContainer = nullptr;
    int32_t playerPosition = 0;
    int32_t playerLap = 0;
    // Racers not knocked out (Knockout only).
    int32_t racersRemaining = 0;
    float playerDistanceLeft = 0.0f;
    bool carAudioEnabled = false;
    bool skipFirstEnable = true;
    List<int32_t>* aiPrefabShuffle = nullptr;
    int32_t knockoutIndex = -1;
    float countdownTimer = 1.0f;
    OrvaneEngine::GameObject* raceCameraHost = nullptr;

    // Engine messages.
    // Creates the lists every race manager has, then registers the scene's
    // instance (whose first wake loads the AI names and makes the racer
    // container).
    void Awake();
    void Initialize();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDrawGizmos();

    // Set-up, spawning and start.
    void BeginRace();
    void SpawnRacers();
    // Starts the countdown once the racers are spawned; nothing before.
    void BeginCountdown();
    void StartRace();
    void TearDown();
    void BuildPath();
    void DestroyPath();
    // Appends the record; the index of the first record with its racerId,
    // or -1 (nothing added) for a null record.
    int32_t RegisterRacer(RacerStanding* standing);
    // The name an AI racer races under, by AINamingMode; an empty pool gives
    // the racer's own name.
    ScriptString* NextAIName(ScriptString* currentName);
    // While the race runs, the player's car respawns through its
    // MobileRaceController (a car without one is left alone).
    void RespawnPlayer();
    int32_t PickUnusedAIPrefab();
    void Shuffle(List<int32_t>* values);
    List<RacerStanding*>* get_standings() { return standings; }
    void set_standings(List<RacerStanding*>* value) { standings = value; }

    static void SetWrongWayIndicator(bool visible);
    // Every active transform below the given one, ordered by the whole
    // numbers their names are; empty for null. A name that is not a whole
    // number raises "System"."FormatException" naming it.
    static Transforms* GetSortedChildren(OrvaneEngine::Transform* parent);
    // The AI names of the resources' name list, or the built-in names.
    static Array<ScriptString*>* LoadAINames();

    // Frame update and its steps.
    void UpdateRace();
    void TickCountdown();
    void UpdateRaceTime();
    void RankByDistance();
    void RankBySpeedSum();
    void RankByTopSpeed();
    void UpdateKnockout();
    void CheckFinish();
    // Logs the racers in race order, each with the times of its completed laps.
    void LogResults();
    void UpdateTimeLeft();
    void AddCheckpointTime(CheckPointItem* checkpoint);

private:
    void PlaceCar(OrvaneEngine::GameObject* prefab, OrvaneEngine::Transform* slot, bool isPlayer);
    int32_t ChooseAIPrefab(bool& stop, bool& placePlayerHere);
    void RankBy(int32_t (*compare)(RacerStanding*, RacerStanding*), bool needsSpeed);
    void MirrorPlayer();
    void CountRemaining();
};

}  // namespace Racing
