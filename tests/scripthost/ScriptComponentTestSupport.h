#pragma once

// Script host set-up shared by the component search, message and invoke
// tests: the engine's script twins, a script manager over "OrvaneEngine.dll"
// and "GameScripts.dll", and helpers to build game objects with script
// components. Include it from one source file per test program.

#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class Transform : public Component {};
class GameObject : public Object {};
class Camera : public Behaviour {};
class Animation : public Behaviour {};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Camera, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Animation, OrvaneEngine::Behaviour);

// What the test scripts report, in order.
inline std::vector<std::string>& ScriptLog()
{
    static std::vector<std::string> log;
    return log;
}

// The engine component a script object belongs to.
inline ScriptBehaviour* ComponentOf(ScriptObject* scriptObject)
{
    return static_cast<ScriptBehaviour*>(ScriptApi::WrapperCachedPointer(scriptObject));
}

// The name of the game object of a script object's component.
inline std::string OwnerName(ScriptObject* scriptObject)
{
    return ComponentOf(scriptObject)->GetGameObject().GetName();
}

inline ScriptClass* GameScriptClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", name);
}

inline ScriptClass* EngineScriptClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("OrvaneEngine.dll"), "OrvaneEngine", name);
}

// The time and delayed-call managers and an awakened script manager; the
// scene runtime must have been started.
inline void StartScriptHost()
{
    ScriptApi::CurrentDomain();
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    manager->SetAssemblyNames(names);
    manager->OnAwake(1);
    ScriptLog().clear();
}

// A script component of the game script class "Racing.<className>" added to the game object.
inline ScriptBehaviour* AddScript(GameObject* go, const char* className)
{
    auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    go->AddComponentInternal(component);
    component->SetClass(GameScriptClass(className), nullptr);
    component->OnAwake(4);
    return component;
}

// A game object without other components, under parent when given.
inline GameObject* MakeNode(const char* name, GameObject* parent = nullptr, bool active = true)
{
    GameObject* go = MakeGameObject(name, false, active);
    if (parent != nullptr)
        SetParentOf(go, parent);
    return go;
}
