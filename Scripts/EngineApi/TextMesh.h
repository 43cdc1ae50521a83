#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Component.h"

namespace OrvaneEngine {

// Text shown in the 3D scene; the engine regenerates its mesh when the text
// changes.
class TextMesh : public Component {
public:
    ScriptString* get_text();
    // Null sets the empty text.
    void set_text(ScriptString* value);
};

}  // namespace OrvaneEngine
