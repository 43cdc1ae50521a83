#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Shows its object by the store configuration: with hideOnStore1 the object
// is active exactly when StoreConfig::storePlatform is not 1, without it
// exactly when it is not 0.
class StoreDependentObject : public OrvaneEngine::ScriptBehaviour {
public:
    bool hideOnStore1 = true;

    void Start();
};

}  // namespace FrontEnd
