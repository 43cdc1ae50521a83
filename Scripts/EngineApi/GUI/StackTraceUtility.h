#pragma once

#include <span>
#include <string>

#include "ScriptRuntime/CoreLibrary.h"

class ScriptMethod;

namespace OrvaneEngine {

// A string out parameter as the engine passes it: the address of its slot.
struct StringOutParameter {
    ScriptString** slot;
};

// The texts of script stack traces and exceptions that the engine's log
// shows. A trace has one line per invocation frame, innermost first:
//
//   Namespace.Class:Method (ParamType, ParamType)
//
// followed, for a frame with a source file, by " (at <file>:<line>)" with the
// project folder taken off the file's start. The engine finds these members
// by name. Main thread.
class StackTraceUtility : public ScriptObject {
public:
    // One invocation frame to format: the method in flight (frames without a
    // method or a declaring class give no line) and its source place, when
    // known (the script runtime records none for its frames).
    struct Frame {
        const ScriptMethod* method = nullptr;
        std::string file;
        int line = 0;
    };

    // The folder taken off the start of file names (null, read as "", until set).
    static ScriptString* s_ProjectFolder;

    static void SetProjectFolder(ScriptString* folder);
    // The trace of the invocations in flight on the calling thread, without
    // the innermost one (the call that asked for it), or "" when the thread
    // runs no script code.
    static ScriptString* ExtractStackTrace();
    // Message, a line break, then the stack text (see below).
    static ScriptString* ExtractStringFromException(ScriptObject* exception);
    // The message of the innermost exception of the inner-exception chain
    // ("<Class>" or "<Class>: <message>"), and a stack text with each
    // exception's recorded trace, innermost first, each outer one after a
    // line "Rethrown as <Class>: <message>" naming it, then the trace of the
    // invocations in flight. Null or a non-exception raises
    // "System"."ArgumentException".
    static void ExtractStringFromExceptionInternal(ScriptObject* exception, StringOutParameter message,
                                                   StringOutParameter stackTrace);
    // A raw trace cleaned up for display: empty and runtime-internal lines go,
    // locations are put in the form above, the project folder and source
    // offsets are taken out. Stripping also drops the engine's own frames
    // and bracketed location lines and ends at the engine's coroutine entry.
    // Null gives "".
    static ScriptString* PostprocessStacktrace(ScriptString* oldString, bool stripEngineInternalInformation);
    // Whether the text names a frame of the runtime's or the engine's own
    // namespaces.
    static bool IsSystemStacktraceType(ScriptString* name);

    // The lines of the frames, in the order given.
    static std::string FormatFrames(std::span<const Frame> frames);

private:
    // The invocations in flight, innermost first, less the `skipped` innermost.
    static std::string FormatCurrentStack(size_t skipped);
    static std::string FormatFrame(const Frame& frame, const std::string& projectFolder);
    static std::string CleanLine(std::string line, const std::string& projectFolder);
    static bool IsSystemStacktraceLine(const std::string& line);
};

}  // namespace OrvaneEngine

template <>
struct ScriptTypeBinding<OrvaneEngine::StringOutParameter> {
    static ScriptClass* Class(ScriptRuntime& runtime) { return runtime.ClassForCppType(typeid(void*)); }
    static OrvaneEngine::StringOutParameter FromArg(void* arg)
    {
        return OrvaneEngine::StringOutParameter{static_cast<ScriptString**>(arg)};
    }
};
