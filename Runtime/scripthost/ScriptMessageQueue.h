#pragma once

// Messages from native code to scripts: stored from any thread, delivered once
// per frame on the main thread.
class ScriptMessageQueue;

// Appends a request to call <method>(<text>) on the script components of the
// named game object. Any thread.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
// The process-wide queue, created on first use.
ScriptMessageQueue& ScriptMessageQueueInstance();
// Delivers and removes every stored request. Main thread, once per frame.
void DispatchQueuedScriptMessages(ScriptMessageQueue& queue);
