#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Paths/PathNode.h"

namespace Racing {

// How a path's ends get the outer control nodes the curve needs.
enum class EndHandling : int32_t {
    // The first and the last node stand twice.
    DuplicateEnds = 0,
    // The path returns to its first node (CloseLoop).
    ClosedLoop = 1,
    // The caller adds the outer control nodes itself.
    ExplicitEnds = 2,
};

// Where a path is in its life: nodes are added while Building; Begin starts a
// run once through or looping. Empty until the first ResetPath.
enum class PathState : int32_t { Empty = -1, Building = 0, PlayingOnce = 1, Looping = 2, Finished = 3 };

// A timed list of path nodes evaluated as a cubic Hermite curve with
// Catmull-Rom tangents, by time. Callers reset it, add one node per waypoint
// at evenly spaced times, optionally close the loop, Begin it and then sample
// PositionAtTime. While a run plays the component keeps its own clock; when a
// run once through ends it places its object on the last node and raises
// onFinished.
//
// Errors (raised as "System"."Exception"): AddNode, CloseLoop,
// UseExplicitEnds and Begin outside Building, and Begin with too few nodes
// (the new state stays). Sampling a path of fewer than four prepared nodes
// raises the too-few-nodes error as well.
class SplineInterpolator : public OrvaneEngine::ScriptBehaviour {
public:
    class FinishedHandler : public DelegateType<FinishedHandler> {};
    using NodeList = System::Collections::Generic::List<PathNode*>;

    EndHandling endHandling = EndHandling::DuplicateEnds;
    NodeList* nodes = nullptr;
    PathState state = PathState::Empty;
    bool interpolateRotation = false;
    FinishedHandler* onFinished = nullptr;
    // Seconds since the run started.
    float currentTime = 0.0f;
    // The node that starts the current segment.
    int32_t currentIndex = 1;

    void Awake();
    // Per-frame clock of a playing run.
    void Update();

    void ResetPath();
    void AddNode(OrvaneEngine::Vector3 point, OrvaneEngine::Quaternion rotation, float time,
                 OrvaneEngine::Vector2 ease);
    // Appends a copy of node 0 at closingTime and outer control nodes that
    // carry the first and last segments' directions round the join.
    void CloseLoop(float closingTime);
    void UseExplicitEnds();
    void Begin(FinishedHandler* finished, bool rotations, bool loop);

    // The point of the path at that time: the last inner node from its time
    // on, the first inner node before its time.
    OrvaneEngine::Vector3 PositionAtTime(float time);
    // Segment index (node index to index + 1) at local parameter t in [0, 1].
    OrvaneEngine::Vector3 SegmentPosition(int32_t index, float t);
    OrvaneEngine::Quaternion SegmentRotation(int32_t index, float t);

    int32_t NodeCount() const { return nodes == nullptr ? 0 : nodes->get_Count(); }
    PathNode* Node(int32_t index) { return (*nodes)[index]; }

private:
    void RequireBuilding(const char* message) const;
    void InsertFront(PathNode* node);
    void FinishRun();
};

}  // namespace Racing
