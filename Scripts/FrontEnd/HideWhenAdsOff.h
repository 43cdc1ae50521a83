#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, deactivates its object and children while the save data's ads
// flag is off.
class HideWhenAdsOff : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
};

}  // namespace FrontEnd
