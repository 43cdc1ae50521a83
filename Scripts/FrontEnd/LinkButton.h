#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A click, while the component is enabled, opens its link through the
// front end's link opener (logged, then handed to the platform).
class LinkButton : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* url = nullptr;

    void OnClick();
};

}  // namespace FrontEnd
