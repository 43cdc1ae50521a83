#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Racing {

class SplineInterpolator;

// A point dropped onto the ground, with the ground's normal there.
struct RacingLinePoint {
    OrvaneEngine::Vector3 position;
    OrvaneEngine::Vector3 normal;
};

// One slot of the racing line's ring of sections: a point of the line with
// the two edge points of the ribbon across it.
struct RacingLineSection {
    OrvaneEngine::Vector3 position;
    OrvaneEngine::Vector3 normal;
    // The side direction with w = 1.
    OrvaneEngine::Vector4 tangent;
    OrvaneEngine::Vector3 leftEdge;
    OrvaneEngine::Vector3 rightEdge;
    float intensity = 0.0f;
    // Running number of the section this one continues; -1 starts a chain.
    int32_t previousIndex = 0;
};

// The ideal driving line painted on the track: a flat ribbon of quads
// `lineWidth` wide through the spline of the SplineInterpolator on the same
// game object, run through the point transforms under `waypointRoot` (or
// under the manager) in the order of their whole-number names. Start builds
// it once into the mesh filter's mesh; the mesh renderer draws it with its
// own material.
//
// Errors: without a SplineInterpolator or a mesh filter Build raises
// "System"."NullReferenceException"; a point not named by a whole number
// raises "System"."FormatException". Both are logged by the caller's frame.
class RacingLineManager : public OrvaneEngine::ScriptBehaviour {
public:
    using Transforms = Array<OrvaneEngine::Transform*>;

    // ---- Settings ----
    bool drawGizmos = true;
    OrvaneEngine::Color gizmoColor{0.0f, 1.0f, 0.0f, 1.0f};
    bool closedLoop = false;
    // Metres across.
    float lineWidth = 1.6f;
    bool projectToGround = false;
    // Lift of every section along its normal, metres.
    float groundOffset = 0.02f;
    // Size of the ring of sections; the line takes maxSections - 1 samples.
    // A value below 16 is raised to 16 by the first Build, which then builds
    // nothing.
    int32_t maxSections = 1024;
    // Metres of line per repeat of the texture.
    int32_t uvLength = 10;
    // Root whose subtree holds the points; null takes the manager's own.
    OrvaneEngine::Transform* waypointRoot = nullptr;
    float castRadius = 0.2f;
    // Spline time over which the points are spread.
    float splineDuration = 1.0f;

    // ---- State (not serialized) ----
    Array<RacingLineSection>* sections = nullptr;
    // Running number of sections added since the last build.
    int32_t sectionCount = 0;
    // Samples the spline is cut into: the line has sampleCount + 1 points.
    int32_t sampleCount = 10;
    int32_t lastIndex = -1;
    float uvOffset = 0.0f;
    bool dirty = false;
    // The arrays the last rebuild handed the mesh, refilled by the next one
    // of the same size.
    Array<OrvaneEngine::Vector3>* meshVertices = nullptr;
    Array<OrvaneEngine::Vector3>* meshNormals = nullptr;
    Array<OrvaneEngine::Vector4>* meshTangents = nullptr;
    Array<OrvaneEngine::Color32>* meshColours = nullptr;
    Array<OrvaneEngine::Vector2>* meshUVs = nullptr;
    Array<int32_t>* meshTriangles = nullptr;

    void Start();
    void LateUpdate();
    // Editor preview of the spline in gizmoColor.
    void OnDrawGizmos();

    // Samples the spline evenly, drops the samples onto the ground and
    // rebuilds the mesh from them.
    void Build();
    // Appends a section continuing previousIndex (-1: a new chain) and
    // returns its running number; an intensity below 0 adds nothing and
    // returns -1, one above 1 is stored as 1.
    int32_t AddSection(int32_t previousIndex, OrvaneEngine::Vector3 position, OrvaneEngine::Vector3 normal,
                       float intensity);
    // Rewrites the mesh from the sections when they changed: a quad for
    // every section whose predecessor is still in the ring.
    void RebuildMesh();
    // The point transforms, ordered by their names.
    Transforms* GetPoints();
    // Loads the points into the spline, spread evenly over splineDuration.
    void SetupSpline(SplineInterpolator* spline, Transforms* points);
    // The point dropped along direction onto the ground (every layer but the
    // ignore-raycast one) with a sphere of castRadius, within maxDistance
    // when above 0. Without projectToGround, or with nothing hit, the point
    // itself (moved fallbackDistance along the direction and lifted by offset
    // when fallbackDistance is above 0) with an upward normal.
    RacingLinePoint ProjectPoint(float offset, OrvaneEngine::Vector3 point, OrvaneEngine::Vector3 direction,
                                 float fallbackDistance, float maxDistance);
    // Editor operations: the value of every point's RacingLineItem; the
    // points of waypointRoot copied under the manager as RacingLineItems.
    void SetItemsValue(int32_t value);
    void ConvertRoot();

private:
    void PrepareBuild();
    int32_t RingSlot(int32_t runningNumber) const;
    bool HasQuad(const RacingLineSection& section) const;
};

}  // namespace Racing
