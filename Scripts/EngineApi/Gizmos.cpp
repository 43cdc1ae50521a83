/*
 * Passes each gizmo call on to a host function bound by its script signature. The public methods
 * take vectors and colours by value and hand over the address of that copy, so the pointer is good
 * only until the call returns.
 */
#include "Scripts/EngineApi/Gizmos.h"

#include <cstdint>

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Gizmos::DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(&from, &to); }
void Gizmos::DrawWireSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawWireSphere(&center, radius); }
void Gizmos::DrawIcon(Vector3 center, ScriptString* name, bool allowScaling)
{
    INTERNAL_CALL_DrawIcon(&center, name, allowScaling);
}
void Gizmos::set_color(Color value) { INTERNAL_set_color(&value); }

void Gizmos::INTERNAL_CALL_DrawLine(Vector3* from, Vector3* to)
{
    // A function-local static is built on the first call and reused afterwards. Its template types
    // must agree with the signature text, where an ampersand stands for a pointer.
    static ScriptCallable<void(Vector3*, Vector3*)> call(
        "OrvaneEngine.Gizmos::INTERNAL_CALL_DrawLine(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&)");
    call(from, to);
}

void Gizmos::INTERNAL_CALL_DrawWireSphere(Vector3* center, float radius)
{
    static ScriptCallable<void(Vector3*, float)> call(
        "OrvaneEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(OrvaneEngine.Vector3&,System.Single)");
    call(center, radius);
}

void Gizmos::INTERNAL_CALL_DrawIcon(Vector3* center, ScriptString* name, bool allowScaling)
{
    static ScriptCallable<void(Vector3*, ScriptString*, int32_t)> call(
        "OrvaneEngine.Gizmos::INTERNAL_CALL_DrawIcon(OrvaneEngine.Vector3&,System.String,System.Boolean)");
    // System.Boolean crosses as a 32-bit integer.
    call(center, name, allowScaling ? 1 : 0);
}

void Gizmos::INTERNAL_set_color(Color* value)
{
    static ScriptCallable<void(Color*)> call("OrvaneEngine.Gizmos::INTERNAL_set_color(OrvaneEngine.Color&)");
    call(value);
}

}  // namespace OrvaneEngine
