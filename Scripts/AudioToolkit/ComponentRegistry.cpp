/*
 * Stores, for each ScriptClass, a vector of components paired with the strong handles that hold
 * them. Add creates the handle with the entry and Remove frees it with the entry, so the two must
 * always change together. The queries share Find and hand out copies, so a caller may register or
 * unregister components while it walks a result. A component is found only under the class given
 * to Add; a query for a base class does not gather its subclasses.
 */
#include "Scripts/AudioToolkit/ComponentRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptClass.h"
#include "Scripts/AudioToolkit/TrackedComponent.h"

namespace AudioToolkit {

namespace {

struct Entry {
    TrackedComponent* component;
    // Keeps the script object while it is listed.
    uint32_t handle;
};

using Containers = std::unordered_map<const ScriptClass*, std::vector<Entry>>;

Containers& AllContainers()
{
    // Allocated once and never deleted, so the map stays usable during static destruction at exit.
    static Containers* const containers = new Containers();
    return *containers;
}

const std::vector<Entry>* Find(System::Type* type)
{
    if (type == nullptr)
        return nullptr;
    const Containers& containers = AllContainers();
    // Uses find, not operator[], so a query for an unknown type leaves the map unchanged.
    const auto found = containers.find(static_cast<const ScriptClass*>(type->_impl));
    return found == containers.end() ? nullptr : &found->second;
}

auto Position(std::vector<Entry>& entries, TrackedComponent* component)
{
    return std::find_if(entries.begin(), entries.end(),
                        [component](const Entry& entry) { return entry.component == component; });
}

}  // namespace

Array<TrackedComponent*>* ComponentRegistry::ListOfType(System::Type* type)
{
    const std::vector<Entry>* entries = Find(type);
    const intptr_t length = entries == nullptr ? 0 : static_cast<intptr_t>(entries->size());
    Array<TrackedComponent*>* list = Array<TrackedComponent*>::New(length);
    for (intptr_t i = 0; i < length; ++i)
        (*list)[static_cast<uintptr_t>(i)] = (*entries)[static_cast<size_t>(i)].component;
    return list;
}

int32_t ComponentRegistry::CountOfType(System::Type* type)
{
    const std::vector<Entry>* entries = Find(type);
    return entries == nullptr ? 0 : static_cast<int32_t>(entries->size());
}

void ComponentRegistry::CopyOfType(System::Type* type, std::vector<TrackedComponent*>& out)
{
    out.clear();
    if (const std::vector<Entry>* entries = Find(type))
        for (const Entry& entry : *entries)
            out.push_back(entry.component);
}

bool ComponentRegistry::Add(ScriptClass* klass, TrackedComponent* component)
{
    // The first component of a class creates its vector here.
    std::vector<Entry>& entries = AllContainers()[klass];
    // Tested before a handle is made, so a duplicate takes no second one.
    if (Position(entries, component) != entries.end())
        return false;
    entries.push_back({component, ScriptApi::NewStrongHandle(component)});
    return true;
}

bool ComponentRegistry::Remove(ScriptClass* klass, TrackedComponent* component)
{
    Containers& containers = AllContainers();
    const auto found = containers.find(klass);
    if (found == containers.end())
        return false;
    const auto position = Position(found->second, component);
    if (position == found->second.end())
        return false;
    // Freed before the erase, because the entry holds the only copy of the handle.
    ScriptApi::FreeHandle(position->handle);
    found->second.erase(position);
    return true;
}

}  // namespace AudioToolkit
