#pragma once

#include <array>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"

class IAnimationBinding;
class Object;
class ScriptBehaviour;
class ScriptClass;
struct PropertyTable;

// The custom animation bindings by class and binding type, and the tables of
// animatable properties of engine classes and script classes, built on
// first use. The registry does not own the bindings: whoever registers one
// unregisters it (by registering null) before destroying it. Main thread
// only.
class AnimationBindingRegistry {
public:
    // Custom binding types run from 0 to kCustomBindingTypeCount - 1.
    static constexpr int32_t kCustomBindingTypeCount = 25;

    AnimationBindingRegistry();
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;
    ~AnimationBindingRegistry();

    // Registers the binding for the class under the type, replacing an
    // earlier one of that type; a null binding removes the pair (and the
    // type's binding once no class is registered under it). Types outside
    // 0-24 are not stored.
    void RegisterCustomBinding(ClassID classID, int32_t bindingType, IAnimationBinding* binding);
    // The binding registered for the class under the type; null when none.
    IAnimationBinding* FindCustomBinding(ClassID classID, int32_t bindingType) const;
    // The binding stored for the type, whatever class it serves; null when
    // none or out of range.
    IAnimationBinding* CustomBinding(int32_t bindingType) const;

    // The property table of the component's own class, built from it on
    // first use; null for class ids past the engine's.
    const PropertyTable* EngineClassTable(Object& component);
    // The property table of the behaviour's script class, built from it (and
    // its script instance) on first use; null without a script instance.
    const PropertyTable* ScriptClassTable(ScriptBehaviour& behaviour);
    // Frees the script-class tables (script classes may be reloaded).
    void FlushScriptClassTables();
    // Frees every property table.
    void FreePropertyTables();

    // The CRC-32 of "m_IsActive".
    uint32_t ActiveStateID() const { return m_ActiveStateID; }

private:
    struct Pair {
        ClassID classID;
        int32_t bindingType;
    };
    LabeledArray<Pair> m_Pairs;
    std::array<IAnimationBinding*, kCustomBindingTypeCount> m_CustomBindings{};
    std::array<PropertyTable*, kClassIDCount> m_EngineClassTables{};
    LabeledArray<PropertyTable*> m_ScriptClassTables;
    uint32_t m_ActiveStateID = 0;
};

// The process's registry of custom animation bindings. Its property tables
// are freed at runtime shutdown; its script-class tables whenever engine
// hook list 1 runs.
AnimationBindingRegistry& GetAnimationBindingRegistry();
