#include "Runtime/scripthost/ScriptBehaviour.h"

// Placeholder body until coroutines land.

CoroutineRecord* ScriptBehaviour::StartCoroutineFromEnumerator(ScriptObject* /*enumerator*/, ScriptMethod* /*method*/)
{
    return nullptr;
}
