/*
 * Forwards the three static device queries to engine calls named by their full script signatures;
 * no object is involved, so the callables take no arguments and results are returned unchanged.
 */
#include "Scripts/EngineApi/iPhone.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

int32_t iPhone::get_generation()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.iPhone::get_generation()");
    return call();
}

ScriptString* iPhone::get_vendorIdentifier()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.iPhone::get_vendorIdentifier()");
    return call();
}

ScriptString* iPhone::get_advertisingIdentifier()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.iPhone::get_advertisingIdentifier()");
    return call();
}

}  // namespace OrvaneEngine
