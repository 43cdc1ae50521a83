#pragma once

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine::CanvasUI {

// A new instance of a script class with its constructor run (events and
// records that set themselves up in their constructor).
template <class T>
T* NewConstructedObject()
{
    T* object = NewScriptObject<T>();
    ScriptRuntime::Get().RunDefaultConstructor(object);
    return object;
}

}  // namespace OrvaneEngine::CanvasUI
