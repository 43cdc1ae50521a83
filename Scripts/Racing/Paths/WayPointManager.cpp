/*
 * Collects numbered descendant transforms, gives them evenly spaced times and loads them into a
 * spline interpolator. GetWaypoints feeds both the icon switch and the gizmo, and also refreshes
 * the sample count that the gizmo loop reads. BuildSpline leaves the path filled but not begun, so
 * its caller starts the run, as OnDrawGizmos does. Separately, Update returns the object to the
 * world origin.
 */
#include "Scripts/Racing/Paths/WayPointManager.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

// Squared distance from the origin at which the manager is moved back.
constexpr float kOriginTolerance = 9.9999994e-11f;
constexpr int32_t kStepsPerWaypoint = 3;

// The whole number a name is: an optional sign and decimal digits only.
bool ParseWholeNumber(const std::string& text, int32_t& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but not a plus, so the plus is skipped here; the final test
    // rejects trailing text such as "12a" and numbers beyond int32_t.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

}  // namespace

void WayPointManager::Awake() { spline = GetComponent<SplineInterpolator>(); }

void WayPointManager::Update()
{
    Transform* transform = get_transform();
    // Comparing squared lengths avoids a root; the limit corresponds to a distance of about
    // 0.00001.
    if (Vector3::LengthSquaredOf(transform->get_position()) >= kOriginTolerance)
        transform->set_position(Vector3());
}

Array<Transform*>* WayPointManager::GetWaypoints()
{
    Transform* own = get_transform();
    Array<Transform*>* found = GetComponentsInSubtree<Transform>(false);
    std::vector<std::pair<int32_t, Transform*>> numbered;
    numbered.reserve(found->Count());
    for (intptr_t i = 0; i < found->Count(); ++i)
    {
        Transform* waypoint = (*found)[i];
        if (waypoint == own)
            continue;
        // Every listed descendant must carry a numeric name, so a helper child with a plain name
        // stops the whole listing.
        const std::string name = Utf8(waypoint->get_name());
        int32_t number = 0;
        if (!ParseWholeNumber(name, number))
            RaiseScriptError("FormatException", "The waypoint \"" + name + "\" is not named by a whole number");
        numbered.emplace_back(number, waypoint);
    }
    // Sorting by value puts 10 after 9, which text order would not; equal numbers keep the order
    // they were found in.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto* waypoints = Array<Transform*>::New(static_cast<intptr_t>(numbered.size()));
    for (size_t i = 0; i < numbered.size(); ++i)
        (*waypoints)[i] = numbered[i].second;
    gizmoSteps = kStepsPerWaypoint * static_cast<int32_t>(numbered.size());
    return waypoints;
}

void WayPointManager::BuildSpline(SplineInterpolator* path, Array<Transform*>* waypoints)
{
    if (path == nullptr || waypoints == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    path->ResetPath();
    const int32_t count = static_cast<int32_t>(waypoints->Count());
    const int32_t closing = closedLoop ? 1 : 0;
    // Four waypoints over 10 seconds give 3 open intervals, with nodes at 0, 3.33, 6.67 and 10; a
    // closed path has 4, with nodes at 0, 2.5, 5 and 7.5 and the return at 10.
    const int32_t intervals = count + closing - 1;
    // A single waypoint of an open path has no interval: it stands at time 0.
    const float step = intervals > 0 ? pathDuration / static_cast<float>(intervals) : 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* waypoint = (*waypoints)[i];
        path->AddNode(waypoint->get_position(), waypoint->get_rotation(), step * static_cast<float>(i),
                      OrvaneEngine::Vector2(0.0f, 1.0f));
    }
    if (closedLoop)
        path->CloseLoop(step * static_cast<float>(count));
}

void WayPointManager::SetIconsVisible(bool visible)
{
    Array<Transform*>* waypoints = GetWaypoints();
    for (intptr_t i = 0; i < waypoints->Count(); ++i)
        if (WaypointItem* item = (*waypoints)[i]->GetComponent<WaypointItem>())
            item->showIcon = visible;
}

void WayPointManager::OnDrawGizmos()
{
    if (!drawPath)
        return;
    Array<Transform*>* waypoints = GetWaypoints();
    const int32_t count = static_cast<int32_t>(waypoints->Count());
    if (count < 2)
        return;
    gizmoSteps = std::max(gizmoSteps, count);
    SplineInterpolator* path = GetComponent<SplineInterpolator>();
    // Drawing reuses the object's own interpolator, so whatever path it held is discarded. Begin
    // then supplies the outer nodes that PositionAtTime needs, even for two waypoints.
    BuildSpline(path, waypoints);
    path->Begin(nullptr, false, false);
    OrvaneEngine::Gizmos::set_color(pathColour);
    Vector3 previous = (*waypoints)[0]->get_position();
    // Starts at 1 because waypoint 0 already begins the first line; the last sample falls on
    // pathDuration, the time of the final inner node.
    for (int32_t i = 1; i <= gizmoSteps; ++i)
    {
        const Vector3 point = path->PositionAtTime(static_cast<float>(i) * pathDuration / static_cast<float>(gizmoSteps));
        OrvaneEngine::Gizmos::DrawLine(previous, point);
        previous = point;
    }
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::WayPointManager, OrvaneEngine::ScriptBehaviour, FIELD(drawPath), FIELD(closedLoop),
                    FIELD(pathColour), FIELD(gizmoSteps), FIELD(spline), FIELD(pathDuration), METHOD(Awake),
                    METHOD(Update), METHOD(OnDrawGizmos), METHOD(GetWaypoints), METHOD(BuildSpline),
                    METHOD(SetIconsVisible));
