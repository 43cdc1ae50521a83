/*
 * Raises the two runtime errors behind the checked look-ups. Both functions are declared as never
 * returning, so Required and At need no fallback value after calling them.
 */
#include "Scripts/Racing/ScriptChecks.h"

#include "ScriptRuntime/ScriptRuntime.h"

namespace Racing {

void RaiseNullReference()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                  "Object reference not set to an instance of an object");
}

void RaiseIndexOutOfRange()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException",
                  "Index was outside the bounds of the array.");
}

}  // namespace Racing
