#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

class ChannelAssigns;
class Shader;

namespace Tintscript {

class Program;
class PropertySheet;
class SubProgram;

// Number of program slots of a pass, indexed by program type (1 vertex,
// 2 fragment; 0 and 3-5 other types).
constexpr int kPassProgramSlots = 6;

// The render state of a pass: its fixed-function switches, fog mode and the
// programs of its slots (a reference held on each). Shader building fills
// it; here it answers what passes need of it.
class PassState {
public:
    PassState() = default;
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;
    // Releases the programs.
    ~PassState();

    // Holds the program in its type's slot (retained); an invalid program is
    // not attached and marks the state as holding a bad program.
    void SetProgram(int type, Program* program);
    Program* GetProgram(int type) const { return type >= 0 && type < kPassProgramSlots ? m_Programs[type] : nullptr; }
    bool HasProgram(int type) const { return GetProgram(type) != nullptr; }

    // Usable on the device: no invalid program was offered.
    bool IsValid() const { return !m_HasBadProgram; }
    // For each slot with a program, its variant for the current global
    // keyword set (null elsewhere).
    void SelectVariants(const Shader* shader, SubProgram* out[kPassProgramSlots]) const;
    // Applies the state for a draw: binds the programs' variants for the
    // current global keyword set on the device. The channels of the vertex variant, or null when it
    // brings none.
    const ChannelAssigns* Apply(int32_t stateHash, const PropertySheet* sheet, const Shader* shader);
    // Resolves the state's property references against the defaults and
    // appends the ids it reads.
    void ResolveProperties(const PropertySheet* defaults, LabeledArray<int32_t>& ids);
    // Re-resolves property-driven values when the hash changed.
    void UpdatePropertyValues(int32_t stateHash, const PropertySheet* sheet);
    void ReleaseGpuResources() {}

    bool lighting = false;
    bool separateSpecular = false;  // the second fixed-function switch
    int32_t colorMaterial = 0;      // 0 none
    int32_t fogMode = -1;           // -1: the global fog mode
    // Ids of the properties the state's values come from.
    LabeledArray<int32_t> propertyIDs{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};

private:
    Program* m_Programs[kPassProgramSlots] = {};
    bool m_HasBadProgram = false;
    int32_t m_ResolvedHash = 0;
};

}  // namespace Tintscript
