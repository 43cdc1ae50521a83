#include "ScriptRuntime/ScriptArray.h"

#include "ScriptRuntime/ScriptRuntime.h"

ScriptArray* ScriptArray::New(ScriptClass* elementClass, intptr_t length)
{
    return ScriptRuntime::Get().NewArray(elementClass, length);
}

ScriptArray* ScriptArray::New3D(ScriptClass* elementClass, intptr_t length0, intptr_t length1, intptr_t length2)
{
    return ScriptRuntime::Get().NewArray3D(elementClass, length0, length1, length2);
}
