/*
 * Turns a list of timed nodes into a smooth curve that can be sampled by time, and runs a clock
 * over it. Begin completes a filled path by supplying any outer control nodes still needed,
 * because each segment reads one node before its start and two after. PositionAtTime finds its
 * segment from the time passed in and ignores the running clock, which Update advances to detect
 * the end of a run or lap. The object itself is moved only in FinishRun.
 */
#include "Scripts/Racing/Paths/SplineInterpolator.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Paths/SplineMath.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector3;

constexpr const char* kBeginOutsideBuilding = "The path has already begun: reset it before beginning it again";
constexpr const char* kAddOutsideBuilding = "Nodes can only be added to a path that is being built";
constexpr const char* kEndsOutsideBuilding = "The ends of a path can only be changed while it is being built";
constexpr const char* kTooFewNodes = "The path has too few nodes: two are needed, or four with explicit ends";
constexpr float kMinimumNormalLength = 1e-5f;

// The unit vector along v; zero for lengths of 1e-5 or less.
Vector3 Normalised(Vector3 v)
{
    const float length = Vector3::LengthOf(v);
    return length > kMinimumNormalLength ? v / length : Vector3();
}

Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

}  // namespace

void SplineInterpolator::Awake() { ResetPath(); }

void SplineInterpolator::ResetPath()
{
    // A fresh list leaves any list taken from the previous path untouched. The index restarts at 1
    // because node 0 is an outer control node once the path has begun.
    nodes = NewScriptObject<NodeList>();
    state = PathState::Building;
    currentTime = 0.0f;
    currentIndex = 1;
    interpolateRotation = false;
    endHandling = EndHandling::DuplicateEnds;
}

void SplineInterpolator::RequireBuilding(const char* message) const
{
    if (state != PathState::Building)
        RaiseScriptError("Exception", message);
}

void SplineInterpolator::AddNode(Vector3 point, Quaternion rotation, float time, OrvaneEngine::Vector2 ease)
{
    RequireBuilding(kAddOutsideBuilding);
    nodes->Add(PathNode::New(point, rotation, time, ease));
}

void SplineInterpolator::InsertFront(PathNode* node)
{
    nodes->Add(node);
    for (int32_t i = nodes->get_Count() - 1; i > 0; --i)
        (*nodes)[i] = (*nodes)[i - 1];
    (*nodes)[0] = node;
}

void SplineInterpolator::CloseLoop(float closingTime)
{
    RequireBuilding(kEndsOutsideBuilding);
    if (NodeCount() == 0)
        RaiseScriptError("Exception", kTooFewNodes);
    endHandling = EndHandling::ClosedLoop;
    PathNode* closing = PathNode::Copy(Node(0));
    closing->time = closingTime;
    nodes->Add(closing);
    const int32_t n = NodeCount();
    const Vector3 first = Node(0)->point;
    const Vector3 startDirection = Normalised(Node(1)->point - first);
    const Vector3 endDirection = Normalised(Node(n - 2)->point - Node(n - 1)->point);
    const float firstLength = Vector3::LengthOf(Node(1)->point - first);
    const float lastLength = Vector3::LengthOf(Node(n - 2)->point - Node(n - 1)->point);

    // The outer nodes make the tangents on both sides of the join parallel: each is half of
    // (startDirection - endDirection) times its own segment's length. For waypoints (0, 0), (4,
    // 0), (4, 2), (0, 2) in a plane, before is (0, 4) and after is (2, 0), giving tangents (2, -2)
    // and (1, -1).
    PathNode* before = PathNode::Copy(Node(0));
    before->point = first + endDirection * firstLength;
    PathNode* after = PathNode::Copy(Node(n - 1));
    after->point = first + startDirection * lastLength;
    InsertFront(before);
    nodes->Add(after);
}

void SplineInterpolator::UseExplicitEnds()
{
    RequireBuilding(kEndsOutsideBuilding);
    endHandling = EndHandling::ExplicitEnds;
}

void SplineInterpolator::Begin(FinishedHandler* finished, bool rotations, bool loop)
{
    RequireBuilding(kBeginOutsideBuilding);
    state = loop ? PathState::Looping : PathState::PlayingOnce;
    onFinished = finished;
    interpolateRotation = rotations;
    if (NodeCount() < 2)
        RaiseScriptError("Exception", kTooFewNodes);
    // SegmentRotation never picks the shorter arc itself, so neighbours need a non-negative dot
    // product; q and -q are the same rotation, so a flip is harmless. Walking forward compares
    // each node with one already aligned.
    if (interpolateRotation)
        for (int32_t c = 1; c < NodeCount(); ++c)
            if (Quaternion::DotProduct(Node(c)->rotation, Node(c - 1)->rotation) < 0.0f)
                Node(c)->rotation = Negated(Node(c)->rotation);
    if (endHandling == EndHandling::DuplicateEnds)
    {
        // Two nodes A, B become A, A, B, B, the four that one segment needs.
        InsertFront(Node(0));
        nodes->Add(Node(NodeCount() - 1));
    }
    else if (endHandling == EndHandling::ExplicitEnds && NodeCount() < 4)
        RaiseScriptError("Exception", kTooFewNodes);
}

Vector3 SplineInterpolator::PositionAtTime(float time)
{
    const int32_t n = NodeCount();
    if (n < 4)
        RaiseScriptError("Exception", kTooFewNodes);
    if (time >= Node(n - 2)->time)
        return Node(n - 2)->point;
    // Before the first inner node (or not a number) segment 0 would need node -1.
    if (!(time >= Node(1)->time))
        return Node(1)->point;
    // Stops at the first node later than time, so the divisor below is positive even if nodes
    // share a time. With node times 0, 0, 5, 10, 10 and time 7.5, c stops at 3 and i is 2, giving
    // u = 2.5 / 5 = 0.5.
    int32_t c = 1;
    while (c < n - 2 && Node(c)->time <= time)
        ++c;
    const int32_t i = c - 1;
    PathNode* start = Node(i);
    const float u = (time - start->time) / (Node(c)->time - start->time);
    return SegmentPosition(i, SplineMath::Ease(u, start->ease.x, start->ease.y));
}

// Blends the two inner points with tangents that are half the chord across each one's neighbours;
// adjacent segments share the tangent at their common node. At t = 0.5 the weights h1 to h4 are
// 0.5, 0.5, 0.125 and -0.125.
Vector3 SplineInterpolator::SegmentPosition(int32_t index, float t)
{
    const Vector3 p0 = Node(index - 1)->point;
    const Vector3 p1 = Node(index)->point;
    const Vector3 p2 = Node(index + 1)->point;
    const Vector3 p3 = Node(index + 2)->point;
    const Vector3 t1 = 0.5f * (p2 - p0);
    const Vector3 t2 = 0.5f * (p3 - p1);
    const float t2Squared = t * t;
    const float t3 = t2Squared * t;
    const float h1 = 2.0f * t3 - 3.0f * t2Squared + 1.0f;
    const float h2 = 3.0f * t2Squared - 2.0f * t3;
    const float h3 = t3 - 2.0f * t2Squared + t;
    const float h4 = t3 - t2Squared;
    return h1 * p1 + h2 * p2 + h3 * t1 + h4 * t2;
}

Quaternion SplineInterpolator::SegmentRotation(int32_t index, float t)
{
    const Quaternion q0 = Node(index - 1)->rotation;
    const Quaternion q1 = Node(index)->rotation;
    const Quaternion q2 = Node(index + 1)->rotation;
    const Quaternion q3 = Node(index + 2)->rotation;
    const Quaternion a = SplineMath::SquadControl(q0, q1, q2);
    const Quaternion b = SplineMath::SquadControl(q1, q2, q3);
    return SplineMath::Squad(t, q1, q2, a, b);
}

void SplineInterpolator::Update()
{
    if (state != PathState::PlayingOnce && state != PathState::Looping)
        return;
    const int32_t n = NodeCount();
    if (n < 4)
        return;
    currentTime += OrvaneEngine::Time::get_deltaTime();
    if (currentTime < Node(currentIndex + 1)->time)
        return;
    // One call moves on by at most one segment, so after a long frame the index catches up over
    // later frames. Segment n - 3 is the last, ending at node n - 2; a loop restarts at time 0
    // without carrying over any excess.
    if (currentIndex < n - 3)
        ++currentIndex;
    else if (state == PathState::Looping)
    {
        currentTime = 0.0f;
        currentIndex = 1;
    }
    else
        FinishRun();
}

void SplineInterpolator::FinishRun()
{
    // The state changes before the handler runs, so a handler may reset and begin the path again
    // without its new state being overwritten.
    state = PathState::Finished;
    PathNode* last = Node(NodeCount() - 2);
    OrvaneEngine::Transform* transform = get_transform();
    transform->set_position(last->point);
    if (interpolateRotation)
        transform->set_rotation(last->rotation);
    if (onFinished != nullptr)
        onFinished->Invoke();
}

}  // namespace Racing

ORVANE_SCRIPT_ENUM(Racing::EndHandling);
ORVANE_SCRIPT_ENUM(Racing::PathState);
ORVANE_SCRIPT_CLASS(Racing::SplineInterpolator::FinishedHandler, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
ORVANE_SCRIPT_CLASS(Racing::SplineInterpolator, OrvaneEngine::ScriptBehaviour, FIELD(endHandling), FIELD(nodes),
                    FIELD(state), FIELD(interpolateRotation), FIELD(onFinished), FIELD(currentTime),
                    FIELD(currentIndex), METHOD(Awake), METHOD(Update), METHOD(ResetPath), METHOD(AddNode),
                    METHOD(CloseLoop), METHOD(UseExplicitEnds), METHOD(Begin), METHOD(PositionAtTime),
                    METHOD(SegmentPosition), METHOD(SegmentRotation));
