#include "ScriptRuntime/ScriptImage.h"

#include <cstring>

#include "ScriptRuntime/ScriptClass.h"

ScriptClass* ScriptImage::FindClass(const char* nameSpace, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const char* wantedNamespace = nameSpace == nullptr ? "" : nameSpace;
    for (ScriptClass* klass : m_Classes)
        if (std::strcmp(klass->Name(), name) == 0 && std::strcmp(klass->Namespace(), wantedNamespace) == 0)
            return klass;
    return nullptr;
}
