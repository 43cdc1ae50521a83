/*
 * Keeps a component's entries in the ComponentRegistry in step with its life. Register and
 * Unregister take the same walk up the class chain, so the lists one adds to are the lists the
 * other removes from, and two flags record which of them ran last. For a class B derived from A,
 * itself derived from TrackedComponent, the walk visits B, then A, and stops.
 */
#include "Scripts/AudioToolkit/TrackedComponent.h"

#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/GameObject.h"

namespace AudioToolkit {

namespace {

std::string ObjectName(TrackedComponent* component) { return NameOf(component->get_gameObject()); }

// Calls visit with the component's class and each base up to, not
// including, the registry's root (the class itself when it is the root).
template <class Visit>
void ForEachRegisteredClass(TrackedComponent* component, Visit&& visit)
{
    const ScriptClass* root = ScriptClassOf<TrackedComponent*>();
    for (ScriptClass* klass = component->GetClass(); klass != nullptr; klass = klass->Parent())
    {
        visit(klass);
        // Tested after the visit, so a plain TrackedComponent is still listed once, under its own
        // class.
        if (klass == root || klass->Parent() == root)
            return;
    }
}

}  // namespace

void TrackedComponent::Register()
{
    // Returning before the walk spares the lists a second Add of the same component.
    if (registered)
    {
        LogWarning("Component registered twice: " + ObjectName(this));
        return;
    }
    ForEachRegisteredClass(this, [this](ScriptClass* klass) {
        if (!ComponentRegistry::Add(klass, this))
            LogError(std::string("Component already listed under ") + klass->FullName() + ": " + ObjectName(this));
    });
    // Clearing `unregistered` as well lets a pooled component go through a full Unregister on its
    // next return.
    registered = true;
    unregistered = false;
}

void TrackedComponent::Unregister()
{
    if (registered && !unregistered)
    {
        ForEachRegisteredClass(this, [this](ScriptClass* klass) {
            if (!ComponentRegistry::Remove(klass, this))
                LogError(std::string("Component missing from the list of ") + klass->FullName() + ": " + ObjectName(this));
        });
        registered = false;
        unregistered = true;
        return;
    }
    // After a completed Unregister the flags are false and true, so a repeat is silent. A
    // component that never registered has both false and gets the warning below.
    if (!registered && unregistered)
        return;
    LogWarning("Unregistering a component that is not registered: " + ObjectName(this) + " (registered: " +
                   (registered ? "true" : "false") + ", unregistered: " + (unregistered ? "true" : "false") + ")");
}

System::Type* TrackedComponent::get_RegistryRootType() { return ScriptCasts::TypeOf<TrackedComponent>(); }

}  // namespace AudioToolkit

// The flags describe run-time lists, so they are kept out of the serialized data.
ORVANE_SCRIPT_CLASS(AudioToolkit::TrackedComponent, OrvaneEngine::ScriptBehaviour, FIELD(registered, System::NonSerializedAttribute),
                    FIELD(unregistered, System::NonSerializedAttribute), METHOD(Awake), METHOD(OnDestroy), METHOD(Register), METHOD(Unregister),
                    METHOD(get_RegistryRootType));
