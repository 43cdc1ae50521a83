#pragma once

#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine::CanvasUI {

// The stored callback of one event trigger entry: a script event over the
// event record, its listeners saved with the entry.
class TriggerEntryCallback : public ScriptEvent<UIEventData*> {};

}  // namespace OrvaneEngine::CanvasUI
