/*
 * Creates path nodes as script objects and registers the type with its four fields for reflection;
 * Copy goes through New, so a copy can be retimed or moved without changing its source.
 */
#include "Scripts/Racing/Paths/PathNode.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

PathNode* PathNode::New(OrvaneEngine::Vector3 point, OrvaneEngine::Quaternion rotation, float time,
                        OrvaneEngine::Vector2 ease)
{
    PathNode* node = NewScriptObject<PathNode>();
    node->point = point;
    node->rotation = rotation;
    node->time = time;
    node->ease = ease;
    return node;
}

PathNode* PathNode::Copy(const PathNode* source)
{
    return New(source->point, source->rotation, source->time, source->ease);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::PathNode, System::Object, FIELD(point), FIELD(rotation), FIELD(time), FIELD(ease));
