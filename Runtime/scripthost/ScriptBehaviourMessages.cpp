#include "Runtime/scripthost/ScriptBehaviour.h"

// Placeholder bodies until calls by name land.

ScriptMethod* ScriptBehaviour::FindMethod(const char* /*name*/) const
{
    return nullptr;
}

ScriptObject* ScriptBehaviour::InvokeWithArgument(ScriptMethod* /*method*/, ScriptObject* /*argument*/,
                                                  ScriptObject** /*exception*/)
{
    return nullptr;
}

CoroutineRecord* ScriptBehaviour::InvokeAndStartCoroutine(ScriptMethod* /*method*/, ScriptObject* /*argument*/)
{
    return nullptr;
}

bool ScriptBehaviour::CallMethodByNameNoArgs(const char* /*name*/)
{
    return false;
}
