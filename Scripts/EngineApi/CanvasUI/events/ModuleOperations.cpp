#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"

namespace OrvaneEngine::CanvasUI {

namespace {

struct SlotName {
    const char* name;
    int32_t paramCount;
};

constexpr std::array<SlotName, ModuleOperations::SlotCount> kSlotNames = {{
    {"Process", 0},
    {"GetMoveEventData", 3},
    {"GetSharedEventData", 0},
    {"IsPointerOverObject", 1},
    {"WantsActivation", 0},
    {"Deactivate", 0},
    {"Activate", 0},
    {"Tick", 0},
    {"IsSupported", 0},
    {"ToString", 0},
    {"GetMouseState", 0},
    {"GetMouseState", 1},
    {"UpdatePointerHover", 1},
    {"UpdateDrag", 1},
}};

std::vector<std::pair<ScriptInvoker, ModuleOperations::Body>>& Bodies()
{
    static std::vector<std::pair<ScriptInvoker, ModuleOperations::Body>> bodies;
    return bodies;
}

ModuleOperations::Body BodyOf(ScriptInvoker invoker)
{
    for (const auto& [known, body] : Bodies())
        if (known == invoker)
            return body;
    return nullptr;
}

[[noreturn]] void RaiseMissing(const ScriptClass* klass, ModuleOperations::Slot slot)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const std::string message = std::string(klass->Name()) + "::" + kSlotNames[slot].name;
    runtime.Raise(runtime.CorlibImage(), "System", "MissingMethodException", message.c_str());
}

}  // namespace

void ModuleOperations::AddBody(ScriptInvoker invoker, Body body) { Bodies().emplace_back(invoker, body); }

const ModuleOperations::Entry& ModuleOperations::Resolve(ScriptObject* target, Slot slot)
{
    using Slots = std::array<Entry, SlotCount>;
    // The classes seen so far; few module classes exist.
    static std::vector<std::pair<const ScriptClass*, Slots>> resolved;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (target == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    const ScriptClass* klass = target->GetClass();
    const Slots* slots = nullptr;
    for (const auto& [known, entries] : resolved)
        if (known == klass)
            slots = &entries;
    if (slots == nullptr)
    {
        Slots entries{};
        for (int i = 0; i < SlotCount; ++i)
            if (ScriptMethod* method =
                    klass->FindMethod(kSlotNames[i].name, kSlotNames[i].paramCount, kSearchInstanceOnly))
                entries[static_cast<size_t>(i)] = {method, BodyOf(method->Invoker())};
        resolved.emplace_back(klass, entries);
        slots = &resolved.back().second;
    }
    const Entry& entry = (*slots)[static_cast<size_t>(slot)];
    if (entry.method == nullptr || (entry.body == nullptr && entry.method->Invoker() == nullptr))
        RaiseMissing(klass, slot);
    return entry;
}

}  // namespace OrvaneEngine::CanvasUI
