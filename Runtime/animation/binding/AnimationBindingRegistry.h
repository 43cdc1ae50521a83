#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"

class IAnimationBinding;

// The custom animation bindings by class and binding kind. The registry does
// not own the bindings: whoever registers one unregisters it (by registering
// null) before destroying it. Main thread only.
class AnimationBindingRegistry {
public:
    AnimationBindingRegistry();

    // Registers the binding for the class under the kind, replacing an
    // earlier one; a null binding removes the entry.
    void RegisterCustomBinding(ClassID classID, int32_t bindingKind, IAnimationBinding* binding);
    // The binding registered for the class under the kind; null when none.
    IAnimationBinding* FindCustomBinding(ClassID classID, int32_t bindingKind) const;

private:
    struct Entry {
        ClassID classID;
        int32_t bindingKind;
        IAnimationBinding* binding;
    };
    LabeledArray<Entry> m_Entries;
};

// The process's registry of custom animation bindings.
AnimationBindingRegistry& GetAnimationBindingRegistry();
