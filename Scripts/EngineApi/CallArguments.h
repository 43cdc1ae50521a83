#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// The fixed argument of a stored call, one field per argument mode; the
// mode decides which one is passed. The object argument's type name is the
// assembly-qualified name of the class its target method takes.
class CallArguments : public ScriptObject {
public:
    Object* get_objectValue() const { return m_ObjectArgument; }
    ScriptString* get_objectTypeName() const { return m_ObjectArgumentTypeName; }
    int32_t get_intValue() const { return m_IntArgument; }
    float get_floatValue() const { return m_FloatArgument; }
    ScriptString* get_stringValue() const { return m_StringArgument; }
    bool get_boolValue() const { return m_BoolArgument; }

private:
    ORVANE_SCRIPT_ACCESS;

    Object* m_ObjectArgument = nullptr;
    ScriptString* m_ObjectArgumentTypeName = nullptr;
    int32_t m_IntArgument = 0;
    float m_FloatArgument = 0.0f;
    ScriptString* m_StringArgument = nullptr;
    bool m_BoolArgument = false;
};

}  // namespace OrvaneEngine
