/*
 * Drives a race from enabling to result. Enabling resets the race state, places the cars on
 * numbered grid slots, builds a sampled path from spline waypoints and arms a countdown; disabling
 * destroys the cars and the path and empties the standings. Each frame then runs a fixed sequence:
 * countdown, ranking by race mode, clock, knockout and finish check, where later steps read what
 * earlier ones wrote. The shared state is the standings list, whose order is the ranking and which
 * is re-sorted in place, together with the flags ready, countdownActive, racing and raceOver,
 * which pass control from one phase to the next.
 */
#include "Scripts/Racing/Race/RaceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/FrontEnd/CarCatalogue.h"
#include "Scripts/FrontEnd/CollectionExtensions.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Car/MobileRaceController.h"
#include "Scripts/Racing/Json/JsonNode.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/Race/WholeNumberNames.h"

namespace Racing {

namespace {

using OrvaneEngine::GameObject;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;
using Standings = System::Collections::Generic::List<RacerStanding*>;

// Fallback for LoadAINames, used when the name resource is empty or raises a script error.
constexpr const char* kBuiltInAINames[] = {"Ace", "Blaze", "Comet", "Dash", "Echo", "Flint", "Gale", "Hawk"};
// Path samples are taken over this span of spline time.
constexpr float kPathSplineTime = 5.0f;
// A countdown step comes when the step timer falls below this.
constexpr float kCountdownStepAt = 0.1f;

template <class E>
System::Collections::Generic::List<E>* NewList()
{
    return NewScriptObject<System::Collections::Generic::List<E>>();
}

// Empties the list but keeps the list object, so other holders of the pointer see it emptied too.
// The slots are reset before the size drops, so the backing array keeps no stale references.
template <class E>
void Clear(System::Collections::Generic::List<E>* list)
{
    for (int32_t i = 0; i < list->_size; ++i)
        (*list)[i] = E{};
    list->_size = 0;
    ++list->_version;
}

// Shifts the later entries down by one instead of swapping in the last, which keeps the list
// order. NextAIName depends on that when it hands out names in sequence.
template <class E>
E RemoveAt(System::Collections::Generic::List<E>* list, int32_t index)
{
    E removed = (*list)[index];
    for (int32_t i = index + 1; i < list->_size; ++i)
        (*list)[i - 1] = (*list)[i];
    (*list)[--list->_size] = E{};
    ++list->_version;
    return removed;
}

// Sorts the records from `from` to the end by a compare of -1, 0 or 1.
void SortStandings(Standings* list, int32_t from, int32_t (*compare)(RacerStanding*, RacerStanding*))
{
    // Taking the address of entry 0 needs a list that is not empty. RankBy ensures this by
    // returning early when the count is 0. std::sort is not stable, so records that compare equal
    // may change places.
    RacerStanding** items = &(*list)[0];
    std::sort(items + from, items + list->_size, [compare](RacerStanding* a, RacerStanding* b) { return compare(a, b) < 0; });
    ++list->_version;
}

int32_t CompareDistance(RacerStanding* a, RacerStanding* b) { return a->CompareTo(b); }
// Faster ranks first.
int32_t CompareSpeedSum(RacerStanding* a, RacerStanding* b) { return b->CompareSpeedSum(a); }
// The arguments are swapped so that the higher speed sorts to the front, as in the speed sum
// compare.
int32_t CompareTopSpeed(RacerStanding* a, RacerStanding* b) { return b->CompareTopSpeed(a); }
int32_t ComparePosition(RacerStanding* a, RacerStanding* b)
{
    return a->position < b->position ? -1 : (b->position < a->position ? 1 : 0);
}

// Two null texts do not match, so racers without an id are not taken for one another.
bool SameText(ScriptString* a, ScriptString* b) { return a != nullptr && b != nullptr && Utf8(a) == Utf8(b); }

// A path point's name: the index in decimal, with a leading zero below 10.
std::string PathPointName(int32_t index) { return (index < 10 ? "0" : "") + std::to_string(index); }

// A float as the race prints numbers: whole values without a fraction.
std::string NumberText(float value)
{
    // The bound keeps the cast to a 64-bit integer in range. 50.0f gives "50", while 2.5f takes
    // the branch below and gives "2.5".
    if (value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

Array<ScriptString*>* BuiltInAINames()
{
    auto* names = Array<ScriptString*>::New(std::size(kBuiltInAINames));
    for (size_t i = 0; i < std::size(kBuiltInAINames); ++i)
        (*names)[i] = Text(kBuiltInAINames[i]);
    return names;
}

std::string WithoutQuotes(std::string text)
{
    // Printed JSON strings carry their quotes, so "Ace" with quotes becomes Ace. Only one outer
    // pair is removed, and a text of a single quote character stays as it is because of the size
    // test.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

FrontEnd::RaceScreen* Screen() { return FrontEnd::RaceScreen::get_Instance(); }

}  // namespace

// ---- Engine messages ----

void RaceManager::Awake()
{
    // A list that is already set is kept; just a missing one is created. Clear and RankBy use
    // standings without a null test, so it has to exist before the first race.
    if (standings == nullptr)
        standings = NewList<RacerStanding*>();
    if (usedAIPrefabIndices == nullptr)
        usedAIPrefabIndices = NewList<int32_t>();
    SceneSingleton<RaceManager>::Awake();
}

// The racer container is made as a sibling of the manager's object and reused from race to race:
// TearDown destroys its children but not the container itself.
void RaceManager::Initialize()
{
    defaultAINames = LoadAINames();
    GameObject* container = GameObject::New(Text(RaceNames::RacerContainerName));
    container->get_transform()->SetParent(get_transform()->get_parent(), false);
    racerContainer = container;
}

void RaceManager::OnEnable() { BeginRace(); }

void RaceManager::OnDisable() { TearDown(); }

void RaceManager::Update() { UpdateRace(); }

void RaceManager::OnDrawGizmos()
{
    // There is no path before the first BuildPath. TearDown destroys pathRoot without resetting
    // pathPoints, which is why each point is tested before its icon is drawn.
    if (!drawPathGizmos || pathPoints == nullptr)
        return;
    for (int32_t i = 0; i < pathPoints->Count(); ++i)
        if (Transform* point = (*pathPoints)[static_cast<uintptr_t>(i)]; Alive(point))
            OrvaneEngine::Gizmos::DrawIcon(point->get_position(), Text("PathPoint"));
}

// ---- Set-up ----

Array<ScriptString*>* RaceManager::LoadAINames()
{
    try
    {
        std::string text = JsonNode::LoadText(RaceNames::AINamesResource);
        const std::string removed = RaceNames::AINamesRemovedText;
        // The search resumes at the place of the removal, not after it, because erase has moved
        // the following text there.
        for (size_t at = text.find(removed); at != std::string::npos; at = text.find(removed, at))
            text.erase(at, removed.size());
        // Just an empty text falls back to the built-in names here. A text that parses but has no
        // name list gives an empty array, and NextAIName then leaves the racers their own names.
        if (text.empty())
            return BuiltInAINames();
        JsonNode::Ref root = JsonNode::Parse(text);
        std::vector<std::string> names;
        if (root != nullptr && root->HasField(RaceNames::AINamesListKey))
            for (const JsonNode::Ref& entry : root->GetField(RaceNames::AINamesListKey)->values)
            {
                // Each list entry adds one name: a null entry, or one without the name field, adds
                // an empty string, so the result is as long as the list.
                JsonNode::Ref again = entry == nullptr ? nullptr : JsonNode::Parse(entry->Print());
                JsonNode::Ref name = again == nullptr ? nullptr : again->GetField(RaceNames::AINameKey);
                names.push_back(name == nullptr ? std::string() : WithoutQuotes(name->Print()));
            }
        auto* result = Array<ScriptString*>::New(static_cast<intptr_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            (*result)[i] = Text(names[i]);
        return result;
    }
    catch (const ScriptException& error)
    {
        auto* exception = static_cast<System::Exception*>(error.Object());
        LogMessage("The AI names could not be read: " + Utf8(exception->_message) + "\n" +
                   Utf8(exception->_stackTraceString));
        return BuiltInAINames();
    }
}

void RaceManager::BeginRace()
{
    // The first call uses up the flag, whoever makes it, so a direct call before the first
    // enabling is swallowed as well.
    if (skipFirstEnable)
    {
        skipFirstEnable = false;
        return;
    }
    // Looked up again for each race. Without a live host it becomes null, and SpawnRacers then
    // stops before placing any car.
    raceCamera = Alive(raceCameraHost)
                     ? reinterpret_cast<IRaceCamera*>(raceCameraHost->GetComponent(ScriptCasts::TypeOf<IRaceCamera>()))
                     : nullptr;
    // The level is applied before anything below reads racerCount, because the player's grid slot
    // is derived from that count.
    FrontEnd::TrackSetup* track = FrontEnd::TrackSetup::get_Instance();
    if (Alive(track))
        track->ApplyLevel();
    if (FrontEnd::CarCatalogue* catalogue = FrontEnd::CarCatalogue::get_Instance(); Alive(catalogue))
    {
        // The catalogue's car replaces the player prefab set in the scene; without a catalogue the
        // scene's prefab stays. A saved index outside the catalogue raises an error before any car
        // is placed.
        const int32_t car = FrontEnd::ProgressStore::GetSaveData()->selectedCar;
        if (catalogue->cars == nullptr || car < 0 || car >= catalogue->cars->Count())
            RaiseScriptError("IndexOutOfRangeException", "The selected car " + std::to_string(car) +
                                                             " is not in the car catalogue");
        playerPrefab = (*catalogue->cars)[static_cast<uintptr_t>(car)];
    }
    racing = false;
    raceOver = false;
    raceFinished = false;
    raceOverLogged = false;
    raceTime = 0.0f;
    currentLapTime = 0.0f;
    // -1 means that no list place is being watched for a knockout; UpdateKnockout picks one when
    // it finds this value.
    knockoutIndex = -1;
    knockoutCandidateId = nullptr;
    knockoutCandidateName = nullptr;
    if (FrontEnd::RaceScreen* screen = Screen(); Alive(screen))
    {
        screen->ShowLapTime(0.0f);
        screen->ShowRaceTime(0.0f);
    }
    // With 3 AI cars racerCount is 4, so the player gets slot 4. Without a track set-up the
    // scene's own grid position is used.
    if (Alive(track))
        playerGridPosition = racerCount;  // the level's AI count + 1: the player starts last
    SpawnRacers();
    skipFirstEnable = false;
}

void RaceManager::SpawnRacers()
{
    // At least one lap and one racer. A racerCount of 0 would never equal i + 1 in the slot loop,
    // so the loop would run on through every slot.
    laps = std::max(laps, 1);
    racerCount = std::max(racerCount, 1);
    raceAudio = GetComponent<RaceAudioManager>();
    if (Alive(raceAudio))
        raceAudio->Initialise();
    else
        LogWarning("The race has no audio manager: it runs without sound");
    // Refilled for each race, since NextAIName takes names out of the pool as it hands them out.
    aiNamePool = NewList<ScriptString*>();
    if (defaultAINames != nullptr)
        for (int32_t i = 0; i < defaultAINames->Count(); ++i)
            aiNamePool->Add((*defaultAINames)[static_cast<uintptr_t>(i)]);

    Transforms* checkpoints =
        Alive(checkpointContainer) ? GetSortedChildren(checkpointContainer->get_transform()) : nullptr;
    if (checkpoints != nullptr && checkpoints->Count() > 0)
    {
        // The checkpoint with the lowest number supplies the starting time budget;
        // AddCheckpointTime adds to it later.
        auto* first = (*checkpoints)[0]->GetComponent<CheckPointItem>();
        if (!Alive(first))
            RaiseScriptError("MissingComponentException",
                             "The first checkpoint \"" + Utf8((*checkpoints)[0]->get_name()) + "\" has no CheckPointItem");
        hasCheckpoints = true;
        timeBudget = first->startTime;
    }
    else
    {
        LogMessage("The race has no checkpoints");
        hasCheckpoints = false;
    }

    // Leaving here or at the camera test skips the line that sets ready, so after a TearDown
    // BeginCountdown does nothing and the race does not start.
    if (!Alive(spawnPointContainer))
    {
        LogWarning("The race has no spawn point container: no racers are placed");
        OrvaneEngine::Debug::DebugBreak();
        return;
    }
    Transforms* slots = GetSortedChildren(spawnPointContainer->get_transform());
    if (!Alive(reinterpret_cast<OrvaneEngine::Object*>(raceCamera)))
    {
        OrvaneEngine::Debug::LogErrorMessage(
            Text("The race has no race camera: raceCameraHost carries no IRaceCamera, so no racers are placed"));
        return;
    }
    // PlaceCar adds to this list without a null test, so it has to exist before the first car is
    // placed.
    if (raceCamera->GetTargets() == nullptr)
        raceCamera->SetTargets(NewList<Transform*>());
    // A grid position beyond the field would lie past the last slot visited, and the player would
    // get no car. Position 6 with 4 racers becomes 4.
    playerGridPosition = std::min(playerGridPosition, racerCount);

    bool aiExhausted = false;
    // Slot i is grid place i + 1. The player's place is tested first, and the other slots go to AI
    // cars. The loop ends after racerCount places or when the slots run out, so too few slots mean
    // fewer cars.
    for (int32_t i = 0; i < slots->Count(); ++i)
    {
        Transform* slot = (*slots)[static_cast<uintptr_t>(i)];
        if (Alive(playerPrefab) && !playerSpawned && i + 1 == playerGridPosition)
            PlaceCar(playerPrefab, slot, true);
        else if (!aiExhausted && aiPrefabs != nullptr && aiPrefabs->Count() > 0 && Alive((*aiPrefabs)[0]))
        {
            bool stop = false;
            bool placePlayerHere = false;
            // There are four outcomes: an index to spawn, the player placed here and the loop
            // ended, the loop ended at once, or a bare -1 that leaves this and the later AI slots
            // empty.
            const int32_t index = ChooseAIPrefab(stop, placePlayerHere);
            if (placePlayerHere)
            {
                PlaceCar(playerPrefab, slot, true);
                break;
            }
            if (stop)
                break;
            if (index < 0)
                aiExhausted = true;  // later AI slots stay empty; the player is still placed
            else
                PlaceCar((*aiPrefabs)[static_cast<uintptr_t>(index)], slot, false);
        }
        if (i + 1 == racerCount)
            break;
    }
    BuildPath();
    // Set before BeginCountdown, which passes this value on to the screen and the camera.
    countdownValue = countdownSeconds;
    // Has to precede BeginCountdown, which returns at once while ready is false.
    ready = true;
    if (autoStartCountdown)
        BeginCountdown();
    // With musicOnStart off, the music plays from the set-up on; with it on, StartRace switches
    // the music on.
    if (!musicOnStart && Alive(raceAudio))
        raceAudio->SetMusicEnabled(true);
}

int32_t RaceManager::ChooseAIPrefab(bool& stop, bool& placePlayerHere)
{
    const int32_t count = aiPrefabs->Count();
    // The index is a field, so it moves on from slot to slot and into the next race: with 5
    // prefabs and 2 AI cars, one race uses 0 and 1 and the next begins at 2. Once the prefabs run
    // out, -1 leaves the remaining AI slots empty.
    if (aiPrefabSelection == 2)
    {
        const int32_t index = nextAIPrefabIndex++;
        if (index < count)
            return index;
        nextAIPrefabIndex = 0;  // the next race starts over
        return -1;
    }
    // With a single prefab the random modes are skipped and that prefab fills every AI slot, even
    // in the mode that uses each prefab at most once.
    if (aiPrefabSelection != 1 || count < 2)
        return 0;
    if (aiRandomMode == 1)
        return OrvaneEngine::Random::Range(0, count);
    if (aiRandomMode != 2)
        return 0;
    const int32_t index = PickUnusedAIPrefab();
    if (index < 0)
    {
        Clear(usedAIPrefabIndices);  // the next race starts over
        // The player may still be waiting for a later slot when the prefabs run out, and then
        // takes this one. With 2 unused prefabs, 4 slots and the player due in slot 4, the AI cars
        // take 1 and 2 and the player starts from 3.
        stop = playerSpawned || !Alive(playerPrefab);
        placePlayerHere = !stop;
        return -1;
    }
    usedAIPrefabIndices->Add(index);
    LogMessage("AI car prefab " + std::to_string(index) + " is used");
    return index;
}

// Expects a live race camera with a target list, which SpawnRacers sets up first. Both parenting
// calls keep the world pose, so the car stays on its slot.
void RaceManager::PlaceCar(GameObject* prefab, Transform* slot, bool isPlayer)
{
    auto* car = static_cast<GameObject*>(
        OrvaneEngine::Object::Instantiate(prefab, slot->get_position(), slot->get_rotation()));
    // A template the scene keeps inactive (a catalogue's car) races active.
    car->SetActive(true);
    if (isPlayer)
    {
        playerCar = car;
        playerSpawned = true;
        // The player's car goes under the race root, not under racerContainer. CountRemaining
        // therefore adds it separately, and TearDown destroys it through playerCar.
        FrontEnd::RaceSceneController* scene = FrontEnd::RaceSceneController::get_Instance();
        if (Alive(scene) && Alive(scene->raceRoot))
            car->get_transform()->SetParent(scene->raceRoot->get_transform(), true);
    }
    else if (Alive(racerContainer))
        car->get_transform()->SetParent(racerContainer->get_transform(), true);
    // Cars without a dedicated camera child are followed by their own transform.
    Transform* target = car->get_transform()->Find(Text(RaceNames::CameraTargetChildName));
    if (!Alive(target))
        target = car->get_transform();
    raceCamera->GetTargets()->Add(target);
    // In a race without a player each AI car takes over the camera, so the one placed last keeps
    // it.
    if (isPlayer || !Alive(playerPrefab))
        raceCamera->SetTarget(target);
}

// Shuffles all prefab indices and returns the first that is not in the used list. With 4 prefabs,
// 0 and 2 used and the shuffle 2, 3, 0, 1, the result is 3. The pick is not recorded here;
// ChooseAIPrefab does that.
int32_t RaceManager::PickUnusedAIPrefab()
{
    aiPrefabShuffle = NewList<int32_t>();
    for (int32_t i = 0; i < aiPrefabs->Count(); ++i)
        aiPrefabShuffle->Add(i);
    Shuffle(aiPrefabShuffle);
    for (int32_t i = 0; i < aiPrefabShuffle->get_Count(); ++i)
    {
        const int32_t candidate = (*aiPrefabShuffle)[i];
        bool used = false;
        for (int32_t u = 0; u < usedAIPrefabIndices->get_Count() && !used; ++u)
            used = (*usedAIPrefabIndices)[u] == candidate;
        if (!used)
            return candidate;
    }
    return -1;
}

void RaceManager::Shuffle(List<int32_t>* values) { FrontEnd::CollectionExtensions::Shuffle(values); }

ScriptString* RaceManager::NextAIName(ScriptString* currentName)
{
    if (AINamingMode == 3)
        return currentName;
    if (AINamingMode != 1 && AINamingMode != 2)
        return Text("");
    if (aiNamePool == nullptr || aiNamePool->get_Count() == 0)
    {
        LogWarning("No AI names are left: the racer keeps its own name");
        return currentName;
    }
    // Index 0 gives list order, because the chosen name is then removed and the next one moves up.
    // The removal also means that a pool entry goes to one racer per race.
    const int32_t index = AINamingMode == 1 ? OrvaneEngine::Random::Range(0, aiNamePool->get_Count()) : 0;
    return RemoveAt(aiNamePool, index);
}

// Samples the waypoint spline at even time steps, closes the path with the finish point's pose and
// sums the straight distances between neighbours. A resolution of 50 gives points 00 to 49 plus
// the finish point as 50, 51 in all and 50 segments.
void RaceManager::BuildPath()
{
    if (!Alive(waypointContainer))
        return;
    pathRoot = GameObject::New(Text(RaceNames::PathRootName));
    Transform* root = pathRoot->get_transform();
    Transforms* waypoints = GetSortedChildren(waypointContainer->get_transform());
    const int32_t count = waypoints->Count();
    // A single waypoint would make the node spacing below divide by zero.
    if (count < 2)
        return;
    // At least one sample per waypoint. The raised value stays in the field for later races.
    pathResolution = std::max(pathResolution, static_cast<float>(count));
    SplineInterpolator* spline = GetComponent<SplineInterpolator>();
    if (!Alive(spline))
        RaiseScriptError("MissingComponentException", "The race manager needs a SplineInterpolator on its object");
    // The spline component outlives the race, so nodes added for an earlier race have to go before
    // new ones are added.
    spline->ResetPath();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* waypoint = (*waypoints)[static_cast<uintptr_t>(i)];
        // Nodes are spread evenly over the time span whatever their distance: 5 waypoints fall at
        // 0, 1.25, 2.5, 3.75 and 5.
        spline->AddNode(waypoint->get_position(), waypoint->get_rotation(),
                        kPathSplineTime / static_cast<float>(count - 1) * static_cast<float>(i),
                        OrvaneEngine::Vector2(0.0f, 1.0f));
    }
    spline->Begin(nullptr, false, false);
    // The samples stop one step short of the end of the span. At resolution 50 the last is taken
    // at 4.9, and the finish point stands in for time 5.
    for (int32_t b = 0; static_cast<float>(b) <= pathResolution - 1.0f; ++b)
    {
        GameObject* point = GameObject::New(Text(PathPointName(b)));
        point->get_transform()->SetParent(root, false);
        point->get_transform()->set_localPosition(
            spline->PositionAtTime(kPathSplineTime * static_cast<float>(b) / pathResolution));
    }
    if (!Alive(finishPoint))
    {
        LogWarning("The race has no finish point: its path has no end");
        return;
    }
    // Named one above the last sample, so that GetSortedChildren puts it at the end of the path.
    GameObject* last = GameObject::New(Text(NumberText(pathResolution)));
    last->get_transform()->SetParent(root, false);
    last->get_transform()->set_position(finishPoint->get_transform()->get_position());
    last->get_transform()->set_rotation(finishPoint->get_transform()->get_rotation());
    pathPoints = GetSortedChildren(root);
    trackLength = 0.0f;
    const int32_t points = pathPoints->Count();
    // Each point is turned towards its successor. The last has none and keeps the finish point's
    // rotation.
    for (int32_t i = 0; i + 1 < points; ++i)
    {
        Transform* from = (*pathPoints)[static_cast<uintptr_t>(i)];
        Transform* to = (*pathPoints)[static_cast<uintptr_t>(i) + 1];
        trackLength += Vector3::DistanceBetween(from->get_position(), to->get_position());
        from->LookAt(to->get_position(), Vector3(0.0f, 1.0f, 0.0f));
    }
}

void RaceManager::DestroyPath() { OrvaneEngine::Object::Destroy(pathRoot); }

void RaceManager::BeginCountdown()
{
    if (!ready)
        return;
    if (FrontEnd::RaceScreen* screen = Screen(); Alive(screen))
        screen->countdownValue = countdownValue;
    if (raceCamera != nullptr)
        raceCamera->SetMode(countdownValue);
    countdownActive = true;
}

// Until this flag is set, UpdateRaceTime moves startTime along with the current time. The race
// clock therefore counts from the last frame before the start.
void RaceManager::StartRace()
{
    racing = true;
    if (musicOnStart && Alive(raceAudio))
        raceAudio->SetMusicEnabled(true);
}

void RaceManager::TearDown()
{
    OrvaneEngine::Object::Destroy(pathRoot);
    if (Alive(racerContainer))
    {
        Transform* container = racerContainer->get_transform();
        // Runs from the last child to the first, so the indices still to come stay valid even if a
        // child leaves the container during the loop.
        for (int32_t i = container->get_childCount() - 1; i >= 0; --i)
            OrvaneEngine::Object::Destroy(container->GetChild(i)->get_gameObject());
    }
    OrvaneEngine::Object::Destroy(playerCar);
    playerCar = nullptr;
    // Without this reset the next SpawnRacers would take the player as already placed and give the
    // slot to an AI car.
    playerSpawned = false;
    Clear(standings);
    // The countdown of a race torn down does not run on into the next one.
    ready = false;
    countdownActive = false;
}

// The record is added before the search, so a repeated id is stored again but reports its first
// place: ids a, b, b give 0, 1, 1. A record without an id gets the last index. Ranking reorders
// the list, so the index does not stay tied to the racer.
int32_t RaceManager::RegisterRacer(RacerStanding* standing)
{
    if (standing == nullptr)
        return -1;
    standings->Add(standing);
    for (int32_t i = 0; i < standings->get_Count(); ++i)
        if (SameText((*standings)[i]->racerId, standing->racerId))
            return i;
    return standings->get_Count() - 1;
}

void RaceManager::RespawnPlayer()
{
    if (!racing || raceOver || !Alive(playerCar))
        return;
    if (MobileRaceController* controller = playerCar->GetComponent<MobileRaceController>(); Alive(controller))
        controller->Respawn();
}

void RaceManager::SetWrongWayIndicator(bool visible)
{
    if (FrontEnd::RaceScreen* screen = Screen(); Alive(screen))
        screen->SetIndicator(visible);
}

// Reads the whole subtree, not just direct children, so an active helper object nested under a
// slot or waypoint needs a whole-number name too.
RaceManager::Transforms* RaceManager::GetSortedChildren(Transform* parent)
{
    if (!Alive(parent))
        return Transforms::New(0);
    Array<Transform*>* found = parent->get_gameObject()->GetComponentsInSubtree<Transform>(false);
    std::vector<std::pair<int32_t, Transform*>> numbered;
    numbered.reserve(static_cast<size_t>(found->Count()));
    for (int32_t i = 0; i < found->Count(); ++i)
    {
        Transform* child = (*found)[static_cast<uintptr_t>(i)];
        // The parent can be among the transforms found, and its name need not be a number.
        if (child == parent)
            continue;
        const std::string name = Utf8(child->get_name());
        int32_t number = 0;
        if (!ParseWholeNumber(name, number))
            RaiseScriptError("FormatException", "The race object \"" + name + "\" is not named by a whole number");
        numbered.emplace_back(number, child);
    }
    // Numeric order puts 2 before 10, which a sort by text would not. Equal numbers keep the order
    // in which they were found.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto* sorted = Transforms::New(static_cast<intptr_t>(numbered.size()));
    for (size_t i = 0; i < numbered.size(); ++i)
        (*sorted)[i] = numbered[i].second;
    return sorted;
}

// ---- Frame update ----

void RaceManager::UpdateRace()
{
    // Copies the player's values before this frame's ranking, so they reflect the state left by
    // earlier updates.
    MirrorPlayer();
    if (raceMode == RaceMode::Knockout)
        CountRemaining();
    // A smoothed frame time of zero would divide by zero; the last rate is kept instead.
    if (const float smooth = OrvaneEngine::Time::get_smoothDeltaTime(); smooth != 0.0f)
        framesPerSecond = 1.0f / smooth;
    // Runs ahead of the clock, so the frame that starts the race already gets a race time.
    if (countdownActive)
        TickCountdown();
    switch (raceMode)
    {
    case RaceMode::Classic:
    case RaceMode::Standard:
        RankByDistance();
        UpdateRaceTime();
        break;
    case RaceMode::TimeTrial:
        UpdateRaceTime();
        break;
    case RaceMode::Knockout:
        // The order matters: the knockout looks for the last racer by list place and stamps
        // raceTime as the finish time, so ranking and clock have to be current. CheckFinish then
        // sees the knocked-out racer as finished in the same frame.
        RankByDistance();
        UpdateRaceTime();
        UpdateKnockout();
        break;
    case RaceMode::SpeedTrap:
        if (speedTrapRanking == 1)
            RankBySpeedSum();
        else if (speedTrapRanking == 2)
            RankByTopSpeed();
        UpdateRaceTime();
        break;
    }
    CheckFinish();
}

void RaceManager::MirrorPlayer()
{
    if (!Alive(playerCar))
        return;
    RacerRegister* racer = playerCar->GetComponent<RacerRegister>();
    if (!Alive(racer))
        return;
    playerPosition = racer->position;
    playerLap = racer->lap;
    if (racer->standing != nullptr)
        playerDistanceLeft = racer->standing->distanceLeft;
}

void RaceManager::CountRemaining()
{
    // Starts at 1 for the player, whose car is not in the container and whose record is not looked
    // at. Three AI cars with one knocked out give 3.
    racersRemaining = 1;
    if (!Alive(racerContainer))
        return;
    Transform* container = racerContainer->get_transform();
    for (int32_t i = 0; i < container->get_childCount(); ++i)
    {
        RacerRegister* racer = container->GetChild(i)->GetComponent<RacerRegister>();
        if (Alive(racer) && !racer->eliminated)
            ++racersRemaining;
    }
}

// Lowers the value by one each time the timer runs from 1 to below 0.1, about every 0.9 seconds.
// From 3 it shows 2, 1 and 0, and the race starts on the frame after 0 is shown.
void RaceManager::TickCountdown()
{
    countdownTimer -= OrvaneEngine::Time::get_deltaTime();
    // Tested before the timer, so a countdown set to 0 seconds starts the race on its first tick.
    if (countdownValue < 1)
    {
        if (Alive(raceAudio))
            raceAudio->PlayStart();
        StartRace();
        if (raceCamera != nullptr)
            raceCamera->SetUseModes(false);
        countdownActive = false;
        return;
    }
    if (countdownTimer >= kCountdownStepAt)
        return;
    if (Alive(raceAudio))
        raceAudio->PlayCountdown();
    --countdownValue;
    if (FrontEnd::RaceScreen* screen = Screen(); Alive(screen))
    {
        screen->countdownValue = countdownValue;
        screen->ShowCountdown();
    }
    if (raceCamera != nullptr)
        raceCamera->SetMode(countdownValue);
    LogMessage("Countdown " + std::to_string(countdownValue));
    countdownTimer = 1.0f;
}

void RaceManager::UpdateRaceTime()
{
    const float now = OrvaneEngine::Time::get_time();
    if (!racing)
    {
        preStartTime = now;
        startTime = now;
        return;
    }
    raceTime = now - startTime;
    // The lap start is a time on the race clock, not engine time: a lap begun at 42 shows 8 when
    // raceTime is 50.
    currentLapTime = raceTime - playerLapStartTime;
}

// Re-ranks the racers behind those who have finished, and counts on the finishers filling the
// front of the list. With 5 records and 2 finishers, sorting begins at index 2 and the racers
// still running there get positions 3, 4 and 5.
void RaceManager::RankBy(int32_t (*compare)(RacerStanding*, RacerStanding*), bool needsSpeed)
{
    const int32_t count = standings->get_Count();
    int32_t finishers = 0;
    bool anySpeed = false;
    for (int32_t i = 0; i < count; ++i)
    {
        RacerStanding* record = (*standings)[i];
        // Knocked-out racers are marked finished as well, but they belong at the back and so do
        // not count towards the front block.
        finishers += record->finished && !record->eliminated ? 1 : 0;
        anySpeed = anySpeed || (needsSpeed && record->TopSpeed() > 0.0f);
    }
    // Covers the empty list too, as 0 finishers equal a count of 0. The speed rankings wait until
    // a racer has a speed above zero, so the earlier order holds until then.
    if (finishers >= count || (needsSpeed && !anySpeed))
        return;
    SortStandings(standings, finishers, compare);
    for (int32_t i = finishers; i < count; ++i)
    {
        RacerStanding* record = (*standings)[i];
        // Finished and knocked-out racers keep the position they ended with.
        if (!record->finished && !record->eliminated)
            record->position = static_cast<float>(i + 1);
    }
    // Records that kept their old position may now stand elsewhere in the list, so a second sort
    // brings list order and positions back in line.
    SortStandings(standings, 0, ComparePosition);
}

void RaceManager::RankByDistance() { RankBy(CompareDistance, false); }

void RaceManager::RankBySpeedSum() { RankBy(CompareSpeedSum, true); }

void RaceManager::RankByTopSpeed() { RankBy(CompareTopSpeed, true); }

void RaceManager::UpdateKnockout()
{
    const int32_t count = standings->get_Count();
    // Without the lap rule this just names the candidate, the last racer still in; nobody is
    // eliminated here. Index 0 is left out, so the leader is not a candidate.
    if (!knockoutOnLapDeficit)
    {
        for (int32_t i = count - 1; i >= 1; --i)
            if (RacerStanding* record = (*standings)[i]; !record->eliminated)
            {
                knockoutCandidateId = record->racerId;
                knockoutCandidateName = record->racerName;
                return;
            }
        return;
    }
    // knockoutIndex is a place in the ranking, not a fixed racer: whoever holds that place is
    // compared with the racer directly ahead. If place 2 is on lap 2 while place 3 is on lap 1,
    // the racer at place 3 is out.
    if (knockoutIndex >= 1 && knockoutIndex < count)
    {
        RacerStanding* ahead = (*standings)[knockoutIndex - 1];
        RacerStanding* record = (*standings)[knockoutIndex];
        if (!ahead->eliminated && ahead->currentLap > record->currentLap)
        {
            knockoutCandidateId = record->racerId;
            knockoutCandidateName = record->racerName;
            // Marked finished as well as eliminated, so that RankBy leaves the position alone and
            // CheckFinish does not wait for this racer.
            record->finished = true;
            record->eliminated = true;
            record->finishTime = raceTime;
            // The next call picks a new last racer, so at most one racer goes out per frame.
            knockoutIndex = -1;
            return;
        }
    }
    // Searches only while no place is being watched, and stops at the first racer from the back
    // that is still in.
    for (int32_t i = count - 1; i >= 1 && knockoutIndex == -1; --i)
        if (!(*standings)[i]->eliminated)
            knockoutIndex = i;
}

void RaceManager::CheckFinish()
{
    if (racing && !raceOver)
    {
        const int32_t count = standings->get_Count();
        if (endRaceWhenPlayerFinishes)
            for (int32_t i = 0; i < count; ++i)
                if (RacerStanding* record = (*standings)[i]; record->isPlayer && record->finished)
                {
                    LogMessage("The player has finished");
                    raceFinished = true;
                    if (FrontEnd::RaceScreen* screen = Screen(); Alive(screen))
                        screen->ShowResults();
                    break;
                }
        // Without the count test an empty list would pass as all finished and end the race at
        // once.
        if (!raceFinished && count > 0)
        {
            bool all = true;
            for (int32_t i = 0; i < count && all; ++i)
                all = (*standings)[i]->finished;
            raceFinished = all;
        }
        if (raceFinished)
            raceOver = true;
    }
    // Kept outside the block above because UpdateTimeLeft can set raceOver too. The flag limits
    // the log to one per race.
    if (raceOver && !raceOverLogged)
    {
        LogMessage("Race over");
        raceOverLogged = true;
        LogResults();
    }
}

void RaceManager::LogResults()
{
    // Sorts a copy, so logging does not disturb the ranking order of standings.
    std::vector<RacerStanding*> order;
    for (int32_t i = 0; i < standings->get_Count(); ++i)
        order.push_back((*standings)[i]);
    std::stable_sort(order.begin(), order.end(),
                     [](RacerStanding* a, RacerStanding* b) { return a->position < b->position; });
    std::string text = "Finishing order:";
    for (RacerStanding* record : order)
    {
        char line[96];
        std::string name = Utf8(record->racerName);
        if (record->isPlayer)
            name = name.empty() ? RacerStanding::kUnnamedPlayerName : name + " (player)";
        // The buffer size bounds the text, so a very long name is cut rather than written past the
        // end.
        std::snprintf(line, sizeof line, "\n%2d. %-16s", static_cast<int>(record->position), name.c_str());
        text += line;
        if (record->lapTimes != nullptr)
            for (int32_t lap = 0; lap < record->lapTimes->get_Count(); ++lap)
            {
                std::snprintf(line, sizeof line, " lap %d %.2f s", lap + 1, static_cast<double>((*record->lapTimes)[lap]));
                text += line;
            }
        text += record->finished ? (record->eliminated ? " (out)" : "") : " (still racing)";
    }
    LogMessage(text);
}

void RaceManager::UpdateTimeLeft()
{
    if (!racing || raceOver)
        return;
    // The time since the level loaded includes the countdown, so its seconds are added back. A
    // budget of 30 with a countdown of 5 leaves 25 when 10 seconds have passed since loading.
    timeLeft = timeBudget - OrvaneEngine::Time::get_timeSinceLevelLoad() + static_cast<float>(countdownSeconds);
    if (timeLeft <= 0.0f)
    {
        // When time runs out, the racer at the head of the list is marked as finished, while the
        // others keep their state. CheckFinish then logs the results.
        if (standings->get_Count() > 0)
            (*standings)[0]->finished = true;
        raceOver = true;
    }
}

void RaceManager::AddCheckpointTime(CheckPointItem* checkpoint)
{
    if (Alive(checkpoint))
        timeBudget += checkpoint->bonusTime;
}

}  // namespace Racing

ORVANE_SCRIPT_ENUM(Racing::RaceMode);
// Members are listed by their C++ names, so a renamed or removed one has to be changed here too.
// OnDestroy is not declared in RaceManager itself and comes from a base class.
ORVANE_SCRIPT_CLASS(
    Racing::RaceManager, OrvaneEngine::ScriptBehaviour, FIELD(waypointContainer), FIELD(spawnPointContainer),
    FIELD(checkpointContainer), FIELD(startPoint), FIELD(finishPoint), FIELD(raceMode), FIELD(laps),
    FIELD(racerCount), FIELD(trackLength), FIELD(playerPrefab), FIELD(playerGridPosition), FIELD(aiPrefabs),
    FIELD(usedAIPrefabIndices), FIELD(nextAIPrefabIndex), FIELD(aiPrefabSelection), FIELD(aiRandomMode),
    FIELD(AINamingMode), FIELD(autopilotAfterFinish), FIELD(aiDrivesAfterFinish), FIELD(endRaceWhenPlayerFinishes),
    FIELD(knockoutOnLapDeficit), FIELD(ghostEliminatedRacers), FIELD(ready), FIELD(autoStartCountdown),
    FIELD(playerLapCounter), FIELD(raceTime), FIELD(currentLapTime), FIELD(playerLapStartTime),
    FIELD(playerLastLapTime), FIELD(playerBestLapTime), FIELD(timeLeft), FIELD(timeBudget), FIELD(countdownSeconds),
    FIELD(racing), FIELD(raceOver), FIELD(hasCheckpoints), FIELD(raceFinished), FIELD(countdownActive),
    FIELD(preStartTime), FIELD(startTime), FIELD(countdownValue), FIELD(raceAudio), FIELD(musicOnStart),
    FIELD(pathResolution), FIELD(pathRoot), FIELD(pathPoints), FIELD(drawPathGizmos), FIELD(standings),
    FIELD(defaultAINames), FIELD(aiNamePool), FIELD(knockoutCandidateId), FIELD(knockoutCandidateName),
    FIELD(playerSpawned), FIELD(raceCamera), FIELD(raceOverLogged), FIELD(speedTrapRanking),
    FIELD(showCheckpointArrow), FIELD(framesPerSecond), FIELD(playerCar), FIELD(racerContainer),
    FIELD(playerPosition), FIELD(playerLap), FIELD(racersRemaining), FIELD(playerDistanceLeft),
    FIELD(carAudioEnabled), FIELD(skipFirstEnable), FIELD(aiPrefabShuffle), FIELD(knockoutIndex),
    FIELD(countdownTimer), FIELD(raceCameraHost), METHOD(Awake), METHOD(OnDestroy), METHOD(OnEnable),
    METHOD(OnDisable), METHOD(Update), METHOD(OnDrawGizmos), METHOD(BeginRace), METHOD(SpawnRacers),
    METHOD(BeginCountdown), METHOD(StartRace), METHOD(TearDown), METHOD(BuildPath), METHOD(DestroyPath),
    METHOD(RegisterRacer), METHOD(NextAIName), METHOD(RespawnPlayer), METHOD(PickUnusedAIPrefab), METHOD(Shuffle),
    METHOD(get_standings), METHOD(set_standings), METHOD(SetWrongWayIndicator), METHOD(GetSortedChildren),
    METHOD(LoadAINames), METHOD(UpdateRace), METHOD(TickCountdown), METHOD(UpdateRaceTime), METHOD(RankByDistance),
    METHOD(RankBySpeedSum), METHOD(RankByTopSpeed), METHOD(UpdateKnockout), METHOD(CheckFinish),
    METHOD(UpdateTimeLeft), METHOD(AddCheckpointTime));
