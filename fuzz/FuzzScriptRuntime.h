#pragma once

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"

// Starts, once per process, the object runtime, an awake script manager over
// the engine assembly and the game scripts, and the script-callable
// functions (the engine's script classes make and free their records
// through them): what a target that runs script classes needs. With a
// hook, the console goes to it from then on (what unreadable inputs log
// would flood the output).
inline void StartFuzzScriptRuntime(ConsoleLogHook consoleHook = nullptr)
{
    static const bool started = [consoleHook] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        ScriptApi::CurrentDomain();
        Object* object = Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        auto* manager = static_cast<ScriptingManager*>(object);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        RegisterScriptCallablesWithModules();
        if (consoleHook != nullptr)
            SetConsoleLogHook(consoleHook);
        return true;
    }();
    (void)started;
}

// What an input made of script objects is garbage once it is done; the
// script heap collects only when asked, as a player asks between frames, so
// a target asks every few hundred inputs.
inline void CollectFuzzScriptGarbage()
{
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
        ScriptApi::CollectGarbage(0);
}
