/*
 * Looks up layer names and numbers through the engine and builds bit masks from lists of names.
 * GetMaskFromNames calls NameToLayer for each name and combines the results locally.
 */
#include "Scripts/EngineApi/LayerMask.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

ScriptString* LayerMask::LayerToName(int32_t layer)
{
    static ScriptCallable<ScriptString*(int32_t)> call("OrvaneEngine.LayerMask::LayerToName(System.Int32)");
    return call(layer);
}

int32_t LayerMask::NameToLayer(ScriptString* layerName)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.LayerMask::NameToLayer(System.String)");
    return call(layerName);
}

int32_t LayerMask::GetMaskFromNames(Array<ScriptString*>* layerNames)
{
    // Tested before the array's length is read. An empty array is valid and gives mask 0.
    if (layerNames == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    int32_t mask = 0;
    for (int32_t i = 0; i < layerNames->Count(); ++i)
    {
        const int32_t layer = NameToLayer((*layerNames)[static_cast<uintptr_t>(i)]);
        // -1 has to be skipped: masked with 31 it would become 31 and set the top bit. Layers 0
        // and 8 give 1 | 256 = 257, and a repeated name changes nothing. The unsigned 1 lets layer
        // 31 be shifted without signed overflow.
        if (layer != -1)
            mask |= static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    }
    return mask;
}

}  // namespace OrvaneEngine

using LayerMaskToBits = int32_t(OrvaneEngine::LayerMask);
using BitsToLayerMask = OrvaneEngine::LayerMask(int32_t);

// op_Implicit is overloaded, so each registration names a function type to select one of the two
// conversions.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::LayerMask, FIELD(value), METHOD(get_value), METHOD(set_value),
                     STATIC_METHOD_SIG(op_Implicit, LayerMaskToBits), STATIC_METHOD_SIG(op_Implicit, BitsToLayerMask),
                     METHOD(LayerToName), METHOD(NameToLayer), METHOD(GetMaskFromNames));
