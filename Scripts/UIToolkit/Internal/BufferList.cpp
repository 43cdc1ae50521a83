/*
 * Registers the generic list definition and implements, outside the templates, the non-returning
 * raise helpers their failure paths share.
 */
#include "Scripts/UIToolkit/Internal/BufferList.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptGenericClass.h"

ORVANE_SCRIPT_GENERIC_DEFINITION(Pelk::BufferListDefinition);

namespace Pelk::BufferListSupport {

void RaiseIndexOutOfRange()
{
    OrvaneEngine::ValueTypeSupport::RaiseIndexOutOfRange("Index was outside the bounds of the array.");
}

// Raising a null exception object is itself what surfaces as a NullReferenceException, so no class
// lookup is needed.
void RaiseNullReference() { RaiseScriptException(nullptr); }

void RaiseNotSupported()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NotSupportedException", nullptr);
}

}  // namespace Pelk::BufferListSupport
