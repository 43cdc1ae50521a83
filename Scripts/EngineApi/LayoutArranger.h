#pragma once

#include <type_traits>

#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine {

// Base of the layout components that arrange rect transforms. Its property
// setters store a changed value and mark the arranger for rebuilding.
//
// Marking goes through one hook, which the UI library sets to its layout
// rebuild scheduling; until it does, marking does nothing.
class LayoutArranger : public ScriptBehaviour {
public:
    using RebuildMarker = void (*)(LayoutArranger* arranger);

    // Stores `value` when it differs from `current` (PropertyUpdate's tests:
    // SetReference for pointers, SetValue for values), then marks this
    // arranger for rebuilding; an equal value changes nothing.
    template <class T>
    void SetLayoutProperty(T& current, T value);

    // Hands this arranger to the rebuild hook.
    void MarkForRebuild();
    // Sets the hook (null: none); returns the one it replaces.
    static RebuildMarker SetRebuildMarker(RebuildMarker marker);
};

template <class T>
void LayoutArranger::SetLayoutProperty(T& current, T value)
{
    bool changed;
    if constexpr (std::is_pointer_v<T>)
        changed = PropertyUpdate::SetReference(current, value);
    else
        changed = PropertyUpdate::SetValue(current, value);
    if (changed)
        MarkForRebuild();
}

}  // namespace OrvaneEngine
