#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// One timed node of a spline path. Nodes are shared by reference: a path may
// hold the same node at more than one place.
class PathNode : public System::Object {
public:
    // World position.
    OrvaneEngine::Vector3 point;
    OrvaneEngine::Quaternion rotation;
    // Seconds from the start of the path.
    float time = 0.0f;
    // The eased window (k1, k2) of the segment that starts here; (0, 1) is none.
    OrvaneEngine::Vector2 ease;

    static PathNode* New(OrvaneEngine::Vector3 point, OrvaneEngine::Quaternion rotation, float time,
                         OrvaneEngine::Vector2 ease);
    // A new node with the four values of the source.
    static PathNode* Copy(const PathNode* source);
};

}  // namespace Racing
