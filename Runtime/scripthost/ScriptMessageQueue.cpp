#include "Runtime/scripthost/ScriptMessageQueue.h"

// Placeholder bodies until the queue lands.

class ScriptMessageQueue {};

void QueueScriptMessage(const char* /*objectName*/, const char* /*methodName*/, const char* /*text*/) {}

ScriptMessageQueue& ScriptMessageQueueInstance()
{
    static ScriptMessageQueue queue;
    return queue;
}

void DispatchQueuedScriptMessages(ScriptMessageQueue& /*queue*/) {}
