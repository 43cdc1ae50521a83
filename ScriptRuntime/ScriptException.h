#pragma once

#include <cstdint>

class ScriptObject;

// The C++ exception that carries a raised script exception object through the
// native frames of script code and bindings (their destructors run as for any
// C++ exception) to the invocation that called the script, which catches it.
// It holds a strong handle, so the exception object survives a collection
// while it is in flight.
class ScriptException {
public:
    explicit ScriptException(ScriptObject* exception);
    ScriptException(const ScriptException& other);
    ScriptException& operator=(const ScriptException& other) = delete;
    ~ScriptException();

    ScriptObject* Object() const { return m_Exception; }

private:
    ScriptObject* m_Exception;
    uint32_t m_Handle;
};

// Throws the exception object (null is raised as a NullReferenceException).
[[noreturn]] void RaiseScriptException(ScriptObject* exception);
