#pragma once

#include "Scripts/EngineApi/GUI/GUIElement.h"

namespace OrvaneEngine {

// A text element.
class GUIText : public GUIElement {
public:
    void set_text(ScriptString* value);
};

}  // namespace OrvaneEngine
