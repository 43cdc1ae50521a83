#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// LinkButton with an empty link unless the scene sets one: a click, while
// the component is enabled, opens it through the front end's link opener.
class WebLinkButton : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* url = ScriptString::NewUtf8("");

    void OnClick();
};

}  // namespace FrontEnd
