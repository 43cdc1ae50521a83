/*
 * Gives a new waypoint set an empty array instead of null, so its items can be counted straight
 * away.
 */
#include "Scripts/Racing/Paths/WaypointSet.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Paths/WaypointRoute.h"

namespace Racing {

WaypointSet::WaypointSet() : items(Array<OrvaneEngine::Transform*>::New(0)) {}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::WaypointSet, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(items),
                    FIELD(circuit), METHOD(get_items));
