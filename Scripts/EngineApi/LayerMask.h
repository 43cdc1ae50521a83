#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// A set of layers, one bit per layer (bit n: layer n), laid out like the
// engine's BitField.
struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int32_t bits) : value(bits) {}

    int32_t get_value() const { return value; }
    void set_value(int32_t bits) { value = bits; }

    // The conversions between a mask and its 32 bits, both ways.
    static int32_t op_Implicit(LayerMask mask) { return mask.value; }
    static LayerMask op_Implicit(int32_t bits) { return LayerMask(bits); }

    // The name the project gave the layer; "" for a layer without a name. A
    // layer outside 0..31 logs "Layer index out of bounds" and gives "".
    static ScriptString* LayerToName(int32_t layer);
    // The layer of that name; -1 when no layer has it.
    static int32_t NameToLayer(ScriptString* layerName);
    // The mask of the named layers; names without a layer are skipped. A
    // null array raises "System"."NullReferenceException".
    static int32_t GetMaskFromNames(Array<ScriptString*>* layerNames);
};

}  // namespace OrvaneEngine
