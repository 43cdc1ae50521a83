/*
 * Passes rebuild requests from layout arrangers to one replaceable hook, and registers the class.
 */
#include "Scripts/EngineApi/LayoutArranger.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

// Shared by all arrangers; null until SetRebuildMarker is called.
LayoutArranger::RebuildMarker s_RebuildMarker = nullptr;

}  // namespace

void LayoutArranger::MarkForRebuild()
{
    if (s_RebuildMarker != nullptr)
        s_RebuildMarker(this);
}

LayoutArranger::RebuildMarker LayoutArranger::SetRebuildMarker(RebuildMarker marker)
{
    // Saved before the overwrite so that a caller can restore the earlier hook later.
    RebuildMarker previous = s_RebuildMarker;
    s_RebuildMarker = marker;
    return previous;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::LayoutArranger, OrvaneEngine::ScriptBehaviour);
