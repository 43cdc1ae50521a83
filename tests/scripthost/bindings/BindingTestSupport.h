#pragma once

// Helpers shared by the binding tests.

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"

// The scene runtime and a script manager over the engine's script library,
// with the script-callable functions registered: what every binding test
// starts from. With the game scripts, "GameScripts.dll" is loaded too, after
// the time and delayed-call managers the game's behaviours run on. With
// engineMeshFilter the scene runtime keeps the engine's own mesh filter
// (StartMeshSceneRuntime) in place of the recording component.
inline void StartScriptBindings(bool withGameScripts = false, bool engineMeshFilter = false)
{
    if (engineMeshFilter)
        StartMeshSceneRuntime();
    else
        StartSceneRuntime();
    ScriptApi::CurrentDomain();
    if (withGameScripts)
    {
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    }
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    if (withGameScripts)
        names.emplace_back("GameScripts.dll");
    manager->SetAssemblyNames(names);
    {
        ConsoleCapture quiet;  // classes later libraries add are reported missing
        manager->OnAwake(1);
    }
    RegisterScriptCallablesWithModules();
}

// "Namespace.Class:message" of what the call raised; "" when nothing was.
template <class Call>
std::string RaisedBy(Call&& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        ScriptClass* klass = ScriptApi::ObjectClass(error.Object());
        return std::string(ScriptApi::ClassNamespace(klass)) + "." + ScriptApi::ClassName(klass) + ":" +
               ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message);
    }
    return "";
}

// The script type object of a registered script class.
template <class T>
System::Type* TypeOf()
{
    return static_cast<System::Type*>(ScriptApi::ClassTypeObject(ScriptClassOf<T*>()));
}

// The engine object's script wrapper, as the script class T.
template <class T = OrvaneEngine::Object>
T* Script(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}
