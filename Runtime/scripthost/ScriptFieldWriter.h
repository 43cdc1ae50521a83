#pragma once

#include <cstring>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptObject.h"

// Writes one field of a script object, or of a value-type array element
// (whose field offsets count the object header it does not have), found by
// name once; a field the class lacks is skipped.
class ScriptFieldWriter {
public:
    ScriptFieldWriter(ScriptClass* klass, const char* name, bool valueType)
    {
        if (ScriptField* field = ScriptApi::ClassFieldByName(klass, name))
            m_Offset = ScriptApi::FieldOffset(field) - (valueType ? kScriptObjectHeaderSize : 0);
    }
    template <class T>
    void Write(void* target, const T& value) const
    {
        if (m_Offset >= 0)
            std::memcpy(static_cast<char*>(target) + m_Offset, &value, sizeof(T));
    }

private:
    int m_Offset = -1;
};
