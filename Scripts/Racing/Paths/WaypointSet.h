#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

class WaypointRoute;

// The waypoints of a route, in route order.
class WaypointSet : public ScriptObject {
public:
    WaypointSet();

    Array<OrvaneEngine::Transform*>* items = nullptr;
    // The route that owns the set; set by its gizmo passes, read by nothing.
    WaypointRoute* circuit = nullptr;

    Array<OrvaneEngine::Transform*>* get_items() { return items; }
};

}  // namespace Racing
