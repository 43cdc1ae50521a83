#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The menu's root that outlives scene loads: the first instance keeps its
// object alive, a later one (the menu scene loaded again) destroys its own.
class PersistentMenuRoot : public PersistentSingleton<PersistentMenuRoot> {};

}  // namespace FrontEnd
