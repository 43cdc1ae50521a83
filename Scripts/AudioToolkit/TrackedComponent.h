#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace AudioToolkit {

// A component listed in the ComponentRegistry while it lives: under its own
// class and each base class up to, not including, TrackedComponent. Awake
// registers, OnDestroy unregisters; a subclass with its own Awake or
// OnDestroy calls them (pooled objects run both on every reuse and return).
class TrackedComponent : public OrvaneEngine::ScriptBehaviour {
public:
    bool registered = false;
    bool unregistered = false;

    void Awake() { Register(); }
    void OnDestroy() { Unregister(); }

    // A second registration only warns; unregistering a component that is
    // not registered warns unless it was properly unregistered before.
    void Register();
    void Unregister();

    // The class at which the walk up the class chain stops.
    static System::Type* get_RegistryRootType();
};

}  // namespace AudioToolkit
