#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// Keeps its object across scene loads, once: a later copy destroys itself.
class PersistentRoot : public PersistentSingleton<PersistentRoot> {
public:
    static constexpr const char* kObjectName = "PersistentRoot";
};

}  // namespace FrontEnd
