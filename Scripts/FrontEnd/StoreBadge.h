#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The badge of the store the build is made for: in a store-1 configuration
// its sprite shows the store's icon and its button the store's button
// sprite; a click opens the app page. Without an icon for the store the
// sprite is turned off.
class StoreBadge : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
    void Refresh();
    // The toolkit's click message.
    void OnClick();
};

}  // namespace FrontEnd
