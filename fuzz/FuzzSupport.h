#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Tools/DataBuilder/DataBuilder.h"

// Starts, once per process, the object runtime a target that reads objects
// needs (as the data builder starts it).
inline void StartFuzzObjectRuntime()
{
    static const bool started = [] {
        StartDataBuilderRuntime();
        return true;
    }();
    (void)started;
}

// Starts, once per process, the object runtime, an awake script manager over
// the engine assembly and the game scripts, and the script-callable
// functions: what a target that runs the game's script classes needs. The
// console goes to the hook (its messages would flood the output).
inline void StartFuzzGameScripts(ConsoleLogHook consoleHook)
{
    static const bool started = [consoleHook] {
        StartFuzzObjectRuntime();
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

// Writes each seed into the folder as "seed-<index>" (a fuzz target's own
// seeds, into the folder ORVANE_FUZZ_SEEDS names). A seed that cannot be
// written is left out.
inline void WriteFuzzSeeds(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds)
{
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}
