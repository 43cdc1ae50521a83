#include "Scripts/UIToolkit/Internal/BufferList.h"

#include "ScriptRuntime/ScriptGenericClass.h"

ORVANE_SCRIPT_GENERIC_DEFINITION(Pelk::BufferListDefinition);

namespace Pelk::BufferListSupport {

void RaiseIndexOutOfRange()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException",
                  "Index was outside the bounds of the array.");
}

void RaiseNullReference()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                  "Object reference not set to an instance of an object");
}

void RaiseNotSupported()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NotSupportedException", nullptr);
}

}  // namespace Pelk::BufferListSupport
