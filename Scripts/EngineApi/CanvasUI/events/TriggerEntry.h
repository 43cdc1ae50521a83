#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/TriggerEntryCallback.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventKind.h"

namespace OrvaneEngine::CanvasUI {

// One entry of an event trigger: the number of the event kind it answers
// (a UIEventKind value) and the callback it fires. A new entry answers
// PointerClick with an empty callback.
class TriggerEntry : public ScriptObject {
public:
    TriggerEntry();

    int32_t triggerKind = static_cast<int32_t>(UIEventKind::PointerClick);
    TriggerEntryCallback* callback = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
