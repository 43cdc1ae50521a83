#pragma once

#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"

// The script side of the objects the data builder makes: an engine object's
// script wrapper, and a script component's script object (null for none),
// each as the script class the caller names.
namespace BuilderScripts {

template <class T>
T* Wrapper(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}

template <class T>
T* ScriptOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

}  // namespace BuilderScripts
