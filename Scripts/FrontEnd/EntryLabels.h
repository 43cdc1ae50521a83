#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class UILabel;
}

namespace FrontEnd {

// A list entry's value and its two texts, set by the screens that fill lists.
class EntryLabels : public OrvaneEngine::ScriptBehaviour {
public:
    Pelk::UILabel* titleLabel = nullptr;
    Pelk::UILabel* textLabel = nullptr;
    int32_t value = 0;

    // Stores the value; a null or empty title or text keeps that label's
    // old text.
    void Set(int32_t newValue, ScriptString* title, ScriptString* text);
};

}  // namespace FrontEnd
