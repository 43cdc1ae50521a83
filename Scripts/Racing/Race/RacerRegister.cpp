/*
 * Turns trigger contacts and the car's pose into the numbers kept in its standing. Awake finds the
 * race manager; Start builds the path tables and registers the standing; from then on
 * HandleTrigger and Update do the work, and both return early while the standing is null. The two
 * sides meet in lapArmed: ProgressFrom, run from Update, sets it when the aim steps onto the last
 * path point, and CountLap, run from the finish trigger, clears it, so a finish contact counts
 * only after the path has been followed. Finished and eliminated exist both here and in the
 * standing, and Update copies the standing's values back.
 */
#include "Scripts/Racing/Race/RacerRegister.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

using OrvaneEngine::GameObject;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

// Bounds handed to Random::Range for the racer id, which is kept as decimal text and not as a
// number.
constexpr int32_t kFirstRacerId = 1000;
constexpr int32_t kRacerIdLimit = 50000;
// Within this of the aimed point (local z) the racer may aim further.
constexpr float kAdvanceReach = 1.0f;
// The speed must be above this, not equal to it, before a wrong heading is flagged, so a car that
// stands or is slowly turning round raises no new warning.
constexpr float kWrongWaySpeedKmh = 10.0f;

// The offset's component along the rotation's forward axis (the local z of a
// point at that offset from an unscaled transform).
float ForwardOf(OrvaneEngine::Quaternion q, Vector3 offset)
{
    // This is the rotation matrix's third column, which holds for a unit quaternion. The identity
    // (0, 0, 0, 1) gives (0, 0, 1).
    const Vector3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                          1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    return forward.x * offset.x + forward.y * offset.y + forward.z * offset.z;
}

// The rotation's yaw in degrees, 0 to 360, as its Euler angles give it.
float YawOf(OrvaneEngine::Quaternion q)
{
    // The arguments are the x and z parts of the forward axis, and 57.29578 turns radians into
    // degrees. atan2 gives -180 to 180, so a heading of -90 is returned as 270, on the same scale
    // as the yaws stored in pathYaws.
    const float yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * 57.29578f;
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

// Both ends belong to the range.
bool Within(float value, float low, float high) { return value >= low && value <= high; }

// Compares the ids as text against every standing in the race. With no list of standings yet, no
// id is taken.
bool IdTaken(RaceManager* race, const std::string& id)
{
    if (race->standings == nullptr)
        return false;
    for (int32_t i = 0; i < race->standings->get_Count(); ++i)
        if (Utf8((*race->standings)[i]->racerId) == id)
            return true;
    return false;
}

// Matches by object name and not by identity, so any collider whose object has the line's name
// counts as that line. A missing line matches nothing; the other collider must be alive, which
// HandleTrigger checks first.
bool NameIs(OrvaneEngine::Collider* other, OrvaneEngine::GameObject* line)
{
    return Alive(line) && Utf8(other->get_gameObject()->get_name()) == Utf8(line->get_name());
}

}  // namespace

bool RacerRegister::Enabled() { return get_enabled(); }

// A script exception in here is swallowed. If it comes before the manager is found, raceManager
// stays null and the register remains idle.
void RacerRegister::Awake()
{
    if (!Enabled())
        return;
    try
    {
        GameObject* host = GameObject::Find(Text(RaceNames::RaceManagerObjectName));
        raceManager = Alive(host) ? host->GetComponent<RaceManager>() : nullptr;
        isPlayer = Utf8(get_gameObject()->get_tag()) == RaceNames::PlayerTag;
    }
    catch (const ScriptException&)
    {
    }
}

// The centre is settled before the manager is checked, since the distances below are taken from
// it. Without a manager the method ends there and leaves the standing null, which is what keeps
// HandleTrigger and Update from running on tables that were never built.
void RacerRegister::Start()
{
    if (!Enabled())
        return;
    centre = get_transform()->Find(Text(RaceNames::CentreChildName));
    if (!Alive(centre))
    {
        OrvaneEngine::Debug::LogErrorMessage(
            Text("The car \"" + Utf8(get_gameObject()->get_name()) + "\" has no \"" + RaceNames::CentreChildName +
                 "\" child: its distances are measured from its root"));
        OrvaneEngine::Debug::DebugBreak();
        centre = get_transform();
    }
    if (!Alive(raceManager))
        return;
    if (Alive(raceManager->checkpointContainer))
    {
        checkpoints = GetSortedChildren(raceManager->checkpointContainer->get_transform());
        if (checkpoints->Count() > 0)
        {
            hasCheckpoints = true;
            checkpointArrow = GameObject::Find(Text(RaceNames::CheckpointArrowName));
            if (Alive(checkpointArrow) && raceManager->showCheckpointArrow)
                checkpointArrow->SetActiveRecursively(true);
        }
    }
    // A missing path root is passed on as null and the result is used at once, so
    // GetSortedChildren has to return an array, possibly empty, for a null parent. An empty path
    // leaves waypointCount at 0, which the progress code tests before it reads any table.
    waypoints = GetSortedChildren(Alive(raceManager->pathRoot) ? raceManager->pathRoot->get_transform() : nullptr);
    waypointCount = waypoints->Count();
    waypointsByDistance = NewScriptObject<System::Collections::Generic::List<Transform*>>();
    pathLengthToEnd = Array<float>::New(waypointCount);
    pathPositions = Array<float>::New(3 * static_cast<intptr_t>(waypointCount));
    pathYaws = Array<float>::New(waypointCount);
    body = static_cast<OrvaneEngine::Rigidbody*>(get_rigidbody());
    // The order by distance is taken once, from where the car stands at the start; it is not
    // renewed as the car moves.
    const Vector3 from = centre->get_position();
    std::vector<std::pair<float, Transform*>> byDistance;
    // Runs from the last point back, because each entry is the next point's entry plus the segment
    // between them. With segments of 10 and 15 metres the three entries become 25, 15 and 0.
    for (int32_t i = waypointCount - 1; i >= 0; --i)
    {
        Transform* point = (*waypoints)[static_cast<uintptr_t>(i)];
        const float next = i + 1 < waypointCount ? (*pathLengthToEnd)[static_cast<uintptr_t>(i) + 1] : 0.0f;
        const float segment =
            i + 1 < waypointCount
                ? Vector3::DistanceBetween(point->get_position(), (*waypoints)[static_cast<uintptr_t>(i) + 1]->get_position())
                : 0.0f;
        (*pathLengthToEnd)[static_cast<uintptr_t>(i)] = next + segment;
    }
    for (int32_t i = 0; i < waypointCount; ++i)
    {
        Transform* point = (*waypoints)[static_cast<uintptr_t>(i)];
        const Vector3 at = point->get_position();
        (*pathPositions)[3 * static_cast<uintptr_t>(i)] = at.x;
        (*pathPositions)[3 * static_cast<uintptr_t>(i) + 1] = at.y;
        (*pathPositions)[3 * static_cast<uintptr_t>(i) + 2] = at.z;
        (*pathYaws)[static_cast<uintptr_t>(i)] = point->get_eulerAngles().y;
        byDistance.emplace_back(Vector3::DistanceBetween(from, point->get_position()), point);
    }
    // The stable sort keeps points at equal distance in path order.
    std::stable_sort(byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : byDistance)
        waypointsByDistance->Add(entry.second);

    // The id is drawn and checked before the standing is handed to RegisterRacer, so the standing
    // enters the race with an id no other racer there has.
    standing = RacerStanding::New();
    std::string id;
    do  // an id already in the race is drawn again
        id = std::to_string(OrvaneEngine::Random::Range(kFirstRacerId, kRacerIdLimit));
    while (IdTaken(raceManager, id));
    standing->racerId = Text(id);
    standing->currentLap = lap;
    listIndex = raceManager->RegisterRacer(standing);
    // From here on the name is not null when it goes to the standing or to NextAIName. The player
    // keeps the configured name, while an AI car takes whatever NextAIName returns, for itself as
    // well as for its standing.
    if (racerName == nullptr)
        racerName = Text("");
    if (isPlayer)
    {
        standing->racerName = racerName;
        standing->isPlayer = true;
    }
    else
    {
        racerName = raceManager->NextAIName(racerName);
        standing->racerName = racerName;
    }
}

void RacerRegister::OnTriggerEnter(OrvaneEngine::Collider* other) { HandleTrigger(other); }

// The first contact with the start line only sets started, so it can't count a lap. Each accepted
// contact with that line also sets the lock, and while it holds, a racing car's triggers are all
// ignored, the start line included, so repeated contacts don't prolong it. The finish is tested
// before the start line, so one object that serves as both first counts the lap and then locks.
void RacerRegister::HandleTrigger(OrvaneEngine::Collider* other)
{
    if (!Enabled() || !Alive(raceManager) || standing == nullptr || !Alive(other))
        return;
    if (started && !finished)
    {
        if (startLineLock)
            return;
        if (lapArmed && NameIs(other, raceManager->finishPoint))
            CountLap();
        if (hasCheckpoints)
            RecordSpeed(other);
    }
    if (NameIs(other, raceManager->startPoint))
    {
        started = true;
        startLineLock = true;
    }
}

// Clearing lapArmed makes a second finish contact count nothing until the path has been followed
// again. The aim returns to point 0 but lastWaypoint keeps its late value; ProgressFrom sees the
// aim behind it and resets it when the car reaches point 0.
void RacerRegister::CountLap()
{
    reachedLastWaypoint = false;
    currentWaypoint = 0;
    lapArmed = false;
    ++lap;
    standing->currentLap = lap;
    const float lapTime = raceManager->raceTime - lapStartTime;
    standing->lapTimes->Add(lapTime);
    // The lap was already raised above, so in a race of 3 laps the third finish contact makes it 4
    // and ends the race.
    if (lap > raceManager->laps)
    {
        finished = true;
        standing->finishTime = raceManager->raceTime;
        standing->finished = true;
        if (isPlayer && raceManager->autopilotAfterFinish)
            EngageAutopilot();
    }
    // This brings the start of the next lap to the present race time: a lap begun at 40 and ended
    // at 95 lasts 55, and 40 + 55 is 95.
    lapStartTime += lapTime;
    // The knockout is decided at the finish line: the racer the manager holds as candidate is out
    // as soon as it completes a lap. The id is compared as text, and a null candidate knocks out
    // nobody.
    if (raceManager->knockoutCandidateId != nullptr && Utf8(standing->racerId) == Utf8(raceManager->knockoutCandidateId))
    {
        LogMessage(Utf8(racerName) + " is knocked out");
        standing->finishTime = raceManager->raceTime;
        standing->finished = true;
        standing->eliminated = true;
        finished = true;
        eliminated = true;
    }
    standing->lastLapTime = lapTime;
    // A best time of 0 means that no lap has been timed yet, so the first lap is taken whatever
    // its length.
    if (standing->bestLapTime == 0.0f || lapTime < standing->bestLapTime)
        standing->bestLapTime = lapTime;
    if (Utf8(get_gameObject()->get_tag()) == RaceNames::PlayerTag)
    {
        raceManager->playerLapStartTime = lapStartTime;
        raceManager->playerLastLapTime = lapTime;
        raceManager->playerBestLapTime = standing->bestLapTime;
        if (!finished)
            ++raceManager->playerLapCounter;
    }
}

// Runs after CountLap for the same contact, so a record made at the finish line carries the number
// of the lap just begun.
void RacerRegister::RecordSpeed(OrvaneEngine::Collider* other)
{
    if (Utf8(other->get_tag()) == RaceNames::SpeedTrapTag || !standing->finished)
    {
        if (standing->speedTraps == nullptr)
            standing->speedTraps = NewScriptObject<System::Collections::Generic::List<SpeedTrapRecord*>>();
        auto* record = NewScriptObject<SpeedTrapRecord>();
        record->lap = lap;
        record->speedKmh = SpeedKmh();
        standing->speedTraps->Add(record);
    }
    // Only the checkpoint next in order is accepted; touching a later or an earlier one changes
    // nothing.
    if (isPlayer && checkpoints != nullptr && nextCheckpoint < checkpoints->Count() &&
        NameIs(other, (*checkpoints)[static_cast<uintptr_t>(nextCheckpoint)]->get_gameObject()))
        PassCheckpoint();
}

// Reads the checkpoint at nextCheckpoint without a check, so the caller must make sure that the
// array exists and the index is in range, as RecordSpeed does. A checkpoint without an item gives
// no time but still plays the sound and moves the order on. After the last one the order wraps:
// with 4 checkpoints, index 3 is followed by 0.
void RacerRegister::PassCheckpoint()
{
    Transform* checkpoint = (*checkpoints)[static_cast<uintptr_t>(nextCheckpoint)];
    if (auto* item = checkpoint->GetComponent<CheckPointItem>(); Alive(item))
        raceManager->AddCheckpointTime(item);
    else
        LogWarning("The checkpoint \"" + Utf8(checkpoint->get_name()) + "\" has no CheckPointItem: it gives no time");
    if (Alive(raceManager->raceAudio))
        raceManager->raceAudio->PlayCheckpoint();
    nextCheckpoint = (nextCheckpoint + 1) % checkpoints->Count();
}

// Both autopilot components are needed. If either is missing nothing is switched, so the player's
// controller isn't turned off with nothing to replace it.
void RacerRegister::EngageAutopilot()
{
    if (!Alive(autopilotDriver) || !Alive(autopilotController))
        return;
    autopilotDriver->set_enabled(true);
    autopilotController->set_enabled(true);
    if (Alive(playerController))
        playerController->set_enabled(false);
}

void RacerRegister::DisableDriving()
{
    if (Alive(drivingController))
        drivingController->set_enabled(false);
    if (Alive(aiDriver))
        aiDriver->set_enabled(false);
}

void RacerRegister::Update()
{
    if (!Enabled() || !Alive(raceManager) || standing == nullptr)
        return;
    // A difference means the standing was changed from elsewhere. The local copy is updated first,
    // so the switch-off runs once per change and not in every frame.
    if (standing->eliminated != eliminated)
    {
        eliminated = standing->eliminated;
        DisableDriving();
        if (!isPlayer)
        {
            Transform* car = get_transform();
            // Looks at the car's direct children only; markers nested deeper are not shown.
            for (int32_t i = 0; i < car->get_childCount(); ++i)
                if (Transform* child = car->GetChild(i); Utf8(child->get_name()) == RaceNames::EliminatedMarkerName)
                    child->get_gameObject()->SetActive(true);
        }
    }
    if (standing->finished != finished)
        finished = standing->finished;
    if (eliminated && raceManager->ghostEliminatedRacers)
    {
        ScriptString* layerName = Text(RaceNames::EliminatedLayerName);
        if (get_gameObject()->get_layer() != OrvaneEngine::LayerMask::NameToLayer(layerName))
            SetLayerRecursively(get_transform(), layerName);
    }
    Transform* car = get_transform();
    const Vector3 carPosition = car->get_position();
    const OrvaneEngine::Quaternion carRotation = car->get_rotation();
    // What is left of this lap plus the full laps after it. With a track of 1000 metres and 3
    // laps, a car in lap 1 with 400 to go has 2400 left. A finished car has a lap of 4 and no
    // progress left, which gives -1000 and puts it ahead of every car with distance still to go.
    standing->distanceLeft = ProgressFrom(carPosition, carRotation) +
                             raceManager->trackLength * static_cast<float>(raceManager->laps - lap);
    standing->worldPosition = carPosition;
    standing->worldRotation = carRotation;
    standing->eliminated = eliminated;
    position = static_cast<int32_t>(std::nearbyint(standing->position));
    if (isPlayer)
    {
        if (raceManager->showCheckpointArrow)
            PointCheckpointArrow();
        RaceManager::SetWrongWayIndicator(wrongWay);
    }
    // Has to follow the ProgressFrom call above, which sets headingDelta and facingAway for this
    // frame's pose.
    UpdateWrongWay();
    // The lock lasts one second of summed frame times, and the cooldown is then refilled for the
    // next crossing.
    if (startLineLock)
    {
        startLineCooldown -= OrvaneEngine::Time::get_deltaTime();
        if (startLineCooldown <= 0.0f)
        {
            startLineLock = false;
            startLineCooldown = 1.0f;
        }
    }
    if (isPlayer && raceManager->raceMode == RaceMode::TimeTrial && raceManager->raceOver)
        finished = true;
}

// The flag is set in a narrow band and cleared outside a wider one. A turn of 150 at speed sets
// it, easing back to 100 leaves it as it was, and only below 80 or above 270 is it cleared. This
// keeps the warning from flickering around a single limit, and a car that stops while facing the
// wrong way keeps it.
void RacerRegister::UpdateWrongWay()
{
    const float turned = std::fabs(headingDelta);
    if (Within(turned, 120.0f, 230.0f) && SpeedKmh() > kWrongWaySpeedKmh)
    {
        wrongWay = true;
        standing->wrongWay = true;
    }
    if (!facingAway)
    {
        wrongWay = false;
        standing->wrongWay = false;
    }
}

// Velocity in metres per second times 3.6 gives km/h.
float RacerRegister::SpeedKmh()
{
    return Alive(body) ? Vector3::LengthOf(body->get_velocity()) * 3.6f : 0.0f;
}

// Not a plain query: each call may move the aim on, so calling it besides Update can advance the
// path twice in one frame.
float RacerRegister::UpdateProgress()
{
    Transform* car = get_transform();
    return ProgressFrom(car->get_position(), car->get_rotation());
}

// Measures the distance left and, on the way, moves the aim along the path. A knocked-out car is
// still measured even though it also counts as finished. Before the start the aim is put back to
// the first point at each call.
float RacerRegister::ProgressFrom(Vector3 carPosition, OrvaneEngine::Quaternion carRotation)
{
    if (finished && !eliminated)
        return 0.0f;
    if (!started)
    {
        currentWaypoint = 0;
        lastWaypoint = 0;
    }
    if (waypointCount == 0 || !Alive(centre))
        return 0.0f;
    if (currentWaypoint == waypointCount - 1)
        reachedLastWaypoint = true;
    const Vector3 from = centre->get_position();
    const Vector3 aim = PathPosition(currentWaypoint);
    // The height difference is left out, so a path point above or below the road doesn't delay the
    // step. A point already passed gives a negative value, which is within reach too.
    const float localZ = ForwardOf(carRotation, Vector3(aim.x - carPosition.x, 0.0f, aim.z - carPosition.z));
    headingDelta = (*pathYaws)[static_cast<uintptr_t>(currentWaypoint)] - YawOf(carRotation);
    // The difference of two yaws can run from -360 to 360, hence the upper limit. Path yaw 10 and
    // car yaw 350 give -340, only 20 degrees apart, and 340 lies outside the range.
    facingAway = Within(std::fabs(headingDelta), 80.0f, 270.0f);
    // While the lap is armed the aim rests on the last point until CountLap moves it; otherwise it
    // would wrap to 0 before the finish line is touched.
    if (localZ <= kAdvanceReach && !facingAway && !lapArmed)
    {
        const int32_t nearest = NearestIndex(from);
        nearestWaypoint = (*waypoints)[static_cast<uintptr_t>(nearest)];
        if (currentWaypoint + 1 == waypointCount)
        {
            if (reachedLastWaypoint)
            {
                currentWaypoint = 0;
                lastWaypoint = 0;
                lapArmed = false;
            }
        }
        else if (currentWaypoint < lastWaypoint)
        {
            // An aim behind the previous point came from a jump back to a nearer one. It returns
            // to the previous point, and the pending resync makes the next step take the nearest
            // point again instead of counting on by one.
            if (currentWaypoint != 0)
            {
                currentWaypoint = lastWaypoint;
                resyncPending = true;
            }
            else
            {
                // Back at the first point (round from the last points, or
                // resynced to it after losing its place near the line): the
                // lap's tracking starts over from there. Left at a later
                // previous point, the aim would stay at 0 for good and no
                // further lap would count.
                lastWaypoint = 0;
                lapArmed = false;
            }
        }
        else
        {
            // Path point names are unique, so comparing the names of the
            // points after the aimed and the nearest point compares indices.
            const bool onTrack = nearest + 1 == waypointCount || currentWaypoint == nearest;
            lastWaypoint = currentWaypoint;
            // Aim 4 with nearest point 4 steps to 5; with nearest point 7 it jumps to 7. Only the
            // single step onto the last index arms the lap, a jump there does not.
            if (resyncPending || !onTrack)
            {
                currentWaypoint = nearest;
                resyncPending = false;
            }
            else if (++currentWaypoint == waypointCount - 1)
                lapArmed = true;
        }
    }
    const Vector3 aimed = PathPosition(currentWaypoint);
    OrvaneEngine::Debug::DrawLine(from, aimed, OrvaneEngine::Color(1, 0, 0, 1));
    // Straight to the aimed point, then along the path: 4 metres from a point that has 15 behind
    // it gives 19.
    return Vector3::DistanceBetween(from, aimed) +
           (*pathLengthToEnd)[static_cast<uintptr_t>(currentWaypoint)];
}

// Needs at least one path point, since it takes the address of the first element; both callers
// test waypointCount. Squared distances are enough to compare and save the square roots.
int32_t RacerRegister::NearestIndex(Vector3 from)
{
    const float* xyz = &(*pathPositions)[0];
    int32_t nearest = 0;
    float best = 0.0f;
    for (int32_t i = 0; i < waypointCount; ++i, xyz += 3)
    {
        const float dx = xyz[0] - from.x;
        const float dy = xyz[1] - from.y;
        const float dz = xyz[2] - from.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (i == 0 || squared < best)
        {
            best = squared;
            nearest = i;
        }
    }
    return nearest;
}

// Three floats belong to each point, so index 2 reads elements 6, 7 and 8. The index isn't checked
// against waypointCount here.
Vector3 RacerRegister::PathPosition(int32_t index)
{
    const float* xyz = &(*pathPositions)[3 * static_cast<uintptr_t>(index)];
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

Transform* RacerRegister::NearestWaypoint()
{
    if (waypointCount == 0 || !Alive(centre))
        return nullptr;
    return (*waypoints)[static_cast<uintptr_t>(NearestIndex(centre->get_position()))];
}

// Until the car has started, the order is put back to the first checkpoint in every frame.
void RacerRegister::PointCheckpointArrow()
{
    if (finished || !raceManager->showCheckpointArrow || !raceManager->hasCheckpoints || checkpoints == nullptr ||
        checkpoints->Count() == 0)
        return;
    if (!started)
        nextCheckpoint = 0;
    Transform* next = (*checkpoints)[static_cast<uintptr_t>(nextCheckpoint)];
    OrvaneEngine::Debug::DrawLine(centre->get_position(), next->get_position(), OrvaneEngine::Color(1, 1, 1, 1));
    if (Alive(checkpointArrow))
        checkpointArrow->get_transform()->LookAt(next->get_position(), Vector3(0.0f, 1.0f, 0.0f));
}

void RacerRegister::SetLayerRecursively(Transform* transform, ScriptString* layerName)
{
    const int32_t layer = OrvaneEngine::LayerMask::NameToLayer(layerName);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetLayerRecursively(child, layerName);
    }
}

RacerRegister::Transforms* RacerRegister::GetSortedChildren(Transform* parent)
{
    return RaceManager::GetSortedChildren(parent);
}

}  // namespace Racing

// Lists all the public fields and methods by name; the private helpers, such as CountLap and
// ProgressFrom, are left out.
ORVANE_SCRIPT_CLASS(Racing::RacerRegister, OrvaneEngine::ScriptBehaviour, FIELD(racerName), FIELD(autopilotDriver),
                    FIELD(autopilotController), FIELD(playerController), FIELD(drivingController), FIELD(aiDriver),
                    FIELD(position), FIELD(finished), FIELD(started), FIELD(eliminated), FIELD(isPlayer),
                    FIELD(raceManager), FIELD(standing), FIELD(waypointsByDistance), FIELD(listIndex), FIELD(lap),
                    FIELD(centre), FIELD(waypoints), FIELD(checkpoints), FIELD(checkpointArrow),
                    FIELD(nextCheckpoint), FIELD(hasCheckpoints), FIELD(startLineCooldown), FIELD(startLineLock),
                    FIELD(currentWaypoint), FIELD(lastWaypoint), FIELD(reachedLastWaypoint), FIELD(headingDelta),
                    FIELD(facingAway), FIELD(resyncPending), FIELD(wrongWay), FIELD(waypointCount), FIELD(lapArmed),
                    FIELD(lapStartTime), FIELD(nearestWaypoint), FIELD(pathLengthToEnd), FIELD(pathPositions),
                    FIELD(pathYaws), FIELD(body),
                    METHOD(Awake),
                    METHOD(Start), METHOD(OnTriggerEnter), METHOD(Update), METHOD(HandleTrigger),
                    METHOD(UpdateProgress), METHOD(NearestWaypoint), METHOD(PassCheckpoint), METHOD(EngageAutopilot),
                    METHOD(DisableDriving), METHOD(PointCheckpointArrow), METHOD(SetLayerRecursively),
                    METHOD(GetSortedChildren));
