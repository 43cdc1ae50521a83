#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A button with one link per store: linkStore0 for store 0, linkStore1 for
// store 1, linkOther for any other; nothing while disabled.
class StoreLinkButton : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* linkStore0 = nullptr;
    ScriptString* linkStore1 = nullptr;
    ScriptString* linkOther = nullptr;

    StoreLinkButton();
    // The toolkit's click message: opens LinkFor(kStorePlatform).
    void OnClick();
    ScriptString* LinkFor(int32_t store);
};

}  // namespace FrontEnd
