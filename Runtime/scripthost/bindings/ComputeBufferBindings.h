#pragma once

class ComputeBuffer;
class ScriptObject;

// The engine record of a script-side compute buffer; null for a null script
// object or one whose buffer was released.
ComputeBuffer* ComputeBufferOfScriptObject(ScriptObject* holder);
